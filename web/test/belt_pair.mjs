// beltplant and beltctl side by side in the kit's page: the controller sorts Model 1's packages,
// small ones to belt 2 and large ones to belt 1, with none broken, and counts every one.
//   node --experimental-websocket belt_pair.mjs CHROMIUM PAGE_URL
import { sortedAndCounted } from './belt_sorting.mjs';
import { runPageCheck } from './page_check.mjs';
import { openPair } from './pair_page.mjs';

const [chromium, url] = process.argv.slice(2);

async function check(page) {
  const { first: plant, second: controller } = await openPair(page, 'beltplant', 'beltctl');
  return sortedAndCounted(plant, controller);
}

runPageCheck(chromium, url, check,
             'beltctl sorted Model 1 in the page: none broken, every package counted');
