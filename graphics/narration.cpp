#include "graphics/narration.h"

#include "graphics/console.h"
#include "graphics/device.h"

bool Narrating() { return ScreenNarrates(); }

void Say(SentenceKind kind, const std::string& text) {
  if (text.empty() || !ScreenNarrates()) return;
  SayOnScreen(Sentence{kind, text});
}
