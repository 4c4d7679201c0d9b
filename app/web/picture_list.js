// The list of stored pictures beside the screen: each with its download
// link, its PNG and a Delete button; "Add a picture" for .PIX and .PNG
// files from the disk; and the rules that name what is added (storedName,
// sameNameIn, planAdds), which the program's name field and its case-blind
// folder set.
import * as storage from './pictures.js';
import {toPix, toPng} from './png.js';
import {KeepResult} from './shared.js';

// A file's name and its extension (with the dot; '' when it has none).
export function splitName(fileName) {
  const dot = fileName.lastIndexOf('.');
  return dot > 0 ? [fileName.slice(0, dot), fileName.slice(dot)] : [fileName, ''];
}

// The first characters of text that are at most `most` bytes of UTF-8,
// never part of a character.
export function cutToBytes(text, most) {
  const encoder = new TextEncoder();
  let cut = '';
  let bytes = 0;
  for (const character of text) {
    bytes += encoder.encode(character).length;
    if (bytes > most) break;
    cut += character;
  }
  return cut;
}

// The name a file from the disk is stored as, as the editor's name field
// takes it: at most eight bytes of its name (whole characters) and ".PIX";
// and its kind (".PIX", ".PNG" or another extension, in capitals).
export function storedName(fileName) {
  const [base, extension] = splitName(fileName);
  return {name: cutToBytes(base, 8) + '.PIX', kind: extension.toUpperCase()};
}

// The name to type at "Load picture" for a stored name, when the name
// prompt can type it (NAME of NAME.PIX, 1 to 8 characters of ASCII 32 to
// 126, as commands/key_builder.h's TypableName); '' otherwise.
export function typableName(name) {
  const found = /^([\x20-\x7e]{1,8})\.pix$/i.exec(name);
  return found ? found[1] : '';
}

// The stored name among names that is name but for the case of its
// letters, as the desktop's folders are read; null when there is none.
export function sameNameIn(names, name) {
  const upper = name.toUpperCase();
  for (const stored of names) {
    if (stored.toUpperCase() === upper) return stored;
  }
  return null;
}

// What becomes of each prepared file ({file, name, bytes, note} or {file,
// error}) beside the stored names, in order: {report} for one that is not
// added (files that would get one name, case aside, are all refused, with
// one report: which of them was meant is not for the page to guess), or
// {entry, name, replaces}, replaces being the stored picture it would
// replace (null: none).
export function planAdds(prepared, stored) {
  const byName = new Map();
  for (const entry of prepared) {
    if (entry.error) continue;
    const key = entry.name.toUpperCase();
    byName.set(key, [...(byName.get(key) || []), entry]);
  }
  const plan = [];
  for (const entry of prepared) {
    if (entry.error) {
      plan.push({report: entry.error});
      continue;
    }
    const clash = byName.get(entry.name.toUpperCase());
    if (clash.length > 1) {
      if (clash[0] === entry) {
        plan.push({report: `${clash.map((e) => e.file.name).join(' and ')} would all be ${entry.name}: ` +
                           'none of them was added. Add them one at a time, or rename them first.'});
      }
      continue;
    }
    plan.push({entry, name: entry.name, replaces: sameNameIn(stored, entry.name)});
  }
  return plan;
}

const $ = (id) => document.getElementById(id);
let program = () => null;
let focusScreen = () => {};

function showStatus(text) {
  $('status').textContent = text;
}

// A PNG download beside the picture's own link, made when it is asked for.
function pngLink(name, bytes) {
  const link = document.createElement('a');
  link.href = '#';
  link.textContent = 'PNG';
  link.setAttribute('aria-label', `${name} as PNG`);
  link.className = 'png';
  link.addEventListener('click', async (event) => {
    if (link.download) return;  // made: the browser downloads it
    event.preventDefault();
    if (!program()) return;
    const made = await toPng(program(), bytes);
    if (made.error) {
      showStatus(`${name}: ${made.error}`);
      return;
    }
    link.href = storage.link(made.blob, 'image/png');
    link.download = name.replace(/\.PIX$/i, '') + '.png';
    link.click();
  });
  return link;
}

function listPictures() {
  const list = $('list');
  storage.dropLinks();
  list.textContent = '';
  const names = Array.from(storage.pictures.keys()).sort();
  for (const name of names) {
    const bytes = storage.pictures.get(name);
    const item = document.createElement('li');
    const link = document.createElement('a');
    link.href = storage.link(bytes, 'text/plain');
    link.download = name;
    link.textContent = name;
    const size = document.createElement('span');
    size.className = 'size';
    size.textContent = ` ${bytes.length} bytes `;
    const remove = document.createElement('button');
    remove.type = 'button';
    remove.textContent = 'Delete';
    remove.setAttribute('aria-label', `Delete ${name}`);
    remove.title = `Delete ${name} from this browser's storage`;
    remove.addEventListener('click', () => deletePicture(name));
    item.append(link, size, pngLink(name, bytes), ' ', remove);
    list.append(item);
  }
  $('empty').hidden = names.length > 0;
}

// What a chosen file becomes: its stored name and its bytes, or a reason
// it is not added.
async function prepare(file) {
  const {name, kind} = storedName(file.name);
  if (kind === '.PIX') return {file, name, bytes: new Uint8Array(await file.arrayBuffer())};
  if (kind === '.PNG') {
    const converted = await toPix(program(), file);
    return converted.error ? {file, error: converted.error} : {file, name, bytes: converted.bytes,
                                                                note: converted.note};
  }
  return {file, error: `${file.name} is not a .PIX or .PNG file.`};
}

async function addPictures(files) {
  const reports = [];
  const prepared = [];
  for (const file of files) prepared.push(await prepare(file));
  for (const step of planAdds(prepared, Array.from(storage.pictures.keys()))) {
    if (step.report) {
      reports.push(step.report);
      continue;
    }
    const {entry} = step;
    let name = step.name;
    if (step.replaces !== null) {
      if (!window.confirm(`${step.replaces} is already stored. Replace it with ${entry.file.name}?`)) {
        reports.push(`${step.replaces} is kept as it was; ${entry.file.name} was not added.`);
        continue;
      }
      name = step.replaces;  // one picture, as a case-blind folder holds it
    }
    const kept = await storage.store(name, entry.bytes);
    const loadName = typableName(name);
    if (kept === KeepResult.Kept) {
      const opens = loadName ? `"Load picture" opens it as ${loadName}.`
                             : '"Load picture" cannot type its name: add it again with a name of plain letters and digits.';
      reports.push(`${step.replaces !== null ? `Replaced ${name} with ${entry.file.name}` : `Added ${name}`}: ` +
                   opens + (entry.note ? ' ' + entry.note : ''));
    } else {
      reports.push(`The browser's storage did not take ${name}` +
                   (kept === KeepResult.Full ? ': it is full.' : '.') + ' Nothing was added.');
    }
  }
  showStatus(reports.join(' '));
  focusScreen();
}

async function deletePicture(name) {
  if (!window.confirm(`Delete ${name} from this browser's storage? This cannot be undone.`)) return;
  const kept = await storage.remove(name);
  showStatus(kept === KeepResult.Kept ? `Deleted ${name}.` : `The browser's storage did not let ${name} go.`);
  focusScreen();
}

// The program's save of path: a KeepResult, once the storage has answered.
export function keepFile(path, bytes) {
  return storage.keepFile(path, bytes).then((kept) => {
    if (kept !== KeepResult.Kept) showStatus('The browser\'s storage did not take the picture: it is not saved.');
    return kept;
  });
}

// Shows the list and takes "Add a picture"; theProgram() is the running
// program (for the PNG conversions), refocus puts the keyboard back on the
// screen after the list's questions.
export function startList(theProgram, refocus) {
  program = theProgram;
  focusScreen = refocus;
  const picker = $('add');
  $('add-button').addEventListener('click', () => picker.click());
  picker.addEventListener('change', () => {
    addPictures(Array.from(picker.files)).finally(() => { picker.value = ''; });
  });
  storage.watch(listPictures, showStatus);
}
