// A panel that cannot run its program says why and what to do: served without the two isolation
// headers, shown inside another site's page, or asked for a program that the kit does not have.
//   node --experimental-websocket panel_problems.mjs CHROMIUM ADDRESS BUNDLE_DIR
import { readFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join, normalize } from 'node:path';
import { runPageCheck } from './page_check.mjs';
import { sleep, until } from './waiting.mjs';

const [chromium, address, bundleDir] = process.argv.slice(2);
const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm' };

// The bundle as a server without the headers sends it, and a page of another site around a panel.
function otherServer() {
  const server = createServer((request, response) => {
    const path = new URL(request.url, 'http://here').pathname;
    if (path === '/around.html') {
      response.writeHead(200, { 'Content-Type': 'text/html' });
      response.end(`<iframe src="${address}panel.html?program=loopsim" width="700" height="600"></iframe>`);
      return;
    }
    try {
      const body = readFileSync(join(bundleDir, normalize(path)));
      response.writeHead(200, { 'Content-Type': types[extname(path)] || 'application/octet-stream' });
      response.end(body);
    } catch {
      response.writeHead(404);
      response.end();
    }
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

const statusOf = "document.getElementById('status').textContent";

async function statusAt(page, url) {
  await page.send('Page.navigate', { url });
  await sleep(100);
  await until(page, `${statusOf} !== ''`, 10000);
  return page.evaluate(statusOf);
}

// The panel's words inside the other site's page, read in a world of the panel's own frame.
async function statusInFrame(page, url) {
  await page.send('Page.navigate', { url });
  const end = Date.now() + 10000;
  while (Date.now() < end) {
    await sleep(100);
    const { frameTree } = await page.send('Page.getFrameTree', {});
    const frame = frameTree.childFrames?.[0]?.frame;
    if (!frame) continue;
    const { executionContextId } = await page.send('Page.createIsolatedWorld', { frameId: frame.id });
    const { result } = await page.send('Runtime.evaluate', { expression: statusOf, contextId: executionContextId, returnByValue: true });
    if (result.value) return result.value;
  }
  return '';
}

const cases = [
  { what: 'served without the headers', shown: (page, other) => statusAt(page, `${other}panel.html?program=loopsim`),
    words: ['Cross-Origin-Opener-Policy: same-origin', 'Cross-Origin-Embedder-Policy: require-corp'] },
  { what: 'inside another site\'s page', shown: (page, other) => statusInFrame(page, `${other}around.html`),
    words: ['inside another site', 'tab of its own'] },
  { what: 'asked for a program that does not exist', shown: (page) => statusAt(page, `${address}panel.html?program=loopsum`),
    words: ['no program named "loopsum"', 'loopsim, measim, iokasse'] },
];
async function check(page) {
  const server = await otherServer();
  const other = `http://127.0.0.1:${server.address().port}/`;
  const problems = [];
  try {
    for (const { what, shown, words } of cases) {
      const text = await shown(page, other);
      if (!words.every((word) => text.includes(word))) problems.push(`a panel ${what} says "${text}"`);
    }
  } finally {
    server.close();
  }
  return problems;
}

runPageCheck(chromium, address, check, 'a panel that cannot run its program says why and what to do');
