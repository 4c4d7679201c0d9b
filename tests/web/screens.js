// What the browser cases share about the screen: typing a key script of
// the headless device's syntax into the page, and the canvas and the
// headless device's screen as RGB pixels.
'use strict';

const fs = require('fs');
const {settled} = require('./browser.js');

function fail(message) {
  throw new Error(message);
}

// --- The key scripts ----------------------------------------------------

// The named keys of the key-script syntax, as the browser names them.
const kNamedKeys = {
  Enter: 'Enter', Esc: 'Escape', BS: 'Backspace', Tab: 'Tab', Space: 'Space',
  Up: 'ArrowUp', Down: 'ArrowDown', Left: 'ArrowLeft', Right: 'ArrowRight',
  Home: 'Home', End: 'End', PgUp: 'PageUp', PgDn: 'PageDown', Ins: 'Insert', Del: 'Delete',
};
for (let n = 1; n <= 12; n++) kNamedKeys['F' + n] = 'F' + n;

// The presses of a key script: {key} for a key, {alt: code} for an Alt
// chord, {mods, key} for a Ctrl, Cmd or Shift chord ({Ctrl+Shift+Z}),
// {pointer: action, x, y} for a pointer event at a screen pixel, {tool:
// name} for a click on the panel's tool button ({tool line}).
function parseKeyScript(script) {
  const presses = [];
  for (let i = 0; i < script.length; i++) {
    if (script[i] === '{') {
      const close = script.indexOf('}', i + 1);
      if (close > 0) {
        const name = script.slice(i + 1, close);
        const pointer = /^(press|drag|release|right|wheelup|wheeldown) (-?\d+),(-?\d+)$/.exec(name);
        if (pointer) {
          presses.push({pointer: pointer[1], x: Number(pointer[2]), y: Number(pointer[3])});
          i = close;
          continue;
        }
        const tool = /^tool ([a-z]+)$/.exec(name);
        if (tool) {
          presses.push({tool: tool[1]});
          i = close;
          continue;
        }
        const alt = /^Alt\+([A-Za-z0-9])$/.exec(name);
        const chord = /^((?:(?:Ctrl|Cmd|Shift)\+)+)([A-Z])$/.exec(name);
        if (chord) {
          const names = {Ctrl: 'Control', Cmd: 'Meta', Shift: 'Shift'};
          presses.push({mods: chord[1].split('+').filter(Boolean).map((m) => names[m]), key: 'Key' + chord[2]});
          i = close;
          continue;
        }
        if (kNamedKeys[name] || alt) {
          presses.push(alt ? {alt: /[0-9]/.test(alt[1]) ? 'Digit' + alt[1] : 'Key' + alt[1].toUpperCase()}
                           : {key: kNamedKeys[name]});
          i = close;
          continue;
        }
      }
    }
    presses.push({key: script[i]});
  }
  return presses;
}

// Where the middle of screen pixel (x, y) is on the page, in CSS pixels:
// on the screen's canvas, or where a small screen shows it as two views,
// on the view that shows the pixel (the grid's is the canvas itself, the
// rest's a canvas of the whole screen clipped to x 308 on).
async function pagePoint(page, x, y) {
  return page.evaluate((px, py) => {
    const canvas = document.getElementById('screen');
    const rest = document.getElementById('screen-rest');
    const box = (!rest.hidden && px >= 308 ? rest : canvas).getBoundingClientRect();
    return {x: box.left + (px + 0.5) * box.width / canvas.width,
            y: box.top + (py + 0.5) * box.height / canvas.height};
  }, x, y);
}

// One pointer event of a script, with the mouse or (pointing "touch") a
// finger: a press puts it down, a drag moves it, a release lifts it, so
// that a press and a release in one place are a tap and a press with drags
// a touch drag. The program takes the pointer only where it waits for it,
// so this waits until it does, with nothing typed ahead.
async function point(page, event, pointing) {
  await settled(page);
  const at = await pagePoint(page, event.x, event.y);
  if (pointing === 'touch' || pointing === 'phone') {
    switch (event.pointer) {
      case 'press': await page.touchscreen.touchStart(at.x, at.y); return;
      case 'drag': await page.touchscreen.touchMove(at.x, at.y); return;
      case 'release': await page.touchscreen.touchEnd(); return;
      default: fail(`a finger has no ${event.pointer}`);
    }
  }
  switch (event.pointer) {
    case 'press': await page.mouse.move(at.x, at.y); await page.mouse.down(); return;
    case 'drag': await page.mouse.move(at.x, at.y); return;
    case 'release': await page.mouse.up(); return;
    case 'right':
      await page.mouse.move(at.x, at.y);
      await page.mouse.down({button: 'right'});
      await page.mouse.up({button: 'right'});
      return;
    default:
      await page.mouse.move(at.x, at.y);
      await page.mouse.wheel({deltaY: event.pointer === 'wheelup' ? -100 : 100});
  }
}

// A click on the tool button of that name (pen, line, rectangle, box,
// fill, mirror), once the program waits; the focus then goes back to the
// screen, as after any click on the panel.
async function clickTool(page, name) {
  await settled(page);
  const button = await page.$(`#tools button[data-tool="${name}"]`);
  if (!button) fail(`the panel has no tool button ${name}`);
  await button.click();
}

// "held": a run of the same key is one key held down, its browser's
// auto-repeat making the presses after the first. Pointer events go by
// `pointing` (see point).
async function typeScript(page, script, typing, pointing = 'mouse') {
  const presses = parseKeyScript(script);
  for (let i = 0; i < presses.length; i++) {
    const press = presses[i];
    if (press.pointer) {
      await point(page, press, pointing);
    } else if (press.tool) {
      await clickTool(page, press.tool);
    } else if (typing === 'held' && press.key) {
      await page.keyboard.down(press.key);
      while (i + 1 < presses.length && presses[i + 1].key === press.key) {
        await page.keyboard.down(press.key);  // already down: a repeat
        i++;
      }
      await page.keyboard.up(press.key);
    } else if (press.mods) {
      for (const mod of press.mods) await page.keyboard.down(mod);
      await page.keyboard.press(press.key);
      for (const mod of [...press.mods].reverse()) await page.keyboard.up(mod);
    } else if (press.alt) {
      await page.keyboard.down('Alt');
      await page.keyboard.press(press.alt);
      await page.keyboard.up('Alt');
    } else {
      await page.keyboard.press(press.key);
    }
  }
}

function readPpm(file) {
  const bytes = fs.readFileSync(file);
  const header = /^P6\s+(\d+)\s+(\d+)\s+255\s/.exec(bytes.toString('latin1', 0, 32));
  if (!header) fail(`${file} is no PPM`);
  return {width: Number(header[1]), height: Number(header[2]), rgb: bytes.subarray(header[0].length)};
}

function writePpm(file, width, height, rgb) {
  fs.writeFileSync(file, Buffer.concat([Buffer.from(`P6\n${width} ${height}\n255\n`), Buffer.from(rgb)]));
}

async function canvasPixels(page) {
  const shot = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    if (canvas.hidden) return null;
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let text = '';
    for (let i = 0; i < data.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    }
    return {width: canvas.width, height: canvas.height, rgba: btoa(text)};
  });
  if (!shot) fail('the page shows no graphics screen');
  const rgba = Buffer.from(shot.rgba, 'base64');
  const rgb = Buffer.alloc(shot.width * shot.height * 3);
  for (let i = 0, j = 0; i < rgba.length; i += 4, j += 3) {
    rgb[j] = rgba[i];
    rgb[j + 1] = rgba[i + 1];
    rgb[j + 2] = rgba[i + 2];
  }
  return {width: shot.width, height: shot.height, rgb};
}

// How many pixels differ, and the first of them.
function differingPixels(actual, expected) {
  if (actual.width !== expected.width || actual.height !== expected.height) {
    return {count: -1, first: null};
  }
  let count = 0;
  let first = null;
  for (let p = 0; p < expected.width * expected.height; p++) {
    const j = p * 3;
    if (actual.rgb[j] !== expected.rgb[j] || actual.rgb[j + 1] !== expected.rgb[j + 1] ||
        actual.rgb[j + 2] !== expected.rgb[j + 2]) {
      if (first === null) first = [p % expected.width, Math.floor(p / expected.width)];
      count++;
    }
  }
  return {count, first};
}

module.exports = {parseKeyScript, typeScript, pagePoint, readPpm, writePpm, canvasPixels, differingPixels};
