#!/usr/bin/env node
// Key to sentence in the page, in headless Chromium (bench/README.md):
//
//   NODE_PATH=tests/web/node_modules node bench/web/sentence_bench.js [--site=DIR] [--quick]
//
// For each kind of action, the time from the key event (its time stamp)
// to the moment its sentence is on the live line, as a screen reader's
// view of the page sees it (a MutationObserver on the line): median and
// 99th percentile. Keys are typed 30 ms after the program settled from the
// one before. A move's sentence waits for the moves to stop (250 ms) by
// design, and is measured apart.
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const {serve, launch, settled} = require('../../tests/web/browser.js');

const args = process.argv.slice(2);
const quick = args.includes('--quick');
const siteArgument = args.find((a) => a.startsWith('--site='));
const site = siteArgument ? siteArgument.slice(7) : path.join(__dirname, '../../build-web/site');

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
const percentile = (v, p) => [...v].sort((a, b) => a - b)[Math.min(v.length - 1, Math.ceil(p / 100 * v.length) - 1)];
const ms = (x) => x.toFixed(2) + ' ms';

const kEditor = ['ArrowDown', 'ArrowDown', 'ArrowDown', 'Enter'];

// name, keys before, the keys of one round (the last one is measured).
const kRows = [
  ['paint (Space)', [...kEditor, '+'], [['ArrowRight'], [' ']]],
  ['colour change (+)', [], [['+']]],
  ['continuous painting (F4)', kEditor, [['F4']]],
  ['undo (Ctrl+Z) of a paint', [...kEditor, '+'], [[' '], ['Control', 'z']]],
  ['cell read-out (c)', kEditor, [['c']]],
  ['fill (f)', kEditor, [['+'], ['f']]],
  ['menu item run (Enter on "Clear picture")', ['ArrowDown', 'ArrowDown'], [['Enter']]],
  ['cursor move (Right), after the quiet time', kEditor, [['ArrowRight']]],
];

async function press(page, chord) {
  for (const key of chord.slice(0, -1)) await page.keyboard.down(key);
  await page.keyboard.press(chord[chord.length - 1]);
  for (const key of chord.slice(0, -1).reverse()) await page.keyboard.up(key);
}

async function row(browser, base, [name, setup, round]) {
  const page = await browser.newPage();
  await page.goto(base + '?mode=v2');
  await settled(page);
  for (const key of setup) await page.keyboard.press(key);
  await settled(page);
  await sleep(400);
  await page.evaluate(() => {
    window.benchKeys = [];
    window.benchLines = [];
    window.addEventListener('keydown', (e) => window.benchKeys.push(e.timeStamp), true);
    for (const id of ['live', 'live-alert']) {
      new MutationObserver(() => window.benchLines.push(performance.now()))
          .observe(document.getElementById(id), {childList: true});
    }
  });
  const n = quick ? 30 : 150;
  const values = [];
  for (let i = 0; i < n; i++) {
    for (const [k, chord] of round.entries()) {
      const measured = k === round.length - 1;
      const before = await page.evaluate(() => [window.benchKeys.length, window.benchLines.length]);
      await press(page, chord);
      await settled(page);
      await sleep(name.includes('move') ? 400 : 30);
      if (!measured) continue;
      const [keys, lines] = await page.evaluate(() => [window.benchKeys, window.benchLines]);
      const key = keys[before[0]];
      const line = lines.slice(before[1]).find((t) => t >= key);
      if (key !== undefined && line !== undefined) values.push(line - key);
    }
  }
  await page.close();
  console.log(`key to sentence, ${name}: ${values.length} of ${n} keys said, median ${ms(median(values))}, ` +
              `99th ${ms(percentile(values, 99))}`);
}

(async () => {
  console.log(`machine: ${os.cpus().length} CPUs, ${os.cpus()[0].model}; load average ${os.loadavg().map((x) => x.toFixed(1)).join(' ')}`);
  const server = await serve(site);
  const base = `http://127.0.0.1:${server.address().port}/`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'pixed-bench-'));
  const browser = await launch(profile);
  console.log(`browser: ${await browser.version()}`);
  try {
    for (const r of kRows) await row(browser, base, r);
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
})().catch((error) => { console.error(error); process.exit(1); });
