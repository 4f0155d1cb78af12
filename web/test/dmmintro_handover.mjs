// dmmintro in the browser: the logo's last frame and the scroll's first screen are the headless
// pictures of them, and the hand-over to DMM.EXE starts dmmbar in the panel.
//   node --experimental-websocket dmmintro_handover.mjs CHROMIUM PANEL_URL EXPECTED_DIR
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { canvasPicture, difference } from './canvas.mjs';
import { runPageCheck } from './page_check.mjs';
import { decodePng } from './png.mjs';
import { sleep, until } from './waiting.mjs';

const [chromium, url, expectedDir] = process.argv.slice(2);
const watched = ['logo', 'scroll'];
const showLimitMs = 60000;

async function check(page) {
  const expected = Object.fromEntries(watched.map((name) => [name, decodePng(readFileSync(join(expectedDir, name + '.png')))]));
  const seen = new Set();
  const problems = [];
  if (!(await until(page, 'window.labkit !== undefined && labkit.frames > 0', showLimitMs))) throw new Error('dmmintro drew no screen');
  // Each of the two stands for one long pause; the canvas is looked at far more often.
  const end = Date.now() + showLimitMs;
  while (Date.now() < end && (await page.evaluate('document.title').catch(() => '')) === 'dmmintro') {
    const shown = await canvasPicture(page).catch(() => null);
    if (shown) for (const name of watched) if (!difference(shown, expected[name])) seen.add(name);
    await sleep(5);
  }
  for (const name of watched) if (!seen.has(name)) problems.push(`the canvas never showed the headless ${name}.png`);
  if (!(await until(page, "document.title === 'dmmbar' && labkit.frames > 0", showLimitMs)))
    problems.push('the hand-over did not start dmmbar in the panel');
  else if (!(await page.evaluate("Module.ccall('labkitScreenText', 'string', [], [])")).includes('DALTO'))
    problems.push("dmmbar's first screen is not its title");
  return problems;
}

runPageCheck(chromium, url, check,
             'logo: the same as the headless picture\nscroll: the same as the headless picture\ndmmintro handed over to dmmbar in its panel');
