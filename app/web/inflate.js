// The zlib streams of PNG image data, inflated here rather than by the
// browser: the page must stop at the bytes a picture can need (a small
// file can inflate to gigabytes), tell data that stops short from data
// that is damaged, pass over bytes after the stream's end, and know where
// in its input each byte of output came from. It reads as zlib reads with its largest window, bit by bit,
// so that an input stopping anywhere stops it where zlib stops.

// Lengths and distances: the base of each code and its extra bits.
const kLengthBase = [3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31, 35, 43, 51, 59, 67, 83, 99, 115,
                     131, 163, 195, 227, 258];
const kLengthExtra = [0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0];
const kDistanceBase = [1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97, 129, 193, 257, 385, 513, 769, 1025, 1537,
                       2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577];
const kDistanceExtra = [0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12,
                        13, 13];
// The order in which a dynamic block gives the lengths of its code length code.
const kCodeLengthOrder = [16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15];

// Thrown inside: the input ended (short), or the data is damaged.
class Stop {
  constructor(why) { this.why = why; }
}

// A canonical Huffman code from its symbols' lengths: the count of codes of
// each length and the symbols in code order. Null when the lengths are
// over-subscribed, or leave codes unused (allowed, as zlib allows it, only
// where incomplete is true and the longest code is one bit, or there is
// no code at all).
function makeCode(lengths, incompleteAllowed) {
  const count = new Array(16).fill(0);
  for (const length of lengths) count[length]++;
  count[0] = 0;
  let longest = 0;
  for (let length = 1; length < 16; length++) if (count[length]) longest = length;
  let left = 1;
  for (let length = 1; length < 16; length++) {
    left = left * 2 - count[length];
    if (left < 0) return null;
  }
  if (longest === 0) return incompleteAllowed ? {count, symbols: [], longest} : {count, symbols: [], longest, empty: true};
  if (left > 0 && !(incompleteAllowed && longest === 1)) return null;
  const offsets = new Array(16).fill(0);
  for (let length = 1; length < 15; length++) offsets[length + 1] = offsets[length] + count[length];
  const symbols = [];
  lengths.forEach((length, symbol) => { if (length) symbols[offsets[length]++] = symbol; });
  return {count, symbols, longest};
}

function fixedCodes() {
  const lengths = [];
  for (let s = 0; s < 288; s++) lengths.push(s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8);
  return {literals: makeCode(lengths, false), distances: makeCode(new Array(32).fill(5), false)};
}
let fixed = null;

// Inflates the zlib stream in input (a Uint8Array) into at most limit
// bytes. Answers {status, output, end, need, room}: status "end" (the stream
// and its check are whole; what follows it is not read), "short" (the input
// ends inside the stream), "damaged" or "over" (it would give more than
// limit bytes); output what it gave until then; end where the stream ended
// (one past its check); need and room, for each byte of output, the bytes
// of input zlib must take in to give it, and has taken in when it stops
// for want of room for it, which tell a reader that hands zlib its input
// in stretches when it must hand over the next one.
export function inflate(input, limit) {
  const output = new Uint8Array(limit);
  let produced = 0;
  let at = 0;       // the next byte of input
  let bit = 0;      // bits of input[at] already read
  const byte = () => {
    if (at >= input.length) throw new Stop('short');
    return input[at];
  };
  const bits = (count) => {
    let value = 0;
    for (let i = 0; i < count; i++) {
      value |= ((byte() >> bit) & 1) << i;
      if (++bit === 8) {
        bit = 0;
        at++;
      }
    }
    return value;
  };
  // For each byte of output, how many bytes of input zlib must take in to
  // give it (need), and how many it has taken in when it stops for want of
  // room for it (room): the same for a byte a code gives, whose code is
  // read first, one less for a stored byte, taken in only as it is copied.
  const need = new Int32Array(limit);
  const room = new Int32Array(limit);
  const put = (value, stored = false) => {
    if (produced === limit) throw new Stop('over');
    need[produced] = bit ? at + 1 : at;
    room[produced] = need[produced] - (stored ? 1 : 0);
    output[produced++] = value;
  };
  // A symbol of code, read a bit at a time as zlib's tables read it; a
  // pattern no symbol has is damage, found once the longest code is read
  // (one bit for a code with no symbols).
  const decode = (code) => {
    if (code.longest === 0) {
      bits(1);
      throw new Stop('damaged');
    }
    let value = 0;
    let first = 0;
    let index = 0;
    for (let length = 1; length <= code.longest; length++) {
      value |= bits(1);
      const count = code.count[length];
      if (value - first < count) return code.symbols[index + value - first];
      index += count;
      first = (first + count) << 1;
      value <<= 1;
    }
    throw new Stop('damaged');
  };
  let status;
  try {
    const method = bits(8);
    const flags = bits(8);
    if ((method * 256 + flags) % 31 !== 0 || (method & 15) !== 8 || (method >> 4) > 7) throw new Stop('damaged');
    if (flags & 32) {
      bits(32);  // a preset dictionary, which no PNG has
      throw new Stop('damaged');
    }
    let last = 0;
    while (!last) {
      last = bits(1);
      const type = bits(2);
      if (type === 0) {
        if (bit) {
          bit = 0;
          at++;
        }
        const length = bits(16);
        if ((bits(16) ^ 0xFFFF) !== length) throw new Stop('damaged');
        for (let i = 0; i < length; i++) put(bits(8), true);
        continue;
      }
      if (type === 3) throw new Stop('damaged');
      let literals;
      let distances;
      if (type === 1) {
        fixed = fixed || fixedCodes();
        ({literals, distances} = fixed);
      } else {
        const literalCount = bits(5) + 257;
        const distanceCount = bits(5) + 1;
        const lengthCount = bits(4) + 4;
        if (literalCount > 286 || distanceCount > 30) throw new Stop('damaged');
        const codeLengths = new Array(19).fill(0);
        for (let i = 0; i < lengthCount; i++) codeLengths[kCodeLengthOrder[i]] = bits(3);
        const lengthCode = makeCode(codeLengths, false);
        if (!lengthCode) throw new Stop('damaged');
        const lengths = [];
        while (lengths.length < literalCount + distanceCount) {
          // With no code at all, zlib reads each length as 0 from one bit.
          const symbol = lengthCode.empty ? (bits(1), 0) : decode(lengthCode);
          if (symbol < 16) {
            lengths.push(symbol);
            continue;
          }
          let repeat;
          let value = 0;
          if (symbol === 16) {
            if (lengths.length === 0) throw new Stop('damaged');
            value = lengths[lengths.length - 1];
            repeat = 3 + bits(2);
          } else {
            repeat = symbol === 17 ? 3 + bits(3) : 11 + bits(7);
          }
          if (lengths.length + repeat > literalCount + distanceCount) throw new Stop('damaged');
          for (let i = 0; i < repeat; i++) lengths.push(value);
        }
        if (lengths[256] === 0) throw new Stop('damaged');
        literals = makeCode(lengths.slice(0, literalCount), true);
        if (!literals) throw new Stop('damaged');
        distances = makeCode(lengths.slice(literalCount), true);
        if (!distances) throw new Stop('damaged');
      }
      for (;;) {
        const symbol = decode(literals);
        if (symbol < 256) {
          put(symbol);
          continue;
        }
        if (symbol === 256) break;
        if (symbol > 285) throw new Stop('damaged');
        const length = kLengthBase[symbol - 257] + bits(kLengthExtra[symbol - 257]);
        const code = decode(distances);
        if (code > 29) throw new Stop('damaged');
        const distance = kDistanceBase[code] + bits(kDistanceExtra[code]);
        if (distance > produced) throw new Stop('damaged');
        for (let i = 0; i < length; i++) put(output[produced - distance]);
      }
    }
    if (bit) {
      bit = 0;
      at++;
    }
    const check = ((bits(8) << 24) | (bits(8) << 16) | (bits(8) << 8) | bits(8)) >>> 0;
    if (check !== adler32(output.subarray(0, produced))) throw new Stop('damaged');
    status = 'end';
  } catch (error) {
    if (!(error instanceof Stop)) throw error;
    status = error.why;
  }
  return {status, output: output.subarray(0, produced), end: at, need: need.subarray(0, produced),
          room: room.subarray(0, produced)};
}

export function adler32(bytes) {
  let a = 1;
  let b = 0;
  for (let i = 0; i < bytes.length; i += 5552) {
    const end = Math.min(bytes.length, i + 5552);
    for (let j = i; j < end; j++) {
      a += bytes[j];
      b += a;
    }
    a %= 65521;
    b %= 65521;
  }
  return ((b << 16) | a) >>> 0;
}
