// The page around the editor: the canvas and the console area, the keys,
// the pauses, the list of stored pictures and the end notice. The
// program's browser device (backends/web/web_device.cpp) calls the
// functions of pixedPage; nothing here runs while the program waits for a
// key.
'use strict';

var pixedPage = (() => {
  const params = new URLSearchParams(location.search);
  const mode = params.get('mode');
  const pictures = pixedPictures;
  const $ = (id) => document.getElementById(id);

  let canvas = null;
  let context = null;
  let width = 0;
  let height = 0;
  let wake = null;       // resolves the program's wait for a key
  let keyBuffer = 0;     // wasm memory for the strings of one key event
  let started = false;
  let ended = false;
  let unsaved = false;   // the title shows unsaved changes
  const channel = new MessageChannel();

  // What the tests and the benchmarks read: state is "loading", "running",
  // "waiting" (for a key, with none typed ahead) or "ended"; layout is how
  // the screen was last fitted.
  const page = {
    state: 'loading',
    exitCode: null,
    reports: '',
    layout: null,
    stats: {firstPresent: null, firstFrame: null, keyLatencies: [], trace: null},
  };
  let pendingKey = null;  // the time of the key press the program took last

  // --- Fitting the screen to the browser window --------------------------

  // The screen's size in the address's mode, before the program opens it,
  // so that nothing moves when it does.
  const kModeHeights = {e: 350, ega: 350, v1: 400, vga1: 400, v2: 480, vga2: 480};

  // How the screen of w x h pixels is shown in room CSS pixels wide and
  // high: at the largest whole number of device pixels per screen pixel
  // when that fills two thirds of the side that binds, else as large as the
  // room allows, keeping its proportions.
  function fitIn(w, h, roomWidth, roomHeight, ratio) {
    const most = Math.min(roomWidth * ratio / w, roomHeight * ratio / h);
    const whole = Math.floor(most);
    if (whole >= 1 && whole >= most * 2 / 3) {
      return {whole: true, scale: whole, width: w * whole / ratio, height: h * whole / ratio};
    }
    const css = Math.min(roomWidth / w, roomHeight / h);
    return {whole: false, scale: css * ratio, width: w * css, height: h * css};
  }

  function fit() {
    const area = $('area');
    const side = $('side');
    const layout = document.body;
    const w = width || 640;
    const h = height || (kModeHeights[(mode || '').toLowerCase()] || 0);
    const ratio = window.devicePixelRatio || 1;
    const viewWidth = document.documentElement.clientWidth || window.innerWidth;
    const viewHeight = window.innerHeight;
    const bar = $('keybar');
    const barHeight = bar.hidden ? 0 : bar.offsetHeight;
    const typing = $('typing-row');
    const typingHeight = typing.hidden ? 0 : typing.offsetHeight;
    const roomHeight = Math.max(1, viewHeight - barHeight - typingHeight);
    const panelWidth = Math.ceil(parseFloat(getComputedStyle(side).getPropertyValue('--panel-width')) *
                                 parseFloat(getComputedStyle(side).fontSize)) || 240;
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
    layout.classList.toggle('below', below);
    const areaWidth = below ? viewWidth : viewWidth - panelWidth;
    area.style.width = areaWidth + 'px';
    if (shown) {
      const stage = $('stage');
      stage.style.width = areaWidth + 'px';
      stage.style.height = (below ? Math.ceil(shown.height) : roomHeight) + 'px';
      const target = $('screen');
      // On whole device pixels: its place too.
      const left = Math.round((areaWidth - shown.width) / 2 * ratio) / ratio;
      const top = below ? 0 : Math.round((roomHeight - shown.height) / 2 * ratio) / ratio;
      target.style.width = shown.width + 'px';
      target.style.height = shown.height + 'px';
      target.style.left = left + 'px';
      target.style.top = top + 'px';
      page.layout = {below, whole: shown.whole, scale: shown.scale, width: shown.width, height: shown.height,
                     ratio};
    } else {
      $('stage').style.width = areaWidth + 'px';
      $('stage').style.height = '';
      page.layout = {below, whole: true, scale: 1, width: 0, height: 0, ratio};
    }
  }

  function focusScreen() {
    const target = canvas && !canvas.hidden ? canvas : $('console');
    target.focus({preventScroll: true});
  }

  // The program's title for its picture: "pixed - NAME", or "pixed - *NAME"
  // while the picture differs from its file.
  page.setTitle = (title) => {
    document.title = title;
    unsaved = title.startsWith('pixed - *');
  };

  // Leaving or reloading with unsaved changes asks the browser's own
  // question. Once the program has ended, its unsaved picture is in the
  // storage already (UNSAVED1.PIX to UNSAVED9.PIX).
  function askBeforeLeaving(e) {
    if (!unsaved || ended) return;
    e.preventDefault();
    e.returnValue = '';
  }

  page.openScreen = (w, h) => {
    width = w;
    height = h;
    canvas = $('screen');
    canvas.width = w;
    canvas.height = h;
    context = canvas.getContext('2d', {alpha: false});
    context.fillStyle = '#000';
    context.fillRect(0, 0, w, h);
    $('console').hidden = true;
    canvas.hidden = false;
    fit();
    focusScreen();
  };

  page.closeScreen = () => {};

  page.present = (heap, pointer, w, top, bottom) => {
    const rows = bottom - top + 1;
    const view = new Uint8ClampedArray(heap.buffer, pointer + top * w * 4, rows * w * 4);
    context.putImageData(new ImageData(view, w, rows), 0, top);
    const now = performance.now();
    if (page.stats.firstPresent === null) {
      page.stats.firstPresent = now;
      requestAnimationFrame(() => { page.stats.firstFrame = performance.now(); });
    }
    if (pendingKey !== null) {
      page.stats.keyLatencies.push(now - pendingKey);
      pendingKey = null;
    }
  };

  page.showConsole = (heap, text, colours, columns, rows, heap32, palette) => {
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
  };

  page.keyTaken = () => {
    pendingKey = page.lastKeyDown;
    if (page.stats.trace) page.stats.trace.push(['key', performance.now()]);
  };

  page.waitKey = () => new Promise((resolve) => {
    page.state = 'waiting';
    if (page.stats.trace) page.stats.trace.push(['wait', performance.now()]);
    wake = resolve;
  });

  // Which key wait the program is in, told before it waits.
  page.keyWait = (note) => {
    if (typeof pixedKeys !== 'undefined') pixedKeys.show(note);
  };

  // Waits until the page's clock reaches deadline. Nested timers are held
  // back to 4 ms or more, so the last few milliseconds are waited out in
  // message posts, which come back at once.
  page.sleepUntil = (deadline) => new Promise((resolve) => {
    const step = () => {
      const left = deadline - performance.now();
      if (left <= 0) {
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

  function modifiers(e) {
    return (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0) | (e.metaKey ? 8 : 0) |
        (e.getModifierState && e.getModifierState('AltGraph') ? 16 : 0);
  }

  function writeString(text, at, room) {
    return Module.stringToUTF8(text.slice(0, 24), at, room);
  }

  // Hands the program one key as the browser names it (code, key); false
  // when the program has no use for it.
  page.sendKey = (code, key, mods = 0) => {
    if (!started || ended) return false;
    writeString(code, keyBuffer, 64);
    writeString(key, keyBuffer + 64, 64);
    if (!Module._pixed_web_key(keyBuffer, keyBuffer + 64, mods)) return false;
    page.wake();
    return true;
  };

  // Resumes the program's wait: a key or a pointer event (pointer.js) came.
  page.wake = () => {
    if (wake) {
      const resume = wake;
      wake = null;
      page.state = 'running';
      resume();
    }
  };

  // F6 moves the keyboard focus between the screen and the panel, as in
  // the browser's own frames.
  function moveFocus(e) {
    if (e.target instanceof Element && e.target.closest('#side')) {
      focusScreen();
    } else {
      const first = $('side').querySelector('a[href], button:not([hidden]), input:not([hidden])');
      if (first) first.focus();
    }
  }

  function onKeyDown(e) {
    if (e.code === 'F6' && !e.ctrlKey && !e.altKey && !e.metaKey) {
      e.preventDefault();
      moveFocus(e);
      return;
    }
    if (!started || ended) return;
    // The controls beside the screen keep their own keys.
    if (e.target instanceof Element && e.target.closest('#side, #ended, dialog')) return;
    if (!page.sendKey(e.code, e.key, modifiers(e))) return;
    e.preventDefault();
    page.lastKeyDown = e.timeStamp;
  }

  // --- The list of stored pictures ----------------------------------------

  function showStatus(text) {
    $('status').textContent = text;
  }

  function listPictures() {
    const list = $('list');
    pictures.dropLinks();
    list.textContent = '';
    const names = Array.from(pictures.pictures.keys()).sort();
    for (const name of names) {
      const bytes = pictures.pictures.get(name);
      const item = document.createElement('li');
      const link = document.createElement('a');
      link.href = pictures.link(bytes, 'text/plain');
      link.download = name;
      link.textContent = name;
      const size = document.createElement('span');
      size.className = 'size';
      size.textContent = ` ${bytes.length} bytes `;
      const remove = document.createElement('button');
      remove.type = 'button';
      remove.textContent = 'Delete';
      remove.setAttribute('aria-label', `Delete ${name}`);
      remove.title = `Delete ${name} from this browser's storage`;
      remove.addEventListener('click', () => deletePicture(name));
      item.append(link, size, remove);
      if (typeof pixedPng !== 'undefined') pixedPng.addLink(item, name, bytes);
      list.append(item);
    }
    $('empty').hidden = names.length > 0;
  }

  function splitName(fileName) {
    const dot = fileName.lastIndexOf('.');
    return dot > 0 ? [fileName.slice(0, dot), fileName.slice(dot)] : [fileName, ''];
  }

  // What each chosen file becomes: its stored name (its first eight
  // characters and ".PIX", as the editor's name field takes it) and its
  // bytes, or a reason it is not added.
  async function prepare(file) {
    const [base, extension] = splitName(file.name);
    const kind = extension.toUpperCase();
    const name = base.slice(0, 8) + '.PIX';
    if (kind === '.PIX') return {file, name, bytes: new Uint8Array(await file.arrayBuffer())};
    if (kind === '.PNG' && typeof pixedPng !== 'undefined') {
      const converted = await pixedPng.toPix(file);
      return converted.error ? {file, error: converted.error} : {file, name, bytes: converted.bytes,
                                                                  note: converted.note};
    }
    return {file, error: `${file.name} is not a .PIX or .PNG file.`};
  }

  async function addPictures(files) {
    const reports = [];
    const prepared = [];
    for (const file of files) prepared.push(await prepare(file));
    // Files that would get one name (case aside) are all refused: which
    // of them was meant is not for the page to guess.
    const byName = new Map();
    for (const entry of prepared) {
      if (entry.error) continue;
      const key = entry.name.toUpperCase();
      byName.set(key, [...(byName.get(key) || []), entry]);
    }
    for (const entry of prepared) {
      if (entry.error) {
        reports.push(entry.error);
        continue;
      }
      const clash = byName.get(entry.name.toUpperCase());
      if (clash.length > 1) {
        if (clash[0] === entry) {
          reports.push(`${clash.map((e) => e.file.name).join(' and ')} would all be ${entry.name}: ` +
                       'none of them was added. Add them one at a time, or rename them first.');
        }
        continue;
      }
      let name = entry.name;
      let replaced = false;
      const stored = pictures.sameName(name);
      if (stored !== null) {
        if (!window.confirm(`${stored} is already stored. Replace it with ${entry.file.name}?`)) {
          reports.push(`${stored} is kept as it was; ${entry.file.name} was not added.`);
          continue;
        }
        name = stored;  // one picture, as a case-blind folder holds it
        replaced = true;
      }
      const kept = await pictures.store(name, entry.bytes, true);
      const loadName = splitName(name)[0];
      if (kept === 0) {
        reports.push(`${replaced ? `Replaced ${name} with ${entry.file.name}` : `Added ${name}`}: ` +
                     `"Load picture" opens it as ${loadName}.` + (entry.note ? ' ' + entry.note : ''));
      } else {
        reports.push(`The browser's storage did not take ${name}` +
                     (kept === 1 ? ': it is full.' : '.') + ' Nothing was added.');
      }
    }
    showStatus(reports.join(' '));
    focusScreen();
  }

  async function deletePicture(name) {
    if (!window.confirm(`Delete ${name} from this browser's storage? This cannot be undone.`)) return;
    const kept = await pictures.remove(name);
    showStatus(kept === 0 ? `Deleted ${name}.` : `The browser's storage did not let ${name} go.`);
    focusScreen();
  }

  // The program's save of path: 0 when the storage has it.
  page.keepFile = (path, bytes) => pictures.keepFile(path, bytes).then((kept) => {
    if (kept !== 0) showStatus('The browser\'s storage did not take the picture: it is not saved.');
    return kept;
  });

  // --- Start and end ----------------------------------------------------

  page.programEnded = (code, reports) => {
    ended = true;
    page.state = 'ended';
    page.exitCode = code;
    page.reports = reports;
    $('exit-code').textContent = String(code);
    $('reports').textContent = reports;
    $('ended').hidden = false;
    if (typeof pixedKeys !== 'undefined') pixedKeys.show({wait: 'ended', code});
    $('again').focus();
  };

  function start() {
    document.addEventListener('keydown', onKeyDown);
    window.addEventListener('beforeunload', askBeforeLeaving);
    window.addEventListener('resize', fit);
    $('again').addEventListener('click', () => location.reload());
    const picker = $('add');
    $('add-button').addEventListener('click', () => picker.click());
    picker.addEventListener('change', () => {
      addPictures(Array.from(picker.files)).finally(() => { picker.value = ''; });
    });
    for (const link of document.querySelectorAll('#modes a')) {
      if (link.search === (mode ? '?mode=' + mode : '')) link.setAttribute('aria-current', 'page');
    }
    if (!mode) $('console').hidden = false;
    pictures.watch(listPictures, showStatus);
    if (typeof pixedKeys !== 'undefined') pixedKeys.start(page, fit);
    fit();
    document.documentElement.classList.remove('fitting');
    focusScreen();
    // After one visit the page opens with no network.
    if ('serviceWorker' in navigator && window.isSecureContext) {
      navigator.serviceWorker.register('sw.js').catch((error) => console.warn('service worker:', error));
    }
  }

  page.fit = fit;

  // The build's version, in the address of every file of the site, so that
  // they can be kept for long.
  const version = document.documentElement.dataset.version || '';

  window.Module = {
    arguments: mode ? [mode] : [],
    locateFile: (file) => file + (version ? '?v=' + version : ''),
    preRun: [() => {
      Module.addRunDependency('pictures');
      pictures.load().finally(() => Module.removeRunDependency('pictures'));
    }],
    onRuntimeInitialized: () => {
      keyBuffer = Module._malloc(128);
      started = true;
      page.state = 'running';
    },
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
  };

  if (document.readyState === 'loading') {
    document.addEventListener('DOMContentLoaded', start);
  } else {
    start();
  }
  return page;
})();
