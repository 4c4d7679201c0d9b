#!/usr/bin/env node
// The browser cases of what a screen reader gets from the page: the live
// line and the alert line, the table of the picture, the tool buttons, and
// the animations under reduced motion.
//
//   node web_narration.js --site DIR --shot PIXED_HEADLESS_SHOT --out DIR --case NAME
//
// The lines are watched as a screen reader meets them: every text put on
// them, in order, with the time it came (a MutationObserver, installed
// before the page's own scripts run).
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

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The page's quiet time before a move is said, and the pause the cases
// leave between keys: a key's sentences come well within the quiet time
// of the key before, those two keys later well after it.
const kMoveQuietMs = 250;
const kKeyPauseMs = 150;
// Where the rule cannot tell from the times (a gap this close to the
// quiet time), the move may be said or not.
const kTimingSlackMs = 40;

// The sentence kinds' numbers, from the site's shared.js.
function sentenceKinds(site) {
  const text = fs.readFileSync(path.join(site, 'shared.js'), 'utf8');
  const found = /export const SentenceKind = Object\.freeze\(\{([^}]*)\}\)/.exec(text);
  if (!found) fail('shared.js has no SentenceKind');
  const kinds = {};
  for (const [, name, number] of found[1].matchAll(/(\w+): (\d+)/g)) kinds[Number(number)] = name.toLowerCase();
  return kinds;
}

// Every text put on the live line and the alert line, [line, text, time].
function watchLines() {
  window.lines = [];
  const watch = () => {
    for (const id of ['live', 'live-alert']) {
      new MutationObserver((records) => {
        const now = performance.now();
        for (const record of records) {
          for (const node of record.addedNodes) {
            if (node.nodeType === Node.TEXT_NODE && node.data !== '') window.lines.push([id, node.data, now]);
          }
        }
      }).observe(document.getElementById(id), {childList: true});
    }
  };
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', watch);
  else watch();
}

async function open(context, address, media) {
  const page = await context.newPage();
  page.problems = [];
  page.on('pageerror', (error) => page.problems.push(error.message));
  page.on('dialog', (dialog) => dialog.accept());
  if (media) await page.emulateMediaFeatures(media);
  await page.evaluateOnNewDocument(watchLines);
  await page.goto(address);
  await settled(page);
  return page;
}

// The tokens of a key script, one press each, as the headless syntax has
// them.
const tokens = (script) => script.match(/\{[^}]+\}|[^{]/g) || [];

// Types a script one press at a time, each after the program settled from
// the one before and kKeyPauseMs more; {quiet} (no key) waits until the
// moves before it are said.
async function typeSlowly(page, script) {
  for (const token of tokens(script)) {
    if (token === '{quiet}') {
      await sleep(kMoveQuietMs + 150);
      continue;
    }
    await typeScript(page, token, 'presses');
    await settled(page);
    await sleep(kKeyPauseMs);
  }
  // The last move's sentence.
  await sleep(kMoveQuietMs + 100);
}

// The headless run of the scripts, one after the other in dir: its
// sentences as [kind, text] (kind: move, message, alert), its screen.
function headless(options, dir, mode, scripts) {
  const said = path.join(dir, '..', 'said.txt');
  const out = path.join(dir, '..', 'expected.ppm');
  const env = {...process.env, XDG_STATE_HOME: path.join(dir, '..', 'headless-state')};
  const sentences = [];
  for (const script of scripts) {
    const result = childProcess.spawnSync(options.shot, ['--said', said, mode, script, out],
                                          {cwd: dir, encoding: 'utf8', env});
    if (result.status !== 0) fail(`the headless run failed: ${result.stderr}`);
    for (const line of fs.readFileSync(said, 'utf8').split('\n').filter((l) => l !== '')) {
      const tab = line.indexOf('\t');
      sentences.push([line.slice(0, tab), line.slice(tab + 1)]);
    }
  }
  return {sentences, screen: fs.existsSync(out) ? readPpm(out) : null};
}

function freshDir(work, name) {
  const dir = path.join(work, name, 'run');
  fs.mkdirSync(dir, {recursive: true});
  return dir;
}

async function sameScreen(page, expected, what) {
  const {count, first} = differingPixels(await canvasPixels(page), expected);
  if (count !== 0) fail(`${what}: the canvas differs from the headless screen (${count} pixels, first ${first})`);
  console.log(`${what}: the canvas matches the headless screen`);
}

// What the lines must have said, from what the program said in the page
// and when: each sentence on its line, but a move that another sentence
// followed within the quiet time (optional where the gap is too close to
// it to tell).
function expectedLines(said, kinds) {
  const out = [];
  said.forEach(([kind, text, time], i) => {
    const next = said[i + 1];
    const line = kinds[kind] === 'alert' ? 'live-alert' : 'live';
    if (kinds[kind] === 'move' && next) {
      const gap = next[2] - time;
      if (gap < kMoveQuietMs - kTimingSlackMs) return;
      if (gap < kMoveQuietMs + kTimingSlackMs) {
        out.push({line, text, optional: true});
        return;
      }
    }
    out.push({line, text, optional: false});
  });
  return out;
}

function compareLines(got, want, what) {
  let j = 0;
  for (const item of want) {
    if (j < got.length && got[j][0] === item.line && got[j][1] === item.text) {
      j++;
    } else if (!item.optional) {
      fail(`${what}: the ${item.line} line should say "${item.text}" next, but says ` +
           `${JSON.stringify(got.slice(j, j + 3).map((g) => g[0] + ': ' + g[1]))}`);
    }
  }
  if (j < got.length) fail(`${what}: the lines said more: ${JSON.stringify(got.slice(j).map((g) => g[1]))}`);
}

// --- The cases -------------------------------------------------------------

const cases = {};

// The live line's texts, typed with a fixed pause between keys, are the
// headless run's sentences, less the moves a later sentence replaced within
// the quiet time; file errors come on the alert line. One script for each
// kind of step; the last ends pixed, and the end notice says the last
// sentence.
const kNarrationScripts = [
  // The start-up menu, the mode, menu moves (wrapping), colours and steps.
  ['-', 'c{Up}{Up}{quiet}{Down}{Down}{Down}{Down}{Down}{Down}{quiet}{F2}++-{F3}+{F1}-'],
  // "Edit picture": moves (wrapping), Space, continuous painting, undo and
  // redo, the read-outs, a fill, then "Clear picture" and its undo.
  ['ega', '{Down}{Down}{Down}{Enter}+ {Right}{Right}{quiet}{Left}{Up}{Home}{quiet} {F4}{Right}{Right}{F4}{Ctrl+Z}{Ctrl+Z}' +
          '{Ctrl+Y}{Ctrl+Y}{Ctrl+Y}cwsf{Esc}{Up}{Enter}{Ctrl+Z}'],
  // The size prompt, the name prompt with Backspace and Esc, a save, a file
  // error and a load.
  ['v1', '{Up}{Up}{Enter}0{Esc}{Enter}0503{Up}{Up}{Up}{Enter}ABC{BS}D{Esc}{Enter}CAT{Enter}{Up}{Enter}NOPE{Enter}x' +
         '{Enter}CAT{Enter}'],
  // The tools, a mark taken away, mirror painting, and the end.
  ['v2', '{Down}{Down}{Down}{Enter}++ l{Right}{Right}{Down}{quiet}lr{Down}rb{Right}{Esc}mm{Left} {Esc}{Up}{Up}{Enter}' +
         'TOOLS{Enter}{Down}{Down}{Down}{Down}{Enter}'],
];

cases.narration = async ({context, address, options, work}) => {
  const kinds = sentenceKinds(options.site);
  for (const [n, [mode, script]] of kNarrationScripts.entries()) {
    const page = await open(context, address + (mode === '-' ? '' : `?mode=${mode}`));
    await typeSlowly(page, script);
    const {said, lines} = await page.evaluate(() => ({said: pixedPage.said, lines: window.lines}));
    const want = headless(options, freshDir(work, `narration-${n}`), mode, [script.replaceAll('{quiet}', '')]).sentences;
    const got = said.map(([kind, text]) => [kinds[kind], text]);
    for (let i = 0; i < Math.max(want.length, got.length); i++) {
      if (!got[i] || !want[i] || got[i][0] !== want[i][0] || got[i][1] !== want[i][1]) {
        fail(`${mode} "${script}": sentence ${i + 1} in the page is ${JSON.stringify(got[i])}, ` +
             `the headless run's ${JSON.stringify(want[i])}`);
      }
    }
    compareLines(lines, expectedLines(said, kinds), `${mode} "${script}"`);
    const moves = want.filter(([kind]) => kind === 'move').length;
    const movesSaid = lines.filter(([, text]) => said.some(([kind, t]) => kinds[kind] === 'move' && t === text)).length;
    console.log(`${mode}: ${want.length} sentences (${moves} moves), the lines said ${lines.length} ` +
                `(${movesSaid} moves, the last of their runs)`);
    if (n === kNarrationScripts.length - 1) {
      const notice = await page.evaluate(() => ({shown: !document.getElementById('ended').hidden,
                                                 said: document.getElementById('ended-said').textContent}));
      const last = lines[lines.length - 1][1];
      if (!notice.shown || notice.said !== last || !last.startsWith('pixed has ended')) {
        fail(`the end notice says "${notice.said}", the last sentence "${last}"`);
      }
      console.log(`the end notice says the last sentence: "${last}"`);
    }
    if (page.problems.length > 0) fail(`the page reported errors: ${page.problems.join('; ')}`);
    await page.close();
  }
};

// A save's sentence is on the line before its panel's animation has
// ended: before the first pause after Enter is over.
cases.said_first = async ({context, address}) => {
  const page = await open(context, address + '?mode=v2');
  await typeScript(page, '{Down}{Down}{Down}{Enter}+ {Esc}{Up}{Up}{Enter}BOX', 'presses');
  await settled(page);
  await page.evaluate(() => { pixedPage.stats.trace = []; window.lines.length = 0; });
  await page.keyboard.press('Enter');
  await settled(page);
  const {trace, lines} = await page.evaluate(() => ({trace: pixedPage.stats.trace, lines: window.lines}));
  const saved = lines.find(([, text]) => text.startsWith('Saved BOX.PIX'));
  if (!saved) fail(`the save said nothing on the line: ${JSON.stringify(lines)}`);
  const taken = trace.find(([what]) => what === 'key');
  const slept = trace.filter(([what, time]) => what === 'slept' && time >= taken[1]);
  if (slept.length < 10) fail(`the save's animation had ${slept.length} pauses`);
  if (saved[2] > slept[0][1]) {
    fail(`"${saved[1]}" came ${(saved[2] - taken[1]).toFixed(0)} ms after Enter, after the animation's first ` +
         `pause ended (${(slept[0][1] - taken[1]).toFixed(0)} ms)`);
  }
  console.log(`"${saved[1]}" was on the line ${(saved[2] - taken[1]).toFixed(1)} ms after Enter, before the ` +
              `first of the animation's ${slept.length} pauses ended`);
};

// The table of the picture: its rows, its cells by colour number and name
// (the palette's names), and its headers.
async function tableCells(page) {
  return page.evaluate(() => {
    const table = document.getElementById('picture-table');
    const names = {};
    for (const swatch of document.querySelectorAll('#palette [role="gridcell"]')) {
      names[swatch.dataset.colour] = swatch.getAttribute('aria-label');
    }
    const rows = Array.from(table.querySelectorAll('tbody tr'));
    const heads = Array.from(table.querySelectorAll('thead th')).map((th) => th.textContent);
    return {
      role: table.getAttribute('role'), shown: !document.getElementById('picture-area').hidden, heads,
      rows: rows.map((tr) => ({head: tr.querySelector('th[scope="row"]').textContent,
                               cells: Array.from(tr.querySelectorAll('td'), (td) => td.textContent)})),
      names,
    };
  });
}

async function tableIsFile(page, file, what) {
  const [width, height, ...cells] = fs.readFileSync(file, 'latin1').split('\r\n').filter((l) => l !== '').map(Number);
  const table = await tableCells(page);
  if (table.role !== 'table' || !table.shown) fail(`${what}: the table is ${table.role}, shown ${table.shown}`);
  const heads = ['row', ...Array.from({length: width}, (_, c) => `column ${c + 1}`)];
  if (table.heads.join('|') !== heads.join('|')) fail(`${what}: the column headers are ${table.heads.join(', ')}`);
  if (table.rows.length !== height) fail(`${what}: the table has ${table.rows.length} rows, the file ${height}`);
  table.rows.forEach((row, r) => {
    if (row.head !== `row ${r + 1}`) fail(`${what}: row ${r + 1} is headed "${row.head}"`);
    if (row.cells.length !== width) fail(`${what}: row ${r + 1} has ${row.cells.length} cells, the file ${width}`);
    row.cells.forEach((text, c) => {
      const colour = cells[r * width + c];
      if (text !== table.names[colour]) {
        fail(`${what}: cell ${c + 1}, ${r + 1} says "${text}", the file's colour is ${colour} ("${table.names[colour]}")`);
      }
    });
  });
  console.log(`${what}: the table is ${path.basename(file)}, cell for cell (${width} x ${height})`);
}

// The table follows the picture: after painting and a fill, an undo, a new
// size, and a load, it is the file each part saved (or loaded).
cases.table = async ({context, address, options, work}) => {
  for (const mode of ['ega', 'v2']) {
    const parts = [
      ['{Down}{Down}{Down}{Enter}++ {Right}+++ {PgDn}{F3}+ {Up}f{Esc}{Up}{Up}{Enter}T1{Enter}', 'T1.PIX'],
      ['{Ctrl+Z}{Enter}T2{Enter}', 'T2.PIX'],
      ['{Down}{Down}{Down}{Enter}1005{Up}{Enter}+++++ {Right} {Left}{Left}{Up} {Esc}{Up}{Up}{Enter}T3{Enter}', 'T3.PIX'],
      ['{Up}{Enter}T1{Enter}', 'T1.PIX'],
    ];
    const dir = freshDir(work, `table-${mode}`);
    headless(options, dir, mode, [parts.map(([script]) => script).join('')]);
    const page = await open(context, address + `?mode=${mode}`);
    for (const [script, file] of parts) {
      await typeScript(page, script, 'presses');
      await settled(page);
      await tableIsFile(page, path.join(dir, file), `${mode} after "${script}"`);
    }
    await page.close();
  }
};

// "11, 6: 4 red", "11, 6: now 4 red", "Cursor at 1, 1: 0 black": the cell
// a sentence names (counted from 1) and its colour.
function cellSaid(text) {
  const found = /(?:^|Cursor at )(\d+), (\d+): (?:now |already )?(\d+) /.exec(text);
  return found ? {col: Number(found[1]), row: Number(found[2]), colour: Number(found[3])} : null;
}
// "4, red": the active colour.
function colourSaid(text) {
  const found = /^(\d+), [a-z]/.exec(text);
  return found && !text.includes(':') ? Number(found[1]) : null;
}

// A picture drawn by ear in the page: every key decided from the live
// line alone. Choose 640 x 480, pick colour 4, paint three cells of a
// square at columns 11 and 12, rows 6 and 7 (counted from 1) and one cell
// at 1, 1 in colour 1, save it as BOX, reload the page, load BOX and check
// each painted cell and its neighbours with the cell read-out `c`.
cases.by_ear = async ({context, address, work}) => {
  const page = await open(context, address);
  let heard = 0;
  const tally = {keys: 0, sentences: 0, words: 0, silent: []};
  let at = {col: 1, row: 1};
  // Presses key and waits for what the line says next (a move's sentence
  // comes once the moves stop); the sentences heard.
  const press = async (key) => {
    await typeScript(page, key, 'presses');
    await settled(page);
    tally.keys++;
    try {
      await page.waitForFunction((n) => window.lines.length > n, {timeout: kMoveQuietMs + 750, polling: 20}, heard);
    } catch {
      tally.silent.push(key);
    }
    await sleep(60);
    const lines = await page.evaluate(() => window.lines.map(([, text]) => text));
    const now = lines.slice(heard);
    heard = lines.length;
    tally.sentences += now.length;
    for (const text of now) {
      tally.words += text.split(/\s+/).filter(Boolean).length;
      const cell = cellSaid(text);
      if (cell) at = cell;
    }
    return now;
  };
  const last = (said) => said[said.length - 1] || '';
  const until = async (key, done, most, what) => {
    for (let n = 0; n < most; n++) if (done(last(await press(key)))) return;
    fail(`${most} presses of ${key} did not bring ${what}`);
  };
  const goTo = async (col, row) => {
    for (let n = 0; n < 60 && (at.col !== col || at.row !== row); n++) {
      await press(at.col < col ? '{Right}' : at.col > col ? '{Left}' : at.row < row ? '{Down}' : '{Up}');
    }
    if (at.col !== col || at.row !== row) fail(`the cursor did not come to ${col}, ${row}`);
  };
  const start = await page.evaluate(() => window.lines.map(([, text]) => text));
  heard = start.length;
  if (!last(start).startsWith('Choose a mode.')) fail(`the page began by saying "${last(start)}"`);
  await press('c');
  await until('+', (s) => colourSaid(s) === 4, 20, 'colour 4');
  await until('{Down}', (s) => s.startsWith('Edit picture, 4 of 6'), 6, '"Edit picture"');
  await press('{Enter}');
  const painted = [[11, 6, 4], [12, 6, 4], [11, 7, 4], [1, 1, 1]];
  for (const [col, row, colour] of painted) {
    if (colour === 1) await until('-', (s) => colourSaid(s) === 1, 20, 'colour 1');
    await goTo(col, row);
    const there = cellSaid(last(await press('c')));
    if (!there || there.colour !== 0) fail(`before painting ${col}, ${row} the read-out said ${JSON.stringify(there)}`);
    const now = last(await press(' '));
    if (!now.startsWith(`${col}, ${row}: now ${colour} `)) fail(`Space at ${col}, ${row} said "${now}"`);
  }
  if (last(await press('{Esc}')) !== 'Main menu: Edit picture, 4 of 6') fail('Esc did not say the main menu');
  await until('{Up}', (s) => s.startsWith('Save picture, 2 of 6'), 6, '"Save picture"');
  await press('{Enter}');
  for (const letter of 'BOX') await press(letter);
  const saved = last(await press('{Enter}'));
  if (saved !== 'Saved BOX.PIX: 30 by 30, 4 cells painted: 3 of 4 red, 1 of 1 blue.') fail(`the save said "${saved}"`);

  await page.reload();
  await settled(page);
  await sleep(100);
  heard = (await page.evaluate(() => window.lines.length));
  at = {col: 1, row: 1};
  await press('c');
  await press('{Enter}');
  for (const letter of 'BOX') await press(letter);
  const loaded = last(await press('{Enter}'));
  if (loaded !== 'Loaded BOX.PIX: 30 by 30, 4 cells painted: 3 of 4 red, 1 of 1 blue.') fail(`the load said "${loaded}"`);
  await until('{Down}', (s) => s.startsWith('Edit picture, 4 of 6'), 6, '"Edit picture"');
  await press('{Enter}');
  const wrong = [];
  const toCheck = [[1, 1], [2, 1], [1, 2], [10, 6], [11, 6], [12, 6], [13, 6], [11, 7], [12, 7], [11, 8], [30, 30]];
  for (const [col, row] of toCheck) {
    await goTo(col, row);
    const cell = cellSaid(last(await press('c')));
    const want = (painted.find(([c, r]) => c === col && r === row) || [0, 0, 0])[2];
    if (!cell || cell.col !== col || cell.row !== row || cell.colour !== want) wrong.push(`${col}, ${row}: ${JSON.stringify(cell)}`);
  }
  if (wrong.length > 0) fail(`cells read back wrong: ${wrong.join('; ')}`);
  if (tally.silent.length > 0) fail(`keys that got no sentence: ${tally.silent.join(' ')}`);
  // The file the keys made: the four cells, the rest 0.
  let want = '30\r\n30\r\n';
  for (let row = 1; row <= 30; row++) {
    for (let col = 1; col <= 30; col++) want += `${(painted.find(([c, r]) => c === col && r === row) || [0, 0, 0])[2]}\r\n`;
  }
  const file = path.join(work, 'BOX.PIX');
  fs.writeFileSync(file, await page.evaluate(() => Array.from(pixedPage.program.FS.readFile('/pictures/BOX.PIX'),
                                                              (b) => String.fromCharCode(b)).join('')), 'latin1');
  if (fs.readFileSync(file, 'latin1') !== want) fail('BOX.PIX does not hold the cells the keys painted');
  await tableIsFile(page, file, 'after loading BOX');
  console.log(`by ear in the page: ${tally.keys} keys, ${tally.sentences} sentences, ${tally.words} words, ` +
              'every key said something');
};

// Under prefers-reduced-motion the panels' animations take no time (no
// pause is slept) and the screens after them are the headless run's.
cases.reduced_motion = async ({context, address, options, work}) => {
  const script = '{Down}{Down}{Down}{Enter}+ {Right} {Esc}{Up}{Up}{Enter}RM{Enter}{Down}{Down}{Down}{Enter}0504' +
                 '{Up}{Up}{Up}{Up}{Enter}RM{Enter}';
  const page = await open(context, address + '?mode=v2', [{name: 'prefers-reduced-motion', value: 'reduce'}]);
  await page.evaluate(() => { pixedPage.stats.trace = []; });
  await typeScript(page, script, 'presses');
  await settled(page);
  const trace = await page.evaluate(() => pixedPage.stats.trace);
  const slept = trace.filter(([what]) => what === 'sleep').length;
  if (slept > 0) fail(`under reduced motion the page slept ${slept} pauses`);
  const dir = freshDir(work, 'reduced');
  await sameScreen(page, headless(options, dir, 'v2', [script]).screen, 'reduced motion after save, size and load');
  // Without the preference the same keys pause.
  const moving = await open(context, address + '?mode=v2');
  await moving.evaluate(() => { pixedPage.stats.trace = []; });
  await typeScript(moving, '{Up}{Up}{Up}{Up}{Up}{Enter}', 'presses');
  await settled(moving);
  const pauses = (await moving.evaluate(() => pixedPage.stats.trace)).filter(([what]) => what === 'sleep').length;
  if (pauses === 0) fail('without reduced motion the save panel did not pause');
  console.log(`no pause slept under reduced motion; ${pauses} for the save panel without it`);
};

// The tool buttons from the keyboard: each a named button in the panel's
// tab order, Enter or Space on it chooses it (aria-pressed, and the
// editor's pointer tool), Mirror steps mirror painting as `m` does, and
// the buttons follow the `m` key.
cases.tool_keys = async ({context, address}) => {
  const menu = await open(context, address);
  if (!(await menu.evaluate(() => document.getElementById('tools-area').hidden))) {
    fail('the start-up menu shows the tool buttons');
  }
  await menu.close();
  const page = await open(context, address + '?mode=ega');
  await typeScript(page, '{Down}{Down}{Down}{Enter}', 'presses');
  await settled(page);
  const state = () => page.evaluate(() => ({
    pressed: Array.from(document.querySelectorAll('#tools button[aria-pressed="true"]'), (b) => b.textContent),
    tool: pixedPage.program._pixed_pointer_tool(), mirror: pixedPage.program._pixed_mirror_mode(),
    mode: document.getElementById('mirror-mode').textContent, focus: document.activeElement.textContent,
  }));
  let s = await state();
  if (s.pressed.join() !== 'Pen' || s.tool !== 0) fail(`at first the buttons say ${JSON.stringify(s)}`);
  await page.keyboard.press('F6');
  const want = [['Line', 'Enter', 1], ['Rectangle', ' ', 2], ['Box', 'Enter', 3], ['Fill', ' ', 4]];
  for (const [name, key, tool] of want) {
    for (let n = 0; n < 30 && (await state()).focus !== name; n++) await page.keyboard.press('Tab');
    await page.keyboard.press(key === ' ' ? 'Space' : key);
    s = await state();
    if (s.focus !== name || s.pressed.join() !== name || s.tool !== tool) fail(`after ${name}: ${JSON.stringify(s)}`);
  }
  await page.keyboard.press('Tab');
  await page.keyboard.press('Enter');
  s = await state();
  if (s.focus !== 'Mirror' || s.pressed.join() !== 'Fill,Mirror' || s.mirror !== 1 || s.mode !== 'left-right') {
    fail(`after Mirror: ${JSON.stringify(s)}`);
  }
  // Back to the screen: `m` steps it on, and the buttons follow.
  await page.keyboard.press('F6');
  await page.keyboard.press('F6');
  await typeScript(page, 'mmm', 'presses');
  await settled(page);
  s = await state();
  if (s.mirror !== 0 || s.pressed.join() !== 'Fill' || s.mode !== 'off') fail(`after mmm: ${JSON.stringify(s)}`);
  console.log('the tool buttons are reached, chosen and marked from the keyboard, and follow the m key');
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
