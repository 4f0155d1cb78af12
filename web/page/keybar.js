// The key bar under a panel's screen: the keys a laptop or a tablet cannot type, the same in every
// program. F1-F10 and Esc; PrtSc, which keeps the screen as SCREENnn.PNG in the program's folder
// as the window does; Ctrl, which shows the letters for a Ctrl code (the browser keeps Ctrl-T, Ctrl-N
// and Ctrl-W for itself); Alt, which shows the digits for an Alt code, sent when Alt is pressed again
// (as the left Alt held with keypad digits); and the Danish letters. The bar is shown while the panel
// has the focus, and pressing its keys leaves the focus on the screen.
const keyBar = document.createElement('div');
keyBar.id = 'key-bar';
keyBar.setAttribute('role', 'toolbar');
keyBar.setAttribute('aria-label', 'Keys');

const ctrlLetters = document.createElement('div');
const altDigits = document.createElement('div');
let altCode = '';

// A key of the program as the page's keyboard gives it: modifiers 1 Ctrl, 2 the left Alt.
function sendKey(key, code, modifiers) {
  if (typeof running === 'undefined' || !running) return;
  Module.ccall('labkitKeyDown', 'number', ['string', 'string', 'number'], [key, code, modifiers]);
}

function barButton(label, press, title) {
  const button = document.createElement('button');
  button.type = 'button';
  button.textContent = label;
  button.dataset.key = label;  // the Alt key shows the code typed so far
  if (title) button.title = title;
  // Touching a key must not take the focus from the screen.
  button.addEventListener('pointerdown', (event) => event.preventDefault());
  button.addEventListener('click', () => {
    press(button);
    canvas.focus();
  });
  return button;
}

function toggleRow(row, shown) {
  row.hidden = !shown;
}

// An Alt code begun ends as letting go of the left Alt ends it: the code typed so far is sent.
function endAltCode() {
  if (altDigits.hidden) return;
  toggleRow(altDigits, false);
  if (running) Module.ccall('labkitLeftAltUp', null, [], []);
  altButton.textContent = 'Alt';
  altButton.setAttribute('aria-pressed', 'false');
}

const ctrlButton = barButton('Ctrl', () => {
  endAltCode();
  toggleRow(ctrlLetters, ctrlLetters.hidden);
  ctrlButton.setAttribute('aria-pressed', String(!ctrlLetters.hidden));
});
ctrlButton.setAttribute('aria-pressed', 'false');

// Alt pressed again ends the code, as letting go of the left Alt does.
const altButton = barButton('Alt', () => {
  toggleRow(ctrlLetters, false);
  ctrlButton.setAttribute('aria-pressed', 'false');
  if (!altDigits.hidden) return endAltCode();
  altCode = '';
  toggleRow(altDigits, true);
  altButton.setAttribute('aria-pressed', 'true');
}, 'Alt code: Alt, the digits, Alt');
altButton.setAttribute('aria-pressed', 'false');

function ctrlKey(key, label) {
  return barButton(label, () => {
    sendKey(key, '', 1);
  }, 'Ctrl-' + label);
}

for (let c = 65; c <= 90; c++) ctrlLetters.appendChild(ctrlKey(String.fromCharCode(c + 32), String.fromCharCode(c)));
ctrlLetters.append(ctrlKey('ArrowLeft', '←'), ctrlKey('ArrowRight', '→'));
for (let digit = 0; digit <= 9; digit++) {
  altDigits.appendChild(barButton(String(digit), () => {
    sendKey(String(digit), 'Numpad' + digit, 2);
    altCode += digit;
    altButton.textContent = 'Alt ' + altCode;
  }));
}
toggleRow(ctrlLetters, false);
toggleRow(altDigits, false);
ctrlLetters.className = altDigits.className = 'key-row';

// The free SCREENnn.PNG of the folder, as the window names its pictures.
function freeScreenName() {
  for (let n = 0; n < 100; n++) {
    const name = home + '/SCREEN' + String(n).padStart(2, '0') + '.PNG';
    if (!FS.analyzePath(name).exists) return name;
  }
  return null;
}

window.labkitSaveScreen = () => new Promise((resolve) => {
  const name = typeof FS === 'undefined' ? null : freeScreenName();
  if (!name) return resolve(null);
  canvas.toBlob(async (blob) => {
    FS.writeFile(name, new Uint8Array(await blob.arrayBuffer()));
    resolve(name);
  }, 'image/png');
});

const mainRow = document.createElement('div');
mainRow.className = 'key-row';
mainRow.appendChild(barButton('Esc', () => sendKey('Escape', 'Escape', 0)));
for (let n = 1; n <= 10; n++) mainRow.appendChild(barButton('F' + n, () => sendKey('F' + n, 'F' + n, 0)));
mainRow.appendChild(barButton('PrtSc', () => labkitSaveScreen(), 'Keep the screen as a picture'));
mainRow.append(ctrlButton, altButton);
for (const letter of ['æ', 'ø', 'å', 'Æ', 'Ø', 'Å']) mainRow.appendChild(barButton(letter, () => sendKey(letter, '', 0)));
keyBar.append(mainRow, ctrlLetters, altDigits);
document.getElementById('monitor').after(keyBar);

// A real PrtSc key comes to the page only as it is let go, on some systems.
window.addEventListener('keyup', (event) => {
  if (event.key === 'PrintScreen') labkitSaveScreen();
});

// Hidden, not taken away, so that the screen keeps its size as the focus comes and goes.
function showKeyBar() {
  keyBar.classList.toggle('unfocused', !document.hasFocus());
}
window.addEventListener('focus', showKeyBar);
window.addEventListener('blur', showKeyBar);
showKeyBar();
