// The colour keys, the same in the main menu and in the grid editor: the
// wrap to the far end of the range and the swatch after every change.
#include <gtest/gtest.h>

#include "commands/grid_editor.h"
#include "program/main_menu.h"
#include "screen/editor_screen.h"
#include "screen/editor_state.h"
#include "tests/editor_checks.h"
#include "tests/harness.h"

namespace {

struct ColourCase {
  const char* mode;
  int16_t start;
  std::string keys;
  std::vector<int> colours;  // the active colour after each key press
  int step;                  // colourStep at the end
};
void PrintTo(const ColourCase& c, std::ostream* os) {
  *os << c.mode << " from " << c.start << ", keys " << testing::PrintToString(c.keys);
}

struct Loop {
  const char* name;
  void (*procedure)();
};
void PrintTo(const Loop& loop, std::ostream* os) { *os << loop.name; }

const Loop kLoops[] = {{"menu", &RunMainMenu}, {"editor", &RunGridEditor}};

class ColourKeys : public testing::TestWithParam<std::tuple<ColourCase, Loop>> {};

TEST_P(ColourKeys, StepAndWrapAndShowTheColour) {
  const auto& [c, loop] = GetParam();
  Session session(c.mode);
  editor.activeColour = c.start;
  DrawColourSwatch();
  std::vector<int> colours;
  std::vector<uint8_t> previous;
  auto atWait = [&] {
    // The swatch shows the colour, and nothing outside the swatch changed.
    EXPECT_EQ(SwatchMismatches(editor.activeColour), 0) << "colour " << editor.activeColour;
    EXPECT_EQ(editor.colourLabel, std::to_string(editor.activeColour));
    std::vector<uint8_t> now = ScreenCopy();
    if (!previous.empty()) {
      for (int y = kSwatchTop; y <= kSwatchBottom; ++y)
        for (int x = kSwatchLeft; x <= kSwatchRight; ++x)
          previous[static_cast<size_t>(y) * screen.width + x] = now[static_cast<size_t>(y) * screen.width + x];
      EXPECT_EQ(now, previous) << "a colour key drew outside the swatch";
      colours.push_back(editor.activeColour);
    }
    previous = now;
  };
  session.device.onKey = atWait;
  EXPECT_FALSE(session.Run(c.keys, loop.procedure));
  atWait();
  EXPECT_EQ(colours, c.colours);
  EXPECT_EQ(editor.colourStep, c.step);
}

const ColourCase kColourCases[] = {
    {"ega", 0, "+", {1}, 1},
    {"ega", 0, "-", {15}, 1},
    {"ega", 0, "{F2}++++", {0, 5, 10, 15, 0}, 5},
    {"ega", 15, "{F3}---", {15, 5, 15, 5}, 10},
    {"ega", 12, "<+", {12, 0}, 5},  // not 1
    {"ega", 3, "<-", {3, 15}, 5},   // not 14
    {"ega", 10, "-", {9}, 1},
    {"ega", 1, "-", {0}, 1},       // landing on 0 is no wrap
    {"ega", 10, "=-", {10, 0}, 10},
    {"v2", 10, "=-", {10, 0}, 10},
    {"ega", 0, "=;+x", {0, 0, 1, 1}, 1},
    {"v1", 250, "{F3}+", {250, 0}, 10},
    {"v1", 0, "-", {255}, 1},
    {"v1", 5, "=-", {5, 255}, 10},
    {"v2", 255, "+", {0}, 1},
    {"v2", 95, "{F3}+{F2}-{F1}-", {95, 105, 105, 100, 100, 99}, 1},
};

std::string Name(const testing::TestParamInfo<std::tuple<ColourCase, Loop>>& info) {
  return std::string(std::get<1>(info.param).name) + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(Cases, ColourKeys,
                         testing::Combine(testing::ValuesIn(kColourCases), testing::ValuesIn(kLoops)),
                         Name);

}  // namespace
