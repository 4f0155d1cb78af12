// The panel's key bar, pressed as a user touches it: the keys of a key script that the bar has,
// and its PrtSc, which must keep the screen shown as a picture in the program's folder.
import { canvasPicture, difference } from './canvas.mjs';
import { decodePng } from './png.mjs';
import { until } from './waiting.mjs';

const barButton = (label) => `[...document.querySelectorAll('#key-bar button')].find((b) => b.dataset.key === ${JSON.stringify(label)})`;

async function click(page, label) {
  if (!(await page.evaluate(`${barButton(label)} !== undefined && !${barButton(label)}.closest('[hidden]')`)))
    throw new Error(`the key bar shows no ${label} key`);
  await page.evaluate(`${barButton(label)}.click()`);
}

// The label of the bar's key for a script's key press, or none.
function labelOf({ key, ctrl }) {
  if (ctrl && /^[a-z]$/.test(key)) return key.toUpperCase();
  if (/^F([1-9]|10)$/.test(key)) return key;
  if (key === 'Escape') return 'Esc';
  return null;
}

// True when the bar had the key and it was pressed there; an Alt code is Alt, its digits, Alt.
export async function pressOnBar(page, press) {
  if (press.altCode !== undefined) {
    for (const label of ['Alt', ...String(press.altCode), 'Alt']) await click(page, label);
    return true;
  }
  const label = labelOf(press);
  if (!label) return false;
  const ctrlShown = `${barButton('Ctrl')}.getAttribute('aria-pressed') === 'true'`;
  if (press.ctrl && !(await page.evaluate(ctrlShown))) await click(page, 'Ctrl');
  if (!press.ctrl && (await page.evaluate(ctrlShown))) await click(page, 'Ctrl');
  await click(page, label);
  return true;
}

// PrtSc on the bar keeps the screen as the next SCREENnn.PNG; the problems found, if any.
export async function checkPrintScreen(page) {
  const before = await canvasPicture(page);
  await click(page, 'PrtSc');
  if (!(await until(page, "FS.analyzePath('SCREEN00.PNG').exists", 5000))) return ['PrtSc kept no SCREEN00.PNG'];
  const bytes = Buffer.from(await page.evaluate("(() => { let text = ''; for (const byte of FS.readFile('SCREEN00.PNG')) text += String.fromCharCode(byte); return btoa(text); })()"), 'base64');
  // The text cursor may have blinked in between.
  const kept = decodePng(bytes);
  const problem = difference(kept, before) && difference(kept, await canvasPicture(page));
  if (problem) return ['SCREEN00.PNG is not the screen shown: ' + problem];
  const listed = await page.evaluate(`(() => {
    const files = document.getElementById('files');
    files.open = true;
    return new Promise((resolve) => setTimeout(() => resolve([...files.querySelectorAll('a')].map((a) => a.download)), 100));
  })()`);
  if (!listed.includes('SCREEN00.PNG')) return [`the panel's files list ${listed.join(', ') || 'nothing'}, not SCREEN00.PNG`];
  console.log('PrtSc: SCREEN00.PNG is the screen shown, and the panel offers it for download');
  return deleteKept(page, 'SCREEN00.PNG');
}

// The file's Delete button takes it out of the folder, and out of the browser's storage: a new
// load of the page finds it gone.
async function deleteKept(page, name) {
  await page.evaluate(`(() => {
    window.confirm = () => true;
    const item = [...document.querySelectorAll('#file-list li')].find((li) => li.querySelector('a').download === '${name}');
    item.querySelector('button').click();
  })()`);
  if (!(await until(page, `!FS.analyzePath('${name}').exists`, 5000))) return [`the Delete button left ${name}`];
  await page.evaluate('new Promise((resolve) => FS.syncfs(false, resolve))');
  await page.send('Page.reload', {});
  if (!(await until(page, 'window.labkit !== undefined && labkit.frames > 0', 30000))) return ['no screen after the new load'];
  if (await page.evaluate(`FS.analyzePath('${name}').exists`)) return [`${name} came back with a new load of the page`];
  console.log(`${name}: deleted, and gone after a new load of the page`);
  return [];
}
