// The keyboard: the page's key events to the program, and F6, which moves
// the keyboard's focus from the screen to the panel, to the table of the
// picture (while there is one) and back to the screen, as in the browser's
// own frames, so that nothing holds the keyboard captive.
import {KeyModifier} from './shared.js';

// The modifier bits of a key event, as the program reads them.
export function modifiers(e) {
  return (e.shiftKey ? KeyModifier.kModifierShift : 0) | (e.ctrlKey ? KeyModifier.kModifierCtrl : 0) |
      (e.altKey ? KeyModifier.kModifierAlt : 0) | (e.metaKey ? KeyModifier.kModifierMeta : 0) |
      (e.getModifierState && e.getModifierState('AltGraph') ? KeyModifier.kModifierAltGraph : 0);
}

// Listens to the page's keys: bridge is the bridge to the program
// (bridge.js).
export function startKeyboard(bridge) {
  function moveFocus(e) {
    const at = e.target instanceof Element ? e.target : null;
    const table = document.getElementById('picture-table');
    const tableShown = !document.getElementById('picture-area').hidden;
    if (at && at.closest('#side') && !at.closest('#picture-area') && tableShown) {
      table.focus();
    } else if (at && at.closest('#side')) {
      bridge.focusScreen();
    } else {
      const first = document.getElementById('side').querySelector('a[href], button:not([hidden]), input:not([hidden])');
      if (first) first.focus();
    }
  }

  document.addEventListener('keydown', (e) => {
    if (e.code === 'F6' && !e.ctrlKey && !e.altKey && !e.metaKey) {
      e.preventDefault();
      moveFocus(e);
      return;
    }
    if (!bridge.running()) return;
    // The controls beside the screen keep their own keys.
    if (e.target instanceof Element && e.target.closest('#side, #ended, dialog')) return;
    if (!bridge.sendKey(e.code, e.key, modifiers(e))) return;
    e.preventDefault();
    bridge.handOver(e.timeStamp);
  });
}
