// The page's reading of palette PNGs: each row's filter undone and the
// indices unpacked at every depth, against rows written here with each
// filter made the way an encoder makes it; the size of the image data a
// picture needs, as pixconv counts it. (Whole files, damaged ones too, are
// compared with pixconv's reading in png_pixconv.test.mjs and
// png_property.test.mjs.)
import assert from 'node:assert/strict';
import {test} from 'node:test';
import {imageDataBytes, unfilter, unpackIndices} from '../../../app/web/png.js';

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

test('imageDataBytes: every row of every pass, a filter byte each', () => {
  // 1 x 1 at 8 bits: one filter byte and one pixel.
  assert.equal(imageDataBytes({width: 1, height: 1, depth: 8, type: 3, interlace: 0}), 2);
  assert.equal(imageDataBytes({width: 30, height: 30, depth: 4, type: 3, interlace: 0}), 30 * 16);
  assert.equal(imageDataBytes({width: 2, height: 2, depth: 16, type: 6, interlace: 0}), 2 * 17);
  // Interlaced 3 x 3: passes 1 (1 x 1), 4 (1 x 1), 5 (2 x 1), 6 (1 x 2), 7 (3 x 1).
  assert.equal(imageDataBytes({width: 3, height: 3, depth: 8, type: 3, interlace: 1}), 2 + 2 + 3 + 2 * 2 + 4);
});
