// The parallel link cable in the kit's page: two pinwise in their cable tests each see the other's
// walking bit, and a pinwise receiving follows comwave's wave in nibble mode.
//   node --experimental-websocket link_pair.mjs CHROMIUM PAGE_URL
import { runPageCheck } from './page_check.mjs';
import { openPair } from './pair_page.mjs';
import { sleep } from './waiting.mjs';

const [chromium, url] = process.argv.slice(2);

const rowsOf = (text) => text.split('\n').map((row) => row.trimEnd());

// With a peer on the cable only its one walking bit is high, not the idle levels of an open port.
async function walkingBits(page) {
  const problems = [];
  const sides = await openPair(page, 'pinwise', 'pinwise');
  await Promise.all([sides.first.type('type t\ntype 1\n'), sides.second.type('type t\ntype 1\n')]);
  await sleep(1500);
  for (const [name, side] of [['the first pinwise', sides.first], ['the second pinwise', sides.second]]) {
    const rows = rowsOf(await side.screenText());
    const high = rows.slice(14, 19).filter((row) => row.includes('HIGH')).length;
    if (high !== 1) problems.push(`${name} sees ${high} inputs high, not its peer's one walking bit:\n${rows.join('\n')}`);
  }
  return problems;
}

// The numbers that the receiver listed, one a row after its heading.
const receivedBytes = (text) => rowsOf(text).filter((row) => /^ *\d+$/.test(row) && row.length === 4).map(Number);

async function wave(page) {
  const { first: comwave, second: receiver } = await openPair(page, 'comwave', 'pinwise');
  await receiver.type('type r\ntype 1\n');
  await sleep(300);
  // COM1, nibble mode, then the shortest interval: each sample is sent eleven times.
  await comwave.type('type 1\ntype 8\nwait 300\ntype 1\n');
  await sleep(1000);
  const seen = new Set();
  for (let snap = 0; snap < 8; snap++) {
    await sleep(250);
    for (const byte of receivedBytes(await receiver.screenText())) seen.add(byte);
  }
  return seen.size >= 4 ? [] : [`the receiver saw ${seen.size} different samples of the wave: [${[...seen]}]`];
}

async function check(page) {
  return [...(await walkingBits(page)), ...(await wave(page))];
}

runPageCheck(chromium, url, check,
             'the parallel link cable joins pinwise to pinwise and comwave to pinwise in the page');
