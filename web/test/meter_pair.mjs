// voltaris and dmmbar side by side in the kit's page: dmmbar asks voltaris, in request mode on the
// DC volt range, for two single readings, and lists both as the meter made them.
//   node --experimental-websocket meter_pair.mjs CHROMIUM PAGE_URL
import { runPageCheck } from './page_check.mjs';
import { openPair } from './pair_page.mjs';
import { sleep } from './waiting.mjs';
import { dmmbarKeys, readingTable } from './dmmbar_readings.mjs';

const [chromium, url] = process.argv.slice(2);

// Output BIOS, COM1, range DC V, request mode.
const voltarisKeys = 'type 0140\n';

async function check(page) {
  const problems = [];
  const { first: voltaris, second: dmmbar } = await openPair(page, 'voltaris', 'dmmbar');
  await voltaris.type(voltarisKeys);
  // Its dialogs take no time; this lets it reach the run before the first request.
  await sleep(500);
  await dmmbar.type(dmmbarKeys);
  const screen = await dmmbar.screenText();
  const table = readingTable(screen);
  if (table.map((r) => r.number).join(',') !== '1,2') problems.push(`dmmbar lists readings [${table.map((r) => r.number)}], not 1 and 2`);
  for (const { number, value } of table)
    if (!/^-[0-8]\.[0-8]{4}$/.test(value)) problems.push(`reading ${number} is "${value}", not a DC voltage of voltaris's`);
  if (problems.length > 0) console.log(`dmmbar's screen:\n${screen}`);
  return problems;
}

runPageCheck(chromium, url, check,
             'dmmbar read voltaris in the page');
