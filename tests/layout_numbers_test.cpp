// The screen's positions written out as numbers, not taken from the layout's
// own constants, so that a constant moved by a pixel is caught.
#include <gtest/gtest.h>

#include <string>

#include "commands/grid_editor.h"
#include "graphics/drawing.h"
#include "screen/editor_state.h"
#include "tests/editor_checks.h"
#include "tests/harness.h"

namespace {

struct Item {
  const char* text;
  int y;
};
constexpr Item kItems[] = {{"Load picture", 9},  {"Save picture", 34}, {"Clear picture", 59},
                           {"Edit picture", 94}, {"Change picture size", 129}, {"Exit", 154}};

// Every pixel of text drawn at (x, y) in the font has the colour.
void ExpectInk(int font, int size, int x, int y, const std::string& text, int colour) {
  const Points ink = InkOf(font, size, x, y, text);
  ASSERT_FALSE(ink.empty()) << text;
  int wrong = 0;
  for (const auto& [px, py] : ink)
    if (Px(px, py) != colour) ++wrong;
  EXPECT_EQ(wrong, 0) << '"' << text << "\" at (" << x << "," << y << ") in colour " << colour;
}

TEST(LayoutNumbers, MenuFacesShadowsAndTheHighlight) {
  Session session;
  for (int i = 0; i < 6; ++i) {
    ExpectInk(TriplexFont, 2, 400, kItems[i].y, kItems[i].text, i == 0 ? 14 : 15);
    // The shadow shows where the face does not cover it.
    const Points face = InkOf(TriplexFont, 2, 400, kItems[i].y, kItems[i].text);
    for (const auto& p : InkOf(TriplexFont, 2, 401, kItems[i].y + 2, kItems[i].text))
      if (!face.count(p)) {
        EXPECT_EQ(Px(p.first, p.second), 0) << kItems[i].text;
      }
  }
}

TEST(LayoutNumbers, HighlightAfterAColourKeyStillUsesTheMenuFont) {
  // "+" leaves the swatch's bitmap font set; the highlight sets its own.
  auto run = RunPixed({"ega"}, "+{Up}");
  ExpectInk(TriplexFont, 2, 400, 154, "Exit", 14);
  ExpectInk(TriplexFont, 2, 400, 9, "Load picture", 15);
  ExpectInk(TriplexFont, 2, 400, 129, "Change picture size", 15);
}

TEST(LayoutNumbers, CellInteriorSamplePointAndPreviewPixel) {
  const ScreenBox interior = CellInterior(3, 29);
  EXPECT_EQ(interior.left, 31);
  EXPECT_EQ(interior.top, 291);
  EXPECT_EQ(interior.right, 39);
  EXPECT_EQ(interior.bottom, 299);
  EXPECT_EQ(CellSamplePoint(3, 29).x, 32);
  EXPECT_EQ(CellSamplePoint(3, 29).y, 292);
  EXPECT_EQ(PreviewPixel(3, 29).x, 328);
  EXPECT_EQ(PreviewPixel(3, 29).y, 29);
}

TEST(LayoutNumbers, SwatchNumberAndPreviewPixel) {
  Session session;
  editor.activeColour = 15;
  editor.colourStep = 1;
  ASSERT_FALSE(session.Run("{Down}{Down}{Right} ", RunGridEditor));
  // The swatch is redrawn by the colour keys; draw it as they do.
  ASSERT_FALSE(session.Run("-+", RunGridEditor));
  ExpectInk(DefaultFont, 1, 331, 78, "15", 0);
  EXPECT_EQ(Px(315, 65), 15);
  EXPECT_EQ(Px(365, 100), 15);
  EXPECT_EQ(Px(326, 2), 15);  // cell (1, 2) painted in 15: preview at (325 + 1, 2)
  EXPECT_EQ(Px(325, 2), 0);
}

}  // namespace
