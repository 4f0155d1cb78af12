// A setting that cannot be used, in a panel's address: the panel shows the problem in words and the
// program goes on without the port, as on Linux; the page never asks for standard input.
//   node --experimental-websocket setting_problem.mjs CHROMIUM ADDRESS
import { runPageCheck } from './page_check.mjs';
import { sleep, until } from './waiting.mjs';

const [chromium, address] = process.argv.slice(2);

async function check(page) {
  const problems = [];
  await page.send('Page.enable', {});
  page.onEvent('Page.javascriptDialogOpening', ({ type, message }) => {
    problems.push(`the page opened a ${type} dialog "${message}"`);
    page.send('Page.handleJavaScriptDialog', { accept: false });
  });
  await page.send('Page.navigate', { url: `${address}panel.html?program=voltaris&LABKIT_COM1=nonsense` });
  await sleep(100);
  const waits = "window.Module?.calledRun && Module.ccall('labkitIdleWaits', 'number', [], []) > 0";
  if (!(await until(page, `window.labkit !== undefined && labkit.frames > 0 && ${waits}`, 30000)))
    problems.push('voltaris did not come to wait for a key');
  const told = await page.evaluate("document.getElementById('messages').textContent");
  if (!told.includes('LABKIT_COM1=nonsense') || !told.includes('COM1 is left out'))
    problems.push(`the panel does not say what is wrong with the setting: "${told.trim()}"`);
  if (await page.evaluate('labkit.exitCode !== null')) problems.push(`voltaris ended: "${told.trim()}"`);
  return problems;
}

runPageCheck(chromium, address, check, 'a setting that cannot be used is shown in the panel, and the program runs without it');
