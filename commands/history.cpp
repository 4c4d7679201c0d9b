#include "commands/history.h"

#include <algorithm>
#include <array>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "commands/narration_words.h"
#include "commands/picture_origin.h"
#include "graphics/console.h"
#include "graphics/keys.h"
#include "graphics/narration.h"
#include "screen/editor_screen.h"
#include "screen/editor_state.h"
#include "screen/layout.h"

struct CellChange {
  uint8_t col;
  uint8_t row;
  int16_t before;
  int16_t after;
};

struct HistoryStep {
  bool redraw = false;  // a Clear, a Load or a size change
  int8_t beforeWidth = 0;
  int8_t beforeHeight = 0;
  int8_t afterWidth = 0;
  int8_t afterHeight = 0;
  std::vector<CellChange> cells;
  // A Load: the file the picture belonged to before and after it.
  std::shared_ptr<const PictureOrigin> beforeOrigin;
  std::shared_ptr<const PictureOrigin> afterOrigin;
};

struct EditHistory {
  std::deque<HistoryStep> steps;
  size_t done = 0;  // steps[0, done) can be undone, steps[done, end) redone
  // The step under way: its cells, and where each cell of the grid frame
  // stands among them (-1: not yet changed).
  std::vector<CellChange> open;
  std::array<int16_t, kMaxSide * kMaxSide> openIndex{};
  bool anyOpen = false;
};

namespace {

EditHistory& History() {
  if (!editor.history) {
    editor.history = std::make_shared<EditHistory>();
    editor.history->openIndex.fill(-1);
  }
  return *editor.history;
}

void Record(HistoryStep step) {
  EditHistory& history = History();
  history.steps.erase(history.steps.begin() + static_cast<std::ptrdiff_t>(history.done), history.steps.end());
  history.steps.push_back(std::move(step));
  if (history.steps.size() > kHistorySteps) history.steps.pop_front();
  history.done = history.steps.size();
}

// Cells painted between presents while a step is undone or redone.
constexpr size_t kCellsAPresent = 150;

// Puts the picture of one side of the step on the screen.
void Apply(const HistoryStep& step, bool forward) {
  const int8_t width = forward ? step.afterWidth : step.beforeWidth;
  const int8_t height = forward ? step.afterHeight : step.beforeHeight;
  const bool resized = step.redraw && (width != editor.pictureWidth || height != editor.pictureHeight);
  if (resized) {
    editor.pictureWidth = width;
    editor.pictureHeight = height;
    RedrawEditorScreen();
  }
  size_t painted = 0;
  for (const CellChange& cell : step.cells) {
    const int16_t colour = forward ? cell.after : cell.before;
    // The redraw left every cell empty.
    if (!resized || colour != 0) PaintCell(cell.col, cell.row, colour);
    // A large step goes to the screen a part at a time: a display that
    // draws on its own (the window's X server) shows one part while the
    // next is painted.
    if (++painted % kCellsAPresent == 0) PresentScreenSoon();
  }
  const auto& origin = forward ? step.afterOrigin : step.beforeOrigin;
  if (origin) RestoreOrigin(origin);
  UpdatePictureTitle();
}

}  // namespace

bool IsUndoKey(uint8_t key) { return key == kUndoKey; }
bool IsRedoKey(uint8_t key) { return key == kRedoKey || key == static_cast<uint8_t>(scan::CtrlShiftZ); }

uint8_t TakeWholeRedo(uint8_t key) {
  if (key == 0 && PendingKeyChar() == static_cast<uint8_t>(scan::CtrlShiftZ)) return static_cast<uint8_t>(ReadKeyChar());
  return key;
}

void NoteCellChange(int c, int r, int16_t before, int16_t after) {
  EditHistory& history = History();
  if (c < 0 || r < 0 || c >= kMaxSide || r >= kMaxSide) return;
  int16_t& index = history.openIndex[static_cast<size_t>(r) * kMaxSide + c];
  if (index >= 0) {
    history.open[static_cast<size_t>(index)].after = after;
  } else if (before != after) {
    index = static_cast<int16_t>(history.open.size());
    history.open.push_back({static_cast<uint8_t>(c), static_cast<uint8_t>(r), before, after});
  }
  history.anyOpen = true;
}

void EndStep() {
  EditHistory& history = History();
  if (!history.anyOpen) return;
  HistoryStep step;
  for (const CellChange& cell : history.open)
    if (cell.before != cell.after) step.cells.push_back(cell);
  for (const CellChange& cell : history.open) history.openIndex[static_cast<size_t>(cell.row) * kMaxSide + cell.col] = -1;
  history.open.clear();
  history.anyOpen = false;
  if (step.cells.empty()) return;
  step.beforeWidth = step.afterWidth = editor.pictureWidth;
  step.beforeHeight = step.afterHeight = editor.pictureHeight;
  step.cells.shrink_to_fit();
  Record(std::move(step));
}

void RecordRedraw(const PictureCells& before, const std::shared_ptr<const PictureOrigin>& beforeOrigin) {
  UpdatePictureTitle();
  const PictureCells after = ShownPictureCells();
  HistoryStep step;
  step.redraw = true;
  step.beforeWidth = before.width;
  step.beforeHeight = before.height;
  step.afterWidth = after.width;
  step.afterHeight = after.height;
  const int acrossBefore = CellsAlong(before.width);
  const int acrossAfter = CellsAlong(after.width);
  const int downBefore = CellsAlong(before.height);
  const int downAfter = CellsAlong(after.height);
  const bool sameSize = before.width == after.width && before.height == after.height;
  for (int r = 0; r < std::max(downBefore, downAfter); ++r)
    for (int c = 0; c < std::max(acrossBefore, acrossAfter); ++c) {
      const int16_t was = r < downBefore && c < acrossBefore ? before.colours[static_cast<size_t>(r) * acrossBefore + c] : 0;
      const int16_t is = r < downAfter && c < acrossAfter ? after.colours[static_cast<size_t>(r) * acrossAfter + c] : 0;
      // Without a redraw only the cells that differ are painted; after one,
      // every cell that is not empty.
      if (sameSize ? was != is : was != 0 || is != 0)
        step.cells.push_back({static_cast<uint8_t>(c), static_cast<uint8_t>(r), was, is});
    }
  if (sameSize && step.cells.empty()) return;
  const std::shared_ptr<const PictureOrigin> afterOrigin = CurrentOrigin();
  if (beforeOrigin && beforeOrigin != afterOrigin) {
    step.beforeOrigin = beforeOrigin;
    step.afterOrigin = afterOrigin;
  }
  step.cells.shrink_to_fit();
  Record(std::move(step));
}

namespace {

// What a step did, in a few words: "paint of 11, 6", "paint of 7 cells",
// "load of BOX.PIX", "size change to 12 by 8", "clear, 10 cells".
std::string StepWords(const HistoryStep& step) {
  const size_t cells = step.cells.size();
  if (!step.redraw) {
    if (cells == 1) return "paint of " + CellWords(step.cells[0].col, step.cells[0].row);
    return "paint of " + std::to_string(cells) + " cells";
  }
  if (step.afterOrigin) return "load of " + step.afterOrigin->name;
  if (step.beforeWidth != step.afterWidth || step.beforeHeight != step.afterHeight)
    return "size change to " + std::to_string(step.afterWidth) + " by " + std::to_string(step.afterHeight);
  return "clear, " + std::to_string(cells) + (cells == 1 ? " cell" : " cells");
}

// "Undid paint of 11, 6. Cursor at 11, 6.", or that there was nothing.
void SayUndoOrRedo(const char* done, const char* nothing, const HistoryStep* step, bool paintingWasOn) {
  if (!Narrating()) return;
  std::string words = step ? std::string(done) + " " + StepWords(*step) + ". Cursor at " +
                                 CellWords(editor.cursorCol, editor.cursorRow) + "."
                           : std::string(nothing);
  if (paintingWasOn) words += " Painting off.";
  Say(SentenceKind::Message, words);
}

}  // namespace

void UndoStep() {
  EndStep();
  const bool paintingWasOn = editor.continuousPaint;
  editor.continuousPaint = false;
  EditHistory& history = History();
  if (history.done == 0) {
    SayUndoOrRedo("Undid", "Nothing to undo.", nullptr, paintingWasOn);
    return;
  }
  --history.done;
  Apply(history.steps[history.done], false);
  SayUndoOrRedo("Undid", "", &history.steps[history.done], paintingWasOn);
}

void RedoStep() {
  EndStep();
  const bool paintingWasOn = editor.continuousPaint;
  editor.continuousPaint = false;
  EditHistory& history = History();
  if (history.done == history.steps.size()) {
    SayUndoOrRedo("Redid", "Nothing to redo.", nullptr, paintingWasOn);
    return;
  }
  Apply(history.steps[history.done], true);
  SayUndoOrRedo("Redid", "", &history.steps[history.done], paintingWasOn);
  ++history.done;
}

size_t OpenStepChangedCells() {
  size_t changed = 0;
  for (const CellChange& cell : History().open) changed += cell.before != cell.after;
  return changed;
}

size_t UndoableSteps() { return History().done; }
size_t RedoableSteps() { return History().steps.size() - History().done; }

size_t HistoryBytes() {
  size_t bytes = 0;
  for (const HistoryStep& step : History().steps) bytes += sizeof step + step.cells.capacity() * sizeof(CellChange);
  return bytes;
}
