// One program in one panel: its worker draws through labkitDraw, the page's keys go to it through
// labkitKeyDown, its tones play through labkitBeep, and the files it writes are kept in the browser's
// storage (a folder of its own, saved every two seconds, when the program ends and when the panel
// goes). A panel of a pair runs in the memory that the page gave the pair (memory=NAME), in the
// part of it that its build has (build=NAME, the program's own build unless said).
const params = new URLSearchParams(location.search);
const program = params.get('program');
const pairMemory = params.get('memory');
const canvas = document.getElementById('screen');
const context = canvas.getContext('2d');
const status = document.getElementById('status');
const messages = document.getElementById('messages');
const home = '/home/' + program;
let audio = null;
let running = false;
let altHeld = false;  // the left Alt, followed through its own events

window.labkit = { firstScreenMs: null, frames: 0, exitCode: null, savesAfterExit: 0, tones: [] };

window.labkitDraw = (heap, address, width, height) => {
  if (canvas.width !== width || canvas.height !== height) {
    canvas.width = width;
    canvas.height = height;
  }
  const pixels = new Uint8ClampedArray(width * height * 4);
  pixels.set(heap.subarray(address, address + pixels.length));
  context.putImageData(new ImageData(pixels, width, height), 0, 0);
  if (labkit.firstScreenMs === null) labkit.firstScreenMs = performance.now();
  labkit.frames++;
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

// The program's folder as download links, brought up to date whenever the list is opened.
function listFiles() {
  const list = document.getElementById('file-list');
  list.replaceChildren();
  for (const name of FS.readdir(home).filter((n) => n !== '.' && n !== '..').sort()) {
    if (!FS.isFile(FS.stat(home + '/' + name).mode)) continue;
    const link = document.createElement('a');
    link.textContent = name;
    link.download = name;
    link.href = URL.createObjectURL(new Blob([FS.readFile(home + '/' + name)]));
    const item = document.createElement('li');
    item.appendChild(link);
    list.appendChild(item);
  }
}

// Uploaded files go into the program's folder, under their own names, for the program to read.
async function uploadFiles(input) {
  for (const file of input.files) FS.writeFile(home + '/' + file.name, new Uint8Array(await file.arrayBuffer()));
  input.value = '';
  saveFiles();
  listFiles();
}

document.getElementById('files').addEventListener('toggle', (event) => { if (event.target.open) listFiles(); });
document.getElementById('upload').addEventListener('change', (event) => uploadFiles(event.target));

function saveFiles() {
  if (running || labkit.exitCode !== null) FS.syncfs(false, () => {});
}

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
  FS.mkdirTree(home);
  FS.mount(FS.filesystems.IDBFS, {}, home);
  addRunDependency('files');
  FS.syncfs(true, (error) => {
    if (error) messages.textContent += 'The browser keeps no files: ' + error + '\n';
    addMenuProgram();
    FS.chdir(home);
    removeRunDependency('files');
  });
}

// The program named starts in this panel in place of the running one, once the files are saved.
window.labkitStartInPlace = (name) => {
  if (!bundlePrograms.includes(name)) return 0;
  running = false;
  FS.syncfs(false, () => location.replace('panel.html?program=' + encodeURIComponent(name)));
  return 1;
};

var Module = {
  arguments: params.getAll('arg'),
  preRun: [environment, keepFiles],
  print: (text) => { messages.textContent += text + '\n'; },
  printErr: (text) => { messages.textContent += text + '\n'; },
  onRuntimeInitialized: () => {
    running = true;
    canvas.focus();
    setInterval(saveFiles, 2000);
  },
  onExit: (code) => {
    running = false;
    labkit.exitCode = code;
    status.textContent = program + ' has ended (exit code ' + code + ').';
    FS.syncfs(false, () => labkit.savesAfterExit++);
  },
};

// Only a plain name of this folder's builds: an address must not bring a script from elsewhere.
function startProgram() {
  const build = params.get('build') || program;
  if (!/^[a-z][a-z-]*$/.test(build)) {
    status.textContent = 'No program named ' + build + '.';
    return;
  }
  const script = document.createElement('script');
  script.src = build + '.js';
  document.body.appendChild(script);
}

window.addEventListener('pagehide', saveFiles);
document.title = program;
// The pair's memory comes as a message from the page, so that it is this panel's own object.
if (pairMemory) {
  window.addEventListener('message', (event) => {
    if (event.origin !== location.origin || !event.data.labkitMemory || Module.wasmMemory) return;
    Module.wasmMemory = event.data.labkitMemory;
    startProgram();
  });
  parent.postMessage({ labkitMemoryOf: pairMemory }, location.origin);
} else {
  startProgram();
}
