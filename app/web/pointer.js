// The pointer on the page's screen: the mouse's and the pen's buttons,
// their moves with the left button held, and the wheel; and one finger,
// whose taps, holds and drags the program tells apart (its TouchGestures).
// Each goes to the browser device (web_device.cpp) with the canvas's box,
// which maps it to a screen pixel at whatever scale the canvas is shown,
// and wakes the program's wait. Two fingers stay the browser's (the
// canvas's touch-action), and so does Ctrl+wheel (zoom).
'use strict';

(() => {
  // PointerAction's numbers, and the kinds of a finger's events.
  const kLeftPress = 0, kLeftDrag = 1, kLeftRelease = 2, kRightPress = 3;
  const kTouchDown = 0, kTouchMove = 1, kTouchUp = 2, kTouchCancel = 3, kTouchTimer = 4;
  const kHoldMs = 500;  // TouchGestures::kHoldMs
  const kGridPixels = 300;  // the grid's 30 x 30 cells, from the top-left corner

  let canvas = null;
  let holdTimer = null;

  const live = () => pixedPage.state === 'waiting' || pixedPage.state === 'running';

  function handOver(taken, e) {
    if (!taken) return;
    // The page's latency figures count a pointer event like a key.
    pixedPage.lastKeyDown = e ? e.timeStamp : performance.now();
    pixedPage.wake();
  }

  function send(action, e) {
    const box = canvas.getBoundingClientRect();
    handOver(Module._pixed_web_pointer(action, e.clientX, e.clientY, box.left, box.top, box.width, box.height), e);
  }

  function touch(kind, e, ms) {
    const box = canvas.getBoundingClientRect();
    const x = e ? e.clientX : 0, y = e ? e.clientY : 0;
    const id = e ? e.pointerId : 0;
    handOver(Module._pixed_web_touch(kind, id, x, y, ms, box.left, box.top, box.width, box.height), e);
  }

  // The crosshair over the grid, the arrow elsewhere.
  function showCursor(e) {
    const box = canvas.getBoundingClientRect();
    const x = (e.clientX - box.left) * canvas.width / box.width;
    const y = (e.clientY - box.top) * canvas.height / box.height;
    canvas.classList.toggle('over-grid', x >= 0 && y >= 0 && x < kGridPixels && y < kGridPixels);
  }

  function onDown(e) {
    if (!live()) return;
    canvas.focus({preventScroll: true});
    if (e.pointerType === 'touch') {
      touch(kTouchDown, e, e.timeStamp);
      clearTimeout(holdTimer);
      holdTimer = setTimeout(() => touch(kTouchTimer, null, performance.now()), kHoldMs);
      return;
    }
    e.preventDefault();
    if (e.button === 0) {
      // Moves outside the canvas still come, and leave the picture.
      canvas.setPointerCapture(e.pointerId);
      send(kLeftPress, e);
    } else if (e.button === 2) {
      send(kRightPress, e);
    }
  }

  // Where the browser has them, moves come as raw updates, as soon as the
  // system reports them; the ordinary moves wait for the next frame.
  const rawMoves = 'onpointerrawupdate' in window;

  function onMove(e) {
    if (e.type === 'pointermove') showCursor(e);
    if (!live() || (rawMoves && e.type === 'pointermove')) return;
    if (e.pointerType === 'touch') {
      touch(kTouchMove, e, e.timeStamp);
    } else if ((e.buttons & 1) !== 0) {
      send(kLeftDrag, e);
    }
  }

  function onUp(e) {
    if (!live()) return;
    if (e.pointerType === 'touch') {
      touch(kTouchUp, e, e.timeStamp);
    } else if (e.button === 0) {
      send(kLeftRelease, e);
    }
  }

  function onCancel(e) {
    if (!live()) return;
    if (e.pointerType === 'touch') {
      touch(kTouchCancel, e, e.timeStamp);
    } else {
      send(kLeftRelease, e);
    }
  }

  function onWheel(e) {
    if (e.ctrlKey || !live()) return;
    e.preventDefault();
    const box = canvas.getBoundingClientRect();
    handOver(Module._pixed_web_wheel(e.deltaY, e.deltaMode, e.clientX, e.clientY, box.left, box.top,
                                     box.width, box.height), e);
  }

  function start() {
    canvas = document.getElementById('screen');
    canvas.addEventListener('pointerdown', onDown);
    canvas.addEventListener('pointermove', onMove);
    if (rawMoves) canvas.addEventListener('pointerrawupdate', onMove);
    canvas.addEventListener('pointerup', onUp);
    canvas.addEventListener('pointercancel', onCancel);
    canvas.addEventListener('wheel', onWheel, {passive: false});
    // A right press opens no menu over the screen.
    canvas.addEventListener('contextmenu', (e) => e.preventDefault());
  }

  if (document.readyState === 'loading') {
    document.addEventListener('DOMContentLoaded', start);
  } else {
    start();
  }
})();
