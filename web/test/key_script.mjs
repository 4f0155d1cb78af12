// The steps of a headless key script as key presses of a page: the same script drives a program
// in the browser and in a headless run.
const named = {
  Enter: { key: 'Enter' }, Esc: { key: 'Escape' }, Tab: { key: 'Tab' }, Backspace: { key: 'Backspace' },
  Up: { key: 'ArrowUp' }, Down: { key: 'ArrowDown' }, Left: { key: 'ArrowLeft' }, Right: { key: 'ArrowRight' },
  Home: { key: 'Home' }, End: { key: 'End' }, PgUp: { key: 'PageUp' }, PgDn: { key: 'PageDown' },
  Ins: { key: 'Insert' }, Del: { key: 'Delete' },
  CtrlLeft: { key: 'ArrowLeft', ctrl: true }, CtrlRight: { key: 'ArrowRight', ctrl: true },
};
for (let n = 1; n <= 10; n++) named['F' + n] = { key: 'F' + n };
for (let c = 65; c <= 90; c++) named['Ctrl-' + String.fromCharCode(c)] = { key: String.fromCharCode(c + 32), ctrl: true };

const controlKeys = { 8: 'Backspace', 9: 'Tab', 13: 'Enter', 27: 'Escape' };

// The key press that types one character of a `type` step: \xNN codes that no key gives are
// typed as Alt codes on the keypad, as a user types them.
function pressOf({ code, byte }) {
  if (controlKeys[code]) return { key: controlKeys[code] };
  if (code >= 1 && code <= 26) return { key: String.fromCharCode(code + 96), ctrl: true };
  if (!byte && code >= 32 && code !== 127) return { key: String.fromCodePoint(code) };
  return { altCode: code };
}

function typedCodes(text) {
  const codes = [];
  for (let i = 0; i < text.length; i++) {
    if (text[i] !== '\\') {
      const code = text.codePointAt(i);
      codes.push({ code });
      if (code > 0xFFFF) i++;
      continue;
    }
    const next = text[++i];
    const escapes = { r: 13, e: 27, t: 9, b: 8, '\\': 92 };
    if (next in escapes) codes.push({ code: escapes[next] });
    else if (next === 'x') {
      const code = parseInt(text.substr(i + 1, 2), 16);
      codes.push({ code, byte: true });
      i += 2;
    } else throw new Error('unknown escape \\' + next);
  }
  return codes;
}

export function parseKeyScript(text) {
  const steps = [];
  for (const line of text.split('\n')) {
    // Blank lines and lines starting with # are comments, as in a headless run.
    if (line.trim() === '' || line.startsWith('#')) continue;
    const space = line.indexOf(' ');
    const word = space < 0 ? line : line.slice(0, space);
    const rest = space < 0 ? '' : line.slice(space + 1);
    if (word === 'type') steps.push(...typedCodes(rest).map((code) => ({ press: pressOf(code) })));
    else if (word === 'key') {
      if (!named[rest]) throw new Error('unknown key ' + rest);
      steps.push({ press: named[rest] });
    } else if (word === 'idle') steps.push({ idle: true });
    else if (word === 'wait') steps.push({ waitMs: Number(rest) });
    else if (word === 'snap') steps.push({ snap: rest });
    else throw new Error('unknown step ' + line);
  }
  return steps;
}
