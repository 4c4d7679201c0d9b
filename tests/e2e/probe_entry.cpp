#include "tests/e2e/probe_entry.h"

#include <string>

#include "graphics/console.h"
#include "graphics/drawing.h"
#include "graphics/narration.h"
#include "program/startup.h"

namespace {

void DrawPalette(bool palette256) {
  if (!palette256) {
    for (int c = 0; c < 16; ++c) {
      SetFillStyle(SolidFill, c);
      Bar(static_cast<int16_t>(40 * c), 0, static_cast<int16_t>(40 * c + 39), 49);
      // Numbers above 15 show as their low four bits.
      SetFillStyle(SolidFill, c + 16 * (c % 4 + 1));
      Bar(static_cast<int16_t>(40 * c), 50, static_cast<int16_t>(40 * c + 39), 69);
    }
  } else {
    for (int c = 0; c < 256; ++c) {
      SetFillStyle(SolidFill, c);
      const int x = 40 * (c % 16);
      const int y = 20 * (c / 16);
      Bar(static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(x + 39),
          static_cast<int16_t>(y + 19));
    }
  }
  SetColor(15);
  Rectangle(0, 0, 639, 329);
  Line(0, 329, 639, 0);
}

}  // namespace

int ProbeEntry(int argc, const char* const* argv) {
  SetCommandLine(argc, argv);
  ResetKeyboard();
  try {
    const std::string mode = argc > 1 ? argv[1] : "ega";
    int16_t height = 350;
    if (mode == "ega") {
      InitGraph(EGA, EGAHi, "");
    } else {
      const int16_t driver = InstallUserDriver("SVGA256", DetectSvga256);
      InitGraph(driver, mode == "v1" ? 1 : 2, "");
      height = mode == "v1" ? 400 : 480;
    }
    DrawPalette(mode != "ega");
    // Each character read: its eight bits, low bit on top, as a column of
    // small squares (white for 1, grey for 0) along the bottom.
    for (int n = 0;; ++n) {
      const auto code = static_cast<unsigned char>(ReadKeyChar());
      const int x = 4 + 6 * (n % 100);
      const int y = height - 18 - 40 * (n / 100 % 2);
      for (int bit = 0; bit < 8; ++bit) {
        SetFillStyle(SolidFill, (code >> bit) & 1 ? 15 : 8);
        Bar(static_cast<int16_t>(x), static_cast<int16_t>(y - 4 * bit),
            static_cast<int16_t>(x + 3), static_cast<int16_t>(y - 4 * bit + 2));
      }
      // Each character read is said, in a sentence of the three kinds:
      // "m" a move, "x" an alert, any other a message ("." one that is
      // only a dot).
      if (Narrating()) {
        const std::string count = std::to_string(n + 1);
        if (code == 'm') {
          Say(SentenceKind::Move, "move " + count);
        } else if (code == 'x') {
          Say(SentenceKind::Alert, "alert " + count);
        } else {
          Say(SentenceKind::Message, code == '.' ? "." : "key " + std::to_string(code) + ", " + count);
        }
      }
      // "p" starts a long pause, to close the window during it; "w" a
      // shorter one, to type ahead during it.
      DelayMs(code == 'p' ? 5000 : code == 'w' ? 600 : 3);
    }
  } catch (const ProgramEnd& end) {
    return end.exitCode;
  }
}
