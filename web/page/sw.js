// The kit's service worker: keeps the whole bundle in the browser's cache, so that the kit opens
// without the network, and gives every answer the two headers that let the page share memory with
// its workers (a cross-origin isolated page), so that any static web server will do. Answers come
// from the server while it is there, so that a new bundle on it is seen, and from the cache when not.
const cacheName = 'labkit';
const programs = ['loopsim', 'measim', 'iokasse', 'dmmbar', 'voltaris', 'dmmintro', 'beltplant', 'beltctl',
                  'pinwise', 'pinwise-upper', 'comwave'];
const pageFiles = ['./', 'index.html', 'index.js', 'isolation.js', 'offline.js', 'panel.html', 'panel.js',
                   'keybar.js', 'fit.js', 'files.js', 'file_delete.js', 'serial.js', 'bench.js', 'labkit.css', 'manifest.webmanifest', 'icon.svg'];
const bundle = [...pageFiles, ...programs.flatMap((name) => [name + '.js', name + '.wasm', name + '.worker.js'])];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(cacheName).then((cache) => cache.addAll(bundle)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => event.waitUntil(self.clients.claim()));

function isolated(response) {
  // An opaque answer (from another origin) cannot be read or changed.
  if (response.status === 0) return response;
  const headers = new Headers(response.headers);
  headers.set('Cross-Origin-Opener-Policy', 'same-origin');
  headers.set('Cross-Origin-Embedder-Policy', 'require-corp');
  return new Response(response.body, { status: response.status, statusText: response.statusText, headers });
}

async function answer(request) {
  const cache = await caches.open(cacheName);
  try {
    const response = await fetch(request);
    if (response.ok && new URL(request.url).origin === location.origin) await cache.put(request, response.clone());
    return isolated(response);
  } catch (offline) {
    const kept = await cache.match(request, { ignoreSearch: true });
    if (!kept) throw offline;
    return isolated(kept);
  }
}

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(answer(event.request));
});
