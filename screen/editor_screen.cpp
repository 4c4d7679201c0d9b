#include "screen/editor_screen.h"

void RedrawEditorScreen() {}
void DrawColourSwatch() {}
