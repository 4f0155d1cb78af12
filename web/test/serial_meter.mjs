// dmmbar in a panel with COM1 on a serial adapter lent through Web Serial: the page's stand-in
// navigator.serial answers a "D" like a meter, with a frame as voltaris makes it, but only on a
// port opened at 1200 baud, 7 data bits, no parity and 2 stop bits and with DTR on, as a meter
// hears only then. dmmbar lists the two readings asked for, and has left DTR off after each.
//   node --experimental-websocket serial_meter.mjs CHROMIUM PANEL_URL
import { runPageCheck } from './page_check.mjs';
import { panelIn } from './pair_page.mjs';
import { until } from './waiting.mjs';
import { dmmbarKeys, readingTable } from './dmmbar_readings.mjs';

const [chromium, url] = process.argv.slice(2);
const readings = ['-1.2345', ' 0.5021'];

// The stand-in port, put in the page before its own scripts run.
const standIn = `(() => {
  const frames = ${JSON.stringify(readings.map((value) => 'DC' + value + ' V  \r'))};
  const log = window.labkitSerialLog = [];
  let options = null;
  let signals = { dataTerminalReady: false, requestToSend: false };
  let receiving = null;
  const heard = (bytes) => {
    for (const byte of bytes) {
      const right = options && options.baudRate === 1200 && options.dataBits === 7 && options.parity === 'none' &&
                    options.stopBits === 2 && signals.dataTerminalReady;
      log.push({ byte, right });
      if (byte === 0x44 && right && frames.length > 0) {
        const frame = new TextEncoder().encode(frames.shift());
        setTimeout(() => receiving.enqueue(frame), 120);
      }
    }
  };
  const port = {
    readable: null, writable: null,
    async open(given) {
      options = given;
      log.push({ open: given });
      this.readable = new ReadableStream({ start: (controller) => { receiving = controller; } });
      this.writable = new WritableStream({ write: (chunk) => heard(chunk) });
    },
    async close() { options = null; this.readable = this.writable = null; },
    async setSignals(given) { signals = { ...signals, ...given }; log.push({ dtr: signals.dataTerminalReady }); },
    async getSignals() { return { clearToSend: false, dataSetReady: false, dataCarrierDetect: false, ringIndicator: false }; },
  };
  Object.defineProperty(navigator, 'serial', { value: { getPorts: async () => [port], requestPort: async () => port }, configurable: true });
})()`;

async function check(page) {
  const problems = [];
  await page.send('Page.enable', {});
  await page.send('Page.addScriptToEvaluateOnNewDocument', { source: standIn });
  await page.send('Page.navigate', { url });
  if (!(await until(page, 'window.labkitSerialLog !== undefined && window.labkit !== undefined && labkit.frames > 0', 30000)))
    throw new Error('dmmbar drew no screen with the stand-in port');
  if (!(await until(page, 'window.labkit !== undefined && labkit.frames > 0', 30000))) throw new Error('dmmbar drew no screen');
  await panelIn(page, 'window').type(dmmbarKeys);
  const table = readingTable(await page.evaluate("Module.ccall('labkitScreenText', 'string', [], [])")).map((r) => r.value);
  if (table.join() !== readings.join()) problems.push(`dmmbar lists [${table}], not the meter's [${readings}]`);
  const log = await page.evaluate('labkitSerialLog');
  const requests = log.filter((entry) => entry.byte === 0x44);
  if (requests.length !== 2 || !requests.every((r) => r.right))
    problems.push('the requests did not come on a port set to 1200 baud, 7N2 with DTR on: ' + JSON.stringify(log));
  if (log.filter((entry) => 'dtr' in entry).at(-1)?.dtr !== false) problems.push('DTR stayed on after the readings');
  return problems;
}

runPageCheck(chromium, url, check, 'dmmbar read the meter on the stand-in serial port');
