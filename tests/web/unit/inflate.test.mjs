// The page's own inflater against zlib (node's): over data of every kind,
// compressed at every level, strategy and window, then cut, damaged or
// followed by other bytes, it gives zlib's bytes when zlib reads the
// stream whole, says "short" where zlib runs out of input and "damaged"
// where zlib finds damage; and it stops at the limit it is given.
import assert from 'node:assert/strict';
import {test} from 'node:test';
import zlib from 'node:zlib';
import fc from 'fast-check';
import {adler32, inflate} from '../../../app/web/inflate.js';

const kLimit = 1 << 20;

function zlibSays(bytes) {
  try {
    return {status: 'end', output: zlib.inflateSync(bytes)};
  } catch (error) {
    if (error.code === 'Z_BUF_ERROR') return {status: 'short'};
    if (error.code === 'Z_DATA_ERROR' || error.code === 'Z_NEED_DICT') return {status: 'damaged'};
    throw error;
  }
}

// Data with runs and repeats, so that every kind of block and code is made.
const data = fc.array(fc.oneof(
  fc.uint8Array({maxLength: 64}),
  fc.tuple(fc.integer({min: 0, max: 255}), fc.integer({min: 1, max: 400})).map(([b, n]) => new Uint8Array(n).fill(b)),
  fc.tuple(fc.uint8Array({minLength: 1, maxLength: 20}), fc.integer({min: 2, max: 30}))
    .map(([part, times]) => new Uint8Array(Array.from({length: times}, () => Array.from(part)).flat())),
), {maxLength: 12}).map((parts) => new Uint8Array(parts.flatMap((p) => Array.from(p))));

const compressed = fc.record({
  data,
  level: fc.integer({min: 0, max: 9}),
  strategy: fc.constantFrom(zlib.constants.Z_DEFAULT_STRATEGY, zlib.constants.Z_FILTERED,
                            zlib.constants.Z_HUFFMAN_ONLY, zlib.constants.Z_RLE, zlib.constants.Z_FIXED),
  windowBits: fc.integer({min: 9, max: 15}),
}).map(({data: d, level, strategy, windowBits}) => ({data: d, z: zlib.deflateSync(d, {level, strategy, windowBits})}));

// What is done to a stream: nothing, cut, bytes changed, bytes after it.
const damage = fc.oneof(
  fc.constant(null),
  fc.nat().map((n) => (z) => z.subarray(0, n % (z.length + 1))),
  fc.array(fc.tuple(fc.nat(), fc.integer({min: 1, max: 255})), {minLength: 1, maxLength: 4}).map((flips) => (z) => {
    const out = Buffer.from(z);
    for (const [at, mask] of flips) out[at % out.length] ^= mask;
    return out;
  }),
  fc.uint8Array({minLength: 1, maxLength: 8}).map((junk) => (z) => Buffer.concat([z, junk])),
);

test('inflate gives what zlib gives, and stops where zlib stops', () => {
  fc.assert(fc.property(compressed, damage, ({data: original, z}, change) => {
    const input = new Uint8Array(change ? change(z) : z);
    const mine = inflate(input, kLimit);
    const theirs = zlibSays(input);
    assert.equal(mine.status, theirs.status);
    if (theirs.status === 'end') assert.deepEqual(Buffer.from(mine.output), theirs.output);
    if (!change) assert.deepEqual(Buffer.from(mine.output), Buffer.from(original));
  }), {numRuns: Number(process.env.PIXED_INFLATE_RUNS || 2000)});
});

test('inflate stops at its limit, however much the stream holds', () => {
  const bomb = zlib.deflateSync(Buffer.alloc(50 << 20), {level: 9});
  const started = process.hrtime.bigint();
  const read = inflate(new Uint8Array(bomb), 100);
  assert.equal(read.status, 'over');
  assert.equal(read.output.length, 100);
  // The limit itself: exactly the stream's bytes are not over.
  assert.equal(inflate(new Uint8Array(zlib.deflateSync(Buffer.alloc(100))), 100).status, 'end');
  assert.ok(process.hrtime.bigint() - started < 2_000_000_000n, 'stopping took seconds');
});

test('need and room: the input a byte needs, and the input taken in when zlib stops before it', () => {
  // A stored block takes in each byte as it gives it: the header (2), the
  // block's head (5), then one byte of input a byte.
  const stored = inflate(new Uint8Array(zlib.deflateSync(Buffer.alloc(4, 7), {level: 0})), 100);
  assert.deepEqual(Array.from(stored.need), [8, 9, 10, 11]);
  assert.deepEqual(Array.from(stored.room), [7, 8, 9, 10]);
  assert.equal(stored.end, 2 + 5 + 4 + 4);
  // A run: a literal, then matches whose bytes need nothing more once
  // their codes are read; never more than the stream before its check.
  const z = zlib.deflateSync(Buffer.alloc(1000, 7), {level: 9});
  const matched = inflate(new Uint8Array(z), 1000);
  assert.equal(matched.status, 'end');
  const need = Array.from(matched.need);
  assert.deepEqual(Array.from(matched.room), need);
  assert.ok(need.every((d, i) => i === 0 || d >= need[i - 1]));
  assert.ok(new Set(need).size < 10, `${new Set(need).size} points for 1000 bytes`);
  assert.ok(need[999] <= z.length - 4);
});

test('adler32 as zlib counts it', () => {
  for (const length of [0, 1, 5551, 5552, 5553, 20000]) {
    const bytes = Uint8Array.from({length}, (_, i) => (i * 131) % 256);
    const z = zlib.deflateSync(bytes);
    assert.equal(adler32(bytes), z.readUInt32BE(z.length - 4), `${length} bytes`);
  }
});

// A zlib stream of one dynamic block, written bit by bit: the lengths of
// its literal/length and distance codes (symbol -> length) as given, the
// symbols of data coded with them, then the check of expected.
function dynamicStream({literals, distances, data, expected, literalCount = 257, distanceCount = 1}) {
  const bits = [];
  const put = (value, count) => { for (let i = 0; i < count; i++) bits.push((value >> i) & 1); };
  const putCode = (code, length) => { for (let i = length - 1; i >= 0; i--) bits.push((code >> i) & 1); };
  put(1, 1);  // the last block
  put(2, 2);  // dynamic
  put(literalCount - 257, 5);
  put(distanceCount - 1, 5);
  put(19 - 4, 4);
  // The code length code: lengths 0 to 15 four bits each, their own symbol
  // as code.
  for (const symbol of [16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15]) put(symbol < 16 ? 4 : 0, 3);
  const lengths = [...Array.from({length: literalCount}, (_, s) => literals[s] || 0),
                   ...Array.from({length: distanceCount}, (_, s) => distances[s] || 0)];
  for (const length of lengths) putCode(length, 4);
  // The canonical codes of the literals.
  const codes = {};
  let code = 0;
  for (let length = 1; length < 16; length++) {
    for (let s = 0; s < literalCount; s++) if (literals[s] === length) codes[s] = [code++, length];
    code <<= 1;
  }
  for (const symbol of data) putCode(...codes[symbol]);
  while (bits.length % 8) bits.push(0);
  const body = Uint8Array.from({length: bits.length / 8}, (_, i) => bits.slice(i * 8, i * 8 + 8)
      .reduce((byte, bit, j) => byte | (bit << j), 0));
  const check = zlib.deflateSync(Buffer.from(expected || [])).subarray(-4);
  return new Uint8Array(Buffer.concat([Buffer.from([0x78, 0x01]), body, check]));
}

test('dynamic blocks: the codes zlib takes, and those it refuses', () => {
  const cases = [
    ['a literal and the end', {literals: {65: 1, 256: 1}, distances: {0: 1}, data: [65, 65, 256], expected: [65, 65]}, 'end'],
    ['the end alone, one code of one bit', {literals: {256: 1}, distances: {}, data: [256]}, 'end'],
    ['no end-of-block code', {literals: {65: 1, 66: 1}, distances: {0: 1}, data: [65]}, 'damaged'],
    ['over-subscribed', {literals: {65: 1, 66: 1, 256: 1}, distances: {0: 1}, data: [256]}, 'damaged'],
    ['incomplete', {literals: {65: 1, 256: 2}, distances: {0: 1}, data: [256]}, 'damaged'],
    ['more than 286 literal/length codes', {literals: {65: 1, 256: 1}, distances: {0: 1}, data: [256], literalCount: 287},
     'damaged'],
    ['more than 30 distance codes', {literals: {65: 1, 256: 1}, distances: {0: 1}, data: [256], distanceCount: 31},
     'damaged'],
  ];
  for (const [what, stream, status] of cases) {
    const bytes = dynamicStream(stream);
    assert.equal(zlibSays(bytes).status, status, `${what}: zlib`);
    assert.equal(inflate(bytes, kLimit).status, status, what);
    if (status === 'end') assert.deepEqual(Array.from(inflate(bytes, kLimit).output), stream.expected || []);
    // Cut anywhere before its end, it is short or damaged as zlib says.
    for (let cut = 0; cut < bytes.length - 1; cut++) {
      assert.equal(inflate(bytes.subarray(0, cut), kLimit).status, zlibSays(bytes.subarray(0, cut)).status, `${what}, cut at ${cut}`);
    }
  }
});
