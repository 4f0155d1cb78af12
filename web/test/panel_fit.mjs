// The kit's page on a laptop's and a large display's window: a program's panel, and each of a
// pair's, shows the whole screen at 4:3 and fills the room it has, with the key bar under it; so
// does a panel on the full screen.
//   node --experimental-websocket panel_fit.mjs CHROMIUM PAGE_URL
import { runPageCheck } from './page_check.mjs';
import { until } from './waiting.mjs';

const [chromium, url] = process.argv.slice(2);
const startLimitMs = 30000;
const cases = [
  { width: 1366, height: 768, open: "document.querySelector('[data-program=loopsim]')" },
  { width: 1920, height: 1080, open: "document.querySelector('[data-program=loopsim]')" },
  { width: 1366, height: 768, open: "document.querySelector('[data-first=voltaris]')" },
];

// Where each panel's screen and key bar are in the page's window.
const measured = `[...document.querySelectorAll('#panels iframe')].map((frame) => {
  const inFrame = frame.getBoundingClientRect();
  const at = (element) => {
    const r = element.getBoundingClientRect();
    return { left: inFrame.left + r.left, top: inFrame.top + r.top, right: inFrame.left + r.right, bottom: inFrame.top + r.bottom };
  };
  const page = frame.contentDocument;
  return { screen: at(page.getElementById('screen')), bar: at(page.getElementById('key-bar')) };
})`;

function problemsOf({ width, height }, panels) {
  const problems = [];
  const at = `at ${width}x${height}`;
  // The panels share the page's width; the header over them takes a line.
  const headerHeight = 40;
  for (const [n, { screen, bar }] of panels.entries()) {
    const w = screen.right - screen.left;
    const h = screen.bottom - screen.top;
    if (screen.left < 0 || screen.top < 0 || screen.right > width || bar.bottom > height)
      problems.push(`${at} panel ${n + 1}'s screen or key bar is cut: screen ${JSON.stringify(screen)}, bar's bottom ${bar.bottom}`);
    if (Math.abs(w * 3 - h * 4) > 4) problems.push(`${at} panel ${n + 1}'s screen is ${w}x${h}, not 4:3`);
    const room = Math.min(width / panels.length, (height - headerHeight - (bar.bottom - bar.top)) * 4 / 3);
    if (w < 0.75 * room) problems.push(`${at} panel ${n + 1}'s screen is ${w} wide in a room for ${Math.round(room)}`);
  }
  return problems;
}

async function check(page) {
  const problems = [];
  for (const shown of cases) {
    await page.send('Emulation.setDeviceMetricsOverride', { width: shown.width, height: shown.height, deviceScaleFactor: 1, mobile: false });
    if (!(await until(page, `${shown.open} !== null`, startLimitMs))) throw new Error('the page has no button ' + shown.open);
    await page.evaluate("document.getElementById('panels').replaceChildren()");
    await page.evaluate(`${shown.open}.click()`);
    if (!(await until(page, `[...document.querySelectorAll('#panels iframe')].every((f) => f.contentWindow.labkit?.frames > 0)`, startLimitMs)))
      throw new Error(`no screen was drawn at ${shown.width}x${shown.height}`);
    const panels = await page.evaluate(measured);
    const found = problemsOf(shown, panels);
    if (found.length === 0) {
      const { screen } = panels[0];
      console.log(`${shown.width}x${shown.height}: ${panels.length} panel(s), the screen ${Math.round(screen.right - screen.left)}x${Math.round(screen.bottom - screen.top)}`);
    }
    problems.push(...found);
  }
  problems.push(...(await fullScreen(page)));
  return problems;
}

// The panel's Full screen button, pressed as a user does (the browser wants a real click), gives the
// panel the whole display, the screen still whole at 4:3 with the key bar.
async function fullScreen(page) {
  const width = 1366, height = 768;
  await page.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: 1, mobile: false });
  await page.evaluate("document.getElementById('panels').replaceChildren()");
  await page.evaluate(`${cases[0].open}.click()`);
  if (!(await until(page, "document.querySelector('#panels iframe')?.contentWindow.labkit?.frames > 0", startLimitMs)))
    throw new Error('no screen was drawn for the full screen');
  const at = await page.evaluate(`(() => {
    const frame = document.querySelector('#panels iframe');
    const button = [...frame.contentDocument.querySelectorAll('#key-bar button')].find((b) => b.textContent === 'Full screen');
    const f = frame.getBoundingClientRect(), b = button.getBoundingClientRect();
    return { x: f.left + b.left + b.width / 2, y: f.top + b.top + b.height / 2 };
  })()`);
  for (const type of ['mousePressed', 'mouseReleased'])
    await page.send('Input.dispatchMouseEvent', { type, x: at.x, y: at.y, button: 'left', clickCount: 1 });
  const whole = "document.querySelector('#panels iframe').getBoundingClientRect().height === innerHeight";
  if (!(await until(page, `document.fullscreenElement !== null && ${whole}`, 5000))) return ['the Full screen button did not give the panel the whole display'];
  // The panel fits its screen again as its window's new size reaches it.
  const grown = `${measured}.every(({ screen, bar }) => screen.bottom - screen.top >= innerHeight - (bar.bottom - bar.top) - 2)`;
  await until(page, grown, 5000);
  const [panel] = await page.evaluate(measured);
  const found = problemsOf({ width, height }, [panel]);
  const shown = panel.screen.bottom - panel.screen.top;
  if (shown < height - (panel.bar.bottom - panel.bar.top) - 2) found.push(`on the full screen the screen is ${shown} high of ${height}`);
  if (found.length === 0) console.log(`full screen: the screen ${Math.round(panel.screen.right - panel.screen.left)}x${Math.round(shown)}`);
  return found;
}

runPageCheck(chromium, url, check, 'each panel showed the whole screen at 4:3 with its key bar');
