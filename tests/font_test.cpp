// The compiled-in fonts and the text renderer: glyph placement, the
// metrics the layouts rely on, and the solid block of the name entry.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "graphics/drawing.h"
#include "graphics/framebuffer.h"
#include "graphics/text.h"
#include "tests/harness.h"

namespace {


// Bounding box of the pixels of one colour; empty when left > right.
struct Box {
  int left = 1, top = 1, right = 0, bottom = 0;
  bool empty() const { return left > right; }
};

Box BoxOf(int colour) {
  Box box;
  bool any = false;
  for (int y = 0; y < screen.height; ++y)
    for (int x = 0; x < screen.width; ++x)
      if (Px(x, y) == colour) {
        if (!any) box = {x, y, x, y};
        any = true;
        box.left = std::min(box.left, x);
        box.right = std::max(box.right, x);
        box.top = std::min(box.top, y);
        box.bottom = std::max(box.bottom, y);
      }
  return box;
}

std::string Char(int code) { return std::string(1, static_cast<char>(code)); }

// Ink box of text drawn alone on a cleared screen.
Box Drawn(int font, int size, int x, int y, const std::string& text) {
  ClearDevice();
  SetTextStyle(font, HorizDir, size);
  SetColor(15);
  OutTextXY(static_cast<int16_t>(x), static_cast<int16_t>(y), text);
  return BoxOf(15);
}

// Rows of ink of a glyph drawn at y = 0 (relative rows, top to bottom).
std::set<int> InkRows(int font, int size, int code) {
  ClearDevice();
  SetTextStyle(font, HorizDir, size);
  SetColor(15);
  OutTextXY(100, 100, Char(code));
  std::set<int> rows;
  for (const auto& p : PixelsOf(15)) rows.insert(p.second - 100);
  return rows;
}

class FontTest : public testing::Test {
 protected:
  void SetUp() override { ClearDevice(); }
  Session session;
};

TEST_F(FontTest, StrokedFontsPutTheCapLineAtTheTopAndHaveTheirCapHeight) {
  struct Case {
    int font, size, minCap, maxCap;
  };
  // Cap height: from the cap line to the baseline row of "H".
  for (const Case& c : {Case{TriplexFont, 2, 12, 13}, Case{SmallFont, 4, 7, 7}}) {
    for (const char* letters : {"H", "E", "T", "I"}) {
      const Box box = Drawn(c.font, c.size, 200, 100, letters);
      EXPECT_EQ(box.top, 100) << c.font << " " << letters;
      EXPECT_GE(box.bottom - box.top, c.minCap) << c.font << " " << letters;
      EXPECT_LE(box.bottom - box.top, c.maxCap) << c.font << " " << letters;
    }
  }
}

TEST_F(FontTest, MenuItemsFitTheSidePanelAndStandApart) {
  struct Item {
    const char* text;
    int y;
  };
  const Item items[] = {{"Load picture", 9},  {"Save picture", 34},        {"Clear picture", 59},
                        {"Edit picture", 94}, {"Change picture size", 129}, {"Exit", 154}};
  for (const Item& item : items) {
    ClearDevice();
    SetTextStyle(TriplexFont, HorizDir, 2);
    SetColor(15);
    OutTextXY(401, static_cast<int16_t>(item.y + 2), item.text);  // the shadow
    OutTextXY(400, static_cast<int16_t>(item.y), item.text);
    const Box box = BoxOf(15);
    EXPECT_GE(box.left, 400) << item.text;
    EXPECT_LE(box.right, 615) << item.text;
    EXPECT_GE(box.top, item.y) << item.text;
    EXPECT_LE(box.bottom, item.y + 19) << item.text;
  }
  // The widest item is not merely inside the panel but close to its edge.
  EXPECT_GT(Drawn(TriplexFont, 2, 400, 129, "Change picture size").right, 560);
}

TEST_F(FontTest, PromptsEndWellBeforeTheDigitsAndTheFrame) {
  struct Prompt {
    const char* text;
    int x, y, limit;
  };
  const Prompt prompts[] = {
      {"Choose the length of the horizontal side:", 325, 211, 567},
      {"Choose the length of the vertical   side:", 325, 228, 567},
      {"Which file do you want to load?", 380, 212, 567},
      {"What do you want to call the saved File?", 360, 212, 597},
  };
  for (const Prompt& p : prompts) {
    const Box box = Drawn(SmallFont, 4, p.x, p.y, p.text);
    EXPECT_LE(box.right, p.limit - 11) << p.text;
    EXPECT_GT(box.right, p.x + 100) << p.text;  // really drawn, not squeezed away
    EXPECT_EQ(TextInk(SmallFont, 4, p.text).last, box.right - p.x) << p.text;
  }
}

TEST_F(FontTest, EverySmallFontGlyphFitsTheSixColumnsOfTheNameEcho) {
  for (int code = 32; code <= 126; ++code) {
    const Box box = Drawn(SmallFont, 4, 443, 232, Char(code));
    if (code == ' ') {
      EXPECT_TRUE(box.empty());
      continue;
    }
    ASSERT_FALSE(box.empty()) << code;
    EXPECT_GE(box.left, 443) << Char(code);
    EXPECT_LE(box.right, 448) << Char(code);
    const InkSpan ink = TextInk(SmallFont, 4, Char(code));
    EXPECT_EQ(ink.first, box.left - 443) << Char(code);
    EXPECT_EQ(ink.last, box.right - 443) << Char(code);
  }
}

TEST_F(FontTest, DashesLineUpUnderTheEchoedName) {
  const Box dashes = Drawn(SmallFont, 4, 443, 237, "--------");
  EXPECT_GE(dashes.left, 443);
  EXPECT_LE(dashes.right, 490);
  EXPECT_EQ(dashes.top, dashes.bottom);  // one row
  // Eight separate dashes, one under each place of the name.
  for (int n = 0; n < 8; ++n) {
    EXPECT_GT(CountColour(443 + 6 * n, 0, 448 + 6 * n, 349, 15), 1) << n;
  }
  int gaps = 0;
  for (int x = dashes.left; x <= dashes.right; ++x)
    if (Px(x, dashes.top) != 15 && Px(x - 1, dashes.top) == 15) ++gaps;
  EXPECT_EQ(gaps, 7);
  // Every character echoed above them, descenders included, ends at least
  // a row above them, and the blocks that blot out a character leave them.
  for (int code = 33; code <= 126; ++code) {
    const Box echo = Drawn(SmallFont, 4, 443, 232, Char(code));
    if (echo.empty()) continue;
    EXPECT_LT(echo.bottom + 1, dashes.top) << Char(code);
  }
  ClearDevice();
  SetTextStyle(SmallFont, HorizDir, 4);
  SetColor(13);
  OutTextXY(443, 237, "--------");
  SetColor(0);
  OutTextXY(449, 228, Char(219));
  OutTextXY(449, 233, Char(219));
  EXPECT_GT(CountColour(449, 0, 454, 349, 13), 1);
}

TEST_F(FontTest, DashAndUnderscoreStayApart) {
  for (int font : {SmallFont, TriplexFont}) {
    const int size = font == SmallFont ? 4 : 2;
    const std::set<int> dash = InkRows(font, size, '-');
    const std::set<int> underscore = InkRows(font, size, '_');
    const std::set<int> letter = InkRows(font, size, 'H');
    ASSERT_EQ(dash.size(), 1u);
    ASSERT_EQ(underscore.size(), 1u);
    EXPECT_GE(*underscore.begin() - *dash.begin(), 3) << font;
    EXPECT_LT(*dash.begin(), *letter.rbegin()) << font;       // a dash, above the baseline
    EXPECT_GT(*underscore.begin(), *letter.rbegin()) << font;  // below it
  }
}

TEST_F(FontTest, QuestionMarkAndExclamationKeepTheirDotsApart) {
  for (int font : {SmallFont, TriplexFont}) {
    const int size = font == SmallFont ? 4 : 2;
    for (int code : {'?', '!'}) {
      const std::set<int> rows = InkRows(font, size, code);
      ASSERT_FALSE(rows.empty());
      int blank = 0;
      for (int r = *rows.begin(); r <= *rows.rbegin(); ++r)
        if (!rows.count(r)) ++blank;
      EXPECT_GE(blank, 1) << font << " " << Char(code);
    }
  }
}

TEST_F(FontTest, BlackBlocksAtTheBackspaceHeightsCoverAnyEchoedGlyph) {
  for (int x : {443, 461, 485}) {
    for (int code = 32; code <= 126; ++code) {
      ClearDevice();
      SetTextStyle(SmallFont, HorizDir, 4);
      SetColor(13);
      OutTextXY(static_cast<int16_t>(x), 232, Char(code));
      SetColor(0);
      OutTextXY(static_cast<int16_t>(x), 228, Char(219));
      OutTextXY(static_cast<int16_t>(x), 233, Char(219));
      EXPECT_EQ(CountColour(0, 0, 639, 349, 13), 0) << Char(code) << " at " << x;
    }
  }
}

TEST_F(FontTest, SmallFontBlockIsAFilledBoxSixColumnsWide) {
  const Box block = Drawn(SmallFont, 4, 443, 228, Char(219));
  EXPECT_EQ(block.left, 443);
  EXPECT_EQ(block.right, 448);
  EXPECT_EQ(CountColour(block.left, block.top, block.right, block.bottom, 15),
            6 * (block.bottom - block.top + 1));
  // It spans the full height of the font's glyphs.
  int top = 1000, bottom = -1000;
  for (int code = 33; code <= 126; ++code) {
    const std::set<int> rows = InkRows(SmallFont, 4, code);
    top = std::min(top, *rows.begin());
    bottom = std::max(bottom, *rows.rbegin());
  }
  EXPECT_EQ(block.top - 228, top);
  EXPECT_EQ(block.bottom - 228, bottom);
  // The triplex font has its solid block as well.
  const Box big = Drawn(TriplexFont, 2, 100, 100, Char(219));
  ASSERT_FALSE(big.empty());
  EXPECT_EQ(CountColour(big.left, big.top, big.right, big.bottom, 15),
            (big.right - big.left + 1) * (big.bottom - big.top + 1));
}

TEST_F(FontTest, CodesWithoutAStrokedGlyphDrawNothingAndTakeNoRoom) {
  for (int font : {TriplexFont, SmallFont}) {
    for (int code = 0; code < 256; ++code) {
      if ((code >= 33 && code <= 126) || code == 219) continue;
      EXPECT_TRUE(Drawn(font, font == SmallFont ? 4 : 2, 300, 200, Char(code)).empty())
          << font << " " << code;
      if (code != ' ') {
        EXPECT_EQ(TextWidth(font, 2, Char(code)), 0) << font << " " << code;
      }
    }
    // Around other text they leave it as it was.
    const Box plain = Drawn(font, 2, 100, 100, "AB");
    const Box mixed = Drawn(font, 2, 100, 100, std::string("A\r\x1b\b") + '\0' + "B");
    EXPECT_EQ(mixed.left, plain.left);
    EXPECT_EQ(mixed.right, plain.right);
  }
}

TEST_F(FontTest, DefaultFontIsTheCodePage437BitmapFont) {
  // The solid block fills its cell; code 0 and the blank are empty.
  Drawn(DefaultFont, 1, 100, 100, Char(219));
  EXPECT_EQ(CountColour(100, 100, 107, 107, 15), 64);
  EXPECT_EQ(CountColour(0, 0, 639, 349, 15), 64);
  EXPECT_TRUE(Drawn(DefaultFont, 1, 100, 100, Char(0)).empty());
  EXPECT_TRUE(Drawn(DefaultFont, 1, 100, 100, " ").empty());
  // Letters, accented letters and box drawing stay in their 8 x 8 cell.
  for (int code : {int{'A'}, int{'g'}, int{'1'}, int{'+'}, 130, 142, 196, 179, 201, 1, 3}) {
    const Box box = Drawn(DefaultFont, 1, 100, 100, Char(code));
    ASSERT_FALSE(box.empty()) << code;
    EXPECT_GE(box.left, 100) << code;
    EXPECT_LE(box.right, 107) << code;
    EXPECT_GE(box.top, 100) << code;
    EXPECT_LE(box.bottom, 107) << code;
  }
  // The horizontal box line runs across the whole cell, the vertical one
  // down it, so that lines join up.
  Drawn(DefaultFont, 1, 100, 100, Char(196));
  EXPECT_EQ(BoxOf(15).right - BoxOf(15).left, 7);
  Drawn(DefaultFont, 1, 100, 100, Char(179));
  EXPECT_EQ(BoxOf(15).bottom - BoxOf(15).top, 7);
  // An accented letter is not the plain one.
  Drawn(DefaultFont, 1, 100, 100, "e");
  const Points plain = PixelsOf(15);
  Drawn(DefaultFont, 1, 100, 100, Char(130));
  EXPECT_NE(PixelsOf(15), plain);
}

TEST_F(FontTest, DefaultFontSizesScaleEachPixelAndAdvanceEightPerSize) {
  for (int size : {1, 2, 3}) {
    Drawn(DefaultFont, 1, 0, 0, "A");
    const Points one = PixelsOf(15);
    Drawn(DefaultFont, size, 50, 60, "A");
    const Points scaled = PixelsOf(15);
    Points expected;
    for (const auto& [x, y] : one)
      for (int dy = 0; dy < size; ++dy)
        for (int dx = 0; dx < size; ++dx) expected.insert({50 + x * size + dx, 60 + y * size + dy});
    EXPECT_EQ(scaled, expected) << size;
    EXPECT_EQ(TextWidth(DefaultFont, size, "Active"), 48 * size);
    // The second character starts one advance further on.
    Drawn(DefaultFont, size, 50, 60, std::string(1, '\0') + "A");
    Points shifted;
    for (const auto& [x, y] : expected) shifted.insert({x + 8 * size, y});
    EXPECT_EQ(PixelsOf(15), shifted) << size;
  }
}

TEST_F(FontTest, TextIsDrawnOnlyInTheCurrentColourAndOnlyOnGlyphPixels) {
  struct Case {
    int font, size;
    const char* text;
  };
  const Case cases[] = {{DefaultFont, 1, "Active Color 255"},
                        {TriplexFont, 2, "Change picture size"},
                        {SmallFont, 4, "What do you want to call the saved File?"}};
  for (const Case& c : cases) {
    ClearDevice();
    SetFillStyle(SolidFill, 8);
    Bar(0, 0, 639, 349);
    SetTextStyle(c.font, HorizDir, c.size);
    SetColor(15);
    OutTextXY(40, 100, c.text);
    const Points face = PixelsOf(15);
    EXPECT_GT(face.size(), 20u) << c.text;
    EXPECT_EQ(face.size() + PixelsOf(8).size(), 640u * 350u) << c.text;
    // Drawn again in another colour, the same pixels change and no others.
    SetColor(14);
    OutTextXY(40, 100, c.text);
    EXPECT_EQ(PixelsOf(14), face) << c.text;
    EXPECT_TRUE(PixelsOf(15).empty()) << c.text;
    // The ink measure agrees with what was drawn.
    const InkSpan ink = TextInk(c.font, c.size, c.text);
    EXPECT_EQ(ink.first, BoxOf(14).left - 40) << c.text;
    EXPECT_EQ(ink.last, BoxOf(14).right - 40) << c.text;
  }
}

TEST_F(FontTest, StrokedTextAdvancesByItsGlyphsAndScalesWithTheSize) {
  for (int font : {TriplexFont, SmallFont}) {
    const int size = font == SmallFont ? 4 : 2;
    // The next text starts where the width says: "AB" is "A" and then "B"
    // at the width of "A" (to a pixel of rounding).
    const Box ab = Drawn(font, size, 100, 100, "AB");
    const Box b = Drawn(font, size, 100 + TextWidth(font, size, "A"), 100, "B");
    EXPECT_NEAR(ab.right, b.right, 1) << font;
    // Double the size, double the width and the height.
    const std::string text = "Load picture";
    EXPECT_NEAR(TextWidth(font, 2 * size, text), 2 * TextWidth(font, size, text), 1) << font;
    const Box small = Drawn(font, size, 10, 100, "H");
    const Box big = Drawn(font, 2 * size, 10, 100, "H");
    EXPECT_EQ(big.top, 100) << font;
    EXPECT_NEAR(big.bottom - big.top, 2 * (small.bottom - small.top), 1) << font;
  }
}

TEST_F(FontTest, TextIsClippedAtTheScreenEdgesWithoutWrapping) {
  const std::string text = std::string("WMg") + Char(219);
  for (int font : {DefaultFont, TriplexFont, SmallFont}) {
    const int size = font == SmallFont ? 4 : font == TriplexFont ? 2 : 3;
    ClearDevice();
    SetTextStyle(font, HorizDir, size);
    SetColor(12);
    OutTextXY(630, 100, text);
    EXPECT_GT(CountColour(630, 90, 639, 140, 12), 0) << font;
    EXPECT_EQ(CountColour(0, 0, 600, 349, 12), 0) << font;  // nothing wrapped round
    ClearDevice();
    OutTextXY(100, 345, text);
    EXPECT_GT(CountColour(0, 345, 639, 349, 12), 0) << font;
    EXPECT_EQ(CountColour(0, 0, 639, 300, 12), 0) << font;
    ClearDevice();
    for (auto [x, y] : {std::pair{-32768, 100}, {32767, 100}, {300, -32768}, {300, 32767}}) {
      OutTextXY(static_cast<int16_t>(x), static_cast<int16_t>(y), text);
    }
    EXPECT_EQ(CountColour(0, 0, 639, 349, 12), 0) << font;
  }
}

}  // namespace
