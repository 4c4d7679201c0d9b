// The page's start-up: the program started in the address's mode, the
// page's parts (the screen's fitting, the keyboard, the pointer, the Keys
// card, the list of pictures) joined to it, and the notice when it ends.
// The one name put on the window is pixedPage, what the tests and the
// benchmarks read (bridge.js's page); no part of the page reads it.
import * as bridge from './bridge.js';
import {fitScreen, modeHeight} from './fit.js';
import {startKeyboard} from './keyboard.js';
import {noteFrom, showKeys, startKeys} from './keys.js';
import {keepFile, startList} from './picture_list.js';
import * as storage from './pictures.js';
import {startPointer} from './pointer.js';

const $ = (id) => document.getElementById(id);
const mode = new URLSearchParams(location.search).get('mode');
// The build's version, in the address of every file of the site, so that
// they can be kept for long.
const version = document.documentElement.dataset.version || '';

function fit() {
  const {width, height} = bridge.screenSize();
  bridge.page.layout = fitScreen(width || 640, height || modeHeight(mode));
}

function ended(code, reports) {
  $('exit-code').textContent = String(code);
  $('reports').textContent = reports;
  $('ended').hidden = false;
  showKeys({wait: 'ended', code});
  $('again').focus();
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
$('again').addEventListener('click', () => location.reload());
for (const link of document.querySelectorAll('#modes a')) {
  if (link.search === (mode ? '?mode=' + mode : '')) link.setAttribute('aria-current', 'page');
}
if (!mode) $('console').hidden = false;
startList(bridge.program, bridge.focusScreen);
startKeys(bridge.sendKey, fit, mode);
startPointer();
fit();
document.documentElement.classList.remove('fitting');
bridge.focusScreen();
// After one visit the page opens with no network.
if ('serviceWorker' in navigator && window.isSecureContext) {
  navigator.serviceWorker.register('sw.js').catch((error) => console.warn('service worker:', error));
}

bridge.startProgram({
  args: mode ? [mode] : [],
  version,
  beforeRun: (instance) => storage.load(instance),
  on: {
    screenOpened: fit,
    keyWait: (...told) => showKeys(noteFrom(...told)),
    keepFile,
    ended,
  },
});
