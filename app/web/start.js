// The page's start-up: the program started in the address's mode (or a
// shared link's picture in its own), the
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
import {pixText, takeLink} from './share_link.js';

const $ = (id) => document.getElementById(id);
// A shared link's picture (#p=...), read once and taken off the address:
// it opens in its own mode; a damaged one opens an empty picture.
const shared = await takeLink(location, history);
const mode = shared && shared.mode ? shared.mode : new URLSearchParams(location.search).get('mode') ||
                                                 (shared ? 'v2' : null);
const kSharedFile = '/shared/link.PIX';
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

if (shared) {
  $('status').textContent = shared.error ? `The link's picture was not opened: ${shared.error}. This is an empty picture.`
                                         : 'The link\'s picture is open; it is not stored here until you save it.';
}

// The link's picture goes to the program as a start-up FILE in memory
// (outside the stored pictures' folder), opened as an untitled picture.
function sharedPicture(fileSystem) {
  fileSystem.mkdir('/shared');
  fileSystem.writeFile(kSharedFile, pixText(shared.picture));
}

bridge.startProgram({
  args: shared && shared.picture ? ['--untitled', mode, kSharedFile] : mode ? [mode] : [],
  version,
  beforeRun: (instance) => {
    if (shared && shared.picture) sharedPicture(instance.FS);
    return storage.load(instance.FS);
  },
  on: {
    screenOpened: fit,
    keyWait: (...told) => showKeys(noteFrom(...told)),
    keepFile,
    ended,
  },
});
