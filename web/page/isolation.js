// A page that shares memory with its workers must be cross-origin isolated. Where the server does
// not send the two headers for it, the kit's service worker adds them: the page is loaded again
// once the worker answers for it (once only, so that a browser without the worker's help is not
// loaded again and again).
(() => {
  if (window.crossOriginIsolated || !('serviceWorker' in navigator) || !window.isSecureContext) return;
  const tried = 'labkitIsolationReload';
  if (sessionStorage.getItem(tried) === location.href) return;
  navigator.serviceWorker.register('sw.js').then(() => navigator.serviceWorker.ready).then(() => {
    sessionStorage.setItem(tried, location.href);
    location.reload();
  });
})();
