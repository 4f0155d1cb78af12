// The first page keeps the kit for use without the network (its service worker), asks the browser
// to keep the programs' files even when space runs short, and shows how much they take.
const storageLine = document.getElementById('storage');

function megabytes(bytes) {
  return (bytes / 1e6).toFixed(1) + ' MB';
}

async function showStorage() {
  if (!navigator.storage?.estimate) return;
  const { usage, quota } = await navigator.storage.estimate();
  const kept = navigator.storage.persisted && (await navigator.storage.persisted());
  storageLine.textContent = `The kit and its files take ${megabytes(usage)} of the ${megabytes(quota)} this browser allows; ` +
    (kept ? 'the browser keeps them until they are deleted.' : 'the browser may delete them when its disk runs short.');
}

if ('serviceWorker' in navigator && window.isSecureContext) navigator.serviceWorker.register('sw.js').catch(() => {});
(async () => {
  if (navigator.storage?.persist) await navigator.storage.persist().catch(() => false);
  await showStorage();
  setInterval(showStorage, 5000);
})();
