#pragma once

void RedrawEditorScreen();
void DrawColourSwatch();
// The lower bridge between the grid frame and the side panel, as the full
// redraw draws it; its right end reaches into the band under the side panel
// that the sinking panels wipe.
void DrawLowerBridge();
