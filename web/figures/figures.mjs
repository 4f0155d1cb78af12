// The web build's figures, measured in a headless Chromium: how soon each program's first screen
// is on the canvas, loopsim's full redraw, the oscilloscope's frames against the display's, what a
// program waiting for a key costs, and the bundle's size per program. Reports; judges nothing.
//   node --experimental-websocket figures.mjs CHROMIUM ADDRESS BUNDLE_DIR
// ADDRESS serves the build folder: ADDRESS/bundle/ the kit, ADDRESS/figures/ the figure programs.
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { idleCosts } from './idle_cost.mjs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { startBrowser } from '../test/devtools.mjs';
import { panelIn } from '../test/pair_page.mjs';
import { sleep, until } from '../test/waiting.mjs';

const [chromium, address, bundleDir] = process.argv.slice(2);
const programs = ['loopsim', 'measim', 'iokasse', 'dmmbar', 'voltaris', 'dmmintro', 'beltplant', 'beltctl', 'pinwise', 'comwave'];
const limitMs = 30000;

async function load(page, url) {
  await page.send('Page.navigate', { url });
  await sleep(50);
  if (!(await until(page, 'window.labkit !== undefined && labkit.frames > 0', limitMs))) throw new Error('no screen from ' + url);
}

async function firstScreens(page) {
  for (const program of programs) {
    await load(page, `${address}bundle/panel.html?program=${program}`);
    console.log(`first screen of ${program}: ${Math.round(await page.evaluate('labkit.firstScreenMs'))} ms after the page began to load`);
  }
}

async function redraw(page) {
  await page.send('Page.navigate', { url: `${address}figures/panel.html?program=loopsim-redraw` });
  await sleep(50);
  if (!(await until(page, 'window.labkit !== undefined && labkit.exitCode !== null', 4 * limitMs))) throw new Error('the redraw figure did not end');
  for (const line of (await page.evaluate("document.getElementById('messages').textContent")).trim().split('\n'))
    console.log(`loopsim redraw in the browser: ${line}`);
}

// The canvas's draws and the display's frames (requestAnimationFrame) over the same three seconds.
async function oscilloscope(page) {
  await load(page, `${address}bundle/panel.html?program=iokasse`);
  // The box on LPT1, then the oscilloscope, at 20 000 samples a second.
  await panelIn(page, 'window').type('idle\ntype 1\nidle\ntype 5\nwait 1000\n');
  const { draws, displayed, seconds } = await page.evaluate(`new Promise((resolve) => {
    const start = performance.now(), drawsBefore = labkit.frames;
    let displayed = 0;
    const frame = (now) => {
      displayed++;
      if (now - start < 3000) requestAnimationFrame(frame);
      else resolve({ draws: labkit.frames - drawsBefore, displayed, seconds: (now - start) / 1000 });
    };
    requestAnimationFrame(frame);
  })`);
  console.log(`oscilloscope in the browser: ${(draws / seconds).toFixed(1)} screens a second, the display ${(displayed / seconds).toFixed(1)} frames a second`);
}

function bundleSizes() {
  const files = readdirSync(bundleDir);
  const sizeOf = (names) => names.reduce((sum, name) => {
    const bytes = readFileSync(join(bundleDir, name));
    return { bytes: sum.bytes + statSync(join(bundleDir, name)).size, gzipped: sum.gzipped + gzipSync(bytes).length };
  }, { bytes: 0, gzipped: 0 });
  const kib = ({ bytes, gzipped }) => `${(bytes / 1024).toFixed(0)} KiB (${(gzipped / 1024).toFixed(0)} KiB gzipped)`;
  for (const program of [...programs, 'pinwise-upper'])
    console.log(`bundle, ${program}: ${kib(sizeOf(files.filter((f) => f.startsWith(program + '.'))))}`);
  const programFile = (f) => [...programs, 'pinwise-upper'].some((program) => f.startsWith(program + '.'));
  console.log(`bundle, the page: ${kib(sizeOf(files.filter((f) => !programFile(f))))}`);
}

async function main() {
  const browser = await startBrowser(chromium);
  try {
    const page = await browser.openPage('about:blank');
    await firstScreens(page);
    await redraw(page);
    await oscilloscope(page);
    await idleCosts(browser, page, address, programs);
  } finally {
    browser.close();
  }
  bundleSizes();
}

main().catch((error) => {
  console.error(error.message);
  process.exit(1);
});
