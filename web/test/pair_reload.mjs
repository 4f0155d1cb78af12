// One panel of a pair loaded again: the end of the cable that its program held is free at once,
// as on Linux when a program is killed, and the new beltctl sorts with the plant that stayed.
//   node --experimental-websocket pair_reload.mjs CHROMIUM PAGE_URL
import { sortedAndCounted } from './belt_sorting.mjs';
import { runPageCheck } from './page_check.mjs';
import { openPair } from './pair_page.mjs';
import { sleep, until } from './waiting.mjs';

const [chromium, url] = process.argv.slice(2);

const controllerWindow = "document.querySelectorAll('#panels iframe')[1].contentWindow";

async function check(page) {
  const { first: plant, second: controller } = await openPair(page, 'beltplant', 'beltctl');
  // The first controller has its end of the cable, and the plant its own.
  await sleep(1000);
  await page.evaluate(`${controllerWindow}.location.reload()`);
  await sleep(100);
  if (!(await until(page, `${controllerWindow}.labkit?.frames > 0`, 30000))) return ['the reloaded beltctl drew no screen'];
  const problems = await sortedAndCounted(plant, controller);
  if (problems.length > 0) problems.push(`the reloaded beltctl told: ${await controller.messages()}`);
  return problems;
}

runPageCheck(chromium, url, check, 'a reloaded beltctl sorted Model 1 with the plant that stayed');
