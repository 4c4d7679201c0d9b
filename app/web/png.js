// PNG in the page: the PNG of a stored picture, and the PIX picture of a
// PNG file that "Add a picture" takes. The colours and their mapping are
// pixconv's, compiled into the program (app/web/web_png.cpp), so each
// conversion is handed the running program. Every PNG is first read here
// as pixconv reads it (readPng): its header, its chunks and its image data
// with pixconv's limits, so that a damaged file or one that inflates
// without end is refused with pixconv's words, and a palette PNG whole,
// following the rules of pixconv's PNG library, so that its indices are
// kept as pixconv keeps them, and so is the scale a file states it was
// drawn at. The browser's own codec decodes the other PNGs (what pixconv
// reads beyond 8-bit colours, 16-bit samples, gamma and colour profiles, is
// not the page's: the browser reduces 16-bit samples itself and is told to
// leave colour spaces alone). The PNG out is a palette PNG of the
// program's indices, encoded by the page (png_write.js).
import {inflate} from './inflate.js';
import {palettePng, scaleKeyword} from './png_write.js';

const kSignature = [137, 80, 78, 71, 13, 10, 26, 10];
// The sides of a picture a PIX file can hold (convert/convert.h's
// kPixSide); a larger one is refused by its header alone.
const kPixSide = 127;
const kLargestPngNumber = 0x7FFFFFFF;
// What pixconv's PNG library takes of any chunk but the image data.
const kLargestChunk = 8000000;
const kDamaged = 'damaged PNG file: ';
// The stretches in which pixconv's PNG library reads image data chunks.
const kReadPiece = 8192;

let crcTable = null;
function crc32(bytes) {
  if (!crcTable) {
    crcTable = new Uint32Array(256);
    for (let n = 0; n < 256; n++) {
      let c = n;
      for (let k = 0; k < 8; k++) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
      crcTable[n] = c >>> 0;
    }
  }
  let c = 0xFFFFFFFF;
  for (const b of bytes) c = crcTable[(c ^ b) & 255] ^ (c >>> 8);
  return (c ^ 0xFFFFFFFF) >>> 0;
}

// Bits of one pixel for a valid pair of depth and colour type, else 0.
function pixelBits(depth, type) {
  const depths = {0: [1, 2, 4, 8, 16], 2: [8, 16], 3: [1, 2, 4, 8], 4: [8, 16], 6: [8, 16]}[type];
  if (!depths || !depths.includes(depth)) return 0;
  return depth * {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[type];
}

// The seven passes of an interlaced picture: first column and row, and the
// steps between them; a picture that is not interlaced has one pass.
const kPasses = [[0, 0, 8, 8], [4, 0, 8, 8], [0, 4, 4, 8], [2, 0, 4, 4], [0, 2, 2, 4], [1, 0, 2, 2], [0, 1, 1, 2]];
export function passesOf(header) {
  if (!header.interlace) return [{x: 0, y: 0, dx: 1, dy: 1, width: header.width, height: header.height}];
  const count = (size, first, step) => (size > first ? Math.ceil((size - first) / step) : 0);
  return kPasses.map(([x, y, dx, dy]) => ({x, y, dx, dy, width: count(header.width, x, dx),
                                            height: count(header.height, y, dy)}))
      .filter((pass) => pass.width > 0 && pass.height > 0);
}

// The inflated image data a picture needs: a filter byte and the pixels of
// every row of every pass.
export function imageDataBytes(header) {
  const bits = pixelBits(header.depth, header.type);
  return passesOf(header).reduce((sum, p) => sum + p.height * (1 + Math.ceil(p.width * bits / 8)), 0);
}

// The longest compressed image data pixconv takes for a picture that
// needs `needed` bytes inflated.
export const compressedLimit = (needed) => 2 * needed + 4096;

// The signature and the header chunk: {header}, or {error} in pixconv's
// words.
function readHeader(bytes, view) {
  if (bytes.length < 8 || kSignature.some((b, i) => bytes[i] !== b)) return {error: 'not a PNG file'};
  const name = String.fromCharCode(...bytes.subarray(12, 16));
  if (bytes.length < 8 + 12 + 13 || view.getUint32(8) !== 13 || name !== 'IHDR') {
    return {error: kDamaged + 'it does not begin with its header (IHDR)'};
  }
  if (crc32(bytes.subarray(12, 12 + 4 + 13)) !== view.getUint32(8 + 8 + 13)) {
    return {error: kDamaged + 'the checksum of IHDR is wrong'};
  }
  const header = {width: view.getUint32(16), height: view.getUint32(20), depth: bytes[24], type: bytes[25],
                  interlace: bytes[28]};
  if (header.width === 0 || header.height === 0 || header.width > kLargestPngNumber ||
      header.height > kLargestPngNumber || !pixelBits(header.depth, header.type) || bytes[26] !== 0 ||
      bytes[27] !== 0 || header.interlace > 1) {
    return {error: kDamaged + 'the header (IHDR) holds invalid values'};
  }
  return {header};
}

const isLetter = (c) => (c >= 65 && c <= 90) || (c >= 97 && c <= 122);

// Every chunk up to IEND, as pixconv walks them: inside the file, of a
// proper type, the critical ones with a right checksum, the image data no
// longer than the picture can need. {chunks: [{name, body, at, crcGood}]},
// or {error}.
function walkChunks(bytes, view, header) {
  const limit = compressedLimit(imageDataBytes(header));
  const size = `${header.width} x ${header.height}`;
  const chunks = [];
  let compressed = 0;
  for (let at = 8; ;) {
    if (bytes.length - at < 12) return {error: kDamaged + 'the file ends before its end chunk (IEND)'};
    const length = view.getUint32(at);
    const type = bytes.subarray(at + 4, at + 8);
    if (length > kLargestPngNumber || !type.every(isLetter)) {
      return {error: kDamaged + 'a chunk\'s length or type is damaged'};
    }
    if (bytes.length - at - 12 < length) return {error: kDamaged + 'the file ends inside a chunk'};
    const name = String.fromCharCode(...type);
    const crcGood = crc32(bytes.subarray(at + 4, at + 8 + length)) === view.getUint32(at + 8 + length);
    if (type[0] <= 90 && !crcGood) return {error: kDamaged + `the checksum of ${name} is wrong`};
    if (name === 'IDAT') {
      compressed += length;
      if (compressed > limit) {
        return {error: `refused: the compressed image data is longer than the ${limit} bytes a ${size} picture ` +
                       'can need'};
      }
    }
    chunks.push({name, body: bytes.subarray(at + 8, at + 8 + length), crcGood});
    at += 12 + length;
    if (name === 'IEND') return {chunks};
  }
}

function joined(parts) {
  const all = new Uint8Array(parts.reduce((sum, p) => sum + p.length, 0));
  let at = 0;
  for (const part of parts) {
    all.set(part, at);
    at += part.length;
  }
  return all;
}

// The rows of a pass, each row's filter undone (bytes per pixel `step`, at
// least one); null when a row's filter is unknown. raw holds the pass's
// rows, stride + 1 bytes each.
export function unfilter(raw, stride, height, step = 1) {
  const rows = new Uint8Array(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    if (filter > 4) return null;
    const line = raw.subarray(y * (stride + 1) + 1);
    const out = rows.subarray(y * stride, (y + 1) * stride);
    const above = y > 0 ? rows.subarray((y - 1) * stride, y * stride) : new Uint8Array(stride);
    for (let x = 0; x < stride; x++) {
      const a = x >= step ? out[x - step] : 0;
      const b = above[x];
      const c = x >= step ? above[x - step] : 0;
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
      }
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

// A palette PNG as pixconv's PNG library reads it, once its chunks and its
// image data have passed pixconv's own checks: the chunks before the image
// data in order (a second header or palette, an unknown critical chunk or
// the end before any image data stop it; a palette of a length that is no
// whole number of colours, or empty, too; opacities are dropped when their
// checksum is wrong, when they come twice, before the palette, after the
// image data, or for more colours than the palette has), then the rows
// from the first run of image data chunks only (the stream must end
// within it), then the chunks after it (only a second header stops it
// there), then each index within the palette, whose colours beyond what
// the depth can index are dropped.
function readPalette(header, chunks, stream) {
  let palette = null;
  let alpha = new Uint8Array(0);
  let alphaSet = false;
  let i = 1;  // after the header
  for (; chunks[i].name !== 'IDAT'; i++) {
    const {name, body, crcGood} = chunks[i];
    if (name !== 'IDAT' && body.length > kLargestChunk) return kDamaged + 'its data cannot be decoded';
    if (name === 'IHDR') return kDamaged + 'it holds a second header (IHDR)';
    if (name === 'IEND') return kDamaged + 'its end chunk (IEND) comes before the image data (IDAT)';
    if (name === 'PLTE') {
      if (palette) return kDamaged + 'it holds a second palette (PLTE)';
      if (body.length % 3 || body.length > 768) {
        return kDamaged + 'its palette (PLTE) is not a whole number of colours, or more than 256';
      }
      if (body.length === 0) return kDamaged + 'its palette (PLTE) is empty';
      palette = body.subarray(0, 3 * Math.min(body.length / 3, 1 << header.depth));
    } else if (name === 'tRNS') {
      if (!alphaSet && palette && body.length > 0 && body.length <= palette.length / 3 && crcGood) {
        alpha = body;
        alphaSet = true;
      }
    } else if (name[0] <= 'Z') {
      return kDamaged + `it holds a chunk (${name}) that must be understood to read the picture, and is unknown`;
    }
  }
  if (!palette) return kDamaged + 'its palette (PLTE) is missing before the image data (IDAT)';
  const notEnough = kDamaged + 'the image data ends before the picture does';
  // The library reads the rows one call of zlib each, from the first run of
  // image data chunks in stretches (stream.pieces, where each ends): a call
  // that finds its stretch all taken in reads the next one first, and
  // there is none past the run; zlib takes in input as far as it needs for
  // the bytes it gives (stream.need), and within a call goes on taking in
  // input until it stops for want of room for the next byte (stream.room).
  // After the last row, a stream that has not ended takes one more call.
  const {output, need, room, pieces} = stream;
  let taken = 0;
  let piece = 0;
  const readOn = () => {
    if (piece >= pieces.length - 1 && taken >= pieces[pieces.length - 1]) return false;
    if (taken >= pieces[piece]) piece++;
    return true;
  };
  if (pieces.length === 0) return notEnough;
  let rowAt = 0;
  const indices = new Uint8Array(header.width * header.height);
  for (const pass of passesOf(header)) {
    const stride = Math.ceil(pass.width * header.depth / 8);
    const raw = new Uint8Array((stride + 1) * pass.height);
    for (let y = 0; y < pass.height; y++) {
      const end = rowAt + stride + 1;
      let at = rowAt;
      while (at < end) {
        if (taken >= pieces[piece] && !readOn()) return notEnough;
        while (at < end && at < output.length && need[at] <= pieces[piece]) at++;
        if (at >= output.length && at < end) return notEnough;
        if (at < end) taken = pieces[piece];
      }
      const next = end < output.length ? room[end] : stream.status === 'end' ? stream.end : Infinity;
      taken = Math.min(pieces[piece], next);
      raw.set(output.subarray(rowAt, end), y * (stride + 1));
      if (raw[y * (stride + 1)] > 4) return kDamaged + 'a row of the image data has an unknown filter';
      rowAt = end;
    }
    const rows = unfilter(raw, stride, pass.height);
    const packed = unpackIndices(rows, pass.width, pass.height, header.depth, stride);
    for (let y = 0; y < pass.height; y++) {
      for (let x = 0; x < pass.width; x++) {
        indices[(pass.y + y * pass.dy) * header.width + pass.x + x * pass.dx] = packed[y * pass.width + x];
      }
    }
  }
  const ended = stream.status === 'end' && stream.end <= pieces[piece];
  if (!ended && taken >= pieces[piece] && !readOn()) return notEnough;
  // After the image data: a second header still stops it; the rest is
  // passed over.
  for (; chunks[i].name !== 'IEND'; i++) {
    if (chunks[i].name !== 'IDAT' && chunks[i].body.length > kLargestChunk) return kDamaged + 'its data cannot be decoded';
    if (chunks[i].name === 'IHDR') return kDamaged + 'it holds a second header (IHDR)';
  }
  const count = palette.length / 3;
  if (indices.some((index) => index >= count)) return kDamaged + 'a pixel\'s colour is not in the palette';
  return {width: header.width, height: header.height, palette, alpha, indices};
}

// The scale a PNG's text states it was drawn at (a tEXt chunk "pixed
// scale" with a good checksum, 2 to 64, as pixconv reads it), or 0.
export function statedScale(bytes) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  if (bytes.length < 8 || kSignature.some((b, i) => bytes[i] !== b)) return 0;
  for (let at = 8; at + 12 <= bytes.length;) {
    const length = view.getUint32(at);
    if (length > bytes.length - at - 12) return 0;
    const name = String.fromCharCode(...bytes.subarray(at + 4, at + 8));
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (name === 'IEND') return 0;
    if (name === 'tEXt' && crc32(bytes.subarray(at + 4, at + 8 + length)) === view.getUint32(at + 8 + length)) {
      const text = String.fromCharCode(...body);
      const number = text.startsWith(scaleKeyword + '\0') && /^[0-9]{1,2}$/.exec(text.slice(scaleKeyword.length + 1));
      if (number && Number(number[0]) >= 2 && Number(number[0]) <= 64) return Number(number[0]);
    }
    at += 12 + length;
  }
  return 0;
}

// A PNG file as pixconv reads it: {error} in pixconv's words (after "FILE:
// "); {tooLarge, width, height} for a picture larger than largest a side
// (by default what a PIX file can hold; larger for a picture of whole
// blocks), refused by its header alone; {indexed: false, width, height}
// for a PNG that is no palette PNG, its chunks and image data passed, for
// the browser to decode; or a palette PNG's {width, height, palette, alpha,
// indices}.
export function readPng(bytes, largest = kPixSide) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const {header, error} = readHeader(bytes, view);
  if (error) return {error};
  const {width, height} = header;
  if (width > largest || height > largest) return {tooLarge: true, width, height};
  const walked = walkChunks(bytes, view, header);
  if (walked.error) return {error: walked.error};
  const {chunks} = walked;
  const needed = imageDataBytes(header);
  const data = chunks.filter((c) => c.name === 'IDAT').map((c) => c.body);
  const first = chunks.findIndex((c) => c.name === 'IDAT');
  let firstRun = 0;
  for (let i = first; i >= 0 && i < chunks.length && chunks[i].name === 'IDAT'; i++) firstRun += chunks[i].body.length;
  const stream = inflate(joined(data), needed, firstRun);
  if (stream.status === 'over') {
    return {error: `refused: the image data inflates to more than the ${needed} bytes a ${width} x ${height} ` +
                   'picture needs'};
  }
  if (stream.status === 'damaged') return {error: kDamaged + 'the image data is damaged'};
  if (header.type !== 3) return {indexed: false, width, height};
  // The stretches the library reads the first run in: each chunk, in
  // pieces of at most 8192 bytes (empty chunks give none).
  stream.pieces = [];
  let start = 0;
  for (let i = first; i >= 0 && i < chunks.length && chunks[i].name === 'IDAT'; i++) {
    const length = chunks[i].body.length;
    for (let piece = kReadPiece; piece < length; piece += kReadPiece) stream.pieces.push(start + piece);
    if (length > 0) stream.pieces.push(start + length);
    start += length;
  }
  const read = readPalette(header, chunks, stream);
  return typeof read === 'string' ? {error: read} : read;
}

// What the program's conversion left: its bytes, and its message.
function result(program) {
  const pointer = program._pixed_png_data();
  return program.HEAPU8.slice(pointer, pointer + program._pixed_png_length());
}

const message = (program) => program.UTF8ToString(program._pixed_png_message());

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

// Why file is not taken, in pixconv's words after its name ("X.png is 31 x
// 5 pixels, ...", "X.png: damaged PNG file: ...").
function refusal(program, file) {
  const said = message(program);
  return {error: `${file.name}${said.startsWith('is ') ? ' ' : ': '}${said}.`};
}

// The sides the page reads a palette PNG up to, when its size may be one
// of whole blocks (convert/convert.h's largest block search).
const kLargestBlocksSide = 4096;

// A PNG file as PIX bytes, by pixconv's mapping in program (null: still
// loading); {error} when it is not taken, {bytes, note} with import's
// report when it is. As pixconv import: the header, then the size a PIX
// file can hold (a picture of whole blocks read as one cell a block), then
// the whole picture (so that a damaged one is told of its damage), then
// the editor's size.
export async function toPix(program, file) {
  if (!program) return {error: `${file.name}: the editor is still loading; add it again in a moment.`};
  const bytes = new Uint8Array(await file.arrayBuffer());
  let read = readPng(bytes);
  if (read.error) return {error: `${file.name}: ${read.error}.`};
  const {width, height} = read;
  if (!program._pixed_png_size_check(width, height)) return refusal(program, file);
  if (read.tooLarge) {
    read = readPng(bytes, kLargestBlocksSide);
    if (read.error) return {error: `${file.name}: ${read.error}.`};
  }
  const scale = statedScale(bytes);
  let made;
  if (read.indices) {
    const pointers = [read.indices, read.palette, read.alpha].map((b) => copyIn(program, b));
    made = program._pixed_png_import_indexed(pointers[0], width, height, pointers[1], read.palette.length / 3,
                                             pointers[2], read.alpha.length, scale);
    for (const pointer of pointers) program._free(pointer);
  } else {
    let bitmap;
    try {
      bitmap = await createImageBitmap(file, {colorSpaceConversion: 'none', premultiplyAlpha: 'none'});
    } catch {
      return {error: `${file.name}: not a PNG file, or a damaged one.`};
    }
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
