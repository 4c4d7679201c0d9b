// The screen's fitting: the largest whole scale that fills two thirds of
// the side that binds, else as large as the room allows; the panel below
// the screen where beside it would cost a scale step; the screen's place on
// whole device pixels.
import assert from 'node:assert/strict';
import {test} from 'node:test';
import {fitIn, kGridView, modeHeight, placeScreen} from '../../../app/web/fit.js';

test('fitIn: whole scales where they fill two thirds, else the room', () => {
  const cases = [
    // w, h, room width, room height, ratio -> whole, scale, width, height
    [640, 480, 1600, 1000, 1, true, 2, 1280, 960],
    // 150 % zoom: three device pixels a screen pixel, 1280 CSS pixels.
    [640, 480, 1600, 1000, 1.5, true, 3, 1280, 960],
    // Exactly two thirds filled: whole.
    [640, 350, 960, 1000, 1, true, 1, 640, 350],
    // 1.6 possible, 1 fills less than two thirds of it: as large as it goes.
    [640, 350, 1024, 1000, 1, false, 1.6, 1024, 560],
    // A phone: less than one screen pixel a CSS pixel.
    [640, 350, 360, 640, 3, false, 1.6875, 360, 196.875],
  ];
  for (const [w, h, rw, rh, ratio, whole, scale, width, height] of cases) {
    assert.deepEqual(fitIn(w, h, rw, rh, ratio), {whole, scale, width, height}, `${w}x${h} in ${rw}x${rh} at ${ratio}`);
  }
});

test('placeScreen: the panel beside the screen unless that costs a scale step', () => {
  const at = (viewWidth, roomHeight, ratio = 1) =>
    placeScreen({w: 640, h: 350, viewWidth, roomHeight, panelWidth: 240, ratio});
  // Beside: scale 2 both ways, centred in the height, the panel taking
  // the width the screen leaves.
  assert.deepEqual(at(1600, 900), {
    below: false, areaWidth: 1296, sideWidth: 304, stageHeight: 900,
    screen: {left: 8, top: 100, width: 1280, height: 700}, views: null,
    layout: {below: false, whole: true, scale: 2, width: 1280, height: 700, ratio: 1, views: false, cell: 20,
             menuLine: 50},
  });
  // Never narrower than asked for.
  assert.equal(at(1000, 900).sideWidth, 344);
  assert.equal(at(880, 900).sideWidth, 240);
  // Below: beside would be 1.8 (no whole scale), under it 2.
  const under = at(1400, 900);
  assert.equal(under.below, true);
  assert.equal(under.areaWidth, 1400);
  assert.equal(under.stageHeight, 700);
  assert.deepEqual(under.screen, {left: 60, top: 0, width: 1280, height: 700});
  // Beside it, a screen that only has a whole scale there stays.
  assert.equal(at(1000, 900).below, false);
  assert.equal(at(1000, 900).layout.whole, true);
  // No whole scale either way: below where beside is smaller by more than
  // half a pixel, beside where the height binds both alike.
  assert.equal(at(600, 900).below, true);
  assert.equal(at(600, 900).layout.whole, false);
  assert.equal(at(700, 100).below, false);
  // Less than 200 pixels beside the panel: below, even where the height
  // binds both alike.
  assert.equal(at(430, 900).below, true);
  assert.equal(at(430, 50).below, true);
  assert.equal(at(450, 50).below, false);
});

test('placeScreen: the screen on whole device pixels', () => {
  // 1.25 device pixels to a CSS pixel: the left edge is a multiple of 0.8.
  const placed = placeScreen({w: 640, h: 480, viewWidth: 1367, roomHeight: 1000, panelWidth: 240, ratio: 1.25});
  const {left, top} = placed.screen;
  for (const edge of [left, top]) assert.ok(Math.abs(edge * 1.25 - Math.round(edge * 1.25)) < 1e-9, `${edge}`);
  assert.ok(Math.abs(left - (placed.areaWidth - placed.screen.width) / 2) <= 0.4);
});

test('placeScreen: before the screen is known, the panel beside a wide enough view', () => {
  for (const [viewWidth, below] of [[879, true], [880, false]]) {
    const placed = placeScreen({w: 640, h: 0, viewWidth, roomHeight: 900, panelWidth: 240, ratio: 1});
    assert.equal(placed.below, below, `${viewWidth}`);
    assert.equal(placed.screen, null);
    assert.equal(placed.stageHeight, null);
    assert.equal(placed.areaWidth, below ? viewWidth : viewWidth - 240);
  }
});

test('modeHeight: the mode words of the address, any case', () => {
  for (const [mode, height] of [['e', 350], ['EGA', 350], ['v1', 400], ['Vga1', 400], ['v2', 480], ['vga2', 480],
    ['x', 0], ['', 0], [null, 0]]) {
    assert.equal(modeHeight(mode), height, String(mode));
  }
});

test('placeScreen: two views where a cell would be too small for a finger', () => {
  const place = (w, h, viewWidth, roomHeight, ratio, touch) =>
    placeScreen({w, h, viewWidth, roomHeight, panelWidth: 280, ratio, touch});
  // A phone: the whole screen would make a cell 6.1 CSS pixels; the grid
  // as wide as the phone, the rest below it.
  for (const h of [350, 400, 480]) {
    const phone = place(640, h, 390, 688, 3, true);
    assert.equal(phone.layout.views, true, `${h}`);
    assert.ok(phone.layout.cell >= 12 && phone.layout.menuLine >= 24, JSON.stringify(phone.layout));
    const {grid, rest} = phone.views;
    // Each canvas is the whole screen, clipped to its part: the grid's
    // part fills the width, the rest's lies below it, within the width.
    assert.ok(Math.abs(grid.width - 640 * phone.layout.cell / 10) < 1e-9);
    assert.ok(Math.abs(grid.width - grid.clip.right - kGridView.width * phone.layout.cell / 10) < 1e-9);
    assert.ok(grid.left >= 0 && grid.left + grid.width - grid.clip.right <= 390 + 1e-9);
    assert.ok(rest.top >= kGridView.height * phone.layout.cell / 10);
    assert.ok(rest.left + rest.clip.left >= -1e-9 && rest.left + rest.width <= 390 + 1e-9);
    assert.equal(phone.below, true);
    assert.ok(phone.stageHeight >= rest.top + rest.height);
  }
  // A tablet: a whole scale of 2 device pixels is 10 CSS pixels a cell,
  // too small for a finger, so two views, at 20 or more.
  const tablet = place(640, 350, 820, 1010, 2, true);
  assert.equal(tablet.layout.views, true);
  assert.ok(tablet.layout.cell >= 20, `${tablet.layout.cell}`);
  // The same window with a mouse keeps the one screen; a laptop too.
  assert.equal(place(640, 350, 820, 1010, 2, false).layout.views, false);
  assert.equal(place(640, 480, 1366, 768, 1, false).layout.views, false);
  // A desktop window too narrow for a cell of 10: two views, mouse or not.
  assert.equal(place(640, 350, 500, 900, 1, false).layout.views, true);
  // Not before the screen is known.
  assert.equal(place(640, 0, 390, 688, 3, true).views, null);
});
