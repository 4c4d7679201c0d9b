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

// Where everything goes for a screen of w x h pixels (h 0: not known yet)
// in a view viewWidth wide with roomHeight left for the screen, a panel
// panelWidth wide and ratio device pixels to a CSS pixel: below (the panel
// under the screen), the area's width, the stage's height (null: its own),
// the screen's box (null: none yet), and the layout the tests read.
export function placeScreen({w, h, viewWidth, roomHeight, panelWidth, ratio}) {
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
  const areaWidth = below ? viewWidth : viewWidth - panelWidth;
  if (!shown) {
    return {below, areaWidth, stageHeight: null, screen: null,
            layout: {below, whole: true, scale: 1, width: 0, height: 0, ratio}};
  }
  // On whole device pixels: its place too.
  const left = Math.round((areaWidth - shown.width) / 2 * ratio) / ratio;
  const top = below ? 0 : Math.round((roomHeight - shown.height) / 2 * ratio) / ratio;
  return {
    below, areaWidth,
    stageHeight: below ? Math.ceil(shown.height) : roomHeight,
    screen: {left, top, width: shown.width, height: shown.height},
    layout: {below, whole: shown.whole, scale: shown.scale, width: shown.width, height: shown.height, ratio},
  };
}

// Fits the screen of w x h pixels into the window as it is now; returns the
// layout.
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
  });
  document.body.classList.toggle('below', placed.below);
  $('area').style.width = placed.areaWidth + 'px';
  const stage = $('stage');
  stage.style.width = placed.areaWidth + 'px';
  stage.style.height = placed.stageHeight === null ? '' : placed.stageHeight + 'px';
  if (placed.screen) {
    const target = $('screen');
    target.style.width = placed.screen.width + 'px';
    target.style.height = placed.screen.height + 'px';
    target.style.left = placed.screen.left + 'px';
    target.style.top = placed.screen.top + 'px';
  }
  return placed.layout;
}
