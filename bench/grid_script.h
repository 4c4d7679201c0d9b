// The mixed key script of the throughput benchmarks, the same for the
// editor's (bench/editor/) and the WebAssembly build's (bench/web/): moves in
// all eight directions as extended keys and as typed capitals, Space, F4 now
// and then (so about half of the keys paint), colour keys and steps, and
// other keys: letters and digits that mean nothing, but for `b`, the box
// tool since the drawing tools came (one press in about 140 sets a mark or
// finishes a box between two cells the moves reached). 65 536 presses from
// a fixed seed, the same as before the tools.
#pragma once

#include <random>
#include <string>
#include <vector>

#include "graphics/keys.h"

inline std::vector<std::string> GridScript() {
  std::mt19937 rng(7);
  const char moves[] = {scan::Up, scan::Down, scan::Left, scan::Right,
                        scan::Home, scan::PgUp, scan::End, scan::PgDn};
  std::vector<std::string> script;
  for (int i = 0; i < 65536; ++i) {
    const unsigned roll = rng() % 100;
    if (roll < 55) {
      script.push_back(Extended(moves[rng() % 8]));
    } else if (roll < 70) {
      script.emplace_back(1, "HPKMGIOQ"[rng() % 8]);
    } else if (roll < 82) {
      script.emplace_back(" ");
    } else if (roll < 84) {
      script.push_back(Extended(scan::F4));
    } else if (roll < 92) {
      const char colour[] = {'+', '-', '+', '-', scan::F1, scan::F2, scan::F3};
      const char c = colour[rng() % 7];
      script.push_back(c == '+' || c == '-' ? std::string(1, c) : Extended(c));
    } else {
      script.emplace_back(1, "abcxyz1234\r"[rng() % 11]);
    }
  }
  return script;
}
