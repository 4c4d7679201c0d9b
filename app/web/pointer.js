// The pointer on the page's screen: the mouse's and the pen's buttons,
// their moves with the left button held, and the wheel; and one finger,
// whose taps, holds and drags the program tells apart (its TouchGestures).
// Each goes to the browser device (web_device.cpp) with the box of the
// canvas it landed on, which maps it to a screen pixel at whatever scale
// that canvas is shown, and wakes the program's wait: the screen's canvas,
// or on a small screen either of its two views (fit.js), each a canvas
// of the whole screen clipped to its part. Two fingers stay the browser's
// (the canvas's touch-action), and so does Ctrl+wheel (zoom).
// The panel's tool buttons choose what a press on a cell stands for (the
// editor's pointer tool: Pen, Line, Rectangle, Box, Fill) and step mirror
// painting, as the `m` key does.
import {handOver as wakeWith, page, program, running} from './bridge.js';
import {PointerAction, TouchKind, kGridPixels, kTouchHoldMs} from './shared.js';

let canvas = null;      // the screen's canvas, whose size is the screen's
let holdTimer = null;
let touched = null;     // the canvas the finger went down on

const live = () => page.state === 'waiting' || page.state === 'running';

function handOver(taken, e) {
  if (!taken) return;
  // The page's latency figures count a pointer event like a key.
  wakeWith(e ? e.timeStamp : performance.now());
}

function send(action, e) {
  const box = e.currentTarget.getBoundingClientRect();
  handOver(program()._pixed_web_pointer(action, e.clientX, e.clientY, box.left, box.top, box.width, box.height), e);
}

function touch(kind, e, ms) {
  const box = (e ? e.currentTarget : touched || canvas).getBoundingClientRect();
  const x = e ? e.clientX : 0, y = e ? e.clientY : 0;
  const id = e ? e.pointerId : 0;
  handOver(program()._pixed_web_touch(kind, id, x, y, ms, box.left, box.top, box.width, box.height), e);
}

// The crosshair over the grid, the arrow elsewhere.
function showCursor(e) {
  const view = e.currentTarget;
  const box = view.getBoundingClientRect();
  const x = (e.clientX - box.left) * canvas.width / box.width;
  const y = (e.clientY - box.top) * canvas.height / box.height;
  view.classList.toggle('over-grid', x >= 0 && y >= 0 && x < kGridPixels && y < kGridPixels);
}

function onDown(e) {
  if (!live()) return;
  canvas.focus({preventScroll: true});
  if (e.pointerType === 'touch') {
    touched = e.currentTarget;
    touch(TouchKind.Down, e, e.timeStamp);
    clearTimeout(holdTimer);
    holdTimer = setTimeout(() => touch(TouchKind.HoldTimer, null, performance.now()), kTouchHoldMs);
    return;
  }
  e.preventDefault();
  if (e.button === 0) {
    // Moves outside the canvas still come, and leave the picture.
    e.currentTarget.setPointerCapture(e.pointerId);
    send(PointerAction.LeftPress, e);
  } else if (e.button === 2) {
    send(PointerAction.RightPress, e);
  }
}

// Where the browser has them, moves come as raw updates, as soon as the
// system reports them; the ordinary moves wait for the next frame.
const rawMoves = 'onpointerrawupdate' in window;

function onMove(e) {
  if (e.type === 'pointermove') showCursor(e);
  if (!live() || (rawMoves && e.type === 'pointermove')) return;
  if (e.pointerType === 'touch') {
    touch(TouchKind.Move, e, e.timeStamp);
  } else if ((e.buttons & 1) !== 0) {
    send(PointerAction.LeftDrag, e);
  }
}

function onUp(e) {
  if (!live()) return;
  if (e.pointerType === 'touch') {
    touch(TouchKind.Up, e, e.timeStamp);
  } else if (e.button === 0) {
    send(PointerAction.LeftRelease, e);
  }
}

function onCancel(e) {
  if (!live()) return;
  if (e.pointerType === 'touch') {
    touch(TouchKind.Cancel, e, e.timeStamp);
  } else {
    send(PointerAction.LeftRelease, e);
  }
}

function onWheel(e) {
  if (e.ctrlKey || !live()) return;
  e.preventDefault();
  const box = e.currentTarget.getBoundingClientRect();
  handOver(program()._pixed_web_wheel(e.deltaY, e.deltaMode, e.clientX, e.clientY, box.left, box.top,
                                     box.width, box.height), e);
}

// Listens to the pointer on the screen's canvas and its second view.
export function startPointer() {
  canvas = document.getElementById('screen');
  for (const view of [canvas, document.getElementById('screen-rest')]) {
    view.addEventListener('pointerdown', onDown);
    view.addEventListener('pointermove', onMove);
    if (rawMoves) view.addEventListener('pointerrawupdate', onMove);
    view.addEventListener('pointerup', onUp);
    view.addEventListener('pointercancel', onCancel);
    view.addEventListener('wheel', onWheel, {passive: false});
    // A right press opens no menu over the screen.
    view.addEventListener('contextmenu', (e) => e.preventDefault());
  }
}

// The pointer's tools by the numbers pixed_pointer_tool gives, and mirror
// painting's modes by pixed_mirror_mode's.
const kTools = ['pen', 'line', 'rectangle', 'box', 'fill'];
const kMirrorModes = ['off', 'left-right', 'top-bottom', 'both ways'];

// A click on a tool button, or Enter or Space on it: the editor's pointer
// tool is chosen at once (it counts from the next press), and the buttons
// show what the editor holds.
function chooseTool(name) {
  if (!running()) return;
  const instance = program();
  if (name === 'mirror') {
    instance._pixed_step_mirror();
  } else {
    const text = instance._malloc(16);
    instance.stringToUTF8(name, text, 16);
    instance._pixed_set_pointer_tool(text);
    instance._free(text);
  }
  showTools();
}

// Marks the active tool and mirror painting (aria-pressed) as the editor
// has them; shown once a mode is chosen (colours: the mode's, 0 before).
export function showTools(colours) {
  const instance = program();
  if (colours !== undefined) document.getElementById('tools-area').hidden = colours === 0;
  if (!instance || !running()) return;
  const tool = kTools[instance._pixed_pointer_tool()];
  const mirror = instance._pixed_mirror_mode();
  for (const button of document.querySelectorAll('#tools button')) {
    const on = button.dataset.tool === 'mirror' ? mirror !== 0 : button.dataset.tool === tool;
    button.setAttribute('aria-pressed', on ? 'true' : 'false');
  }
  document.getElementById('mirror-mode').textContent = kMirrorModes[mirror] || '';
}

export function startTools() {
  for (const button of document.querySelectorAll('#tools button')) {
    button.addEventListener('click', () => chooseTool(button.dataset.tool));
  }
}
