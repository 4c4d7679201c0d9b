// The page around the editor: the canvas and the console area, the keys,
// the pauses, the pictures in the browser's storage and the end notice.
// The program's browser device (platform/web/web_device.cpp) calls the
// functions of pixedPage; nothing here runs while the program waits for a
// key.
'use strict';

var pixedPage = (() => {
  const params = new URLSearchParams(location.search);
  const mode = params.get('mode');
  const folder = '/pictures';  // the program's current directory, kept in IndexedDB
  const panelWidth = () => document.getElementById('side').offsetWidth;

  let canvas = null;
  let context = null;
  let width = 0;
  let height = 0;
  let wake = null;       // resolves the program's wait for a key
  let keyBuffer = 0;     // wasm memory for the strings of one key event
  let started = false;
  let ended = false;
  let storageError = null;
  let keeping = Promise.resolve();
  let links = [];        // object URLs of the download links
  const channel = new MessageChannel();

  // What the tests and the benchmarks read: state is "loading", "running",
  // "waiting" (for a key, with none typed ahead) or "ended".
  const page = {
    state: 'loading',
    exitCode: null,
    reports: '',
    stats: {firstPresent: null, firstFrame: null, keyLatencies: [], trace: null},
  };
  let pendingKey = null;  // the time of the key press the program took last

  function fit() {
    const area = document.getElementById('area');
    const availableWidth = Math.max(1, window.innerWidth - panelWidth());
    const availableHeight = Math.max(1, window.innerHeight);
    if (canvas && width > 0) {
      const scale = Math.max(1, Math.floor(Math.min(availableWidth / width, availableHeight / height)));
      canvas.style.width = width * scale + 'px';
      canvas.style.height = height * scale + 'px';
    }
    area.style.width = availableWidth + 'px';
  }

  function focusScreen() {
    const target = canvas && !canvas.hidden ? canvas : document.getElementById('console');
    target.focus({preventScroll: true});
  }

  page.openScreen = (w, h) => {
    width = w;
    height = h;
    canvas = document.getElementById('screen');
    canvas.width = w;
    canvas.height = h;
    context = canvas.getContext('2d', {alpha: false});
    context.fillStyle = '#000';
    context.fillRect(0, 0, w, h);
    document.getElementById('console').hidden = true;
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
    document.getElementById('console').innerHTML = html;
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

  function onKeyDown(e) {
    if (!started || ended) return;
    // The picture controls beside the screen keep their own keys.
    if (e.target instanceof Element && e.target.closest('#side')) return;
    writeString(e.code, keyBuffer, 64);
    writeString(e.key, keyBuffer + 64, 64);
    if (!Module._pixed_web_key(keyBuffer, keyBuffer + 64, modifiers(e))) return;
    e.preventDefault();
    page.lastKeyDown = e.timeStamp;
    if (wake) {
      const resume = wake;
      wake = null;
      page.state = 'running';
      resume();
    }
  }

  // --- The pictures in the browser's storage ------------------------------

  function storedNames() {
    const FS = Module.FS;
    return FS.readdir(folder)
        .filter((name) => !name.startsWith('.') && FS.isFile(FS.stat(folder + '/' + name).mode))
        .sort();
  }

  function showStatus(text) {
    document.getElementById('status').textContent = text;
  }

  page.listPictures = () => {
    const list = document.getElementById('list');
    for (const url of links) URL.revokeObjectURL(url);
    links = [];
    list.textContent = '';
    const names = storedNames();
    for (const name of names) {
      const bytes = Module.FS.readFile(folder + '/' + name);
      const url = URL.createObjectURL(new Blob([bytes], {type: 'text/plain'}));
      links.push(url);
      const item = document.createElement('li');
      const link = document.createElement('a');
      link.href = url;
      link.download = name;
      link.textContent = name;
      const size = document.createElement('span');
      size.className = 'size';
      size.textContent = ` ${bytes.length} bytes `;
      const remove = document.createElement('button');
      remove.type = 'button';
      remove.textContent = 'Delete';
      remove.title = `Delete ${name} from this browser's storage`;
      remove.addEventListener('click', () => deletePicture(name));
      item.append(link, size, remove);
      list.append(item);
    }
    document.getElementById('empty').hidden = names.length > 0;
  };

  // Copies the in-memory files to IndexedDB, one copy at a time: 0 when
  // they are kept, 1 when the storage is full, 2 for any other failure.
  page.keepFiles = () => {
    const run = keeping.then(() => new Promise((resolve) => {
      if (storageError) {
        resolve(storageError);
        return;
      }
      Module.FS.syncfs(false, (error) => resolve(error || null));
    }));
    keeping = run.then(() => {}, () => {});
    return run.then((error) => {
      page.listPictures();
      if (!error) return 0;
      console.error('storage:', error);
      showStatus('The browser\'s storage did not take the pictures: ' + (error.message || error));
      return error.name === 'QuotaExceededError' ? 1 : 2;
    });
  };

  async function addPictures(files) {
    for (const file of files) {
      const dot = file.name.lastIndexOf('.');
      const base = dot > 0 ? file.name.slice(0, dot) : file.name;
      const extension = dot > 0 ? file.name.slice(dot) : '';
      if (extension.toUpperCase() !== '.PIX') {
        showStatus(`${file.name} is not a .PIX file.`);
        continue;
      }
      // The editor's name field takes eight characters and adds ".PIX".
      const name = base.slice(0, 8) + '.PIX';
      Module.FS.writeFile(folder + '/' + name, new Uint8Array(await file.arrayBuffer()));
      const kept = await page.keepFiles();
      showStatus(kept === 0 ? `Added ${name}: "Load picture" opens it as ${base.slice(0, 8)}.` :
                              `${name} is added for this visit only.`);
    }
    focusScreen();
  }

  async function deletePicture(name) {
    Module.FS.unlink(folder + '/' + name);
    const kept = await page.keepFiles();
    if (kept === 0) showStatus(`Deleted ${name}.`);
    focusScreen();
  }

  // --- Start and end ----------------------------------------------------

  page.programEnded = (code, reports) => {
    ended = true;
    page.state = 'ended';
    page.exitCode = code;
    page.reports = reports;
    document.getElementById('exit-code').textContent = String(code);
    document.getElementById('reports').textContent = reports;
    document.getElementById('ended').hidden = false;
    document.getElementById('again').focus();
  };

  function start() {
    document.addEventListener('keydown', onKeyDown);
    window.addEventListener('resize', fit);
    document.getElementById('again').addEventListener('click', () => location.reload());
    const picker = document.getElementById('add');
    picker.addEventListener('change', () => {
      addPictures(Array.from(picker.files)).finally(() => { picker.value = ''; });
    });
    for (const link of document.querySelectorAll('#modes a')) {
      if (link.search === (mode ? '?mode=' + mode : '')) link.setAttribute('aria-current', 'page');
    }
    fit();
    focusScreen();
  }

  window.Module = {
    arguments: mode ? [mode] : [],
    preRun: [() => {
      const FS = Module.FS;
      FS.mkdir(folder);
      FS.mount(FS.filesystems.IDBFS, {}, folder);
      FS.chdir(folder);
      Module.addRunDependency('pictures');
      FS.syncfs(true, (error) => {
        if (error) {
          storageError = error;
          showStatus('This browser keeps no pictures here; saved pictures last only this visit.');
        }
        page.listPictures();
        Module.removeRunDependency('pictures');
      });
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
