// The page's ZIP files: what it writes it reads back (and so does zlib, by
// the entries' own offsets), and every ZIP it must refuse is refused whole,
// saying why: folders and "..", an entry or a total over 64 MiB, a damaged
// entry, a way of packing it does not read.
import assert from 'node:assert/strict';
import {test} from 'node:test';
import zlib from 'node:zlib';
import {readZip, writeZip} from '../../../app/web/zip.js';

const pictures = [
  {name: 'CAT.PIX', bytes: new TextEncoder().encode('1\r\n1\r\n4\r\n')},
  {name: 'BIG.PIX', bytes: new TextEncoder().encode('30\r\n30\r\n' + '7\r\n'.repeat(900))},
  {name: 'EMPTY.PIX', bytes: new Uint8Array(0)},
];

test('a ZIP the page writes holds the very bytes, and reads back', async () => {
  const zip = await writeZip(pictures, new Date(2026, 2, 1, 12, 34, 56));
  const read = await readZip(zip);
  assert.deepEqual(read.entries.map((e) => e.name), ['CAT.PIX', 'BIG.PIX', 'EMPTY.PIX']);
  read.entries.forEach((entry, i) => assert.deepEqual(entry.bytes, pictures[i].bytes));
  // The large one is deflated, and zlib inflates it from its own offset.
  const view = new DataView(zip.buffer);
  const second = 30 + 7 + view.getUint32(18, true);
  assert.equal(view.getUint16(second + 8, true), 8);
  const start = second + 30 + view.getUint16(second + 26, true);
  assert.equal(zlib.inflateRawSync(zip.subarray(start, start + view.getUint32(second + 18, true))).toString(),
               new TextDecoder().decode(pictures[1].bytes));
  assert.deepEqual((await readZip(await writeZip([]))).entries, []);
});

// A ZIP of pictures whose central directory entry i is changed by edit
// (view, offset of that entry).
async function edited(edit, entries = pictures) {
  const zip = await writeZip(entries);
  const view = new DataView(zip.buffer);
  const end = zip.length - 22;
  let at = view.getUint32(end + 16, true);
  for (let i = 0; i < entries.length; i++) {
    edit(view, at, i, zip);
    at += 46 + view.getUint16(at + 28, true);
  }
  return zip;
}

test('a ZIP it cannot vouch for is refused whole, saying why', async () => {
  const named = (...names) => writeZip(names.map((name) => ({name, bytes: new Uint8Array([49])})));
  const cases = [
    [await named('A.PIX', '../B.PIX'), /"\.\.\/B\.PIX" is in a folder or goes up one/],
    [await named('..'), /goes up one/],
    [await named('pictures/A.PIX'), /"pictures\/A\.PIX" is in a folder/],
    [await named('pictures/'), /in a folder/],
    [await named('C:\\A.PIX'), /in a folder/],
    [await edited((view, at, i) => { if (i === 1) view.setUint32(at + 24, 64 * 1024 * 1024 + 1, true); }),
     /BIG\.PIX is larger than 64 MiB/],
    [await edited((view, at) => view.setUint32(at + 24, 30 * 1024 * 1024, true)), /more than 64 MiB/],
    [await edited((view, at, i) => { if (i === 0) view.setUint32(at + 16, 12345, true); }), /CAT\.PIX is damaged: its checksum/],
    [await edited((view, at, i, zip) => {
      if (i !== 1) return;
      const local = view.getUint32(at + 42, true);
      zip[local + 30 + 7 + 3] ^= 0xff;  // inside BIG.PIX's deflated data
    }), /BIG\.PIX is damaged/],
    [await edited((view, at, i) => { if (i === 2) view.setUint16(at + 10, 12, true); }), /method 12/],
    [await edited((view, at, i) => { if (i === 0) view.setUint16(at + 8, 1, true); }), /encrypted/],
    [await edited((view, at, i) => { if (i === 0) view.setUint32(at + 42, 5, true); }), /CAT\.PIX: its entry is damaged/],
    [new TextEncoder().encode('not a zip at all, just text'), /not a ZIP file/],
    [(await writeZip(pictures)).subarray(0, 60), /not a ZIP file/],
  ];
  for (const [zip, said] of cases) {
    const read = await readZip(zip);
    assert.ok(read.error, `${said} was taken`);
    assert.match(read.error, said);
  }
});
