// Two copies of a program in two tabs share its folder: each keeps the file it wrote (loopsim
// recording a macro in one, writing its graph-data log in the other), and two that write one name
// at once leave one whole file, the one or the other, never a mix.
//   node --experimental-websocket two_copies.mjs CHROMIUM ADDRESS KEYS_DIR
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { runPageCheck } from './page_check.mjs';
import { panelIn } from './pair_page.mjs';
import { sleep, until } from './waiting.mjs';

const [chromium, address, keysDir] = process.argv.slice(2);
const panel = `${address}panel.html?program=loopsim`;
const startLimitMs = 30000;

async function opened(browser) {
  const page = await browser.openPage(panel);
  if (!(await until(page, 'window.labkit !== undefined && labkit.frames > 0 && window.Module?.calledRun', startLimitMs)))
    throw new Error('loopsim drew no screen');
  return page;
}

const saved = (page) => until(page, 'labkitFiles.allSaved()', 5000);

async function eachKeepsItsOwn(browser) {
  const [macroTab, logTab] = [await opened(browser), await opened(browser)];
  const script = (name) => readFileSync(join(keysDir, name), 'utf8').replace(/^snap .*$/gm, '');
  await Promise.all([panelIn(macroTab, 'window').type(script('loopsim-macro.keys')),
                     panelIn(logTab, 'window').type(script('loopsim-log.keys'))]);
  for (const tab of [macroTab, logTab]) {
    if (!(await until(tab, 'labkit.exitCode !== null', startLimitMs))) return ['loopsim did not end'];
    await saved(tab);
  }
  const third = await opened(browser);
  const names = await third.evaluate("FS.readdir('.')");
  return ['lesson.mac', '0Log0000.PRN'].filter((name) => !names.includes(name))
    .map((name) => `a third tab does not find ${name}, which another tab wrote; it finds ${names.join(', ')}`);
}

// Each tab writes the file in pieces, taking turns, and closes it.
const pieceBytes = 32768;
const writeOpen = (letter) => `window.written = FS.open('same.txt', 'w');
  window.piece = new Uint8Array(${pieceBytes}).fill(${letter.charCodeAt(0)}); 0`;
const writePiece = 'FS.write(written, piece, 0, piece.length); 0';

async function oneWholeFile(browser) {
  const tabs = [await opened(browser), await opened(browser)];
  const pieces = [7, 5];
  await Promise.all(tabs.map((tab, i) => tab.evaluate(writeOpen('AB'[i]))));
  for (let turn = 0; turn < Math.max(...pieces); turn++) {
    for (const [i, tab] of tabs.entries()) if (turn < pieces[i]) await tab.evaluate(writePiece);
    await sleep(60);
  }
  for (const tab of tabs) await tab.evaluate('FS.close(written); 0');
  for (const tab of tabs) await saved(tab);
  const third = await opened(browser);
  const { length, letters } = await third.evaluate(`(() => {
    const bytes = FS.readFile('same.txt');
    return { length: bytes.length, letters: [...new Set(bytes)].map((b) => String.fromCharCode(b)).join('') };
  })()`);
  const whole = pieces.some((count, i) => length === count * pieceBytes && letters === 'AB'[i]);
  return whole ? [] : [`two tabs writing same.txt left ${length} bytes of "${letters}", not one tab's whole file`];
}

async function check(page, browser) {
  return [...(await eachKeepsItsOwn(browser)), ...(await oneWholeFile(browser))];
}

runPageCheck(chromium, address, check, 'two tabs keep each other\'s files, and one whole file of a name both wrote');
