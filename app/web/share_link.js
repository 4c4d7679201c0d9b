// A picture in a link: the address's fragment "#p=" and the picture in the
// page's own small format, base64url-encoded. Its first byte is the
// format's version (1); the rest is deflated (raw deflate) and holds the
// mode (0 the 16-colour 640 x 350, 1 and 2 the 256-colour 640 x 400 and
// 640 x 480), the width and the height (1 to 30), then one byte a cell, row
// by row. The fragment is never sent to a server; the page reads it once,
// takes it off the address and opens the picture from memory.
import {squeeze, unsqueeze} from './deflate.js';

export const linkVersion = 1;
export const modeWords = ['ega', 'v1', 'v2'];
const kSide = 30;
const kMostBytes = 3 + kSide * kSide;

// The mode number of an address's mode word (e, ega, v1, vga1, ...); null
// for none or another word.
export function modeOf(word) {
  const w = (word || '').toLowerCase();
  if (w === 'e' || w === 'ega') return 0;
  if (w === 'v1' || w === 'vga1') return 1;
  if (w === 'v2' || w === 'vga2') return 2;
  return null;
}

// The cells of a PIX file as the editor writes it (its width and height,
// then the cells, one number a line): {width, height, cells}, or {error}
// when it is not one a link holds (sizes 1 to 30, colours 0 to 255, every
// cell there).
export function pixPicture(bytes) {
  const lines = new TextDecoder('latin1').decode(bytes).split(/\r?\n/);
  if (lines[lines.length - 1] === '') lines.pop();
  const numbers = lines.map((line) => (/^\s*-?[0-9]+\s*$/.test(line) ? Number(line) : NaN));
  const [width, height] = numbers;
  if (!(width >= 1 && width <= kSide && height >= 1 && height <= kSide)) {
    return {error: 'a link holds a picture of 1 to 30 cells a side'};
  }
  const cells = numbers.slice(2);
  if (cells.length !== width * height) return {error: `it holds ${cells.length} values for its ${width * height} cells`};
  if (cells.some((c) => !(c >= 0 && c <= 255))) return {error: 'a link holds the colours 0 to 255 only'};
  return {width, height, cells: Uint8Array.from(cells)};
}

// The PIX file of a picture, as the editor writes it.
export function pixText({width, height, cells}) {
  return [width, height, ...cells].map((n) => n + '\r\n').join('');
}

function toBase64url(bytes) {
  let binary = '';
  for (const b of bytes) binary += String.fromCharCode(b);
  return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

function fromBase64url(text) {
  if (!/^[A-Za-z0-9_-]*$/.test(text) || text.length % 4 === 1) return null;
  const binary = atob(text.replace(/-/g, '+').replace(/_/g, '/') + '='.repeat((4 - text.length % 4) % 4));
  return Uint8Array.from(binary, (c) => c.charCodeAt(0));
}

// The fragment ("p=...", without the '#') for a picture in mode (0 to 2).
export async function encodeLink({width, height, cells}, mode) {
  const payload = new Uint8Array(3 + cells.length);
  payload.set([mode, width, height]);
  payload.set(cells, 3);
  const packed = await squeeze(payload, 'deflate-raw');
  const bytes = new Uint8Array(1 + packed.length);
  bytes[0] = linkVersion;
  bytes.set(packed, 1);
  return 'p=' + toBase64url(bytes);
}

// The picture of a fragment's value (after "p="): {mode, width, height,
// cells}, or {error} naming what is wrong with it.
export async function decodeLink(value) {
  const bytes = fromBase64url(value);
  if (!bytes) return {error: 'it holds characters a link\'s picture does not (or is cut in the middle)'};
  if (bytes.length < 2) return {error: 'it is cut short: it holds no picture'};
  if (bytes[0] !== linkVersion) {
    return {error: `it is of format ${bytes[0]}, and this page reads format ${linkVersion}`};
  }
  let payload;
  try {
    payload = await unsqueeze(bytes.subarray(1), 'deflate-raw', kMostBytes);
  } catch (error) {
    return {error: error instanceof RangeError ? 'it holds more than a 30 x 30 picture'
                                               : 'it is damaged: its picture cannot be unpacked'};
  }
  if (payload.length < 3) return {error: 'it is cut short: its size is missing'};
  const [mode, width, height] = payload;
  if (mode > 2) return {error: `it names no mode (${mode})`};
  if (width < 1 || width > kSide || height < 1 || height > kSide) {
    return {error: `its size, ${width} x ${height}, is not 1 to 30 cells a side`};
  }
  const cells = payload.subarray(3);
  if (cells.length < width * height) {
    return {error: `it is cut short: it holds ${cells.length} of its ${width * height} cells`};
  }
  if (cells.length > width * height) return {error: `it holds more than its ${width * height} cells`};
  return {mode, width, height, cells: Uint8Array.from(cells)};
}

// The fragment of the address the page was opened with, taken off the
// address (the mode word put in its place, so that a reload opens that
// mode): null when there is none, else {picture} or {error}, and the mode
// word to start in.
export async function takeLink(where, history) {
  if (!where.hash.startsWith('#p=')) return null;
  const value = where.hash.slice(3);
  const picture = await decodeLink(value);
  const word = picture.error ? null : modeWords[picture.mode];
  const search = word ? '?mode=' + word : where.search;
  history.replaceState(null, '', where.pathname + search);
  return picture.error ? {error: picture.error} : {picture, mode: word};
}
