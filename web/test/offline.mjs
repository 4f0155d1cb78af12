// The bundle on a plain static server, one that sends neither of the two isolation headers: the
// first page opens cross-origin isolated through the kit's service worker, a program runs in it,
// and both do again after the server has stopped.
//   node --experimental-websocket offline.mjs CHROMIUM BUNDLE_DIR
import { spawn } from 'node:child_process';
import { readdirSync } from 'node:fs';
import { runPageCheck } from './page_check.mjs';
import { until } from './waiting.mjs';

const [chromium, bundle] = process.argv.slice(2);
const startLimitMs = 30000;

async function plainServer() {
  const child = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', bundle],
                      { stdio: ['ignore', 'pipe', 'ignore'] });
  const port = await new Promise((resolve, reject) => {
    let seen = '';
    child.stdout.on('data', (chunk) => {
      seen += chunk;
      const found = / port (\d+)/.exec(seen);
      if (found) resolve(found[1]);
    });
    child.on('exit', (code) => reject(new Error(`the plain server ended with ${code}: ${seen}`)));
  });
  const url = `http://127.0.0.1:${port}/index.html`;
  const { headers } = await fetch(url);
  if (headers.has('cross-origin-opener-policy') || headers.has('cross-origin-embedder-policy'))
    throw new Error('the plain server sends an isolation header');
  const ended = new Promise((resolve) => child.on('exit', resolve));
  return { url, stop: () => { child.kill(); return ended; } };
}

// loopsim opened from the first page draws its first screen.
async function programRuns(page) {
  if (!(await until(page, "crossOriginIsolated && document.querySelector('[data-program=loopsim]') !== null", startLimitMs)))
    return false;
  await page.evaluate("document.getElementById('panels').replaceChildren()");
  await page.evaluate("document.querySelector('[data-program=loopsim]').click()");
  return until(page, "document.querySelector('#panels iframe')?.contentWindow.labkit?.frames > 0", startLimitMs);
}

const server = await plainServer();
runPageCheck(chromium, server.url, async (page) => {
  const problems = [];
  try {
    if (!(await until(page, 'crossOriginIsolated && navigator.serviceWorker.controller !== null', startLimitMs)))
      return ['the first page never became cross-origin isolated on the plain server'];
    // Every file of the bundle, so that each program opens offline, not only those opened before.
    const cached = await page.evaluate("caches.open('labkit').then((c) => c.keys()).then((keys) => keys.map((k) => new URL(k.url).pathname.slice(1)))");
    const missing = readdirSync(bundle).filter((name) => name !== 'sw.js' && !cached.includes(name));
    if (missing.length > 0) problems.push('the service worker keeps no copy of ' + missing.join(', '));
    if (!(await programRuns(page))) problems.push('loopsim drew no screen from the plain server');
    await server.stop();
    // A reload over DevTools passes the service worker by; a new visit of the address does not.
    await page.send('Page.navigate', { url: server.url });
    if (!(await until(page, 'document.readyState === "complete" && crossOriginIsolated', startLimitMs)))
      problems.push('the first page did not open isolated again with the server stopped');
    else if (!(await programRuns(page))) problems.push('loopsim drew no screen with the server stopped');
    else console.log('the first page and loopsim opened again with the server stopped');
  } finally {
    await server.stop();
  }
  return problems;
}, 'the bundle opened isolated from a plain server through the service worker, and again offline');
