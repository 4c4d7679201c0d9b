/*
 * Edits the picture's cells until Esc.
 */
#pragma once

#include <cstdint>

void RunGridEditor();
/* Exclusive-or drawing: a second call removes the frame. */
void ToggleCursorFrame(int8_t c, int8_t r);
void PaintCursorCell();
