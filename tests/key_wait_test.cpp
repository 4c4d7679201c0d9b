// The program tells which key wait it is in, just before each wait, with
// the state that explains it (the page's Keys card and the line a screen
// reader reads are made from it).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "graphics/key_wait.h"
#include "tests/harness.h"

namespace {

std::vector<KeyWaitNote> notes;

void Record(const KeyWaitNote& note) { notes.push_back(note); }

struct ListenerInTest {
  ListenerInTest() {
    notes.clear();
    SetKeyWaitListener(Record);
  }
  ~ListenerInTest() { SetKeyWaitListener(nullptr); }
};

// The note of the wait the program is left in after the keys.
std::string Told(const std::vector<std::string>& args, const std::string& keys) {
  const ListenerInTest listener;
  const RunResult run = RunPixed(args, keys);
  if (!run.exhausted || notes.empty()) return "(none)";
  const KeyWaitNote& n = notes.back();
  const char* const waits[] = {"start", "main", "grid", "name", "size", "error"};
  std::ostringstream text;
  text << waits[static_cast<int>(n.wait)];
  switch (n.wait) {
    case KeyWait::StartMenu: break;
    case KeyWait::MainMenu: text << " item " << n.item; break;
    case KeyWait::GridEditor:
      text << " " << n.column << "," << n.row << " colour " << n.colour << (n.painting ? " painting" : "");
      break;
    case KeyWait::NamePrompt: text << (n.load ? " load" : " save") << " '" << n.text << "'"; break;
    case KeyWait::SizePrompt: text << (n.height ? " height" : " width"); break;
    case KeyWait::FileError: text << " " << n.text; break;
  }
  return text.str();
}

TEST(KeyWait, EachWaitIsToldWithItsState) {
  struct Case {
    std::vector<std::string> args;
    const char* keys;
    const char* told;
  };
  const Case cases[] = {
      {{}, "", "start"},
      {{}, "b", "main item 1"},
      {{"ega"}, "{Down}{Down}{Down}", "main item 4"},
      {{"ega"}, "{Up}", "main item 6"},
      {{"ega"}, "{Down}{Down}{Down}{Enter}", "grid 0,0 colour 0"},
      {{"ega"}, "{Down}{Down}{Down}{Enter}{Right}{Right}{Down}{F2}+", "grid 2,1 colour 5"},
      {{"ega"}, "{Down}{Down}{Down}{Enter}{Left}{Up}{F4}", "grid 29,29 colour 0 painting"},
      {{"v2"}, "{Down}{Enter}", "name save ''"},
      {{"v2"}, "{Enter}ab{BS}c", "name load 'ac'"},
      {{"v1"}, "{Up}{Up}{Enter}", "size width"},
      {{"v1"}, "{Up}{Up}{Enter}12", "size height"},
      {{"ega"}, "{Enter}nothere{Enter}", "error File not found (error 2)"},
      {{"ega"}, "{Enter}nothere{Enter}x", "main item 1"},
  };
  for (const Case& c : cases) EXPECT_EQ(Told(c.args, c.keys), c.told) << c.keys;
}

}  // namespace
