// A program's folder, kept in the browser file by file: each file is a record of its own in
// IndexedDB, written when the program closes or flushes it. Two copies of a program (two panels,
// two tabs) share the folder but never its whole: each writes only the files it wrote and removes
// only those it removed, so the last whole file written under a name is the one kept. The copies
// tell each other of every file saved or removed (a BroadcastChannel), and a copy takes the news
// unless it is writing that file itself.
// When the panel goes, the browser finishes no IndexedDB write that is still under way, so what
// is not saved yet goes into local storage, which is written at once, and into the records at the
// next start. What a program had not closed, or what did not fit, is named at that start.
const labkitFiles = (() => {
  const databaseName = 'labkit';
  const storeName = 'files';
  const flushDelayMs = 100;  // writes in a burst are saved together
  let database = null;
  let program = '';
  let home = '';
  let channel = null;
  let takingNews = false;
  let saveTimer = null;
  const unsaved = new Set();
  const saving = new Map();  // name: its writes that the browser does not have yet
  const openForWriting = new Map();  // name: streams open

  const request = (made) => new Promise((resolve, reject) => {
    made.onsuccess = () => resolve(made.result);
    made.onerror = () => reject(made.error);
  });

  function openDatabase() {
    const opening = indexedDB.open(databaseName, 1);
    opening.onupgradeneeded = () => opening.result.createObjectStore(storeName, { keyPath: ['program', 'name'] });
    return request(opening);
  }

  // A write of one file's record; done runs once the browser has it.
  function storeFile(name, change, done = () => {}) {
    saving.set(name, (saving.get(name) || 0) + 1);
    const transaction = database.transaction(storeName, 'readwrite');
    const settled = () => {
      const left = saving.get(name) - 1;
      if (left > 0) saving.set(name, left);
      else saving.delete(name);
    };
    transaction.oncomplete = () => {
      settled();
      done();
    };
    transaction.onabort = settled;
    change(transaction.objectStore(storeName));
  }

  const pathOf = (name) => home + '/' + name;
  const nameOf = (path) => (path && path.startsWith(home + '/') ? path.slice(home.length + 1) : null);
  const writable = (stream) => (stream.flags & 3) !== 0;  // O_WRONLY or O_RDWR

  function putInFolder(name, bytes) {
    const slash = name.lastIndexOf('/');
    if (slash > 0) FS.mkdirTree(pathOf(name.slice(0, slash)));
    FS.writeFile(pathOf(name), bytes);
  }

  function folderBytes(name) {
    try {
      return FS.readFile(pathOf(name));
    } catch {
      return null;
    }
  }

  function save(name) {
    unsaved.delete(name);
    const bytes = folderBytes(name);
    // Removed meanwhile: its removal was saved.
    if (!bytes) return;
    storeFile(name, (store) => store.put({ program, name, bytes }));
    channel.postMessage({ name, bytes });
  }

  function remove(name) {
    unsaved.delete(name);
    storeFile(name, (store) => store.delete([program, name]));
    channel.postMessage({ name, bytes: null });
  }

  function saveAll() {
    clearTimeout(saveTimer);
    saveTimer = null;
    for (const name of [...unsaved]) save(name);
  }

  function written(name) {
    if (takingNews) return;
    unsaved.add(name);
    if (saveTimer === null) saveTimer = setTimeout(saveAll, flushDelayMs);
  }

  // Another copy saved or removed a file.
  function takeNews({ name, bytes }) {
    if (openForWriting.has(name) || unsaved.has(name)) return;
    takingNews = true;
    try {
      if (bytes) putInFolder(name, bytes);
      else if (FS.analyzePath(pathOf(name)).exists) FS.unlink(pathOf(name));
    } finally {
      takingNews = false;
    }
  }

  const absolute = (path) => FS.lookupPath(PATH.dirname(path)).path + '/' + PATH.basename(path);

  // The folder's writes, closes, removals and renames, seen where the program's calls reach the
  // file system.
  function watchFolder() {
    const { open, close, write, unlink, rename } = FS;
    FS.open = function (...args) {
      const stream = open.apply(FS, args);
      const name = nameOf(stream.path);
      if (name !== null && writable(stream)) {
        openForWriting.set(name, (openForWriting.get(name) || 0) + 1);
        written(name);
      }
      return stream;
    };
    FS.close = function (stream) {
      const name = nameOf(stream.path);
      const wasWriting = name !== null && writable(stream) && !FS.isClosed(stream);
      close.call(FS, stream);
      if (!wasWriting) return;
      const left = openForWriting.get(name) - 1;
      if (left > 0) openForWriting.set(name, left);
      else openForWriting.delete(name);
      if (!takingNews) save(name);
    };
    FS.write = function (stream, ...args) {
      const count = write.call(FS, stream, ...args);
      const name = nameOf(stream.path);
      if (name !== null) written(name);
      return count;
    };
    FS.unlink = function (path) {
      const name = nameOf(absolute(path));
      unlink.call(FS, path);
      if (name !== null && !takingNews) remove(name);
    };
    FS.rename = function (from, to) {
      const fromName = nameOf(absolute(from));
      rename.call(FS, from, to);
      const toName = nameOf(absolute(to));
      if (fromName !== null) remove(fromName);
      if (toName !== null) save(toName);
    };
  }

  // Local storage holds text: a byte a character.
  const stashPrefix = () => `labkit-stash/${program}/`;
  const notesKey = () => 'labkit-unfinished/' + program;

  function asText(bytes) {
    let text = '';
    for (let at = 0; at < bytes.length; at += 8192) text += String.fromCharCode(...bytes.subarray(at, at + 8192));
    return text;
  }

  const asBytes = (text) => Uint8Array.from(text, (c) => c.charCodeAt(0));

  // The panel goes: what the records do not have yet goes into local storage, and the files still
  // open for writing, or too large for it, are noted for the next start.
  function stashUnsaved() {
    clearTimeout(saveTimer);
    const notes = JSON.parse(localStorage.getItem(notesKey()) || '{"open":[],"lost":[]}');
    for (const name of new Set([...unsaved, ...saving.keys()])) {
      const bytes = folderBytes(name);
      if (!bytes) continue;
      try {
        localStorage.setItem(stashPrefix() + name, asText(bytes));
      } catch {
        notes.lost.push(name);
      }
    }
    notes.open.push(...openForWriting.keys());
    if (notes.open.length > 0 || notes.lost.length > 0) localStorage.setItem(notesKey(), JSON.stringify(notes));
  }

  // The files stashed when a panel went, into the folder and its records; each leaves local storage
  // once the records have it.
  function takeStash() {
    for (let i = localStorage.length - 1; i >= 0; i--) {
      const key = localStorage.key(i);
      if (!key.startsWith(stashPrefix())) continue;
      const name = key.slice(stashPrefix().length);
      const bytes = asBytes(localStorage.getItem(key));
      putInFolder(name, bytes);
      storeFile(name, (store) => store.put({ program, name, bytes }), () => localStorage.removeItem(key));
    }
  }

  function takeNotes() {
    const notes = JSON.parse(localStorage.getItem(notesKey()) || '{"open":[],"lost":[]}');
    localStorage.removeItem(notesKey());
    return { open: [...new Set(notes.open)], lost: [...new Set(notes.lost)] };
  }

  // The kit kept a program's folder whole, in a database of the folder's name, before it kept it
  // file by file: what is there and not in the new records comes over once.
  async function takeOldFolder(kept) {
    if (!indexedDB.databases || !(await indexedDB.databases()).some((d) => d.name === home)) return;
    const old = await request(indexedDB.open(home));
    if (old.objectStoreNames.contains('FILE_DATA')) {
      const records = old.transaction('FILE_DATA', 'readonly').objectStore('FILE_DATA');
      const [paths, entries] = await Promise.all([request(records.getAllKeys()), request(records.getAll())]);
      paths.forEach((path, i) => {
        const name = nameOf(path);
        if (name === null || kept.has(name) || !entries[i].contents) return;
        putInFolder(name, entries[i].contents);
        save(name);
      });
    }
    old.close();
    indexedDB.deleteDatabase(home);
  }

  // The folder as the browser keeps it. Gives what the last panel of the program to go left undone:
  // the files it had open for writing (kept as far as written) and those it could not keep.
  async function load(programName, folder) {
    program = programName;
    home = folder;
    FS.mkdirTree(home);
    database = await openDatabase();
    const range = IDBKeyRange.bound([program, ''], [program, '\uffff']);
    const readAll = database.transaction(storeName, 'readonly').objectStore(storeName).getAll(range);
    const kept = new Set();
    for (const { name, bytes } of await request(readAll)) {
      putInFolder(name, bytes);
      kept.add(name);
    }
    takeStash();
    channel = new BroadcastChannel('labkit-files-' + program);
    channel.onmessage = (event) => takeNews(event.data);
    await takeOldFolder(kept);
    watchFolder();
    return takeNotes();
  }

  // Whether every file written so far is in the browser's records.
  const allSaved = () => unsaved.size === 0 && saving.size === 0;

  return { load, saveAll, stashUnsaved, allSaved };
})();
