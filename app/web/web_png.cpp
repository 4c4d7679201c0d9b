// PNG in the page: the conversions of convert/page_png.h exported to the
// page's JavaScript. The last result stays here until the page has read it.
#include <emscripten.h>

#include <cstdint>
#include <utility>

#include "convert/page_png.h"

namespace {

PageConversion result;

int Keep(PageConversion conversion) {
  result = std::move(conversion);
  return result.ok ? 1 : 0;
}

}  // namespace

// A PIX file's bytes at scale pixels a cell: the palette's colours, then
// pixed_png_width x pixed_png_height indices (pixed_png_data); 0 and a
// message when there is nothing to export.
extern "C" EMSCRIPTEN_KEEPALIVE int pixed_png_export(const char* bytes, int length, int scale) {
  return Keep(PagePngExport(bytes, length < 0 ? 0 : static_cast<size_t>(length), scale));
}

// 1 when a decoded PNG of this size is to be handed over; 0 and the reason
// when its size alone refuses it.
extern "C" EMSCRIPTEN_KEEPALIVE int pixed_png_size_check(int width, int height) {
  PageConversion check;
  check.message = PagePngSizeRefusal(width, height);
  check.ok = check.message.empty();
  return Keep(std::move(check));
}

// RGBA pixels of a decoded PNG as a PIX file, with import's report; 0 and
// the reason when the picture is too large. statedScale: the scale the
// file's text states (0: none).
extern "C" EMSCRIPTEN_KEEPALIVE int pixed_png_import(const uint8_t* rgba, int width, int height, int statedScale) {
  return Keep(PagePngImport(rgba, width, height, statedScale));
}

// A palette PNG's own indices, read by the page.
extern "C" EMSCRIPTEN_KEEPALIVE int pixed_png_import_indexed(const uint8_t* indices, int width, int height,
                                                            const uint8_t* colours, int count,
                                                            const uint8_t* alpha, int alphaCount, int statedScale) {
  return Keep(PagePngImportIndexed(indices, width, height, colours, count, alpha, alphaCount, statedScale));
}

extern "C" EMSCRIPTEN_KEEPALIVE const uint8_t* pixed_png_data() { return result.bytes.data(); }
extern "C" EMSCRIPTEN_KEEPALIVE int pixed_png_length() { return static_cast<int>(result.bytes.size()); }
extern "C" EMSCRIPTEN_KEEPALIVE int pixed_png_width() { return result.width; }
extern "C" EMSCRIPTEN_KEEPALIVE int pixed_png_height() { return result.height; }
extern "C" EMSCRIPTEN_KEEPALIVE const char* pixed_png_message() { return result.message.c_str(); }
