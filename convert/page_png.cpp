// PNG in the page: pixconv's palette mapping, around the page's own
// encoder and the browser's decoder (here are only pixels). A stored
// picture becomes the indices pixconv export writes (at a scale, no grid,
// the palette it picks), and a decoded PNG becomes a PIX file as pixconv
// import makes it (read as blocks as pixconv reads them), with its
// messages. Plain C++, so that it is built and fuzzed
// natively too; the page's exports around it are in app/web/web_png.cpp.
#include "convert/page_png.h"

#include <cstdint>
#include <string>
#include <vector>

#include "convert/convert.h"
#include "pixfile/file_errors.h"
#include "pixfile/pix_format.h"

namespace {

// The decoded picture as a PIX file and import's report, as pixconv import
// makes them without a backdrop.
PageConversion Convert(const PngImage& image) {
  PageConversion out;
  const BlockChoice blocks = ChooseBlocks(image, 0, false);
  if (!blocks.refusal.empty()) {
    out.message = blocks.refusal;
    return out;
  }
  const Backdrop none;
  const PaletteKind kind = DefaultImportPalette(image, none);
  const ImportResult result = ImportBlocks(image, blocks.block, kind, none);
  PixFile file;
  WritePixPicture(file, result.picture);
  out.bytes.assign(file.bytes.begin(), file.bytes.end());
  out.message = ImportReport(kind, result, image.pixels.size(), none, ReportReader::Page);
  out.ok = true;
  return out;
}

// Why a picture of this size is not imported, in pixconv's words; empty
// when it is.
std::string SizeRefusal(int width, int height) {
  // A PNG's header holds no side of 0; pixconv refuses the header.
  if (width < 1 || height < 1) return "damaged PNG file: the header (IHDR) holds invalid values";
  return ChooseBlocksBySize(width, height, 0, false).refusal;
}

}  // namespace

std::string PagePngSizeRefusal(int width, int height) { return SizeRefusal(width, height); }

PageConversion PagePngExport(const char* bytes, size_t length, int scale) {
  PageConversion out;
  bool offered = false;
  for (const int each : kPageScales) offered = offered || each == scale;
  if (!offered) {
    out.message = "no PNG at " + std::to_string(scale) + " pixels a cell";
    return out;
  }
  PixFile file;
  file.bytes.assign(bytes, length);
  PixPicture picture;
  if (!ReadPixPicture(file, &picture)) {
    out.message = NoNumberFailure(file.errorLine).what;
    return out;
  }
  const std::vector<int16_t> cells = PictureCells(picture);
  if (cells.empty()) {
    out.message = "no cells to export (width " + std::to_string(picture.width) + ", height " +
                  std::to_string(picture.height) + ")";
    return out;
  }
  const PaletteKind kind = DefaultExportPalette(cells);
  const Raster raster = RenderPicture(picture, kind, scale, false);
  const std::vector<Rgb> palette = PaletteColours(kind);
  out.width = raster.width;
  out.height = raster.height;
  out.bytes.reserve(palette.size() * 3 + raster.indices.size());
  for (const Rgb& c : palette) out.bytes.insert(out.bytes.end(), {c.r, c.g, c.b});
  out.bytes.insert(out.bytes.end(), raster.indices.begin(), raster.indices.end());
  out.message = std::string(PaletteName(kind)) + " palette";
  out.ok = true;
  return out;
}

PageConversion PagePngImport(const uint8_t* rgba, int width, int height, int statedScale) {
  PageConversion out;
  out.message = SizeRefusal(width, height);
  if (!out.message.empty()) return out;
  PngImage image;
  image.width = width;
  image.height = height;
  image.statedScale = statedScale;
  const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  image.pixels.reserve(count);
  image.alpha.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* p = rgba + i * 4;
    image.pixels.push_back({p[0], p[1], p[2]});
    image.alpha.push_back(p[3]);
  }
  return Convert(image);
}

PageConversion PagePngImportIndexed(const uint8_t* indices, int width, int height, const uint8_t* colours,
                                    int count, const uint8_t* alpha, int alphaCount, int statedScale) {
  PageConversion out;
  // As pixconv import: a size that even --force could not bring in is
  // refused first; any other only after the picture is read, so that a
  // damaged one is told of its damage.
  const std::string bySize = SizeRefusal(width, height);
  if (!bySize.empty() && (width < 1 || height < 1 || !ChooseBlocksBySize(width, height, 0, false).forceTakes)) {
    out.message = bySize;
    return out;
  }
  if (count < 1) out.message = "damaged PNG file: the palette is missing";
  if (count > 256) out.message = "damaged PNG file: the palette holds more than 256 colours";
  if (!out.message.empty()) return out;
  PngImage image;
  image.width = width;
  image.height = height;
  image.indexed = true;
  image.statedScale = statedScale;
  for (int i = 0; i < count; ++i) {
    image.palette.push_back({colours[i * 3], colours[i * 3 + 1], colours[i * 3 + 2]});
    image.paletteAlpha.push_back(i < alphaCount ? alpha[i] : 255);
  }
  const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
  image.indices.assign(indices, indices + pixels);
  for (const uint8_t index : image.indices) {
    if (index >= count) {
      out.message = "damaged PNG file: a pixel's colour is not in the palette";
      return out;
    }
    image.pixels.push_back(image.palette[index]);
    image.alpha.push_back(image.paletteAlpha[index]);
  }
  if (!bySize.empty()) {
    out.message = bySize;
    return out;
  }
  return Convert(image);
}
