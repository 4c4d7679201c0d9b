// The grid editor: the cursor frame, movement with wrap-around, painting
// one cell or continuously, and leaving with Esc.
#include <gtest/gtest.h>

#include <map>

#include "commands/grid_editor.h"
#include "screen/editor_screen.h"
#include "screen/editor_state.h"
#include "tests/editor_checks.h"
#include "tests/harness.h"

namespace {

using Cell = std::pair<int, int>;
using Cells = std::vector<Cell>;

// Puts the cursor on a cell of a freshly drawn picture of the given size, as
// an earlier visit of the editor would have left it.
void StartAt(int8_t width, int8_t height, int c, int r) {
  editor.pictureWidth = width;
  editor.pictureHeight = height;
  RedrawEditorScreen();
  editor.cursorCol = editor.lastCol = static_cast<int8_t>(c);
  editor.cursorRow = editor.lastRow = static_cast<int8_t>(r);
}

struct MoveKey {
  const char* extended;
  char typed;
  int dCol;
  int dRow;
};

const MoveKey kMoveKeys[] = {
    {"{Up}", 'H', 0, -1},    {"{Down}", 'P', 0, 1},   {"{Left}", 'K', -1, 0}, {"{Right}", 'M', 1, 0},
    {"{Home}", 'G', -1, -1}, {"{PgUp}", 'I', 1, -1},  {"{End}", 'O', -1, 1},  {"{PgDn}", 'Q', 1, 1},
};

// Runs one key and Esc; returns the cells framed while the editor waited
// for the Esc, and checks the frame is gone afterwards.
Cells FramesAfter(Session& session, const std::string& key) {
  Cells framed;
  session.device.onKey = [&] {
    if (session.device.nextKey == session.device.script.size()) {
      framed = CheckCells(editor.pictureWidth, editor.pictureHeight);
    }
  };
  EXPECT_TRUE(session.Run(key + "{Esc}", &RunGridEditor));
  session.device.onKey = nullptr;
  EXPECT_TRUE(CheckCells(editor.pictureWidth, editor.pictureHeight).empty());
  EXPECT_TRUE(editor.cursorVisible);
  return framed;
}

class Movement : public testing::TestWithParam<std::pair<int, int>> {};

TEST_P(Movement, EveryKeyAtEveryEdgeAndCornerWraps) {
  const auto [w, h] = GetParam();
  Session session;
  const Cells starts = {{0, 0},         {w - 1, 0},     {0, h - 1},     {w - 1, h - 1}, {w / 2, 0},
                        {0, h / 2},     {w - 1, h / 2}, {w / 2, h - 1}, {w / 2, h / 2}};
  for (const auto& [c, r] : starts)
    for (const MoveKey& key : kMoveKeys) {
      const Cell expected = {(c + key.dCol + w) % w, (r + key.dRow + h) % h};
      for (const std::string& typed : {std::string(key.extended), std::string(1, key.typed)}) {
        SCOPED_TRACE(typed + " from " + std::to_string(c) + "," + std::to_string(r));
        StartAt(static_cast<int8_t>(w), static_cast<int8_t>(h), c, r);
        EXPECT_EQ(FramesAfter(session, typed), Cells{expected});
        EXPECT_EQ(Cell(editor.cursorCol, editor.cursorRow), expected);
        EXPECT_EQ(Cell(editor.lastCol, editor.lastRow), expected);
      }
      // The same letter in lower case moves nothing (`m` steps mirror
      // painting, which this screen does not show).
      StartAt(static_cast<int8_t>(w), static_cast<int8_t>(h), c, r);
      const std::string lower(1, static_cast<char>(key.typed - 'A' + 'a'));
      EXPECT_EQ(FramesAfter(session, lower), (Cells{{c, r}})) << lower;
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, Movement,
                         testing::Values(std::pair{30, 30}, std::pair{1, 1}, std::pair{7, 3}));

// Literal targets, worked out by hand, beside the sweep that computes its own:
// a wrong wrap rule shared by the sweep and the code still fails here, and a
// lower-case letter must not move like its capital.
TEST(Movement, NamedWrapCases) {
  struct Case {
    int w, h;
    Cell from;
    const char* key;
    Cell to;
  };
  const Case cases[] = {
      {30, 30, {0, 0}, "{Home}", {29, 29}}, {30, 30, {29, 29}, "{PgDn}", {0, 0}},
      {30, 30, {29, 0}, "{PgUp}", {0, 29}}, {30, 30, {0, 29}, "{End}", {29, 0}},
      {30, 30, {3, 0}, "{Home}", {2, 29}},  {30, 30, {5, 0}, "{Up}", {5, 29}},
      {30, 30, {5, 29}, "{Down}", {5, 0}},  {7, 3, {0, 1}, "{Left}", {6, 1}},
      {7, 3, {6, 2}, "Q", {0, 0}},          {7, 3, {6, 2}, "q", {6, 2}},
  };
  Session session;
  for (const Case& c : cases) {
    StartAt(static_cast<int8_t>(c.w), static_cast<int8_t>(c.h), c.from.first, c.from.second);
    EXPECT_EQ(FramesAfter(session, c.key), Cells{c.to}) << c.key;
  }
}

TEST(GridEditor, FirstEntryFramesTheTopLeftCellAndEscLeavesTheScreenAsItWas) {
  Session session;
  const std::vector<uint8_t> before = ScreenCopy();
  EXPECT_EQ(FramesAfter(session, ""), (Cells{{0, 0}}));
  EXPECT_EQ(ScreenCopy(), before);
}

// Pixels the grid editor may change on a picture of this size: the cell
// interiors, their preview pixels and the colour swatch.
std::vector<bool> Changeable(int w, int h) {
  std::vector<bool> mask(screen.pixels.size(), false);
  auto allow = [&](int x, int y) { mask[static_cast<size_t>(y) * screen.width + x] = true; };
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c) {
      const ScreenBox cell = CellInterior(c, r);
      for (int y = cell.top; y <= cell.bottom; ++y)
        for (int x = cell.left; x <= cell.right; ++x) allow(x, y);
      allow(PreviewPixel(c, r).x, PreviewPixel(c, r).y);
    }
  for (int y = kSwatchTop; y <= kSwatchBottom; ++y)
    for (int x = kSwatchLeft; x <= kSwatchRight; ++x) allow(x, y);
  return mask;
}

int ChangedOutside(const std::vector<uint8_t>& before, const std::vector<bool>& mask) {
  int n = 0;
  for (size_t i = 0; i < before.size(); ++i)
    if (!mask[i] && screen.pixels[i] != before[i]) ++n;
  return n;
}

struct InvariantCase {
  const char* mode;
  int8_t width, height;
  int16_t colour;
};
void PrintTo(const InvariantCase& c, std::ostream* os) {
  *os << c.mode << ", " << int{c.width} << " x " << int{c.height} << ", colour " << c.colour;
}

class FrameInvariant : public testing::TestWithParam<InvariantCase> {};

TEST_P(FrameInvariant, OneFrameWhileEditingNoneAfterAndNothingElseTouched) {
  const InvariantCase& c = GetParam();
  Session session(c.mode);
  StartAt(c.width, c.height, 0, 0);
  editor.activeColour = c.colour;
  DrawColourSwatch();
  const std::vector<uint8_t> before = ScreenCopy();
  const std::vector<bool> mask = Changeable(c.width, c.height);
  int waits = 0;
  session.device.onKey = [&] {
    ++waits;
    EXPECT_EQ(CheckCells(c.width, c.height), (Cells{{editor.cursorCol, editor.cursorRow}}))
        << "at key " << session.device.nextKey;
    EXPECT_EQ(editor.lastCol, editor.cursorCol);
    EXPECT_EQ(editor.lastRow, editor.cursorRow);
    EXPECT_EQ(ChangedOutside(before, mask), 0);
  };
  const char* visits[] = {
      // One visit, in two lines.
      ("{Right}{Right}{Down} {F4}{Right}{Right}+{Down}{Down}MMQ{F4}{Home}{Home} -{PgUp}{PgDn}"
       "{End}hq{Enter}{F2}+ {Left}{Left}{Left}{Left}{Left}{Left}{Left}{Left}{Up}{Up}{Up}{Up}{Esc}"),
      "{Up}{F4}{Left}KKKG{F1}-GGGG{Esc}",
      "{F4}>{PgDn}{PgDn}{Esc}",
      "{Esc}",
  };
  for (const char* keys : visits) {
    EXPECT_TRUE(session.Run(keys, &RunGridEditor));
    EXPECT_TRUE(CheckCells(c.width, c.height).empty()) << "a frame was left on the grid";
    EXPECT_EQ(ChangedOutside(before, mask), 0);
    EXPECT_TRUE(editor.cursorVisible);
  }
  EXPECT_EQ(waits, 60);  // every key press was checked
}

INSTANTIATE_TEST_SUITE_P(Pictures, FrameInvariant,
                         testing::Values(InvariantCase{"ega", 30, 30, 3}, InvariantCase{"v1", 7, 3, 200},
                                         InvariantCase{"ega", 1, 1, 14}));

struct PaintCase {
  const char* name;
  bool paintingOn;
  std::string keys;  // from cell (2, 2) of a 30 x 30 picture, colour 4
  std::map<Cell, int> painted;
  Cell end;
  bool paintingAfter;
  bool returned;  // the keys end with Esc
};
void PrintTo(const PaintCase& c, std::ostream* os) { *os << c.name; }

class Painting : public testing::TestWithParam<PaintCase> {};

TEST_P(Painting, PaintsTheCellsAndTheirPreviewOnly) {
  const PaintCase& c = GetParam();
  Session session;
  StartAt(30, 30, 2, 2);
  editor.activeColour = 4;
  editor.continuousPaint = c.paintingOn;
  EXPECT_EQ(session.Run(c.keys, &RunGridEditor), c.returned);
  const Cells framed = CheckCells(30, 30);
  EXPECT_EQ(framed, c.returned ? Cells{} : Cells{c.end});
  EXPECT_EQ(Cell(editor.cursorCol, editor.cursorRow), c.end);
  EXPECT_EQ(editor.continuousPaint, c.paintingAfter);
  for (int r = 0; r < 30; ++r)
    for (int col = 0; col < 30; ++col) {
      const auto it = c.painted.find({col, r});
      EXPECT_EQ(CellColour(col, r), it == c.painted.end() ? 0 : it->second) << col << "," << r;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Painting,
    testing::Values(
        PaintCase{"Space", false, " ", {{{2, 2}, 4}}, {2, 2}, false, false},
        PaintCase{"SpaceTwice", false, "  ", {{{2, 2}, 4}}, {2, 2}, false, false},
        PaintCase{"MovesPaintNothing", false, "{Right}{Down}MQ", {}, {5, 4}, false, false},
        PaintCase{"ArrowPaintsOldCellInTheZeroPass", true, "{Right}", {{{2, 2}, 4}, {{3, 2}, 4}}, {3, 2}, true, false},
        PaintCase{"TypedCapitalsPaintEachNewCell", true, "MMP", {{{3, 2}, 4}, {{4, 2}, 4}, {{4, 3}, 4}}, {4, 3}, true, false},
        PaintCase{"F4FromOffPaintsAtOnce", false, "{F4}", {{{2, 2}, 4}}, {2, 2}, true, false},
        PaintCase{"TypedToggleFromOffPaintsAtOnce", false, ">", {{{2, 2}, 4}}, {2, 2}, true, false},
        PaintCase{"F4WhileOnPaintsInTheZeroPassOnly", true, "{F4}", {{{2, 2}, 4}}, {2, 2}, false, false},
        PaintCase{"TypedToggleWhileOnPaintsNothing", true, ">", {}, {2, 2}, false, false},
        PaintCase{"PlusPaintsInTheOldColour", true, "+M", {{{2, 2}, 4}, {{3, 2}, 5}}, {3, 2}, true, false},
        PaintCase{"EnterPaintsWhilePainting", true, "{Enter}", {{{2, 2}, 4}}, {2, 2}, true, false},
        PaintCase{"EscPaintsThenLeaves", true, "{Esc}", {{{2, 2}, 4}}, {2, 2}, true, true},
        PaintCase{"SpaceThenMoveAndEsc", false, " {Right}{Esc}", {{{2, 2}, 4}}, {3, 2}, false, true}),
    [](const testing::TestParamInfo<PaintCase>& p) { return std::string(p.param.name); });

TEST(Painting, ModeAndCursorSurviveLeavingTheEditor) {
  Session session;
  StartAt(30, 30, 2, 2);
  editor.activeColour = 4;
  EXPECT_TRUE(session.Run("{F4}{Esc}", &RunGridEditor));
  EXPECT_TRUE(editor.continuousPaint);
  // The first pass of the next visit frames the cell it was left on, and the
  // first key already paints.
  Cells framedFirst;
  bool first = true;
  session.device.onKey = [&] {
    if (first) framedFirst = CheckCells(30, 30);
    first = false;
  };
  EXPECT_TRUE(session.Run("M{Esc}", &RunGridEditor));
  EXPECT_EQ(framedFirst, (Cells{{2, 2}}));
  EXPECT_EQ(CellColour(3, 2), 4);
  EXPECT_EQ(Px(kPreviewX + 3, 2), 4);
  EXPECT_EQ(Cell(editor.cursorCol, editor.cursorRow), Cell(3, 2));
}

TEST(Painting, TheFrameShowsInverseOnAPaintedCell) {
  Session session("v1");
  StartAt(30, 30, 0, 0);
  editor.activeColour = 200;
  EXPECT_FALSE(session.Run(" ", &RunGridEditor));
  EXPECT_EQ(Px(2, 2), 200 ^ 15);
  EXPECT_EQ(Px(5, 5), 200);  // the inside of the frame keeps the cell's colour
  EXPECT_EQ(Px(1, 1), 200);
  EXPECT_EQ(Px(kPreviewX, 0), 200);
}

// A picture file can carry sizes outside 1..30: the cursor then wraps within
// at most 30 and at least 1 cell a side, inside the grid frame and preview.
TEST(GridEditor, SizesOutsideTheDialogsRangeKeepTheCursorInTheGrid) {
  struct Case {
    int8_t width, height;
    const char* keys;
    Cell end;
  };
  const Case cases[] = {
      {45, 0, "{Left}", {29, 0}},  {45, 0, "{Up}", {0, 0}},      {0, 45, "{Home}", {0, 29}},
      {-3, 127, "{PgUp}", {0, 29}}, {127, -128, "{PgDn}{PgDn}", {2, 0}}, {31, 31, "{Home}", {29, 29}},
  };
  for (const Case& c : cases) {
    Session session;
    StartAt(c.width, c.height, 0, 0);
    editor.activeColour = 6;
    editor.continuousPaint = true;
    const std::vector<uint8_t> before = ScreenCopy();
    EXPECT_TRUE(session.Run(std::string(c.keys) + "{Esc}", &RunGridEditor));
    EXPECT_EQ(Cell(editor.cursorCol, editor.cursorRow), c.end) << c.keys;
    EXPECT_EQ(ChangedOutside(before, Changeable(30, 30)), 0) << c.keys;
    EXPECT_EQ(CellColour(c.end.first, c.end.second), 6) << c.keys;
  }
}

}  // namespace
