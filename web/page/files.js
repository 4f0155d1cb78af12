// A program's folder, kept in the browser file by file: each file is a record of its own in
// IndexedDB, written when the program closes or flushes it and when the panel goes. Two copies of a
// program (two panels, two tabs) share the folder but never its whole: each writes only the files
// it wrote and removes only those it removed, so the last whole file written under a name is the
// one kept. The copies tell each other of every file saved or removed (a BroadcastChannel), and a
// copy takes the news unless it is writing that file itself.
// What a program still had open for writing when its panel went is named at its next start.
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

  let savesUnderway = 0;

  // A transaction on the folder's records, counted until the browser has it.
  function store(mode) {
    const transaction = database.transaction(storeName, mode);
    if (mode === 'readwrite') {
      savesUnderway++;
      transaction.oncomplete = transaction.onabort = transaction.onerror = () => savesUnderway--;
    }
    return transaction.objectStore(storeName);
  }
  const pathOf = (name) => home + '/' + name;
  const nameOf = (path) => (path && path.startsWith(home + '/') ? path.slice(home.length + 1) : null);
  const writable = (stream) => (stream.flags & 3) !== 0;  // O_WRONLY or O_RDWR

  function putInFolder(name, bytes) {
    const slash = name.lastIndexOf('/');
    if (slash > 0) FS.mkdirTree(pathOf(name.slice(0, slash)));
    FS.writeFile(pathOf(name), bytes);
  }

  function save(name) {
    unsaved.delete(name);
    let bytes = null;
    try {
      bytes = FS.readFile(pathOf(name));
    } catch {
      // removed meanwhile: its removal was saved
      return;
    }
    store('readwrite').put({ program, name, bytes });
    channel.postMessage({ name, bytes });
  }

  function remove(name) {
    unsaved.delete(name);
    store('readwrite').delete([program, name]);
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
      unlink.call(FS, path);
      const name = nameOf(FS.lookupPath(PATH.dirname(path)).path + '/' + PATH.basename(path));
      if (name !== null && !takingNews) remove(name);
    };
    FS.rename = function (from, to) {
      const fromName = nameOf(FS.lookupPath(PATH.dirname(from)).path + '/' + PATH.basename(from));
      rename.call(FS, from, to);
      const toName = nameOf(FS.lookupPath(to).path);
      if (fromName !== null) remove(fromName);
      if (toName !== null) save(toName);
    };
  }

  const unfinishedKey = () => 'labkit-unfinished-' + program;

  // Names the files that the program had not closed when its panel went.
  function noteUnfinished() {
    const names = [...openForWriting.keys()];
    if (names.length === 0) return;
    const noted = JSON.parse(localStorage.getItem(unfinishedKey()) || '[]');
    localStorage.setItem(unfinishedKey(), JSON.stringify([...new Set([...noted, ...names])]));
  }

  function takeUnfinished() {
    const names = JSON.parse(localStorage.getItem(unfinishedKey()) || '[]');
    localStorage.removeItem(unfinishedKey());
    return names;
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

  // The folder as the browser keeps it; gives the names of the files that a copy was still writing
  // when its panel went, kept as far as they had been written.
  async function load(programName, folder) {
    program = programName;
    home = folder;
    FS.mkdirTree(home);
    database = await openDatabase();
    const range = IDBKeyRange.bound([program, ''], [program, '\uffff']);
    const kept = new Set();
    for (const { name, bytes } of await request(store('readonly').getAll(range))) {
      putInFolder(name, bytes);
      kept.add(name);
    }
    channel = new BroadcastChannel('labkit-files-' + program);
    channel.onmessage = (event) => takeNews(event.data);
    await takeOldFolder(kept);
    watchFolder();
    return takeUnfinished();
  }

  // Whether every file written so far is in the browser's storage.
  const allSaved = () => unsaved.size === 0 && savesUnderway === 0;

  return { load, saveAll, noteUnfinished, allSaved };
})();
