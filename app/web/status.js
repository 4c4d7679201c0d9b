// The editor's state in sight: the status card at the top of the panel
// (the active colour's swatch, number and name, the step, continuous
// painting, the screen and the cursor's cell, the picture and whether it
// is saved) and the mode's palette, whose swatches stand for the keys that
// pick their colour. The words of the status and the colours' names are
// the program's (its key-wait note, pixed_colour_name); the keys a click
// stands for are built by the program too (pixed_web_choose_colour), which
// takes them only where it waits in the main menu or "Edit picture".

const $ = (id) => document.getElementById(id);

let program = () => null;
let wake = () => {};
let shown = null;      // the note on the card
let built = 0;         // the colours the palette holds (0: none yet)
let palette256 = false;
let names = [];        // the colours' names, from the program
let chosenAt = 0;      // the swatch that takes the keyboard's focus

// Whether a click on the palette means anything in the wait of note.
export const choosing = (note) => !!note && (note.wait === 'main' || note.wait === 'grid');

// The card's lines for a note: words (the program's status), colour,
// painting, cell (empty outside "Edit picture") and picture.
export function cardLines(note, name) {
  const mode = note.colours > 0;
  return {
    words: note.status,
    colour: mode ? `Colour ${note.colour}: ${name}. Step ${note.step}` : '',
    painting: !mode ? '' : note.painting ? 'Painting: every move paints' : 'Painting: off (Space paints a cell)',
    cell: note.wait === 'grid' ? `Cursor: column ${note.column + 1}, row ${note.row + 1}` : '',
    picture: mode ? `${note.picture}: ${note.unsaved ? 'not saved' : 'saved'}` : '',
  };
}

function rgb(n) {
  return '#' + (program()._pixed_colour_rgb(n, palette256 ? 1 : 0) >>> 0).toString(16).padStart(6, '0');
}

function cells() {
  return Array.from($('palette').querySelectorAll('[role="gridcell"]'));
}

// The palette's columns: 8 for the 16 colours, 16 for the 256.
const columns = () => (built === 256 ? 16 : 8);

function focusSwatch(n) {
  const all = cells();
  if (!all[n]) return;
  for (const cell of all) cell.tabIndex = -1;
  all[n].tabIndex = 0;
  chosenAt = n;
  all[n].focus();
}

// A click or a tap on swatch n, or Enter or Space on it.
function choose(n, timeStamp) {
  if (!program() || !choosing(shown)) return;
  if (program()._pixed_web_choose_colour(n)) wake(timeStamp);
}

function onKey(e) {
  const cell = e.target.closest('[role="gridcell"]');
  if (!cell) return;
  const n = Number(cell.dataset.colour);
  const across = columns();
  const moves = {ArrowLeft: -1, ArrowRight: 1, ArrowUp: -across, ArrowDown: across,
                 Home: -(n % across), End: across - 1 - (n % across)};
  if (e.key in moves) {
    e.preventDefault();
    const to = n + moves[e.key];
    if (to >= 0 && to < built) focusSwatch(to);
  } else if (e.key === 'Enter' || e.key === ' ') {
    e.preventDefault();
    choose(n, e.timeStamp);
  }
}

function buildPalette(count, large) {
  const grid = $('palette');
  grid.textContent = '';
  built = count;
  palette256 = large;
  names = [];
  grid.style.setProperty('--columns', String(columns()));
  for (let row = 0; row < count / columns(); row++) {
    const line = document.createElement('div');
    line.setAttribute('role', 'row');
    for (let n = row * columns(); n < (row + 1) * columns(); n++) {
      names.push(program().UTF8ToString(program()._pixed_colour_name(n)));
      const cell = document.createElement('span');
      cell.setAttribute('role', 'gridcell');
      cell.dataset.colour = String(n);
      cell.tabIndex = n === 0 ? 0 : -1;
      cell.style.background = rgb(n);
      cell.setAttribute('aria-label', `${n} ${names[n]}`);
      cell.title = `${n} ${names[n]}`;
      line.append(cell);
    }
    grid.append(line);
  }
  chosenAt = 0;
}

// Sets up the card and the palette: theProgram() is the running program,
// wakeWith(timeStamp) wakes it after a click it took.
export function startStatus(theProgram, wakeWith) {
  program = theProgram;
  wake = wakeWith;
  const grid = $('palette');
  grid.addEventListener('click', (e) => {
    const cell = e.target.closest('[role="gridcell"]');
    if (cell) choose(Number(cell.dataset.colour), e.timeStamp);
  });
  grid.addEventListener('keydown', onKey);
}

// Shows the note of a key wait (keys.js's noteFrom), or the page's own
// {wait: 'ended'}.
export function showStatus(note) {
  if (note.wait === 'ended') {
    shown = note;
    $('state-words').textContent = 'pixed has ended';
    $('palette').setAttribute('aria-disabled', 'true');
    return;
  }
  if (note.colours > 0 && (note.colours !== built || (note.colours === 256) !== palette256) && program()) {
    buildPalette(note.colours, note.colours === 256);
  }
  shown = note;
  const name = note.colours > 0 ? names[note.colour] || program().UTF8ToString(program()._pixed_colour_name(note.colour))
                                : '';
  const lines = cardLines(note, name);
  for (const [key, text] of Object.entries(lines)) {
    const line = $('state-' + key);
    line.textContent = text;
    line.hidden = text === '';
  }
  const swatch = $('state-swatch');
  swatch.hidden = note.colours === 0;
  if (note.colours > 0) swatch.style.background = rgb(note.colour);
  $('palette-area').hidden = built === 0;
  $('palette').setAttribute('aria-disabled', choosing(note) ? 'false' : 'true');
  const all = cells();
  for (const cell of all) {
    const active = Number(cell.dataset.colour) === note.colour;
    cell.setAttribute('aria-selected', active ? 'true' : 'false');
  }
  // The keyboard's way into the palette is the active colour, unless it
  // is moving within it.
  if (!$('palette').contains(document.activeElement) && all[note.colour] && chosenAt !== note.colour) {
    all[chosenAt].tabIndex = -1;
    all[note.colour].tabIndex = 0;
    chosenAt = note.colour;
  }
}
