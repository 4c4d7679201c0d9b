#!/usr/bin/env node
// The page's figures in headless Chromium (bench/README.md):
//
//   NODE_PATH=tests/web/node_modules node bench/web/web_bench.js [--site=DIR] [--quick] [WHAT...]
//
// load      address to the end of the first present, and to the frame after it
// latency   key event to the end of the present that shows its effect
// pointer   the same for a press on a cell and for a 30-cell drag
// redraw    the same for "Clear picture" (a full redraw)
// animations  each panel animation against the sum of its pauses
// idle      the page's own CPU time over 10 s of waiting for a key
// sizes     the .wasm and the .js, plain and gzip -9
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const {serve, launch, settled} = require('../../tests/web/browser.js');

const args = process.argv.slice(2);
const quick = args.includes('--quick');
const siteArgument = args.find((a) => a.startsWith('--site='));
const site = siteArgument ? siteArgument.slice(7) : path.join(__dirname, '../../build-web/site');

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
const percentile = (v, p) => [...v].sort((a, b) => a - b)[Math.min(v.length - 1, Math.ceil(p / 100 * v.length) - 1)];
const ms = (x) => x.toFixed(2) + ' ms';

async function open(browser, address) {
  const page = await browser.newPage();
  await page.goto(address);
  await settled(page);
  return page;
}

async function load(browser, base) {
  const presents = [];
  const frames = [];
  const runs = quick ? 3 : 10;
  for (let i = 0; i < runs; i++) {
    const page = await open(browser, base + '?mode=ega');
    await page.waitForFunction(() => pixedPage.stats.firstFrame !== null);
    const s = await page.evaluate(() => pixedPage.stats);
    presents.push(s.firstPresent);
    frames.push(s.firstFrame);
    await page.close();
  }
  console.log(`load to first present (${runs} loads): median ${ms(median(presents))}, worst ${ms(Math.max(...presents))}`);
  console.log(`load to first frame shown: median ${ms(median(frames))}, worst ${ms(Math.max(...frames))}`);
}

// Types key n times, 15 ms apart, after the keys of setup; the latencies of
// the keys that changed the screen.
async function latencies(browser, base, setup, key, n) {
  const page = await open(browser, base + '?mode=ega');
  for (const k of setup) await page.keyboard.press(k);
  await settled(page);
  await page.evaluate(() => { pixedPage.stats.keyLatencies = []; });
  for (let i = 0; i < n; i++) {
    await page.keyboard.press(key);
    await sleep(15);
  }
  await settled(page);
  const values = await page.evaluate(() => pixedPage.stats.keyLatencies);
  await page.close();
  return values;
}

async function latency(browser, base) {
  const n = quick ? 50 : 200;
  const rows = [
    ['cursor move (Right)', ['ArrowDown', 'ArrowDown', 'ArrowDown', 'Enter'], 'ArrowRight'],
    ['paint (Space)', ['ArrowDown', 'ArrowDown', 'ArrowDown', 'Enter', '+'], ' '],
    ['colour change (+)', [], '+'],
    ['menu move (Down)', [], 'ArrowDown'],
  ];
  for (const [name, setup, key] of rows) {
    const v = await latencies(browser, base, setup, key, n);
    console.log(`key to canvas, ${name}: ${v.length} keys, median ${ms(median(v))}, 99th ${ms(percentile(v, 99))}`);
  }
}

// The middle of cell (c, r) on the page, in CSS pixels.
async function cellPoint(page, c, r) {
  return page.evaluate((col, row) => {
    const canvas = document.getElementById('screen');
    const box = canvas.getBoundingClientRect();
    return {x: box.left + (10 * col + 5) * box.width / canvas.width,
            y: box.top + (10 * row + 5) * box.height / canvas.height};
  }, c, r);
}

// In the grid editor: n presses of the left button on cells far apart (each
// a jump and a paint), 15 ms apart; then drags of 30 cells, each one move
// from column 0 to column 29 after its press. The latency of each press,
// and of each drag's move.
async function pointerLatency(browser, base) {
  const n = quick ? 50 : 200;
  const page = await open(browser, base + '?mode=ega');
  for (const k of ['ArrowDown', 'ArrowDown', 'ArrowDown', 'Enter', '+']) await page.keyboard.press(k);
  await settled(page);
  await page.evaluate(() => { pixedPage.stats.keyLatencies = []; });
  for (let i = 0; i < n; i++) {
    const at = await cellPoint(page, i % 2 * 27 + 1, i % 30);
    await page.mouse.move(at.x, at.y);
    await page.mouse.down();
    await sleep(15);
    await page.mouse.up();
    await sleep(15);
  }
  await settled(page);
  const presses = await page.evaluate(() => pixedPage.stats.keyLatencies);
  const drags = [];
  for (let i = 0; i < (quick ? 20 : 50); i++) {
    const from = await cellPoint(page, 0, i % 30);
    const to = await cellPoint(page, 29, i % 30);
    await page.mouse.move(from.x, from.y);
    await page.mouse.down();
    await sleep(15);
    await settled(page);
    await page.mouse.move(to.x, to.y);
    await sleep(15);
    await settled(page);
    drags.push(await page.evaluate(() => pixedPage.stats.keyLatencies.slice(-1)[0]));
    await page.mouse.up();
    await sleep(15);
  }
  await page.close();
  console.log(`pointer to canvas, press on a cell: ${presses.length} presses, median ${ms(median(presses))}, ` +
              `99th ${ms(percentile(presses, 99))}`);
  console.log(`pointer to canvas, 30-cell drag: ${drags.length} drags, median ${ms(median(drags))}, ` +
              `99th ${ms(percentile(drags, 99))}`);
}

async function redraw(browser, base) {
  const v = await latencies(browser, base, ['ArrowDown', 'ArrowDown'], 'Enter', quick ? 30 : 100);
  console.log(`key to canvas, Clear picture (full redraw): ${v.length} keys, median ${ms(median(v))}, 99th ${ms(percentile(v, 99))}`);
}

// From the key press the program takes to its next wait for a key.
async function timed(page, key) {
  await page.evaluate(() => { pixedPage.stats.trace = []; });
  await page.keyboard.press(key);
  await settled(page);
  const trace = await page.evaluate(() => pixedPage.stats.trace);
  const taken = trace.find((e) => e[0] === 'key');
  const wait = trace.find((e) => e[0] === 'wait' && e[1] >= taken[1]);
  return wait[1] - taken[1];
}

async function animations(browser, base) {
  const rows = [
    // name, keys to the menu item, key that starts it, target; then the key that ends it, target
    ['Load panel', [], 602, 1806],
    ['Save panel', ['ArrowDown'], 602, 1806],
    ['Size panel', ['ArrowDown', 'ArrowDown', 'ArrowDown', 'ArrowDown'], 301, 933],
  ];
  const reps = quick ? 2 : 5;
  const page = await open(browser, base + '?mode=ega');
  for (const [name, moves, rising, sinking] of rows) {
    const up = [];
    const down = [];
    for (let r = 0; r < reps; r++) {
      for (const k of moves) await page.keyboard.press(k);
      await settled(page);
      up.push(await timed(page, 'Enter'));
      down.push(await timed(page, 'Escape'));
      for (let n = 0; n < moves.length; n++) await page.keyboard.press('ArrowUp');
      await settled(page);
    }
    const worstUp = Math.max(...up);
    const worstDown = Math.max(...down);
    console.log(`${name} rising: worst of ${reps} ${ms(worstUp)} against ${rising} ms ` +
                `(${((worstUp / rising - 1) * 100).toFixed(2)} %), best ${ms(Math.min(...up))}`);
    console.log(`${name} sinking: worst of ${reps} ${ms(worstDown)} against ${sinking} ms ` +
                `(${((worstDown / sinking - 1) * 100).toFixed(2)} %), best ${ms(Math.min(...down))}`);
  }
  await page.close();
}

async function idle(browser, base) {
  const page = await open(browser, base + '?mode=ega');
  const cdp = await page.createCDPSession();
  await cdp.send('Performance.enable');
  await sleep(1000);
  const metrics = async () => Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
  const before = await metrics();
  await sleep(10000);
  const after = await metrics();
  const d = (name) => ((after[name] - before[name]) * 1000).toFixed(2) + ' ms';
  console.log(`idle 10 s waiting for a key: TaskDuration ${d('TaskDuration')}, ScriptDuration ${d('ScriptDuration')}, ` +
              `LayoutCount +${after.LayoutCount - before.LayoutCount}, RecalcStyleCount +${after.RecalcStyleCount - before.RecalcStyleCount}`);
  await page.close();
}

function sizes() {
  for (const name of fs.readdirSync(site).filter((n) => /\.(wasm|js|html)$/.test(n)).sort()) {
    const bytes = fs.readFileSync(path.join(site, name));
    const gz = zlib.gzipSync(bytes, {level: 9}).length;
    console.log(`${name}: ${bytes.length} bytes, gzip -9 ${gz} bytes`);
  }
}

(async () => {
  const which = args.filter((a) => !a.startsWith('--'));
  const want = (w) => which.length === 0 || which.includes(w);
  console.log(`machine: ${os.cpus().length} CPUs, ${os.cpus()[0].model}; load average ${os.loadavg().map((x) => x.toFixed(1)).join(' ')}`);
  const server = await serve(site);
  const base = `http://127.0.0.1:${server.address().port}/`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'pixed-bench-'));
  const browser = await launch(profile);
  console.log(`browser: ${await browser.version()}`);
  try {
    if (want('sizes')) sizes();
    if (want('load')) await load(browser, base);
    if (want('latency')) await latency(browser, base);
    if (want('pointer')) await pointerLatency(browser, base);
    if (want('redraw')) await redraw(browser, base);
    if (want('animations')) await animations(browser, base);
    if (want('idle')) await idle(browser, base);
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
})().catch((error) => { console.error(error); process.exit(1); });
