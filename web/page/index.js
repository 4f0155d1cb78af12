// Each program opens in an iframe of its own, with a close button; several can run side by side.
// The programs of a pair open side by side in one memory, where the bench cables between them are.
const panels = document.getElementById('panels');
window.labkitPairMemories = new Map();

// The page's memory for a pair: as large as each program's own (web/standins/shared_memory_plan.h).
const memoryPages = (128 << 20) / 65536;
let pairsOpened = 0;

function panelFrame(query) {
  const frame = document.createElement('iframe');
  frame.src = 'panel.html?' + query;
  frame.title = new URLSearchParams(query).get('program');
  frame.allow = 'fullscreen';
  frame.addEventListener('load', () => frame.focus());
  return frame;
}

function openPanel(title, frames, onClose) {
  const panel = document.createElement('section');
  panel.className = 'panel';
  const header = document.createElement('header');
  const name = document.createElement('h2');
  name.textContent = title;
  header.appendChild(name);
  const close = document.createElement('button');
  close.textContent = '×';
  close.title = 'Close';
  close.addEventListener('click', () => {
    panel.remove();
    onClose();
  });
  header.appendChild(close);
  panel.append(header, ...frames);
  panels.appendChild(panel);
  panel.scrollIntoView();
  return name;
}

// A program that starts another in its panel (dmmintro's hand-over) gives the panel its name.
function openProgram(program) {
  const frame = panelFrame('program=' + encodeURIComponent(program));
  const name = openPanel(program, [frame], () => {});
  frame.addEventListener('load', () => { name.textContent = frame.title = frame.contentDocument.title; });
}

// The second program of a pair is built for the upper half of the memory (build=).
function openPair(first, second, secondBuild) {
  const name = 'pair' + ++pairsOpened;
  // A page that may not share memory has none to give; its panels say why.
  if (window.crossOriginIsolated)
    labkitPairMemories.set(name, new WebAssembly.Memory({ initial: memoryPages, maximum: memoryPages, shared: true }));
  const frames = [panelFrame(`program=${first}&memory=${name}&part=lower`),
                  panelFrame(`program=${second}&build=${secondBuild}&memory=${name}&part=upper`)];
  openPanel(first + ' and ' + second, frames, () => labkitPairMemories.delete(name));
}

// A panel of a pair asks for the pair's memory.
window.addEventListener('message', (event) => {
  if (event.origin !== location.origin || !labkitPairMemories.has(event.data.labkitMemoryOf)) return;
  event.source.postMessage({ labkitMemory: labkitPairMemories.get(event.data.labkitMemoryOf) }, location.origin);
});

for (const button of document.querySelectorAll('#programs button'))
  button.addEventListener('click', () => openProgram(button.dataset.program));
for (const button of document.querySelectorAll('#pairs button'))
  button.addEventListener('click', () => openPair(button.dataset.first, button.dataset.second, button.dataset.build));
