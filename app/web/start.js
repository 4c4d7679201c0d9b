// The page's start-up: the program started in the address's mode (or a
// shared link's picture in its own), the page's parts (the screen's
// fitting, the keyboard, the pointer, the status card and the palette, the
// Keys card, the list of pictures) joined to it, the notice when it ends,
// and a new program from it in the mode the ended one had.
// The one name put on the window is pixedPage, what the tests and the
// benchmarks read (bridge.js's page); no part of the page reads it.
import * as bridge from './bridge.js';
import {fitScreen, modeHeight} from './fit.js';
import {startKeyboard} from './keyboard.js';
import {noteFrom, showKeys, startKeys} from './keys.js';
import {keepFile, startList} from './picture_list.js';
import * as storage from './pictures.js';
import {startPointer} from './pointer.js';
import {pixText, takeLink} from './share_link.js';
import {showStatus, startStatus} from './status.js';

const $ = (id) => document.getElementById(id);
// A shared link's picture (#p=...), read once and taken off the address:
// it opens in its own mode, in the first program only; a damaged one opens
// an empty picture.
let shared = await takeLink(location, history);
let mode = shared && shared.mode ? shared.mode : new URLSearchParams(location.search).get('mode') ||
                                               (shared ? 'v2' : null);
const kSharedFile = '/shared/link.PIX';
// The build's version, in the address of every file of the site, so that
// they can be kept for long.
const version = document.documentElement.dataset.version || '';

function fit() {
  const {width, height} = bridge.screenSize();
  bridge.page.layout = fitScreen(width || 640, height || modeHeight(mode));
  bridge.copyToViews();
}

// The mode word of a screen of this height (the start-up menu's A, B, C).
const kModeOfHeight = {350: 'ega', 400: 'v1', 480: 'v2'};

// The notice of the end: why (the program's own message; where it wrote
// none, the last line of its text screen), that pixed has ended, and where
// an unsaved picture was kept.
function ended(code, reports) {
  const lines = reports.split('\n').filter((line) => line.trim() !== '');
  if (lines.length === 0 && !$('console').hidden) {
    const text = $('console').textContent.split('\n').filter((line) => line.trim() !== '');
    if (text.length > 0) lines.push(text[text.length - 1].trim());
  }
  if (lines.length === 0 && code === 130) lines.push('Stopped with Ctrl+C.');
  $('reports').textContent = lines.join('\n');
  const kept = bridge.page.kept;
  $('ended-kept').textContent = kept ? `Your unsaved picture is kept in this browser as ${kept}: ` +
      `"Load picture" opens it as ${kept.replace(/\.PIX$/, '')}.` : '';
  $('ended').hidden = false;
  showKeys({wait: 'ended', code});
  showStatus({wait: 'ended'});
  $('again').focus();
}

// A new program from the compiled module, with the storage read again, in
// the mode the ended one had (the start-up menu when it had none).
function startAgain() {
  const {height} = bridge.screenSize();
  if (kModeOfHeight[height]) mode = kModeOfHeight[height];
  if (mode) history.replaceState(null, '', '?mode=' + mode);
  $('ended').hidden = true;
  $('screen').hidden = !mode;
  $('screen-rest').hidden = true;
  $('console').hidden = !!mode;
  $('console').textContent = '';
  start();
  markMode();
  fit();
  bridge.focusScreen();
}

function markMode() {
  for (const link of document.querySelectorAll('#modes a')) {
    if (link.search === (mode ? '?mode=' + mode : '')) link.setAttribute('aria-current', 'page');
    else link.removeAttribute('aria-current');
  }
}

// The link's picture goes to the program as a start-up FILE in memory
// (outside the stored pictures' folder), opened as an untitled picture.
function start() {
  const picture = shared && shared.picture;
  shared = null;
  bridge.startProgram({
    args: picture ? ['--untitled', mode, kSharedFile] : mode ? [mode] : [],
    version,
    beforeRun: (instance) => {
      if (picture) {
        instance.FS.mkdir('/shared');
        instance.FS.writeFile(kSharedFile, pixText(picture));
      }
      return storage.load(instance);
    },
    on: {
      screenOpened: fit,
      consoleShown: fit,
      keyWait: (...told) => {
        const note = noteFrom(...told);
        showKeys(note);
        showStatus(note);
        bridge.page.statuses.push($('state-words').textContent);
      },
      keepFile,
      ended,
    },
  });
}

window.pixedPage = bridge.page;
bridge.page.storageHooks = storage.testHooks;  // the browser cases order the tabs' writes with it
startKeyboard(bridge);
// Leaving or reloading with unsaved changes asks the browser's own
// question.
window.addEventListener('beforeunload', (e) => {
  if (!bridge.unsavedChanges()) return;
  e.preventDefault();
  e.returnValue = '';
});
window.addEventListener('resize', fit);
$('again').addEventListener('click', startAgain);
markMode();
if (!mode) $('console').hidden = false;
startList(bridge.program, bridge.focusScreen);
startKeys(bridge.sendKey, fit, mode);
startPointer();
startStatus(bridge.program, bridge.handOver);
// A button, a link or a swatch of the panel pressed with the pointer
// leaves the keys to the editor; one used from the keyboard keeps the
// focus.
$('side').addEventListener('click', (e) => {
  if (e.detail > 0 && e.target instanceof Element && e.target.closest('button, a, [role="gridcell"]') &&
      bridge.running()) {
    bridge.focusScreen();
  }
});
fit();
document.documentElement.classList.remove('fitting');
bridge.focusScreen();
// After one visit the page opens with no network.
if ('serviceWorker' in navigator && window.isSecureContext) {
  navigator.serviceWorker.register('sw.js').catch((error) => console.warn('service worker:', error));
}

if (shared) {
  $('status').textContent = shared.error ? `The link's picture was not opened: ${shared.error}. This is an empty picture.`
                                         : 'The link\'s picture is open; it is not stored here until you save it.';
}
start();
