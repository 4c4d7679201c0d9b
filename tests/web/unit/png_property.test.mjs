// A property of the page's PNG reader: on any file, generated palette PNGs
// (every depth, size, palette, opacities, filter, compression, interlace,
// split image data and other chunks) and the same files mutated (chunks
// dropped, doubled or swapped, bytes changed with or without their
// checksums made right, files cut), the page says what pixconv says:
// pixconv's message, or the same palette picture. For a PNG that is no
// palette PNG the page only checks the chunks and the image data and
// leaves the rest to the browser, so there it must refuse only what
// pixconv refuses, in its words.
//
// A short run in the suite, of the same files every time;
// PIXED_PNG_PROPERTY_SECONDS runs it for that long instead, from a seed of
// its own (scripts/fuzz --target page_png_property), and the figures of the run are
// printed at the end.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import {after, test} from 'node:test';
import zlib from 'node:zlib';
import fc from 'fast-check';
import {readPng} from '../../../app/web/png.js';
import {asPixconvSays, chunk, header, kSignature, pixconvProbe, rawImage} from './png_files.mjs';

const probe = pixconvProbe();
after(() => probe.close());

const picture = fc.record({
  width: fc.oneof(fc.integer({min: 1, max: 12}), fc.integer({min: 1, max: 40})),
  height: fc.oneof(fc.integer({min: 1, max: 12}), fc.integer({min: 1, max: 40})),
  depth: fc.constantFrom(1, 2, 4, 8),
  type: fc.oneof({weight: 9, arbitrary: fc.constant(3)}, {weight: 1, arbitrary: fc.constantFrom(0, 2, 4, 6)}),
  interlace: fc.oneof({weight: 3, arbitrary: fc.constant(0)}, {weight: 1, arbitrary: fc.constant(1)}),
  extraColours: fc.integer({min: -3, max: 3}),
  paletteTail: fc.oneof({weight: 19, arbitrary: fc.constant(0)}, {weight: 1, arbitrary: fc.integer({min: 1, max: 2})}),
  alpha: fc.option(fc.record({length: fc.integer({min: 0, max: 20}), where: fc.constantFrom('before', 'after', 'late'),
                              crcGood: fc.boolean()}), {freq: 2}),
  seed: fc.integer(),
  beyond: fc.oneof({weight: 9, arbitrary: fc.constant(false)}, {weight: 1, arbitrary: fc.constant(true)}),
  filters: fc.array(fc.integer({min: 0, max: 4}), {minLength: 1, maxLength: 5}),
  level: fc.integer({min: 0, max: 9}),
  windowBits: fc.integer({min: 9, max: 15}),
  parts: fc.integer({min: 1, max: 4}),
  others: fc.array(fc.record({name: fc.constantFrom('tEXt', 'abCd', 'gAMA', 'CRIT', 'IEND', 'PLTE', 'IHDR'),
                              at: fc.nat(), length: fc.integer({min: 0, max: 12})}), {maxLength: 2}),
});

function random(seed) {
  let state = seed >>> 0;
  return () => {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    return state >>> 8;
  };
}

// The file's chunks, in order, as {name, body, crcGood}.
function chunksOf(p) {
  const next = random(p.seed);
  const colours = Math.max(1, Math.min(256, (1 << p.depth) + p.extraColours));
  const palette = Array.from({length: colours * 3 + p.paletteTail}, () => next() & 255);
  const usable = Math.min(colours, 1 << p.depth);
  const indices = Array.from({length: p.width * p.height},
                             () => (p.beyond ? next() % (1 << p.depth) : next() % usable));
  const depth = p.type === 3 ? p.depth : 8;
  const raw = p.type === 3 ? rawImage(p.width, p.height, p.depth, indices, p) :
    rawImage(p.width * {0: 1, 2: 3, 4: 2, 6: 4}[p.type], p.height, 8, indices.flatMap((i) => new Array({0: 1, 2: 3, 4: 2, 6: 4}[p.type]).fill(i)), p);
  const z = zlib.deflateSync(raw, {level: p.level, windowBits: p.windowBits});
  const data = [];
  for (let i = 0; i < p.parts; i++) {
    data.push({name: 'IDAT', body: z.subarray(Math.floor(i * z.length / p.parts), Math.floor((i + 1) * z.length / p.parts))});
  }
  const ihdr = header(p.width, p.height, depth, p.type, p.interlace);
  const list = [{name: 'IHDR', body: ihdr.subarray(8, 21)}];
  const alpha = p.alpha && {name: 'tRNS', body: Buffer.from(Array.from({length: p.alpha.length}, () => next() & 255)),
                            crcGood: p.alpha.crcGood};
  if (alpha && p.alpha.where === 'before') list.push(alpha);
  if (p.type === 3 || p.type === 2 || p.type === 6) list.push({name: 'PLTE', body: Buffer.from(palette)});
  if (alpha && p.alpha.where === 'after') list.push(alpha);
  list.push(...data);
  if (alpha && p.alpha.where === 'late') list.push(alpha);
  list.push({name: 'IEND', body: Buffer.alloc(0)});
  for (const other of p.others) {
    const body = other.name === 'IHDR' ? ihdr.subarray(8, 21) : Buffer.from(Array.from({length: other.length}, () => next() & 255));
    list.splice(1 + (other.at % list.length), 0, {name: other.name, body});
  }
  return list;
}

// What is done to a file: to its chunks, then to its bytes.
const kNone = {chunks: [], bytes: [], fixChecksums: false, cut: null};
const mutation = fc.oneof(
  {weight: 2, arbitrary: fc.constant(kNone)},
  {weight: 1, arbitrary: fc.record({chunks: fc.array(fc.record({kind: fc.constantFrom('drop', 'double', 'swap'), at: fc.nat(),
                                                                 to: fc.nat()}), {minLength: 1, maxLength: 2}),
                                    bytes: fc.constant([]), fixChecksums: fc.constant(false), cut: fc.constant(null)})},
  {weight: 2, arbitrary: fc.record({chunks: fc.constant([]),
                                    bytes: fc.array(fc.record({at: fc.nat(), mask: fc.integer({min: 1, max: 255})}),
                                                    {minLength: 1, maxLength: 3}),
                                    fixChecksums: fc.boolean(), cut: fc.constant(null)})},
  {weight: 1, arbitrary: fc.record({chunks: fc.constant([]), bytes: fc.constant([]), fixChecksums: fc.constant(false),
                                    cut: fc.nat()})},
);

function fileOf(list, m) {
  list = list.slice();
  for (const {kind, at, to} of m.chunks) {
    const i = at % list.length;
    if (kind === 'drop' && list.length > 1) list.splice(i, 1);
    else if (kind === 'double') list.splice(i, 0, list[i]);
    else if (kind === 'swap') [list[i], list[to % list.length]] = [list[to % list.length], list[i]];
  }
  // Changes to the chunks' bodies, their checksums made right or not.
  if (m.fixChecksums) {
    const total = list.reduce((sum, c) => sum + c.body.length, 0);
    for (const {at, mask} of m.bytes) {
      if (total === 0) break;
      let where = at % total;
      const i = list.findIndex((c) => (where < c.body.length ? true : ((where -= c.body.length), false)));
      const body = Buffer.from(list[i].body);
      body[where] ^= mask;
      list[i] = {...list[i], body};
    }
  }
  let bytes = Buffer.concat([kSignature, ...list.map((c) => chunk(c.name, c.body, c.crcGood !== false))]);
  if (!m.fixChecksums) {
    bytes = Buffer.from(bytes);
    for (const {at, mask} of m.bytes) bytes[8 + (at % (bytes.length - 8))] ^= mask;
  }
  if (m.cut !== null) bytes = bytes.subarray(0, m.cut % (bytes.length + 1));
  return new Uint8Array(bytes);
}

const figures = {runs: 0, pictures: 0, notPalette: 0, refused: new Map()};

async function samePage(bytes) {
  const page = asPixconvSays(readPng(bytes));
  const pixconv = await probe.answer(bytes);
  figures.runs++;
  if (pixconv.refused || pixconv.size) {
    const words = (pixconv.refused || 'size').replace(/\d+/g, 'N');
    figures.refused.set(words, (figures.refused.get(words) || 0) + 1);
  } else if (pixconv.indexed === false) {
    figures.notPalette++;
  } else {
    figures.pictures++;
  }
  if (page.indexed === false && (pixconv.refused || pixconv.indexed === false)) {
    // Not a palette PNG: the browser's to decode; pixconv's library may
    // refuse what the page passed on.
    return;
  }
  if (process.env.PIXED_PNG_PROPERTY_DUMP && JSON.stringify(page) !== JSON.stringify(pixconv)) {
    fs.writeFileSync(process.env.PIXED_PNG_PROPERTY_DUMP, bytes);  // the file, to look into
  }
  assert.deepEqual(page, pixconv, `the page: ${JSON.stringify(page)}; pixconv: ${JSON.stringify(pixconv)}`);
}

test('the page reads generated and mutated PNGs as pixconv does', async () => {
  const seconds = Number(process.env.PIXED_PNG_PROPERTY_SECONDS || 0);
  const started = Date.now();
  // A failure found before is replayed with its seed and path
  // (PIXED_PNG_PROPERTY_SEED, PIXED_PNG_PROPERTY_PATH, as fast-check
  // printed them); PIXED_PNG_PROPERTY_DUMP names a file to write the
  // failing PNG to.
  const replay = process.env.PIXED_PNG_PROPERTY_SEED ?
    {seed: Number(process.env.PIXED_PNG_PROPERTY_SEED), path: process.env.PIXED_PNG_PROPERTY_PATH, endOnFailure: true} : {};
  await fc.assert(fc.asyncProperty(picture, mutation, async (p, m) => samePage(fileOf(chunksOf(p), m))),
                  {...(seconds > 0 ? {numRuns: Number.MAX_SAFE_INTEGER, interruptAfterTimeLimit: seconds * 1000,
                                      markInterruptAsFailure: false}
                                   : {numRuns: Number(process.env.PIXED_PNG_PROPERTY_RUNS || 1500), seed: 26}),
                   includeErrorInReport: true, ...replay});
  const refused = [...figures.refused].sort((a, b) => b[1] - a[1]).map(([w, n]) => `  ${n} ${w}`).join('\n');
  console.log(`${figures.runs} files in ${((Date.now() - started) / 1000).toFixed(1)} s: ${figures.pictures} palette ` +
              `pictures read alike, ${figures.notPalette} other PNGs, ` +
              `${figures.runs - figures.pictures - figures.notPalette} refused alike:\n${refused}`);
});
