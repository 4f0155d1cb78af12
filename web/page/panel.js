// One program in one panel: its worker draws through labkitDraw and labkitCursor, the page's keys
// go to it through labkitKeyDown, its tones play through labkitBeep, and the files it writes are
// kept in the browser's storage (files.js). A panel of a pair runs in the memory that the page gave
// the pair (memory=NAME), in the part of it that its build has (part=lower or upper, and build=NAME,
// the program's own build unless said). When the panel goes (a reload, a closed tab), the program ends as on SIGTERM, as far
// as the time the browser gives allows.
const params = new URLSearchParams(location.search);
const program = params.get('program');
const pairMemory = params.get('memory');
const canvas = document.getElementById('screen');
const context = canvas.getContext('2d');
const cursor = document.getElementById('cursor');
const status = document.getElementById('status');
const messages = document.getElementById('messages');
const home = '/home/' + program;
// How long a going panel waits for its program to write and close its files.
const endingLimitMs = 1000;
let audio = null;
let running = false;
let altHeld = false;  // the left Alt, followed through its own events

window.labkit = { firstScreenMs: null, frames: 0, exitCode: null, tones: [] };

// The picture's lines first to end changed; a canvas of a new size is drawn whole.
window.labkitDraw = (heap, address, width, height, first, end) => {
  if (canvas.width !== width || canvas.height !== height) {
    canvas.width = width;
    canvas.height = height;
    [first, end] = [0, height];
  }
  const start = address + first * width * 4;
  const pixels = new Uint8ClampedArray((end - first) * width * 4);
  pixels.set(heap.subarray(start, start + pixels.length));
  context.putImageData(new ImageData(pixels, width, end - first), 0, first);
  if (labkit.firstScreenMs === null) labkit.firstScreenMs = performance.now();
  labkit.frames++;
};

// The text cursor: an underline in the two bottom lines of its 8x16 cell of the 80x25 screen,
// blinking about twice a second, as on the PC, while the panel has the keyboard; elsewhere it stays
// lit, so that a panel waiting in the background has nothing to draw. A timer, not a style
// animation: one of those would have the page drawn at the display's rate.
const cursorBlinkMs = 267;
let blinking = null;

function blink(on) {
  clearInterval(blinking);
  blinking = on ? setInterval(() => { if (!cursor.hidden) cursor.classList.toggle('blinked'); }, cursorBlinkMs) : null;
  cursor.classList.remove('blinked');
}

window.addEventListener('focus', () => blink(true));
window.addEventListener('blur', () => blink(false));
blink(document.hasFocus());

window.labkitCursor = (visible, column, row, colour) => {
  cursor.hidden = !visible;
  cursor.style.left = `${(column / 80) * 100}%`;
  cursor.style.top = `${((row * 16 + 14) / 400) * 100}%`;
  cursor.style.background = '#' + colour.toString(16).padStart(6, '0');
};

window.labkitBeep = (frequency, durationMs) => {
  labkit.tones.push(`${frequency} ${durationMs}`);
  if (!audio) audio = new AudioContext();
  const tone = audio.createOscillator();
  const level = audio.createGain();
  tone.type = 'square';
  tone.frequency.value = frequency;
  level.gain.value = 0.1;
  tone.connect(level).connect(audio.destination);
  tone.start();
  tone.stop(audio.currentTime + durationMs / 1000);
};

window.addEventListener('keydown', (event) => {
  if (!running) return;
  // AltGr comes as Ctrl and Alt together; its characters (@, £, $ on a Danish keyboard) are text.
  const ctrl = event.ctrlKey && !event.altKey;
  if (event.code === 'AltLeft') altHeld = true;
  const modifiers = (ctrl ? 1 : 0) | (altHeld ? 2 : 0);
  if (Module.ccall('labkitKeyDown', 'number', ['string', 'string', 'number'], [event.key, event.code, modifiers]))
    event.preventDefault();
});

window.addEventListener('keyup', (event) => {
  if (!running || event.code !== 'AltLeft') return;
  altHeld = false;
  Module.ccall('labkitLeftAltUp', null, [], []);
  event.preventDefault();
});

// The program's folder as download links, brought up to date whenever the list is opened. A link's
// address is given up once its download has begun, and the link gets a new one.
let downloadAddresses = [];

function downloadLink(name) {
  const link = document.createElement('a');
  link.textContent = name;
  link.download = name;
  const bytes = FS.readFile(home + '/' + name);
  link.href = URL.createObjectURL(new Blob([bytes]));
  downloadAddresses.push(link.href);
  link.addEventListener('click', () => setTimeout(() => {
    URL.revokeObjectURL(link.href);
    link.href = URL.createObjectURL(new Blob([bytes]));
    downloadAddresses.push(link.href);
  }));
  return link;
}

function listFiles() {
  for (const address of downloadAddresses) URL.revokeObjectURL(address);
  downloadAddresses = [];
  const list = document.getElementById('file-list');
  list.replaceChildren();
  for (const name of FS.readdir(home).filter((n) => n !== '.' && n !== '..').sort()) {
    if (!FS.isFile(FS.stat(home + '/' + name).mode)) continue;
    const item = document.createElement('li');
    item.appendChild(downloadLink(name));
    list.appendChild(item);
  }
}

// Uploaded files go into the program's folder, under their own names, for the program to read.
async function uploadFiles(input) {
  for (const file of input.files) FS.writeFile(home + '/' + file.name, new Uint8Array(await file.arrayBuffer()));
  input.value = '';
  listFiles();
}

document.getElementById('files').addEventListener('toggle', (event) => { if (event.target.open) listFiles(); });
document.getElementById('upload').addEventListener('change', (event) => uploadFiles(event.target));

function environment() {
  // In a pair every port is the bench cable of its own name, as on a Linux machine with nothing
  // set, and the partner finds the cable in the pair's memory; a panel alone has no ports.
  for (const port of ['COM1', 'COM2', 'COM3', 'COM4', 'LPT1', 'LPT2', 'LPT3', 'LPT4']) {
    if (params.get(port)) ENV['LABKIT_' + port] = params.get(port);
    else if (!pairMemory) ENV['LABKIT_' + port] = 'none';
  }
  if (program === 'iokasse' && !params.get('LPT1')) ENV.LABKIT_LPT1 = 'iobox';
  // The kit's other settings (LABKIT_BUSY_UNIT_NS, LABKIT_GRAPHICS, ...) as the address gives them.
  for (const [name, value] of params) if (name.startsWith('LABKIT_')) ENV[name] = value;
}

// The programs of the bundle, which a program file (DMM.EXE) may name.
const bundlePrograms = ['loopsim', 'measim', 'iokasse', 'dmmbar', 'voltaris', 'dmmintro', 'beltplant', 'beltctl',
                        'pinwise', 'comwave'];

// dmmintro hands over to DMM.EXE, the meter kit's menu program; in the page that is dmmbar, put in
// its folder when it has none.
function addMenuProgram() {
  const menu = home + '/DMM.EXE';
  if (program !== 'dmmintro') return;
  // The page makes its folders writable by all; dmmintro starts no program in a folder that others
  // may change, and in the page there are no others.
  for (const folder of ['/', '/home', home]) FS.chmod(folder, 0o755);
  if (FS.analyzePath(menu).exists) return;
  FS.writeFile(menu, 'dmmbar\n');
  FS.chmod(menu, 0o755);
}

function keepFiles() {
  addRunDependency('files');
  labkitFiles.load(program, home).then(({ open, lost }) => {
    if (open.length > 0)
      messages.textContent += `When ${program}'s panel last went, it was still writing ${open.join(', ')}: ` +
                              'kept as far as it had written.\n';
    if (lost.length > 0)
      messages.textContent += `When ${program}'s panel last went, there was no time to keep ${lost.join(', ')}: ` +
                              'what it wrote last is lost.\n';
  }, (error) => {
    messages.textContent += 'The browser keeps no files: ' + error + '\n';
    FS.mkdirTree(home);
  }).finally(() => {
    addMenuProgram();
    FS.chdir(home);
    removeRunDependency('files');
  });
}

// The program named starts in this panel in place of the running one.
window.labkitStartInPlace = (name) => {
  if (!bundlePrograms.includes(name)) return 0;
  running = false;
  labkitFiles.saveAll();
  location.replace('panel.html?program=' + encodeURIComponent(name));
  return 1;
};

// Standard error, a byte at a time, shown a line at a time; standard input is empty, as the page
// has no terminal to read.
const errorLine = [];
function standardError(byte) {
  if (byte !== 10) {
    errorLine.push(byte);
    return;
  }
  messages.textContent += new TextDecoder().decode(new Uint8Array(errorLine)) + '\n';
  errorLine.length = 0;
}

function startAgainButton() {
  const button = document.createElement('button');
  button.textContent = 'Start again';
  button.addEventListener('click', () => location.reload());
  return button;
}

// The program's last screen stays, under the words that it has ended.
function ended(words) {
  running = false;
  cursor.hidden = true;
  status.replaceChildren(words + ' ', startAgainButton());
  freeProcessId();
}

// The program's mark as running, which the cable ends that it held look at, is cleared as a
// process's end frees its id.
function freeProcessId() {
  if (!Module.calledRun) return;
  Atomics.store(HEAPU32, Module._labkitRunningMark() >> 2, 0);
}

var Module = {
  arguments: params.getAll('arg'),
  preRun: [environment, keepFiles],
  stdin: () => null,
  stderr: standardError,
  print: (text) => { messages.textContent += text + '\n'; },
  printErr: (text) => { messages.textContent += text + '\n'; },
  onRuntimeInitialized: () => {
    running = true;
    canvas.focus();
  },
  onExit: (code) => {
    labkit.exitCode = code;
    labkitFiles.saveAll();
    ended(`${program} has ended (exit code ${code}).`);
  },
  onAbort: (why) => ended(`${program} stopped: ${why}.`),
};

// The panel goes: the program ends as on SIGTERM and is given a little time to write and close its
// files, its file system calls served here while the page waits, as the page's own loop cannot.
function endProgram() {
  if (!running) return;
  running = false;
  Module._labkitEnd();
  const limit = performance.now() + endingLimitMs;
  while (!Module._labkitEnded() && performance.now() < limit) {
    try {
      Module._emscripten_main_thread_process_queued_calls();
    } catch {
      break;
    }
  }
}

window.addEventListener('pagehide', () => {
  endProgram();
  labkitFiles.stashUnsaved();
  freeProcessId();
  for (const address of downloadAddresses) URL.revokeObjectURL(address);
});

function cannotStart(words) {
  status.className = 'problem';
  status.textContent = words;
}

const programList = 'The programs are: ' + bundlePrograms.join(', ') + '.';

// A page inside another site's page, whose address this page may not read.
function insideAnotherSite() {
  try {
    return window.top.location.origin !== location.origin;
  } catch {
    return true;
  }
}

// Why the program cannot run here, or null.
function whyNotHere() {
  if (!program) return 'No program is named in the address (panel.html?program=NAME). ' + programList;
  if (insideAnotherSite())
    return 'labkit is shown inside another site\'s page, where the browser does not let its programs share ' +
           'memory with their workers. Open labkit in a tab of its own: ' + location.href;
  if (!window.crossOriginIsolated)
    return 'The server sends this page without the two headers that let its programs share memory with their ' +
           'workers. Have it send "Cross-Origin-Opener-Policy: same-origin" and "Cross-Origin-Embedder-Policy: ' +
           'require-corp" with every file of the kit (see "In a web browser" in the README).';
  return null;
}

// The parts of a pair's memory (web/standins/shared_memory_plan.h). A panel loaded again starts on
// its part cleared, as a new process starts on fresh memory: the program's data is set up only in
// a memory whose part has not been set up before.
const memoryParts = { lower: [0, 64 << 20], upper: [64 << 20, 124 << 20] };

function clearPart(memory, part) {
  const [start, end] = memoryParts[part] || memoryParts.lower;
  new Uint8Array(memory.buffer, start, end - start).fill(0);
}

// Only a plain name of this folder's builds: an address must not bring a script from elsewhere.
function startProgram() {
  const build = params.get('build') || program;
  if (!/^[a-z][a-z-]*$/.test(build)) {
    cannotStart(`There is no program named "${build}" here. ${programList}`);
    return;
  }
  const script = document.createElement('script');
  script.src = build + '.js';
  script.addEventListener('error', () => cannotStart(`There is no program named "${build}" here. ${programList}`));
  document.body.appendChild(script);
}

document.title = program || 'labkit';
const problem = whyNotHere();
if (problem) {
  cannotStart(problem);
} else if (pairMemory) {
  // The pair's memory comes as a message from the page, so that it is this panel's own object.
  window.addEventListener('message', (event) => {
    if (event.origin !== location.origin || !event.data.labkitMemory || Module.wasmMemory) return;
    Module.wasmMemory = event.data.labkitMemory;
    clearPart(Module.wasmMemory, params.get('part'));
    startProgram();
  });
  parent.postMessage({ labkitMemoryOf: pairMemory }, location.origin);
} else {
  startProgram();
}
