// PNG files made chunk by chunk for the page's PNG tests, and pixconv's
// answers to them: png_probe (tests/web/png_probe.cpp) reads each file as
// pixconv import does and says what it found.
import {spawn} from 'node:child_process';
import {createInterface} from 'node:readline';
import zlib from 'node:zlib';

export const kSignature = Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]);

// A chunk with its checksum (wrong when crcGood is false).
export function chunk(type, body, crcGood = true) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(body.length, 0);
  head.write(type, 4, 'latin1');
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE((zlib.crc32(Buffer.concat([head.subarray(4), Buffer.from(body)])) ^ (crcGood ? 0 : 1)) >>> 0, 0);
  return Buffer.concat([head, Buffer.from(body), crc]);
}

export function header(width, height, depth, type = 3, interlace = 0) {
  const body = Buffer.alloc(13);
  body.writeUInt32BE(width, 0);
  body.writeUInt32BE(height, 4);
  body[8] = depth;
  body[9] = type;
  body[12] = interlace;
  return chunk('IHDR', body);
}

export const png = (...chunks) => new Uint8Array(Buffer.concat([kSignature, ...chunks]));
export const iend = () => chunk('IEND', []);

const kPasses = [[0, 0, 8, 8], [4, 0, 8, 8], [0, 4, 4, 8], [2, 0, 4, 4], [0, 2, 2, 4], [1, 0, 2, 2], [0, 1, 1, 2]];

function paeth(a, b, c) {
  const p = a + b - c;
  const [pa, pb, pc] = [Math.abs(p - a), Math.abs(p - b), Math.abs(p - c)];
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// The raw image data of a palette picture: each pass's rows (one pass when
// not interlaced), indices packed depth bits each, row y of a pass with
// filter filters[y % filters.length].
export function rawImage(width, height, depth, indices, {interlace = 0, filters = [0]} = {}) {
  const passes = interlace ? kPasses : [[0, 0, 1, 1]];
  const parts = [];
  for (const [x0, y0, dx, dy] of passes) {
    const w = width > x0 ? Math.ceil((width - x0) / dx) : 0;
    const h = height > y0 ? Math.ceil((height - y0) / dy) : 0;
    if (w === 0 || h === 0) continue;
    const stride = Math.ceil(w * depth / 8);
    let above = new Uint8Array(stride);
    for (let y = 0; y < h; y++) {
      const row = new Uint8Array(stride);
      for (let x = 0; x < w; x++) {
        const bit = x * depth;
        row[bit >> 3] |= indices[(y0 + y * dy) * width + x0 + x * dx] << (8 - depth - (bit & 7));
      }
      const filter = filters[y % filters.length];
      const out = new Uint8Array(stride + 1);
      out[0] = filter;
      for (let x = 0; x < stride; x++) {
        const a = x > 0 ? row[x - 1] : 0;
        const b = above[x];
        const c = x > 0 ? above[x - 1] : 0;
        out[x + 1] = (row[x] - [0, a, b, (a + b) >> 1, paeth(a, b, c)][filter]) & 255;
      }
      parts.push(out);
      above = row;
    }
  }
  return Buffer.concat(parts);
}

// One program of png_probe for the whole test file: answer(bytes) resolves
// to its JSON answer.
export function pixconvProbe() {
  const program = process.env.PIXED_PNG_PROBE;
  if (!program) throw new Error('PIXED_PNG_PROBE names no png_probe');
  const child = spawn(program, [], {stdio: ['pipe', 'pipe', 'inherit']});
  const waiting = [];
  createInterface({input: child.stdout}).on('line', (line) => waiting.shift()(JSON.parse(line)));
  return {
    answer(bytes) {
      return new Promise((resolve) => {
        waiting.push(resolve);
        child.stdin.write(Buffer.from(bytes).toString('base64') + '\n');
      });
    },
    close() { child.stdin.end(); },
  };
}

// The page's readPng answer in png_probe's terms: pixconv's message, the
// size refusal, no palette PNG, or the palette picture with an opacity for
// every colour (opaque beyond the tRNS chunk).
export function asPixconvSays(read) {
  if (read.error) return {refused: read.error};
  if (read.tooLarge) return {size: `is ${read.width} x ${read.height} pixels; a PIX picture holds at most 127 x 127 cells`};
  if (!read.indices) return {indexed: false};
  const count = read.palette.length / 3;
  return {width: read.width, height: read.height, palette: Array.from(read.palette),
          alpha: Array.from({length: count}, (_, i) => (i < read.alpha.length ? read.alpha[i] : 255)),
          indices: Array.from(read.indices)};
}
