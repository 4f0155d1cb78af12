// Two programs side by side in the kit's page, joined by a cable in the memory the page gives the
// pair: opens the pair as a user does, types key scripts into either panel and reads what either
// shows. The same for a panel alone.
import { parseKeyScript } from './key_script.mjs';
import { sleep, until } from './waiting.mjs';

const startLimitMs = 30000;
const keyLimitMs = 5000;

export async function openPair(page, first, second) {
  const button = `[...document.querySelectorAll('#pairs button')].find((b) => b.dataset.first === '${first}' && b.dataset.second === '${second}')`;
  if (!(await until(page, `${button} !== undefined`, startLimitMs))) throw new Error(`the page offers no ${first} with ${second}`);
  // The pair's panels come after those already open.
  const before = await page.evaluate(`document.querySelectorAll('#panels iframe').length`);
  await page.evaluate(`${button}.click()`);
  for (const side of [before, before + 1])
    if (!(await until(page, `${panel(side)}.labkit?.frames > 0`, startLimitMs)))
      throw new Error(`the ${side === before ? first : second} panel drew no screen`);
  return { first: panelIn(page, panel(before)), second: panelIn(page, panel(before + 1)) };
}

const panel = (side) => `document.querySelectorAll('#panels iframe')[${side}].contentWindow`;

// The program in the panel whose window the expression gives (in a page of panels, or the panel's
// own page, 'window').
export function panelIn(page, window) {
  return {
    // The key events reach the panel's own handlers, as a user's keys do once the panel has the focus.
    async type(script) {
      for (const step of parseKeyScript(script)) {
        if (step.waitMs) await sleep(step.waitMs);
        else if (step.idle) await until(page, `${window}.Module.ccall('labkitIdleWaits', 'number', [], []) > 0`, keyLimitMs);
        else if (step.press) {
          await until(page, `${window}.Module.ccall('labkitKeyBufferFull', 'number', [], []) === 0`, keyLimitMs);
          const { key, ctrl } = step.press;
          await page.evaluate(`${window}.dispatchEvent(new KeyboardEvent('keydown', { key: ${JSON.stringify(key)}, ctrlKey: ${!!ctrl} }))`);
        }
      }
    },
    screenText: () => page.evaluate(`${window}.Module.ccall('labkitScreenText', 'string', [], [])`),
    exitCode: () => page.evaluate(`${window}.labkit.exitCode`),
    ended: (limitMs) => until(page, `${window}.labkit.exitCode !== null`, limitMs),
    messages: () => page.evaluate(`${window}.document.getElementById('messages').textContent`),
  };
}
