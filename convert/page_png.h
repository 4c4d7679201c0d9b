// PNG in the page, as pixconv converts: a stored PIX file as the palette
// indices of pixconv export at a scale (the page encodes the PNG), and a
// PNG the browser decoded (its RGBA pixels, or a palette PNG's own indices
// and palette) as a PIX file with import's report.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct PageConversion {
  bool ok = false;
  std::vector<uint8_t> bytes;  // the palette and indices, or a PIX file's bytes
  std::string message;         // the report, or why nothing was converted
  int width = 0;               // of the indices
  int height = 0;
};

// The scales the page's PNG download offers, pixels a cell.
constexpr int kPageScales[] = {1, 4, 8, 16, 32};

// A PIX file's bytes as pixconv export draws them at scale pixels a cell
// (no grid, the palette it picks): bytes holds the palette (3 bytes, red,
// green and blue, for each of its 16 or 256 colours), then width x height
// indices into it, row by row. The message names the palette ("ega
// palette"). A scale that is not one of kPageScales is refused.
PageConversion PagePngExport(const char* bytes, size_t length, int scale);
// RGBA pixels of a decoded PNG as a PIX file, as pixconv import makes it
// without a backdrop (statedScale: the scale the file's text states, 0
// none), read as blocks as pixconv reads them; refused when the picture is
// too large.
PageConversion PagePngImport(const uint8_t* rgba, int width, int height, int statedScale = 0);
// A palette PNG's own indices, so that they are kept as pixconv keeps them:
// the palette's colours (count entries, red, green, blue) and the opacity of
// its first alphaCount entries (the others opaque).
PageConversion PagePngImportIndexed(const uint8_t* indices, int width, int height, const uint8_t* colours,
                                    int count, const uint8_t* alpha, int alphaCount, int statedScale = 0);
// Whether the page should hand over the pixels of a picture of this size
// at all: empty, or why it is refused from its size alone.
std::string PagePngSizeRefusal(int width, int height);
