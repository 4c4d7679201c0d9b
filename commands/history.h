// Undo and redo. A step is one change of the picture as the user made it:
// one Space, one continuous-painting run, one "Clear picture", one Load, one
// size change. A step keeps only the cells it changed, each with its colour
// before and after; a step that redrew the screen (a Clear, a Load, a size
// change) also keeps both sizes, and a Load the file the picture belonged
// to before and after.
//
// Bound: the newest kHistorySteps steps; when one more is made the oldest
// goes. A step holds at most one entry per cell of the 30 x 30 grid frame
// (6 bytes each), so the history holds at most about 5.4 MB of cells
// (bench/README.md has the measured figure).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "commands/picture_cells.h"

struct PictureOrigin;  // commands/picture_origin.h

constexpr size_t kHistorySteps = 1000;

// The keys: Ctrl+Z undoes, Ctrl+Y and Ctrl+Shift+Z (an extended key) redo.
constexpr uint8_t kUndoKey = 26;
constexpr uint8_t kRedoKey = 25;
bool IsUndoKey(uint8_t key);
// Ctrl+Y, or the scan code of Ctrl+Shift+Z.
bool IsRedoKey(uint8_t key);
// For the loops that undo, after a key was read: the 0 that opens
// Ctrl+Shift+Z is taken with its scan code, so that the press is one pass
// and does nothing else (continuous painting paints at every pass). Gives
// the scan code then, else key itself.
uint8_t TakeWholeRedo(uint8_t key);

// Cell (c, r) went from before to after within the step under way (one
// Space, or a continuous-painting run); the step is recorded by EndStep. A
// cell changed twice keeps its first colour before.
void NoteCellChange(int c, int r, int16_t before, int16_t after);
// Ends the step under way; one that changed no cell is not recorded.
void EndStep();
// Cells whose colour the step under way changed, so far.
size_t OpenStepChangedCells();

// A command that redraws the picture: before is what the screen showed
// first, and, when the command gave the picture another file (a Load), the
// origin it had. Records the step from before to the screen of now, unless
// nothing changed.
void RecordRedraw(const PictureCells& before, const std::shared_ptr<const PictureOrigin>& beforeOrigin);

// Undo and redo the last step (nothing when there is none). One that
// changes the size redraws the screen (the cursor on (0, 0)), then paints
// the cells; otherwise only the step's cells are painted. Either turns
// continuous painting off, with or without a step to take, so that the
// next key does not paint over what it put back; the next F4 turns it on.
void UndoStep();
void RedoStep();

size_t UndoableSteps();
size_t RedoableSteps();
// Bytes the steps hold (their cells and their own records), for the bench.
size_t HistoryBytes();
