/*
 * Turns tool keys and pointer presses into lines, rectangles, boxes, fills and mirrored painting
 * on the picture's cells. Both kinds of input run a painting tool through one pass, which lifts
 * the frames off the screen and makes the work a history step of its own. The mark, the tools, the
 * mirror mode and the cursor live in the shared editor state, so a shape begun with a key can be
 * finished with the pointer, or the other way round. A shape takes two calls: the first sets the
 * mark, the second paints from it and clears it.
 */
#include "commands/drawing_tools.h"

#include <algorithm>
#include <array>
#include <string>

#include "commands/grid_editor.h"
#include "commands/history.h"
#include "commands/narration_words.h"
#include "commands/picture_cells.h"
#include "commands/picture_origin.h"
#include "commands/pointer_actions.h"
#include "graphics/console.h"
#include "graphics/drawing.h"
#include "graphics/keys.h"
#include "graphics/narration.h"
#include "screen/tool_words.h"
#include "screen/layout.h"

namespace {

// Overwritten by each reported outcome. LastToolOutcome hands out a reference to this same object,
// so a caller that needs an older outcome must copy it.
ToolOutcome lastOutcome;

// What a tool did, said at once: "line from 3, 4", "line from 3, 4 to 9,
// 4, 7 cells", "filled 23 cells 4 red", "mark taken away", "mirror
// painting left-right".
void SayOutcome(const ToolOutcome& outcome) {
  if (!Narrating()) return;
  const std::string tool = ToolWords(outcome.tool);
  const std::string from = CellWords(outcome.from.col, outcome.from.row);
  std::string words;
  switch (outcome.kind) {
    case ToolOutcome::Kind::None:
      return;
    case ToolOutcome::Kind::MarkSet:
      words = tool + " from " + from + ": move, then the same key again";
      break;
    case ToolOutcome::Kind::MarkTakenAway:
      words = "mark taken away";
      break;
    case ToolOutcome::Kind::Filled:
      // A count of 0 comes only from a start cell that already had the colour; otherwise FillFrom
      // counts at least that cell.
      words = outcome.cells == 0 ? "already " + ColourWords(editor.activeColour) + ", nothing filled"
                                 : "filled " + std::to_string(outcome.cells) + (outcome.cells == 1 ? " cell " : " cells ") +
                                       ColourWords(editor.activeColour);
      break;
    case ToolOutcome::Kind::Drawn:
      words = tool + " from " + from + " to " + CellWords(outcome.to.col, outcome.to.row) + ", " +
              std::to_string(outcome.cells) + (outcome.cells == 1 ? " cell" : " cells");
      break;
    case ToolOutcome::Kind::MirrorStepped:
      words = "mirror painting " + MirrorWords(editor.mirror);
      break;
  }
  Say(SentenceKind::Message, words);
}

// The outcome is stored before it is said, so it can be read with narration off too.
void Tell(ToolOutcome::Kind kind, DrawingTool tool, Cell from, Cell to, int cells) {
  lastOutcome = ToolOutcome{kind, tool, from, to, cells};
  SayOutcome(lastOutcome);
}

// Cells painted between presents in a large tool's pass, as in an undo: a
// display that draws on its own shows one part while the next is painted.
constexpr int kCellsAPresent = 150;

Cell CursorCell() { return Cell{editor.cursorCol, editor.cursorRow}; }

int PictureCols() { return CellsAlong(editor.pictureWidth); }
int PictureRows() { return CellsAlong(editor.pictureHeight); }

// One cell from before to colour: painted when it changes, and noted for
// the step under way and the title's unsaved mark.
void PaintPictureCell(Cell cell, int16_t before, int16_t colour) {
  // An unchanged cell leaves no trace in the history. The old colour has to be read by the caller,
  // since after PaintCell the screen no longer shows it.
  if (before == colour) return;
  PaintCell(cell.col, cell.row, colour);
  NoteCellChange(cell.col, cell.row, before, colour);
  CellShownChanged(cell.col, cell.row, before, colour);
}

// The painting of one tool's pass: each cell once, the screen presented
// every kCellsAPresent cells.
class ToolPainter {
 public:
  void Paint(Cell cell, int16_t colour) {
    if (!First(cell)) return;
    PaintPictureCell(cell, ShownCellColour(cell.col, cell.row), colour);
  }
  // A cell whose colour was read already.
  void Paint(Cell cell, int16_t before, int16_t colour) {
    if (First(cell)) PaintPictureCell(cell, before, colour);
  }
  // The cell and its mirror images.
  void PaintMirrored(Cell cell, int16_t colour) {
    // Images can fall on cells the shape reaches itself. In a picture 30 wide, a line over columns
    // 13 to 16 mirrored left-right has its images on 16 to 13, and Cells() still gives 4, not 8.
    Paint(cell, colour);
    for (const Cell image : MirrorImages(cell, editor.mirror, PictureCols(), PictureRows())) Paint(image, colour);
  }
  int Cells() const { return cells_; }

 private:
  // Claims the cell for this pass. It is counted here, before the colours are compared, so Cells()
  // includes cells that already had the colour.
  bool First(Cell cell) {
    bool& done = done_[static_cast<size_t>(cell.row) * kMaxSide + cell.col];
    if (done) return false;
    done = true;
    if (++cells_ % kCellsAPresent == 0) PresentScreenSoon();
    return true;
  }
  std::array<bool, kMaxSide * kMaxSide> done_{};
  int cells_ = 0;
};

// A pass that may paint anywhere: the step under way ends, the cursor's
// frame and the mark's come off (the cursor jumping to `jump`, for the
// pointer), action runs as a step of its own, and the mark's frame goes on
// again where the mark is then; the cursor's goes on at the next pass.
template <typename Action>
void ToolPass(std::optional<Cell> jump, Action action) {
  // Closing the open step first keeps earlier pen painting out of the tool's undo. The cursor's
  // frame must come off before the jump, while the state still holds the position it was drawn at.
  EndStep();
  ToggleCursorFrame(editor.cursorCol, editor.cursorRow);
  if (jump) {
    editor.cursorCol = jump->col;
    editor.cursorRow = jump->row;
  }
  if (editor.markSet) ToggleMarkFrame();
  action();
  EndStep();
  // Tested afresh, because the action may have set, moved or cleared the mark; the frame is drawn
  // for the mark as it is now.
  if (editor.markSet) ToggleMarkFrame();
  editor.lastCol = editor.cursorCol;
  editor.lastRow = editor.cursorRow;
  editor.cursorVisible = true;
}

// `l`, `r` or `b` within a pass whose frames are off: the same key again
// paints the tool's cells from the mark to the cursor and takes the mark
// away; otherwise the mark is set (or moved) to the cursor with this tool.
void MarkKey(DrawingTool tool) {
  // Only the tool that set the mark finishes it. After a line key at 3, 4, a box key at 6, 6
  // paints nothing: the mark moves to 6, 6 and now belongs to the box.
  const Cell mark{editor.markCol, editor.markRow};
  if (editor.markSet && editor.markTool == tool) {
    ToolPainter painter;
    for (const Cell cell : ToolCells(tool, mark, CursorCell())) painter.PaintMirrored(cell, editor.activeColour);
    // Cleared before the pass ends, or ToolPass would draw the frame again for a finished mark.
    editor.markSet = false;
    editor.pointerMarking = false;
    Tell(ToolOutcome::Kind::Drawn, tool, mark, CursorCell(), painter.Cells());
    return;
  }
  editor.markSet = true;
  editor.markCol = editor.cursorCol;
  editor.markRow = editor.cursorRow;
  editor.markTool = tool;
  Tell(ToolOutcome::Kind::MarkSet, tool, CursorCell(), CursorCell(), 0);
}

void FillAtCursor() {
  const int cells = FillFrom(CursorCell(), editor.activeColour, &ShownCellColour);
  Tell(ToolOutcome::Kind::Filled, DrawingTool::Fill, CursorCell(), CursorCell(), cells);
}

std::optional<DrawingTool> MarkToolOfKey(uint8_t key) {
  if (key == kLineKey) return DrawingTool::Line;
  if (key == kRectangleKey) return DrawingTool::Rectangle;
  if (key == kBoxKey) return DrawingTool::Box;
  return std::nullopt;
}

}  // namespace

bool TakeDrawingToolKey(uint8_t key) {
  if (key == kFillKey) {
    ToolPass(std::nullopt, &FillAtCursor);
  } else if (const std::optional<DrawingTool> tool = MarkToolOfKey(key)) {
    ToolPass(std::nullopt, [&] { MarkKey(*tool); });
  } else if (key == kMirrorKey) {
    // No cells are painted here, so no frames need lifting, but ending the step keeps cells
    // painted before and after the mode change in separate undos.
    EndStep();
    StepMirrorMode();
    // Esc is taken only while a mark is set. The first press drops the mark; with none left, the
    // next returns false and stays with the caller.
    Tell(ToolOutcome::Kind::MirrorStepped, DrawingTool::Pen, CursorCell(), CursorCell(), 0);
  } else if (key == static_cast<uint8_t>(kEsc) && editor.markSet) {
    EndStep();
    TakeMarkAway();
  } else {
    return false;
  }
  return true;
}

// Flips the eight pixels around the middle of the mark's cell. The same call draws and erases, as
// 4 ^ 15 = 11 and 11 ^ 15 = 4, so calls must pair up with the mark's position and the pixels
// beneath unchanged in between.
void ToggleMarkFrame() {
  const int x = kCellSize * editor.markCol + kCellSize / 2;
  const int y = kCellSize * editor.markRow + kCellSize / 2;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      if (dx == 0 && dy == 0) continue;
      const auto px = static_cast<int16_t>(x + dx), py = static_cast<int16_t>(y + dy);
      PutPixel(px, py, GetPixel(px, py) ^ 15);
    }
}

void TakeMarkAway() {
  if (!editor.markSet) return;
  ToggleMarkFrame();
  editor.markSet = false;
  editor.pointerMarking = false;
  Tell(ToolOutcome::Kind::MarkTakenAway, editor.markTool, Cell{editor.markCol, editor.markRow}, CursorCell(), 0);
}

const ToolOutcome& LastToolOutcome() { return lastOutcome; }

namespace {

// "2, 1: now 4 red", or "already" when the cell had the colour.
void SayPainted(int16_t before) {
  if (!Narrating()) return;
  const int16_t after = ShownCellColour(editor.cursorCol, editor.cursorRow);
  Say(SentenceKind::Message, CellWords(editor.cursorCol, editor.cursorRow) + (before == after ? ": already " : ": now ") +
                                 ColourWords(after) + (editor.mirror != MirrorMode::Off ? ", mirrored" : ""));
}

}  // namespace

void PaintCursorCellMirrored(bool say) {
  // Read before painting, since SayPainted compares it with the colour shown afterwards to choose
  // between "now" and "already".
  const int16_t before = ShownCellColour(editor.cursorCol, editor.cursorRow);
  if (editor.mirror == MirrorMode::Off && !editor.markSet) {
    PaintCursorCell();
    if (say) SayPainted(before);
    return;
  }
  // The mark's frame comes off around the painting: a cell painted over it would break the pairing
  // of the toggles.
  if (editor.markSet) ToggleMarkFrame();
  PaintCursorCell();
  for (const Cell image : MirrorImages(CursorCell(), editor.mirror, PictureCols(), PictureRows()))
    PaintPictureCell(image, ShownCellColour(image.col, image.row), editor.activeColour);
  if (editor.markSet) ToggleMarkFrame();
  if (say) SayPainted(before);
}

// In a 30 x 30 picture with both axes, cell 3, 4 gives 26, 4 and 3, 25 and 26, 25. On the middle
// column of an odd width an image is the cell itself or a repeat, and both are dropped.
std::vector<Cell> MirrorImages(Cell cell, MirrorMode mode, int cols, int rows) {
  const auto across = static_cast<int8_t>(cols - 1 - cell.col);
  const auto down = static_cast<int8_t>(rows - 1 - cell.row);
  std::vector<Cell> candidates;
  if (mode == MirrorMode::LeftRight || mode == MirrorMode::Both) candidates.push_back({across, cell.row});
  if (mode == MirrorMode::TopBottom || mode == MirrorMode::Both) candidates.push_back({cell.col, down});
  if (mode == MirrorMode::Both) candidates.push_back({across, down});
  std::vector<Cell> images;
  for (const Cell image : candidates)
    if (image != cell && std::find(images.begin(), images.end(), image) == images.end()) images.push_back(image);
  return images;
}

// Spreads over the four sides, not the corners, through cells of the start cell's colour. It notes
// the changes but leaves the step open, so the caller must call EndStep.
int FillFrom(Cell start, int16_t colour, CellReader read) {
  const int cols = PictureCols(), rows = PictureRows();
  std::array<bool, kMaxSide * kMaxSide> seen{};
  auto index = [](Cell cell) { return static_cast<size_t>(cell.row) * kMaxSide + cell.col; };
  const int16_t target = read(start.col, start.row);
  if (target == colour) return 0;
  seen[index(start)] = true;
  ToolPainter painter;
  painter.Paint(start, target, colour);
  int filled = 1;
  std::vector<Cell> pending{start};
  pending.reserve(static_cast<size_t>(cols) * rows);
  while (!pending.empty()) {
    const Cell cell = pending.back();
    pending.pop_back();
    const Cell sides[] = {{static_cast<int8_t>(cell.col - 1), cell.row},
                          {static_cast<int8_t>(cell.col + 1), cell.row},
                          {cell.col, static_cast<int8_t>(cell.row - 1)},
                          {cell.col, static_cast<int8_t>(cell.row + 1)}};
    for (const Cell side : sides) {
      // The bounds test must precede index(), which is meaningless for a negative column or row.
      if (side.col < 0 || side.row < 0 || side.col >= cols || side.row >= rows) continue;
      if (seen[index(side)]) continue;
      // Marked before reading, so each cell is read and queued at most once and a painted cell is
      // never read again; pending therefore stays within its reserve.
      seen[index(side)] = true;
      if (read(side.col, side.row) != target) continue;
      painter.Paint(side, target, colour);
      ++filled;
      pending.push_back(side);
    }
  }
  return filled;
}

// The corners may come in any order. From 5, 2 to 3, 4 a box has 9 cells and a rectangle 8,
// without the middle one. Pen and Fill give no cells.
std::vector<Cell> ToolCells(DrawingTool tool, Cell from, Cell to) {
  if (tool == DrawingTool::Line) return CellLine(from, to);
  const int left = std::min(from.col, to.col), right = std::max(from.col, to.col);
  const int top = std::min(from.row, to.row), bottom = std::max(from.row, to.row);
  std::vector<Cell> cells;
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) {
      const bool edge = r == top || r == bottom || c == left || c == right;
      if (tool == DrawingTool::Box || (tool == DrawingTool::Rectangle && edge))
        cells.push_back(Cell{static_cast<int8_t>(c), static_cast<int8_t>(r)});
    }
  return cells;
}

void SetPointerTool(DrawingTool tool) { editor.pointerTool = tool; }

std::optional<DrawingTool> PointerToolNamed(const std::string& name) {
  if (name == "pen") return DrawingTool::Pen;
  if (name == "line") return DrawingTool::Line;
  if (name == "rectangle") return DrawingTool::Rectangle;
  if (name == "box") return DrawingTool::Box;
  if (name == "fill") return DrawingTool::Fill;
  return std::nullopt;
}

void StepMirrorMode() {
  // The 4 must match the number of mirror modes, with values running from 0, for the cycle to
  // reach each one.
  editor.mirror = static_cast<MirrorMode>((static_cast<int>(editor.mirror) + 1) % 4);
}

void PressWithTool(Cell cell) {
  // A standing mark wins over the chosen pointer tool: the press finishes the shape with the
  // mark's own tool, even if a key set it.
  if (editor.markSet) {
    const DrawingTool tool = editor.markTool;
    ToolPass(cell, [&] { MarkKey(tool); });
    return;
  }
  switch (editor.pointerTool) {
    case DrawingTool::Pen:
      PressOnCell(cell);
      return;
    case DrawingTool::Fill:
      ToolPass(cell, &FillAtCursor);
      return;
    case DrawingTool::Line:
    case DrawingTool::Rectangle:
    case DrawingTool::Box:
      ToolPass(cell, [] { MarkKey(editor.pointerTool); });
      // Lets the release finish a shape begun by this press, so a drag draws it in one gesture.
      editor.pointerMarking = true;
      return;
  }
}

void ReleaseWithTool(int x, int y) {
  // Releases count only after a press that set a mark. One that gives no cell leaves the mark
  // standing, for a later press or key to finish.
  if (!editor.pointerMarking) return;
  editor.pointerMarking = false;
  const std::optional<Cell> cell = CellAt(x, y);
  if (!editor.markSet || !cell) return;
  const DrawingTool tool = editor.markTool;
  ToolPass(*cell, [&] { MarkKey(tool); });
}
