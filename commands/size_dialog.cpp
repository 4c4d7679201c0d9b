#include "commands/size_dialog.h"

#include <string>

#include "base/colour_numbers.h"
#include "commands/history.h"
#include "commands/picture_cells.h"
#include "graphics/console.h"
#include "graphics/drawing.h"
#include "graphics/narration.h"
#include "graphics/keys.h"
#include "screen/editor_screen.h"
#include "screen/editor_state.h"
#include "screen/layout.h"
#include "screen/wait_note.h"

namespace {

// The panel's sweep row: at rest its outer frame spans rows 207..248.
constexpr int16_t kSweepHidden = 550;
constexpr int16_t kSweepAtRest = 250;
constexpr int16_t kPoleFoot = 480;  // below the screen in the shorter modes

constexpr int16_t kWidthPromptY = 211;
constexpr int16_t kHeightPromptY = 228;
constexpr int16_t kPromptX = 325;
constexpr int16_t kFirstDigitX = 567;
constexpr int16_t kSecondDigitX = 573;

constexpr unsigned kRiseStepMs = 1;
constexpr unsigned kSinkStepMs = 3;
constexpr unsigned kPromptPauseMs = 30;

struct PoleShade {
  int colour;
  int16_t columns[8];
  int count;
};

// Shading of the two poles (366..374 and 526..534), brightest first.
constexpr PoleShade kPoleShades[] = {
    {kWhite, {370, 530}, 2},
    {kLightCyan, {369, 371, 529, 531}, 4},
    {kLightBlue, {367, 368, 372, 373, 527, 528, 532, 533}, 8},
    {kBlue, {366, 374, 526, 534}, 4},
};

void DrawPanelFrames(int16_t s) {
  SetColor(kGreen);
  Rectangle(312, static_cast<int16_t>(s - 43), 590, static_cast<int16_t>(s - 2));
  Rectangle(314, static_cast<int16_t>(s - 41), 588, static_cast<int16_t>(s - 4));
  SetColor(kCyan);
  Rectangle(313, static_cast<int16_t>(s - 42), 589, static_cast<int16_t>(s - 3));
}

void RisePanel() {
  for (int16_t s = kSweepHidden; s >= kSweepAtRest; --s) {
    for (const PoleShade& shade : kPoleShades) {
      SetColor(shade.colour);
      for (int i = 0; i < shade.count; ++i) Line(shade.columns[i], kPoleFoot, shade.columns[i], s);
    }
    DrawPanelFrames(s);
    // Wipe the rising frame's trail: inside the inner frame's top edge, and
    // row s across the panel, which also takes the poles' tops off.
    SetColor(kBlack);
    Line(315, static_cast<int16_t>(s - 40), 587, static_cast<int16_t>(s - 40));
    Line(312, s, 590, s);
    DelayMs(kRiseStepMs);
  }
  Line(312, kSweepAtRest - 1, 590, kSweepAtRest - 1);
}

void SinkPanel() {
  for (int16_t s = kSweepAtRest; s <= kSweepHidden; ++s) {
    DrawPanelFrames(s);
    SetColor(kBlack);
    Line(312, static_cast<int16_t>(s - 44), 590, static_cast<int16_t>(s - 44));
    Line(315, static_cast<int16_t>(s - 5), 587, static_cast<int16_t>(s - 5));
    DelayMs(kSinkStepMs);
  }
}

bool IsDigit(uint8_t key) { return key >= '0' && key <= '9'; }

// Waits for a digit or Esc; everything else is ignored and draws nothing.
uint8_t ReadDigitOrEsc() {
  for (;;) {
    const uint8_t key = static_cast<uint8_t>(ReadKeyChar());
    if (IsDigit(key) || key == kEsc) return key;
  }
}

void SayDigit(uint8_t key) {
  if (IsDigit(key) && Narrating()) Say(SentenceKind::Message, std::string(1, static_cast<char>(key)));
}

std::string SizeWords() {
  return std::to_string(editor.pictureWidth) + " by " + std::to_string(editor.pictureHeight);
}

}  // namespace

bool ReadSideLength(int16_t y, int8_t& side) {
  const bool height = &side == &editor.pictureHeight;
  KeyWaitNote note = EditorWaitNote(KeyWait::SizePrompt);
  note.height = height;
  NoteKeyWait(note);
  SetColor(kYellow);
  const uint8_t first = ReadDigitOrEsc();
  uint8_t second = kEsc;
  SayDigit(first);
  if (IsDigit(first)) OutTextXY(kFirstDigitX, y, std::string(1, static_cast<char>(first)));
  if (first != kEsc) {
    second = ReadDigitOrEsc();
    SayDigit(second);
    if (IsDigit(second)) OutTextXY(kSecondDigitX, y, std::string(1, static_cast<char>(second)));
  }
  int value = 0;
  if (first != kEsc && second != kEsc) {
    value = (first - '0') * 10 + (second - '0');
    if (value < 1) value = 1;
    if (value > kMaxSide) value = kMaxSide;
    // The width is said before the pause; the new size comes with the end.
    if (!height && Narrating()) Say(SentenceKind::Message, "Width " + std::to_string(value) + ", now the height");
  }
  DelayMs(kPromptPauseMs);
  if (first == kEsc || second == kEsc) return false;
  editor.enteredSize = static_cast<int8_t>(value);
  side = editor.enteredSize;
  return true;
}

bool RunSizeDialog() {
  const PictureCells before = ShownPictureCells();
  if (Narrating())
    Say(SentenceKind::Message, "Change picture size, now " + SizeWords() +
                                   ": type two digits for the width, then two for the height; Esc leaves.");
  RisePanel();
  SetTextStyle(SmallFont, HorizDir, 4);
  SetColor(kLightMagenta);
  OutTextXY(kPromptX, kWidthPromptY, "Choose the length of the horizontal side:");
  // Leaving the width prompt without a side leaves the height prompt unshown.
  const bool sideStored = ReadSideLength(kWidthPromptY, editor.pictureWidth);
  if (sideStored) {
    SetColor(kLightMagenta);
    OutTextXY(kPromptX, kHeightPromptY, "Choose the length of the vertical   side:");
    ReadSideLength(kHeightPromptY, editor.pictureHeight);
  }
  if (Narrating()) {
    Say(SentenceKind::Message, sideStored ? "Size " + SizeWords() + ". The picture was cleared; Ctrl+Z brings it back."
                                          : "Size stays " + SizeWords() + ", the picture kept.");
  }
  SinkPanel();
  // Declining before any side was stored keeps the picture, which the
  // redraw would empty; only the bridge pixels the sinking panel wiped at
  // rows 206 and 207 are put back.
  if (sideStored) {
    RedrawEditorScreen();
    RecordRedraw(before, nullptr);
  } else {
    DrawLowerBridge();
  }
  return sideStored;
}
