#!/usr/bin/env node
// One browser end-to-end case: the page in build-web/site/ in headless
// Chromium, driven by puppeteer-core, against the headless device.
//
//   node web_case.js --site DIR --shot PIXED_HEADLESS_SHOT --out DIR --name NAME
//                    --mode MODE --script KEYS [--script KEYS]... [--add FILE]... [--end END]
//                    [--storage full] [--typing held] [--folder NAME]... [--pointing touch]
//
// The page is served on a free 127.0.0.1 port and opened with ?mode=MODE
// ("-": no mode, the text menu). Each --script is one visit: its keys (the
// key-script syntax of the headless device: characters, {Up}, {Enter},
// {Alt+B}, ...) are typed, and the next visit reloads the page first. Each
// --add FILE is put into the page's storage through "Add a picture" before
// the first visit, and into the headless run's directory; each --folder NAME
// is made as an empty folder in both. "--storage full"
// makes the browser's storage refuse every write (and the headless run's
// keeper with it). "--typing held" types each run of the same key as that
// key held down, the browser's auto-repeat giving the presses after the
// first. Pointer events of a script ({press X,Y}, ...) are the mouse's, or
// with "--pointing touch" a finger's, in a phone's viewport on its side, or
// with "--pointing phone" upright, through the two views of the screen. The canvas after
// the last visit must equal, pixel for pixel, the headless device's screen
// after the same visits (each a run of its own in one directory).
//
// END: "file:NAME" - the download link of NAME gives the headless run's
// bytes; "break" - Ctrl+C then ends the program with exit code 130 and the
// page says so; "asked" - a reload asked the browser's "leave this page?"
// question (any other case fails when asked); "exit:N" - the keys end the
// program with exit code N, the page says so and offers to start again.
// After "break" and "exit:N" the page's storage holds UNSAVED1.PIX exactly
// when the headless run kept an unsaved picture, with its bytes; "delete:NAME" - its Delete button
// takes NAME out of the storage, for good; "resize:WxH" - at that browser
// window size the screen is shown at the largest whole scale that fits
// beside the pictures. While the graphics screen was
// never opened, the console area is compared, row by row, with the
// headless device's text screen instead.
'use strict';

const childProcess = require('child_process');
const fs = require('fs');
const path = require('path');
const {runCase, settled} = require('./browser.js');
const {typeScript, pagePoint, readPpm, writePpm, canvasPixels, differingPixels} = require('./screens.js');

// Every failure is thrown, and ends the case through runCase.
function fail(message) {
  throw new Error(message);
}

function parseArguments(argv) {
  const options = {scripts: [], adds: [], folders: [], end: '', storage: 'works', typing: 'presses',
                   pointing: 'mouse'};
  for (let i = 0; i < argv.length; i += 2) {
    const [flag, value] = [argv[i], argv[i + 1]];
    if (value === undefined) fail(`${flag} needs a value`);
    switch (flag) {
      case '--site': options.site = value; break;
      case '--shot': options.shot = value; break;
      case '--out': options.out = value; break;
      case '--name': options.name = value; break;
      case '--mode': options.mode = value; break;
      case '--script': options.scripts.push(value); break;
      case '--add': options.adds.push(value); break;
      case '--folder': options.folders.push(value); break;
      case '--end': options.end = value; break;
      case '--storage': options.storage = value; break;
      case '--typing': options.typing = value; break;
      case '--pointing': options.pointing = value; break;
      default: fail(`unknown option ${flag}`);
    }
  }
  for (const needed of ['site', 'shot', 'out', 'name', 'mode']) {
    if (!options[needed]) fail(`--${needed} is missing`);
  }
  if (options.scripts.length === 0) options.scripts.push('');
  return options;
}

// --- The headless device's side ------------------------------------------

function headless(options, dir, script, output, extra = []) {
  if (options.storage === 'full') extra = [...extra, '--storage-full'];
  // A picture kept at the end goes to a state folder of the run's own.
  const env = {...process.env, XDG_STATE_HOME: path.join(dir, '..', 'headless-state')};
  const result = childProcess.spawnSync(options.shot, [...extra, options.mode, script, output],
                                        {cwd: dir, encoding: 'utf8', env});
  if (result.status !== 0) fail(`the headless run failed: ${result.stderr}`);
}

// After an ending: the unsaved picture is kept in the storage as
// UNSAVED1.PIX, as the headless run keeps it in its state folder; without
// changes, nothing.
async function checkKept(page, headlessDir) {
  const stateDir = path.join(headlessDir, '..', 'headless-state', 'pixed');
  const kept = fs.existsSync(stateDir) ? fs.readdirSync(stateDir).filter((n) => /^unsaved-.*\.PIX$/.test(n)) : [];
  const stored = await page.evaluate(() => Array.from(document.querySelectorAll('#list a')).map((a) => a.download));
  const unsavedStored = stored.filter((n) => /^UNSAVED[1-9]\.PIX$/.test(n));
  if (kept.length === 0) {
    if (unsavedStored.length > 0) fail(`nothing was unsaved, but the page lists ${unsavedStored}`);
    console.log('nothing unsaved, nothing kept');
  } else {
    const actual = await downloadedBytes(page, 'UNSAVED1.PIX');
    if (actual === null) fail(`the page lists no UNSAVED1.PIX: ${stored}`);
    if (!actual.equals(fs.readFileSync(path.join(stateDir, kept[0])))) {
      fail('UNSAVED1.PIX differs from the picture the headless run kept');
    }
    console.log('the unsaved picture was kept in the storage as UNSAVED1.PIX, as the headless run keeps it');
  }
}

async function compareScreen(page, options, expectedFile) {
  const expected = readPpm(expectedFile);
  const actual = await canvasPixels(page);
  const {count: differing, first} = differingPixels(actual, expected);
  if (differing < 0) {
    fail(`the canvas is ${actual.width} x ${actual.height}, the headless screen ` +
         `${expected.width} x ${expected.height}`);
  }
  if (differing > 0) {
    fs.mkdirSync(options.out, {recursive: true});
    const stem = path.join(options.out, `web-${options.name}`);
    writePpm(`${stem}-actual.ppm`, actual.width, actual.height, actual.rgb);
    fs.copyFileSync(expectedFile, `${stem}-expected.ppm`);
    fail(`the canvas differs from the headless screen in ${differing} pixels, the first at ` +
         `(${first[0]}, ${first[1]}); see ${stem}-*.ppm`);
  }
  console.log(`canvas matches the headless screen (${expected.width} x ${expected.height})`);
}

async function compareText(page, expectedFile) {
  const shown = await page.evaluate(() => document.getElementById('console').textContent);
  const want = fs.readFileSync(expectedFile, 'utf8').split('\n');
  const got = shown.split('\n');
  for (let r = 0; r < 25; r++) {
    if ((got[r] || '').trimEnd() !== (want[r] || '').trimEnd()) {
      fail(`console row ${r + 1} is "${(got[r] || '').trimEnd()}", the headless text screen's ` +
           `"${(want[r] || '').trimEnd()}"`);
    }
  }
  console.log('the console area shows the headless text screen');
}

// The bytes the page's download link for name gives.
async function downloadedBytes(page, name) {
  const base64 = await page.evaluate(async (wanted) => {
    const link = Array.from(document.querySelectorAll('#list a')).find((a) => a.download === wanted);
    if (!link) return null;
    const bytes = new Uint8Array(await (await fetch(link.href)).arrayBuffer());
    let text = '';
    for (const b of bytes) text += String.fromCharCode(b);
    return btoa(text);
  }, name);
  return base64 === null ? null : Buffer.from(base64, 'base64');
}

// The pictures the page lists, their download links and the program's
// folder in the page hold what the headless run's directory holds.
async function compareFolder(page, dir) {
  const shown = await page.evaluate(async () => {
    const encode = (bytes) => btoa(Array.from(bytes, (b) => String.fromCharCode(b)).join(''));
    const listed = {};
    for (const link of document.querySelectorAll('#list a[download$=".PIX"]')) {
      listed[link.download] = encode(new Uint8Array(await (await fetch(link.href)).arrayBuffer()));
    }
    const folder = {};
    const FS = pixedPage.program.FS;
    for (const name of FS.readdir('/pictures')) {
      const file = '/pictures/' + name;
      if (!name.startsWith('.') && FS.isFile(FS.stat(file).mode)) {
        folder[name] = encode(FS.readFile(file));
      }
    }
    return {listed, folder};
  });
  const want = {};
  for (const name of fs.readdirSync(dir)) {
    const file = path.join(dir, name);
    if (!name.startsWith('.') && fs.statSync(file).isFile()) want[name] = fs.readFileSync(file).toString('base64');
  }
  for (const [what, got] of [['list', shown.listed], ['folder', shown.folder]]) {
    // What an ending kept is checked against the headless run's state folder.
    for (const name of Object.keys(got)) if (/^UNSAVED[1-9]\.PIX$/.test(name)) delete got[name];
    const names = Object.keys(got).sort().join(', ');
    if (names !== Object.keys(want).sort().join(', ')) {
      fail(`the page's ${what} holds [${names}], the headless run's directory [${Object.keys(want).sort().join(', ')}]`);
    }
    for (const name of Object.keys(want)) {
      if (got[name] !== want[name]) fail(`${name} in the page's ${what} differs from the headless run's file`);
    }
  }
  console.log(`the list, its links and the folder hold the headless run's files (${Object.keys(want).length})`);
}

// "Start again" makes a new program from the compiled module, with no
// reload, in the mode the ended one had (the start-up menu when it had
// none), with the storage read again; the new program takes keys.
async function startAgain(page, options) {
  const before = await page.evaluate(() => {
    window.notReloaded = true;
    return {program: !!pixedPage.program, stored: document.querySelectorAll('#list li').length,
            height: document.getElementById('screen').hidden ? 0 : document.getElementById('screen').height};
  });
  await page.click('#again');
  await settled(page);
  const after = await page.evaluate(() => ({
    same: window.notReloaded === true, state: pixedPage.state, exitCode: pixedPage.exitCode,
    notice: !document.getElementById('ended').hidden,
    console: !document.getElementById('console').hidden, screen: !document.getElementById('screen').hidden,
    height: document.getElementById('screen').height, stored: document.querySelectorAll('#list li').length,
    status: document.getElementById('state-words').textContent, focus: document.activeElement && document.activeElement.id,
  }));
  if (!after.same) fail('"Start again" reloaded the page');
  if (after.state !== 'waiting' || after.notice || after.exitCode !== null) fail(`after "Start again": ${JSON.stringify(after)}`);
  const modeHad = before.height > 0 || options.mode !== '-';
  if (modeHad ? !after.screen || after.height !== (before.height || after.height) || after.console
              : !after.console || after.screen) {
    fail(`"Start again" did not start in the mode the program had: ${JSON.stringify({before, after})}`);
  }
  const wantStatus = modeHad ? /^Main menu: Load picture, colour 0 black, step 1$/ : /^Start-up menu/;
  if (!wantStatus.test(after.status)) fail(`after "Start again" the status card says "${after.status}"`);
  if (after.stored !== before.stored) fail(`after "Start again" the list holds ${after.stored}, before ${before.stored}`);
  if (after.focus !== (modeHad ? 'screen' : 'console')) fail(`after "Start again" the focus is on ${after.focus}`);
  console.log(`"Start again" made a new program in the mode it had (${modeHad ? after.height + ' rows' : 'the start-up menu'})`);
}

async function endedNotice(page) {
  return page.evaluate(() => ({
    code: pixedPage.exitCode,
    shown: !document.getElementById('ended').hidden,
    text: document.getElementById('ended').innerText,
    again: !!document.getElementById('again'),
  }));
}

// Where the pointer was used: no browser menu opened over the screen, one
// finger draws and two are the browser's, and the mouse shows a crosshair
// over the grid only.
async function checkPointing(page, options) {
  // The event a right press or a held touch sends: the page must cancel it.
  const menuOpens = await page.evaluate(() => document.getElementById('screen').dispatchEvent(
      new MouseEvent('contextmenu', {bubbles: true, cancelable: true, button: 2})));
  if (menuOpens) fail('a right press over the screen would open the browser\'s menu');
  const touchAction = await page.evaluate(() => getComputedStyle(document.getElementById('screen')).touchAction);
  if (touchAction !== 'pinch-zoom') fail(`the screen's touch-action is "${touchAction}", not "pinch-zoom"`);
  if (options.pointing === 'phone') {
    const views = await page.evaluate(() => pixedPage.layout.views && !document.getElementById('screen-rest').hidden);
    if (!views) fail('the upright phone does not show the screen as two views');
  }
  if (options.pointing === 'mouse') {
    const cursorAt = async (x, y) => {
      const at = await pagePoint(page, x, y);
      await page.mouse.move(at.x, at.y);
      return page.evaluate(() => getComputedStyle(document.getElementById('screen')).cursor);
    };
    const overGrid = await cursorAt(150, 150);
    const overPanel = await cursorAt(500, 100);
    if (overGrid !== 'crosshair' || overPanel === 'crosshair') {
      fail(`the cursor is "${overGrid}" over the grid and "${overPanel}" over the panel`);
    }
  }
  console.log('no menu over the screen, touch-action pinch-zoom' +
              (options.pointing === 'mouse' ? ', a crosshair over the grid only' : ''));
}

async function run(options, {browser, address: site, work}) {
  const headlessDir = path.join(work, 'headless');
  fs.mkdirSync(headlessDir);
  const page = await browser.newPage();
  // Delete asks first, and leaving with unsaved changes asks the
  // browser's question (counted); the cases say yes.
  let questions = 0;
  page.on('dialog', (dialog) => {
    if (dialog.type() === 'beforeunload') {
      questions++;
      console.log('the page asked before leaving');
    }
    return dialog.accept();
  });
  const problems = [];
  page.on('pageerror', (error) => problems.push(error.message));
  const address = site + (options.mode === '-' ? '' : `?mode=${encodeURIComponent(options.mode)}`);
  if (options.pointing === 'touch') {
    // A phone on its side: touch only, three device pixels to a CSS pixel.
    await page.setViewport({width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true});
  } else if (options.pointing === 'phone') {
    // Upright, where the screen is shown as two views.
    await page.setViewport({width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true});
  }
  // Whether each key reached the browser, as seen after the page's handler.
  await page.evaluateOnNewDocument(() => {
    window.keysSeen = [];
    window.addEventListener('keydown', (e) => window.keysSeen.push([e.key, e.defaultPrevented]));

  });
  await page.goto(address);
  await settled(page);
  const focused = await page.evaluate(() => document.activeElement && document.activeElement.id);
  const wantFocus = options.mode === '-' ? 'console' : 'screen';
  if (focused !== wantFocus) fail(`the keyboard focus is on "${focused}", not on the ${wantFocus}`);

  for (const folder of options.folders) {
    fs.mkdirSync(path.join(headlessDir, folder));
    await page.evaluate((name) => {
      const FS = pixedPage.program.FS;
      FS.mkdir(FS.cwd() + '/' + name);
    }, folder);
  }
  for (const file of options.adds) {
    fs.copyFileSync(file, path.join(headlessDir, path.basename(file)));
    const picker = await page.$('#add');
    await picker.uploadFile(file);
    const name = path.basename(file);
    await page.waitForFunction((n) => Array.from(document.querySelectorAll('#list a')).some((a) => a.download === n),
                               {timeout: 10000}, name);
    await page.waitForFunction(() => document.activeElement && !document.activeElement.closest('#side'));
    console.log(`added ${name} through "Add a picture"`);
  }

  for (let visit = 0; visit < options.scripts.length; visit++) {
    if (visit > 0) {
      await page.reload();
      await settled(page);
      console.log('reloaded the page');
    }
    if (options.storage === 'full') {
      // The browser's storage refuses every write, as a full one does.
      await page.evaluate(() => {
        IDBObjectStore.prototype.put = () => { throw new DOMException('storage full', 'QuotaExceededError'); };
      });
    }
    await typeScript(page, options.scripts[visit], options.typing, options.pointing);
    await settled(page);
  }
  const passed = await page.evaluate(() => window.keysSeen.filter(
      ([key, prevented]) => !prevented && !['Alt', 'Control', 'Shift', 'Meta'].includes(key)));
  if (passed.length > 0) fail(`keys the editor took reached the browser: ${JSON.stringify(passed)}`);
  // What the page shows against the headless device after the same
  // visits: the text screen while graphics never opened, else the screen.
  const textScreen = await page.evaluate(() => document.getElementById('screen').hidden);
  const expected = path.join(work, textScreen ? 'expected.txt' : 'expected.ppm');
  options.scripts.forEach((script, i) => {
    const last = i === options.scripts.length - 1;
    headless(options, headlessDir, script, expected,
             [...(textScreen ? ['--text'] : []), ...(last && options.end === 'break' ? ['--keep'] : [])]);
  });
  if (textScreen) {
    await compareText(page, expected);
  } else {
    await compareScreen(page, options, expected);
  }

  await compareFolder(page, headlessDir);

  if (options.end !== 'asked' && questions > 0) fail('the page asked before leaving without unsaved changes');
  if (options.end.startsWith('file:')) {
    const name = options.end.slice(5);
    const expected = fs.readFileSync(path.join(headlessDir, name));
    const actual = await downloadedBytes(page, name);
    if (actual === null) fail(`the page lists no ${name}`);
    if (!actual.equals(expected)) fail(`the download of ${name} differs from the headless run's file`);
    console.log(`${name} in the browser's storage is the headless run's, byte for byte`);
  } else if (options.end === 'break') {
    await page.keyboard.down('Control');
    await page.keyboard.press('KeyC');
    await page.keyboard.up('Control');
    await settled(page);
    const notice = await endedNotice(page);
    if (notice.code !== 130 || !notice.shown || !notice.again) {
      fail(`after Ctrl+C: exit code ${notice.code}, notice ${notice.shown ? 'shown' : 'not shown'}`);
    }
    console.log('Ctrl+C ended the program with exit code 130, and the page offers to start again');
    await checkKept(page, headlessDir);
  } else if (options.end === 'asked') {
    if (questions === 0) fail('a reload with unsaved changes did not ask before leaving');
  } else if (options.end.startsWith('exit:')) {
    const code = Number(options.end.slice(5));
    const notice = await endedNotice(page);
    if (notice.code !== code || !notice.shown || !notice.text.includes('pixed has ended') ||
        /exit code/.test(notice.text) || !notice.again) {
      fail(`expected the end notice of exit code ${code} in words; got code ${notice.code}: "${notice.text}"`);
    }
    console.log(`the program ended with exit code ${code}, and the page says so in words: "${notice.text}"`);
    await checkKept(page, headlessDir);
    await startAgain(page, options);
  } else if (options.end.startsWith('delete:')) {
    const name = options.end.slice(7);
    const listed = () => page.evaluate((n) => Array.from(document.querySelectorAll('#list a')).some((a) => a.download === n), name);
    if (!(await listed())) fail(`the page lists no ${name} to delete`);
    await page.evaluate((n) => {
      const item = Array.from(document.querySelectorAll('#list li')).find((li) => li.querySelector('a').download === n);
      Array.from(item.querySelectorAll('button')).find((b) => b.textContent === 'Delete').click();
    }, name);
    await page.waitForFunction((n) => !Array.from(document.querySelectorAll('#list a')).some((a) => a.download === n),
                               {timeout: 10000}, name);
    await page.reload();
    await settled(page);
    if (await listed()) fail(`${name} is back after a reload`);
    console.log(`Delete took ${name} out of the browser's storage`);
  } else if (options.end.startsWith('resize:')) {
    const [w, h] = options.end.slice(7).split('x').map(Number);
    await page.setViewport({width: w, height: h});
    await page.waitForFunction(() => true);
    const shown = await page.evaluate(() => {
      const canvas = document.getElementById('screen');
      const box = canvas.getBoundingClientRect();
      const side = document.getElementById('side').getBoundingClientRect();
      return {width: box.width, height: box.height, right: box.right, sideLeft: side.left,
              canvasWidth: canvas.width, canvasHeight: canvas.height};
    });
    const scale = Math.max(1, Math.floor(Math.min(shown.sideLeft / shown.canvasWidth, h / shown.canvasHeight)));
    if (shown.width !== shown.canvasWidth * scale || shown.height !== shown.canvasHeight * scale ||
        shown.right > shown.sideLeft) {
      fail(`at ${w} x ${h} the screen is shown ${shown.width} x ${shown.height}, expected scale ${scale}` +
           ' beside the pictures');
    }
    console.log(`resized to ${w} x ${h}: the screen is shown at scale ${scale} beside the pictures`);
  } else if (options.end !== '') {
    fail(`unknown END ${options.end}`);
  }
  // Last, as it moves the mouse.
  if (options.scripts.some((script) => /\{(press|right|drag|wheel)/.test(script))) await checkPointing(page, options);
  if (problems.length > 0) fail(`the page reported errors: ${problems.join('; ')}`);
}

let options = null;
try {
  options = parseArguments(process.argv.slice(2));
} catch (error) {
  console.error(`web case: ${error.message}`);
  process.exit(2);
}
runCase(options.site, options.name, (env) => run(options, env));
