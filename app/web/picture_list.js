// The list of stored pictures beside the screen: each with its download
// link, its PNG and a Delete button; "Add a picture" for .PIX and .PNG
// files from the disk; and the rules that name what is added (storedName,
// sameNameIn, planAdds), which the program's name field and its case-blind
// folder set.
import * as storage from './pictures.js';
import {toPix, toPng} from './png.js';
import {KeepResult} from './shared.js';
import {encodeLink, modeOf, pixPicture} from './share_link.js';
import {readZip, writeZip} from './zip.js';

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

// The pixels a cell of the PNG downloads, as the panel's choice says.
function pngScale() {
  const choice = $('png-scale');
  return choice ? Number(choice.value) : 1;
}

// A PNG download beside the picture's own link, made when it is asked for
// (again when the scale changed): a palette PNG, its colour numbers kept.
function pngLink(name, bytes) {
  const link = document.createElement('a');
  link.href = '#';
  link.textContent = 'PNG';
  link.setAttribute('aria-label', `${name} as PNG`);
  link.className = 'png';
  link.addEventListener('click', async (event) => {
    const scale = pngScale();
    if (link.download && link.dataset.scale === String(scale)) return;  // made: the browser downloads it
    event.preventDefault();
    if (!program()) return;
    const made = await toPng(program(), bytes, scale);
    if (made.error) {
      showStatus(`${name}: ${made.error}`);
      return;
    }
    link.href = storage.link(made.blob, 'image/png');
    link.dataset.scale = String(scale);
    link.download = name.replace(/\.PIX$/i, '') + '.png';
    link.click();
  });
  return link;
}

// "Link": the address of the page with the picture in its fragment, put on
// the clipboard (and on the button, data-link), in the mode the page runs
// in.
function linkButton(name, bytes) {
  const button = document.createElement('button');
  button.type = 'button';
  button.textContent = 'Link';
  button.className = 'share';
  button.setAttribute('aria-label', `Copy a link to ${name}`);
  button.title = `Copy a link that opens ${name} in any browser (the picture is in the link; nothing is sent)`;
  button.addEventListener('click', async () => {
    const picture = pixPicture(bytes);
    if (picture.error) {
      showStatus(`${name} cannot be shared by link: ${picture.error}.`);
      return;
    }
    const mode = modeOf(new URLSearchParams(location.search).get('mode'));
    const url = location.origin + location.pathname + '#' + await encodeLink(picture, mode === null ? 2 : mode);
    button.dataset.link = url;
    try {
      await navigator.clipboard.writeText(url);
      showStatus(`The link to ${name} is copied (${url.length} characters).`);
    } catch {
      showStatus(`Copy the link to ${name}: ${url}`);
    }
  });
  return button;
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
    item.append(link, size, pngLink(name, bytes), ' ', remove, ' ', linkButton(name, bytes));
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
  return {file, error: `${file.name} is not a .PIX, .PNG or .ZIP file.`};
}

// Stores one planned step; its report.
async function storeStep(step, name) {
  const {entry} = step;
  const kept = await storage.store(name, entry.bytes);
  const loadName = typableName(name);
  if (kept === KeepResult.Kept) {
    const opens = loadName ? `"Load picture" opens it as ${loadName}.`
                           : '"Load picture" cannot type its name: add it again with a name of plain letters and digits.';
    return `${step.replaces !== null ? `Replaced ${name} with ${entry.file.name}` : `Added ${name}`}: ` + opens +
           (entry.note ? ' ' + entry.note : '');
  }
  return `The browser's storage did not take ${name}` + (kept === KeepResult.Full ? ': it is full.' : '.') +
         ' Nothing was added.';
}

// Files chosen one by one: each asks before it replaces, each is reported.
async function addFiles(files, reports) {
  const prepared = [];
  for (const file of files) prepared.push(await prepare(file));
  for (const step of planAdds(prepared, Array.from(storage.pictures.keys()))) {
    if (step.report) {
      reports.push(step.report);
      continue;
    }
    if (step.replaces !== null &&
        !window.confirm(`${step.replaces} is already stored. Replace it with ${step.entry.file.name}?`)) {
      reports.push(`${step.replaces} is kept as it was; ${step.entry.file.name} was not added.`);
      continue;
    }
    reports.push(await storeStep(step, step.replaces !== null ? step.replaces : step.name));
  }
}

// A ZIP: every PIX or PNG in it added as one file would be, with one
// question for all the pictures it replaces and one report; a ZIP the page
// cannot vouch for adds nothing.
async function addZip(zip, reports) {
  const read = await readZip(new Uint8Array(await zip.arrayBuffer()));
  if (read.error) {
    reports.push(`${zip.name} was not added: ${read.error}. Nothing in it was stored.`);
    return;
  }
  const prepared = [];
  for (const {name, bytes} of read.entries) prepared.push(await prepare(new File([bytes], name)));
  const plan = planAdds(prepared, Array.from(storage.pictures.keys()));
  const replacing = plan.filter((step) => !step.report && step.replaces !== null);
  const replace = replacing.length === 0 || window.confirm(
      `${zip.name} would replace ${replacing.length === 1 ? 'a stored picture' : `${replacing.length} stored pictures`}: ` +
      `${replacing.map((step) => step.replaces).join(', ')}. Replace ${replacing.length === 1 ? 'it' : 'them'}?`);
  const added = [];
  const notes = [];
  for (const step of plan) {
    if (step.report) {
      notes.push(step.report);
    } else if (step.replaces !== null && !replace) {
      notes.push(`${step.replaces} is kept as it was.`);
    } else {
      const name = step.replaces !== null ? step.replaces : step.name;
      const said = await storeStep(step, name);
      if (said.startsWith('Added') || said.startsWith('Replaced')) {
        added.push(step.replaces !== null ? `${name} (replaced)` : name);
        if (step.entry.note) notes.push(`${name}: ${step.entry.note}`);
      } else {
        notes.push(said);
      }
    }
  }
  reports.push(`From ${zip.name}: ` + (added.length > 0 ? `added ${added.join(', ')}.` : 'nothing was added.') +
               (notes.length > 0 ? ' ' + notes.join(' ') : ''));
}

async function addPictures(files) {
  const reports = [];
  const single = files.filter((file) => storedName(file.name).kind !== '.ZIP');
  if (single.length > 0) await addFiles(single, reports);
  for (const zip of files.filter((file) => storedName(file.name).kind === '.ZIP')) await addZip(zip, reports);
  showStatus(reports.join(' '));
  focusScreen();
}

// "Download all": one ZIP of every stored picture, NAME.PIX as stored.
async function downloadAll() {
  const names = Array.from(storage.pictures.keys()).sort();
  if (names.length === 0) {
    showStatus('No pictures are stored here yet.');
    return;
  }
  const zip = await writeZip(names.map((name) => ({name, bytes: storage.pictures.get(name)})));
  const link = $('download-all-link');
  link.href = storage.link(zip, 'application/zip');
  link.download = 'pixed-pictures.zip';
  link.click();
  showStatus(`Downloading ${names.length === 1 ? 'the one picture' : `all ${names.length} pictures`} as ` +
             `pixed-pictures.zip (${zip.length} bytes).`);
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
  $('download-all').addEventListener('click', () => downloadAll());
  picker.addEventListener('change', () => {
    addPictures(Array.from(picker.files)).finally(() => { picker.value = ''; });
  });
  storage.watch(listPictures, showStatus);
}
