// The pictures in the browser's storage: each picture one record of
// IndexedDB, written or removed alone (one transaction each, so a reload in
// the middle of a save leaves the old picture or the new one, whole), the
// program's in-memory folder following what the storage holds, and the
// other open tabs of the site told of every change. The records keep the
// layout the page used before (one database named after the folder, its
// store "FILE_DATA", the file's path as key), so pictures kept by an
// earlier build are still found. The answers to a save are shared.js's
// KeepResult.
import {KeepResult} from './shared.js';

export const folder = '/pictures';  // the program's current directory
export const pictures = new Map();  // name -> bytes, as the storage holds them
const kStore = 'FILE_DATA';
const kFileMode = 0o100666;
let FS = null;               // the program's file system, once it is there
let tabs = null;             // the other tabs of the site, once loaded
let database = null;         // null while the storage cannot be opened
let links = [];              // object URLs of the download links
let onChange = () => {};     // the page's redraw of the list
let status = () => {};

// --- The storage ------------------------------------------------------

function openDatabase() {
  return new Promise((resolve, reject) => {
    const request = indexedDB.open(folder, 21);
    request.onupgradeneeded = () => {
      const db = request.result;
      const store = db.objectStoreNames.contains(kStore) ? request.transaction.objectStore(kStore)
                                                         : db.createObjectStore(kStore);
      if (!store.indexNames.contains('timestamp')) store.createIndex('timestamp', 'timestamp', {unique: false});
    };
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
    request.onblocked = () => reject(new Error('the storage is held by an older page'));
  });
}

// Runs work(store) in one transaction; resolves once the transaction is
// complete, rejects with the storage's error when it is refused.
function transact(mode, work) {
  return new Promise((resolve, reject) => {
    let result;
    let transaction;
    try {
      transaction = database.transaction([kStore], mode);
      result = work(transaction.objectStore(kStore));
    } catch (error) {
      if (transaction) try { transaction.abort(); } catch { /* already over */ }
      reject(error);
      return;
    }
    transaction.oncomplete = () => resolve(result && 'result' in result ? result.result : undefined);
    transaction.onabort = transaction.onerror = (event) => {
      if (event) event.preventDefault();
      reject(transaction.error || new Error('the storage refused the change'));
    };
  });
}

const pathOf = (name) => folder + '/' + name;

function record(bytes) {
  return {timestamp: new Date(), mode: kFileMode, contents: bytes};
}

async function readAll() {
  const found = new Map();
  await transact('readonly', (store) => {
    const request = store.openCursor();
    request.onsuccess = () => {
      const cursor = request.result;
      if (!cursor) return;
      const key = String(cursor.key);
      const value = cursor.value;
      const name = key.slice(folder.length + 1);
      if (key.startsWith(folder + '/') && !name.includes('/') && !name.startsWith('.') && value &&
          (value.mode & 0o170000) === 0o100000 && value.contents) {
        found.set(name, new Uint8Array(value.contents));
      }
      cursor.continue();
    };
  });
  return found;
}

async function readOne(name) {
  const value = await transact('readonly', (store) => store.get(pathOf(name)));
  return value && value.contents ? new Uint8Array(value.contents) : null;
}

// --- The program's folder, the list and the other tabs -------------------

// The folder and the list take what the storage now holds for name
// (null: nothing).
function apply(name, bytes) {
  if (bytes) {
    pictures.set(name, bytes);
    if (FS) FS.writeFile(pathOf(name), bytes);
  } else {
    pictures.delete(name);
    if (FS) try { FS.unlink(pathOf(name)); } catch { /* not in this visit's folder */ }
  }
  onChange();
}

function tellTabs(name) {
  if (tabs) tabs.postMessage({name});
}

// Hears the other tabs' changes.
function listenToTabs() {
  if (tabs || !('BroadcastChannel' in window)) return;
  tabs = new BroadcastChannel('pixed-pictures');
  tabs.onmessage = async (event) => {
    const name = event.data && event.data.name;
    if (typeof name !== 'string' || !database) return;
    try {
      apply(name, await readOne(name));
    } catch (error) {
      console.error('storage:', error);
    }
  };
}

// Full when the storage is full, Failed for any other refusal.
function failureCode(error) {
  console.error('storage:', error);
  return error && error.name === 'QuotaExceededError' ? KeepResult.Full : KeepResult.Failed;
}

// Writes name's new content; on success the folder, the list and the
// other tabs follow, and writeToFolder says whether this visit's folder
// is written here (the program puts its own saves in place itself).
// Resolves to a KeepResult.
export async function store(name, bytes, writeToFolder) {
  if (database) {
    try {
      await transact('readwrite', (store) => store.put(record(bytes), pathOf(name)));
    } catch (error) {
      return failureCode(error);
    }
  }
  pictures.set(name, bytes);
  if (writeToFolder) FS.writeFile(pathOf(name), bytes);
  onChange();
  tellTabs(name);
  return KeepResult.Kept;
}

export async function remove(name) {
  if (database) {
    try {
      await transact('readwrite', (store) => store.delete(pathOf(name)));
    } catch (error) {
      return failureCode(error);
    }
  }
  apply(name, null);
  tellTabs(name);
  return KeepResult.Kept;
}

// The program's save: the path the program writes, and its new content.
export function keepFile(path, bytes) {
  const full = path.startsWith('/') ? path : FS.cwd().replace(/\/$/, '') + '/' + path;
  const slash = full.lastIndexOf('/');
  if (full.slice(0, slash) !== folder) return Promise.resolve(KeepResult.Kept);  // not a stored picture
  return store(full.slice(slash + 1), bytes, false);
}

// Before the program starts: its folder (in fileSystem, the program's),
// filled from the storage, read again for each new program.
export async function load(fileSystem) {
  FS = fileSystem;
  pictures.clear();
  if (database) database.close();
  database = null;
  listenToTabs();
  FS.mkdir(folder);
  FS.chdir(folder);
  try {
    database = await openDatabase();
    const found = await readAll();
    for (const [name, bytes] of found) {
      pictures.set(name, bytes);
      FS.writeFile(pathOf(name), bytes);
    }
  } catch (error) {
    console.error('storage:', error);
    database = null;
    status('This browser keeps no pictures here; saved pictures last only this visit.');
  }
  onChange();
}

export function watch(changed, showStatus) {
  onChange = changed;
  status = showStatus;
}

// A download link for bytes (revoked with the next list).
export function link(bytes, type) {
  const url = URL.createObjectURL(new Blob([bytes], {type}));
  links.push(url);
  return url;
}

export function dropLinks() {
  for (const url of links) URL.revokeObjectURL(url);
  links = [];
}
