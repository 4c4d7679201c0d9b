// The page's own PNG encoder: a palette PNG of the indices the program
// drew (pixconv export's pixels), so that the colour numbers are kept, and
// at more than one pixel a cell the scale in a text chunk ("pixed scale"),
// which pixconv import and the page's Add read to take the picture back
// cell by cell.
import {crc32, squeeze} from './deflate.js';

const kSignature = [137, 80, 78, 71, 13, 10, 26, 10];
export const scaleKeyword = 'pixed scale';

function chunk(type, body) {
  const out = new Uint8Array(12 + body.length);
  const view = new DataView(out.buffer);
  view.setUint32(0, body.length);
  for (let i = 0; i < 4; i++) out[4 + i] = type.charCodeAt(i);
  out.set(body, 8);
  view.setUint32(8 + body.length, crc32(out.subarray(4, 8 + body.length)));
  return out;
}

// The rows of a PNG's image data, unfiltered (filter byte 0), indices
// packed depth bits each from the left.
export function packRows(indices, width, height, depth) {
  const stride = Math.ceil(width * depth / 8);
  const raw = new Uint8Array((stride + 1) * height);
  for (let y = 0; y < height; y++) {
    const row = y * (stride + 1) + 1;
    for (let x = 0; x < width; x++) {
      const bit = x * depth;
      raw[row + (bit >> 3)] |= indices[y * width + x] << (8 - depth - (bit & 7));
    }
  }
  return raw;
}

// A palette PNG (Uint8Array) of width x height indices into palette (red,
// green and blue a colour, 16 or 256 colours), drawn at scale pixels a
// cell.
export async function palettePng(width, height, palette, indices, scale) {
  const depth = palette.length / 3 <= 16 ? 4 : 8;
  const header = new Uint8Array(13);
  const view = new DataView(header.buffer);
  view.setUint32(0, width);
  view.setUint32(4, height);
  header.set([depth, 3, 0, 0, 0], 8);
  const parts = [Uint8Array.from(kSignature), chunk('IHDR', header), chunk('PLTE', palette)];
  if (scale > 1) parts.push(chunk('tEXt', new TextEncoder().encode(`${scaleKeyword}\0${scale}`)));
  parts.push(chunk('IDAT', await squeeze(packRows(indices, width, height, depth), 'deflate')));
  parts.push(chunk('IEND', new Uint8Array(0)));
  const out = new Uint8Array(parts.reduce((sum, part) => sum + part.length, 0));
  let at = 0;
  for (const part of parts) {
    out.set(part, at);
    at += part.length;
  }
  return out;
}
