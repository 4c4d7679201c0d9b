#include "core/main_menu.h"

#include "core/editor_state.h"
#include "platform/console.h"

void RedrawMenuHighlight() {}

void RunMainMenu() {
  while (ReadKeyChar() != 13) {
  }
}
