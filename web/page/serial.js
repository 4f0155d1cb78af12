// A serial adapter of this computer as a COM port of the panel's program, through the browser's
// Web Serial API (Chromium). The user chooses the adapter and the COM port under the screen; the
// panel then starts the program again with that port set to the adapter, which the browser lends
// the page from then on without asking. Every call of the program's line (web_serial_line.cpp)
// is done in the order it came, after the ones before it have finished.
const webSerialDevice = '/dev/webserial';
const parities = ['none', 'odd', 'even', 'none', 'none'];  // the API has no mark or space parity

window.labkitSerial = (() => {
  const lent = 'serial' in navigator ? navigator.serial.getPorts().then((ports) => ports[0] ?? null) : Promise.resolve(null);
  let port = null;
  let writer = null;
  let reader = null;
  let reading = null;
  let outputs = { dataTerminalReady: false, requestToSend: false };
  let tasks = lent.then((found) => { port = found; });
  let toldNone = false;
  let inputsShown = '';
  let openedAs = '';
  let watching = null;

  const later = (task) => {
    tasks = tasks.then(() => {
      if (port) return task();
      if (!toldNone) messages.textContent += 'No serial adapter has been chosen for this page.\n';
      toldNone = true;
    }).catch((error) => {
      messages.textContent += 'The serial adapter: ' + error.message + '\n';
    });
  };

  async function readAll() {
    for (;;) {
      const { value, done } = await reader.read();
      if (done) return;
      for (let at = 0; at < value.length; at += 1024) {
        const piece = value.subarray(at, at + 1024);
        Module.ccall('labkitSerialArrived', null, ['array', 'number'], [piece, piece.length]);
      }
    }
  }

  async function watchInputs() {
    if (!port?.readable) return;
    const s = await port.getSignals();
    const now = [s.clearToSend, s.dataSetReady, s.dataCarrierDetect, s.ringIndicator].map(Number);
    if (now.join() !== inputsShown) {
      inputsShown = now.join();
      Module.ccall('labkitSerialInputs', null, ['number', 'number', 'number', 'number'], now);
    }
  }

  async function close() {
    clearInterval(watching);
    if (!port?.readable) return;
    await writer.close().catch(() => {});
    await reader.cancel().catch(() => {});
    await reading;
    writer.releaseLock();
    reader.releaseLock();
    await port.close();
  }

  return {
    available: () => 'serial' in navigator,
    // The port opens again in the UART's new format; the API cannot change it while open.
    setFormat: (baud, dataBits, stopBits, parity) => later(async () => {
      const format = { baudRate: baud, dataBits: dataBits < 8 ? 7 : 8, stopBits: stopBits === 2 ? 2 : 1,
                       parity: parities[parity], flowControl: 'none' };
      if (port.readable && JSON.stringify(format) === openedAs) return;
      await close();
      await port.open(format);
      openedAs = JSON.stringify(format);
      writer = port.writable.getWriter();
      await port.setSignals(outputs);
      reader = port.readable.getReader();
      reading = readAll().catch(() => {});
      inputsShown = '';
      watching = setInterval(() => later(watchInputs), 10);
    }),
    send: (byte) => later(() => writer.write(Uint8Array.of(byte))),
    setOutputs: (dtr, rts) => later(() => {
      outputs = { dataTerminalReady: !!dtr, requestToSend: !!rts };
      return port.setSignals(outputs);
    }),
    close: () => later(close),
  };
})();

// The chooser: which COM port, and a button that asks the browser for the adapter.
function serialChooser() {
  if (!('serial' in navigator)) return;
  const chooser = document.createElement('p');
  chooser.id = 'serial-chooser';
  const which = document.createElement('select');
  which.setAttribute('aria-label', 'COM port');
  for (const name of ['COM1', 'COM2', 'COM3', 'COM4']) which.add(new Option(name, name, false, params.get(name) === webSerialDevice));
  const choose = document.createElement('button');
  choose.type = 'button';
  choose.textContent = 'Use a serial adapter of this computer';
  choose.addEventListener('click', async () => {
    const chosen = await navigator.serial.requestPort().catch(() => null);
    if (!chosen) return;
    const again = new URLSearchParams(location.search);
    again.set(which.value, webSerialDevice);
    location.replace('panel.html?' + again);
  });
  chooser.append('Serial port: ', which, ' ', choose);
  document.getElementById('files').before(chooser);
}

serialChooser();
