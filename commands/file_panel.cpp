#include "commands/file_panel.h"

#include <string>

#include "base/colour_numbers.h"
#include "graphics/console.h"
#include "graphics/drawing.h"
#include "graphics/keys.h"
#include "graphics/narration.h"
#include "graphics/text.h"
#include "screen/editor_state.h"
#include "screen/wait_note.h"

namespace {

constexpr int16_t kLowestRow = 550;
constexpr char kBlock = static_cast<char>(219);

// The row offset pixels from sweep position s (offsets are negative: above).
int16_t SweepRow(int s, int offset) { return static_cast<int16_t>(s + offset); }

// One row of the pole at y = s, pixel by pixel.
void DrawPoleRow(int16_t s) {
  auto run = [s](int from, int to) {
    for (int x = from; x <= to; ++x) Line(static_cast<int16_t>(x), s, static_cast<int16_t>(x), s);
  };
  SetColor(kWhite);
  run(460, 469);
  SetColor(kLightCyan);
  run(455, 459);
  run(470, 474);
  SetColor(kLightBlue);
  run(453, 455);
  run(475, 477);
  SetColor(kBlue);
  run(451, 452);
  run(478, 479);
}

// The frame at sweep position s, in the order of the rising steps.
void DrawRisingFrame(const PanelLayout& p, int s) {
  SetColor(kBrown);
  Rectangle(p.left + 2, SweepRow(s, -41), p.right - 2, SweepRow(s, -4));
  Rectangle(p.left, SweepRow(s, -43), p.right, SweepRow(s, -2));
  SetColor(kYellow);
  Rectangle(p.left + 1, SweepRow(s, -42), p.right - 1, SweepRow(s, -3));
}

// A character as the text OutTextXY takes.
std::string OneCharText(char c) { return std::string(1, c); }

// The question and the dashes under which the name is echoed.
void DrawPrompt(PanelKind kind) {
  const PanelLayout p = LayoutOf(kind);
  SetColor(kLightMagenta);
  SetTextStyle(SmallFont, HorizDir, 4);
  OutTextXY(p.questionX, kQuestionY, p.question);
  OutTextXY(kEchoX, kDashesY, "--------");
}

void EchoCharacter(int x, char key) {
  SetColor(kLightMagenta);
  OutTextXY(static_cast<int16_t>(x), kEchoY, OneCharText(key));
}

}  // namespace

PanelLayout LayoutOf(PanelKind kind) {
  if (kind == LoadPanel) return {368, 569, 380, "Which file do you want to load?"};
  return {348, 599, 360, "What do you want to call the saved File?"};
}

void SlidePanelIn(PanelKind kind) {
  const PanelLayout p = LayoutOf(kind);
  for (int s = kLowestRow; s >= kRaisedRow; --s) {
    DrawPoleRow(static_cast<int16_t>(s));
    if (kind == SavePanel) DelayMs(2);
    DrawRisingFrame(p, s);
    SetColor(kBlack);
    Line(p.left + 3, SweepRow(s, -40), p.right - 3, SweepRow(s, -40));
    Line(p.left, SweepRow(s, -1), p.right, SweepRow(s, -1));
    if (kind == LoadPanel) DelayMs(2);
  }
}

namespace {

// A typed character as it is said: a letter or sign as itself, a blank as
// "space", anything else by its code.
std::string CharacterWords(uint8_t key) {
  if (key == ' ') return "space";
  if (key > ' ' && key < 127) return std::string(1, static_cast<char>(key));
  return "character " + std::to_string(key);
}

void SayTyped(PanelKind kind, uint8_t key, int typed, bool takenBack) {
  if (!Narrating()) return;
  if (takenBack) {
    Say(SentenceKind::Message, "deleted " + CharacterWords(key));
  } else if (typed == 8) {
    Say(SentenceKind::Message, CharacterWords(key) + (kind == LoadPanel ? ", loading now" : ", saving now"));
  } else {
    Say(SentenceKind::Message, CharacterWords(key));
  }
}

}  // namespace

void SayNamePrompt(PanelKind kind) {
  if (!Narrating()) return;
  Say(SentenceKind::Message, kind == LoadPanel
                                 ? "Load picture: type its name, up to 8 characters; Enter loads, Esc cancels."
                                 : "Save picture: type a name, up to 8 characters; Enter saves, Esc cancels.");
}

NameEntry EnterFileName(PanelKind kind) {
  DrawPrompt(kind);
  int x = kEchoX;
  int typed = 0;
  uint8_t pressed = 0;
  do {
    KeyWaitNote note = EditorWaitNote(KeyWait::NamePrompt);
    note.load = kind == LoadPanel;
    note.text = editor.nameField.substr(0, static_cast<size_t>(typed));
    NoteKeyWait(note);
    pressed = static_cast<uint8_t>(ReadKeyChar());
    const char key = static_cast<char>(pressed);
    EchoCharacter(x, key);
    if (pressed == kBackspace) {
      // With nothing typed there is nothing to take back. Otherwise two
      // black blocks, each over the glyphs' full height, cover the echo of
      // the character taken back.
      if (typed > 0) {
        SayTyped(kind, static_cast<uint8_t>(editor.nameField[typed - 1]), typed, true);
        editor.nameField[typed - 1] = ' ';
        --typed;
        x -= kEchoStep;
        SetColor(kBlack);
        OutTextXY(static_cast<int16_t>(x), 228, OneCharText(kBlock));
        OutTextXY(static_cast<int16_t>(x), 233, OneCharText(kBlock));
      }
    } else if (pressed != kEnter && pressed != kEsc) {
      editor.nameField[typed] = key;
      ++typed;
      x += kEchoStep;
      SayTyped(kind, pressed, typed, false);
    }
  } while (x != kEchoX + 8 * kEchoStep && pressed != kEnter && pressed != kEsc);
  return {pressed != kEsc, pressed, editor.nameField.substr(0, typed) + ".PIX"};
}

void ShowGivenName(PanelKind kind, const std::string& name) {
  DrawPrompt(kind);
  const std::string shown = name.substr(0, editor.nameField.size());
  for (size_t i = 0; i < shown.size(); ++i) {
    EchoCharacter(kEchoX + static_cast<int>(i) * kEchoStep, shown[i]);
    editor.nameField[i] = shown[i];
  }
}

void SlidePanelOut(PanelKind kind) {
  const PanelLayout p = LayoutOf(kind);
  for (int s = kRaisedRow; s <= kLowestRow; ++s) {
    SetColor(kBrown);
    if (kind == LoadPanel) {
      Rectangle(p.left, SweepRow(s, -43), p.right, SweepRow(s, -2));
      Rectangle(p.left + 2, SweepRow(s, -41), p.right - 2, SweepRow(s, -4));
    } else {
      Rectangle(p.left + 2, SweepRow(s, -41), p.right - 2, SweepRow(s, -4));
      Rectangle(p.left, SweepRow(s, -43), p.right, SweepRow(s, -2));
    }
    SetColor(kYellow);
    Rectangle(p.left + 1, SweepRow(s, -42), p.right - 1, SweepRow(s, -3));
    SetColor(kBlack);
    Line(p.left, SweepRow(s, -44), p.right, SweepRow(s, -44));
    Line(p.left + 3, SweepRow(s, -5), p.right - 3, SweepRow(s, -5));
    DelayMs(6);
  }
}

PanelMessage FitFileError(PanelKind kind, const FileFailure& failure) {
  const PanelLayout p = LayoutOf(kind);
  // Inside the inner frame, one pixel clear of it.
  const int lowest = p.left + 4;
  const int highest = p.right - 4;
  const std::string candidates[] = {FileErrorText(failure), failure.what, FileErrorCodeText(failure)};
  for (const std::string& text : candidates) {
    const InkSpan ink = TextInk(SmallFont, 4, text);
    if (ink.first > ink.last) return {text, p.questionX};
    int x = p.questionX;
    if (x + ink.last > highest) x = highest - ink.last;
    if (x + ink.first >= lowest) return {text, static_cast<int16_t>(x)};
  }
  return {FileErrorCodeText(failure), static_cast<int16_t>(lowest)};
}

void ShowFileError(PanelKind kind, const FileFailure& failure) {
  const PanelLayout p = LayoutOf(kind);
  SetTextStyle(SmallFont, HorizDir, 4);
  // Text drawn again in black takes away exactly its own pixels.
  SetColor(kBlack);
  OutTextXY(p.questionX, kQuestionY, p.question);
  const PanelMessage message = FitFileError(kind, failure);
  SetColor(kErrorColour);
  OutTextXY(message.x, kQuestionY, message.text);
  // A fresh key press dismisses it, and the whole of it goes: not the scan
  // code still waiting from an extended key that ended the entry, nor the
  // scan code a dismissing extended key brings along.
  DropRestOfKeyPress();
  KeyWaitNote note = EditorWaitNote(KeyWait::FileError);
  note.text = message.text;
  NoteKeyWait(note);
  ReadKeyChar();
  DropRestOfKeyPress();
}
