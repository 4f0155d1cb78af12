// Runs one program in a headless Chromium, plays a key script on its page, and compares each
// snapped canvas pixel for pixel with the headless run's PNG of the same name.
// With --kept, the files the program wrote must be kept in the browser's storage over a new load of
// the page, as the headless run wrote them into FILES_DIR; with --upload, the files are uploaded
// through the panel before the script starts; with --start-with, they are uploaded to the program
// started without the address's settings, and the page is then loaded with them, so that the program
// has the files from its start (a bench file that a setting names; iokasse's panel takes it through
// its own bench chooser); with --key-bar, the keys that the panel's key bar has are pressed there,
// and its PrtSc must keep the last screen.
//   node --experimental-websocket browser_run.mjs CHROMIUM URL SCRIPT EXPECTED_DIR OUT_DIR
//        [--kept FILES_DIR NAME...] [--upload FILE...] [--start-with FILE...] [--key-bar]
import { existsSync, readFileSync, writeFileSync, mkdirSync } from 'node:fs';
import { basename, join } from 'node:path';
import { canvasPicture, difference } from './canvas.mjs';
import { startBrowser } from './devtools.mjs';
import { checkPrintScreen, pressOnBar } from './key_bar.mjs';
import { parseKeyScript } from './key_script.mjs';
import { decodePng, encodePng } from './png.mjs';
import { sleep, until } from './waiting.mjs';

const [chromium, url, scriptFile, expectedDir, outDir, ...options] = process.argv.slice(2);
const { filesDir, keptFiles, uploads, startFiles, keyBar } = parseOptions(options);

function parseOptions(words) {
  const parsed = { filesDir: null, keptFiles: [], uploads: [], startFiles: [], keyBar: false };
  let list = null;
  for (const word of words) {
    if (word === '--key-bar') parsed.keyBar = true;
    else if (word === '--kept' || word === '--upload' || word === '--start-with') list = word;
    else if (list === '--kept' && parsed.filesDir === null) parsed.filesDir = word;
    else if (list === '--kept') parsed.keptFiles.push(word);
    else if (list === '--upload') parsed.uploads.push(word);
    else if (list === '--start-with') parsed.startFiles.push(word);
    else throw new Error('unknown option ' + word);
  }
  return parsed;
}

const idleLimitMs = 5000;
const startLimitMs = 30000;

const altModifier = 1;
const ctrlModifier = 2;

async function tap(page, key, code, modifiers) {
  await page.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', key, code, modifiers });
  await page.send('Input.dispatchKeyEvent', { type: 'keyUp', key, code, modifiers });
}

async function press(page, { key, ctrl, altCode }) {
  if (altCode === undefined) return tap(page, key, '', ctrl ? ctrlModifier : 0);
  await page.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', key: 'Alt', code: 'AltLeft', modifiers: altModifier });
  for (const digit of String(altCode)) await tap(page, digit, 'Numpad' + digit, altModifier);
  await page.send('Input.dispatchKeyEvent', { type: 'keyUp', key: 'Alt', code: 'AltLeft', modifiers: 0 });
}

async function upload(page, files) {
  const { root } = await page.send('DOM.getDocument', {});
  const { nodeId } = await page.send('DOM.querySelector', { nodeId: root.nodeId, selector: '#upload' });
  await page.send('DOM.setFileInputFiles', { nodeId, files });
  const names = JSON.stringify(files.map((file) => basename(file)));
  if (!(await until(page, `${names}.every((name) => FS.analyzePath(name).exists)`, idleLimitMs)))
    throw new Error('the uploaded files did not reach the program');
}

// The tones the page played, as the headless run listed them (its bell is the 800 Hz tone).
async function compareTones(page, soundLog) {
  const listed = existsSync(soundLog) ? readFileSync(soundLog, 'utf8').split('\n').filter((line) => line !== '') : [];
  const wanted = listed.map((line) => (line === 'bell' ? '800 120' : line.replace(/^beep /, '')));
  const played = await page.evaluate('labkit.tones');
  if (played.join(',') === wanted.join(',')) {
    const told = played.map((tone) => tone.replace(' ', ' Hz for ') + ' ms');
    if (wanted.length > 0) console.log(`tones: ${told.join(', ')}, as in the headless run`);
    return 0;
  }
  console.log(`tones: the page played [${played.join(', ')}], the headless run [${wanted.join(', ')}]`);
  return 1;
}

// After the program has ended and its files are saved, the page is loaded again: what the browser
// kept must be what the headless run wrote.
async function compareKeptFiles(page, filesDir, names) {
  let failures = 0;
  if (!(await until(page, 'labkit.exitCode !== null && labkitFiles.allSaved()', startLimitMs))) {
    console.log('files: the program did not end, or its files were not saved');
    return 1;
  }
  if (!(await loaded(page, ['Page.reload', {}]))) return 1;
  for (const name of names) {
    // Through the panel's download link, as a user gets the file.
    const kept = await page.evaluate(`(async () => {
      const files = document.getElementById('files');
      files.open = true;
      listFiles();
      const link = [...files.querySelectorAll('a')].find((a) => a.download === ${JSON.stringify(name)});
      if (!link) return null;
      const bytes = new Uint8Array(await (await fetch(link.href)).arrayBuffer());
      return btoa(String.fromCharCode(...bytes));
    })()`);
    const wanted = readFileSync(join(filesDir, name));
    const same = kept !== null && Buffer.from(kept, 'base64').equals(wanted);
    console.log(`${name}: ${kept === null ? 'not kept by the browser' : same ? 'kept by the browser and downloaded as the headless run wrote it' : 'kept, but not as the headless run wrote it'}`);
    if (!same) failures++;
  }
  return failures;
}

// The page draws the text cursor, blinking, which the headless picture leaves out: a screen that
// differs is taken again for a little over one blink.
const blinkMs = 600;

async function snapped(page, expected) {
  const end = Date.now() + blinkMs;
  for (;;) {
    const shown = await canvasPicture(page);
    const problem = difference(shown, expected);
    if (!problem || Date.now() >= end) return { shown, problem };
    await sleep(20);
  }
}

async function loaded(page, how) {
  await page.send(...how);
  await sleep(100);
  return until(page, 'window.labkit !== undefined && labkit.frames > 0', startLimitMs);
}

// The address without the kit's settings, which may name the files not there yet.
function withoutSettings(address) {
  const plain = new URL(address);
  for (const name of [...plain.searchParams.keys()]) if (name.startsWith('LABKIT_')) plain.searchParams.delete(name);
  return plain.href;
}

// The files are uploaded to the program started without the settings and saved in the browser's
// storage; the page with them, loaded next, then finds them.
async function startWith(page, files) {
  if (await page.evaluate("document.querySelector('#bench input') !== null")) return startWithBench(page, files);
  await upload(page, files);
  if (!(await until(page, 'labkitFiles.allSaved()', idleLimitMs))) throw new Error('the files given were not saved');
  if (!(await loaded(page, ['Page.navigate', { url }]))) throw new Error('no screen was drawn with the files given');
}

// iokasse's panel takes the bench file itself, and starts again with the box reading it.
async function startWithBench(page, [file]) {
  const { root } = await page.send('DOM.getDocument', {});
  const { nodeId } = await page.send('DOM.querySelector', { nodeId: root.nodeId, selector: '#bench input' });
  await page.send('DOM.setFileInputFiles', { nodeId, files: [file] });
  const started = `location.search.includes('LABKIT_IOBOX=${basename(file)}') && window.labkit !== undefined && labkit.frames > 0`;
  if (!(await until(page, started, startLimitMs))) throw new Error('iokasse did not start again with the bench file');
}

async function main() {
  mkdirSync(outDir, { recursive: true });
  const steps = parseKeyScript(readFileSync(scriptFile, 'utf8'));
  const browser = await startBrowser(chromium);
  let failures = 0;
  try {
    const page = await browser.openPage(startFiles.length > 0 ? withoutSettings(url) : url);
    if (!(await until(page, 'window.labkit !== undefined && labkit.frames > 0', startLimitMs)))
      throw new Error('no screen was drawn on the page: ' + (await page.evaluate('document.body.innerText')));
    console.log(`first screen: ${Math.round(await page.evaluate('labkit.firstScreenMs'))} ms after the page began to load`);
    if (startFiles.length > 0) await startWith(page, startFiles);
    if (uploads.length > 0) await upload(page, uploads);
    for (const step of steps) {
      if (step.press) {
        // Typed at the pace the program takes the keys, as the headless run types them.
        await until(page, "Module.ccall('labkitKeyBufferFull', 'number', [], []) === 0", idleLimitMs);
        if (!keyBar || !(await pressOnBar(page, step.press))) await press(page, step.press);
      }
      else if (step.waitMs) await sleep(step.waitMs);
      else if (step.idle) {
        if (!(await until(page, "Module.ccall('labkitIdleWaits', 'number', [], []) > 0", idleLimitMs)))
          console.log('idle: the program did not wait for a key within 5 s');
      } else if (step.snap) {
        const { shown, problem } = await snapped(page, decodePng(readFileSync(join(expectedDir, step.snap + '.png'))));
        writeFileSync(join(outDir, step.snap + '.png'), encodePng(shown));
        console.log(`${step.snap}: ${problem ?? 'the same as the headless picture'}`);
        if (problem) failures++;
      }
    }
    failures += await compareTones(page, join(expectedDir, 'sound.log'));
    if (keptFiles.length > 0) failures += await compareKeptFiles(page, filesDir, keptFiles);
    if (keyBar) {
      const problems = await checkPrintScreen(page);
      for (const problem of problems) console.log(problem);
      failures += problems.length;
    }
  } finally {
    browser.close();
  }
  process.exit(failures === 0 ? 0 : 1);
}

main().catch((error) => {
  console.error(error.message);
  process.exit(1);
});
