/*
 * Turns a colour number into an English name. Fixed numbers are answered first; the rest take
 * their red, green and blue from VgaPalette and are worded by brightness, saturation and hue. The
 * table is built on the first call, and the references handed out point into it.
 */
#include "base/colour_names.h"

#include <algorithm>
#include <array>

#include "base/palette.h"

namespace {

constexpr std::array<const char*, 16> kBaseNames = {
    "black",     "blue",       "green",       "cyan",      "red",       "magenta",
    "brown",     "light grey", "dark grey",   "light blue", "light green", "light cyan",
    "light red", "light magenta", "yellow",   "white",
};

// Twelve hues, 30 degrees each, the first centred on red.
constexpr std::array<const char*, 12> kHues = {
    "red",  "orange", "yellow", "lime",   "green",   "spring green",
    "cyan", "azure",  "blue",   "violet", "magenta", "rose",
};

std::string GreyName(int lightness) {
  if (lightness == 0) return "black";
  if (lightness < 48) return "very dark grey";
  if (lightness < 96) return "dark grey";
  if (lightness < 176) return "grey";
  if (lightness < 232) return "light grey";
  return "white";
}

// Hue in degrees, 0 to 359, of a colour that is not grey.
int HueOf(const Rgb& c, int max, int chroma) {
  double hue = 0;
  if (max == c.r) {
    hue = 60.0 * (static_cast<double>(c.g) - c.b) / chroma;
  } else if (max == c.g) {
    hue = 60.0 * (2.0 + (static_cast<double>(c.b) - c.r) / chroma);
  } else {
    hue = 60.0 * (4.0 + (static_cast<double>(c.r) - c.g) / chroma);
  }
  // Red with more blue than green comes out negative, so -10 becomes 350.
  if (hue < 0) hue += 360;
  return static_cast<int>(hue) % 360;
}

std::string RuleName(const Rgb& c) {
  const int max = std::max({c.r, c.g, c.b});
  const int min = std::min({c.r, c.g, c.b});
  const int chroma = max - min;
  // Nearly equal parts count as grey. This also keeps chroma and max above zero for the divisions
  // below.
  if (chroma < 24) return GreyName(max);
  // Adding 15 centres each hue on its multiple of 30: 350 gives 365 / 30 = 12, which wraps to 0,
  // red.
  const char* hue = kHues[static_cast<size_t>((HueOf(c, max, chroma) + 15) / 30 % 12)];
  // Saturation in hundredths: how little white or grey is mixed in.
  const int saturation = chroma * 100 / max;
  std::string name;
  // Number 64 is 255, 125, 125: chroma 130, saturation 50, so "light red".
  if (max >= 192) {
    if (saturation < 40) {
      name = "pale ";
    } else if (saturation < 75) {
      name = "light ";
    }
  } else {
    name = max >= 96 ? "dark " : "very dark ";
    if (saturation < 75) name += "greyish ";
  }
  return name + hue;
}

std::string NameOf(int index) {
  if (index < 16) return kBaseNames[static_cast<size_t>(index)];
  // From 248 on, the palette holds only black filler.
  if (index == 16 || index >= 248) return "black";
  if (index == 31) return "white";
  return RuleName(VgaPalette()[static_cast<size_t>(index)]);
}

}  // namespace

const std::string& ColourName(int number) {
  // Named once: the narration names a colour at nearly every key.
  static const std::array<std::string, 256> names = [] {
    std::array<std::string, 256> all;
    for (int i = 0; i < 256; ++i) all[static_cast<size_t>(i)] = NameOf(i);
    return all;
  }();
  return names[static_cast<size_t>(number & 255)];
}
