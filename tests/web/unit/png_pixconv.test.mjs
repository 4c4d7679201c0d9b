// The page's PNG reader against pixconv's on damaged and hostile files:
// each file's answer (pixconv's message, or the palette picture with its
// opacities) is the one written here and the one png_probe gives, pixconv's
// own reading of the same bytes.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import {after, test} from 'node:test';
import zlib from 'node:zlib';
import {readPng} from '../../../app/web/png.js';
import {asPixconvSays, chunk, header, iend, pixconvProbe, png, rawImage} from './png_files.mjs';

const probe = pixconvProbe();
after(() => probe.close());

const palette = chunk('PLTE', [10, 20, 30, 40, 50, 60, 70, 80, 90]);
const indices = [0, 1, 2, 1, 0, 2];
const data = (raw = rawImage(3, 2, 8, indices)) => chunk('IDAT', zlib.deflateSync(raw));
const picture = (alpha = [255, 255, 255]) => ({width: 3, height: 2, palette: [10, 20, 30, 40, 50, 60, 70, 80, 90], alpha,
                                               indices});
const damaged = (words) => ({refused: 'damaged PNG file: ' + words});
const H = header(3, 2, 8);

const cases = [
  ['a sound palette PNG with opacities', png(H, palette, chunk('tRNS', [0, 128]), data(), iend()), picture([0, 128, 255])],
  ['opacities with a wrong checksum are dropped', png(H, palette, chunk('tRNS', [0, 128], false), data(), iend()), picture()],
  ['opacities after the image data are dropped', png(H, palette, data(), chunk('tRNS', [0, 128]), iend()), picture()],
  ['opacities for more colours than the palette has are dropped',
   png(H, palette, chunk('tRNS', [0, 1, 2, 3]), data(), iend()), picture()],
  ['opacities before the palette are dropped', png(H, chunk('tRNS', [0]), palette, data(), iend()), picture()],
  ['the first of two opacities counts', png(H, palette, chunk('tRNS', [7]), chunk('tRNS', [9]), data(), iend()),
   picture([7, 255, 255])],
  ['a 13-byte palette', png(H, chunk('PLTE', new Array(13).fill(1)), data(), iend()),
   damaged('its palette (PLTE) is not a whole number of colours, or more than 256')],
  ['an empty palette', png(H, chunk('PLTE', []), data(), iend()), damaged('its palette (PLTE) is empty')],
  ['two palettes', png(H, palette, palette, data(), iend()), damaged('it holds a second palette (PLTE)')],
  ['a palette after the image data is passed over', png(H, palette, data(), chunk('PLTE', [1, 1, 1]), iend()), picture()],
  ['no palette', png(H, data(), iend()), damaged('its palette (PLTE) is missing before the image data (IDAT)')],
  ['the end before the image data', png(H, palette, iend(), data(), iend()),
   damaged('its end chunk (IEND) comes before the image data (IDAT)')],
  ['a second header', png(H, palette, H, data(), iend()), damaged('it holds a second header (IHDR)')],
  ['an unknown critical chunk', png(H, palette, chunk('CRIT', [1]), data(), iend()),
   damaged('it holds a chunk (CRIT) that must be understood to read the picture, and is unknown')],
  ['too little image data', png(H, palette, data(rawImage(3, 1, 8, indices)), iend()),
   damaged('the image data ends before the picture does')],
  ['image data whose stream stops short', png(H, palette, chunk('IDAT', zlib.deflateSync(rawImage(3, 2, 8, indices)).subarray(0, 12)), iend()),
   damaged('the image data ends before the picture does')],
  ['image data split by another chunk', (() => {
    const z = zlib.deflateSync(rawImage(3, 2, 8, indices));
    return png(H, palette, chunk('IDAT', z.subarray(0, 6)), chunk('tEXt', [65, 0, 66]), chunk('IDAT', z.subarray(6)), iend());
  })(), damaged('the image data ends before the picture does')],
  ['bytes after the stream\'s end are passed over',
   png(H, palette, chunk('IDAT', Buffer.concat([zlib.deflateSync(rawImage(3, 2, 8, indices)), Buffer.from('junk')])), iend()),
   picture()],
  ['a row\'s unknown filter', png(H, palette, data(Buffer.from([0, 0, 1, 2, 7, 1, 0, 2])), iend()),
   damaged('a row of the image data has an unknown filter')],
  ['an index beyond the palette', png(H, palette, data(rawImage(3, 2, 8, [0, 1, 3, 1, 0, 2])), iend()),
   damaged('a pixel\'s colour is not in the palette')],
  ['a damaged stream', png(H, palette, chunk('IDAT', Buffer.from([0x78, 0x9c, 0xff, 0xff, 0, 0])), iend()),
   damaged('the image data is damaged')],
  ['a wrong check of the stream', (() => {
    const z = zlib.deflateSync(rawImage(3, 2, 8, indices));
    z[z.length - 1] ^= 1;
    return png(H, palette, chunk('IDAT', z), iend());
  })(), damaged('the image data is damaged')],
  ['a wrong checksum of the palette', png(H, chunk('PLTE', [1, 2, 3], false), data(), iend()),
   damaged('the checksum of PLTE is wrong')],
  // A stream whose header declares a window of 256 bytes and that refers
  // back further: read with the largest window, as zlib and the browsers
  // read it.
  ['a stream that declares a small window', (() => {
    const half = Array.from({length: 256}, (_, i) => (Math.imul(i + 1, 2654435761) >>> 13) % 3);
    const z = zlib.deflateSync(rawImage(64, 8, 8, [...half, ...half]));
    z[0] = 0x08;  // CINFO 0
    z[1] = 0x1D;  // its check: 0x081D is a multiple of 31
    return png(header(64, 8, 8), palette, chunk('IDAT', z), iend());
  })(), null],
  ['1.5 MB of image data for one pixel', png(header(1, 1, 8), palette, chunk('IDAT', Buffer.alloc(1500000)), iend()),
   {refused: 'refused: the compressed image data is longer than the 4100 bytes a 1 x 1 picture can need'}],
  ['image data that inflates to 100 MB for one pixel',
   png(header(1, 1, 8), palette, chunk('IDAT', zlib.deflateSync(Buffer.alloc(100 << 20), {level: 9}).subarray(0, 4000)), iend()),
   {refused: 'refused: the image data inflates to more than the 2 bytes a 1 x 1 picture needs'}],
  ['a damaged 32 x 32 picture is told of its damage', png(header(32, 32, 8), palette, data(rawImage(32, 31, 8, new Array(32 * 31).fill(1))), iend()),
   damaged('the image data ends before the picture does')],
  ['a picture no PIX file can hold is refused by its header', png(header(128, 1, 8), palette, iend()),
   {size: 'is 128 x 1 pixels; a PIX picture holds at most 127 x 127 cells'}],
  ['an RGB PNG is the browser\'s to decode', png(header(1, 1, 8, 2), chunk('IDAT', zlib.deflateSync(Buffer.from([0, 1, 2, 3]))), iend()),
   {indexed: false}],
  ['an RGB PNG that inflates beyond its size is refused all the same',
   png(header(1, 1, 8, 2), chunk('IDAT', zlib.deflateSync(Buffer.alloc(100))), iend()),
   {refused: 'refused: the image data inflates to more than the 4 bytes a 1 x 1 picture needs'}],
];

test('damaged and hostile PNGs: the page reads each as pixconv does', async () => {
  for (const [what, bytes, want] of cases) {
    const page = asPixconvSays(readPng(bytes));
    const pixconv = await probe.answer(bytes);
    if (want) assert.deepEqual(page, want, what);
    assert.deepEqual(page, pixconv, `${what}: the page against pixconv`);
  }
});

test('a palette PNG at every depth, interlaced or not, gives pixconv\'s indices', async () => {
  for (const depth of [1, 2, 4, 8]) {
    for (const interlace of [0, 1]) {
      const [w, h] = [13, 11];
      const pixels = Array.from({length: w * h}, (_, i) => (i * 5 + (i >> 3)) % Math.min(1 << depth, 5));
      const bytes = png(header(w, h, depth, 3, interlace), chunk('PLTE', [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15]),
                        chunk('IDAT', zlib.deflateSync(rawImage(w, h, depth, pixels, {interlace, filters: [0, 1, 2, 3, 4]}))),
                        iend());
      const page = asPixconvSays(readPng(bytes));
      assert.deepEqual(page.indices, pixels, `depth ${depth}, interlace ${interlace}`);
      assert.deepEqual(page, await probe.answer(bytes), `depth ${depth}, interlace ${interlace}: against pixconv`);
    }
  }
});

// Files the property test found where the page and pixconv parted, kept
// here once mended (found/): how pixconv's library hands zlib the image
// data in stretches decides where such a file stops. And one more made
// here: an interlaced picture whose rows are all given before its last
// chunk, followed by a chunk that does not end the stream.
test('files the property test found: read as pixconv reads them', async () => {
  const found = new URL('./found/', import.meta.url);
  const files = fs.readdirSync(found).map((name) => [name, new Uint8Array(fs.readFileSync(new URL(name, found)))]);
  const raw = rawImage(1, 19, 1, new Array(19).fill(0), {interlace: 1, filters: [1]});
  const z = zlib.deflateSync(raw, {level: 1, windowBits: 9});
  const [first, second] = [z.subarray(0, 4), z.subarray(4, 8)];
  files.push(['interlaced, the last chunk not the stream\'s end',
              png(header(1, 19, 1, 3, 1), chunk('PLTE', [1, 2, 3]), chunk('IDAT', first), chunk('IDAT', second),
                  chunk('IDAT', second), iend())]);
  assert.ok(files.length >= 4);
  for (const [name, bytes] of files) {
    const page = asPixconvSays(readPng(bytes));
    assert.deepEqual(page, damaged('the image data ends before the picture does'), name);
    assert.deepEqual(page, await probe.answer(bytes), `${name}: against pixconv`);
  }
});
