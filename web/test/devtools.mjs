// A small client of Chromium's DevTools protocol over node's own WebSocket: starts a headless
// Chromium on a free port, opens a page, and sends commands to it.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export async function startBrowser(executable) {
  const profile = mkdtempSync(join(tmpdir(), 'labkit-chromium-'));
  const args = ['--headless=new', '--remote-debugging-port=0', `--user-data-dir=${profile}`,
                '--no-first-run', '--no-default-browser-check', '--autoplay-policy=no-user-gesture-required',
                'about:blank'];
  // Chromium's sandbox refuses to start as root; only then is it left off.
  if (process.getuid && process.getuid() === 0) args.unshift('--no-sandbox');
  const child = spawn(executable, args, { stdio: ['ignore', 'ignore', 'pipe'] });
  const address = await new Promise((resolve, reject) => {
    let seen = '';
    const timer = setTimeout(() => reject(new Error('Chromium did not start: ' + seen)), 30000);
    child.stderr.on('data', (chunk) => {
      seen += chunk;
      const found = /DevTools listening on (ws:\S+)/.exec(seen);
      if (found) {
        clearTimeout(timer);
        resolve(found[1]);
      }
    });
    child.on('exit', (code) => reject(new Error(`Chromium ended with ${code}: ${seen}`)));
  });
  const socket = new WebSocket(address);
  await new Promise((resolve, reject) => {
    socket.onopen = resolve;
    socket.onerror = () => reject(new Error('cannot reach Chromium at ' + address));
  });
  const browser = new Connection(socket);
  browser.pid = child.pid;
  browser.close = async () => {
    socket.close();
    const ended = new Promise((resolve) => child.on('exit', resolve));
    child.kill();
    await ended;
    rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

class Connection {
  constructor(socket) {
    this.socket = socket;
    this.nextId = 1;
    this.waiting = new Map();
    this.listeners = [];
    socket.onmessage = (event) => {
      const message = JSON.parse(event.data);
      if (message.method) {
        for (const listener of this.listeners) listener(message);
        return;
      }
      const pending = this.waiting.get(message.id);
      if (!pending) return;
      this.waiting.delete(message.id);
      if (message.error) pending.reject(new Error(JSON.stringify(message.error)));
      else pending.resolve(message.result);
    };
  }

  send(method, params = {}, sessionId = undefined) {
    const id = this.nextId++;
    this.socket.send(JSON.stringify({ id, method, params, sessionId }));
    return new Promise((resolve, reject) => this.waiting.set(id, { resolve, reject }));
  }

  async openPage(url) {
    const { targetId } = await this.send('Target.createTarget', { url });
    const { sessionId } = await this.send('Target.attachToTarget', { targetId, flatten: true });
    return {
      // What the page writes to its console and what it throws, as lines of text.
      onConsole: (report) => {
        this.listeners.push((message) => {
          if (message.sessionId !== sessionId) return;
          if (message.method === 'Runtime.consoleAPICalled')
            report(message.params.args.map((a) => a.value ?? a.description).join(' '));
          if (message.method === 'Runtime.exceptionThrown')
            report(message.params.exceptionDetails.exception?.description ?? message.params.exceptionDetails.text);
        });
        return this.send('Runtime.enable', {}, sessionId);
      },
      // Each event of the page that the method names.
      onEvent: (method, report) => {
        this.listeners.push((message) => {
          if (message.sessionId === sessionId && message.method === method) report(message.params);
        });
      },
      send: (method, params) => this.send(method, params, sessionId),
      evaluate: async (expression) => {
        const { result, exceptionDetails } = await this.send(
          'Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true }, sessionId);
        if (exceptionDetails) throw new Error(exceptionDetails.exception?.description ?? exceptionDetails.text);
        return result.value;
      },
    };
  }
}
