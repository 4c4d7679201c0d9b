// What the keys do where the program waits: the "Keys" card, and on a
// touch screen the key bar under the screen and the text field for names
// and sizes. The program tells the page which wait it is in (noteFrom
// reads what it tells); the line a screen reader reads out is the
// program's own sentences (narration.js).
import {KeyWait, KeyWaitFlag} from './shared.js';

const $ = (id) => document.getElementById(id);
const kColour = ['F1, F2, F3', 'colour step 1, 5 or 10 (the status card shows it; the next + or \u2212 uses it)'];
const kSaveAgain = ['Ctrl+S, Cmd+S', 'save again under the picture\'s name (or type one)'];
const kPlusMinus = ['+, \u2212', 'active colour up or down by the step; it starts black (0): + picks one'];
const kUndo = ['Ctrl+Z', 'undo the last step'];
const kRedo = ['Ctrl+Y, Ctrl+Shift+Z', 'redo'];
const kReadOuts = ['c, w, s', 'say the cell under the cursor, the cursor\'s row as runs of colours, or the whole picture'];
const kCards = {
  start: ['Start-up menu', [
    ['A, B, C', '640 \u00d7 350 \u00d7 16, 640 \u00d7 400 \u00d7 256, 640 \u00d7 480 \u00d7 256; any other key ends the program'],
  ]],
  main: ['Main menu', [
    ['Up, Down', 'move the selection through the six commands'],
    ['Enter', 'run the selected command; on "Exit" leave the program'],
    kColour, kPlusMinus, kSaveAgain, kUndo, kRedo, kReadOuts,
  ]],
  grid: ['Edit picture', [
    ['Up, Down, Left, Right', 'move the cursor one cell, wrapping at the edges'],
    ['Home, PgUp, End, PgDn', 'move diagonally (up-left, up-right, down-left, down-right)'],
    ['Space', 'paint the cursor cell in the active colour'],
    ['F4', 'continuous painting on/off: while on, every key paints the cursor cell'],
    ['f', 'fill: the cursor cell and every cell joined to it side by side in its colour take the active colour'],
    ['l', 'line: the first sets a mark on the cursor cell, the second paints the line from the mark to the cursor'],
    ['r, b', 'as l, with the outline of the rectangle between the mark and the cursor (r) or the whole box (b)'],
    ['m', 'mirror painting: off, left-right, top-bottom, both ways'],
    ['Caps Lock', 'with it on, M moves right and F, L, R and B do nothing, as before: only the lowercase ' +
                  'letters are the tools'],
    kColour, kPlusMinus, kSaveAgain, kUndo, kRedo, kReadOuts,
    ['Esc', 'back to the main menu; with a mark set, take the mark away'],
  ]],
  name: ['File name', [
    ['up to 8 characters', 'the name; the eighth ends the entry, the file is the name plus .PIX'],
    ['Backspace', 'take back the last character'],
    ['Enter', 'load or save'],
    ['Esc', 'cancel; nothing is read or written'],
  ]],
  size: ['Change picture size', [
    ['two digits, twice', 'width, then height: 05 is 5, 00 becomes 1, above 30 becomes 30'],
    ['Esc', 'leave; a side already entered stays'],
  ]],
  error: ['File error', [['any key', 'dismiss the message; nothing has changed']]],
  ended: ['Ended', [['Start again', 'the button in the notice starts a new pixed, in the mode this one had']]],
};
// What the pointer does in the main menu and "Edit picture", for a mouse
// (or a pen) and for a finger.
const kPointer = {
  mouse: [
    ['Click a cell', 'move the cursor there and paint it (from the main menu, open "Edit picture" there)'],
    ['Drag', 'paint every cell the pointer passes over'],
    ['Right click', 'take the colour of the cell as the active colour'],
    ['Wheel', 'active colour up or down, as + and \u2212'],
    ['Click a menu item', 'run it'],
    ['Click a swatch', 'make its colour the active colour, as F1, + or \u2212 and the step\'s key'],
    ['Tool buttons', 'Pen paints as the pointer goes; with Line, Rectangle or Box a press on a cell sets the mark ' +
                     'and the release finishes it; with Fill a press fills; Mirror steps mirror painting'],
  ],
  touch: [
    ['Tap a cell', 'move the cursor there and paint it (from the main menu, open "Edit picture" there)'],
    ['Drag a finger', 'paint every cell it passes over'],
    ['Hold a finger still', 'take the colour of the cell as the active colour'],
    ['Tap a menu item', 'run it'],
    ['Tap a swatch', 'make its colour the active colour, as F1, + or \u2212 and the step\'s key'],
    ['Tool buttons', 'Pen paints as the finger goes; with Line, Rectangle or Box a touch on a cell sets the mark ' +
                     'and lifting the finger finishes it; with Fill a tap fills; Mirror steps mirror painting'],
  ],
};
const kAlways = [
  ['F6', 'move the keyboard focus from the screen to this panel, to the table of the picture, and back'],
  ['Ctrl+C', 'end the program'],
];

// The touch key bar: [label, code, key, name read out, modifiers (2:
// Ctrl)].
// Three rows of seven: the eight moves around Space, then the others.
const kBar = [
  ['\u2196', 'Home', 'Home', 'Home: up-left'], ['\u2191', 'ArrowUp', 'ArrowUp', 'Up'],
  ['\u2197', 'PageUp', 'PageUp', 'PgUp: up-right'], ['Esc', 'Escape', 'Escape', 'Esc'],
  ['F1', 'F1', 'F1', 'F1: colour step 1'], ['F2', 'F2', 'F2', 'F2: colour step 5'],
  ['Undo', 'KeyZ', 'z', 'Undo (Ctrl+Z)', 2],
  ['\u2190', 'ArrowLeft', 'ArrowLeft', 'Left'], ['Space', 'Space', ' ', 'Space: paint'],
  ['\u2192', 'ArrowRight', 'ArrowRight', 'Right'], ['Enter', 'Enter', 'Enter', 'Enter'],
  ['F3', 'F3', 'F3', 'F3: colour step 10'], ['F4', 'F4', 'F4', 'F4: continuous painting'],
  ['Redo', 'KeyY', 'y', 'Redo (Ctrl+Y)', 2],
  ['\u2199', 'End', 'End', 'End: down-left'], ['\u2193', 'ArrowDown', 'ArrowDown', 'Down'],
  ['\u2198', 'PageDown', 'PageDown', 'PgDn: down-right'],
  ['\u2212', 'Minus', '-', 'Minus: colour down'], ['+', 'NumpadAdd', '+', 'Plus: colour up'],
];
// The start-up menu's: A, B and C alone, each with the mode it starts.
export const kMenuBar = [
  ['A: 640 \u00d7 350, 16 colours', 'KeyA', 'a', 'A: 640 \u00d7 350, 16 colours'],
  ['B: 640 \u00d7 400, 256 colours', 'KeyB', 'b', 'B: 640 \u00d7 400, 256 colours'],
  ['C: 640 \u00d7 480, 256 colours', 'KeyC', 'c', 'C: 640 \u00d7 480, 256 colours'],
];

// The names of the program's key waits, as the cards are kept.
const kWaitNames = {
  [KeyWait.StartMenu]: 'start', [KeyWait.MainMenu]: 'main', [KeyWait.GridEditor]: 'grid',
  [KeyWait.NamePrompt]: 'name', [KeyWait.SizePrompt]: 'size', [KeyWait.FileError]: 'error',
};

let sendKey = () => false;
let refit = () => {};
let touch = false;
let current = null;
let typed = '';  // what the text field holds for the program

// The note of a key wait as the program tells it (the numbers of KeyWait
// and KeyWaitFlag): wait is the card's name ('' for a wait the page does
// not know).
// With them the editor's status: the colour step, whether the picture
// differs from its file, its name, the mode's size and colours (0 before a
// mode is chosen) and the status in words.
export function noteFrom(wait, item, column, row, colour, flags, text, step = 1, picture = '', screenWidth = 0,
  screenHeight = 0, colours = 0, status = '') {
  return {wait: kWaitNames[wait] || '', item, column, row, colour, painting: (flags & KeyWaitFlag.kWaitPainting) !== 0,
          load: (flags & KeyWaitFlag.kWaitLoad) !== 0, height: (flags & KeyWaitFlag.kWaitHeight) !== 0, text,
          step, unsaved: (flags & KeyWaitFlag.kWaitUnsaved) !== 0, picture, screenWidth, screenHeight, colours,
          status};
}

function showCard(wait) {
  const [title, rows] = kCards[wait] || kCards.main;
  $('keys-where').textContent = title;
  const list = $('keys-list');
  list.textContent = '';
  const pointer = wait === 'main' || wait === 'grid' ? kPointer[touch ? 'touch' : 'mouse'] : [];
  for (const [keys, what] of wait === 'ended' ? rows : [...rows, ...pointer, ...kAlways]) {
    const term = document.createElement('dt');
    term.textContent = keys;
    const detail = document.createElement('dd');
    detail.textContent = what;
    list.append(term, detail);
  }
}

function showBar(wait) {
  const bar = $('keybar');
  const wasHidden = bar.hidden;
  bar.hidden = !touch || wait === 'ended';
  // In the start-up menu every other key ends the program: only A, B, C.
  $('keybar-menu').hidden = wait !== 'start';
  $('keybar-keys').hidden = wait === 'start';
  const field = $('typing');
  const row = $('typing-row');
  const wantField = touch && (wait === 'name' || wait === 'size');
  const fieldShown = !row.hidden;
  if (wantField) {
    field.inputMode = wait === 'size' ? 'numeric' : 'text';
    $('typing-label').textContent = wait === 'size' ? 'Size (two digits)' : 'Name';
    if (row.hidden) {
      typed = '';
      field.value = '';
    }
    row.hidden = false;
    // Where the browser lets a page raise the keyboard without a tap.
    if (document.activeElement !== field) field.focus({preventScroll: true});
  } else if (!row.hidden) {
    row.hidden = true;
    field.value = '';
    typed = '';
    if (document.activeElement === field) $('screen').focus({preventScroll: true});
  }
  if (wasHidden !== bar.hidden || wantField !== fieldShown) refit();
}

// The text field's change since the program last had it, as keys.
function onInput() {
  const field = $('typing');
  const now = field.value;
  let same = 0;
  while (same < typed.length && same < now.length && typed[same] === now[same]) same++;
  for (let n = typed.length; n > same; n--) sendKey('Backspace', 'Backspace');
  for (const ch of now.slice(same)) sendKey('', ch);
  typed = now;
}

function buildBar() {
  const add = (parent, [label, code, key, name, mods = 0]) => {
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = label;
    button.setAttribute('aria-label', name);
    button.dataset.code = code;
    // The focus stays where it is (the screen, or the text field).
    button.addEventListener('mousedown', (e) => e.preventDefault());
    button.addEventListener('click', () => sendKey(code, key, mods));
    parent.append(button);
  };
  for (const row of kMenuBar) add($('keybar-menu'), row);
  for (const row of kBar) add($('keybar-keys'), row);
}

// Sets up the card and, on a touch screen, the key bar: send(code, key,
// mods) hands a key to the program, fit refits the screen when the bar or
// the field comes or goes; mode is the address's.
export function startKeys(send, fit, mode) {
  sendKey = send;
  refit = fit;
  touch = window.matchMedia('(any-pointer: coarse)').matches || navigator.maxTouchPoints > 0;
  buildBar();
  const field = $('typing');
  field.addEventListener('input', onInput);
  const wait = mode ? 'main' : 'start';
  showCard(wait);
  showBar(wait);
}

// Shows what the keys do in the wait of note (noteFrom's, or the page's
// own {wait: 'ended', code}).
export function showKeys(note) {
  const changed = !current || current.wait !== note.wait;
  current = note;
  if (changed) showCard(note.wait);
  if (changed || note.wait === 'name' || note.wait === 'size') showBar(note.wait);
}
