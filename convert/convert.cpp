/*
 * Works in two directions: PIX cells become palette indices for export, and the pixels of a
 * decoded PNG become PIX cells. For export, PictureCells evens out the cell list,
 * DefaultExportPalette picks a palette from it, and RenderPicture paints the scaled raster. For
 * import, ChooseBlocks settles how many pixels make a cell, DefaultImportPalette picks the
 * palette, ImportBlocks maps the colours and counts the misses, and ImportReport puts the result
 * into words. A caller must look at the refusal in the BlockChoice before importing, because
 * ImportBlocks checks neither the size nor that the squares are of one colour. The functions keep
 * no state between calls.
 */
#include "convert/convert.h"

#include <array>

const char* PaletteName(PaletteKind kind) { return kind == PaletteKind::Ega ? "ega" : "vga"; }

bool ParsePaletteName(const std::string& word, PaletteKind& kind) {
  if (word == "ega") {
    kind = PaletteKind::Ega;
    return true;
  }
  if (word == "vga") {
    kind = PaletteKind::Vga;
    return true;
  }
  // kind keeps the value the caller gave it.
  return false;
}

std::vector<Rgb> PaletteColours(PaletteKind kind) {
  if (kind == PaletteKind::Ega) return {EgaPalette().begin(), EgaPalette().end()};
  return {VgaPalette().begin(), VgaPalette().end()};
}

std::vector<int16_t> PictureCells(const PixPicture& picture) {
  if (picture.width <= 0 || picture.height <= 0) return {};
  const size_t count = static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height);
  std::vector<int16_t> cells(count, 0);
  // Bounded by both lengths: surplus values are dropped, and cells the file lacks keep the 0 they
  // were filled with.
  for (size_t i = 0; i < count && i < picture.cells.size(); ++i) cells[i] = picture.cells[i];
  return cells;
}

// One colour outside 0 to 15, negative ones included, is enough for vga; an empty list gives ega.
PaletteKind DefaultExportPalette(const std::vector<int16_t>& cells) {
  for (const int16_t colour : cells)
    if (colour < 0 || colour > 15) return PaletteKind::Vga;
  return PaletteKind::Ega;
}

uint8_t ScreenIndex(int16_t colour, PaletteKind kind) {
  // Colour 300 gives 300 & 0xFF = 44, and in ega 44 & 15 = 12; -1 gives 255, and in ega 15. The
  // result is thus a valid index into the palette of its kind.
  const auto low = static_cast<uint8_t>(colour & 0xFF);
  return kind == PaletteKind::Ega ? static_cast<uint8_t>(low & 15) : low;
}

Raster RenderPicture(const PixPicture& picture, PaletteKind kind, int scale, bool grid) {
  Raster raster;
  const std::vector<int16_t> cells = PictureCells(picture);
  // An empty raster, with width and height 0, is the answer to a picture without cells or a scale
  // out of range.
  if (cells.empty() || scale < 1 || scale > kMaxScale) return raster;
  // pitch is the distance between the starts of two neighbouring cells, and edge the line before
  // the first one. 30 cells at scale 9 with the grid are 30 * 10 + 1 = 301 pixels wide.
  const int pitch = grid ? scale + 1 : scale;
  const int edge = grid ? 1 : 0;
  raster.width = picture.width * pitch + edge;
  raster.height = picture.height * pitch + edge;
  // Everything starts in the grid's colour and the cells are painted over it, so the lines are
  // simply what stays uncovered. Without the grid the cells cover every pixel.
  raster.indices.assign(static_cast<size_t>(raster.width) * static_cast<size_t>(raster.height), kGridIndex);
  for (int r = 0; r < picture.height; ++r)
    for (int c = 0; c < picture.width; ++c) {
      const uint8_t index = ScreenIndex(cells[static_cast<size_t>(r) * picture.width + c], kind);
      for (int y = 0; y < scale; ++y) {
        uint8_t* row = &raster.indices[static_cast<size_t>(r * pitch + edge + y) * raster.width];
        for (int x = 0; x < scale; ++x) row[c * pitch + edge + x] = index;
      }
    }
  return raster;
}

namespace {

constexpr uint8_t kOpaque = 255;

// A palette PNG whose opaque entries are the start of the 256-colour
// palette.
bool HasOwnPalette(const PngImage& image) {
  // The size limit also keeps the look-up by i below inside the 256-colour palette.
  if (!image.indexed || image.palette.size() > 256) return false;
  // Entries without a stated opacity count as opaque. See-through entries may hold any colour,
  // because the caller judges their pixels by the blended colour, not by the index.
  for (size_t i = 0; i < image.palette.size(); ++i)
    if ((i >= image.paletteAlpha.size() || image.paletteAlpha[i] == kOpaque) && !(image.palette[i] == VgaPalette()[i]))
      return false;
  return true;
}

// The colour behind a half-transparent pixel.
Rgb BackdropColour(Backdrop backdrop, PaletteKind kind) {
  if (backdrop.colour < 0) return {0, 0, 0};
  return PaletteColours(kind)[ScreenIndex(static_cast<int16_t>(backdrop.colour), kind)];
}

// colour with opacity alpha laid over behind.
Rgb Over(Rgb colour, uint8_t alpha, Rgb behind) {
  auto mix = [alpha](uint8_t front, uint8_t back) {
    // Adding 127 rounds to the nearest value instead of down: 10 at opacity 200 over 0 is (2000 +
    // 127) / 255 = 8, where plain division gives 7. The largest sum, 255 * 255 + 127, still gives
    // 255, so the cast loses nothing.
    return static_cast<uint8_t>((front * alpha + back * (255 - alpha) + 127) / 255);
  };
  return {mix(colour.r, behind.r), mix(colour.g, behind.g), mix(colour.b, behind.b)};
}

// The opacity list may be shorter than the picture, or empty; pixels beyond its end are opaque.
uint8_t AlphaOf(const PngImage& image, size_t i) { return i < image.alpha.size() ? image.alpha[i] : kOpaque; }

bool InEga(Rgb colour) {
  for (const Rgb& entry : EgaPalette())
    if (entry == colour) return true;
  return false;
}

}  // namespace

PaletteKind DefaultImportPalette(const PngImage& image, Backdrop backdrop) {
  if (backdrop.colour > 15) return PaletteKind::Vga;
  const bool own = HasOwnPalette(image);
  for (size_t i = 0; i < image.pixels.size(); ++i) {
    const uint8_t alpha = AlphaOf(image, i);
    // A fully transparent pixel takes the backdrop's number, which is known to be 15 or less here,
    // so it cannot call for vga.
    if (alpha == 0) continue;
    if (own && alpha == kOpaque) {
      // With the palette's own order the index decides, not the colour: an index of 16 or more
      // asks for vga even if its colour is also one of the 16.
      if (image.indices[i] >= 16) return PaletteKind::Vga;
      continue;
    }
    // The blend uses the ega backdrop because the question is whether the ega import would be
    // exact.
    const Rgb colour = alpha == kOpaque ? image.pixels[i] : Over(image.pixels[i], alpha, BackdropColour(backdrop, PaletteKind::Ega));
    if (!InEga(colour)) return PaletteKind::Vga;
  }
  return PaletteKind::Ega;
}

int NearestColour(Rgb colour, const std::vector<Rgb>& palette) {
  int best = 0;
  // -1 means nothing has been measured yet, so the first entry is always taken. After that only a
  // strictly smaller distance wins, which keeps the lowest index on a tie. An empty palette gives
  // 0.
  long bestDistance = -1;
  for (size_t i = 0; i < palette.size(); ++i) {
    const long dr = colour.r - palette[i].r;
    const long dg = colour.g - palette[i].g;
    const long db = colour.b - palette[i].b;
    const long distance = dr * dr + dg * dg + db * db;
    if (bestDistance < 0 || distance < bestDistance) {
      best = static_cast<int>(i);
      bestDistance = distance;
    }
  }
  return best;
}

std::string SizeText(int width, int height) { return std::to_string(width) + " x " + std::to_string(height); }

std::string ImportSizeRefusal(int width, int height, bool larger, int block) {
  const int columns = width / block;
  const int rows = height / block;
  const std::string size = "is " + SizeText(width, height) + " pixels" +
                           (block > 1 ? ", read as " + SizeText(block, block) + " blocks " + SizeText(columns, rows) +
                                            " cells"
                                      : "");
  // This limit comes first and ignores larger, which lifts only the editor's limit below. 320 x
  // 320 pixels in blocks of 2 are 160 x 160 cells and are refused either way; in blocks of 4 they
  // are 80 x 80 and pass when larger is set.
  if (columns > kPixSide || rows > kPixSide)
    return size + "; a PIX picture holds at most " + SizeText(kPixSide, kPixSide) + " cells";
  if ((columns > kEditorSide || rows > kEditorSide) && !larger)
    return size + ", larger than the editor's " + SizeText(kEditorSide, kEditorSide);
  return "";
}

namespace {

// Euclid's method: 320 and 240 become 240 and 80, then 80 and 0, giving 80. When a is the smaller,
// the first round just swaps the two.
int CommonDivisor(int a, int b) {
  while (b != 0) {
    const int rest = a % b;
    a = b;
    b = rest;
  }
  return a;
}

// The choice of this block, refused or not: refusal stays empty when the size fits. forceTakes
// asks the size question again with larger set, so 60 x 40 pixels at block 1 are refused but
// forceTakes is true, while 200 x 40 leaves it false.
BlockChoice Refused(int width, int height, bool larger, int block) {
  BlockChoice choice;
  choice.block = block;
  choice.refusal = ImportSizeRefusal(width, height, larger, block);
  choice.forceTakes = !larger && ImportSizeRefusal(width, height, true, block).empty();
  return choice;
}

std::string NotBlocks(int width, int height, int block) {
  return "is " + SizeText(width, height) + " pixels, not whole " + SizeText(block, block) + " blocks of one colour";
}

}  // namespace

bool IsBlocks(const PngImage& image, int block) {
  // The test for block < 1 must stand first, since it keeps the remainders from dividing by zero.
  if (block < 1 || image.width % block != 0 || image.height % block != 0) return false;
  const auto same = [&image](size_t a, size_t b) {
    // Indices are compared, not colours, so two palette entries of the same colour still break a
    // block.
    if (image.indexed) return image.indices[a] == image.indices[b];
    return image.pixels[a] == image.pixels[b] && AlphaOf(image, a) == AlphaOf(image, b);
  };
  const size_t width = static_cast<size_t>(image.width);
  for (size_t y = 0; y < static_cast<size_t>(image.height); ++y) {
    // Each pixel is compared with the top left pixel of its square: with blocks of 4, row 6 looks
    // back to row 4.
    const size_t top = y - y % static_cast<size_t>(block);
    for (size_t x = 0; x < width; ++x)
      if (!same(y * width + x, top * width + x - x % static_cast<size_t>(block))) return false;
  }
  return true;
}

PngImage ShrinkBlocks(const PngImage& image, int block) {
  PngImage out;
  out.width = image.width / block;
  out.height = image.height / block;
  out.indexed = image.indexed;
  out.palette = image.palette;
  out.paletteAlpha = image.paletteAlpha;
  out.statedScale = image.statedScale;
  for (int r = 0; r < out.height; ++r)
    for (int c = 0; c < out.width; ++c) {
      // The top left pixel speaks for its whole square, which is right only when IsBlocks holds
      // for this block.
      const size_t at = static_cast<size_t>(r) * block * image.width + static_cast<size_t>(c) * block;
      out.pixels.push_back(image.pixels[at]);
      out.alpha.push_back(AlphaOf(image, at));
      if (image.indexed) out.indices.push_back(image.indices[at]);
    }
  return out;
}

BlockChoice ChooseBlocksBySize(int width, int height, int asked, bool larger) {
  if (asked > 0) {
    if (width % asked != 0 || height % asked != 0) {
      BlockChoice choice;
      choice.refusal = NotBlocks(width, height, asked);
      return choice;
    }
    return Refused(width, height, larger, asked);
  }
  // Without --scale, a picture that fits at one pixel a cell is taken so, and one beyond the
  // search limit keeps its refusal.
  BlockChoice whole = Refused(width, height, larger, 1);
  if (whole.refusal.empty() || width > kBlockSearchSide || height > kBlockSearchSide) return whole;
  const int common = CommonDivisor(width, height);
  // An empty choice means only that decoding is worthwhile; ChooseBlocks decides from the pixels.
  // For 320 x 240 the common divisor is 80, and 16 is the first block that fits the editor, with
  // 20 x 15 cells.
  for (int block = 2; block <= common; ++block)
    if (common % block == 0 && ImportSizeRefusal(width, height, larger, block).empty()) return {};
  return whole;
}

BlockChoice ChooseBlocks(const PngImage& image, int asked, bool larger) {
  const int width = image.width;
  const int height = image.height;
  if (asked > 0) {
    if (!IsBlocks(image, asked)) {
      BlockChoice choice;
      choice.refusal = NotBlocks(width, height, asked);
      return choice;
    }
    return Refused(width, height, larger, asked);
  }
  // The stated scale counts only if the pixels bear it out; otherwise the choice goes on as if
  // none were stated. It comes before the size test, so even a small picture that fits as it is
  // gets read in blocks.
  if (image.statedScale > 1 && IsBlocks(image, image.statedScale))
    return Refused(width, height, larger, image.statedScale);
  BlockChoice whole = Refused(width, height, larger, 1);
  if (whole.refusal.empty() || width > kBlockSearchSide || height > kBlockSearchSide) return whole;
  const int common = CommonDivisor(width, height);
  // Going down from the largest finds the fewest cells first. If that block is still refused for
  // its size, no smaller one could fit, so the search ends there.
  for (int block = common; block > 1; --block)
    if (common % block == 0 && IsBlocks(image, block)) return Refused(width, height, larger, block);
  return whole;
}

ImportResult ImportBlocks(const PngImage& image, int block, PaletteKind kind, Backdrop backdrop) {
  if (block <= 1) return ImportPicture(image, kind, backdrop);
  ImportResult result = ImportPicture(ShrinkBlocks(image, block), kind, backdrop);
  // The import counted cells, each standing for block * block pixels: 3 inexact cells at block 4
  // are reported as 48 pixels.
  const int square = block * block;
  result.block = block;
  result.inexact *= square;
  result.transparent *= square;
  result.halfTransparent *= square;
  return result;
}

std::string ImportReport(PaletteKind kind, const ImportResult& result, size_t pixels, Backdrop backdrop,
                         ReportReader reader) {
  std::string text = SizeText(result.picture.width, result.picture.height) + " cells, " +
                     (result.block > 1 ? "read as " + SizeText(result.block, result.block) + " blocks, " : "") +
                     PaletteName(kind) + " palette; ";
  const std::string counted =
      std::to_string(result.inexact) + " of " + std::to_string(pixels) + (pixels == 1 ? " pixel" : " pixels");
  // inexact includes both see-through counts, so the rest are opaque pixels that got a nearest
  // colour. When that rest equals inexact, nothing was see-through and the short sentence is
  // enough.
  const int opaque = result.inexact - result.transparent - result.halfTransparent;
  if (result.inexact == 0) {
    text += "every pixel exact\n";
  } else if (opaque == result.inexact) {
    text += counted + " not exact, given the nearest colour\n";
  } else {
    // Which of them were see-through, and what they became.
    std::vector<std::string> parts;
    const std::string colour = std::to_string(backdrop.colour < 0 ? 0 : backdrop.colour);
    const std::string behind = backdrop.colour < 0 ? "black" : "colour " + colour;
    if (result.transparent > 0)
      parts.push_back(std::to_string(result.transparent) + " fully transparent, made colour " + colour);
    if (result.halfTransparent > 0)
      parts.push_back(std::to_string(result.halfTransparent) + " half-transparent, laid over " + behind +
                      " and given the nearest colour");
    if (opaque > 0) parts.push_back(std::to_string(opaque) + " given the nearest colour");
    text += counted + " not exact: ";
    for (size_t i = 0; i < parts.size(); ++i) text += (i > 0 ? "; " : "") + parts[i];
    text += "\n";
  }
  // The 16-colour mode shows a colour number by its low 4 bits alone.
  const bool sixteen = DefaultExportPalette(result.picture.cells) == PaletteKind::Ega;
  if (reader == ReportReader::Page) {
    text += sixteen ? "every mode shows it\n"
                    : "choose 640 \u00d7 400 or 640 \u00d7 480; 640 \u00d7 350 shows only the colours 0 to 15\n";
  } else {
    text += sixteen ? "open it with pixed e, v1 or v2\n"
                    : "open it with pixed v1 or v2; pixed e shows only the colours 0 to 15\n";
  }
  return text;
}

ImportResult ImportPicture(const PngImage& image, PaletteKind kind, Backdrop backdrop) {
  ImportResult result;
  result.picture.width = PixSize(image.width);
  result.picture.height = PixSize(image.height);
  const std::vector<Rgb> palette = PaletteColours(kind);
  const Rgb behind = BackdropColour(backdrop, kind);
  // Palette PNG: one decision per opaque palette entry.
  std::array<int, 256> byEntry{};
  if (image.indexed) {
    // A matching entry keeps its own index even if an earlier palette entry has the same colour,
    // which NearestColour would prefer. In ega, entries from 16 on have no counterpart and go to
    // the nearest colour.
    for (size_t i = 0; i < image.palette.size() && i < byEntry.size(); ++i)
      byEntry[i] = i < palette.size() && image.palette[i] == palette[i]
                       ? static_cast<int>(i)
                       : NearestColour(image.palette[i], palette);
  }
  result.picture.cells.reserve(image.pixels.size());
  for (size_t i = 0; i < image.pixels.size(); ++i) {
    const uint8_t alpha = AlphaOf(image, i);
    int colour = 0;
    if (alpha == 0) {
      colour = backdrop.colour < 0 ? 0 : backdrop.colour;
      ++result.transparent;
      ++result.inexact;
    } else if (alpha < kOpaque) {
      colour = NearestColour(Over(image.pixels[i], alpha, behind), palette);
      ++result.halfTransparent;
      ++result.inexact;
    } else {
      colour = image.indexed ? byEntry[image.indices[i]] : NearestColour(image.pixels[i], palette);
      // Exactness is judged by the colour reached, so an entry that moved to another index with
      // the same colour is still exact.
      if (!(palette[static_cast<size_t>(colour)] == image.pixels[i])) ++result.inexact;
    }
    result.picture.cells.push_back(static_cast<int16_t>(colour));
  }
  return result;
}
