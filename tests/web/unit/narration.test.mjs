// The live line's rule, on a clock of its own: a move's sentence waits
// until the moves have stopped for kMoveQuietMs and only the last of a run
// is said; every other sentence is said at once and drops a move still
// waiting; a file error goes to the alert line.
import assert from 'node:assert/strict';
import {test} from 'node:test';
import {pathToFileURL} from 'node:url';
import {kMoveQuietMs, makeNarrator} from '../../../app/web/narration.js';

const {SentenceKind} = await import(pathToFileURL(process.env.PIXED_PAGE_SHARED));
const {Move, Message, Alert} = SentenceKind;

// A narrator on a clock moved by hand; lines gets [time, line, text].
function clocked() {
  let now = 0;
  let timers = [];
  let next = 1;
  const lines = [];
  const narrator = makeNarrator({
    show: (text) => lines.push([now, 'live', text]),
    alert: (text) => lines.push([now, 'alert', text]),
    setTimer: (run, ms) => {
      timers.push({id: next, at: now + ms, run});
      return next++;
    },
    clearTimer: (id) => { timers = timers.filter((t) => t.id !== id); },
  });
  const to = (time) => {
    for (;;) {
      const due = timers.filter((t) => t.at <= time).sort((a, b) => a.at - b.at)[0];
      if (!due) break;
      timers = timers.filter((t) => t !== due);
      now = due.at;
      due.run();
    }
    now = time;
  };
  return {narrator, lines, to};
}

test('said at once: messages and alerts, each on its line', () => {
  const {narrator, lines, to} = clocked();
  to(10);
  narrator.say(Message, 'Saved BOX.PIX');
  narrator.say(Alert, 'Cannot read BOX.PIX');
  narrator.say(Message, 'Nothing saved');
  assert.deepEqual(lines, [[10, 'live', 'Saved BOX.PIX'], [10, 'alert', 'Cannot read BOX.PIX'],
    [10, 'live', 'Nothing saved']]);
});

test('a run of moves: only the last, kMoveQuietMs after it', () => {
  const {narrator, lines, to} = clocked();
  for (let n = 1; n <= 10; n++) {
    to(n * 30);
    narrator.say(Move, `${n}, 1: 0 black`);
  }
  to(300 + kMoveQuietMs - 1);
  assert.deepEqual(lines, []);
  to(300 + kMoveQuietMs);
  assert.deepEqual(lines, [[300 + kMoveQuietMs, 'live', '10, 1: 0 black']]);
  // A move after the quiet is a run of its own.
  narrator.say(Move, '11, 1: 0 black');
  to(2000);
  assert.equal(lines.length, 2);
  assert.deepEqual(lines[1], [300 + 2 * kMoveQuietMs, 'live', '11, 1: 0 black']);
});

test('a sentence that is no move drops the move still waiting', () => {
  for (const [kind, line] of [[Message, 'live'], [Alert, 'alert']]) {
    const {narrator, lines, to} = clocked();
    narrator.say(Move, 'Save picture, 2 of 6');
    to(100);
    narrator.say(kind, 'next');
    to(5000);
    assert.deepEqual(lines, [[100, line, 'next']]);
  }
});

test('reset: nothing of a program that ended is said in the next', () => {
  const {narrator, lines, to} = clocked();
  narrator.say(Move, 'Exit, 6 of 6');
  narrator.reset();
  to(5000);
  assert.deepEqual(lines, []);
});
