#!/usr/bin/env node
// The browser cases of the page around the editor: tabs that share the
// storage, Add and Delete, the screen at the sizes people have, the
// keyboard and what a screen reader is told, and a phone's touch keys.
//
//   node web_page.js --site DIR --shot PIXED_HEADLESS_SHOT --out DIR --case NAME
//
// Each case serves the site on a free 127.0.0.1 port, drives Debian's
// chromium through puppeteer-core and, where the program draws, compares
// the canvas pixel for pixel with the headless device after the same keys.
'use strict';

const childProcess = require('child_process');
const fs = require('fs');
const path = require('path');
const {settled, runCase} = require('./browser.js');
const {typeScript, readPpm, canvasPixels, differingPixels} = require('./screens.js');

function fail(message) {
  throw new Error(message);
}

function parseArguments(argv) {
  const options = {};
  for (let i = 0; i < argv.length; i += 2) options[argv[i].replace(/^--/, '')] = argv[i + 1];
  for (const needed of ['site', 'shot', 'out', 'case']) {
    if (!options[needed]) fail(`--${needed} is missing`);
  }
  return options;
}

// --- Shared steps ----------------------------------------------------------

async function open(context, address, viewport) {
  const page = await context.newPage();
  if (viewport) await page.setViewport(viewport);
  page.problems = [];
  page.dialogs = [];
  page.answer = true;  // what the next question is answered
  page.leaveQuestions = 0;  // the browser's "leave this page?" asked
  page.on('pageerror', (error) => page.problems.push(error.message));
  page.on('dialog', (dialog) => {
    if (dialog.type() === 'beforeunload') page.leaveQuestions++;
    page.dialogs.push(dialog.message());
    return page.answer ? dialog.accept() : dialog.dismiss();
  });
  await page.goto(address);
  await settled(page);
  return page;
}

async function keys(page, script) {
  await page.bringToFront();
  await typeScript(page, script, 'presses');
  await settled(page);
}

// The headless device's screen after the runs of scripts, one after the
// other in dir.
function headlessScreen(options, dir, mode, scripts) {
  const out = path.join(dir, '..', 'expected.ppm');
  for (const script of scripts) {
    const result = childProcess.spawnSync(options.shot, [mode, script, out], {cwd: dir, encoding: 'utf8'});
    if (result.status !== 0) fail(`the headless run failed: ${result.stderr}`);
  }
  return readPpm(out);
}

async function sameScreen(page, expected, what) {
  const {count, first} = differingPixels(await canvasPixels(page), expected);
  if (count !== 0) fail(`${what}: the canvas differs from the headless screen (${count} pixels, first ${first})`);
  console.log(`${what}: the canvas matches the headless screen`);
}

async function listed(page) {
  return page.evaluate(async () => {
    const out = {};
    for (const link of document.querySelectorAll('#list a[download$=".PIX"]')) {
      out[link.download] = await (await fetch(link.href)).text();
    }
    return out;
  });
}

async function inFolderAll(page) {
  return page.evaluate(() => pixedPage.program.FS.readdir('/pictures').filter((n) => n !== '.' && n !== '..').sort());
}

async function inFolder(page) {
  return page.evaluate(() => pixedPage.program.FS.readdir('/pictures').filter((n) => !n.startsWith('.')).sort());
}

function expectNames(got, want, what) {
  const names = Object.keys(got).sort().join(', ');
  if (names !== want.join(', ')) fail(`${what} holds [${names}], not [${want.join(', ')}]`);
}

async function waitFor(page, test, arg, what) {
  try {
    await page.waitForFunction(test, {timeout: 10000, polling: 50}, arg);
  } catch {
    fail(`timed out waiting for ${what}`);
  }
}

async function addFiles(page, files) {
  await page.evaluate(() => { document.getElementById('status').textContent = ''; });
  const picker = await page.$('#add');
  await picker.uploadFile(...files);
  await waitFor(page, () => document.getElementById('status').textContent !== '', null, 'the report of Add');
  return page.evaluate(() => document.getElementById('status').textContent);
}

// --- The cases -------------------------------------------------------------

const cases = {};

// Three tabs of one site: a save in each is seen by the others at once
// (their lists, and Load), and none takes away what another saved.
cases.tabs = async ({context, address, options, work}) => {
  const dir = path.join(work, 'headless');
  const a = await open(context, address + '?mode=v2');
  const b = await open(context, address + '?mode=v2');
  const saveOne = '{Down}{Down}{Down}{Enter}++ {Esc}{Up}{Up}{Enter}ONE{Enter}';
  const saveTwo = '{Down}{Down}{Down}{Enter}+++++ {Right} {Esc}{Up}{Up}{Enter}TWO{Enter}';
  await keys(a, saveOne);
  await keys(b, saveTwo);
  for (const [page, name] of [[a, 'tab A'], [b, 'tab B']]) {
    await waitFor(page, () => document.querySelectorAll('#list a[download$=".PIX"]').length === 2, null,
                  `${name} to list both pictures`);
    expectNames(await listed(page), ['ONE.PIX', 'TWO.PIX'], `${name}'s list`);
  }
  const c = await open(context, address + '?mode=v2');
  expectNames(await listed(c), ['ONE.PIX', 'TWO.PIX'], 'a third tab\'s list');
  // Load in tab B opens the picture tab A saved.
  const loadOne = '{Up}{Enter}ONE{Enter}';
  await keys(b, loadOne);
  fs.mkdirSync(dir);
  headlessScreen(options, dir, 'v2', [saveOne]);
  await sameScreen(b, headlessScreen(options, dir, 'v2', [saveTwo + loadOne]), 'tab B after loading ONE');
  const stored = await listed(c);
  if (stored['ONE.PIX'] !== fs.readFileSync(path.join(dir, 'ONE.PIX'), 'latin1')) fail('ONE.PIX differs');
};

// --- Tabs that save and delete one name --------------------------------------

const kEditFromMenu = '{Down}{Down}{Down}{Enter}';
const saveAs = (name) => `{Esc}{Up}{Up}{Enter}${name}{Enter}`;

// The next write of page's tab at point ("write": before its transaction
// is begun, "committed": after) waits until release(page).
async function holdNextWrite(page, point) {
  await page.evaluate((at) => {
    window.heldAt = null;
    pixedPage.storageHooks.hold = (where, name) => {
      if (where !== at) return undefined;
      pixedPage.storageHooks.hold = null;
      window.heldAt = name;
      return new Promise((resolve) => { window.releaseWrite = resolve; });
    };
  }, point);
}

async function release(page) {
  await page.bringToFront();  // a tab behind the others is not polled
  await page.evaluate(() => window.releaseWrite());
  await settled(page);
}

// Keys typed into a tab whose write will be held: the program does not
// settle until the write is let go.
async function keysUntilHeld(page, script) {
  await page.bringToFront();
  await typeScript(page, script, 'presses');
  await waitFor(page, () => window.heldAt !== null, null, 'the write to be held');
}

// What the storage, the tab's list, its program's folder and its title say
// of name: the bytes as text (null: none).
async function seen(page, name) {
  return page.evaluate(async (n) => {
    // The bytes, as a short text: their count and a checksum.
    const text = (bytes) => (bytes ? `${bytes.length} bytes, sum ${bytes.reduce((sum, b, i) => (sum + b * (i + 1)) % 65521, 0)}` : null);
    const stored = await new Promise((resolve, reject) => {
      const request = indexedDB.open('/pictures');
      request.onsuccess = () => {
        const get = request.result.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA').get('/pictures/' + n);
        get.onsuccess = () => {
          resolve(get.result ? text(new Uint8Array(get.result.contents)) : null);
          request.result.close();
        };
        get.onerror = () => reject(get.error);
      };
      request.onerror = () => reject(request.error);
    });
    const link = document.querySelector(`#list a[download="${n}"]`);
    const listed = link ? text(new Uint8Array(await (await fetch(link.href)).arrayBuffer())) : null;
    let folder = null;
    try { folder = text(pixedPage.program.FS.readFile('/pictures/' + n)); } catch { /* none */ }
    return {stored, listed, folder, title: document.title};
  }, name);
}

// Every tab's list and folder hold what is stored, and each title is the
// one given (a clean "pixed - CAT.PIX" only where the tab's picture is the
// stored one).
async function agree(tabs, name, what) {
  let stored;
  for (const [page, tab, title] of tabs) {
    await page.bringToFront();
    await waitFor(page, (t) => document.title === t, title, `${tab}'s title "${title}" (${what})`);
    const s = await seen(page, name);
    stored = s.stored;
    if (s.listed !== s.stored || s.folder !== s.stored) {
      fail(`${what}: ${tab} lists ${JSON.stringify(s.listed)} and its folder holds ${JSON.stringify(s.folder)}, ` +
           `the storage ${JSON.stringify(s.stored)}`);
    }
  }
  return stored;
}

// Two tabs whose pictures belong to CAT.PIX, each painted differently
// since: A saved it first, B loaded it.
async function twoTabsOnCat(context, address) {
  const a = await open(context, address + '?mode=ega');
  await keys(a, kEditFromMenu + '+ ' + saveAs('CAT'));
  const b = await open(context, address + '?mode=ega');
  await keys(b, '{Enter}CAT{Enter}');
  await agree([[a, 'tab A', 'pixed - CAT.PIX'], [b, 'tab B', 'pixed - CAT.PIX']], 'CAT.PIX', 'after the first save');
  const first = (await seen(a, 'CAT.PIX')).stored;
  await keys(a, '{Down}{Down}{Enter}{Right}++ {Esc}');  // from Save to Edit
  await keys(b, kEditFromMenu + '{Down}+++ {Esc}');
  return {a, b, first};
}

// A reload of page asks first: its picture differs from what is stored.
async function reloadAsks(page, tab) {
  page.leaveQuestions = 0;
  await page.reload();
  await settled(page);
  if (page.leaveQuestions !== 1) fail(`a reload of ${tab} did not ask before leaving`);
}

// Save and save of one name, each order forced: the tab that commits last
// wins in both tabs, the other tab's title shows its picture unsaved, and
// its reload asks. Then the same with the first tab's own news held back
// until it has heard of the other's later write.
cases.tabs_save_save = async ({context, address}) => {
  for (const point of ['write', 'committed']) {
    const {a, b} = await twoTabsOnCat(context, address);
    await holdNextWrite(a, point);
    await keysUntilHeld(a, saveAs('CAT').slice(5));  // the menu is at Edit: {Up}{Up}...
    const last = point === 'write' ? 'A' : 'B';
    await keys(b, saveAs('CAT').slice(5));
    await release(a);
    const [winner, loser] = last === 'A' ? [[a, 'tab A'], [b, 'tab B']] : [[b, 'tab B'], [a, 'tab A']];
    const stored = await agree([[...winner, 'pixed - CAT.PIX'], [...loser, 'pixed - *CAT.PIX']], 'CAT.PIX',
                               `A held at "${point}", tab ${last} committed last`);
    if (stored === null || stored !== (await seen(winner[0], 'CAT.PIX')).folder) fail(`the storage does not hold tab ${last}'s picture`);
    await reloadAsks(loser[0], loser[1]);
    console.log(`save and save, A held at "${point}": tab ${last}'s picture is stored and shown in both tabs`);
    await a.close();
    await b.close();
  }
};

// Save in one tab and Delete in the other, each order forced (the
// other's transaction held until the first has committed).
async function saveAndDelete(context, address, deleteLast) {
  const {a, b} = await twoTabsOnCat(context, address);
  const deleteCat = (page) => page.evaluate(() => document.querySelector('#list button[aria-label="Delete CAT.PIX"]').click());
  if (deleteLast) {
    await holdNextWrite(b, 'write');
    await b.bringToFront();
    await deleteCat(b);
    await waitFor(b, () => window.heldAt !== null, null, 'the Delete to be held');
    await keys(a, saveAs('CAT').slice(5));
    await release(b);
    // Nothing stored: A's picture belongs to a file that is gone.
    const stored = await agree([[a, 'tab A', 'pixed - *CAT.PIX'], [b, 'tab B', 'pixed - *CAT.PIX']], 'CAT.PIX',
                               'A saved, then B deleted');
    if (stored !== null) fail('CAT.PIX is still stored after the later Delete');
    await reloadAsks(a, 'tab A');
  } else {
    await holdNextWrite(a, 'write');
    await keysUntilHeld(a, saveAs('CAT').slice(5));
    await b.bringToFront();
    await deleteCat(b);
    await waitFor(b, () => !document.querySelector('#list a[download="CAT.PIX"]') ||
                       document.getElementById('status').textContent.includes('Deleted'), null, 'B\'s Delete');
    await release(a);
    const stored = await agree([[a, 'tab A', 'pixed - CAT.PIX'], [b, 'tab B', 'pixed - *CAT.PIX']], 'CAT.PIX',
                               'B deleted, then A saved');
    if (stored === null) fail('A\'s later save is not stored');
    await reloadAsks(b, 'tab B');
  }
  console.log(`save and delete, the ${deleteLast ? 'Delete' : 'save'} last: every tab shows what is stored`);
}

cases.tabs_save_delete = async ({context, address}) => saveAndDelete(context, address, true);
cases.tabs_delete_save = async ({context, address}) => saveAndDelete(context, address, false);

// Names that begin with a dot are pictures like the others: saved, added,
// listed after a reload, loaded and deleted; the records an older page
// kept of that kind show too, all but the program's own working files.
cases.dot_names = async ({context, address, work}) => {
  const page = await open(context, address + '?mode=ega');
  await keys(page, kEditFromMenu + '+ ' + saveAs('.CAT'));
  await page.evaluate(() => new Promise((resolve, reject) => {
    const request = indexedDB.open('/pictures');
    request.onsuccess = () => {
      const transaction = request.result.transaction(['FILE_DATA'], 'readwrite');
      const store = transaction.objectStore('FILE_DATA');
      const record = (text) => ({timestamp: new Date(), mode: 0o100666, contents: new TextEncoder().encode(text)});
      store.put(record('1\r\n1\r\n4\r\n'), '/pictures/.OLD.PIX');
      store.put(record('1\r\n1\r\n5\r\n'), '/pictures/.OLD.PIX.123-4.tmp');
      transaction.oncomplete = () => { request.result.close(); resolve(); };
      transaction.onerror = () => reject(transaction.error);
    };
    request.onerror = () => reject(request.error);
  }));
  const files = path.join(work, 'files');
  fs.mkdirSync(files);
  for (const name of ['.hidden.pix', '..pix']) fs.writeFileSync(path.join(files, name), pix(['1', '2']));
  const report = await addFiles(page, [path.join(files, '.hidden.pix'), path.join(files, '..pix')]);
  if (!report.includes('opens it as .hidden') || !report.includes('opens it as .')) fail(`Add said "${report}"`);
  await page.reload();
  await settled(page);
  const want = ['..PIX', '.CAT.PIX', '.OLD.PIX', '.hidden.PIX'];
  expectNames(await listed(page), want, 'the list after a reload');
  if ((await inFolderAll(page)).join(', ') !== want.join(', ')) fail(`the folder holds ${await inFolderAll(page)}`);
  await keys(page, '{Enter}.OLD{Enter}');
  if (await page.title() !== 'pixed - .OLD.PIX') fail(`Load .OLD opened "${await page.title()}"`);
  await page.evaluate(() => document.querySelector('#list button[aria-label="Delete .CAT.PIX"]').click());
  await waitFor(page, () => !document.querySelector('#list a[download=".CAT.PIX"]'), null, '.CAT.PIX to go');
  await page.reload();
  await settled(page);
  expectNames(await listed(page), ['..PIX', '.OLD.PIX', '.hidden.PIX'], 'the list after Delete and a reload');
};

// The names Add gives are cut to eight bytes of whole characters, and
// the report promises "Load picture" only for a name its prompt can type.
cases.add_names = async ({context, address, work}) => {
  const files = path.join(work, 'files');
  fs.mkdirSync(files);
  const page = await open(context, address + '?mode=ega');
  const add = async (name) => {
    fs.writeFileSync(path.join(files, name), pix(['1', '2']));
    return addFiles(page, [path.join(files, name)]);
  };
  let report = await add('a\u{1F600}\u{1F600}\u{1F600}\u{1F600}.pix');
  const names = Object.keys(await listed(page));
  if (names.join() !== 'a\u{1F600}.PIX') fail(`the emoji name was stored as ${JSON.stringify(names)}`);
  if (report.includes('opens it as') || !report.includes('cannot type its name')) fail(`Add said "${report}"`);
  report = await add('Cat7 and more.pix');
  if (!report.includes('"Load picture" opens it as Cat7 and')) fail(`Add said "${report}"`);
  await keys(page, '{Enter}Cat7 and{Enter}');
  if (await page.title() !== 'pixed - Cat7 and.PIX') fail(`Load "Cat7 and" opened "${await page.title()}"`);
};

function pix(colours) {
  return ['2', '1', ...colours].map((line) => line + '\r\n').join('');
}

// Add asks before it replaces a stored picture (of the same name, case
// aside), can be refused, and adds none of two files that would get one
// name. Delete asks, and can be refused.
cases.add_and_delete = async ({context, address, work}) => {
  const files = path.join(work, 'files');
  fs.mkdirSync(files);
  const file = (name, colours) => {
    fs.writeFileSync(path.join(files, name), pix(colours));
    return path.join(files, name);
  };
  const page = await open(context, address + '?mode=ega');
  let report = await addFiles(page, [file('PICTURE1A.PIX', ['1', '2'])]);
  expectNames(await listed(page), ['PICTURE1.PIX'], 'the list after the first Add');
  if (page.dialogs.length !== 0) fail('Add asked though nothing was replaced');

  page.answer = false;
  report = await addFiles(page, [file('PICTURE1B.PIX', ['3', '4'])]);
  if (page.dialogs.length !== 1 || !page.dialogs[0].includes('PICTURE1.PIX')) {
    fail(`Add over PICTURE1.PIX asked ${JSON.stringify(page.dialogs)}`);
  }
  if ((await listed(page))['PICTURE1.PIX'] !== pix(['1', '2'])) fail('a refused replace replaced the picture');
  if (!report.includes('kept')) fail(`the refused replace was reported as "${report}"`);
  page.answer = true;
  await addFiles(page, [file('PICTURE1B.PIX', ['3', '4'])]);
  if ((await listed(page))['PICTURE1.PIX'] !== pix(['3', '4'])) fail('the accepted replace did not replace');

  // Case-blind: Cat.pix is the stored CAT.PIX.
  await addFiles(page, [file('CAT.PIX', ['5', '6'])]);
  page.dialogs.length = 0;
  await addFiles(page, [file('Cat.pix', ['7', '8'])]);
  if (page.dialogs.length !== 1) fail('Add of Cat.pix over CAT.PIX did not ask');
  const after = await listed(page);
  expectNames(after, ['CAT.PIX', 'PICTURE1.PIX'], 'the list after adding Cat.pix');
  if (after['CAT.PIX'] !== pix(['7', '8'])) fail('CAT.PIX does not hold what Cat.pix held');

  // Two files that cut to one name: both reported, neither added.
  report = await addFiles(page, [file('PICTURE2X.PIX', ['1', '1']), file('PICTURE2Y.PIX', ['2', '2'])]);
  if (!report.includes('PICTURE2X.PIX') || !report.includes('PICTURE2Y.PIX')) {
    fail(`two files for PICTURE2.PIX were reported as "${report}"`);
  }
  expectNames(await listed(page), ['CAT.PIX', 'PICTURE1.PIX'], 'the list after the clashing Add');

  // Delete asks; no keeps the picture, yes takes it out of the storage.
  const clickDelete = (name) => page.evaluate((n) => {
    document.querySelector(`#list button[aria-label="Delete ${n}"]`).click();
  }, name);
  page.answer = false;
  page.dialogs.length = 0;
  await clickDelete('CAT.PIX');
  await waitFor(page, () => true, null, 'the page');
  if (page.dialogs.length !== 1) fail('Delete did not ask');
  expectNames(await listed(page), ['CAT.PIX', 'PICTURE1.PIX'], 'the list after a refused Delete');
  page.answer = true;
  await clickDelete('CAT.PIX');
  await waitFor(page, () => !document.querySelector('#list a[download="CAT.PIX"]'), null, 'CAT.PIX to go');
  if ((await inFolder(page)).join() !== 'PICTURE1.PIX') fail('CAT.PIX is still in the program\'s folder');
  await page.reload();
  await settled(page);
  expectNames(await listed(page), ['PICTURE1.PIX'], 'the list after a reload');
};

// The screen at the sizes people have (CSS pixels, device pixel ratio):
// wholly visible, over nothing, at the scale the rule gives (device pixels
// per screen pixel when whole, else the CSS width), the panel beside it or
// below. Written out by hand for the 640 x 350 screen (640 x 480 where the
// mode says v2) and a panel at least 280 CSS pixels wide. Where a cell of
// the whole screen would be too small for a finger (views), the screen is
// shown as two views, the grid and the rest, each wholly in the width, with
// a cell of at least `cell` CSS pixels and a menu line of at least
// `menuLine`; their pixels are the canvas's. Beside the screen the panel
// holds the status card and a palette row of 16 swatches of 16 CSS pixels
// or more, none wrapped. Each size's cell and menu line are printed, and a
// screenshot of it is in test-output/.
const kScreens = [
  {name: 'phone', width: 390, height: 844, ratio: 3, touch: true, views: true, cell: 12, menuLine: 24},
  {name: 'phone-v2', mode: 'v2', width: 390, height: 844, ratio: 3, touch: true, views: true, cell: 12, menuLine: 24},
  {name: 'tablet', width: 820, height: 1180, ratio: 2, touch: true, views: true, cell: 20},
  {name: 'tablet-landscape', width: 1180, height: 820, ratio: 2, touch: true, views: true, cell: 20},
  {name: '800x600', width: 800, height: 600, ratio: 1, below: true, whole: true, scale: 1},
  {name: '1024x768', width: 1024, height: 768, ratio: 1, below: false, whole: true, scale: 1},
  {name: '1366x768', width: 1366, height: 768, ratio: 1, below: true, whole: true, scale: 2},
  {name: '1366x768-v2', mode: 'v2', width: 1366, height: 768, ratio: 1, below: false, whole: false, cssWidth: 1024},
  {name: '1280x720', width: 1280, height: 720, ratio: 1, below: true, whole: true, scale: 2},
  {name: '1280x720-v2', mode: 'v2', width: 1280, height: 720, ratio: 1, below: false, whole: true, scale: 1},
  {name: '1920x1080', width: 1920, height: 1080, ratio: 1, below: true, whole: true, scale: 3},
  {name: '2560x1440', width: 2560, height: 1440, ratio: 1, below: true, whole: true, scale: 4},
  {name: 'zoom-150', width: 1280, height: 720, ratio: 1.5, below: true, whole: true, scale: 3},
];

cases.screen_sizes = async ({context, address, options}) => {
  fs.mkdirSync(options.out, {recursive: true});
  const problems = [];
  for (const size of kScreens) {
    const page = await open(context, address + '?mode=' + (size.mode || 'ega'), {
      width: size.width, height: size.height, deviceScaleFactor: size.ratio,
      isMobile: !!size.touch, hasTouch: !!size.touch});
    const seen = await page.evaluate(() => {
      const box = (id) => {
        const e = document.getElementById(id);
        if (!e || e.hidden || e.offsetParent === null && getComputedStyle(e).position !== 'fixed') return null;
        const r = e.getBoundingClientRect();
        return {left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height};
      };
      // What a view shows of its canvas: its box less the clip, in page
      // coordinates (the page may scroll).
      const shown = (id, clip) => {
        const b = box(id);
        if (!b) return null;
        const c = clip || {top: 0, right: 0, bottom: 0, left: 0};
        return {left: b.left + c.left, right: b.right - c.right, top: b.top + scrollY + c.top,
                bottom: b.bottom + scrollY - c.bottom};
      };
      const layout = pixedPage.layout;
      const clips = layout.clips || {};
      // The second view's pixels against the canvas's.
      let restSame = null;
      const rest = document.getElementById('screen-rest');
      if (!rest.hidden) {
        const canvas = document.getElementById('screen');
        const a = canvas.getContext('2d').getImageData(308, 0, canvas.width - 308, canvas.height).data;
        const b = rest.getContext('2d').getImageData(308, 0, canvas.width - 308, canvas.height).data;
        restSame = a.length === b.length && a.every((v, i) => v === b[i]);
      }
      const rows = {};
      for (const cell of document.querySelectorAll('#palette [role="gridcell"]')) {
        const r = cell.getBoundingClientRect();
        const row = Math.floor(Number(cell.dataset.colour) / (document.querySelectorAll('#palette [role="gridcell"]').length === 256 ? 16 : 8));
        (rows[row] = rows[row] || []).push({top: r.top, width: r.width});
      }
      const card = document.getElementById('state');
      return {screen: box('screen'), side: box('side'), keybar: box('keybar'), layout,
              grid: shown('screen', clips.grid), restView: shown('screen-rest', clips.rest), restSame,
              below: document.body.classList.contains('below'), ratio: devicePixelRatio,
              sideWidth: document.getElementById('side').getBoundingClientRect().width,
              swatchRows: Object.values(rows), cardFits: card.scrollWidth <= card.clientWidth,
              pageWidth: document.documentElement.scrollWidth,
              view: {width: document.documentElement.clientWidth, height: innerHeight}};
    });
    const shot = path.join(options.out, `web-screen-${size.name}.png`);
    await page.screenshot({path: shot});
    await page.close();
    const s = seen.screen;
    const say = (what) => problems.push(`${size.name}: ${what}`);
    if (!s) { say('no screen'); continue; }
    if (seen.pageWidth > seen.view.width) say(`the page is ${seen.pageWidth} wide in a ${seen.view.width} view`);
    const {cell, menuLine} = seen.layout;
    if (size.views) {
      if (!seen.layout.views || !seen.grid || !seen.restView) { say('not shown as two views'); continue; }
      for (const [what, v] of [['grid', seen.grid], ['rest', seen.restView]]) {
        if (v.left < -0.01 || v.right > seen.view.width + 0.01) say(`the ${what} view runs from ${v.left} to ${v.right}`);
      }
      if (seen.restView.top < seen.grid.bottom - 0.01) say('the two views overlap');
      if (!seen.restSame) say('the second view\'s pixels are not the canvas\'s');
      if (cell < size.cell) say(`a cell is ${cell} CSS pixels, less than ${size.cell}`);
      if (size.menuLine && menuLine < size.menuLine) say(`a menu line is ${menuLine} CSS pixels, less than ${size.menuLine}`);
    } else {
      if (seen.layout.views || seen.restView) say('shown as two views');
      if (s.left < 0 || s.top < 0 || s.right > seen.view.width + 0.01 || s.bottom > seen.view.height + 0.01) {
        say(`the screen at ${JSON.stringify(s)} is not wholly in the ${seen.view.width} x ${seen.view.height} view`);
      }
      for (const other of ['side', 'keybar']) {
        const o = seen[other];
        if (o && o.left < s.right - 0.01 && s.left < o.right - 0.01 && o.top < s.bottom - 0.01 && s.top < o.bottom - 0.01) {
          say(`the screen overlaps the ${other}`);
        }
      }
      if (seen.below !== size.below) say(`the panel is ${seen.below ? 'below' : 'beside'} the screen`);
      const h = size.mode === 'v2' ? 480 : 350;
      if (size.whole) {
        const scale = s.width * seen.ratio / 640;
        if (Math.abs(scale - size.scale) > 0.01 || Math.abs(s.height * seen.ratio - h * size.scale) > 0.01) {
          say(`the screen is ${s.width} x ${s.height} CSS pixels: scale ${scale}, not ${size.scale}`);
        }
        const offset = s.left * seen.ratio;
        if (Math.abs(offset - Math.round(offset)) > 0.02) say(`the screen starts between device pixels (${offset})`);
      } else if (Math.abs(s.width - size.cssWidth) > 0.5 || Math.abs(s.height - size.cssWidth * h / 640) > 0.5) {
        say(`the screen is ${s.width} x ${s.height} CSS pixels, not ${size.cssWidth} wide`);
      }
      if (!seen.below) {
        if (!seen.cardFits) say('the status card is wider than the panel');
        const swatches = seen.swatchRows.flat();
        if (swatches.length === 0) say('the panel shows no palette');
        for (const row of seen.swatchRows) {
          if (row.some((c) => Math.abs(c.top - row[0].top) > 0.5)) say('a row of the palette wraps');
        }
        if (swatches.some((c) => c.width < 16)) say(`a swatch is ${Math.min(...swatches.map((c) => c.width))} CSS pixels wide`);
      }
    }
    if (!!size.touch !== !!seen.keybar) say(`the key bar is ${seen.keybar ? 'shown' : 'not shown'}`);
    console.log(`${size.name}: ${seen.layout.views ? 'two views' : `screen ${s.width.toFixed(1)} x ${s.height.toFixed(1)} at ` +
                `(${s.left.toFixed(1)}, ${s.top.toFixed(1)})`}, panel ${seen.below ? 'below' : `beside, ${seen.sideWidth.toFixed(0)} wide`}; ` +
                `a cell ${cell.toFixed(1)} CSS px, a menu line ${menuLine.toFixed(1)}; screenshot ${shot}`);
  }
  if (problems.length > 0) fail(problems.join('\n'));
};

// The keys the browser keeps reach it, F6 moves the focus to the panel and
// back, and what a screen reader meets is named.
cases.keyboard = async ({context, address, work}) => {
  const page = await open(context, address + '?mode=v2');
  const press = (init) => page.evaluate((i) => {
    const event = new KeyboardEvent('keydown', {...i, bubbles: true, cancelable: true});
    document.activeElement.dispatchEvent(event);
    return event.defaultPrevented;
  }, init);
  const leftToBrowser = [
    {code: 'F11', key: 'F11'}, {code: 'F12', key: 'F12'}, {code: 'KeyL', key: 'l', ctrlKey: true},
    {code: 'KeyT', key: 't', ctrlKey: true}, {code: 'KeyW', key: 'w', ctrlKey: true},
    {code: 'KeyN', key: 'n', ctrlKey: true}, {code: 'KeyF', key: 'f', ctrlKey: true},
    {code: 'KeyP', key: 'p', ctrlKey: true}, {code: 'Tab', key: 'Tab', ctrlKey: true},
  ];
  for (const init of leftToBrowser) {
    if (await press(init)) fail(`${init.ctrlKey ? 'Ctrl+' : ''}${init.code} was kept from the browser`);
  }
  for (const init of [{code: 'Tab', key: 'Tab'}, {code: 'ArrowDown', key: 'ArrowDown'}]) {
    if (!(await press(init))) fail(`${init.code} reached the browser, not the editor`);
  }
  await settled(page);
  // The editor saw none of the browser's keys: only the one Down moved it.
  let live = await page.evaluate(() => document.getElementById('live').textContent);
  if (live !== 'Main menu: Save picture') fail(`after the keys the line says "${live}"`);
  // Ctrl+S is the editor's: it saves again, here with the name to type.
  if (!(await press({code: 'KeyS', key: 's', ctrlKey: true}))) fail('Ctrl+S reached the browser, not the editor');
  await settled(page);
  live = await page.evaluate(() => document.getElementById('live').textContent);
  if (live !== 'Save picture: type a name, then Enter') fail(`after Ctrl+S the line says "${live}"`);
  await page.keyboard.press('Escape');
  await settled(page);

  const focused = () => page.evaluate(() => {
    const e = document.activeElement;
    return {id: e.id, inSide: !!e.closest('#side'), tag: e.tagName,
            ring: getComputedStyle(e).outlineStyle !== 'none' && parseFloat(getComputedStyle(e).outlineWidth) >= 2};
  });
  await page.keyboard.press('F6');
  let now = await focused();
  if (!now.inSide) fail(`F6 left the focus on ${now.tag}#${now.id}`);
  await page.keyboard.press('Tab');
  await page.keyboard.press('F6');
  now = await focused();
  if (now.id !== 'screen') fail(`F6 from the panel went to ${now.tag}#${now.id}`);
  if (!now.ring) fail('the screen shows no focus ring when reached by keyboard');

  const named = await page.evaluate(() => {
    const screen = document.getElementById('screen');
    const described = (screen.getAttribute('aria-describedby') || '').split(' ')
        .every((id) => document.getElementById(id) && document.getElementById(id).textContent.trim() !== '');
    const meta = document.querySelector('meta[name="description"]');
    return {role: screen.getAttribute('role'), label: screen.getAttribute('aria-label'), described,
            heading: !!document.querySelector('h1') && document.querySelector('h1').textContent.trim() !== '',
            description: meta ? meta.content : '', add: document.getElementById('add-button').tagName};
  });
  if (named.role !== 'application' || !named.label || !named.described) {
    fail(`the screen is exposed as ${JSON.stringify(named)}`);
  }
  if (!named.heading || named.description.length < 50) fail('the page has no heading or no meta description');
  if (named.add !== 'BUTTON') fail('"Add a picture" is no button');
  // A real button: Enter on it opens the file chooser (the chooser
  // itself is the browser's, so its opening is seen here).
  await page.focus('#add-button');
  await page.evaluate(() => {
    window.chooserOpened = 0;
    HTMLInputElement.prototype.click = function () { if (this.type === 'file') window.chooserOpened++; };
  });
  await page.keyboard.press('Enter');
  if (await page.evaluate(() => window.chooserOpened) !== 1) fail('Enter on "Add a picture" opened no file chooser');
  const file = path.join(work, 'ONE.PIX');
  fs.writeFileSync(file, pix(['1', '2']));
  await (await page.$('#add')).uploadFile(file);
  await waitFor(page, () => !!document.querySelector('#list a[download="ONE.PIX"]'), null, 'ONE.PIX');
  const deleteName = await page.evaluate(() => {
    const button = document.querySelector('#list li button');
    return button.getAttribute('aria-label') || button.textContent;
  });
  if (deleteName !== 'Delete ONE.PIX') fail(`the Delete button is named "${deleteName}"`);
};

// The Keys card and the line a screen reader reads follow the program's
// waits: the start-up menu, the main menu, the grid editor, the prompts
// and a file error.
cases.keys_card = async ({context, address}) => {
  const page = await open(context, address);
  const state = () => page.evaluate(() => ({
    live: document.getElementById('live').textContent,
    where: document.getElementById('keys-where').textContent,
    card: document.getElementById('keys-list').textContent,
    polite: document.getElementById('live').getAttribute('aria-live'),
  }));
  const steps = [
    ['', 'Start-up menu: press A, B or C', 'Start-up menu', 'A, B, C'],
    ['a', 'Main menu: Load picture', 'Main menu', 'it starts black'],
    ['{Down}{Down}{Down}', 'Main menu: Edit picture', 'Main menu', 'F6'],
    ['{Enter}', 'Grid editor: column 1, row 1, colour 0', 'Edit picture', 'Space'],
    ['{Right}{Right}{Down}{Down}{Down}{F3}+{F1}++', 'Grid editor: column 3, row 4, colour 12', 'Edit picture', 'F4'],
    ['{F4}', 'Grid editor: column 3, row 4, colour 12, painting on', 'Edit picture', 'Esc'],
    ['{F4}{Esc}{Up}{Up}{Enter}', 'Save picture: type a name, then Enter', 'File name', 'Backspace'],
    ['ab', 'Save picture: type a name, then Enter (typed: ab)', 'File name', 'Enter'],
    ['{Esc}{Up}{Enter}nothere{Enter}', 'File not found (error 2): press any key', 'File error', 'any key'],
    ['x{Down}{Down}{Down}{Down}{Enter}', 'Change picture size: type the width, two digits', 'Change picture size', 'two digits'],
    ['05', 'Change picture size: type the height, two digits', 'Change picture size', 'Esc'],
  ];
  for (const [script, live, where, inCard] of steps) {
    if (script) await keys(page, script);
    const s = await state();
    if (s.live !== live || s.where !== where || !s.card.includes(inCard) || s.polite !== 'polite') {
      fail(`after "${script}": the line says "${s.live}", the card "${s.where}" (${s.card.slice(0, 80)}...)`);
    }
  }
  console.log('the Keys card and the line read out followed every wait');
};

// A phone: the key bar's keys and the text field draw, save, change the
// size and load, and the canvas equals the headless screen after the same
// keys.
cases.touch = async ({context, address, options, work}) => {
  const page = await open(context, address + '?mode=v2',
                          {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true});
  const tap = async (name) => {
    const button = await page.$(`#keybar button[aria-label="${name}"]`);
    if (!button) fail(`the key bar has no ${name}`);
    await button.tap();
    await settled(page);
  };
  const field = () => page.evaluate(() => {
    const row = document.getElementById('typing-row');
    const input = document.getElementById('typing');
    return {shown: !row.hidden, focused: document.activeElement === input, mode: input.inputMode,
            capitals: input.getAttribute('autocapitalize'), correct: input.getAttribute('autocorrect')};
  });
  const type = async (text) => {
    for (const ch of text) {
      await page.keyboard.sendCharacter(ch);  // as a virtual keyboard does: no key event
      await settled(page);
    }
  };
  for (const name of ['Down', 'Down', 'Down', 'Enter', 'Plus: colour up', 'Space: paint', 'Right',
                      'Space: paint', 'PgDn: down-right', 'Plus: colour up', 'Space: paint', 'Down', 'Space: paint',
                      'Undo (Ctrl+Z)', 'Undo (Ctrl+Z)', 'Redo (Ctrl+Y)', 'Esc', 'Up', 'Up', 'Enter']) {
    await tap(name);
  }
  let f = await field();
  if (!f.shown || !f.focused || f.mode !== 'text' || f.capitals !== 'off' || f.correct !== 'off') {
    fail(`at the name prompt the text field is ${JSON.stringify(f)}`);
  }
  await type('dot');
  await tap('Enter');
  f = await field();
  if (f.shown) fail('the text field stays after the name was entered');
  for (const name of ['Down', 'Down', 'Down', 'Enter']) await tap(name);
  f = await field();
  if (!f.shown || f.mode !== 'numeric') fail(`at the size prompt the text field is ${JSON.stringify(f)}`);
  await type('0504');
  for (const name of ['Up', 'Up', 'Up', 'Up', 'Enter']) await tap(name);
  await type('dot');
  await tap('Enter');
  const script = '{Down}{Down}{Down}{Enter}+ {Right} {PgDn}+ {Down} {Ctrl+Z}{Ctrl+Z}{Ctrl+Y}{Esc}{Up}{Up}{Enter}dot{Enter}' +
                 '{Down}{Down}{Down}{Enter}0504{Up}{Up}{Up}{Up}{Enter}dot{Enter}';
  const dir = path.join(work, 'headless');
  fs.mkdirSync(dir);
  await sameScreen(page, headlessScreen(options, dir, 'v2', [script]), 'the phone after drawing, saving, sizing and loading');
  const stored = await listed(page);
  if (stored['dot.PIX'] !== fs.readFileSync(path.join(dir, 'dot.PIX'), 'latin1')) fail('dot.PIX differs from the headless run\'s');

  // Without a mode the start-up menu's A, B and C are on the bar, and only
  // while it waits.
  const menu = await open(context, address, {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true});
  const letters = () => menu.evaluate(() => !document.getElementById('keybar-menu').hidden);
  if (!(await letters())) fail('the start-up menu\'s letters are not on the key bar');
  // Every other key ends the program there: A, B and C alone, each with
  // the mode it starts.
  const offered = await menu.evaluate(() => Array.from(document.querySelectorAll('#keybar button'))
      .filter((b) => b.offsetParent !== null).map((b) => b.textContent));
  if (offered.join('|') !== 'A: 640 \u00d7 350, 16 colours|B: 640 \u00d7 400, 256 colours|C: 640 \u00d7 480, 256 colours') {
    fail(`in the start-up menu the key bar offers ${JSON.stringify(offered)}`);
  }
  // The start-up text fits the phone's width, with no scroll bar.
  const text = await menu.evaluate(() => {
    const area = document.getElementById('console');
    return {scroll: area.scrollWidth, width: area.clientWidth, page: document.documentElement.scrollWidth};
  });
  if (text.scroll > text.width || text.page > 390) fail(`the start-up text is ${text.scroll} wide in ${text.width}`);
  await (await menu.$('#keybar button[aria-label^="B:"]')).tap();
  await settled(menu);
  const opened = await menu.evaluate(() => [document.getElementById('screen').width, document.getElementById('screen').height]);
  if (opened.join() !== '640,400' || await letters()) fail(`B on the key bar opened ${opened.join(' x ')}, the letters still shown: ${await letters()}`);
};

// The status card and the palette: at every key wait the card says what
// the headless run's status says after the same keys, a click on a swatch
// is its keys (F1, + or -, the step's key), pixel for pixel, and only in
// the main menu and "Edit picture"; after the click the keys go to the
// editor again, while a swatch chosen from the keyboard keeps the focus.
// In the script, {colour N} is a click on swatch N.
cases.status_and_palette = async ({context, address, options, work}) => {
  const runs = [
    ['ega', '{colour 4}{F2}{colour 14}+{Down}{Down}{Down}{Enter}{F4}{colour 2}{Right}{F3}{colour 9}{F4}' +
            '{Esc}{Up}{Up}{Enter}{colour 5}ab{Esc}{Up}{Enter}nothere{Enter}{colour 7}x{colour 12}'],
    ['v2', '{colour 200}{Down}{Down}{Down}{Enter}{colour 17} {Right}{F2}{colour 255} '],
  ];
  for (const [mode, script] of runs) {
    const page = await open(context, address + '?mode=' + mode);
    for (const part of script.split(/(\{colour \d+\})/).filter(Boolean)) {
      const colour = /^\{colour (\d+)\}$/.exec(part);
      if (!colour) {
        await keys(page, part);
        continue;
      }
      const swatch = `#palette [data-colour="${colour[1]}"]`;
      const [name, inert] = await page.evaluate((q) => [document.querySelector(q).getAttribute('aria-label'),
        document.getElementById('palette').getAttribute('aria-disabled')], swatch);
      if (!name.startsWith(colour[1] + ' ') || name.length < colour[1].length + 3) fail(`swatch ${colour[1]} is named "${name}"`);
      await page.click(swatch);
      await settled(page);
      const focus = await page.evaluate(() => document.activeElement.id);
      if (focus !== 'screen') fail(`after a click on swatch ${colour[1]} the focus is on "${focus}", not the screen`);
      console.log(`${mode}: clicked swatch ${name}${inert === 'true' ? ' (inert here)' : ''}`);
    }
    const dir = path.join(work, 'headless-' + mode);
    fs.mkdirSync(dir);
    const statusFile = path.join(work, `statuses-${mode}.txt`);
    const out = path.join(work, 'expected.ppm');
    const result = childProcess.spawnSync(options.shot, ['--statuses', statusFile, mode, script, out],
                                          {cwd: dir, encoding: 'utf8'});
    if (result.status !== 0) fail(`the headless run failed: ${result.stderr}`);
    await sameScreen(page, readPpm(out), `${mode} after the palette's clicks`);
    const want = fs.readFileSync(statusFile, 'utf8').split('\n').filter((line) => line !== '');
    const got = await page.evaluate(() => pixedPage.statuses);
    for (let i = 0; i < Math.max(want.length, got.length); i++) {
      if (got[i] !== want[i]) fail(`${mode}: at key wait ${i + 1} the status card says "${got[i]}", the headless run "${want[i]}"`);
    }
    console.log(`${mode}: the status card said the headless run's status at all ${want.length} key waits`);
    if (mode === 'ega') {
      // The card's lines in "Edit picture" with painting on, and a swatch
      // chosen from the keyboard, which keeps the focus.
      await keys(page, '{Esc}{Down}{Down}{Down}{Enter}{F4}');
      const card = await page.evaluate(() => Array.from(document.querySelectorAll('#state p:not([hidden])'),
                                                        (p) => p.textContent));
      const wantCard = ['Edit picture, colour 12 light red, step 10, painting', 'Colour 12: light red. Step 10',
                        'Painting: every move paints', 'Cursor: column 2, row 1', 'untitled: not saved'];
      if (card.join('|') !== wantCard.join('|')) fail(`the status card says ${JSON.stringify(card)}`);
      await keys(page, '{F4}');
      await page.focus('#palette [tabindex="0"]');
      // 12 is on the second row of eight: right to 13, up to 5; down from
      // there would leave the palette, and stays.
      await page.keyboard.press('ArrowRight');
      await page.keyboard.press('ArrowUp');
      await page.keyboard.press('ArrowUp');
      await page.keyboard.press('Enter');
      await settled(page);
      const after = await page.evaluate(() => [document.getElementById('state-words').textContent,
        document.activeElement.dataset.colour]);
      if (after[0] !== 'Edit picture, colour 5 magenta, step 10' || after[1] !== '5') {
        fail(`after Enter on the swatch above and right of 12: "${after[0]}", the focus on swatch ${after[1]}`);
      }
    }
    await page.close();
  }
};

// After one visit the page opens with no network: the server stopped and
// the browser's HTTP cache off, only the service worker can answer, and
// the page it gives is the site's with the editor drawn.
cases.offline = async ({context, address, options, work, server}) => {
  const page = await open(context, address + '?mode=ega');
  await waitFor(page, () => !!navigator.serviceWorker.controller, null, 'the service worker to take the page');
  const version = fs.readFileSync(path.join(options.site, 'version.txt'), 'utf8').trim();
  await waitFor(page, (v) => caches.has('pixed-' + v), version, `the cache of version ${version}`);
  const cacheNames = await page.evaluate(() => caches.keys());
  if (cacheNames.join() !== `pixed-${version}`) fail(`the caches are ${cacheNames.join(', ')}`);
  server.close();
  await new Promise((resolve) => server.child.once('exit', resolve));
  await page.setCacheEnabled(false);
  await page.reload();
  await settled(page);
  const title = await page.title();
  if (!title.startsWith('pixed')) fail(`offline, the page shown is "${title}"`);
  const dir = path.join(work, 'headless');
  fs.mkdirSync(dir);
  await sameScreen(page, headlessScreen(options, dir, 'ega', ['']), 'offline');
};

// A server that gives another build's file (here icon.svg, as a deploy
// that has not copied it yet): the service worker refuses to keep this
// build, and no cache of its version is made; once the server gives the
// build whole, the worker is installed and keeps the files as they are.
cases.stale_deploy = async ({context, options, work}) => {
  const {serve} = require('./browser.js');
  const site = path.join(work, 'site');
  fs.cpSync(options.site, site, {recursive: true});
  const icon = path.join(site, 'icon.svg');
  const good = fs.readFileSync(icon);
  const stale = () => {
    fs.writeFileSync(icon, good.toString().replace('<svg', '<svg data-build="older"'));
    for (const copy of ['icon.svg.gz', 'icon.svg.br']) fs.rmSync(path.join(site, copy), {force: true});
  };
  stale();
  const server = await serve(site);
  try {
    const address = `http://127.0.0.1:${server.address().port}/`;
    const version = fs.readFileSync(path.join(site, 'version.txt'), 'utf8').trim();
    const page = await open(context, address + '?mode=ega');
    const install = () => page.evaluate(async () => {
      const registration = await navigator.serviceWorker.register('sw.js');
      const worker = registration.installing || registration.waiting || registration.active;
      return new Promise((resolve) => {
        const done = () => ['activated', 'redundant'].includes(worker.state) && resolve(worker.state);
        worker.addEventListener('statechange', done);
        done();
      });
    });
    const outcome = await install();
    const cached = await page.evaluate((v) => caches.has('pixed-' + v), version);
    if (outcome !== 'redundant' || cached) fail(`with another build's icon.svg the worker was ${outcome}, the cache ${cached}`);
    fs.writeFileSync(icon, good);
    await page.reload();
    await settled(page);
    const after = await install();
    const kept = await page.evaluate(async (v) => {
      const cache = await caches.open('pixed-' + v);
      const response = await cache.match('icon.svg?v=' + v);
      return response ? response.text() : null;
    }, version);
    if (after !== 'activated' || kept !== good.toString()) fail(`once whole, the worker was ${after}, the icon kept ${kept && kept.slice(0, 40)}`);
    console.log('another build\'s file was refused; the whole build was kept once the server gave it');
  } finally {
    await server.close();
  }
};

// The site is served as scripts/web serves it: each file compressed, the
// wasm as application/wasm, the versioned files kept for a year and the
// page asked for again; the notices of the fonts are linked from the panel.
cases.served = async ({context, address, options}) => {
  const http = require('http');
  const zlib = require('zlib');
  const get = (name, encoding) => new Promise((resolve, reject) => {
    http.get(address + name, {headers: {'accept-encoding': encoding}}, (response) => {
      const chunks = [];
      response.on('data', (c) => chunks.push(c));
      response.on('end', () => resolve({headers: response.headers, body: Buffer.concat(chunks)}));
    }).on('error', reject);
  });
  const version = fs.readFileSync(path.join(options.site, 'version.txt'), 'utf8').trim();
  const index = fs.readFileSync(path.join(options.site, 'index.html'), 'utf8');
  for (const ref of index.matchAll(/(?:src|href)="([^"?#]+\.(?:js|svg|webmanifest))(\?[^"]*)?"/g)) {
    if (ref[2] !== `?v=${version}`) fail(`index.html asks for ${ref[1]} without the build's version`);
  }
  const rows = [
    ['', 'text/html', 'no-cache'], ['sw.js', 'text/javascript', 'no-cache'],
    [`pixed.wasm?v=${version}`, 'application/wasm', 'immutable'],
    [`pixed.js?v=${version}`, 'text/javascript', 'immutable'], [`start.js?v=${version}`, 'text/javascript', 'immutable'],
    [`manifest.webmanifest?v=${version}`, 'application/manifest+json', 'immutable'],
  ];
  const unpack = {br: zlib.brotliDecompressSync, gzip: zlib.gunzipSync};
  for (const [name, type, cache] of rows) {
    const file = fs.readFileSync(path.join(options.site, name.replace(/\?.*/, '') || 'index.html'));
    for (const encoding of ['br', 'gzip']) {
      const {headers, body} = await get(name, `${encoding}, deflate`);
      if (headers['content-encoding'] !== encoding) fail(`/${name} came without ${encoding} (${headers['content-encoding']})`);
      if (!headers['content-type'].startsWith(type)) fail(`/${name} came as ${headers['content-type']}`);
      if (!headers['cache-control'].includes(cache)) fail(`/${name} came with Cache-Control ${headers['cache-control']}`);
      if (!unpack[encoding](body).equals(file)) fail(`/${name} in ${encoding} is not the file`);
      if (body.length >= file.length && file.length > 1000) fail(`/${name} in ${encoding} is no smaller`);
    }
    const plain = await get(name, 'identity');
    if (plain.headers['content-encoding'] || !plain.body.equals(file)) fail(`/${name} unasked-for compressed`);
  }
  const page = await open(context, address + '?mode=ega');
  const notices = await page.evaluate(async () => {
    const link = Array.from(document.querySelectorAll('#side a')).find((a) => /font/i.test(a.textContent));
    return link ? (await (await fetch(link.href)).text()) : null;
  });
  if (!notices || !/font/i.test(notices) || !/licen[cs]e/i.test(notices)) fail('the panel links no font notices');
  console.log(`served compressed, typed and cached as it should be (version ${version})`);
};

// A palette PNG written here, with each row's filter chosen (0 to 4, in
// turn) and the indices packed at depth bits, so that the page's reading of
// palette PNGs meets every filter and depth.
function palettePng(width, height, depth, palette, indices) {
  const zlib = require('zlib');
  const chunk = (type, body) => {
    const head = Buffer.alloc(8);
    head.writeUInt32BE(body.length, 0);
    head.write(type, 4, 'latin1');
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(zlib.crc32(Buffer.concat([head.subarray(4), body])), 0);
    return Buffer.concat([head, body, crc]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = depth;
  header[9] = 3;
  const stride = Math.ceil(width * depth / 8);
  const rows = [];
  let above = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const row = Buffer.alloc(stride);
    for (let x = 0; x < width; x++) {
      const bit = x * depth;
      row[bit >> 3] |= indices[y * width + x] << (8 - depth - (bit & 7));
    }
    const filter = y % 5;
    const out = Buffer.alloc(stride + 1);
    out[0] = filter;
    for (let x = 0; x < stride; x++) {
      const a = x > 0 ? row[x - 1] : 0;
      const b = above[x];
      const c = x > 0 ? above[x - 1] : 0;
      const p = a + b - c;
      const paeth = Math.abs(p - a) <= Math.abs(p - b) && Math.abs(p - a) <= Math.abs(p - c) ? a
          : Math.abs(p - b) <= Math.abs(p - c) ? b : c;
      out[x + 1] = (row[x] - [0, a, b, (a + b) >> 1, paeth][filter]) & 255;
    }
    rows.push(out);
    above = row;
  }
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', header),
                        chunk('PLTE', Buffer.from(palette)), chunk('IDAT', zlib.deflateSync(Buffer.concat(rows))),
                        chunk('IEND', Buffer.alloc(0))]);
}

// PNG in the page: each stored picture's PNG download decodes to the
// pixels of pixconv export of the same file, and Add takes a PNG as pixconv
// import does (the same PIX bytes, its report), refusing one larger than
// the editor's.
cases.png = async ({context, address, options, work}) => {
  const files = path.join(work, 'files');
  fs.mkdirSync(files);
  const pixconv = (...args) => {
    const result = childProcess.spawnSync(options.pixconv, args, {cwd: files, encoding: 'latin1'});
    if (result.status !== 0) fail(`pixconv ${args.join(' ')}: ${result.stderr}`);
    return result.stdout;
  };
  const writePix = (name, w, h, cells) => {
    fs.writeFileSync(path.join(files, name), [w, h, ...cells].map((v) => v + '\r\n').join(''));
    return path.join(files, name);
  };
  const sixteen = writePix('SIXTEEN.PIX', 4, 4, Array.from({length: 16}, (_, i) => i));
  const wide = writePix('WIDE.PIX', 3, 2, [40, 0, 255, 17, 200, 15]);
  const page = await open(context, address + '?mode=v2');
  await addFiles(page, [sixteen, wide]);
  const decode = (base64) => page.evaluate(async (b) => {
    const bytes = Uint8Array.from(atob(b), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes]), {colorSpaceConversion: 'none', premultiplyAlpha: 'none'});
    const canvas = document.createElement('canvas');
    canvas.width = bitmap.width;
    canvas.height = bitmap.height;
    const c = canvas.getContext('2d');
    c.drawImage(bitmap, 0, 0);
    return {width: bitmap.width, height: bitmap.height, rgba: Array.from(c.getImageData(0, 0, bitmap.width, bitmap.height).data)};
  }, base64);
  // The PNG download of a stored picture at scale pixels a cell.
  const pngOf = async (name, scale) => {
    await page.select('#png-scale', String(scale));
    await page.evaluate((n) => document.querySelector(`#list a[aria-label="${n} as PNG"]`).click(), name);
    await waitFor(page, ([n, s]) => document.querySelector(`#list a[aria-label="${n} as PNG"]`).dataset.scale === s,
                  [name, String(scale)], `the PNG of ${name}`);
    return page.evaluate(async (n) => {
      const link = document.querySelector(`#list a[aria-label="${n} as PNG"]`);
      const bytes = new Uint8Array(await (await fetch(link.href)).arrayBuffer());
      return {name: link.download, base64: btoa(Array.from(bytes, (b) => String.fromCharCode(b)).join(''))};
    }, name);
  };
  for (const name of ['SIXTEEN.PIX', 'WIDE.PIX']) {
    const made = await pngOf(name, 1);
    const png = name.replace('.PIX', '.png');
    if (made.name !== png) fail(`the PNG of ${name} downloads as ${made.name}`);
    pixconv('export', name, 'want-' + png);
    const want = await decode(fs.readFileSync(path.join(files, 'want-' + png)).toString('base64'));
    const got = await decode(made.base64);
    if (got.width !== want.width || got.height !== want.height || got.rgba.join() !== want.rgba.join()) {
      fail(`the PNG of ${name} (${got.width} x ${got.height}) is not pixconv export's (${want.width} x ${want.height})`);
    }
    console.log(`the PNG of ${name} has pixconv export's pixels`);
  }

  // PNGs in: one pixconv exported, one of colours off the palette, one too large.
  writePix('BACK.PIX', 3, 2, [40, 0, 100, 17, 200, 15]);
  pixconv('export', 'BACK.PIX', 'back.png');
  const drawn = async (w, h) => Buffer.from(await page.evaluate(async (width, height) => {
    const canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    const c = canvas.getContext('2d');
    for (let i = 0; i < width * height; i++) {
      c.fillStyle = `rgb(${(i * 37) % 256}, ${(i * 91) % 256}, ${(i * 53 + 20) % 256})`;
      c.fillRect(i % width, Math.floor(i / width), 1, 1);
    }
    const blob = await new Promise((resolve) => canvas.toBlob(resolve, 'image/png'));
    return btoa(Array.from(new Uint8Array(await blob.arrayBuffer()), (b) => String.fromCharCode(b)).join(''));
  }, w, h), 'base64');
  fs.writeFileSync(path.join(files, 'offpal.png'), await drawn(5, 4));
  fs.writeFileSync(path.join(files, 'toolarge.png'), await drawn(31, 5));
  // The 256-colour palette's first entries (from the palette of pixconv's
  // PNG of all 256 colours), in palette PNGs of every depth and filter.
  writePix('ALL.PIX', 16, 16, Array.from({length: 256}, (_, i) => i));
  pixconv('export', 'ALL.PIX', 'all.png');
  const all = fs.readFileSync(path.join(files, 'all.png'));
  const plte = all.indexOf('PLTE', 8, 'latin1');
  const vga = (n) => all.subarray(plte + 4, plte + 4 + 3 * n);
  const made = [];
  for (const depth of [1, 2, 4, 8]) {
    // At depth 8 all 256, with black (0) again at the end: only indices
    // that are kept give those back.
    const count = 1 << depth;
    const indices = Array.from({length: 11 * 7}, (_, i) => depth === 8 ? (i % 2 ? 255 - i : i) : (i * 7 + (i >> 3)) % count);
    const name = `depth${depth}.png`;
    fs.writeFileSync(path.join(files, name), palettePng(11, 7, depth, vga(count), indices));
    made.push([name, `depth${depth}.PIX`]);
  }
  for (const [png, stored] of [['back.png', 'back.PIX'], ['offpal.png', 'offpal.PIX'], ...made]) {
    const report = await addFiles(page, [path.join(files, png)]);
    const said = pixconv('import', png, 'want-' + stored);
    const want = fs.readFileSync(path.join(files, 'want-' + stored), 'latin1');
    const got = (await listed(page))[stored];
    if (got !== want) fail(`${png} was not stored as pixconv import makes it: ${JSON.stringify(got)} against ${JSON.stringify(want)}; ${report}`);
    // pixconv's words, but for its advice for the command line, which the
    // page gives in its own.
    const lines = said.trim().split('\n');
    const first = lines[0].replace(/^wrote [^:]*: /, '');
    const advice = lines[1].startsWith('open it with pixed v1 or v2')
      ? 'choose 640 \u00d7 400 or 640 \u00d7 480; 640 \u00d7 350 shows only the colours 0 to 15' : 'every mode shows it';
    if (!report.includes(first) || !report.includes(advice) || /pixed [ev]|--force/.test(report)) {
      fail(`adding ${png} said "${report}", pixconv "${said}"`);
    }
    console.log(`${png} was added as pixconv imports it: ${first}`);
  }
  // A palette PNG keeps its indices, as in pixconv: a colour that the
  // 256-colour palette holds more than once (255 is black, as 0 is) comes
  // back as its own number, and pixconv's PNG as the very file.
  for (const [pix, png] of [[wide, 'twice.png'], [sixteen, 'colours.png']]) {
    pixconv('export', path.basename(pix), png);
    await addFiles(page, [path.join(files, png)]);
    const back = (await listed(page))[png.replace('.png', '.PIX')];
    if (back !== fs.readFileSync(pix, 'latin1')) fail(`the PNG of ${path.basename(pix)} came back as ${JSON.stringify(back)}`);
  }
  // The download at every size keeps the colour numbers (16, 31 and 248 to
  // 255 too, which look like 0 and 15), and pixconv import and the page's
  // Add both make the very file of it, also where the picture's cells make
  // larger blocks of one colour than the scale.
  const keptCells = Array.from({length: 900}, (_, i) => i < 450 ? [16, 31, 248, 255, 0, 7][Math.floor(i / 15) % 6] : 0);
  const kept = writePix('KEPT.PIX', 30, 30, keptCells);
  await addFiles(page, [kept]);
  for (const scale of [1, 4, 8, 16, 32]) {
    const made = await pngOf('KEPT.PIX', scale);
    const png = `kept-${scale}.png`;
    fs.writeFileSync(path.join(files, png), Buffer.from(made.base64, 'base64'));
    const said = pixconv('import', png, `KEPT${scale}.PIX`);
    if (fs.readFileSync(path.join(files, `KEPT${scale}.PIX`), 'latin1') !== fs.readFileSync(kept, 'latin1')) {
      fail(`pixconv import of the page's PNG at ${scale} is not KEPT.PIX: ${said}`);
    }
    const report = await addFiles(page, [path.join(files, png)]);
    if ((await listed(page))[`kept-${scale}.PIX`] !== fs.readFileSync(kept, 'latin1')) {
      fail(`the page's Add of its PNG at ${scale} did not store KEPT.PIX: ${report}`);
    }
    if (scale > 1 && !report.includes(`read as ${scale} x ${scale} blocks`)) fail(`Add at ${scale} said "${report}"`);
    console.log(`the PNG at ${scale} pixels a cell (${made.base64.length * 3 / 4 | 0} bytes) comes back as KEPT.PIX in both`);
  }
  const refused = await addFiles(page, [path.join(files, 'toolarge.png')]);
  if (!refused.includes('toolarge.png is 31 x 5 pixels, larger than the editor\'s 30 x 30')) {
    fail(`a 31 x 5 PNG was reported as "${refused}"`);
  }
  if ((await listed(page))['toolarge.PIX'] !== undefined) fail('the PNG larger than the editor\'s was added');
};

// A picture shared by link: "Link" gives the page's address with the
// picture in its fragment; opened, the link shows the picture in its own
// mode (over the address's ?mode=) as a start-up FILE opens, the same
// screen as a Load of the file once the panel has sunk, untitled and not
// stored, and the fragment is gone from the address. A damaged fragment
// opens an empty picture and says what was wrong.
cases.share = async ({context, address, options, work}) => {
  const dir = path.join(work, 'headless');
  fs.mkdirSync(dir);
  const cells = Array.from({length: 30 * 30}, (_, i) => (i * 97 + (i >> 3)) % 256);
  const text = [30, 30, ...cells].map((v) => v + '\r\n').join('');
  fs.writeFileSync(path.join(dir, 'SHARED.PIX'), text);
  const page = await open(context, address + '?mode=v2');
  await addFiles(page, [path.join(dir, 'SHARED.PIX')]);
  await page.evaluate(() => document.querySelector('#list button[aria-label="Copy a link to SHARED.PIX"]').click());
  await waitFor(page, () => !!document.querySelector('#list button.share').dataset.link, null, 'the link');
  const link = await page.evaluate(() => document.querySelector('#list button.share').dataset.link);
  if (!link.startsWith(address + '#p=')) fail(`the link is ${link}`);
  console.log(`the link of a full 30 x 30 picture of 256 colours is ${link.length} characters`);
  if (link.length > 2000) fail(`the link is ${link.length} characters`);

  const opened = await open(context, link.replace('#', '?mode=ega#'));
  const seen = await opened.evaluate(() => ({title: document.title, hash: location.hash, search: location.search,
                                             status: document.getElementById('status').textContent}));
  if (!seen.title.startsWith('pixed - *untitled')) fail(`the link's picture is titled "${seen.title}"`);
  if (seen.hash !== '' || seen.search !== '?mode=v2') fail(`the address after the link is ${seen.search}${seen.hash}`);
  await sameScreen(opened, headlessScreen(options, dir, 'v2', ['{Enter}SHARED{Enter}']), 'the link\'s picture');
  expectNames(await listed(opened), ['SHARED.PIX'], 'the storage after the link');
  if ((await inFolder(opened)).join() !== 'SHARED.PIX') fail('the link\'s picture is in the stored pictures\' folder');
  // Drawing on it and saving stores it as any picture.
  await keys(opened, '{Down}{Down}{Down}{Enter}+ {Esc}{Up}{Up}{Enter}FROMLINK{Enter}');
  await waitFor(opened, () => !!document.querySelector('#list a[download="FROMLINK.PIX"]'), null, 'the save');

  // Damaged: a cut fragment.
  const cut = await open(context, link.slice(0, link.length - 40));
  const said = await cut.evaluate(() => document.getElementById('status').textContent);
  if (!/not opened: it (is cut short|is damaged)/.test(said)) fail(`a cut link said "${said}"`);
  await sameScreen(cut, headlessScreen(options, dir, 'v2', ['']), 'a cut link');
  const edited = await open(context, address + '#p=AjMzMw');
  const told = await edited.evaluate(() => document.getElementById('status').textContent);
  if (!told.includes('format 2, and this page reads format 1')) fail(`a link of another format said "${told}"`);
};

// All pictures out and in: "Download all" gives a ZIP that Debian's unzip
// unpacks to the very bytes stored (a picture saved by the program among
// them); a ZIP made by zip of a folder of PIX and PNG files adds them all,
// with one question for every replacement and one report; a ZIP with an
// entry that climbs out of its folder is refused whole.
cases.zip = async ({context, address, options, work}) => {
  const files = path.join(work, 'files');
  fs.mkdirSync(files);
  const run = (program, args, cwd) => {
    const result = childProcess.spawnSync(program, args, {cwd, encoding: 'latin1'});
    if (result.status !== 0) fail(`${program} ${args.join(' ')}: ${result.stderr}`);
    return result.stdout;
  };
  const write = (name, text) => fs.writeFileSync(path.join(files, name), text);
  write('ONE.PIX', pix(['1', '2']));
  write('WIDE.PIX', [3, 1, 40, 16, 255].map((v) => v + '\r\n').join(''));
  const page = await open(context, address + '?mode=v2');
  await addFiles(page, [path.join(files, 'ONE.PIX'), path.join(files, 'WIDE.PIX')]);
  await keys(page, '{Down}{Down}{Down}{Enter}+++ {Right} {Esc}{Up}{Up}{Enter}SAVED{Enter}');
  await waitFor(page, () => !!document.querySelector('#list a[download="SAVED.PIX"]'), null, 'the save');
  const stored = await listed(page);

  await page.evaluate(() => document.getElementById('download-all').click());
  await waitFor(page, () => !!document.getElementById('download-all-link').download, null, 'Download all');
  const zip = await page.evaluate(async () => {
    const bytes = new Uint8Array(await (await fetch(document.getElementById('download-all-link').href)).arrayBuffer());
    return btoa(Array.from(bytes, (b) => String.fromCharCode(b)).join(''));
  });
  fs.writeFileSync(path.join(work, 'all.zip'), Buffer.from(zip, 'base64'));
  const out = path.join(work, 'unzipped');
  run('unzip', ['-q', path.join(work, 'all.zip'), '-d', out], work);
  const unpacked = fs.readdirSync(out).sort();
  if (unpacked.join() !== Object.keys(stored).sort().join()) fail(`unzip gave ${unpacked.join(', ')}`);
  for (const name of unpacked) {
    if (fs.readFileSync(path.join(out, name), 'latin1') !== stored[name]) fail(`${name} unzipped is not as stored`);
  }
  console.log(`unzip gives the stored bytes of ${unpacked.join(', ')}`);

  // A folder zipped by zip: two replacements, two new pictures, one PNG.
  const folder = path.join(work, 'folder');
  fs.mkdirSync(folder);
  const put = (name, text) => fs.writeFileSync(path.join(folder, name), text);
  put('ONE.PIX', pix(['5', '6']));
  put('saved.pix', pix(['7', '8']));
  put('NEW.PIX', pix(['9', '10']));
  put('LONGNAME1.PIX', pix(['11', '12']));
  run(options.pixconv, ['export', path.join(out, 'WIDE.PIX'), 'W.png', '--scale', '4'], folder);
  run('zip', ['-q', '-X', path.join(work, 'made.zip'), 'ONE.PIX', 'saved.pix', 'NEW.PIX', 'LONGNAME1.PIX', 'W.png'],
      folder);
  page.dialogs.length = 0;
  const report = await addFiles(page, [path.join(work, 'made.zip')]);
  if (page.dialogs.length !== 1 || !/ONE\.PIX, SAVED\.PIX/.test(page.dialogs[0])) {
    fail(`the ZIP asked ${JSON.stringify(page.dialogs)}`);
  }
  if (!report.startsWith('From made.zip: added ONE.PIX (replaced), SAVED.PIX (replaced), NEW.PIX, LONGNAME.PIX, W.PIX.') ||
      !report.includes('read as 4 x 4 blocks')) {
    fail(`the ZIP was reported as "${report}"`);
  }
  const after = await listed(page);
  const want = {'ONE.PIX': 'ONE.PIX', 'SAVED.PIX': 'saved.pix', 'NEW.PIX': 'NEW.PIX', 'LONGNAME.PIX': 'LONGNAME1.PIX'};
  for (const [name, from] of Object.entries(want)) {
    if (after[name] !== fs.readFileSync(path.join(folder, from), 'latin1')) fail(`${name} is not what ${from} held`);
  }
  if (after['W.PIX'] !== stored['WIDE.PIX']) fail('the PNG in the ZIP did not come back as WIDE.PIX');
  console.log(`a ZIP made by zip added ${Object.keys(want).join(', ')}`);

  // A name that goes up a folder: nothing of that ZIP is stored.
  put('XXXEVIL.PIX', pix(['1', '1']));
  run('zip', ['-q', '-X', path.join(work, 'evil.zip'), 'NEW.PIX', 'XXXEVIL.PIX'], folder);
  const evil = fs.readFileSync(path.join(work, 'evil.zip'));
  for (let at = evil.indexOf('XXXEVIL.PIX'); at >= 0; at = evil.indexOf('XXXEVIL.PIX', at + 1)) {
    evil.write('../EVIL.PIX', at, 'latin1');
  }
  fs.writeFileSync(path.join(work, 'evil.zip'), evil);
  fs.writeFileSync(path.join(folder, 'NEW.PIX'), pix(['0', '0']));
  page.dialogs.length = 0;
  const refused = await addFiles(page, [path.join(work, 'evil.zip')]);
  if (!refused.includes('evil.zip was not added: "../EVIL.PIX" is in a folder or goes up one')) {
    fail(`a ZIP with ../ was reported as "${refused}"`);
  }
  const untouched = await listed(page);
  if (JSON.stringify(untouched) !== JSON.stringify(after) || page.dialogs.length !== 0) {
    fail('a refused ZIP changed the storage, or asked');
  }
};

const options = parseArguments(process.argv.slice(2));
const run = cases[options.case];
if (!run) fail(`unknown case ${options.case}`);
runCase(options.site, options.case, async ({browser, address, server, work}) => {
  const context = browser.defaultBrowserContext();
  await run({context, browser, address, options, work, server});
  const problems = [];
  for (const page of await browser.pages()) problems.push(...(page.problems || []));
  if (problems.length > 0) fail(`the page reported errors: ${problems.join('; ')}`);
});
