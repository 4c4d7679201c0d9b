// ZIP files of the page's own: "Download all" writes every stored picture
// into one (deflated, the names as stored, no folders), and "Add a
// picture" reads one back. The reader takes only what it can vouch for:
// entries stored or deflated, each inflated within its limit and checked
// against its CRC-32, plain names (no folders, no "..") and at most
// kEntryLimit bytes each, kTotalLimit in all; anything else refuses the
// whole file, saying why.
import {crc32, squeeze, unsqueeze} from './deflate.js';

export const kEntryLimit = 64 * 1024 * 1024;
export const kTotalLimit = 64 * 1024 * 1024;

const kLocal = 0x04034b50;
const kCentral = 0x02014b50;
const kEnd = 0x06054b50;

// A time as MS-DOS keeps it in a ZIP: [time, date].
function dosTime(when) {
  const year = Math.max(1980, when.getFullYear());
  return [(when.getHours() << 11) | (when.getMinutes() << 5) | (when.getSeconds() >> 1),
          ((year - 1980) << 9) | ((when.getMonth() + 1) << 5) | when.getDate()];
}

// The ZIP (Uint8Array) of entries [{name, bytes}], each deflated when
// that makes it smaller, dated when.
export async function writeZip(entries, when = new Date()) {
  const [time, date] = dosTime(when);
  const parts = [];
  const central = [];
  let offset = 0;
  for (const {name, bytes} of entries) {
    const nameBytes = new TextEncoder().encode(name);
    const deflated = await squeeze(bytes, 'deflate-raw');
    const method = deflated.length < bytes.length ? 8 : 0;
    const data = method === 8 ? deflated : bytes;
    const crc = crc32(bytes);
    const local = new DataView(new ArrayBuffer(30));
    local.setUint32(0, kLocal, true);
    local.setUint16(4, 20, true);          // version needed: 2.0
    local.setUint16(6, 0x0800, true);      // names in UTF-8
    local.setUint16(8, method, true);
    local.setUint16(10, time, true);
    local.setUint16(12, date, true);
    local.setUint32(14, crc, true);
    local.setUint32(18, data.length, true);
    local.setUint32(22, bytes.length, true);
    local.setUint16(26, nameBytes.length, true);
    const entry = new DataView(new ArrayBuffer(46));
    entry.setUint32(0, kCentral, true);
    entry.setUint16(4, 0x0314, true);      // made by: Unix, 2.0
    entry.setUint16(6, 20, true);
    entry.setUint16(8, 0x0800, true);
    entry.setUint16(10, method, true);
    entry.setUint16(12, time, true);
    entry.setUint16(14, date, true);
    entry.setUint32(16, crc, true);
    entry.setUint32(20, data.length, true);
    entry.setUint32(24, bytes.length, true);
    entry.setUint16(28, nameBytes.length, true);
    entry.setUint32(38, 0o100644 * 65536, true);  // a plain file, rw-r--r--
    entry.setUint32(42, offset, true);
    parts.push(new Uint8Array(local.buffer), nameBytes, data);
    central.push(new Uint8Array(entry.buffer), nameBytes);
    offset += 30 + nameBytes.length + data.length;
  }
  const centralLength = central.reduce((sum, part) => sum + part.length, 0);
  const end = new DataView(new ArrayBuffer(22));
  end.setUint32(0, kEnd, true);
  end.setUint16(8, entries.length, true);
  end.setUint16(10, entries.length, true);
  end.setUint32(12, centralLength, true);
  end.setUint32(16, offset, true);
  const all = [...parts, ...central, new Uint8Array(end.buffer)];
  const out = new Uint8Array(all.reduce((sum, part) => sum + part.length, 0));
  let at = 0;
  for (const part of all) {
    out.set(part, at);
    at += part.length;
  }
  return out;
}

// Where the end record is (searched back over the longest comment), or -1.
function endOf(bytes) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  for (let at = bytes.length - 22; at >= 0 && at >= bytes.length - 22 - 65535; at--) {
    if (view.getUint32(at, true) === kEnd && at + 22 + view.getUint16(at + 20, true) === bytes.length) return at;
  }
  return -1;
}

// A name the page stores as it is: no folder, not "." or "..", no control
// characters.
function plainName(name) {
  return name !== '' && !/[/\\]/.test(name) && name !== '.' && !name.includes('..') &&
         !Array.from(name).some((ch) => ch.charCodeAt(0) < 32);
}

class Refusal extends Error {}

// The entries of a ZIP: {entries: [{name, bytes}]} or {error} saying why
// none is taken.
export async function readZip(bytes) {
  try {
    return {entries: await entriesOf(bytes)};
  } catch (error) {
    if (error instanceof Refusal) return {error: error.message};
    throw error;
  }
}

async function entriesOf(bytes) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const end = endOf(bytes);
  if (end < 0) throw new Refusal('it is not a ZIP file, or its end is missing');
  const count = view.getUint16(end + 10, true);
  const length = view.getUint32(end + 12, true);
  const start = view.getUint32(end + 16, true);
  if (count === 0xffff || start === 0xffffffff || view.getUint16(end + 4, true) !== 0) {
    throw new Refusal('it is a ZIP64 or a split ZIP, which the page does not read');
  }
  if (start + length > end) throw new Refusal('its directory lies outside the file');
  // The whole directory first: a refusal never depends on the order.
  const listed = [];
  let total = 0;
  let at = start;
  for (let i = 0; i < count; i++) {
    if (at + 46 > end || view.getUint32(at, true) !== kCentral) throw new Refusal('its directory is damaged');
    const nameLength = view.getUint16(at + 28, true);
    listed.push({
      flags: view.getUint16(at + 8, true),
      method: view.getUint16(at + 10, true),
      crc: view.getUint32(at + 16, true),
      packed: view.getUint32(at + 20, true),
      size: view.getUint32(at + 24, true),
      local: view.getUint32(at + 42, true),
      name: new TextDecoder().decode(bytes.subarray(at + 46, at + 46 + nameLength)),
    });
    at += 46 + nameLength + view.getUint16(at + 30, true) + view.getUint16(at + 32, true);
  }
  for (const {name, flags, method, size} of listed) {
    if (name.endsWith('/') || !plainName(name)) {
      throw new Refusal(`${JSON.stringify(name)} is in a folder or goes up one; the page takes only plain names`);
    }
    if (flags & 1) throw new Refusal(`${name} is encrypted`);
    if (method !== 0 && method !== 8) throw new Refusal(`${name} is packed in a way the page does not read (method ${method})`);
    if (size > kEntryLimit) throw new Refusal(`${name} is larger than ${kEntryLimit / 1048576} MiB`);
    total += size;
    if (total > kTotalLimit) throw new Refusal(`its pictures come to more than ${kTotalLimit / 1048576} MiB`);
  }
  const entries = [];
  for (const {name, method, crc, packed, size, local} of listed) {
    if (local + 30 > bytes.length || view.getUint32(local, true) !== kLocal) {
      throw new Refusal(`${name}: its entry is damaged`);
    }
    const dataStart = local + 30 + view.getUint16(local + 26, true) + view.getUint16(local + 28, true);
    if (dataStart + packed > bytes.length) throw new Refusal(`${name} is cut short`);
    const data = bytes.subarray(dataStart, dataStart + packed);
    let content;
    if (method === 0) {
      content = data.slice();
    } else {
      try {
        content = await unsqueeze(data, 'deflate-raw', size);
      } catch {
        throw new Refusal(`${name} is damaged: it does not inflate to its ${size} bytes`);
      }
    }
    if (content.length !== size || crc32(content) !== crc) throw new Refusal(`${name} is damaged: its checksum is wrong`);
    entries.push({name, bytes: content});
  }
  return entries;
}
