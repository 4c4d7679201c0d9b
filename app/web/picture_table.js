// The picture as a table (role=table) that a screen reader's table
// navigation reads back: one row per row of the picture, one cell per
// cell, each named by its colour's number and name ("4 red"), with the
// rows' and the columns' numbers as headers. It is read-only and follows
// the picture: at every key wait the program hands over the cells that
// changed (all of them when the picture's size changed). Each cell shows
// its colour as well, small, beside the screen.

const $ = (id) => document.getElementById(id);

let program = () => null;
let width = 0;
let height = 0;
let palette256 = false;
let cells = [];        // the table's cells, row by row
let names = [];        // the colours' names, from the program, as asked for
let rgbs = [];

function nameOf(colour) {
  if (names[colour] === undefined) names[colour] = program().UTF8ToString(program()._pixed_colour_name(colour));
  return names[colour];
}

function rgbOf(colour) {
  if (rgbs[colour] === undefined) {
    rgbs[colour] = '#' + (program()._pixed_colour_rgb(colour, palette256 ? 1 : 0) >>> 0).toString(16).padStart(6, '0');
  }
  return rgbs[colour];
}

// The words of a cell's colour, as its name in the table.
export const cellWords = (colour, name) => `${colour} ${name}`;

function header(scope, words) {
  const th = document.createElement('th');
  th.scope = scope;
  const text = document.createElement('span');
  text.className = 'unseen';
  text.textContent = words;
  th.append(text);
  return th;
}

function build() {
  const table = $('picture-table');
  table.textContent = '';
  cells = [];
  const caption = document.createElement('caption');
  caption.className = 'unseen';
  caption.textContent = `The picture, ${width} by ${height} cells; each cell is named by its colour`;
  const head = document.createElement('thead');
  const top = document.createElement('tr');
  top.append(header('col', 'row'));
  for (let c = 1; c <= width; c++) top.append(header('col', `column ${c}`));
  head.append(top);
  const body = document.createElement('tbody');
  for (let r = 1; r <= height; r++) {
    const row = document.createElement('tr');
    row.append(header('row', `row ${r}`));
    for (let c = 1; c <= width; c++) {
      const cell = document.createElement('td');
      const text = document.createElement('span');
      text.className = 'unseen';
      cell.append(text);
      row.append(cell);
      cells.push(cell);
    }
    body.append(row);
  }
  table.append(caption, head, body);
}

// The cells of a new picture size, or those that changed: changes holds
// pairs of a cell's number (row by row) and its colour.
export function showCells(w, h, changes, large) {
  if (w !== width || h !== height || large !== palette256) {
    width = w;
    height = h;
    if (large !== palette256) rgbs = [];
    palette256 = large;
    build();
  }
  for (let i = 0; i + 1 < changes.length; i += 2) {
    const cell = cells[changes[i]];
    const colour = changes[i + 1];
    if (!cell) continue;
    cell.firstChild.textContent = cellWords(colour, nameOf(colour));
    cell.style.background = rgbOf(colour);
  }
  $('picture-area').hidden = width === 0 || height === 0;
}

// Sets up the table: theProgram() is the running program. A new program
// starts with no picture.
export function startTable(theProgram) {
  program = theProgram;
}

export function resetTable() {
  width = 0;
  height = 0;
  cells = [];
  names = [];
  $('picture-table').textContent = '';
  $('picture-area').hidden = true;
}
