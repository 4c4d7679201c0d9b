// PNG in the page: the PNG of a stored picture, and the PIX picture of a
// PNG file that "Add a picture" takes. The colours and their mapping are
// pixconv's, compiled into the program (app/web/web_png.cpp), so each
// conversion is handed the running program. The PNG out is a palette PNG
// of the program's indices, encoded by the page (png_write.js); the
// browser's own codec decodes, so what pixconv reads beyond 8-bit colours
// (16-bit samples, gamma, colour profiles) is not the page's: the browser
// reduces 16-bit samples itself and is told to leave colour spaces alone. A
// palette PNG's indices, which the browser's decoder does not give, are
// read here (readChunks, unfilter, unpackIndices), so that they are kept as
// pixconv keeps them, and so is the scale a file states it was drawn at.
import {palettePng, scaleKeyword} from './png_write.js';

const kSignature = [137, 80, 78, 71, 13, 10, 26, 10];

// The chunks of a PNG that a palette image is made of: its header (null
// when there is none), its palette (null: none), its opacities and its
// compressed data, in order, and the scale its text states (0: none, as
// pixconv reads it: 2 to 64); null when bytes is no PNG. Reading stops at
// IEND, or at a chunk that runs past the end.
export function readChunks(bytes) {
  if (bytes.length < 33 || kSignature.some((b, i) => bytes[i] !== b)) return null;
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  let header = null;
  let palette = null;
  let alpha = new Uint8Array(0);
  let scale = 0;
  const data = [];
  for (let at = 8; at + 12 <= bytes.length;) {
    const length = view.getUint32(at);
    const type = String.fromCharCode(...bytes.subarray(at + 4, at + 8));
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR' && length >= 13) {
      header = {width: view.getUint32(at + 8), height: view.getUint32(at + 12), depth: body[8], type: body[9],
                interlace: body[12]};
    } else if (type === 'PLTE') {
      palette = body;
    } else if (type === 'tRNS') {
      alpha = body;
    } else if (type === 'IDAT') {
      data.push(body);
    } else if (type === 'tEXt' && scale === 0) {
      const text = String.fromCharCode(...body);
      const match = text.startsWith(scaleKeyword + '\0') && /^[0-9]{1,2}$/.exec(text.slice(scaleKeyword.length + 1));
      if (match && Number(match[0]) >= 2 && Number(match[0]) <= 64) scale = Number(match[0]);
    } else if (type === 'IEND') {
      break;
    }
    at += 12 + length;
  }
  return {header, palette, alpha, data, scale};
}

// The rows of stride bytes each that the inflated raw data holds, each
// row's filter undone (one byte a pixel at most, so the left neighbour is
// the byte before); null when a row's filter is unknown.
export function unfilter(raw, stride, height) {
  const rows = new Uint8Array(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1);
    const out = rows.subarray(y * stride, (y + 1) * stride);
    const above = y > 0 ? rows.subarray((y - 1) * stride, y * stride) : new Uint8Array(stride);
    for (let x = 0; x < stride; x++) {
      const a = x > 0 ? out[x - 1] : 0;
      const b = above[x];
      const c = x > 0 ? above[x - 1] : 0;
      let predicted = 0;
      if (filter === 1) predicted = a;
      else if (filter === 2) predicted = b;
      else if (filter === 3) predicted = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c;
        const pa = Math.abs(p - a);
        const pb = Math.abs(p - b);
        const pc = Math.abs(p - c);
        predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      } else if (filter !== 0) return null;
      out[x] = (line[x] + predicted) & 255;
    }
  }
  return rows;
}

// The palette indices of width x height pixels packed depth bits each,
// from the left, in rows of stride bytes.
export function unpackIndices(rows, width, height, depth, stride) {
  const indices = new Uint8Array(width * height);
  const mask = (1 << depth) - 1;
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      const bit = x * depth;
      indices[y * width + x] = (rows[y * stride + (bit >> 3)] >> (8 - depth - (bit & 7))) & mask;
    }
  }
  return indices;
}

// A palette PNG's size, palette, opacities and indices; null for any
// other PNG (and for an interlaced one: the browser's colours serve).
export async function paletteImage(buffer) {
  const chunks = readChunks(new Uint8Array(buffer));
  if (!chunks) return null;
  const {header, palette, alpha, data} = chunks;
  if (!header || header.type !== 3 || header.interlace !== 0 || !palette || ![1, 2, 4, 8].includes(header.depth)) {
    return null;
  }
  const {width, height, depth} = header;
  const raw = new Uint8Array(await new Response(new Blob(data).stream()
      .pipeThrough(new DecompressionStream('deflate'))).arrayBuffer());
  const stride = Math.ceil(width * depth / 8);
  if (raw.length < (stride + 1) * height) return null;
  const rows = unfilter(raw, stride, height);
  if (!rows) return null;
  return {width, height, palette, alpha, indices: unpackIndices(rows, width, height, depth, stride)};
}

// What the program's conversion left: its bytes, and its message.
function result(program) {
  const pointer = program._pixed_png_data();
  return program.HEAPU8.slice(pointer, pointer + program._pixed_png_length());
}

const message = (program) => program.UTF8ToString(program._pixed_png_message());

// Why file is not taken, in pixconv's words after its name ("X.png is 31 x
// 5 pixels, ...", "X.png: damaged PNG file: ...").
function refusal(program, file) {
  const said = message(program);
  return {error: `${file.name}${said.startsWith('is ') ? ' ' : ': '}${said}.`};
}

// The bytes in the program's memory (freed by the caller).
function copyIn(program, bytes) {
  const at = program._malloc(Math.max(1, bytes.length));
  program.HEAPU8.set(bytes, at);
  return at;
}

// The pixels pixconv export draws of the PIX bytes at scale pixels a cell,
// as a palette PNG: {blob}, or {error} saying why there is none.
export async function toPng(program, bytes, scale = 1) {
  const at = copyIn(program, bytes);
  const made = program._pixed_png_export(at, bytes.length, scale);
  program._free(at);
  if (!made) return {error: message(program)};
  const width = program._pixed_png_width();
  const height = program._pixed_png_height();
  const drawn = result(program);
  const colours = drawn.length - width * height;
  const png = await palettePng(width, height, drawn.subarray(0, colours), drawn.subarray(colours), scale);
  return {blob: new Blob([png], {type: 'image/png'})};
}

// A PNG file as PIX bytes, by pixconv's mapping in program (null: still
// loading); {error} when it is not taken, {bytes, note} with import's
// report when it is. A picture of whole blocks is read a cell a block, as
// pixconv reads it.
export async function toPix(program, file) {
  if (!program) return {error: `${file.name}: the editor is still loading; add it again in a moment.`};
  let bitmap;
  try {
    bitmap = await createImageBitmap(file, {colorSpaceConversion: 'none', premultiplyAlpha: 'none'});
  } catch {
    return {error: `${file.name}: not a PNG file, or a damaged one.`};
  }
  const {width, height} = bitmap;
  if (!program._pixed_png_size_check(width, height)) {
    bitmap.close();
    return refusal(program, file);
  }
  const buffer = await file.arrayBuffer();
  const chunks = readChunks(new Uint8Array(buffer));
  const scale = chunks ? chunks.scale : 0;
  const indexed = await paletteImage(buffer).catch(() => null);
  let made;
  if (indexed && indexed.width === width && indexed.height === height) {
    bitmap.close();
    const pointers = [indexed.indices, indexed.palette, indexed.alpha].map((bytes) => copyIn(program, bytes));
    made = program._pixed_png_import_indexed(pointers[0], width, height, pointers[1],
                                             Math.floor(indexed.palette.length / 3), pointers[2],
                                             indexed.alpha.length, scale);
    for (const pointer of pointers) program._free(pointer);
  } else {
    const canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    const context = canvas.getContext('2d', {willReadFrequently: true});
    context.drawImage(bitmap, 0, 0);
    bitmap.close();
    const at = copyIn(program, context.getImageData(0, 0, width, height).data);
    made = program._pixed_png_import(at, width, height, scale);
    program._free(at);
  }
  if (!made) return refusal(program, file);
  return {bytes: result(program), note: message(program).trim().replace(/\n/g, '; ') + '.'};
}
