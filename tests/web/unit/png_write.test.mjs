// The page's PNG encoder: its CRC-32 against the check value of the
// polynomial, and palette PNGs of every scale and both palettes read back
// by zlib and by the page's own reader to the very indices, the scale in
// the text chunk that import reads.
import assert from 'node:assert/strict';
import {test} from 'node:test';
import zlib from 'node:zlib';
import {crc32} from '../../../app/web/deflate.js';
import {readPng, statedScale} from '../../../app/web/png.js';
import {packRows, palettePng} from '../../../app/web/png_write.js';

test('CRC-32 gives the check value of its polynomial, in one piece or two', () => {
  const bytes = new TextEncoder().encode('123456789');
  assert.equal(crc32(bytes), 0xCBF43926);
  assert.equal(crc32(bytes.subarray(4), crc32(bytes.subarray(0, 4))), 0xCBF43926);
  assert.equal(crc32(new Uint8Array(0)), 0);
});

test('a palette PNG holds the indices, its chunks checksummed, the scale told', async () => {
  for (const colours of [16, 256]) {
    for (const [width, height, scale] of [[1, 1, 1], [7, 3, 4], [5, 2, 32]]) {
      const palette = Uint8Array.from({length: colours * 3}, (_, i) => (i * 7) & 255);
      const indices = Uint8Array.from({length: width * height}, (_, i) => (i * 37 + 5) % colours);
      const png = await palettePng(width, height, palette, indices, scale);
      const view = new DataView(png.buffer, png.byteOffset);
      // Every chunk's CRC is over its type and body.
      for (let at = 8; at < png.length;) {
        const length = view.getUint32(at);
        assert.equal(view.getUint32(at + 8 + length), crc32(png.subarray(at + 4, at + 8 + length)),
                     `the CRC of the chunk at ${at}`);
        at += 12 + length;
      }
      const depth = png[24];
      assert.equal(depth, colours === 16 ? 4 : 8);
      assert.equal(statedScale(png), scale > 1 ? scale : 0);
      const data = [];
      for (let at = 8; at < png.length;) {
        const length = view.getUint32(at);
        if (String.fromCharCode(...png.subarray(at + 4, at + 8)) === 'IDAT') data.push(png.subarray(at + 8, at + 8 + length));
        at += 12 + length;
      }
      assert.deepEqual(new Uint8Array(zlib.inflateSync(Buffer.concat(data))), packRows(indices, width, height, depth));
      const read = readPng(png);
      assert.deepEqual(read.palette, palette);
      assert.deepEqual(read.indices, indices, `${colours} colours, ${width} x ${height}`);
    }
  }
});

test('a stated scale outside 2 to 64, or in other words, is none', () => {
  const text = (words) => {
    const body = Buffer.from(words, 'latin1');
    const head = Buffer.alloc(8);
    head.writeUInt32BE(body.length, 0);
    head.write('tEXt', 4, 'latin1');
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), body])));
    return Buffer.concat([head, body, crc]);
  };
  const ihdr = Buffer.from('0000000d494844520000000100000001080300000000000000', 'hex');
  const end = Buffer.from('0000000049454e4400000000', 'hex');
  const signature = Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]);
  for (const [words, scale] of [['pixed scale\u00008', 8], ['pixed scale\u000065', 0], ['pixed scale\u00001', 0],
                                ['pixed scale\u00008x', 0], ['Comment\u00008', 0], ['pixed scale\u000064', 64]]) {
    assert.equal(statedScale(new Uint8Array(Buffer.concat([signature, ihdr, text(words), end]))), scale, words);
  }
});
