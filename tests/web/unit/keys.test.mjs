// What the page reads of the program's key waits: the note from the
// numbers the program sends, and the modifier bits of a key event.
import assert from 'node:assert/strict';
import {test} from 'node:test';
import {pathToFileURL} from 'node:url';
import {modifiers} from '../../../app/web/keyboard.js';
import {noteFrom} from '../../../app/web/keys.js';

const {KeyWait, KeyWaitFlag} = await import(pathToFileURL(process.env.PIXED_PAGE_SHARED));

test('noteFrom: each wait by its card, each flag by itself', () => {
  const waits = [[KeyWait.StartMenu, 'start'], [KeyWait.MainMenu, 'main'], [KeyWait.GridEditor, 'grid'],
    [KeyWait.NamePrompt, 'name'], [KeyWait.SizePrompt, 'size'], [KeyWait.FileError, 'error'], [99, '']];
  for (const [wait, name] of waits) assert.equal(noteFrom(wait, 0, 0, 0, 0, 0, '').wait, name, `wait ${wait}`);
  const flags = [[KeyWaitFlag.kWaitPainting, 'painting'], [KeyWaitFlag.kWaitLoad, 'load'],
    [KeyWaitFlag.kWaitHeight, 'height'], [KeyWaitFlag.kWaitUnsaved, 'unsaved']];
  for (const [flag, field] of flags) {
    const note = noteFrom(KeyWait.GridEditor, 1, 2, 3, 4, flag, 'x');
    for (const [, other] of flags) assert.equal(note[other], other === field, `${field}: ${other}`);
  }
  assert.deepEqual(noteFrom(KeyWait.GridEditor, 1, 2, 3, 12, 0, 'typed', 5, 'CAT.PIX', 640, 350, 16, 'Edit picture'),
                   {wait: 'grid', item: 1, column: 2, row: 3, colour: 12, painting: false, load: false, height: false,
                    text: 'typed', step: 5, unsaved: false, picture: 'CAT.PIX', screenWidth: 640, screenHeight: 350,
                    colours: 16, status: 'Edit picture'});
});

test('modifiers: each key its own bit', () => {
  const keys = ['shiftKey', 'ctrlKey', 'altKey', 'metaKey'];
  const bits = new Set();
  for (const key of keys) {
    const bit = modifiers({[key]: true, getModifierState: () => false});
    assert.equal(bit & (bit - 1), 0, `${key} is one bit`);
    bits.add(bit);
  }
  bits.add(modifiers({getModifierState: (name) => name === 'AltGraph'}));
  assert.equal(bits.size, 5);
  assert.ok(!bits.has(0));
  assert.equal(modifiers({shiftKey: true, ctrlKey: true, altKey: true, metaKey: true, getModifierState: () => true}),
               [...bits].reduce((a, b) => a | b));
  assert.equal(modifiers({}), 0);
});
