// What a program waiting for a key costs in the page: the processor time of the browser's page and
// drawing processes (the page with its workers, the compositor) over a few seconds, less that of a
// blank page over as long, and how often the canvas was drawn meanwhile.
import { readdirSync, readFileSync } from 'node:fs';
import { sleep, until } from '../test/waiting.mjs';

const ticksPerSecond = 100;
const settleMs = 2000;
const windowMs = 5000;

const pageProcess = /--type=(renderer|gpu-process)/;

// User and system ticks of the page and drawing processes under the browser's.
function treeTicks(rootPid) {
  const parents = new Map();
  const ticks = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    let stat;
    let commandLine;
    try {
      stat = readFileSync(`/proc/${name}/stat`, 'utf8');
      commandLine = readFileSync(`/proc/${name}/cmdline`, 'utf8');
    } catch {
      continue;
    }
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    parents.set(Number(name), Number(fields[1]));
    if (pageProcess.test(commandLine)) ticks.set(Number(name), Number(fields[11]) + Number(fields[12]));
  }
  let total = 0;
  for (const [pid, own] of ticks) {
    for (let at = pid; at > 1; at = parents.get(at)) {
      if (at === rootPid) {
        total += own;
        break;
      }
    }
  }
  return total;
}

async function measured(browser, page) {
  await sleep(settleMs);
  const framesBefore = await page.evaluate('window.labkit ? labkit.frames : 0');
  const before = treeTicks(browser.pid);
  await sleep(windowMs);
  const ticks = treeTicks(browser.pid) - before;
  const frames = (await page.evaluate('window.labkit ? labkit.frames : 0')) - framesBefore;
  return { percent: (100 * ticks) / ticksPerSecond / (windowMs / 1000), drawsPerSecond: frames / (windowMs / 1000) };
}

export async function idleCosts(browser, page, address, programs) {
  await page.send('Page.navigate', { url: 'about:blank' });
  const blank = await measured(browser, page);
  console.log(`waiting, a blank page: ${blank.percent.toFixed(1)} % of a core`);
  for (const program of programs) {
    await page.send('Page.navigate', { url: `${address}bundle/panel.html?program=${program}` });
    await sleep(50);
    if (!(await until(page, 'window.labkit !== undefined && labkit.frames > 0', 30000))) throw new Error('no screen from ' + program);
    const { percent, drawsPerSecond } = await measured(browser, page);
    // The panel's keyboard focus gone, as when another panel or window has it.
    await page.evaluate("window.dispatchEvent(new Event('blur'))");
    const elsewhere = await measured(browser, page);
    const cost = (figure) => `${Math.max(0, figure - blank.percent).toFixed(1)} %`;
    console.log(`waiting for a key, ${program}: ${cost(percent)} of a core, ${cost(elsewhere.percent)} with the focus ` +
                `elsewhere; the canvas drawn ${drawsPerSecond.toFixed(1)} times a second`);
  }
}
