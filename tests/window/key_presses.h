// What a key translation produced, written out for a test's failure message:
// one bracket a press, the codes of its characters, or "break".
#pragma once

#include <string>
#include <vector>

#include "kit/keymap.h"

inline std::string Show(const std::vector<KeyPress>& presses) {
  std::string out;
  for (const KeyPress& p : presses) {
    out += "[";
    if (p.breakRequest) out += "break";
    for (unsigned char c : p.chars) out += std::to_string(c) + " ";
    out += "]";
  }
  return out;
}
