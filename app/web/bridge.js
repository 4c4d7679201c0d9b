// The bridge to the program: each instance of the compiled program
// (pixed.js) is made here, and here is the page's side of its browser
// device (backends/web/web_device.cpp), which the instance calls as
// Module.page: the canvas and the console area, the waits for keys and
// the pauses, the title and the end. What the program asks of the rest of
// the page (its saves, its key waits, the screen's place) goes to the hooks
// given to startProgram; nothing here runs while the program waits for a
// key.
import createPixed from './pixed.js';

// What the tests and the benchmarks read: state is "loading", "running",
// "waiting" (for a key, with none typed ahead) or "ended"; layout is how
// the screen was last fitted; program is the running instance.
// statuses is the status card's words at every key wait, in order; said
// the program's sentences as it handed them over, [kind, text, time] (the
// live line says them by its own rule); kept the picture an ending kept
// (its name in the storage), or null.
export const page = {
  state: 'loading',
  exitCode: null,
  reports: '',
  statuses: [],
  said: [],
  kept: null,
  layout: null,
  stats: {firstPresent: null, firstFrame: null, keyLatencies: [], trace: null},
  get program() { return instance; },
};

const $ = (id) => document.getElementById(id);
const channel = new MessageChannel();

let instance = null;   // the program once it runs, null before
let hooks = null;
let canvas = null;
let context = null;
let width = 0;
let height = 0;
let wake = null;       // resolves the program's wait for a key
let keyBuffer = 0;     // the program's memory for the strings of one key event
let started = false;
let ended = false;
let unsaved = false;   // the title shows unsaved changes
let lastInput = null;  // the time of the last key or pointer event handed over
let pendingKey = null; // the time of the one the program took last
let rest = null;       // the second view's canvas (fit.js shows it on small screens)
let restContext = null;
let keptSince = null;  // the last file kept since the last key wait
const lessMotion = window.matchMedia('(prefers-reduced-motion: reduce)');

// The running program, once it has started (and after it ended, for its
// conversions); null while it loads.
export const program = () => instance;

// Whether keys and the pointer are the program's now.
export const running = () => started && !ended;

// The screen's size, once the program opened it (0 x 0 before).
export const screenSize = () => ({width, height});

// Whether leaving the page would lose changes: the title shows unsaved
// ones, and the program has not ended (once it has, its unsaved picture is
// in the storage already, UNSAVED1.PIX to UNSAVED9.PIX).
export const unsavedChanges = () => unsaved && !ended;

// Copies rows top to bottom of the screen to the second view, while it is
// shown (all of them when no rows are given).
export function copyToViews(top = 0, bottom = height - 1) {
  if (!context || !rest || rest.hidden) return;
  if (rest.width !== width || rest.height !== height) {
    rest.width = width;
    rest.height = height;
    restContext = rest.getContext('2d', {alpha: false});
    top = 0;
    bottom = height - 1;
  }
  const rows = bottom - top + 1;
  if (rows > 0) restContext.drawImage(canvas, 0, top, width, rows, 0, top, width, rows);
}

// The keyboard's focus on the screen the program shows: the canvas, or the
// console area of the text menu.
export function focusScreen() {
  const target = canvas && !canvas.hidden ? canvas : $('console');
  target.focus({preventScroll: true});
}

// Resumes the program's wait: a key or a pointer event came.
export function wakeProgram() {
  if (wake) {
    const resume = wake;
    wake = null;
    page.state = 'running';
    resume();
  }
}

// A key or pointer event the program took, at the browser's time stamp
// (the page's latency figures count from it), wakes it.
export function handOver(timeStamp) {
  lastInput = timeStamp;
  wakeProgram();
}

// Hands the program one key as the browser names it (code, key), with the
// modifier bits of shared.js's KeyModifier; false when the program has no
// use for it.
export function sendKey(code, key, mods = 0) {
  if (!running()) return false;
  instance.stringToUTF8(code.slice(0, 24), keyBuffer, 64);
  instance.stringToUTF8(key.slice(0, 24), keyBuffer + 64, 64);
  if (!instance._pixed_web_key(keyBuffer, keyBuffer + 64, mods)) return false;
  wakeProgram();
  return true;
}

// The device's page side, called by the program (web_device.cpp).
const device = {
  openScreen(w, h) {
    width = w;
    height = h;
    canvas = $('screen');
    rest = $('screen-rest');
    canvas.width = w;
    canvas.height = h;
    context = canvas.getContext('2d', {alpha: false});
    context.fillStyle = '#000';
    context.fillRect(0, 0, w, h);
    $('console').hidden = true;
    canvas.hidden = false;
    hooks.screenOpened();
    focusScreen();
  },

  closeScreen() {},

  // The program's title for its picture: "pixed - NAME", or "pixed - *NAME"
  // while the picture differs from its file.
  setTitle(title) {
    document.title = title;
    unsaved = title.startsWith('pixed - *');
  },

  present(heap, pointer, w, top, bottom) {
    const rows = bottom - top + 1;
    const view = new Uint8ClampedArray(heap.buffer, pointer + top * w * 4, rows * w * 4);
    context.putImageData(new ImageData(view, w, rows), 0, top);
    copyToViews(top, bottom);
    const now = performance.now();
    if (page.stats.firstPresent === null) {
      page.stats.firstPresent = now;
      requestAnimationFrame(() => { page.stats.firstFrame = performance.now(); });
    }
    if (pendingKey !== null) {
      page.stats.keyLatencies.push(now - pendingKey);
      pendingKey = null;
    }
  },

  showConsole(heap, text, colours, columns, rows, heap32, palette) {
    const css = [];
    for (let n = 0; n < 16; n++) css.push('#' + heap32[(palette >> 2) + n].toString(16).padStart(6, '0'));
    const escape = {'<': '&lt;', '>': '&gt;', '&': '&amp;'};
    let html = '';
    for (let r = 0; r < rows; r++) {
      let run = '';
      let runColour = -1;
      for (let c = 0; c < columns; c++) {
        const at = r * columns + c;
        const ch = String.fromCharCode(heap[text + at]);
        const colour = heap[colours + at] & 15;
        if (colour !== runColour && run !== '') {
          html += `<span style="color:${css[runColour]}">${run}</span>`;
          run = '';
        }
        runColour = colour;
        run += escape[ch] || (ch < ' ' ? ' ' : ch);
      }
      html += `<span style="color:${css[runColour]}">${run}</span>\n`;
    }
    $('console').innerHTML = html;
    if (hooks.consoleShown) hooks.consoleShown();
  },

  // A sentence of the editor (kind: shared.js's SentenceKind), said before
  // anything that follows it: the page puts it on its line now.
  say(kind, text) {
    // The newest few thousand, so that a long session does not grow it
    // without end.
    if (page.said.length >= 5000) page.said.splice(0, 1000);
    page.said.push([kind, text, performance.now()]);
    hooks.say(kind, text);
  },

  // The picture's size and the cells that changed, pairs of a cell's number
  // and its colour (all of them when the size changed).
  pictureCells(w, h, changes, large) {
    hooks.pictureCells(w, h, changes, large);
  },

  // Whether the animations are to take no time.
  reducedMotion() {
    return lessMotion.matches;
  },

  keyTaken() {
    pendingKey = lastInput;
    if (page.stats.trace) page.stats.trace.push(['key', performance.now()]);
  },

  waitKey() {
    return new Promise((resolve) => {
      page.state = 'waiting';
      if (page.stats.trace) page.stats.trace.push(['wait', performance.now()]);
      wake = resolve;
    });
  },

  // Which key wait the program is in, told before it waits (KeyWait and
  // KeyWaitFlag of shared.js), with the editor's status.
  keyWait(...told) {
    keptSince = null;
    hooks.keyWait(...told);
  },

  // Waits until the page's clock reaches deadline. Nested timers are held
  // back to 4 ms or more, so the last few milliseconds are waited out in
  // message posts, which come back at once.
  sleepUntil(deadline) {
    if (page.stats.trace) page.stats.trace.push(['sleep', performance.now(), deadline]);
    return new Promise((resolve) => {
      const step = () => {
        const left = deadline - performance.now();
        if (left <= 0) {
          if (page.stats.trace) page.stats.trace.push(['slept', performance.now()]);
          resolve();
        } else if (left > 6) {
          setTimeout(step, left - 4);
        } else {
          channel.port2.onmessage = step;
          channel.port1.postMessage(0);
        }
      };
      step();
    });
  },

  // The program's save of path; resolves to a KeepResult.
  keepFile(path, bytes) {
    keptSince = path.slice(path.lastIndexOf('/') + 1);
    return hooks.keepFile(path, bytes);
  },

  programEnded(code, reports) {
    ended = true;
    page.state = 'ended';
    page.exitCode = code;
    page.reports = reports;
    // What the ending itself kept: an unsaved picture.
    page.kept = keptSince && /^UNSAVED[1-9]\.PIX$/.test(keptSince) ? keptSince : null;
    hooks.ended(code, reports);
  },
};

// Makes a new instance of the program and starts it with args (the
// command line's words); version goes into the address of pixed.wasm.
// Before the program runs, beforeRun(instance) fills its folder (the
// program waits for the promise it returns). The hooks are the rest of the
// page: screenOpened(), keyWait(...), say(kind, text),
// pictureCells(width, height, changes, palette256), keepFile(path, bytes)
// and ended(code, reports). Resolves to the instance once it runs.
export function startProgram({args, version, beforeRun, on}) {
  hooks = on;
  instance = null;
  canvas = null;
  context = null;
  width = 0;
  height = 0;
  started = false;
  ended = false;
  unsaved = false;
  wake = null;
  page.state = 'loading';
  page.exitCode = null;
  page.reports = '';
  page.kept = null;
  keptSince = null;
  const module = {
    arguments: args,
    locateFile: (file) => file + (version ? '?v=' + version : ''),
    page: device,
    preRun: [() => {
      module.addRunDependency('pictures');
      beforeRun(module).finally(() => module.removeRunDependency('pictures'));
    }],
    onRuntimeInitialized: () => {
      keyBuffer = module._malloc(128);
      instance = module;
      started = true;
      page.state = 'running';
    },
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
  };
  return createPixed(module);
}
