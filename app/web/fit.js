// Fitting the screen to the browser window: how large the canvas is shown,
// and whether the panel stands beside it or below it. placeScreen decides
// it from the sizes alone; fitScreen measures the page and applies it.

// The screen's height in the address's mode, before the program opens it,
// so that nothing moves when it does (0: no mode, the text menu first).
const kModeHeights = {e: 350, ega: 350, v1: 400, vga1: 400, v2: 480, vga2: 480};

export function modeHeight(mode) {
  return kModeHeights[(mode || '').toLowerCase()] || 0;
}

// How the screen of w x h pixels is shown in room CSS pixels wide and
// high: at the largest whole number of device pixels per screen pixel
// when that fills two thirds of the side that binds, else as large as the
// room allows, keeping its proportions.
export function fitIn(w, h, roomWidth, roomHeight, ratio) {
  const most = Math.min(roomWidth * ratio / w, roomHeight * ratio / h);
  const whole = Math.floor(most);
  if (whole >= 1 && whole >= most * 2 / 3) {
    return {whole: true, scale: whole, width: w * whole / ratio, height: h * whole / ratio};
  }
  const css = Math.min(roomWidth / w, roomHeight / h);
  return {whole: false, scale: css * ratio, width: w * css, height: h * css};
}

// The grid's part of the screen, its frame included (x 0 to 307, y 0 to
// 306), shown as one view on a small screen, and the rest of it (x 308 on:
// the preview, the swatch, the menu and the panels) as the other.
export const kGridView = {width: 308, height: 307};
// A cell of the grid (10 screen pixels) is meant to be this many CSS
// pixels at least for a finger, and never smaller than kSmallestCell.
export const kFingerCell = 20;
export const kSmallestCell = 10;
// A menu line: the band of one menu item, in screen pixels.
const kMenuLine = 25;
// The room left between the screen and the panel beside it.
const kGap = 16;

// The two views of a screen of w x h pixels, one above the other in a
// room roomWidth wide and roomHeight high: each canvas's box (the whole
// screen at the view's scale, placed so that its part shows where the view
// is), the inset that clips it to its part, the stage's height, and the
// sizes of a cell and of a menu line in CSS pixels.
export function splitViews(w, h, roomWidth, roomHeight) {
  const g = Math.min(roomWidth / kGridView.width, roomHeight / kGridView.height);
  const r = Math.min(roomWidth / (w - kGridView.width), roomHeight / h);
  const gridTop = 0;
  const restTop = Math.ceil(kGridView.height * g) + 4;
  // Neither need be on whole device pixels.
  const gridLeft = (roomWidth - kGridView.width * g) / 2;
  const restLeft = (roomWidth - (w - kGridView.width) * r) / 2 - kGridView.width * r;
  return {
    grid: {left: gridLeft, top: gridTop, width: w * g, height: h * g,
           clip: {top: 0, right: (w - kGridView.width) * g, bottom: (h - kGridView.height) * g, left: 0}},
    rest: {left: restLeft, top: restTop, width: w * r, height: h * r,
           clip: {top: 0, right: 0, bottom: 0, left: kGridView.width * r}},
    stageHeight: Math.ceil(restTop + h * r),
    cell: 10 * g,
    menuLine: kMenuLine * r,
  };
}

// Where everything goes for a screen of w x h pixels (h 0: not known yet)
// in a view viewWidth wide with roomHeight left for the screen, a panel at
// least panelWidth wide and ratio device pixels to a CSS pixel, on a touch
// screen or not: below (the panel under the screen), the area's width,
// the panel's width beside the screen (null: below), the stage's height
// (null: its own), the screen's box (null: none yet), the two views on a
// small screen (null: the one screen), and the layout the tests read.
// Where the whole screen makes a cell smaller than kSmallestCell CSS
// pixels, or on a touch screen smaller than kFingerCell, and the two views
// make it a quarter larger or more, they are shown instead, below each
// other with the panel below them.
export function placeScreen({w, h, viewWidth, roomHeight, panelWidth, ratio, touch = false}) {
  let below = true;
  let shown = null;
  if (h > 0) {
    const beside = fitIn(w, h, viewWidth - panelWidth, roomHeight, ratio);
    const under = fitIn(w, h, viewWidth, roomHeight, ratio);
    // Beside the screen the panel may not cost it a scale step; a screen
    // that is only drawn at a whole scale below it stays beside it.
    below = viewWidth - panelWidth < 200 ||
        (under.whole ? !beside.whole || beside.scale < under.scale : !beside.whole && beside.width < under.width - 0.5);
    shown = below ? under : beside;
  } else {
    below = viewWidth < 640 + panelWidth;
  }
  if (!shown) {
    const areaWidth = below ? viewWidth : viewWidth - panelWidth;
    return {below, areaWidth, sideWidth: below ? null : panelWidth, stageHeight: null, screen: null, views: null,
            layout: {below, whole: true, scale: 1, width: 0, height: 0, ratio, views: false}};
  }
  const cell = 10 * shown.width / w;
  if (cell < (touch ? kFingerCell : kSmallestCell) && w > kGridView.width && h > kGridView.height) {
    const views = splitViews(w, h, viewWidth, roomHeight);
    // Only where that is worth a second view: where the height binds, the
    // views below each other gain little.
    if (views.cell >= 1.25 * cell) {
      return {
        below: true, areaWidth: viewWidth, sideWidth: null, stageHeight: views.stageHeight,
        screen: views.grid, views,
        layout: {below: true, whole: false, scale: views.cell / 10 * ratio, width: views.grid.width,
                 height: views.grid.height, ratio, views: true, cell: views.cell, menuLine: views.menuLine},
      };
    }
  }
  // Beside the screen, the panel takes the room the screen leaves.
  const areaWidth = below ? viewWidth : Math.min(viewWidth - panelWidth, Math.ceil(shown.width) + kGap);
  // On whole device pixels: its place too.
  const left = Math.round((areaWidth - shown.width) / 2 * ratio) / ratio;
  const top = below ? 0 : Math.round((roomHeight - shown.height) / 2 * ratio) / ratio;
  return {
    below, areaWidth, sideWidth: below ? null : viewWidth - areaWidth,
    stageHeight: below ? Math.ceil(shown.height) : roomHeight,
    screen: {left, top, width: shown.width, height: shown.height}, views: null,
    layout: {below, whole: shown.whole, scale: shown.scale, width: shown.width, height: shown.height, ratio,
             views: false, cell, menuLine: kMenuLine * shown.width / w},
  };
}

// Fits the screen of w x h pixels into the window as it is now; returns the
// layout, with the insets of the two views' canvases (null: one screen).
export function fitScreen(w, h) {
  const $ = (id) => document.getElementById(id);
  const side = $('side');
  const bar = $('keybar');
  const typing = $('typing-row');
  const barHeight = bar.hidden ? 0 : bar.offsetHeight;
  const typingHeight = typing.hidden ? 0 : typing.offsetHeight;
  const placed = placeScreen({
    w, h,
    viewWidth: document.documentElement.clientWidth || window.innerWidth,
    roomHeight: Math.max(1, window.innerHeight - barHeight - typingHeight),
    panelWidth: Math.ceil(parseFloat(getComputedStyle(side).getPropertyValue('--panel-width')) *
                          parseFloat(getComputedStyle(side).fontSize)) || 240,
    ratio: window.devicePixelRatio || 1,
    touch: window.matchMedia('(any-pointer: coarse)').matches || navigator.maxTouchPoints > 0,
  });
  document.body.classList.toggle('below', placed.below);
  $('area').style.width = placed.areaWidth + 'px';
  side.style.width = placed.sideWidth === null ? '' : placed.sideWidth + 'px';
  const stage = $('stage');
  stage.style.width = placed.areaWidth + 'px';
  stage.style.height = placed.stageHeight === null ? '' : placed.stageHeight + 'px';
  stage.classList.toggle('views', !!placed.views);
  const place = (target, box) => {
    target.style.width = box.width + 'px';
    target.style.height = box.height + 'px';
    target.style.left = box.left + 'px';
    target.style.top = box.top + 'px';
    const c = box.clip;
    // The clip keeps the pointer to the view's part too.
    target.style.clipPath = c ? `inset(${c.top}px ${c.right}px ${c.bottom}px ${c.left}px)` : '';
  };
  if (placed.screen) place($('screen'), placed.screen);
  const rest = $('screen-rest');
  rest.hidden = !placed.views;
  if (placed.views) place(rest, placed.views.rest);
  // The start-up text in the width there is.
  fitConsole($('console'));
  return {...placed.layout, clips: placed.views ? {grid: placed.views.grid.clip, rest: placed.views.rest.clip} : null};
}

// The console area's text at the largest size up to 16 CSS pixels that
// fits its 80 columns into its width, with no scroll bar.
function fitConsole(area) {
  if (area.hidden) return;
  area.style.fontSize = '16px';
  const room = area.clientWidth;
  const needed = area.scrollWidth;
  if (needed > room) area.style.fontSize = Math.max(4, Math.floor(16 * room / needed * 0.98 * 10) / 10) + 'px';
}
