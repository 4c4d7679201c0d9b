/*
 * Builds the phrases that describe a cell, a row, the whole picture, the graphics mode or a menu
 * item. Colours are read through ShownCellColour at each call and nothing is kept between calls,
 * so a phrase tells the picture as it is at that moment. Cell positions count from 0 in the
 * arguments and from 1 in the words, while menu items count from 1 in both.
 */
#include "commands/narration_words.h"

#include <algorithm>
#include <array>
#include <vector>

#include "base/colour_names.h"
#include "commands/picture_cells.h"
#include "screen/editor_state.h"
#include "screen/layout.h"

namespace {

struct ModeSize {
  int width, height, colours;
};
// Indexed by editor.graphicsMode, so the order of the rows matters, and the range check in
// ModeSizeWords must follow their number.
constexpr ModeSize kModes[] = {{640, 350, 16}, {640, 400, 256}, {640, 480, 256}};

}  // namespace

std::string CellWords(int c, int r) { return std::to_string(c + 1) + ", " + std::to_string(r + 1); }

std::string ColourWords(int colour) { return std::to_string(colour) + " " + ColourName(colour); }

std::string CellColourWords(int c, int r) { return CellWords(c, r) + ": " + ColourWords(ShownCellColour(c, r)); }

std::string RowWords(int r) {
  std::string words = "row " + std::to_string(r + 1) + ":";
  const int across = CellsAlong(editor.pictureWidth);
  int c = 0;
  while (c < across) {
    const int16_t colour = ShownCellColour(c, r);
    // Each pass takes one run of equal neighbours: colours 4, 4, 0 give a run of 2, then one of 1.
    // Colour 0 is told here, unlike in PictureWords.
    int end = c + 1;
    while (end < across && ShownCellColour(end, r) == colour) ++end;
    words += (c == 0 ? " " : ", ") + std::to_string(end - c) + " of " + ColourWords(colour);
    c = end;
  }
  return words;
}

std::string PictureWords(bool boxes) {
  const int across = CellsAlong(editor.pictureWidth);
  const int down = CellsAlong(editor.pictureHeight);
  struct Use {
    int colour, count, left, top, right, bottom;
  };
  std::vector<Use> uses;  // in the order the colours first come, row by row
  int painted = 0;
  for (int r = 0; r < down; ++r)
    for (int c = 0; c < across; ++c) {
      const int colour = ShownCellColour(c, r);
      // Colour 0 counts as unpainted and enters neither the total nor the list.
      if (colour == 0) continue;
      ++painted;
      auto use = std::find_if(uses.begin(), uses.end(), [colour](const Use& u) { return u.colour == colour; });
      if (use == uses.end()) {
        uses.push_back({colour, 1, c, r, c, r});
      } else {
        ++use->count;
        use->left = std::min(use->left, c);
        use->right = std::max(use->right, c);
        // Rows are scanned downwards, so the current row is the lowest yet and top never changes;
        // columns start over on each row, so left and right need min and max. Cells (3, 0) and (1,
        // 2) give "from 2, 1 to 4, 3".
        use->bottom = r;
      }
    }
  std::string words = std::to_string(across) + " by " + std::to_string(down);
  if (painted == 0) return words + ", nothing painted";
  words += ", " + std::to_string(painted) + (painted == 1 ? " cell" : " cells") + " painted: ";
  // Most used first; stable, so colours with equal counts stay in the order they were met.
  std::stable_sort(uses.begin(), uses.end(), [](const Use& a, const Use& b) { return a.count > b.count; });
  for (size_t i = 0; i < uses.size(); ++i) {
    const Use& u = uses[i];
    // A box has commas of its own, so semicolons part the entries then.
    if (i > 0) words += boxes ? "; " : ", ";
    words += std::to_string(u.count) + " of " + ColourWords(u.colour);
    if (!boxes) continue;
    if (u.count == 1) {
      words += ", at " + CellWords(u.left, u.top);
    } else {
      words += ", from " + CellWords(u.left, u.top) + " to " + CellWords(u.right, u.bottom);
    }
  }
  return words;
}

std::string ModeSizeWords() {
  if (editor.graphicsMode < 0 || editor.graphicsMode > 2) return "";
  const ModeSize& mode = kModes[editor.graphicsMode];
  return std::to_string(mode.width) + " by " + std::to_string(mode.height) + ", " + std::to_string(mode.colours) +
         " colours";
}

std::string MenuItemWords(int item) {
  if (item < 1 || item > kMenuItemCount) return "";
  return std::string(MenuEntryOf(item).text) + ", " + std::to_string(item) + " of " + std::to_string(kMenuItemCount);
}
