// The page's PNG conversions refuse what pixconv refuses, in pixconv's
// words (the fuzz target tests/fuzz/page_png_fuzz.cpp holds them against
// pixconv at large; these are the cases it found).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "convert/page_png.h"

namespace {

TEST(PagePng, RefusalsSayWhyInPixconvsWords) {
  const std::vector<uint8_t> pixels(4 * 4, 0);
  const uint8_t colours[] = {0, 0, 0, 255, 255, 255};
  // Four indexes for a 2 by 2 picture. colours holds two entries, 0 and 1, so the 2 is the one
  // outside.
  const uint8_t outside[] = {0, 1, 2, 0};
  struct Case {
    const char* name;
    PageConversion result;
    const char* message;
  };
  // The order of the checks shows here: outside also holds a bad index in the no-width and palette
  // cases, yet the size or the palette's length is what the message names. colours has only two
  // entries, so a count of 257 has to be refused before they are read.
  const Case cases[] = {
      {"no width", PagePngImport(pixels.data(), 0, 1), "damaged PNG file: the header (IHDR) holds invalid values"},
      {"a negative height", PagePngImport(pixels.data(), 1, -1),
       "damaged PNG file: the header (IHDR) holds invalid values"},
      {"an indexed picture of no width", PagePngImportIndexed(outside, 0, 2, colours, 2, nullptr, 0),
       "damaged PNG file: the header (IHDR) holds invalid values"},
      {"no palette", PagePngImportIndexed(outside, 2, 2, colours, 0, nullptr, 0),
       "damaged PNG file: the palette is missing"},
      {"a palette too long", PagePngImportIndexed(outside, 2, 2, colours, 257, nullptr, 0),
       "damaged PNG file: the palette holds more than 256 colours"},
      {"an index outside the palette", PagePngImportIndexed(outside, 2, 2, colours, 2, nullptr, 0),
       "damaged PNG file: a pixel's colour is not in the palette"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(c.result.ok);
    EXPECT_EQ(c.result.message, c.message);
  }
  // The same call with only the indexes 0 and 1 is taken, so the last refusal above comes from the
  // index 2 alone.
  const uint8_t inside[] = {0, 1, 1, 0};
  const PageConversion taken = PagePngImportIndexed(inside, 2, 2, colours, 2, nullptr, 0);
  EXPECT_TRUE(taken.ok) << taken.message;
}

}  // namespace
