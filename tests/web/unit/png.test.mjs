// The page's reading of palette PNGs: the chunks, each row's filter undone,
// the indices unpacked at every depth, against PNGs written here with each
// filter made the way an encoder makes it.
import assert from 'node:assert/strict';
import {test} from 'node:test';
import zlib from 'node:zlib';
import {paletteImage, readChunks, unfilter, unpackIndices} from '../../../app/web/png.js';

function chunk(type, body) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(body.length, 0);
  head.write(type, 4, 'latin1');
  return Buffer.concat([head, Buffer.from(body), Buffer.alloc(4)]);  // the CRC is not read
}

function header(width, height, depth, type = 3, interlace = 0) {
  const body = Buffer.alloc(13);
  body.writeUInt32BE(width, 0);
  body.writeUInt32BE(height, 4);
  body[8] = depth;
  body[9] = type;
  body[12] = interlace;
  return chunk('IHDR', body);
}

const kSignature = Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]);

function png(...chunks) {
  return new Uint8Array(Buffer.concat([kSignature, ...chunks, chunk('IEND', [])]));
}

// Rows of width indices packed depth bits each, from the left.
function pack(indices, width, depth) {
  const stride = Math.ceil(width * depth / 8);
  const rows = new Uint8Array(stride * (indices.length / width));
  indices.forEach((index, i) => {
    const y = Math.floor(i / width);
    const bit = (i % width) * depth;
    rows[y * stride + (bit >> 3)] |= index << (8 - depth - (bit & 7));
  });
  return {rows, stride};
}

function paeth(a, b, c) {
  const p = a + b - c;
  const [pa, pb, pc] = [Math.abs(p - a), Math.abs(p - b), Math.abs(p - c)];
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// The raw data an encoder writes for rows, row y with filters[y % 5].
function filtered(rows, stride, filters) {
  const height = rows.length / stride;
  const raw = new Uint8Array((stride + 1) * height);
  for (let y = 0; y < height; y++) {
    const filter = filters[y % filters.length];
    raw[y * (stride + 1)] = filter;
    for (let x = 0; x < stride; x++) {
      const at = (dy, dx) => (y + dy >= 0 && x + dx >= 0 ? rows[(y + dy) * stride + x + dx] : 0);
      const [a, b, c] = [at(0, -1), at(-1, 0), at(-1, -1)];
      const predicted = [0, a, b, (a + b) >> 1, paeth(a, b, c)][filter];
      raw[y * (stride + 1) + 1 + x] = (rows[y * stride + x] - predicted) & 255;
    }
  }
  return raw;
}

// Numbers that make every predictor differ: a ramp with jumps.
const sample = (count, span) => Array.from({length: count}, (_, i) => (i * 7 + (i >> 2) * 13 + (i % 3) * 5) % span);

test('readChunks: the header, palette, opacities and data, up to IEND', () => {
  const bytes = png(header(3, 2, 8), chunk('PLTE', [1, 2, 3, 4, 5, 6]), chunk('tRNS', [9]),
                    chunk('IDAT', [10, 11]), chunk('tEXt', [65]), chunk('IDAT', [12]));
  const read = readChunks(bytes);
  assert.deepEqual(read.header, {width: 3, height: 2, depth: 8, type: 3, interlace: 0});
  assert.deepEqual(Array.from(read.palette), [1, 2, 3, 4, 5, 6]);
  assert.deepEqual(Array.from(read.alpha), [9]);
  assert.deepEqual(read.data.map((d) => Array.from(d)), [[10, 11], [12]]);
  // Nothing after IEND counts.
  const after = new Uint8Array([...bytes, ...chunk('PLTE', [7, 7, 7])]);
  assert.deepEqual(Array.from(readChunks(after).palette), [1, 2, 3, 4, 5, 6]);
  // No tRNS: no opacities; no IHDR: no header.
  assert.equal(readChunks(png(chunk('PLTE', [1, 2, 3]), chunk('IDAT', [1]), chunk('tEXt', new Array(20).fill(0)))).header,
               null);
  assert.equal(readChunks(png(header(1, 1, 8), chunk('PLTE', [1, 2, 3]))).alpha.length, 0);
});

test('readChunks: no PNG, or too short to be one', () => {
  const good = png(header(1, 1, 8), chunk('PLTE', [1, 2, 3]));
  const wrongSignature = good.slice();
  wrongSignature[1] = 81;
  assert.equal(readChunks(wrongSignature), null);
  assert.equal(readChunks(good.subarray(0, 32)), null);
  assert.notEqual(readChunks(good), null);
});

test('unfilter: each filter undone, above and left of the rows counting 0', () => {
  const stride = 7;
  const rows = Uint8Array.from(sample(stride * 10, 256));
  for (const filters of [[0], [1], [2], [3], [4], [4, 3, 2, 1, 0]]) {
    assert.deepEqual(unfilter(filtered(rows, stride, filters), stride, 10), rows, `filters ${filters}`);
  }
  // Paeth's ties: a (4) where it is as near as c (10) and nearer than b (13).
  const tie = Uint8Array.from([10, 13, 4, 50]);
  assert.deepEqual(unfilter(filtered(tie, 2, [0, 4]), 2, 2), tie);
  const unknown = filtered(rows, stride, [0]);
  unknown[3 * (stride + 1)] = 5;
  assert.equal(unfilter(unknown, stride, 10), null);
});

test('unpackIndices: every depth, rows ending within a byte', () => {
  for (const depth of [1, 2, 4, 8]) {
    for (const width of [1, 3, 9, 17]) {
      const indices = sample(width * 3, 1 << depth);
      const {rows, stride} = pack(indices, width, depth);
      assert.deepEqual(Array.from(unpackIndices(rows, width, 3, depth, stride)), indices, `depth ${depth}, ${width} wide`);
    }
  }
});

test('paletteImage: a palette PNG at every depth and filter, and the PNGs it leaves to the browser', async () => {
  const palette = [0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255];
  const image = (width, height, depth, {type = 3, interlace = 0, withPalette = true, bytesShort = 0} = {}) => {
    const indices = sample(width * height, Math.min(1 << depth, 4));
    const {rows, stride} = pack(indices, width, depth);
    const raw = filtered(rows, stride, [0, 1, 2, 3, 4]);
    const data = zlib.deflateSync(raw.subarray(0, raw.length - bytesShort));
    const parts = [header(width, height, depth, type, interlace)];
    if (withPalette) parts.push(chunk('PLTE', palette));
    parts.push(chunk('tRNS', [0, 128]));
    // The data split over two IDAT chunks, as encoders may.
    parts.push(chunk('IDAT', data.subarray(0, 5)), chunk('IDAT', data.subarray(5)));
    const bytes = png(...parts);
    return {indices, buffer: bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength)};
  };
  for (const depth of [1, 2, 4, 8]) {
    const {indices, buffer} = image(11, 6, depth);
    const read = await paletteImage(buffer);
    assert.equal(read.width, 11);
    assert.equal(read.height, 6);
    assert.deepEqual(Array.from(read.palette), palette);
    assert.deepEqual(Array.from(read.alpha), [0, 128]);
    assert.deepEqual(Array.from(read.indices), indices, `depth ${depth}`);
  }
  assert.equal(await paletteImage(image(4, 4, 8, {type: 2}).buffer), null, 'an RGB PNG');
  assert.equal(await paletteImage(image(4, 4, 8, {interlace: 1}).buffer), null, 'an interlaced one');
  assert.equal(await paletteImage(image(4, 4, 8, {withPalette: false}).buffer), null, 'one without a palette');
  assert.equal(await paletteImage(image(4, 4, 3).buffer), null, 'depth 3');
  assert.equal(await paletteImage(image(4, 4, 8, {bytesShort: 2}).buffer), null, 'the last row cut short');
  assert.equal(await paletteImage(image(4, 4, 8, {bytesShort: 5}).buffer), null, 'the last row missing');
});
