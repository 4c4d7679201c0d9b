#include "editing/grid_editor.h"

void RunGridEditor() {}
void ToggleCursorFrame(int8_t /*c*/, int8_t /*r*/) {}
void PaintCursorCell() {}
