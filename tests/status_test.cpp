// The editor's status at its key waits, as the window's title shows it, and
// the names of the colours in it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/colour_names.h"
#include "tests/harness.h"

namespace {

TEST(ColourNames, BaseColoursAndThePalettesBlackAndWhite) {
  const std::vector<std::string> base = {
      "black", "blue",      "green",       "cyan",       "red",       "magenta",       "brown",  "light grey",
      "dark grey", "light blue", "light green", "light cyan", "light red", "light magenta", "yellow", "white"};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(ColourName(i), base[static_cast<size_t>(i)]) << i;
  for (const int black : {16, 248, 251, 255}) EXPECT_EQ(ColourName(black), "black") << black;
  EXPECT_EQ(ColourName(31), "white");
  // Numbers past 255 are named by their low 8 bits, as the screen shows them.
  EXPECT_EQ(ColourName(256 + 4), "red");
}

TEST(ColourNames, TheRuleForTheOthers) {
  struct Case {
    int number;
    const char* name;
  };
  const Case cases[] = {
      {17, "very dark grey"},      // the near-black grey after yellow and three steps
      {23, "grey"},        {29, "light grey"},
      {32, "blue"},        {40, "red"},           {44, "yellow"},       {48, "green"},
      {52, "cyan"},        {36, "magenta"},       {41, "orange"},
      {64, "light red"},   {88, "pale red"},      // bright, with more and more white
      {112, "dark red"},   {136, "dark greyish red"},
      {184, "very dark red"}, {208, "very dark greyish red"},
  };
  for (const Case& c : cases) EXPECT_EQ(ColourName(c.number), c.name) << c.number;
}

// The window's title at the last key wait after each script: the picture's
// name, then the screen, the colour with its name, the step and painting.
TEST(Status, TheWindowTitleAtEachKindOfWait) {
  struct Case {
    const char* keys;
    const char* title;
  };
  const Case cases[] = {
      {"", "pixed - untitled - Main menu: Load picture, colour 0 black, step 1"},
      {"{Down}{Down}{Down}", "pixed - untitled - Main menu: Edit picture, colour 0 black, step 1"},
      {"{F2}+", "pixed - untitled - Main menu: Load picture, colour 5 magenta, step 5"},
      {"{Up}{Up}{Up}{F3}-", "pixed - untitled - Main menu: Edit picture, colour 255 black, step 10"},
      {"{Down}{Down}{Down}\r", "pixed - untitled - Edit picture, colour 0 black, step 1"},
      {"{Down}{Down}{Down}\r{F4}", "pixed - untitled - Edit picture, colour 0 black, step 1, painting"},
      {"{Down}{Down}{Down}\r+++++++++++++++ ", "pixed - *untitled - Edit picture, colour 15 white, step 1"},
      {"{Down}\r", "pixed - untitled - Save picture: type a name"},
      {"\r", "pixed - untitled - Load picture: type a name"},
      {"\rNOSUCH\r", "pixed - untitled - File error: File not found (error 2)"},
      {"{Up}{Up}\r", "pixed - untitled - Change picture size: type the width"},
      {"{Up}{Up}\r12", "pixed - untitled - Change picture size: type the height"},
  };
  for (const Case& c : cases) {
    const RunResult run = RunPixed({"v2"}, c.keys);
    EXPECT_TRUE(run.exhausted) << c.keys;
    EXPECT_EQ(run.device->WindowTitle(), c.title) << "keys: " << c.keys;
  }
}

// Every wait tells its status, not only the last: a colour step shows at
// the wait after F2, before any + uses it. (An extended key is two waits:
// its 0 and its scan code.)
TEST(Status, EveryWaitTellsItsStatus) {
  const RunResult run = RunPixed({"e"}, "{F2}{Down}");
  const std::vector<std::string> expected = {
      "Main menu: Load picture, colour 0 black, step 1", "Main menu: Load picture, colour 0 black, step 1",
      "Main menu: Load picture, colour 0 black, step 5", "Main menu: Load picture, colour 0 black, step 5",
      "Main menu: Save picture, colour 0 black, step 5",
  };
  EXPECT_EQ(run.device->statuses, expected);
}

}  // namespace
