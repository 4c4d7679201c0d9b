// The drawing tools of "Edit picture": fill, line, rectangle, box and
// mirror painting, checked at every key wait against a model of the keys
// (the cells, the cursor's frame, the mark's frame, undo and redo) and by
// the saved file; the fill's reads; the line against the pointer's drag;
// the mark drawn and taken off exactly.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "commands/drawing_tools.h"
#include "commands/grid_editor.h"
#include "commands/picture_cells.h"
#include "screen/editor_screen.h"
#include "screen/editor_state.h"
#include "screen/layout.h"
#include "tests/editor_checks.h"
#include "tests/harness.h"
#include "tests/tool_model.h"

namespace {

using tool_model::XY;

// The grid editor as the keys drive it, one character a pass (an extended
// key is its 0 and its scan code), in the 16-colour mode with colour step 1.
struct GridModel {
  int cols = 30, rows = 30;
  std::array<int, kMaxSide * kMaxSide> cells{};
  int col = 0, row = 0;
  int colour = 0;
  bool paint = false;
  int mirror = 0;
  std::optional<XY> mark;
  char markKey = 0;
  bool inEditor = true;
  std::vector<std::array<int, kMaxSide * kMaxSide>> past, future;
  std::optional<std::array<int, kMaxSide * kMaxSide>> stepStart;

  int& At(int c, int r) { return cells[static_cast<size_t>(r) * kMaxSide + c]; }
  void Begin() {
    if (!stepStart) stepStart = cells;
  }
  void EndStep() {
    if (stepStart && *stepStart != cells) {
      past.push_back(*stepStart);
      future.clear();
    }
    stepStart.reset();
  }
  void PaintMirrored(XY cell) {
    for (const XY& image : tool_model::WithImages(cell, mirror, cols, rows)) At(image.first, image.second) = colour;
  }

  void Pass(unsigned char ch) {
    if (ch == 26 || ch == 25) {
      mark.reset();
      EndStep();
      auto& from = ch == 26 ? past : future;
      auto& to = ch == 26 ? future : past;
      if (!from.empty()) {
        to.push_back(cells);
        cells = from.back();
        from.pop_back();
      }
      return;
    }
    if (ch == 'f' || ch == 'l' || ch == 'r' || ch == 'b' || ch == 'm' || (ch == 27 && mark)) {
      EndStep();
      Begin();
      if (ch == 'f') {
        tool_model::Fill({col, row}, colour, cols, rows, [&](int c, int r) { return At(c, r); },
                         [&](int c, int r, int value) { At(c, r) = value; });
      } else if (ch == 'm') {
        mirror = (mirror + 1) % 4;
      } else if (ch == 27) {
        mark.reset();
      } else if (mark && markKey == static_cast<char>(ch)) {
        for (const XY& cell : tool_model::Shape(markKey, *mark, {col, row})) PaintMirrored(cell);
        mark.reset();
      } else {
        mark = XY{col, row};
        markKey = static_cast<char>(ch);
      }
      EndStep();
      return;
    }
    if (ch == '>') paint = !paint;
    const char* const moves = "HPKMGIOQ";
    const int dc[] = {0, 0, -1, 1, -1, 1, -1, 1}, dr[] = {-1, 1, 0, 0, -1, -1, 1, 1};
    for (int i = 0; i < 8; ++i)
      if (ch == static_cast<unsigned char>(moves[i])) {
        col = (col + dc[i] + cols) % cols;
        row = (row + dr[i] + rows) % rows;
      }
    if (ch == ' ' || paint) {
      Begin();
      PaintMirrored({col, row});
    }
    if (!paint) EndStep();
    if (ch == '+') colour = (colour + 1) % 16;
    if (ch == '-') colour = (colour + 15) % 16;
    if (ch == 27) {
      EndStep();
      inEditor = false;
    }
  }

  std::string PixText() const {
    std::string text = std::to_string(cols) + "\r\n" + std::to_string(rows) + "\r\n";
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c) text += std::to_string(cells[static_cast<size_t>(r) * kMaxSide + c]) + "\r\n";
    return text;
  }
};

std::string TwoDigits(int n) { return std::string(1, static_cast<char>('0' + n / 10)) + static_cast<char>('0' + n % 10); }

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

struct ToolCase {
  const char* name;
  std::string keys;  // in "Edit picture", from cell (0, 0) of the empty picture
};

// An empty picture of w x h as a PIX file.
std::string EmptyPix(int w, int h) {
  std::string text = std::to_string(w) + "\r\n" + std::to_string(h) + "\r\n";
  for (int i = 0; i < w * h; ++i) text += "0\r\n";
  return text;
}

// Runs the keys in "Edit picture" on an empty picture of w x h (opened at
// start-up, so that the history starts empty), checks every wait against the model, leaves
// (taking a mark away first) and saves as T.PIX, which must hold the
// model's picture.
void RunToolCase(int w, int h, const ToolCase& c) {
  SCOPED_TRACE(std::string(c.name) + " on " + std::to_string(w) + " x " + std::to_string(h));
  const std::string setup = "PPP\r";
  GridModel model;
  model.cols = w;
  model.rows = h;
  // The model's picture after the keys, to know how to leave.
  {
    GridModel ahead = model;
    for (const ScriptEntry& entry : ParseKeyScript(c.keys))
      for (const char ch : entry.keys) ahead.Pass(static_cast<unsigned char>(ch));
    ASSERT_TRUE(ahead.inEditor) << "the case's keys leave the editor";
  }
  const size_t first = ParseKeyScript(setup).size();
  const size_t last = first + ParseKeyScript(c.keys).size();
  std::vector<uint8_t> baseline;
  std::vector<bool> mask;
  int checked = 0;
  TempDir dir;
  WriteFileBytes(dir / "START.PIX", EmptyPix(w, h));
  const std::string keys = setup + c.keys + "{Esc}{Esc}HH\rT\r";
  RunResult run = RunPixed({"ega", "START.PIX"}, keys, dir.path(), [&](HeadlessDevice& device) {
    device.onWait = [&] {
      const size_t next = device.nextKey;
      if (next < first || next > last || !model.inEditor) return;
      if (next == first) {
        baseline = screen.pixels;
        mask = Changeable(w, h);
      } else {
        for (const char ch : device.script[next - 1].keys) model.Pass(static_cast<unsigned char>(ch));
      }
      SCOPED_TRACE("waiting for key " + std::to_string(next - first));
      std::vector<std::pair<int, int>> marks;
      EXPECT_EQ(CheckCells(w, h, &marks), (std::vector<std::pair<int, int>>{{model.col, model.row}}));
      const std::vector<std::pair<int, int>> expectedMarks =
          model.mark ? std::vector<std::pair<int, int>>{*model.mark} : std::vector<std::pair<int, int>>{};
      EXPECT_EQ(marks, expectedMarks);
      int wrongCells = 0;
      for (int r = 0; r < h; ++r)
        for (int col = 0; col < w; ++col) wrongCells += CellColour(col, r) != model.At(col, r);
      EXPECT_EQ(wrongCells, 0);
      int outside = 0;
      for (size_t i = 0; i < baseline.size(); ++i) outside += !mask[i] && screen.pixels[i] != baseline[i];
      EXPECT_EQ(outside, 0) << "pixels changed outside the picture's cells";
      ++checked;
    };
  });
  EXPECT_TRUE(run.exhausted);
  EXPECT_EQ(checked, static_cast<int>(last - first) + 1);
  EXPECT_EQ(FileBytes(dir / "T.PIX"), model.PixText());
  EXPECT_FALSE(editor.markSet);
}

const ToolCase kToolCases[] = {
    {"FillAllTwice", "+f+f"},
    {"FillARegionNotCornerToCorner", "++ {Right} {Down}{Left} {PgDn}{PgDn}++f{Home}{Home}f{Right}+f"},
    {"FillWithItsOwnColourIsNoStep", "+ f\x1a f"},
    {"LineWrappingLeftAndUp", "+l{Left}{Left}{Up}{Up}{Up}l"},
    {"LineDownTheWholeSide", "+{Right}l{Up}l"},
    {"RectangleWrappingToTheFarCorner", "+r{Home}{Home}{Home}r"},
    {"BoxToTheFarCorner", "++{End}{End}b{PgDn}{PgDn}{PgDn}{PgDn}b"},
    {"AnotherToolMovesTheMark", "+l{Right}{Right}r{Down}{Down}{Right}b{PgDn}b"},
    {"EscTakesTheMarkAwayAndStays", "+l{Right}{Esc}{Right} r{Down}{Esc}"},
    {"ColourKeysAndMovesKeepTheMark", "+b{Right}++{Down}-{F4}{F4}b"},
    {"SpaceOnTheMarkKeepsIt", "+l +{Right} l"},
    {"ContinuousPaintingWithTools", "+{F4}l{Right}{Right}{Down}l{PgDn}f{Right}r{Up}{Esc}{F4}"},
    {"ContinuousPaintingRunThroughTheMark", "+l{F4}{Right}{Left}{Left}{F4}{Esc}"},
    {"FillThroughTheMark", "+{Right}l{Left}f{Esc}"},
    {"MirrorLeftRight", "m+ {Right} {Down}{Down} {PgDn}l{Right}{Right}l"},
    {"MirrorTopBottom", "mm+{F4}{Right}{Right}{Down}{F4}r{End}{End}r"},
    {"MirrorBothWays", "mmm+l{PgDn}{PgDn}{Right}l b{Left}{Up}b{Home} "},
    {"MirrorOffAgain", "mmmm+b{PgDn}b {Right} "},
    {"MirrorDoesNotFill", "m+ {Right}{Right}{Down}++f"},
    {"MirrorOnTheMark", "m+{Right}l{Left}{Left}{Left} {Esc}"},
    {"UndoAndRedoOfEachTool",
     "+f\x1a\x19\x1a{Right}+l{Right}{Down}l\x1a\x19r{PgDn}r\x1a\x19" "b{Up}b\x1a\x1a\x19m {Right}\x1a\x19"},
    {"UndoTakesTheMarkAway", "+ l{Right}\x1a\x19l{Right}\x19"},
    {"OtherKeysStayWhatTheyWere", "+FLRB {Right}M {Enter}"},
};

class ToolTable : public testing::TestWithParam<std::pair<int, int>> {};

TEST_P(ToolTable, EveryToolAtEveryWaitAndInTheSavedFile) {
  const auto [w, h] = GetParam();
  for (const ToolCase& c : kToolCases) RunToolCase(w, h, c);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ToolTable,
                         testing::Values(std::pair{30, 30}, std::pair{1, 1}, std::pair{1, 30}, std::pair{30, 1},
                                         std::pair{7, 3}, std::pair{6, 4}),
                         [](const testing::TestParamInfo<std::pair<int, int>>& p) {
                           return std::to_string(p.param.first) + "x" + std::to_string(p.param.second);
                         });

// Literal pictures beside the model: a wrong rule shared by the model and
// the editor still fails here.
TEST(DrawingTools, NamedPictures) {
  struct Case {
    int w, h;
    std::string keys;
    std::vector<std::string> rows;  // '.' colour 0, digits the colours
  };
  const Case cases[] = {
      // A rectangle's outline with its corners, and a box.
      {5, 4, "+r{PgDn}{PgDn}{Right}r", {"1111.", "1..1.", "1111.", "....."}},
      {5, 4, "+b{PgDn}{PgDn}b", {"111..", "111..", "111..", "....."}},
      // A line the pointer's drag would paint from (0, 0) to (4, 2).
      {5, 4, "+l{PgDn}{PgDn}{Right}{Right}l", {"1....", ".11..", "...11", "....."}},
      // The fill joins side by side only: the corner cell stays.
      {3, 3, "++{Right} {End} {Right}+f", {".23", "233", "333"}},
      {4, 2, "+ {Right} +f", {"22..", "...."}},
      // Mirror images at an odd width: the middle column is its own image.
      {5, 3, "m+{Right}{Right} {Left} ", {".111.", ".....", "....."}},
      {5, 3, "mmm+{PgDn} ", {".....", ".1.1.", "....."}},
      {5, 3, "mm+{Right} {Right}{Right} ", {".1.1.", ".....", ".1.1."}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    RunPixed({"ega"}, "PPPP\r" + TwoDigits(c.w) + TwoDigits(c.h) + "H\r" + c.keys + "{Esc}HH\rT\r", dir.path());
    std::string want = std::to_string(c.w) + "\r\n" + std::to_string(c.h) + "\r\n";
    for (const std::string& row : c.rows)
      for (const char ch : row) want += (ch == '.' ? std::string("0") : std::string(1, ch)) + "\r\n";
    EXPECT_EQ(FileBytes(dir / "T.PIX"), want) << c.keys;
  }
}

// Counts the reads of each cell, for the fill.
std::array<int, kMaxSide * kMaxSide> reads;
int16_t CountedRead(int c, int r) {
  ++reads[static_cast<size_t>(r) * kMaxSide + c];
  return ShownCellColour(c, r);
}

TEST(Fill, ReadsEachCellAtMostOnce) {
  struct Case {
    const char* name;
    int8_t w, h;
    int (*colourOf)(int c, int r);  // the picture before
    Cell start;
    int filled;
  };
  const Case cases[] = {
      {"empty 30 x 30", 30, 30, [](int, int) { return 0; }, {14, 9}, 900},
      {"checkerboard", 30, 30, [](int c, int r) { return (c + r) % 2; }, {0, 0}, 1},
      {"stripes", 30, 30, [](int c, int) { return c % 3 == 0 ? 5 : 0; }, {1, 0}, 60},
      {"smaller than the grid", 7, 3, [](int, int) { return 0; }, {6, 2}, 21},
      {"a ring around its middle", 9, 9, [](int c, int r) { return c == 0 || r == 0 || c == 8 || r == 8 ? 2 : 0; },
       {4, 4}, 49},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Session session;
    editor.pictureWidth = c.w;
    editor.pictureHeight = c.h;
    RedrawEditorScreen();
    for (int r = 0; r < c.h; ++r)
      for (int col = 0; col < c.w; ++col) PaintCell(col, r, static_cast<int16_t>(c.colourOf(col, r)));
    reads.fill(0);
    EXPECT_EQ(FillFrom(c.start, 9, &CountedRead), c.filled);
    int painted = 0;
    for (int r = 0; r < kMaxSide; ++r)
      for (int col = 0; col < kMaxSide; ++col) {
        const int n = reads[static_cast<size_t>(r) * kMaxSide + col];
        EXPECT_LE(n, 1) << "cell " << col << "," << r << " read " << n << " times";
        if (col >= c.w || r >= c.h) EXPECT_EQ(n, 0) << "cell " << col << "," << r << " lies outside";
        else painted += CellColour(col, r) == 9;
      }
    EXPECT_EQ(painted, c.filled);
  }
}

// The moves with typed capitals from one cell to another, no wrap.
std::string MovesTo(XY from, XY to) {
  std::string keys;
  while (from != to) {
    const int dc = (to.first > from.first) - (to.first < from.first);
    const int dr = (to.second > from.second) - (to.second < from.second);
    const char* row = dr < 0 ? "GHI" : dr == 0 ? "K?M" : "OPQ";
    keys += row[dc + 1];
    from.first += dc;
    from.second += dr;
  }
  return keys;
}

std::string At(const char* action, XY cell) {
  return std::string("{") + action + " " + std::to_string(10 * cell.first + 4) + "," +
         std::to_string(10 * cell.second + 6) + "}";
}

// `l` paints exactly the cells the pointer's drag paints between the same
// two cells, and mirrored the drag's mirrored cells.
TEST(LineTool, PaintsTheCellsOfThePointersDrag) {
  const std::pair<XY, XY> lines[] = {
      {{0, 0}, {29, 29}}, {{0, 0}, {9, 29}}, {{29, 3}, {0, 29}}, {{5, 5}, {6, 27}}, {{3, 20}, {28, 18}},
      {{12, 4}, {12, 4}}, {{20, 2}, {3, 11}}, {{0, 15}, {29, 14}}, {{7, 1}, {2, 28}},
  };
  for (const bool mirrored : {false, true})
    for (const auto& [from, to] : lines) {
      SCOPED_TRACE(std::to_string(from.first) + "," + std::to_string(from.second) + " to " +
                   std::to_string(to.first) + "," + std::to_string(to.second));
      const std::string start = std::string("+PPP\r") + (mirrored ? "m" : "");
      RunPixed({"ega"}, start + At("press", from) + At("drag", to) + At("release", to) + "{Esc}");
      const PictureCells dragged = ShownPictureCells();
      RunPixed({"ega"}, start + MovesTo({0, 0}, from) + "l" + MovesTo(from, to) + "l{Esc}");
      EXPECT_EQ(ShownPictureCells(), dragged);
    }
}

// With the mark gone, the screen is the one the same keys draw without it,
// also where the mark's cell was painted while it stood there.
TEST(Mark, IsTakenOffExactly) {
  const std::pair<std::string, std::string> pairs[] = {
      {"l{Esc}", ""},
      {"l {Esc}", " "},
      {"l{Right}{Esc}{Left}", "{Right}{Left}"},
      {"r{F4}{Right}{Left}{F4}{Esc}", "{F4}{Right}{Left}{F4}"},
      {"b{PgDn}+ {Home}f{Esc}", "{PgDn}+ {Home}f"},
      {"m{Left}l{Right} {Esc}", "m{Left}{Right} "},
      {"{Right}l{Right}+++ {Left}{Left}{Esc}", "{Right}{Right}+++ {Left}{Left}"},
      {" l\x1a", " \x1a"},
      {" l\x1a\x19", " \x1a\x19"},
  };
  for (const char* mode : {"ega", "v2"})
    for (const auto& [withMark, without] : pairs) {
      RunPixed({mode}, "+PPP\r" + without);
      const std::vector<uint8_t> expected = ScreenCopy();
      const std::string expectedTitle = editor.shownTitle;
      RunPixed({mode}, "+PPP\r" + withMark);
      EXPECT_FALSE(editor.markSet);
      EXPECT_EQ(ScreenCopy(), expected) << mode << ": " << withMark;
      EXPECT_EQ(editor.shownTitle, expectedTitle);
    }
}

// The mark's frame is its own: it is not the cursor's, lies apart from it,
// and leaves the cell's colour where it is read (the corner and the centre).
TEST(Mark, HasAFrameOfItsOwn) {
  Session session("v1");
  editor.activeColour = 200;
  EXPECT_FALSE(session.Run(" l{Right}", &RunGridEditor));
  std::vector<std::pair<int, int>> marks;
  EXPECT_EQ(CheckCells(30, 30, &marks), (std::vector<std::pair<int, int>>{{1, 0}}));
  EXPECT_EQ(marks, (std::vector<std::pair<int, int>>{{0, 0}}));
  EXPECT_FALSE(FrameOn(0, 0));
  EXPECT_EQ(Px(4, 4), 200 ^ 15);
  EXPECT_EQ(Px(6, 6), 200 ^ 15);
  EXPECT_EQ(Px(5, 5), 200);
  EXPECT_EQ(Px(1, 1), 200);
  EXPECT_EQ(ShownCellColour(0, 0), 200);
}

// What the status and the narration will tell of the last tool.
TEST(ToolOutcome, TellsWhatTheLastToolDid) {
  using Kind = ToolOutcome::Kind;
  struct Case {
    std::string keys;
    Kind kind;
    DrawingTool tool;
    Cell from, to;
    int cells;
  };
  const Case cases[] = {
      {"l{Right}{Right}", Kind::MarkSet, DrawingTool::Line, {0, 0}, {0, 0}, 0},
      {"+l{Right}{Right}{Down}l", Kind::Drawn, DrawingTool::Line, {0, 0}, {2, 1}, 3},
      {"+m{Right}r{Down}r", Kind::Drawn, DrawingTool::Rectangle, {1, 0}, {1, 1}, 4},
      {"+b{PgDn}{PgDn}b", Kind::Drawn, DrawingTool::Box, {0, 0}, {2, 2}, 9},
      {"+ {Right}+f", Kind::Filled, DrawingTool::Fill, {1, 0}, {1, 0}, 899},
      {"f", Kind::Filled, DrawingTool::Fill, {0, 0}, {0, 0}, 0},
      {"{Right}b{Right}{Esc}", Kind::MarkTakenAway, DrawingTool::Box, {1, 0}, {2, 0}, 0},
      {"mm", Kind::MirrorStepped, DrawingTool::Pen, {0, 0}, {0, 0}, 0},
  };
  for (const Case& c : cases) {
    RunPixed({"ega"}, "PPP\r" + c.keys);
    const ToolOutcome& outcome = LastToolOutcome();
    EXPECT_EQ(outcome.kind, c.kind) << c.keys;
    EXPECT_EQ(outcome.tool, c.tool) << c.keys;
    EXPECT_EQ(outcome.from, c.from) << c.keys;
    EXPECT_EQ(outcome.to, c.to) << c.keys;
    EXPECT_EQ(outcome.cells, c.cells) << c.keys;
  }
}

}  // namespace
