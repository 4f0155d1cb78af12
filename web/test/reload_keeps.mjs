// A panel loaded again keeps what its program wrote: loopsim recording a macro ends as on SIGTERM
// and the macro has its end line; bytes written to a file a moment before the reload are all kept,
// and a file that was still open for writing is named at the next start.
//   node --experimental-websocket reload_keeps.mjs CHROMIUM ADDRESS
import { runPageCheck } from './page_check.mjs';
import { panelIn } from './pair_page.mjs';
import { sleep, until } from './waiting.mjs';

const [chromium, address] = process.argv.slice(2);
const startLimitMs = 30000;

// Up to a recording under way: the macro's first lines are written, its end is not.
const recordingKeys = 'idle\ntype .....\\r\nidle\ntype lesson.mac\\r\nidle\ntype \\r\nidle\ntype 0in\nidle\ntype PPPPPw\nidle\n';
const macroEnd = '\x03\x03\x03\x03\r\n';

async function started(page, how) {
  await page.send(...how);
  await sleep(100);
  return until(page, 'window.labkit !== undefined && labkit.frames > 0 && window.Module?.calledRun', startLimitMs);
}

const fileText = (name) => `(() => {
  const path = ${JSON.stringify(name)};
  if (!FS.analyzePath(path).exists) return null;
  let text = '';
  for (const byte of FS.readFile(path)) text += String.fromCharCode(byte);
  return btoa(text);
})()`;

async function kept(page, name) {
  const text = await page.evaluate(fileText(name));
  return text === null ? null : Buffer.from(text, 'base64').toString('latin1');
}

async function macroKept(page) {
  if (!(await started(page, ['Page.navigate', { url: `${address}panel.html?program=loopsim` }]))) return ['loopsim drew no screen'];
  await panelIn(page, 'window').type(recordingKeys);
  if (!(await started(page, ['Page.reload', {}]))) return ['loopsim loaded again drew no screen'];
  const macro = await kept(page, 'lesson.mac');
  if (macro === null) return ['the macro recorded before the reload is gone'];
  if (!macro.endsWith(macroEnd)) return [`the macro recorded before the reload has no end line: ${JSON.stringify(macro.slice(-40))}`];
  return [];
}

// Written and left open, as a program that has flushed a file and goes on writing it.
const writtenLength = 200000;
const writeAndReload = `(() => {
  const bytes = new Uint8Array(${writtenLength}).map((_, i) => 65 + (i % 26));
  const stream = FS.open('/home/measim/flushed.txt', 'w');
  FS.write(stream, bytes, 0, bytes.length);
  location.reload();
})()`;

async function flushedKept(page) {
  if (!(await started(page, ['Page.navigate', { url: `${address}panel.html?program=measim` }]))) return ['measim drew no screen'];
  await page.evaluate(writeAndReload);
  await sleep(200);
  if (!(await started(page, ['Runtime.evaluate', { expression: '0' }]))) return ['measim loaded again drew no screen'];
  const problems = [];
  const text = await kept(page, 'flushed.txt');
  if (text === null) problems.push('the file written just before the reload is gone');
  else if (text.length !== writtenLength) problems.push(`of the ${writtenLength} bytes written just before the reload, ${text.length} are kept`);
  const told = await page.evaluate("document.getElementById('messages').textContent");
  if (!told.includes('flushed.txt')) problems.push(`the file left open is not named at the next start: "${told.trim()}"`);
  return problems;
}

async function check(page) {
  return [...(await macroKept(page)), ...(await flushedKept(page))];
}

runPageCheck(chromium, address, check, 'a reload keeps every byte written and the macro\'s end line, and names the file left open');
