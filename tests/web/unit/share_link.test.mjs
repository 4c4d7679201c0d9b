// The page's links: a picture through its fragment and back, the lengths
// a link reaches (a full 30 x 30 picture of 256 colours in at most 2,000
// characters with the site's address), and every damaged or hand-edited
// fragment refused with what is wrong with it.
import assert from 'node:assert/strict';
import {test} from 'node:test';
import zlib from 'node:zlib';
import {decodeLink, encodeLink, modeOf, pixPicture, pixText, takeLink} from '../../../app/web/share_link.js';

const address = 'https://pixed.example.org/';  // an address of the site's length, as served

// A picture whose colours no deflate can squeeze (a fixed generator).
function noisy(width, height) {
  let seed = 12345;
  const cells = Uint8Array.from({length: width * height}, () => {
    seed = (seed * 1103515245 + 12345) >>> 0;
    return seed >>> 24;
  });
  return {width, height, cells};
}

test('a picture comes back from its link, in its mode', async () => {
  for (const [picture, mode] of [[noisy(30, 30), 2], [noisy(1, 1), 0], [noisy(7, 3), 1]]) {
    const fragment = await encodeLink(picture, mode);
    assert.match(fragment, /^p=[A-Za-z0-9_-]+$/);
    assert.deepEqual(await decodeLink(fragment.slice(2)), {mode, ...picture});
  }
});

test('the links\' lengths', async () => {
  const full = address.length + 1 + (await encodeLink(noisy(30, 30), 2)).length;
  assert.ok(full <= 2000, `a full 30 x 30 picture of 256 colours: ${full} characters`);
  // A typical picture: a 16 x 16 sprite, a few colours on a background.
  const cells = new Uint8Array(256);
  for (let r = 3; r < 13; r++) for (let c = 4; c < 12; c++) cells[r * 16 + c] = (r + c) % 3 ? 4 : 14;
  const typical = address.length + 1 + (await encodeLink({width: 16, height: 16, cells}, 0)).length;
  assert.ok(typical < 200, `a typical 16 x 16 picture: ${typical} characters`);
  console.log(`link lengths: full 30 x 30 of 256 colours ${full}, typical 16 x 16 ${typical}`);
});

// The fragment of a payload deflated by zlib (not the page), with its
// version byte.
function fragmentOf(payload, version = 1) {
  const packed = zlib.deflateRawSync(Buffer.from(payload));
  return Buffer.concat([Buffer.from([version]), packed]).toString('base64url');
}

test('a damaged or hand-edited fragment is refused, saying what is wrong', async () => {
  const good = await encodeLink(noisy(4, 2), 2);
  const cases = [
    ['', /cut short: it holds no picture/],
    ['A', /characters/],
    ['ab$d', /characters/],
    [fragmentOf([2, 4, 2, 1, 2, 3, 4, 5, 6, 7, 8], 2), /format 2, and this page reads format 1/],
    [Buffer.from([1, 0xff, 0xff, 0xff]).toString('base64url'), /damaged: its picture cannot be unpacked/],
    [good.slice(2, -3), /damaged|cut short/],
    [fragmentOf([2, 4]), /cut short: its size is missing/],
    [fragmentOf([3, 1, 1, 0]), /names no mode \(3\)/],
    [fragmentOf([0, 31, 1, ...new Array(31).fill(0)]), /31 x 1, is not 1 to 30/],
    [fragmentOf([0, 0, 5]), /0 x 5, is not 1 to 30/],
    [fragmentOf([2, 4, 2, 1, 2, 3, 4, 5, 6, 7]), /cut short: it holds 7 of its 8 cells/],
    [fragmentOf([2, 4, 2, 1, 2, 3, 4, 5, 6, 7, 8, 9]), /more than its 8 cells/],
    [fragmentOf([2, 30, 30, ...new Array(901).fill(1)]), /more than a 30 x 30 picture/],
  ];
  for (const [value, said] of cases) {
    const got = await decodeLink(value);
    assert.ok(got.error, `${JSON.stringify(value)} was taken`);
    assert.match(got.error, said, JSON.stringify(value));
  }
  assert.equal((await decodeLink(fragmentOf([1, 2, 1, 7, 255]))).cells.join(), '7,255');
});

test('a PIX file as a link\'s picture, and back', () => {
  const bytes = new TextEncoder().encode('3\r\n1\r\n0\r\n16\r\n255\r\n');
  const picture = pixPicture(bytes);
  assert.deepEqual(picture, {width: 3, height: 1, cells: Uint8Array.from([0, 16, 255])});
  assert.equal(pixText(picture), '3\r\n1\r\n0\r\n16\r\n255\r\n');
  for (const [text, said] of [['31\r\n1\r\n', /1 to 30/], ['2\r\n1\r\n5\r\n', /1 values for its 2/],
                              ['1\r\n1\r\n256\r\n', /0 to 255/], ['1\r\n1\r\n-1\r\n', /0 to 255/],
                              ['1\r\nx\r\n1\r\n', /1 to 30/]]) {
    assert.match(pixPicture(new TextEncoder().encode(text)).error, said, text);
  }
  assert.deepEqual(['e', 'EGA', 'v1', 'vga1', 'V2', 'x', null].map(modeOf), [0, 0, 1, 1, 2, null, null]);
});

test('the fragment is read once and taken off the address', async () => {
  const fragment = await encodeLink(noisy(2, 2), 1);
  const replaced = [];
  const history = {replaceState: (state, title, url) => replaced.push(url)};
  const taken = await takeLink({hash: '#' + fragment, pathname: '/site/', search: '?mode=v2'}, history);
  assert.equal(taken.mode, 'v1');
  assert.deepEqual(replaced, ['/site/?mode=v1']);
  const damaged = await takeLink({hash: '#p=!', pathname: '/site/', search: '?mode=ega'}, history);
  assert.match(damaged.error, /characters/);
  assert.equal(replaced[1], '/site/?mode=ega');
  assert.equal(await takeLink({hash: '', pathname: '/', search: ''}, history), null);
});
