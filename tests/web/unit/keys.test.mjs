// What the page reads of the program's key waits: the note from the
// numbers the program sends, the line read out for it, and the modifier
// bits of a key event.
import assert from 'node:assert/strict';
import {test} from 'node:test';
import {pathToFileURL} from 'node:url';
import {modifiers} from '../../../app/web/keyboard.js';
import {noteFrom, sentence} from '../../../app/web/keys.js';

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

test('sentence: where the program is, counted from 1, the menu item by its text', () => {
  const told = (wait, item, column, row, colour, flags, text) => sentence(noteFrom(wait, item, column, row, colour,
                                                                                    flags, text));
  const cases = [
    [told(KeyWait.StartMenu, 0, 0, 0, 0, 0, ''), 'Start-up menu: press A, B or C'],
    [told(KeyWait.MainMenu, 1, 0, 0, 0, 0, ''), 'Main menu: Load picture'],
    [told(KeyWait.MainMenu, 4, 0, 0, 0, 0, ''), 'Main menu: Edit picture'],
    [told(KeyWait.MainMenu, 6, 0, 0, 0, 0, ''), 'Main menu: Exit'],
    [told(KeyWait.GridEditor, 0, 2, 3, 12, 0, ''), 'Grid editor: column 3, row 4, colour 12'],
    [told(KeyWait.GridEditor, 0, 0, 0, 1, KeyWaitFlag.kWaitPainting, ''), 'Grid editor: column 1, row 1, colour 1, painting on'],
    [told(KeyWait.NamePrompt, 0, 0, 0, 0, KeyWaitFlag.kWaitLoad, ''), 'Load picture: type a name, then Enter'],
    [told(KeyWait.NamePrompt, 0, 0, 0, 0, 0, 'CAT'), 'Save picture: type a name, then Enter (typed: CAT)'],
    [told(KeyWait.SizePrompt, 0, 0, 0, 0, 0, ''), 'Change picture size: type the width, two digits'],
    [told(KeyWait.SizePrompt, 0, 0, 0, 0, KeyWaitFlag.kWaitHeight, ''), 'Change picture size: type the height, two digits'],
    [told(KeyWait.FileError, 0, 0, 0, 0, 0, 'File not found (error 2)'), 'File not found (error 2): press any key'],
    [sentence({wait: 'ended', code: 130}), 'The program has ended with exit code 130'],
  ];
  for (const [got, want] of cases) assert.equal(got, want);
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
