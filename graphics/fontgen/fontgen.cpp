// Build-time generator of the compiled-in fonts.
//
//   pixed_fontgen CONSOLE.psf TRIPLEX.jhf SIMPLEX.jhf OUT.cpp
//
// Reads an 8 x 8 PSF1 console font with a Unicode table and two Hershey
// fonts (.jhf), adjusts a few glyphs so that the layouts of the editor fit,
// and writes the tables declared in graphics/font_data.h as C++ source.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// Code page 437 to Unicode, the graphic forms of the control codes included.
// Code 0 has no glyph.

constexpr std::array<uint16_t, 256> kCp437 = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 20
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  // 28
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 30
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  // 38
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 40
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  // 48
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 50
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  // 58
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 60
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  // 68
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 70
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  // 78
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// ---------------------------------------------------------------------------
// PSF1: magic 36 04, mode, bytes per glyph; 256 or 512 glyphs; with mode
// bit 2 a Unicode table follows, per glyph a list of 16-bit code points
// ending in FFFF (FFFE starts sequences, which are skipped).

using Bitmap = std::array<uint8_t, 8>;

std::array<Bitmap, 256> DefaultFontFromPsf(const std::string& path) {
  const std::vector<uint8_t> data = ReadBytes(path);
  if (data.size() < 4 || data[0] != 0x36 || data[1] != 0x04)
    throw std::runtime_error(path + ": not a PSF1 font");
  const int mode = data[2];
  const int height = data[3];
  if (height != 8) throw std::runtime_error(path + ": glyphs are not 8 rows high");
  if ((mode & 0x02) == 0) throw std::runtime_error(path + ": no Unicode table");
  const size_t glyphs = (mode & 0x01) ? 512 : 256;
  size_t pos = 4 + glyphs * height;
  if (data.size() < pos) throw std::runtime_error(path + ": truncated glyphs");

  std::map<uint32_t, size_t> glyphOf;
  for (size_t g = 0; g < glyphs; ++g) {
    bool sequence = false;
    for (;;) {
      if (pos + 2 > data.size()) throw std::runtime_error(path + ": truncated Unicode table");
      const uint16_t u = static_cast<uint16_t>(data[pos] | (data[pos + 1] << 8));
      pos += 2;
      if (u == 0xFFFF) break;
      if (u == 0xFFFE) sequence = true;
      if (!sequence) glyphOf.emplace(u, g);
    }
  }

  std::array<Bitmap, 256> font{};
  std::string missing;
  for (int code = 1; code < 256; ++code) {
    auto it = glyphOf.find(kCp437[code]);
    if (it == glyphOf.end()) {
      missing.append(" ").append(std::to_string(code));  // drawn blank
      continue;
    }
    for (int row = 0; row < 8; ++row) font[code][row] = data[4 + it->second * height + row];
  }
  if (!missing.empty())
    std::cerr << "fontgen: codes of code page 437 not in the console font, drawn blank:" << missing
              << "\n";
  return font;
}

// ---------------------------------------------------------------------------
// Hershey .jhf: per glyph a line of a 5-digit number, a 3-digit vertex
// count, then count pairs of characters offset by 'R': the left and right
// bounds first, then the vertices, " R" lifting the pen. Long glyphs may
// continue on the next lines.

struct Pt {
  int x;
  int y;
};
using Stroke = std::vector<Pt>;

struct Glyph {
  bool present = false;
  int left = 0;  // origin; vertices are stored relative to it
  int advance = 0;
  std::vector<Stroke> strokes;
};

struct Font {
  std::map<int, Glyph> glyphs;  // by code
  // Pixels per unit at size 1.
  int xNum = 1, xDen = 1, yNum = 1, yDen = 1;
};

std::vector<Glyph> ReadJhf(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot open " + path);
  std::vector<Glyph> glyphs;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(' ') == std::string::npos) continue;
    if (line.size() < 10) throw std::runtime_error(path + ": short glyph line");
    const int count = std::stoi(line.substr(5, 3));
    std::string body = line.substr(8);
    while (static_cast<int>(body.size()) < 2 * count && std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      body += line;
    }
    if (static_cast<int>(body.size()) < 2 * count)
      throw std::runtime_error(path + ": truncated glyph");
    Glyph g;
    g.present = true;
    const int left = body[0] - 'R';
    const int right = body[1] - 'R';
    g.advance = right - left;
    Stroke stroke;
    for (int i = 1; i < count; ++i) {
      const char a = body[2 * i];
      const char b = body[2 * i + 1];
      if (a == ' ' && b == 'R') {
        if (!stroke.empty()) g.strokes.push_back(stroke);
        stroke.clear();
        continue;
      }
      stroke.push_back({a - 'R' - left, b - 'R'});
    }
    if (!stroke.empty()) g.strokes.push_back(stroke);
    g.left = left;
    glyphs.push_back(g);
  }
  return glyphs;
}

// The printable codes 32..126 from the first 95 glyphs of a .jhf file, with
// y measured from the cap line (the top of "H").
Font FontFromJhf(const std::string& path) {
  const std::vector<Glyph> glyphs = ReadJhf(path);
  if (glyphs.size() < 95) throw std::runtime_error(path + ": fewer than 95 glyphs");
  Font font;
  for (int code = 32; code <= 126; ++code) font.glyphs[code] = glyphs[code - 32];
  int capLine = 1000;
  for (const Stroke& s : font.glyphs['H'].strokes)
    for (const Pt& p : s) capLine = std::min(capLine, p.y);
  for (auto& [code, g] : font.glyphs)
    for (Stroke& s : g.strokes)
      for (Pt& p : s) p.y -= capLine;
  return font;
}

// ---------------------------------------------------------------------------
// Measuring, with the renderer's rounding: pixel = units * num / den,
// rounded half up.

int RoundDiv(long num, long den) {
  const long twice = 2 * num + den;
  const long d = 2 * den;
  return static_cast<int>(twice >= 0 ? twice / d : -((-twice + d - 1) / d));
}

struct Extent {
  int minX = 1000, maxX = -1000, minY = 1000, maxY = -1000;
};

Extent UnitExtent(const Glyph& g) {
  Extent e;
  for (const Stroke& s : g.strokes)
    for (const Pt& p : s) {
      e.minX = std::min(e.minX, p.x);
      e.maxX = std::max(e.maxX, p.x);
      e.minY = std::min(e.minY, p.y);
      e.maxY = std::max(e.maxY, p.y);
    }
  return e;
}

Glyph& At(Font& f, char c) { return f.glyphs[static_cast<unsigned char>(c)]; }

void Shift(Glyph& g, int dx, int dy) {
  for (Stroke& s : g.strokes)
    for (Pt& p : s) {
      p.x += dx;
      p.y += dy;
    }
}

// Moves the ink of g horizontally so that it spans units from..to
// (scaled proportionally).
void FitAcross(Glyph& g, int from, int to) {
  const Extent e = UnitExtent(g);
  const int span = e.maxX - e.minX;
  for (Stroke& s : g.strokes)
    for (Pt& p : s)
      p.x = span == 0 ? from : from + RoundDiv(static_cast<long>(p.x - e.minX) * (to - from), span);
}

// ---------------------------------------------------------------------------
// Adjustments.

// Replaces a glyph's strokes (in units from its origin and the cap line).
void Redraw(Glyph& g, std::vector<Stroke> strokes, int advance) {
  g.strokes = std::move(strokes);
  g.advance = advance;
}

void AdjustTriplex(Font& f) {
  // The data gives "J" a right bound equal to its left one; give it the
  // usual two units of bearing after its ink.
  Glyph& j = At(f, 'J');
  j.advance = UnitExtent(j).maxX + 2;
  // The data's "^" is an upward arrow; draw a caret.
  Redraw(At(f, '^'), {{{3, 7}, {8, 1}, {13, 7}}, {{4, 7}, {8, 2}, {12, 7}}}, 16);
}

// SmallFont: names are echoed one character per 6 pixels, so at size 4
// every glyph's ink must lie in columns 0..5 of its origin.
constexpr int kSmallEchoSize = 4;
constexpr int kSmallEchoColumns = 6;

int SmallColumn(const Font& f, int units) {
  return RoundDiv(static_cast<long>(units) * f.xNum * kSmallEchoSize, f.xDen);
}

// The largest unit x that still lands in the echo's last column.
int SmallRightmost(const Font& f) {
  int units = 0;
  while (SmallColumn(f, units + 1) <= kSmallEchoColumns - 1) ++units;
  return units;
}

void AdjustSmall(Font& f) {
  const int rightmost = SmallRightmost(f);

  // Dots are little loops of two units across; at this scale their corners
  // fall into neighbouring pixels and a dot reads as a tick ("!" as "l",
  // "?" joined to its stem). Draw each as one point at its centre.
  for (auto& [code, g] : f.glyphs) {
    for (Stroke& s : g.strokes) {
      if (s.size() < 4) continue;
      Glyph one;
      one.strokes = {s};
      const Extent e = UnitExtent(one);
      if (e.maxX - e.minX > 2 || e.maxY - e.minY > 2) continue;
      s = {{(e.minX + e.maxX) / 2, (e.minY + e.maxY) / 2}};
    }
  }

  // "-": the name entry draws a row of eight dashes five rows below the
  // echoed name, one under each of its 6-pixel places. Make the dash short
  // enough to leave a gap between places, and put it low, one pixel row
  // above the baseline, so that the row passes below even the descenders of
  // the name instead of running into them ("q" would read as "g") and is
  // left alone when a character above it is blotted out.
  Redraw(At(f, '-'), {{{1, 18}, {15, 18}}}, 21);
  // "_" then moves down to the descenders' depth so that it stays apart
  // from the low dash.
  for (Stroke& s : At(f, '_').strokes)
    for (Pt& p : s) p.y = 27;

  // The data's "^" is an upward arrow; draw a caret.
  Redraw(At(f, '^'), {{{0, 7}, {7, 0}, {14, 7}}}, 16);
  // "v": its arms meet two rows above the baseline and it reads as "y";
  // spread the arms over columns 0..4 so that they meet only at the bottom.
  Redraw(At(f, 'v'), {{{0, 7}, {7, 21}}, {{14, 7}, {7, 21}}}, 16);
  // "@": the data's spiral fills in to a blob that reads as "8"; draw a
  // small "a" in a ring, on the pixel grid (column c at units 3.5c, row r
  // at units 3r).
  auto grid = [](std::vector<std::vector<std::pair<int, int>>> strokes) {
    std::vector<Stroke> out;
    for (const auto& cells : strokes) {
      Stroke s;
      for (auto [c, r] : cells) s.push_back({(7 * c + 1) / 2, 3 * r});
      out.push_back(s);
    }
    return out;
  };
  Redraw(At(f, '@'),
         grid({{{4, 2}, {4, 1}, {3, 0}, {1, 0}, {0, 1}, {0, 6}, {1, 7}, {3, 7}},
               {{4, 2}, {2, 2}, {2, 5}, {4, 5}, {4, 2}}}),
         19);
  // "M": in five columns the middle strokes fill the letter; give it all six.
  Glyph& m = At(f, 'M');
  const int mBearing = m.advance - UnitExtent(m).maxX;
  FitAcross(m, 0, rightmost);
  m.advance = rightmost + mBearing;

  // Every glyph into the echo's columns: first move ink that starts too far
  // right towards the origin, then narrow what is still too wide.
  for (auto& [code, g] : f.glyphs) {
    if (g.strokes.empty()) continue;
    Extent e = UnitExtent(g);
    if (SmallColumn(f, e.maxX) < kSmallEchoColumns) continue;
    const int rightBearing = g.advance - e.maxX;
    const int shift = std::min(e.minX, e.maxX - rightmost);
    Shift(g, -shift, 0);
    e = UnitExtent(g);
    if (SmallColumn(f, e.maxX) >= kSmallEchoColumns) FitAcross(g, e.minX, rightmost);
    g.advance = UnitExtent(g).maxX + rightBearing;
  }
}

// ---------------------------------------------------------------------------
// Output.

void WriteStrokeFont(std::ostream& out, const std::string& name, const Font& f, int blockRight,
                     int blockAdvance) {
  std::vector<std::pair<int, int>> points;  // x, y; x == -128 is a pen-up
  std::ostringstream glyphs;
  int top = 1000, bottom = -1000;
  for (int code = 32; code <= 126; ++code) {
    const Glyph& g = f.glyphs.at(code);
    const size_t first = points.size();
    for (size_t i = 0; i < g.strokes.size(); ++i) {
      if (i > 0) points.push_back({-128, 0});
      for (const Pt& p : g.strokes[i]) {
        if (p.x < -127 || p.x > 127 || p.y < -128 || p.y > 127)
          throw std::runtime_error(name + ": vertex out of range");
        points.push_back({p.x, p.y});
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
      }
    }
    if (g.advance < 0 || g.advance > 255) throw std::runtime_error(name + ": bad advance");
    glyphs << "    {" << first << ", " << points.size() - first << ", " << g.advance << "},  // "
           << (code == '\\' ? std::string("backslash") : std::string(1, static_cast<char>(code)))
           << "\n";
  }
  out << "namespace {\nconst StrokePoint k" << name << "Points[] = {";
  for (size_t i = 0; i < points.size(); ++i) {
    out << (i % 8 == 0 ? "\n    " : " ") << "{" << points[i].first << ", " << points[i].second
        << "},";
  }
  out << "\n};\nconst StrokeGlyph k" << name << "Glyphs[] = {\n" << glyphs.str() << "};\n}  // namespace\n\n";
  out << "const StrokeFont k" << name << " = {32, 95, k" << name << "Glyphs, k" << name
      << "Points, " << f.xNum << ", " << f.xDen << ", " << f.yNum << ", " << f.yDen << ", "
      << blockRight << ", " << top << ", " << bottom << ", " << blockAdvance << "};\n\n";
}

void WriteSource(const std::string& path, const std::array<Bitmap, 256>& bitmaps,
                 const Font& triplex, const Font& small) {
  std::ostringstream out;
  out << "// Generated at build time by graphics/fontgen; do not edit.\n"
         "#include \"graphics/font_data.h\"\n\n"
         "const uint8_t kDefaultFontBitmap[256][8] = {\n";
  for (int code = 0; code < 256; ++code) {
    out << "    {";
    for (int row = 0; row < 8; ++row) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02X", bitmaps[code][row]);
      out << (row ? ", " : "") << hex;
    }
    out << "},  // " << code << "\n";
  }
  out << "};\n\n";
  // The block is as wide as a typical capital of the triplex face, and
  // exactly the echo's six columns in the small one.
  WriteStrokeFont(out, "TriplexFont", triplex, 20, 20);
  WriteStrokeFont(out, "SmallFont", small, SmallRightmost(small), 21);

  std::ofstream file(path);
  file << out.str();
  if (!file) throw std::runtime_error("cannot write " + path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: pixed_fontgen CONSOLE.psf TRIPLEX.jhf SIMPLEX.jhf OUT.cpp\n";
    return 2;
  }
  try {
    const std::array<Bitmap, 256> bitmaps = DefaultFontFromPsf(argv[1]);

    Font triplex = FontFromJhf(argv[2]);
    // 0.6 pixels per unit at size 2.
    triplex.xNum = triplex.yNum = 3;
    triplex.xDen = triplex.yDen = 10;
    AdjustTriplex(triplex);

    Font small = FontFromJhf(argv[3]);
    // 2/7 pixel per unit across and 1/3 down at size 4.
    small.xNum = small.yNum = 1;
    small.xDen = 14;
    small.yDen = 12;
    AdjustSmall(small);

    WriteSource(argv[4], bitmaps, triplex, small);
  } catch (const std::exception& e) {
    std::cerr << "pixed_fontgen: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
