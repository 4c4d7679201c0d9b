// The drawing tools of "Edit picture", each a key: `f` fills, `l` draws a
// line, `r` a rectangle's outline, `b` a filled box, `m` steps mirror
// painting on. `l`, `r` and `b` first set a mark at the cursor's cell; the
// same key again paints from the mark to the cursor and takes the mark
// away. Each fill and each finished line, rectangle or box is one step of
// the history. The pointer's tools stand for the same keys.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "screen/editor_state.h"
#include "screen/pointer_targets.h"

// The keys, as the grid editor reads them (capitals are moves or nothing).
constexpr uint8_t kFillKey = 'f';
constexpr uint8_t kLineKey = 'l';
constexpr uint8_t kRectangleKey = 'r';
constexpr uint8_t kBoxKey = 'b';
constexpr uint8_t kMirrorKey = 'm';

// A pass of the grid editor for key: a tool key (with all it does), or Esc
// while a mark is set (the mark goes, nothing is painted, the editor stays).
// True when key was one of them and the pass is done; it then painted
// nothing before it, even with continuous painting on, and ended the step
// under way.
bool TakeDrawingToolKey(uint8_t key);

// What the last tool did, for the status and the narration to tell: set
// (or moved) the mark, took it away, filled, drew from the mark to the
// cursor, or stepped mirror painting (then in editor.mirror). from and to
// are the mark's cell and the cursor's (both the fill's start for a fill);
// cells counts the cells painted, mirror images included, each once.
struct ToolOutcome {
  enum class Kind : uint8_t { None, MarkSet, MarkTakenAway, Filled, Drawn, MirrorStepped };
  Kind kind = Kind::None;
  DrawingTool tool = DrawingTool::Pen;
  Cell from{0, 0};
  Cell to{0, 0};
  int cells = 0;
};
const ToolOutcome& LastToolOutcome();

// The mark's frame on (or off: it is its own inverse) at its cell: a small
// square outline, three pixels a side around the cell's centre, in the
// colour exclusive-or 15, inside the cursor's frame and apart from it.
void ToggleMarkFrame();
// Takes the mark away with its frame, when one is set.
void TakeMarkAway();

// The cursor's cell painted as Space paints it, and with mirror painting
// on its images too; the mark's frame stays on its cell. Says the cell and
// its colour unless told not to (the 0 that opens an extended key, which
// continuous painting paints with too, is no step of its own to say).
void PaintCursorCellMirrored(bool say = true);

// The images of cell (c, r) in the mirror mode across the middle of a
// picture of cols x rows cells (itself not included, nor an image that is
// the cell itself or another image).
std::vector<Cell> MirrorImages(Cell cell, MirrorMode mode, int cols, int rows);

// Reads the colour of a cell, as the screen shows it.
using CellReader = int16_t (*)(int c, int r);
// The fill from cell (c, r): it and every cell joined to it side by side
// that has its colour, within the picture's size, take colour; each cell is
// read at most once, through read. Gives the cells painted (0 when the cell
// has the colour already). Every painted cell is noted for the step under way.
int FillFrom(Cell start, int16_t colour, CellReader read);

// The cells from `from` to `to` of each tool that paints between two cells,
// each once: the line the pointer's drag paints (CellLine), the rectangle's
// outline, the filled box.
std::vector<Cell> ToolCells(DrawingTool tool, Cell from, Cell to);

// The pointer's tool: Pen paints as the pointer goes, Line, Rectangle and
// Box stand for their key at the press and again at the release, Fill for
// `f` at the press.
void SetPointerTool(DrawingTool tool);
// "pen", "line", "rectangle", "box", "fill".
std::optional<DrawingTool> PointerToolNamed(const std::string& name);
// Mirror painting one step on (off, left-right, top-bottom, both, off), as
// the key does.
void StepMirrorMode();

// The pointer's left press on a cell of the grid editor, with the tool and
// the mark of now: with a mark set, the jump and the mark's key (finishing
// it); otherwise the pen's press (PressOnCell), or the jump and the tool's
// key.
void PressWithTool(Cell cell);
// The left button's release at (x, y): after a press that set the mark,
// the jump to the cell under it and the mark's key again; outside the
// picture the mark stays.
void ReleaseWithTool(int x, int y);
