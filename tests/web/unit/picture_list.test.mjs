// The names "Add a picture" gives: the first eight characters and .PIX,
// the stored picture of the same name but for case replaced, and files
// that would get one name all refused.
import assert from 'node:assert/strict';
import {test} from 'node:test';
import {cutToBytes, planAdds, sameNameIn, splitName, storedName, typableName} from '../../../app/web/picture_list.js';
import {isWorkingFile} from '../../../app/web/pictures.js';

test('storedName: the first eight characters of the name and .PIX; the kind by the extension, any case', () => {
  const cases = [
    ['cat.pix', 'cat.PIX', '.PIX'],
    ['Cat.Pix', 'Cat.PIX', '.PIX'],
    ['LONGERNAME.PIX', 'LONGERNA.PIX', '.PIX'],
    ['photo.png', 'photo.PIX', '.PNG'],
    ['a.b.c.PNG', 'a.b.c.PIX', '.PNG'],
    ['notes.txt', 'notes.PIX', '.TXT'],
    ['README', 'README.PIX', ''],
    // A leading dot starts no extension.
    ['.hidden', '.hidden.PIX', ''],
    ['.hidden.pix', '.hidden.PIX', '.PIX'],
    ['..pix', '..PIX', '.PIX'],
    // Eight bytes of UTF-8 as the editor's name field counts, whole
    // characters only: 'a' and one emoji are 5 bytes, a second would be 9.
    ['a\u{1F600}\u{1F600}\u{1F600}\u{1F600}.pix', 'a\u{1F600}.PIX', '.PIX'],
    ['\u00e9t\u00e9-\u00e9t\u00e9.png', '\u00e9t\u00e9-\u00e9.PIX', '.PNG'],
  ];
  for (const [file, name, kind] of cases) assert.deepEqual(storedName(file), {name, kind}, file);
  assert.deepEqual(splitName('a.b.c'), ['a.b', '.c']);
});

test('sameNameIn: the stored name that differs only in case', () => {
  const stored = ['CAT.PIX', 'dog.PIX'];
  assert.equal(sameNameIn(stored, 'cat.PIX'), 'CAT.PIX');
  assert.equal(sameNameIn(stored, 'DOG.pix'), 'dog.PIX');
  assert.equal(sameNameIn(stored, 'COW.PIX'), null);
  assert.equal(sameNameIn([], 'CAT.PIX'), null);
});

const file = (name) => ({name});
const entry = (name) => ({file: file(name), ...storedName(name), bytes: new Uint8Array([1])});

test('planAdds: errors reported, new names added, names stored but for case replaced, in order', () => {
  const broken = {file: file('bad.png'), error: 'bad.png: not a PNG file, or a damaged one.'};
  const fresh = entry('new.pix');
  const again = entry('cat.pix');
  const plan = planAdds([broken, fresh, again], ['CAT.PIX']);
  assert.deepEqual(plan, [
    {report: 'bad.png: not a PNG file, or a damaged one.'},
    {entry: fresh, name: 'new.PIX', replaces: null},
    {entry: again, name: 'cat.PIX', replaces: 'CAT.PIX'},
  ]);
});

test('planAdds: files that would get one name, case aside, are all refused with one report', () => {
  const one = entry('sunset-evening.pix');
  const two = entry('SUNSET-E.png');
  const other = entry('moon.pix');
  const plan = planAdds([one, other, two], []);
  assert.deepEqual(plan, [
    {report: 'sunset-evening.pix and SUNSET-E.png would all be sunset-e.PIX: none of them was added. ' +
             'Add them one at a time, or rename them first.'},
    {entry: other, name: 'moon.PIX', replaces: null},
  ]);
  // A file that was not taken clashes with nothing.
  const failed = {file: file('sunset-e.png'), error: 'no'};
  assert.deepEqual(planAdds([one, failed], []), [{entry: one, name: 'sunset-e.PIX', replaces: null}, {report: 'no'}]);
});

test('cutToBytes: whole characters within the bytes, never half of one', () => {
  assert.equal(cutToBytes('abcdefghij', 8), 'abcdefgh');
  assert.equal(cutToBytes('\u{1F600}\u{1F600}\u{1F600}', 8), '\u{1F600}\u{1F600}');
  assert.equal(cutToBytes('abcdefg\u00e9', 8), 'abcdefg');  // \u00e9 is two bytes
  assert.equal(cutToBytes('\u20ac\u20ac\u20ac', 8), '\u20ac\u20ac');  // three bytes each
  for (const text of ['a\u{1F600}\u{1F600}\u{1F600}', '\u00e9\u00e9\u00e9\u00e9\u00e9']) {
    const cut = cutToBytes(text, 8);
    assert.ok(new TextEncoder().encode(cut).length <= 8);
    assert.ok(!/[\uD800-\uDFFF]/u.test(cut), `${cut} holds half a character`);
  }
});

test('typableName: what the name prompt can type, as the editor\'s TypableName', () => {
  const cases = [['CAT.PIX', 'CAT'], ['cat.pix', 'cat'], ['.CAT.PIX', '.CAT'], ['A B~.PIX', 'A B~'],
                 ['LONGNAME.PIX', 'LONGNAME'], ['NINECHARS.PIX', ''], ['.PIX', ''], ['CAT.PNG', ''],
                 ['a\u{1F600}.PIX', ''], ['\u00e9t\u00e9.PIX', ''], ['TAB\t.PIX', '']];
  for (const [name, typed] of cases) assert.equal(typableName(name), typed, name);
});

test('isWorkingFile: the program\'s temporary files and backups, and nothing else that begins with a dot', () => {
  for (const name of ['.CAT.PIX.1234-56.tmp', '.CAT.PIX.7-0.bak', '.x.12-3.bak']) assert.ok(isWorkingFile(name), name);
  for (const name of ['.CAT.PIX', '..PIX', '.hidden.PIX', 'CAT.PIX', '.CAT.PIX.tmp', '.CAT.PIX.1-2.TMP']) {
    assert.ok(!isWorkingFile(name), name);
  }
});
