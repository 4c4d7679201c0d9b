// A picture drawn by ear: every key decided from the editor's sentences
// alone, as a person who cannot see the screen would decide it. Choose 640
// x 480, pick colour 4, draw a filled 3 x 3 square at columns 10 to 12,
// rows 5 to 7 (counted from 0) and one cell at (0, 0) in another colour,
// save it as BOX, start again, load BOX and check every cell by ear.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/harness.h"

namespace {

using Heard = std::vector<std::string>;

struct CellSaid {
  int col, row, colour;  // counted from 1, as the sentences count
};

// "11, 6: 4 red", "11, 6: now 4 red", "11, 6: already 4 red", maybe with
// ", wrapped" after it.
std::optional<CellSaid> ParseCell(const std::string& sentence) {
  CellSaid cell{};
  char word[16] = {};
  if (std::sscanf(sentence.c_str(), "%d, %d: %d", &cell.col, &cell.row, &cell.colour) == 3) return cell;
  if (std::sscanf(sentence.c_str(), "%d, %d: %15s %d", &cell.col, &cell.row, word, &cell.colour) == 4) return cell;
  return std::nullopt;
}

// "4, red": the active colour.
std::optional<int> ParseColour(const std::string& sentence) {
  int colour = 0;
  char rest[32] = {};
  if (sentence.find(':') == std::string::npos && std::sscanf(sentence.c_str(), "%d, %31s", &colour, rest) == 2)
    return colour;
  return std::nullopt;
}

bool Begins(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

// What a person decides from: the sentences since their last key.
class Agent {
 public:
  virtual ~Agent() = default;
  // The next key, or "" when done.
  virtual std::string Next(const Heard& heard) = 0;

 protected:
  // Where the cursor is, as the sentences said it, and one move towards a
  // cell (counted from 1).
  void Follow(const Heard& heard) {
    for (const std::string& s : heard) {
      if (const auto cell = ParseCell(s)) {
        col_ = cell->col;
        row_ = cell->row;
      }
      const size_t at = s.find("Cursor at ");
      if (at != std::string::npos) std::sscanf(s.c_str() + at, "Cursor at %d, %d", &col_, &row_);
    }
  }
  std::string Toward(int col, int row) const {
    if (col_ < col) return "{Right}";
    if (col_ > col) return "{Left}";
    if (row_ < row) return "{Down}";
    if (row_ > row) return "{Up}";
    return "";
  }
  static std::string Last(const Heard& heard) { return heard.empty() ? "" : heard.back(); }

 private:
  int col_ = 1;
  int row_ = 1;
};

struct Tally {
  size_t keys = 0, sentences = 0, words = 0;
  std::vector<std::string> silent;  // keys after which nothing was said
};

// The program with the agent at its keys.
RunResult RunByEar(const std::vector<std::string>& args, const TempDir& dir, Agent& agent, Tally& tally) {
  size_t seen = 0;
  std::string lastKey;
  return RunPixed(args, "", dir.path(), [&](HeadlessDevice& device) {
    device.onWait = [&device, &agent, &tally, &seen, &lastKey] {
      if (device.nextKey < device.script.size()) return;
      Heard heard;
      for (; seen < device.said.size(); ++seen) heard.push_back(device.said[seen].sentence.text);
      if (tally.keys > 0 && heard.empty()) tally.silent.push_back(lastKey);
      tally.sentences += heard.size();
      for (const std::string& s : heard) {
        std::istringstream in(s);
        for (std::string w; in >> w;) ++tally.words;
      }
      lastKey = agent.Next(heard);
      if (lastKey.empty()) return;
      device.AddKeys(lastKey);
      ++tally.keys;
    };
  });
}

// The colour each cell must have, counted from 1.
int Wanted(int col, int row) {
  if (col >= 11 && col <= 13 && row >= 6 && row <= 8) return 4;
  return col == 1 && row == 1 ? 1 : 0;
}

class Drawer : public Agent {
 public:
  std::string saved;  // what the save said

  std::string Next(const Heard& heard) override {
    Follow(heard);
    const std::string last = Last(heard);
    switch (step_) {
      case Step::Mode:
        if (!Begins(last, "Choose a mode.")) return "";
        step_ = Step::Colour;
        return "c";  // 640 by 480, 256 colours
      case Step::Colour:
        if (ParseColour(last) != 4) return "+";
        step_ = Step::ToEditor;
        return "{Down}";
      case Step::ToEditor:
        if (!Begins(last, "Edit picture, 4 of 6")) return "{Down}";
        step_ = Step::ToCell;
        return "\r";
      case Step::ToCell: {
        const auto [c, r] = Target();
        if (std::string move = Toward(c, r); !move.empty()) return move;
        step_ = Step::Check;
        return "c";  // what is there, before painting it
      }
      case Step::Check:
        EXPECT_EQ(ParseCell(last).value_or(CellSaid{0, 0, -1}).colour, 0) << last;
        step_ = Step::Painted;
        return " ";
      case Step::Painted: {
        EXPECT_NE(last.find(": now " + std::string(cell_ < 9 ? "4 red" : "1 blue")), std::string::npos) << last;
        if (++cell_ == 9) {
          step_ = Step::Other;
          return "-";
        }
        if (cell_ == 10) {
          step_ = Step::Leave;
          return "{Esc}";
        }
        step_ = Step::ToCell;
        return Toward(Target().first, Target().second);
      }
      case Step::Other:
        if (ParseColour(last) != 1) return "-";
        step_ = Step::ToCell;
        return Toward(1, 1);
      case Step::Leave:
        EXPECT_EQ(last, "Main menu: Edit picture, 4 of 6");
        step_ = Step::ToSave;
        return "{Up}";
      case Step::ToSave:
        if (!Begins(last, "Save picture, 2 of 6")) return "{Up}";
        step_ = Step::Name;
        return "\r";
      case Step::Name:
        if (typed_ < 3) return std::string(1, "BOX"[typed_++]);
        step_ = Step::Saved;
        return "\r";
      case Step::Saved:
        saved = last;
        step_ = Step::Done;
        return "";
      case Step::Done:
        return "";
    }
    return "";
  }

 private:
  enum class Step { Mode, Colour, ToEditor, ToCell, Check, Painted, Other, Leave, ToSave, Name, Saved, Done };
  // The square's nine cells row by row, then the corner.
  std::pair<int, int> Target() const {
    if (cell_ == 9) return {1, 1};
    return {11 + cell_ % 3, 6 + cell_ / 3};
  }
  Step step_ = Step::Mode;
  int cell_ = 0;
  size_t typed_ = 0;
};

// Loads BOX and reads every cell back, row by row, in a snake.
class Checker : public Agent {
 public:
  std::string loaded;
  std::vector<std::string> wrong;  // cells whose colour was not the wanted one
  int checked = 0;

  std::string Next(const Heard& heard) override {
    Follow(heard);
    const std::string last = Last(heard);
    switch (step_) {
      case Step::Mode:
        if (!Begins(last, "Choose a mode.")) return "";
        step_ = Step::Load;
        return "c";
      case Step::Load:
        step_ = Step::Name;
        return "\r";  // the menu starts on "Load picture"
      case Step::Name:
        if (typed_ < 3) return std::string(1, "BOX"[typed_++]);
        step_ = Step::Loaded;
        return "\r";
      case Step::Loaded:
        loaded = last;
        step_ = Step::ToEditor;
        return "{Down}";
      case Step::ToEditor:
        if (!Begins(last, "Edit picture, 4 of 6")) return "{Down}";
        step_ = Step::Read;
        return "\r";
      case Step::Read:
        if (std::string move = Toward(Col(), Row()); !move.empty()) return move;
        step_ = Step::Listen;
        return "c";
      case Step::Listen: {
        const auto cell = ParseCell(last);
        if (!cell || cell->col != Col() || cell->row != Row() || cell->colour != Wanted(Col(), Row()))
          wrong.push_back(last);
        ++checked;
        if (++index_ == 900) {
          step_ = Step::Done;
          return "";
        }
        step_ = Step::Read;
        return Toward(Col(), Row());
      }
      case Step::Done:
        return "";
    }
    return "";
  }

 private:
  enum class Step { Mode, Load, Name, Loaded, ToEditor, Read, Listen, Done };
  int Row() const { return 1 + index_ / 30; }
  int Col() const { return Row() % 2 == 1 ? 1 + index_ % 30 : 30 - index_ % 30; }
  Step step_ = Step::Mode;
  size_t typed_ = 0;
  int index_ = 0;
};

TEST(ByEar, DrawSaveReloadAndCheckABox) {
  TempDir dir;
  Drawer drawer;
  Tally drawing;
  const RunResult draw = RunByEar({}, dir, drawer, drawing);
  EXPECT_TRUE(draw.exhausted);
  EXPECT_EQ(drawer.saved, "Saved BOX.PIX: 30 by 30, 10 cells painted: 9 of 4 red, 1 of 1 blue.");
  EXPECT_EQ(drawing.silent, std::vector<std::string>{}) << "keys that got no sentence";
  std::string expected = "30\r\n30\r\n";
  for (int r = 1; r <= 30; ++r)
    for (int c = 1; c <= 30; ++c) expected += std::to_string(Wanted(c, r)) + "\r\n";
  EXPECT_EQ(FileBytes(dir / "BOX.PIX"), expected);

  Checker checker;
  Tally checking;
  const RunResult check = RunByEar({}, dir, checker, checking);
  EXPECT_TRUE(check.exhausted);
  EXPECT_EQ(checker.loaded, "Loaded BOX.PIX: 30 by 30, 10 cells painted: 9 of 4 red, 1 of 1 blue.");
  EXPECT_EQ(checker.checked, 900);
  EXPECT_EQ(checker.wrong, std::vector<std::string>{});
  EXPECT_EQ(checking.silent, std::vector<std::string>{});
  std::printf("by ear: drawing %zu keys, %zu sentences, %zu words; checking %zu keys, %zu sentences, %zu words\n",
              drawing.keys, drawing.sentences, drawing.words, checking.keys, checking.sentences, checking.words);
}

}  // namespace
