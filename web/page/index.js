// Each program opens in an iframe of its own, with a close button; several can run side by side.
const panels = document.getElementById('panels');

function openPanel(program) {
  const panel = document.createElement('section');
  panel.className = 'panel';
  const title = document.createElement('header');
  title.textContent = program;
  const close = document.createElement('button');
  close.textContent = '×';
  close.title = 'Close';
  close.addEventListener('click', () => panel.remove());
  title.appendChild(close);
  const frame = document.createElement('iframe');
  frame.src = 'panel.html?program=' + encodeURIComponent(program);
  frame.title = program;
  panel.append(title, frame);
  panels.appendChild(panel);
  frame.addEventListener('load', () => frame.focus());
}

for (const button of document.querySelectorAll('#programs button'))
  button.addEventListener('click', () => openPanel(button.dataset.program));
