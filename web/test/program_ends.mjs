// Every way a program ends in a panel leaves its last screen, the words that it has ended and a
// button that starts it again: a program's own way out (Esc at pinwise's port question, beltplant's
// Ctrl-C, voltaris's end key) as well as a main that returns (loopsim's q).
//   node --experimental-websocket program_ends.mjs CHROMIUM ADDRESS
import { runPageCheck } from './page_check.mjs';
import { panelIn } from './pair_page.mjs';
import { sleep, until } from './waiting.mjs';

const [chromium, address] = process.argv.slice(2);
const limitMs = 10000;

const ends = [
  { program: 'pinwise', keys: 'idle\ntype T\nidle\nkey Esc\n' },
  { program: 'beltplant', keys: 'idle\ntype 1\ntype 1\ntype S\nwait 300\nkey Ctrl-C\n' },
  { program: 'voltaris', keys: 'idle\nkey Esc\n' },
  { program: 'loopsim', keys: 'idle\ntype \\r\nidle\ntype q\n' },
];

const litPixels = `(() => {
  const canvas = document.getElementById('screen');
  const rgba = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
  let lit = 0;
  for (let i = 0; i < rgba.length; i += 4) if (rgba[i] + rgba[i + 1] + rgba[i + 2] > 0) lit++;
  return lit;
})()`;

async function endOf(page, { program, keys }) {
  await page.send('Page.navigate', { url: `${address}panel.html?program=${program}` });
  await sleep(100);
  if (!(await until(page, 'window.labkit !== undefined && labkit.frames > 0', 30000))) return [`${program} drew no screen`];
  await panelIn(page, 'window').type(keys);
  const problems = [];
  if (!(await until(page, "document.getElementById('status').textContent.includes('ended')", limitMs))) {
    const shown = await page.evaluate("document.body.innerText");
    return [`${program} after "${keys.trim().replaceAll('\n', ', ')}" does not say that it ended: ${shown}`];
  }
  if ((await page.evaluate(litPixels)) === 0) problems.push(`${program}'s last screen is gone`);
  const told = await page.evaluate("document.getElementById('messages').textContent");
  if (/error|abort/i.test(told)) problems.push(`${program} ended with "${told.trim()}"`);
  // Started again, the program draws its first screen once more and runs.
  await page.evaluate("[...document.querySelectorAll('#status button')].find((b) => b.textContent === 'Start again').click()");
  await sleep(100);
  if (!(await until(page, "window.labkit !== undefined && labkit.frames > 0 && Module.ccall('labkitIdleWaits', 'number', [], []) > 0", 30000)))
    problems.push(`${program} started again does not run`);
  return problems;
}

async function check(page) {
  const problems = [];
  for (const end of ends) problems.push(...(await endOf(page, end)));
  return problems;
}

runPageCheck(chromium, address, check, 'every end of a program leaves its last screen, "ended" and a way to start it again');
