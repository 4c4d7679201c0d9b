// What the editor says for people who cannot see the screen: one sentence
// for every step, in the editor's words, handed to the screen device, which
// voices it (the page's live line, speech beside the window) or records it
// (the headless device). No device knows the editor's words.
#pragma once

#include <string>

#include "graphics/page_shared.h"  // SentenceKind

struct Sentence {
  SentenceKind kind = SentenceKind::Message;
  std::string text;
  bool operator==(const Sentence&) const = default;
};

// Whether anything takes sentences now: the editor makes them only then.
bool Narrating();
// Hands the sentence to the screen device (nothing when it is empty).
void Say(SentenceKind kind, const std::string& text);
