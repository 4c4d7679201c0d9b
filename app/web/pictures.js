// The pictures in the browser's storage: each picture one record of
// IndexedDB, written or removed alone (one transaction each, so a reload in
// the middle of a save leaves the old picture or the new one, whole), the
// program's in-memory folder following what the storage holds, and the
// other open tabs of the site told of every change. The records keep the
// layout the page used before (one database named after the folder, its
// store "FILE_DATA", the file's path as key), so pictures kept by an
// earlier build are still found. The answers to a save are shared.js's
// KeepResult.
//
// Several tabs save and delete one name in some order, which the storage
// decides: its transactions on the store take turns in the order they were
// begun. Each tab numbers its own transactions, writes and reads alike, in
// that order, and knows for each name what its newest transaction found or
// left there; a later answer never gives way to an earlier one. The folder
// and the list then follow what the tab knows, and when that changes a
// file the program's picture may belong to, the program is told, so that
// its title shows the picture as unsaved: whichever tab commits last wins
// in every tab, and no tab shows a clean title over a picture that is not
// what is stored.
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
let program = null;          // the program, to tell it of files changed elsewhere
let begun = 0;               // this tab's transactions so far
const known = new Map();     // name -> {turn, bytes}: what the newest of them found or left (bytes null: none)

// For the browser cases: hold(point, name), when set, is awaited at two
// points of each write of this tab, "write" (before its transaction is
// begun) and "committed" (once it is committed, before this tab takes in
// what it left), so that a case can order two tabs' writes as it likes.
export const testHooks = {hold: null};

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

// The program's own working files beside a picture while it saves
// (".NAME.PIX.<process>-<n>.tmp" and ".bak"), which an older page kept in
// the storage with the pictures: never a picture to list or load. Any
// other name that begins with a dot is a picture like the others.
export const isWorkingFile = (name) => /^\..+\.\d+-\d+\.(tmp|bak)$/.test(name);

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
      if (key.startsWith(folder + '/') && name !== '' && !name.includes('/') && !isWorkingFile(name) && value &&
          (value.mode & 0o170000) === 0o100000 && value.contents) {
        found.set(name, new Uint8Array(value.contents));
      }
      cursor.continue();
    };
  });
  return found;
}

// What the storage holds for name now, and the turn of the read.
async function readOne(name) {
  const turn = ++begun;
  const value = await transact('readonly', (store) => store.get(pathOf(name)));
  return {turn, bytes: value && value.contents ? new Uint8Array(value.contents) : null};
}

// Takes in what transaction `turn` found or left for name; false when a
// later one of this tab answered already.
function learn(name, turn, bytes) {
  const now = known.get(name);
  if (now && now.turn > turn) return false;
  known.set(name, {turn, bytes});
  return true;
}

// --- The program's folder, the list and the other tabs -------------------

function sameBytes(a, b) {
  return a === b || (a !== null && b !== null && a.length === b.length && a.every((byte, i) => byte === b[i]));
}

function inFolder(name) {
  try {
    return FS.readFile(pathOf(name));
  } catch {
    return null;
  }
}

// The program hears of a file of its folder that changed under it.
function tellProgram(name) {
  if (!program || !program._pixed_web_stored_file_changed) return;
  const size = new TextEncoder().encode(name).length + 1;
  const at = program._malloc(size);
  program.stringToUTF8(name, at, size);
  program._pixed_web_stored_file_changed(at);
  program._free(at);
}

// The list and the folder follow what this tab knows the storage holds
// for name; a file of the folder that changes is told to the program.
function follow(name) {
  const state = known.get(name);
  if (!state) return;
  if (state.bytes) pictures.set(name, state.bytes);
  else pictures.delete(name);
  if (FS && !sameBytes(inFolder(name), state.bytes)) {
    if (state.bytes) FS.writeFile(pathOf(name), state.bytes);
    else FS.unlink(pathOf(name));
    tellProgram(name);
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
      const {turn, bytes} = await readOne(name);
      if (learn(name, turn, bytes)) follow(name);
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

// Writes bytes as name's content (null: removes it); once it is
// committed, this tab takes in what it left and the other tabs are told.
// Resolves to a KeepResult.
async function write(name, bytes) {
  if (testHooks.hold) await testHooks.hold('write', name);
  const turn = ++begun;
  if (database) {
    try {
      await transact('readwrite', (store) => (bytes ? store.put(record(bytes), pathOf(name)) : store.delete(pathOf(name))));
    } catch (error) {
      return failureCode(error);
    }
  }
  if (testHooks.hold) await testHooks.hold('committed', name);
  learn(name, turn, bytes);
  tellTabs(name);
  return KeepResult.Kept;
}

// Writes name's new content (from "Add a picture"); the list and the
// folder follow.
export async function store(name, bytes) {
  const kept = await write(name, bytes);
  if (kept === KeepResult.Kept) follow(name);
  return kept;
}

export async function remove(name) {
  const kept = await write(name, null);
  if (kept === KeepResult.Kept) follow(name);
  return kept;
}

// The program's save: the path the program writes, and its new content.
export function keepFile(path, bytes) {
  const full = path.startsWith('/') ? path : FS.cwd().replace(/\/$/, '') + '/' + path;
  const slash = full.lastIndexOf('/');
  if (full.slice(0, slash) !== folder) return Promise.resolve(KeepResult.Kept);  // not a stored picture
  const name = full.slice(slash + 1);
  return write(name, bytes).then((kept) => {
    // The program puts the file in place itself once it hears Kept; the
    // list and the folder follow after that, so that a later write
    // another tab made meanwhile wins in this tab's folder too.
    if (kept === KeepResult.Kept) setTimeout(() => follow(name), 0);
    return kept;
  });
}

// The in-memory file system's rename over an existing file leaves the
// file it replaced findable by its name, though no longer listed: once the
// new file is deleted (another tab's Delete), the old one comes back under
// the name, and a write by that name goes into it. A save puts its file in
// place by such a rename, so the file replaced is taken away first.
function keepRenamesWhole(fileSystem) {
  const rename = fileSystem.rename;
  fileSystem.rename = (from, to) => {
    let replaced = null;
    try {
      replaced = fileSystem.lstat(to);
    } catch { /* nothing there */ }
    if (replaced && fileSystem.isFile(replaced.mode) && fileSystem.lstat(from).ino !== replaced.ino) fileSystem.unlink(to);
    return rename.call(fileSystem, from, to);
  };
}

// Before the program starts: its folder (in the program instance's file
// system), filled from the storage, read again for each new program.
export async function load(instance) {
  program = instance;
  FS = instance.FS;
  keepRenamesWhole(FS);
  pictures.clear();
  if (database) database.close();
  database = null;
  listenToTabs();
  FS.mkdir(folder);
  FS.chdir(folder);
  try {
    database = await openDatabase();
    const turn = ++begun;
    const found = await readAll();
    for (const [name, bytes] of found) {
      if (!learn(name, turn, bytes)) continue;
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
