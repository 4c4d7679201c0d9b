// PNG in the page: pixconv's palette mapping compiled in, the browser's own
// codecs around it (page.js decodes and encodes; here are only pixels). A
// stored picture becomes the pixels pixconv export writes (scale 1, no
// grid, the palette it picks), and a decoded PNG becomes a PIX file as
// pixconv import makes it, with its messages.
#include <emscripten.h>

#include <cstdint>
#include <string>
#include <vector>

#include "files/file_errors.h"
#include "files/pix_format.h"
#include "pixconv/convert.h"

namespace {

// The last conversion's result, read by the page before the next.
std::vector<uint8_t> resultBytes;
std::string resultMessage;
int resultWidth = 0;
int resultHeight = 0;

// The decoded picture as a PIX file and import's report, as pixconv import
// makes them without a backdrop.
int Convert(const PngImage& image) {
  const Backdrop none;
  const PaletteKind kind = DefaultImportPalette(image, none);
  const ImportResult result = ImportPicture(image, kind, none);
  PixFile file;
  WritePixPicture(file, result.picture);
  resultBytes.assign(file.bytes.begin(), file.bytes.end());
  resultMessage = ImportReport(kind, result, image.pixels.size(), none);
  return 1;
}

}  // namespace

// A PIX file's bytes as RGBA pixels (resultBytes, resultWidth x
// resultHeight); 0 and a message when there is nothing to export.
extern "C" EMSCRIPTEN_KEEPALIVE int pixed_png_export(const char* bytes, int length) {
  resultBytes.clear();
  resultMessage.clear();
  PixFile file;
  file.bytes.assign(bytes, static_cast<size_t>(length));
  PixPicture picture;
  if (!ReadPixPicture(file, &picture)) {
    resultMessage = NoNumberFailure(file.errorLine).what;
    return 0;
  }
  const std::vector<int16_t> cells = PictureCells(picture);
  if (cells.empty()) {
    resultMessage = "no cells to export (width " + std::to_string(picture.width) + ", height " +
                    std::to_string(picture.height) + ")";
    return 0;
  }
  const PaletteKind kind = DefaultExportPalette(cells);
  const Raster raster = RenderPicture(picture, kind, 1, false);
  const std::vector<Rgb> palette = PaletteColours(kind);
  resultWidth = raster.width;
  resultHeight = raster.height;
  resultBytes.reserve(raster.indices.size() * 4);
  for (const uint8_t index : raster.indices) {
    const Rgb& c = palette[index];
    resultBytes.insert(resultBytes.end(), {c.r, c.g, c.b, 255});
  }
  resultMessage = std::string(PaletteName(kind)) + " palette";
  return 1;
}

// RGBA pixels of a decoded PNG as a PIX file (resultBytes), as pixconv
// import makes it without a backdrop, with its report; 0 and the reason
// when the picture is too large.
extern "C" EMSCRIPTEN_KEEPALIVE int pixed_png_import(const uint8_t* rgba, int width, int height) {
  resultBytes.clear();
  resultMessage = ImportSizeRefusal(width, height, false);
  if (!resultMessage.empty() || width < 1 || height < 1) return 0;
  PngImage image;
  image.width = width;
  image.height = height;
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

// A palette PNG's own indices (read by the page), so that its indices are
// kept as pixconv keeps them: the palette's colours (count entries, red,
// green, blue) and the opacity of its first alphaCount entries (the others
// opaque).
extern "C" EMSCRIPTEN_KEEPALIVE int pixed_png_import_indexed(const uint8_t* indices, int width, int height,
                                                            const uint8_t* colours, int count,
                                                            const uint8_t* alpha, int alphaCount) {
  resultBytes.clear();
  resultMessage = ImportSizeRefusal(width, height, false);
  if (!resultMessage.empty() || width < 1 || height < 1 || count < 1 || count > 256) return 0;
  PngImage image;
  image.width = width;
  image.height = height;
  image.indexed = true;
  for (int i = 0; i < count; ++i) {
    image.palette.push_back({colours[i * 3], colours[i * 3 + 1], colours[i * 3 + 2]});
    image.paletteAlpha.push_back(i < alphaCount ? alpha[i] : 255);
  }
  const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
  image.indices.assign(indices, indices + pixels);
  for (const uint8_t index : image.indices) {
    if (index >= count) {
      resultMessage = "damaged PNG file: a pixel's index is not in its palette";
      return 0;
    }
    image.pixels.push_back(image.palette[index]);
    image.alpha.push_back(image.paletteAlpha[index]);
  }
  return Convert(image);
}

extern "C" EMSCRIPTEN_KEEPALIVE const uint8_t* pixed_png_data() { return resultBytes.data(); }
extern "C" EMSCRIPTEN_KEEPALIVE int pixed_png_length() { return static_cast<int>(resultBytes.size()); }
extern "C" EMSCRIPTEN_KEEPALIVE int pixed_png_width() { return resultWidth; }
extern "C" EMSCRIPTEN_KEEPALIVE int pixed_png_height() { return resultHeight; }
extern "C" EMSCRIPTEN_KEEPALIVE const char* pixed_png_message() { return resultMessage.c_str(); }
