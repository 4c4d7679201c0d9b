// PIX text: the reader's rules and tolerance, the writer's exact bytes, and
// the two held against each other.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>

#include "pixfile/file_errors.h"
#include "pixfile/pix_format.h"

namespace {

// Holds the whole text in memory and sets no source of further parts, so a test can also check how
// far the read position has moved.
PixFile Text(const std::string& bytes) {
  PixFile file;
  file.bytes = bytes;
  return file;
}

// One text and the reading expected of it. When errorLine is set, the sizes and cells are not
// compared, so those rows leave them 0 and empty.
struct ReadCase {
  const char* name;
  std::string bytes;
  int width;
  int height;
  std::vector<int16_t> cells;
  int64_t errorLine = 0;  // 0: reads without error
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ReadCase; a failure then prints the case's name.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

// The parameterized cases run as the suite Cases/Reader, so the plain TEST(Reader, ...) tests
// below do not clash with this fixture.
class Reader : public testing::TestWithParam<ReadCase> {};

// The text whole, and as a stream in parts of 1, 2 and 3 bytes (so that a
// CR LF, a word or a number falls across the parts): the same reading.
TEST_P(Reader, ReadsThePictureAsLoadDoes) {
  const ReadCase& c = GetParam();
  for (const size_t part : {size_t{0}, size_t{1}, size_t{2}, size_t{3}}) {
    SCOPED_TRACE(part == 0 ? "whole" : "parts of " + std::to_string(part));
    PixFile file;
    size_t given = 0;
    if (part == 0) {
      file.bytes = c.bytes;
    } else {
      // An empty part tells the reader that the text has ended. The offset needs the clamp because
      // given grows by a full part each time: 5 bytes in parts of 3 give offsets 0, 3 and 6, and
      // substr(6) would throw, while substr(5) is empty.
      file.more = [&](std::string& next) {
        next = c.bytes.substr(std::min(given, c.bytes.size()), part);
        given += part;
      };
    }
    PixPicture picture;
    const bool ok = ReadPixPicture(file, &picture);
    if (c.errorLine != 0) {
      EXPECT_FALSE(ok);
      EXPECT_EQ(file.error, kNoNumber);
      EXPECT_EQ(file.errorLine, c.errorLine);
      continue;
    }
    ASSERT_TRUE(ok) << "error on line " << file.errorLine;
    EXPECT_EQ(file.error, 0);
    EXPECT_EQ(picture.width, c.width);
    EXPECT_EQ(picture.height, c.height);
    EXPECT_EQ(picture.cells, c.cells);
  }
}

const std::string kCRLF = "\r\n";

// Sizes keep their low 8 bits as a signed number (200 becomes -56, 300 becomes 44), cells their
// low 16 (65539 becomes 3), but a number outside 32 bits is an error. Blank lines left after the
// last cell add a single 0. The literals are split after \x1a because a following 5 would join the
// hex escape, and the length 11 keeps the NUL byte and ends the text at the 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, Reader,
    testing::Values(
        ReadCase{"Empty", "", 0, 0, {}},
        ReadCase{"OnlyWidth", "5\r\n", 5, 0, {}},
        ReadCase{"RestOfLineSkipped", "7 9\r\n3\r\n", 7, 3, {}},
        ReadCase{"WordsAfterTheNumber", "2 wide\r\n1\tx\r\n8 eight\r\n", 2, 1, {8}},
        ReadCase{"BlanksAndBlankLinesBefore", "\r\n  \r\n\t 2\r\n\r\n1\r\n", 2, 1, {}},
        ReadCase{"LettersInACell", "1\r\n1\r\n12abc\r\n", 0, 0, {}, 3},
        ReadCase{"NameForWidth", "wide\r\n1\r\n", 0, 0, {}, 1},
        ReadCase{"PointInANumber", "1\r\n1.5\r\n", 0, 0, {}, 2},
        ReadCase{"SignAlone", "1\r\n1\r\n-\r\n", 0, 0, {}, 3},
        ReadCase{"DollarAlone", "1\r\n1\r\n$\r\n", 0, 0, {}, 3},
        ReadCase{"NotHex", "1\r\n1\r\n$0G\r\n", 0, 0, {}, 3},
        ReadCase{"Hex", "1\r\n3\r\n$0F\r\n$0f\r\n-$10\r\n", 1, 3, {15, 15, -16}},
        ReadCase{"Plus", "1\r\n1\r\n+3\r\n", 1, 1, {3}},
        ReadCase{"Low16Bits", "1\r\n2\r\n65539\r\n2147483647\r\n", 1, 2, {3, -1}},
        ReadCase{"Int32Limits", "1\r\n2\r\n-2147483648\r\n$7FFFFFFF\r\n", 1, 2, {0, -1}},
        ReadCase{"AboveInt32", "1\r\n1\r\n2147483648\r\n", 0, 0, {}, 3},
        ReadCase{"HexAboveInt32", "1\r\n1\r\n$80000000\r\n", 0, 0, {}, 3},
        ReadCase{"FarAboveInt32", "1\r\n1\r\n99999999999999999999\r\n", 0, 0, {}, 3},
        ReadCase{"LeadingZerosOfAnyLength", "1\r\n1\r\n-$" + std::string(5000, '0') + "1F\r\n", 1, 1, {-31}},
        ReadCase{"Size200", "200\r\n300\r\n", -56, 44, {}},
        ReadCase{"Size256", "256\r\n-56\r\n", 0, -56, {}},
        ReadCase{"EmptyLinesAfterLastCell", "1\r\n1\r\n4\r\n\r\n\r\n", 1, 1, {4, 0}},
        ReadCase{"BlankLineAfterLastCell", "1\r\n1\r\n4\r\n   \r\n", 1, 1, {4, 0}},
        ReadCase{"EndMarkAfterLastLine", "1\r\n1\r\n4\r\n\x1a", 1, 1, {4}},
        ReadCase{"EndMarkStopsReading", "1\r\n1\r\n4\r\n\x1a" "5\r\n", 1, 1, {4}},
        ReadCase{"EndMarkInsideANumber", "1\r\n1\r\n4\x1a" "5\r\n", 1, 1, {4}},
        ReadCase{"LastLineWithoutLineEnd", "1\r\n2\r\n4\r\n5", 1, 2, {4, 5}},
        ReadCase{"LineFeedsOnly", "2\n2\n4\n0\n15\n1\n", 2, 2, {4, 0, 15, 1}},
        ReadCase{"CarriageReturnsOnly", "2\r2\r4\r0\r15\r1\r", 2, 2, {4, 0, 15, 1}},
        ReadCase{"MixedLineEnds", "2\r\n2\n4\r0\r\n15\n\r1", 2, 2, {4, 0, 15, 1}},
        ReadCase{"BadLineCountedOverBlankLines", "1\n\n\r\n\r2\nx\n", 0, 0, {}, 6},
        ReadCase{"ControlBytesBeforeANumber", std::string("1\r\n1\r\n\0\x01\x0c 5\r\n", 11), 1, 1, {5}},
        ReadCase{"HighByteInAWord", "1\r\n1\r\n5\xA0\r\n", 0, 0, {}, 3},
        ReadCase{"WidthZeroKeepsReading", "0\r\n1\r\n5\r\n6\r\n7\r\n", 0, 1, {5, 6, 7}}),
    [](const testing::TestParamInfo<ReadCase>& p) { return std::string(p.param.name); });

TEST(Reader, EndAndEndMarkAreSeenWithoutReadingThem) {
  PixFile file = Text("1\r\n\x1a");
  EXPECT_FALSE(PixAtEnd(file));
  EXPECT_EQ(ReadPixValue(file), 1);
  EXPECT_TRUE(PixAtEnd(file));
  EXPECT_TRUE(PixAtEnd(file));
  EXPECT_EQ(ReadPixValue(file), 0);  // past the end: 0, no error
  EXPECT_EQ(file.error, 0);
  // "1", CR and LF fill positions 0 to 2, so position 3 is still the end mark: neither asking for
  // the end nor reading at it consumes the mark.
  EXPECT_EQ(file.pos, 3u);
}

TEST(Reader, TheFirstBadLineIsKeptAndRewindStartsAgain) {
  PixFile file = Text("a\r\nb\r\n7\r\n");
  EXPECT_EQ(ReadPixValue(file), 0);
  EXPECT_EQ(ReadPixValue(file), 0);
  EXPECT_EQ(ReadPixValue(file), 7);
  EXPECT_EQ(file.error, kNoNumber);
  EXPECT_EQ(file.errorLine, 1);
  RewindPix(file);
  EXPECT_EQ(file.error, 0);
  EXPECT_EQ(file.line, 1);
  EXPECT_EQ(ReadPixValue(file), 0);
  EXPECT_EQ(file.errorLine, 1);
}

TEST(Writer, WritesEachValueAndCRLF) {
  PixFile file;
  // INT32_MIN is included because its magnitude does not fit in an int32_t.
  for (int32_t v : {0, -56, 255, INT32_MIN, INT32_MAX}) WritePixValue(file, v);
  EXPECT_EQ(file.bytes, "0\r\n-56\r\n255\r\n-2147483648\r\n2147483647\r\n");
}

TEST(Writer, TheWorkedExampleIsNineteenBytes) {
  PixFile file;
  WritePixPicture(file, PixPicture{2, 2, {4, 0, 15, 1}});
  EXPECT_EQ(file.bytes, "2\r\n2\r\n4\r\n0\r\n15\r\n1\r\n");
  // Seven digits and six line ends of two bytes: 7 + 12 = 19.
  EXPECT_EQ(file.bytes.size(), 19u);
}

TEST(Writer, AFreshPictureAndSizesOfZeroOrBelow) {
  PixFile fresh;
  WritePixPicture(fresh, PixPicture{30, 30, std::vector<int16_t>(900, 0)});
  // Two size lines of 4 bytes and 900 cells of 3 bytes: 8 + 2700 = 2708.
  EXPECT_EQ(fresh.bytes.size(), 2708u);
  for (int8_t width : {int8_t{-56}, int8_t{0}}) {
    PixFile file;
    // With a width of 0 or below there are no cells to write, so the values 1 and 2 must not
    // appear after the sizes.
    WritePixPicture(file, PixPicture{width, 30, {1, 2}});
    EXPECT_EQ(file.bytes, std::to_string(width) + "\r\n30\r\n");
  }
}

TEST(RoundTrip, WhatTheWriterWritesReadsBackTheSame) {
  for (const PixPicture& picture :
       {PixPicture{1, 1, {7}}, PixPicture{3, 2, {0, 255, 15, 200, 1, 128}},
        PixPicture{-56, 30, {}}, PixPicture{127, 0, {}}}) {
    PixFile file;
    WritePixPicture(file, picture);
    PixPicture back;
    // No rewind is needed here: writing adds to the bytes and leaves the read position at the
    // start.
    ASSERT_TRUE(ReadPixPicture(file, &back));
    EXPECT_EQ(back.width, picture.width);
    EXPECT_EQ(back.height, picture.height);
    EXPECT_EQ(back.cells, picture.cells);
    // Writing the picture read back into a new file checks that the text itself is stable, not
    // just the values.
    PixFile again;
    WritePixPicture(again, back);
    EXPECT_EQ(again.bytes, file.bytes);
  }
}

}  // namespace
