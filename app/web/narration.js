// The line a screen reader reads out: the editor's sentences, as the
// program says them (its browser device hands each one over the moment it
// is said, before any pause that follows). Every sentence goes on the line
// at once, but for a move's: it waits until the moves have stopped for
// kMoveQuietMs, and then only the last of the run is said, so that ten
// quick moves are one sentence; any other sentence drops a move still
// waiting. A file error goes on the alert line (role=alert) instead, which
// a screen reader says over whatever it was saying.
import {SentenceKind} from './shared.js';

// How long the moves must have stopped before the last one is said.
export const kMoveQuietMs = 250;

// The rule, over the lines and the timers it is given: show(text) puts a
// sentence on the live line, alert(text) on the alert line.
export function makeNarrator({show, alert, setTimer = setTimeout, clearTimer = clearTimeout}) {
  let timer = null;
  let pending = null;
  const drop = () => {
    if (timer !== null) clearTimer(timer);
    timer = null;
    pending = null;
  };
  return {
    say(kind, text) {
      if (kind === SentenceKind.Move) {
        if (timer !== null) clearTimer(timer);
        pending = text;
        timer = setTimer(() => {
          const last = pending;
          timer = null;
          pending = null;
          show(last);
        }, kMoveQuietMs);
        return;
      }
      drop();
      if (kind === SentenceKind.Alert) alert(text);
      else show(text);
    },
    // A new program: nothing of the old one is still to be said.
    reset: drop,
  };
}

const $ = (id) => document.getElementById(id);
let narrator = null;

// The page's two lines: the live line (polite) and the alert line. Each
// sentence replaces what the line held, and the other line is emptied, so
// that the one shown is the last said.
export function startNarration() {
  narrator = makeNarrator({
    show(text) {
      $('live-alert').textContent = '';
      $('live').textContent = text;
    },
    alert(text) {
      $('live').textContent = '';
      $('live-alert').textContent = text;
    },
  });
}

// A sentence of the program (kind: shared.js's SentenceKind).
export function say(kind, text) {
  narrator.say(kind, text);
}

export function resetNarration() {
  narrator.reset();
}
