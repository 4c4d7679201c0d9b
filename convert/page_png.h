// PNG in the page, as pixconv converts: a stored PIX file as RGBA pixels,
// and a PNG the browser decoded (its RGBA pixels, or a palette PNG's own
// indices and palette) as a PIX file with import's report.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct PageConversion {
  bool ok = false;
  std::vector<uint8_t> bytes;  // RGBA pixels, or a PIX file's bytes
  std::string message;         // the report, or why nothing was converted
  int width = 0;               // of the RGBA pixels
  int height = 0;
};

// A PIX file's bytes as RGBA pixels in the palette pixconv export picks.
PageConversion PagePngExport(const char* bytes, size_t length);
// RGBA pixels of a decoded PNG as a PIX file, as pixconv import makes it
// without a backdrop; refused when the picture is too large.
PageConversion PagePngImport(const uint8_t* rgba, int width, int height);
// A palette PNG's own indices, so that they are kept as pixconv keeps them:
// the palette's colours (count entries, red, green, blue) and the opacity of
// its first alphaCount entries (the others opaque).
PageConversion PagePngImportIndexed(const uint8_t* indices, int width, int height, const uint8_t* colours,
                                    int count, const uint8_t* alpha, int alphaCount);
