// The panel that asks for a file name: it rises on a shaded pole into the
// empty band under the side panel, takes up to eight characters, and sinks
// again, wiping its band.
#pragma once

#include <cstdint>
#include <string>

#include "base/colour_numbers.h"
#include "pixfile/file_errors.h"

enum PanelKind { LoadPanel, SavePanel };

struct PanelLayout {
  int16_t left;   // outer frame, left edge
  int16_t right;  // outer frame, right edge
  int16_t questionX;
  const char* question;
};
PanelLayout LayoutOf(PanelKind kind);

// Rows of the raised panel: the question, the echo of the name, the dashes.
constexpr int16_t kRaisedRow = 250;
constexpr int16_t kQuestionY = 212;
constexpr int16_t kEchoY = 232;
constexpr int16_t kDashesY = 237;
constexpr int16_t kEchoX = 443;
constexpr int kEchoStep = 6;
constexpr int kErrorColour = kLightRed;

// Rising animation: 301 steps, from s = 550 up to s = 250.
void SlidePanelIn(PanelKind kind);
// How a name entry ended.
struct NameEntry {
  bool completed = false;  // Enter, or the eighth character; false for Esc
  uint8_t endingKey = 0;   // the key that ended it
  std::string fileName;    // the characters typed followed by ".PIX"
};
// Says what the name prompt is for, its length and its keys.
void SayNamePrompt(PanelKind kind);
// The question, the dashes and the name entry into nameField; each
// character is said as it is typed or taken back.
NameEntry EnterFileName(PanelKind kind);
// The question, the dashes and name (up to eight characters) as if typed,
// into nameField, without reading a key: a name the editor was given.
void ShowGivenName(PanelKind kind, const std::string& name);
// Sinking animation: 301 steps, from s = 250 down to s = 550. Afterwards the
// band from the left to the right edge, from row 206 down, is black.
void SlidePanelOut(PanelKind kind);

// Shows failure in the raised panel in place of its question (the typed name
// stays), waits for a fresh key press and consumes it whole: the command
// then ends as if the entry had been abandoned.
void ShowFileError(PanelKind kind, const FileFailure& failure);
// The text ShowFileError draws and its x: the whole message, or when that
// does not fit inside the frame, the words alone, or the code alone.
struct PanelMessage {
  std::string text;
  int16_t x;
};
PanelMessage FitFileError(PanelKind kind, const FileFailure& failure);
