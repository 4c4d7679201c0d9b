#pragma once

void RedrawEditorScreen();
void DrawColourSwatch();
