// pixconv: PIX pictures to PNG and back, the terminal view, and every way a
// file or a command line can be wrong.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "base/palette.h"
#include "convert/convert.h"
#include "convert/page_png.h"
#include "pixconv/pixconv.h"
#include "pixconv/png_codec.h"
#include "pixfile/file_errors.h"
#include "pixfile/file_io.h"
#include "pixfile/pix_format.h"
#include "screen/editor_state.h"
#include "screen/layout.h"
#include "tests/harness.h"
#include "tests/injected_faults.h"

namespace fs = std::filesystem;

namespace {

struct Result {
  // The start value is none of the exit codes 0, 1 and 2 that the tests expect, so a result that
  // was not filled in fails.
  int code = -1;
  std::string out;
  std::string err;
};

// Runs pixconv inside the test process, with two string streams in place of standard output and
// standard error. The arguments start with the command, without a program name. The fourth
// argument of RunPixconv, which says that standard output is a terminal, is left out.
Result Pixconv(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  Result result;
  result.code = RunPixconv(args, out, err);
  result.out = out.str();
  result.err = err.str();
  return result;
}

// Binary mode keeps CR LF and PNG bytes as given, and an old file of the same name is cut to
// nothing first. The stream closes on return, so the bytes are in the file before pixconv opens
// it.
void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary);
  file << bytes;
}

std::string ReadFile(const fs::path& path) {
  // A file that cannot be opened reads as an empty string, without an error of its own.
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::vector<std::string> Listing(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  // A directory is walked in no promised order, so the names are sorted to make two listings
  // comparable. Names with a leading dot are listed too, which is how the tests notice a temporary
  // file or a backup left behind.
  std::sort(names.begin(), names.end());
  return names;
}

// A PIX text as the editor writes it.
std::string Pix(int width, int height, const std::vector<int>& cells) {
  // The number of cells is not held against width x height. Some tests rely on this to write files
  // with too few or too many values.
  std::string text = std::to_string(width) + "\r\n" + std::to_string(height) + "\r\n";
  for (const int cell : cells) text += std::to_string(cell) + "\r\n";
  return text;
}

// A PNG that is not a palette PNG, made by libpng's own encoder: RGBA
// pixels (0xRRGGBBAA) written as RGB, RGBA or grey.
std::string DirectPng(int width, int height, const std::vector<uint32_t>& rgba, png_uint_32 format) {
  std::vector<png_byte> bytes;
  for (const uint32_t p : rgba) {
    const png_byte r = p >> 24, g = (p >> 16) & 0xFF, b = (p >> 8) & 0xFF, a = p & 0xFF;
    if (format == PNG_FORMAT_GRAY) {
      // For grey, one byte per pixel is written, taken from the red part; green, blue and alpha
      // are dropped. For RGB the alpha is dropped as well.
      bytes.push_back(r);
    } else {
      bytes.insert(bytes.end(), {r, g, b});
      if (format == PNG_FORMAT_RGBA) bytes.push_back(a);
    }
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = format;
  png_alloc_size_t size = 0;
  // The first call has no buffer and just finds the size; the second one encodes into a string of
  // that size. The row stride 0 tells libpng that the rows follow each other without gaps.
  EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, bytes.data(), 0, nullptr));
  std::string png(size, '\0');
  EXPECT_TRUE(png_image_write_to_memory(&image, png.data(), &size, 0, bytes.data(), 0, nullptr));
  png.resize(size);
  return png;
}

PngImage Decoded(const std::string& png) {
  PngImage image;
  std::string error;
  EXPECT_TRUE(DecodePng(png, image, error)) << error;
  return image;
}

uint32_t Rgba(Rgb c, uint8_t alpha = 255) {
  // Each part is widened before the shift, because a byte would be promoted to a signed int and a
  // red of 128 or more shifted by 24 would not fit it. EGA red (170, 0, 0) gives 0xAA0000FF.
  return static_cast<uint32_t>(c.r) << 24 | static_cast<uint32_t>(c.g) << 16 | static_cast<uint32_t>(c.b) << 8 | alpha;
}

class PixconvFiles : public testing::Test {
 protected:
  std::string Path(const std::string& name) const { return (dir / name).string(); }
  TempDir dir;
};

// ---- Round trips ----------------------------------------------------------

struct RoundTrip {
  const char* name;
  int width;
  int height;
  // The cells count up from here, so VgaTop with 30 cells from 226 ends exactly at 255.
  int firstColour;
  const char* palette;  // the palette the export chooses by itself
};

void PrintTo(const RoundTrip& t, std::ostream* os) { *os << t.name; }

class PixconvRoundTrip : public PixconvFiles, public testing::WithParamInterface<RoundTrip> {};

TEST_P(PixconvRoundTrip, PixToPngToPixGivesTheSameBytes) {
  const RoundTrip& t = GetParam();
  std::vector<int> cells;
  for (int i = 0; i < t.width * t.height; ++i) cells.push_back(t.firstColour + i);
  const std::string original = Pix(t.width, t.height, cells);
  WriteFile(dir / "A.PIX", original);

  const Result exported = Pixconv({"export", Path("A.PIX"), Path("a.png")});
  ASSERT_EQ(exported.code, 0) << exported.err;
  // The export is given no palette and must pick one itself: numbers that all lie below 16 give
  // the 16 colours, larger ones the 256.
  EXPECT_NE(exported.out.find(std::string(t.palette) + " palette"), std::string::npos) << exported.out;
  const PngImage png = Decoded(ReadFile(dir / "a.png"));
  // The PNG must carry the colour numbers themselves. Colour 16 is black like colour 0, so an
  // import that went by the colour alone would bring 16 back as 0 and the last comparison in this
  // test would fail.
  EXPECT_TRUE(png.indexed);
  EXPECT_EQ(png.palette.size(), std::string(t.palette) == "ega" ? 16u : 256u);
  EXPECT_EQ(png.width, t.width);
  EXPECT_EQ(png.height, t.height);

  const Result imported = Pixconv({"import", Path("a.png"), Path("B.PIX")});
  ASSERT_EQ(imported.code, 0) << imported.err;
  EXPECT_NE(imported.out.find("every pixel exact"), std::string::npos) << imported.out;
  EXPECT_EQ(ReadFile(dir / "B.PIX"), original);
}

INSTANTIATE_TEST_SUITE_P(Palettes, PixconvRoundTrip,
                         testing::Values(RoundTrip{"Ega", 4, 4, 0, "ega"},
                                         // Every colour of the 256, the black and white
                                         // repeats among them included.
                                         RoundTrip{"Vga", 16, 16, 0, "vga"},
                                         RoundTrip{"VgaTop", 30, 1, 226, "vga"}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(PixconvFiles, ADirectColourPngOfPaletteColoursComesBackExact) {
  // A 2 x 2 picture in four EGA colours, through an RGB PNG: the worked
  // example of the editor's file, byte for byte.
  const auto& ega = EgaPalette();
  WriteFile(dir / "in.png", DirectPng(2, 2, {Rgba(ega[4]), Rgba(ega[0]), Rgba(ega[15]), Rgba(ega[1])}, PNG_FORMAT_RGB));
  const Result r = Pixconv({"import", Path("in.png"), Path("OUT.PIX")});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(ReadFile(dir / "OUT.PIX"), "2\r\n2\r\n4\r\n0\r\n15\r\n1\r\n");
  EXPECT_NE(r.out.find("ega palette"), std::string::npos);
}

TEST_F(PixconvFiles, ExportWritesTheColoursTheEditorShows) {
  // 300 and -1 are what a file can hold; the screen keeps their low 8 bits.
  WriteFile(dir / "A.PIX", Pix(3, 1, {300, -1, 200}));
  const Result r = Pixconv({"export", Path("A.PIX"), Path("a.png")});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.err.find("2 cells have colours outside 0 to 255"), std::string::npos) << r.err;
  // 300 is 256 + 44, so its low 8 bits give 44, and -1 gives 255. 200 is in range, which is why
  // the message counts two cells and not three.
  EXPECT_EQ(Decoded(ReadFile(dir / "a.png")).indices, (std::vector<uint8_t>{44, 255, 200}));

  // In 16 colours only the low 4 bits count.
  const Result ega = Pixconv({"export", Path("A.PIX"), Path("b.png"), "--palette", "ega"});
  ASSERT_EQ(ega.code, 0) << ega.err;
  // The low 4 bits of 300, -1 and 200 are 12, 15 and 8.
  EXPECT_EQ(Decoded(ReadFile(dir / "b.png")).indices, (std::vector<uint8_t>{12, 15, 8}));
}

TEST_F(PixconvFiles, ExportTakesTheCellsAsTheEditorsLoadPaintsThem) {
  // Fewer values than cells: the rest is black. More: they lie below the
  // picture and are left out.
  WriteFile(dir / "short.PIX", Pix(2, 2, {9, 10, 11}));
  Result r = Pixconv({"export", Path("short.PIX"), Path("short.png")});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.err.find("holds 3 of 4 cells"), std::string::npos) << r.err;
  EXPECT_EQ(Decoded(ReadFile(dir / "short.png")).indices, (std::vector<uint8_t>{9, 10, 11, 0}));

  WriteFile(dir / "long.PIX", Pix(1, 1, {9, 10, 11}));
  r = Pixconv({"export", Path("long.PIX"), Path("long.png")});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.err.find("2 values after its last cell"), std::string::npos) << r.err;
  EXPECT_EQ(Decoded(ReadFile(dir / "long.png")).indices, (std::vector<uint8_t>{9}));
}

// ---- The reader's tolerance is the editor's ---------------------------------

TEST_F(PixconvFiles, ReadsWhatTheEditorsReaderAccepts) {
  // "$0F" is 15, "+3" is 3, blanks before a number and words after it on
  // its line are passed over, 2^16 + 3 keeps its low 16 bits, a byte 26
  // ends the file.
  WriteFile(dir / "odd.PIX", "2\r\n 3 cells wide? no, 3 rows\r\n$0F\r\n+3\r\n\t7 junk\r\n65539\r\n$0a\r\n-0\r\n\x1a" "99\r\n");
  // The first two lines give 2 x 3 cells; the second one is read up to its first 3. The six cells
  // are then 15, 3, 7, 3, 10 and 0, and the 99 behind byte 26 is not reached. That string is split
  // in two because the digits would otherwise be taken into the hex escape.
  const Result r = Pixconv({"export", Path("odd.PIX"), Path("odd.png")});
  ASSERT_EQ(r.code, 0) << r.err;
  const PngImage png = Decoded(ReadFile(dir / "odd.png"));
  EXPECT_EQ(png.width, 2);
  EXPECT_EQ(png.height, 3);
  EXPECT_EQ(png.indices, (std::vector<uint8_t>{15, 3, 7, 3, 10, 0}));
}

TEST_F(PixconvFiles, UnusualLineEndsReadAsTheEditorReadsThem) {
  // LF alone and CR alone end a line as CR LF does; show and export see
  // the same picture as the editor's load.
  const std::string texts[] = {"2\n1\n4\n5\n", "2\r1\r4\r5\r", "2\r\n1\n4\r\n5"};
  for (const std::string& text : texts) {
    SCOPED_TRACE(testing::PrintToString(text));
    WriteFile(dir / "L.PIX", text);
    PixFile file;
    file.bytes = text;
    PixPicture expected;
    // The expected picture comes from the same reader the editor loads with, so show and export
    // are compared with that reading and not with a second idea of the format.
    ASSERT_TRUE(ReadPixPicture(file, &expected));
    EXPECT_EQ(expected.width, 2);
    EXPECT_EQ(expected.height, 1);

    const Result shown = Pixconv({"show", Path("L.PIX")});
    ASSERT_EQ(shown.code, 0) << shown.err;
    const std::string size = std::to_string(expected.width) + " x " + std::to_string(expected.height) + " cells";
    EXPECT_NE(shown.out.find(size), std::string::npos) << shown.out;

    // The PNG of the round before has to go, because an export without --force refuses to replace
    // it.
    fs::remove(dir / "L.png");
    const Result exported = Pixconv({"export", Path("L.PIX"), Path("L.png")});
    const std::vector<int16_t> cells = PictureCells(expected);
    if (cells.empty()) {
      EXPECT_EQ(exported.code, 1);
      EXPECT_FALSE(fs::exists(dir / "L.png"));
      continue;
    }
    ASSERT_EQ(exported.code, 0) << exported.err;
    const PngImage png = Decoded(ReadFile(dir / "L.png"));
    ASSERT_EQ(png.indices.size(), cells.size());
    for (size_t i = 0; i < cells.size(); ++i) EXPECT_EQ(png.indices[i], cells[i]);
  }
}

// ---- Scale and grid -------------------------------------------------------

TEST(PixconvRender, ScaleAndGrid) {
  PixPicture picture;
  picture.width = 2;
  picture.height = 1;
  picture.cells = {4, 1};

  // Each cell becomes a 3 x 3 block, so 2 x 1 cells give 6 x 3 pixels, and the first cell fills x
  // from 0 to 2.
  const Raster plain = RenderPicture(picture, PaletteKind::Ega, 3, false);
  ASSERT_EQ(plain.width, 6);
  ASSERT_EQ(plain.height, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(plain.indices[static_cast<size_t>(y * 6 + x)], x < 3 ? 4 : 1);

  // Scale 9 with the grid is the editor's grid: lines at the multiples of 10.
  const Raster grid = RenderPicture(picture, PaletteKind::Ega, 9, true);
  ASSERT_EQ(grid.width, 21);
  ASSERT_EQ(grid.height, 11);
  for (int y = 0; y < grid.height; ++y)
    for (int x = 0; x < grid.width; ++x) {
      // A cell and the line before it take 10 pixels together, and one more line closes the far
      // side: 2 x 10 + 1 = 21 wide and 1 x 10 + 1 = 11 high. The line test comes first, since a
      // pixel on a line belongs to no cell; lines have colour 15.
      const uint8_t expected = x % 10 == 0 || y % 10 == 0 ? 15 : x < 10 ? 4 : 1;
      ASSERT_EQ(grid.indices[static_cast<size_t>(y * grid.width + x)], expected) << x << "," << y;
    }
}

TEST_F(PixconvFiles, GridWithoutScaleDrawsTheEditorsCells) {
  WriteFile(dir / "A.PIX", Pix(3, 2, {1, 2, 3, 4, 5, 6}));
  Result r = Pixconv({"export", Path("A.PIX"), Path("grid.png"), "--grid"});
  ASSERT_EQ(r.code, 0) << r.err;
  PngImage png = Decoded(ReadFile(dir / "grid.png"));
  // The grid alone implies scale 9: 3 x 10 + 1 = 31 and 2 x 10 + 1 = 21.
  EXPECT_EQ(png.width, 31);
  EXPECT_EQ(png.height, 21);
  // The point (25, 15) lies in column 2 of row 1, the sixth cell, which holds 6. The point (25,
  // 10) checked next is on the line between the two rows.
  EXPECT_EQ(png.indices[static_cast<size_t>(15 * 31 + 25)], 6);
  EXPECT_EQ(png.indices[static_cast<size_t>(10 * 31 + 25)], 15);

  r = Pixconv({"export", Path("A.PIX"), Path("big.png"), "--scale=4"});
  ASSERT_EQ(r.code, 0) << r.err;
  png = Decoded(ReadFile(dir / "big.png"));
  EXPECT_EQ(png.width, 12);
  EXPECT_EQ(png.height, 8);
  EXPECT_EQ(png.indices.back(), 6);
}

// ---- Import: nearest colours, palettes, transparency ------------------------

TEST_F(PixconvFiles, ImportTakesTheNearestColourAndCountsTheInexactPixels) {
  const auto& ega = EgaPalette();
  // Near white, exact red, near blue, exact black.
  WriteFile(dir / "in.png", DirectPng(4, 1, {0xF0F0F0FF, Rgba(ega[4]), 0x1010B0FF, 0x000000FF}, PNG_FORMAT_RGB));
  const Result r = Pixconv({"import", Path("in.png"), Path("A.PIX"), "--palette", "ega"});
  ASSERT_EQ(r.code, 0) << r.err;
  // 0xF0F0F0 is nearest to white, colour 15, and 0x1010B0 to blue, colour 1. The other two match a
  // palette colour exactly, so 2 of 4 are counted.
  EXPECT_EQ(ReadFile(dir / "A.PIX"), Pix(4, 1, {15, 4, 1, 0}));
  EXPECT_NE(r.out.find("2 of 4 pixels not exact"), std::string::npos) << r.out;
}

TEST_F(PixconvFiles, ImportChoosesVgaWhenAColourIsNotOneOfTheSixteen) {
  // This grey is missing from the 16 colours, so the whole picture has to go to the 256. The green
  // keeps its number 2 there, as the expected file shows.
  const Rgb grey = VgaPalette()[24];
  WriteFile(dir / "in.png", DirectPng(2, 1, {Rgba(grey), Rgba(EgaPalette()[2])}, PNG_FORMAT_RGB));
  const Result r = Pixconv({"import", Path("in.png"), Path("A.PIX")});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("vga palette"), std::string::npos) << r.out;
  EXPECT_EQ(ReadFile(dir / "A.PIX"), Pix(2, 1, {24, 2}));
}

TEST_F(PixconvFiles, TransparencyIsLaidOverBlackAndGreyIsRead) {
  WriteFile(dir / "rgba.png", DirectPng(2, 1, {0xFFFFFF00, 0xFFFFFFFF}, PNG_FORMAT_RGBA));
  Result r = Pixconv({"import", Path("rgba.png"), Path("A.PIX")});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(ReadFile(dir / "A.PIX"), Pix(2, 1, {0, 15}));

  // The alpha parts play no role here, as DirectPng writes one grey byte for each pixel. 0x55 is
  // 85, the dark grey 8, and 0xAA is 170, the light grey 7.
  WriteFile(dir / "grey.png", DirectPng(2, 1, {0x55555500, 0xAAAAAAFF}, PNG_FORMAT_GRAY));
  r = Pixconv({"import", Path("grey.png"), Path("B.PIX")});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(ReadFile(dir / "B.PIX"), Pix(2, 1, {8, 7}));
}

// Every pixel of a PNG as RGBA, alpha kept.
std::vector<uint32_t> RgbaPixels(const std::string& png) {
  // Reads through libpng's simple interface and not through DecodePng, so the tests see the alpha
  // as another program would. The format must be set between the two calls: the first fills in the
  // size and the file's own format, and both the buffer size and the conversion made by the second
  // depend on it.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  EXPECT_NE(png_image_begin_read_from_memory(&image, png.data(), png.size()), 0);
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(image));
  EXPECT_NE(png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr), 0);
  std::vector<uint32_t> pixels;
  for (size_t i = 0; i + 3 < bytes.size(); i += 4)
    pixels.push_back(uint32_t{bytes[i]} << 24 | uint32_t{bytes[i + 1]} << 16 | uint32_t{bytes[i + 2]} << 8 |
                     bytes[i + 3]);
  return pixels;
}

TEST_F(PixconvFiles, TransparentColourIsTheOnlyOneSeeThrough) {
  const auto& ega = EgaPalette();
  // In 256 colours 16 is black too, and stays opaque.
  WriteFile(dir / "A.PIX", Pix(3, 1, {0, 4, 16}));
  // Colours 0 and 16 look the same, so this passes only if transparency is tied to the colour
  // number and not to the colour shown.
  Result r = Pixconv({"export", Path("A.PIX"), Path("a.png"), "--transparent", "0"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(RgbaPixels(ReadFile(dir / "a.png")),
            (std::vector<uint32_t>{Rgba(ega[0], 0), Rgba(ega[4]), Rgba(ega[0])}));
  // The number as the screen shows it: 20 in 16 colours is 4.
  WriteFile(dir / "B.PIX", Pix(2, 1, {4, 1}));
  r = Pixconv({"export", Path("B.PIX"), Path("b.png"), "--transparent=20", "--palette", "ega", "--scale", "2"});
  ASSERT_EQ(r.code, 0) << r.err;
  // 20 is 16 + 4, so its low 4 bits pick colour 4. At scale 2 the two cells become 4 x 2 pixels,
  // listed here row by row.
  EXPECT_EQ(RgbaPixels(ReadFile(dir / "b.png")),
            (std::vector<uint32_t>{Rgba(ega[4], 0), Rgba(ega[4], 0), Rgba(ega[1]), Rgba(ega[1]),
                                   Rgba(ega[4], 0), Rgba(ega[4], 0), Rgba(ega[1]), Rgba(ega[1])}));
  // Transparent black comes back as colour 0.
  WriteFile(dir / "C.PIX", Pix(2, 1, {0, 14}));
  ASSERT_EQ(Pixconv({"export", Path("C.PIX"), Path("c.png"), "--transparent", "0"}).code, 0);
  ASSERT_EQ(Pixconv({"import", Path("c.png"), Path("BACK.PIX")}).code, 0);
  EXPECT_EQ(ReadFile(dir / "BACK.PIX"), ReadFile(dir / "C.PIX"));
}

// Fully and half-transparent pixels count as not exact and are said so; the
// former become colour 0, or the --transparent colour, the latter are laid
// over black, or over that colour, and take the nearest colour.
TEST_F(PixconvFiles, ImportTellsTransparentPixelsAndTakesTheGivenColour) {
  const auto& ega = EgaPalette();
  // Transparent white, white at 200 of 255, exact green, near white.
  WriteFile(dir / "in.png",
            DirectPng(4, 1, {0xFFFFFF00, 0xFFFFFFC8, Rgba(ega[2]), 0xF0F0F0FF}, PNG_FORMAT_RGBA));
  struct Case {
    std::vector<std::string> options;
    std::vector<int> cells;
    std::string told;
  };
  // White at 200 of 255 over black becomes a grey of 200, which is 30 away from the 170 of colour
  // 7 and 55 away from the 255 of colour 15, so it becomes 7. Over yellow (255, 255, 85) red and
  // green stay 255 and blue comes to about 218, much nearer to white's 255 than to yellow's 85, so
  // it becomes 15.
  const Case cases[] = {
      {{}, {0, 7, 2, 15},
       "3 of 4 pixels not exact: 1 fully transparent, made colour 0; 1 half-transparent, laid over black and "
       "given the nearest colour; 1 given the nearest colour\n"},
      // Over yellow, 200 of white is nearer white than yellow.
      {{"--transparent", "14"}, {14, 15, 2, 15},
       "3 of 4 pixels not exact: 1 fully transparent, made colour 14; 1 half-transparent, laid over colour 14 "
       "and given the nearest colour; 1 given the nearest colour\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.options));
    // Both cases write A.PIX, so the second one needs --force to replace the file of the first.
    std::vector<std::string> line = {"import", Path("in.png"), Path("A.PIX"), "--palette", "ega", "--force"};
    line.insert(line.end(), c.options.begin(), c.options.end());
    const Result r = Pixconv(line);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(ReadFile(dir / "A.PIX"), Pix(4, 1, c.cells));
    // The comparison starts behind the first semicolon, which follows the palette's name, and
    // covers as many characters as the expected text. Its closing line end is part of the match,
    // so nothing more may follow on that line.
    EXPECT_EQ(r.out.substr(r.out.find("; ") + 2, c.told.size()), c.told) << r.out;
  }
  // A picture wholly see-through, in colours of the palette, is not "every
  // pixel exact".
  WriteFile(dir / "clear.png", DirectPng(2, 1, {0x00000000, Rgba(ega[4], 0)}, PNG_FORMAT_RGBA));
  const Result clear = Pixconv({"import", Path("clear.png"), Path("C.PIX")});
  ASSERT_EQ(clear.code, 0) << clear.err;
  EXPECT_NE(clear.out.find("2 of 2 pixels not exact: 2 fully transparent, made colour 0\n"), std::string::npos)
      << clear.out;
  // A colour above 15 chooses the 256 colours.
  const Result vga = Pixconv({"import", Path("clear.png"), Path("V.PIX"), "--transparent", "200"});
  ASSERT_EQ(vga.code, 0) << vga.err;
  EXPECT_EQ(ReadFile(dir / "V.PIX"), Pix(2, 1, {200, 200}));
  EXPECT_NE(vga.out.find("vga palette"), std::string::npos) << vga.out;
}

// A palette PNG exported with a see-through colour comes back byte for byte
// when the import names the same colour; without it those cells are 0.
TEST_F(PixconvFiles, ATransparentColourComesBackWhenTheImportNamesIt) {
  WriteFile(dir / "A.PIX", Pix(3, 1, {4, 1, 4}));
  ASSERT_EQ(Pixconv({"export", Path("A.PIX"), Path("a.png"), "--transparent", "4"}).code, 0);
  Result r = Pixconv({"import", Path("a.png"), Path("B.PIX"), "--transparent", "4"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(ReadFile(dir / "B.PIX"), ReadFile(dir / "A.PIX"));
  r = Pixconv({"import", Path("a.png"), Path("C.PIX")});
  ASSERT_EQ(r.code, 0) << r.err;
  // Without the option the two cells of colour 4 are just see-through pixels to the import, and it
  // gives them colour 0. The opaque cell keeps its 1.
  EXPECT_EQ(ReadFile(dir / "C.PIX"), Pix(3, 1, {0, 1, 0}));
  EXPECT_NE(r.out.find("2 of 3 pixels not exact: 2 fully transparent, made colour 0\n"), std::string::npos) << r.out;
}

// A save in place that was killed left its backup: pixconv, reading the
// picture, puts the old picture back first and says so.
TEST_F(PixconvFiles, PutsBackTheBackupOfAnInterruptedSave) {
  WriteFile(dir / "A.PIX", "2\r\n2\r\n4\r\n0\r\n15\r\n1\r\n7\r\n");  // half written
  // The backup's name carries a process number, and the test needs one whose process has ended.
  // The child leaves at once through _exit, so it does not run the test program's exit handlers,
  // and waitpid clears it from the process table.
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  waitpid(gone, nullptr, 0);
  WriteFile(dir / (".A.PIX." + std::to_string(gone) + "-1.bak"), Pix(1, 1, {4}));
  const Result r = Pixconv({"export", Path("A.PIX"), Path("a.png")});
  ASSERT_EQ(r.code, 0) << r.err;
  // The message about the backup is the whole of standard error, and the command still ends with
  // 0: putting the picture back is reported, not treated as a failure.
  EXPECT_EQ(r.err, "pixconv: " + Path("A.PIX") + " was put back from the backup of an interrupted save\n");
  EXPECT_EQ(ReadFile(dir / "A.PIX"), Pix(1, 1, {4}));
  EXPECT_FALSE(fs::exists(dir / (".A.PIX." + std::to_string(gone) + "-1.bak")));
}

TEST(PixconvNearest, TiesGoToTheLowestNumber) {
  const std::vector<Rgb> palette = PaletteColours(PaletteKind::Vga);
  // Colour 16 is black like colour 0, and the unused top entries are too.
  EXPECT_EQ(NearestColour({0, 0, 0}, palette), 0);
  EXPECT_EQ(NearestColour({255, 255, 255}, palette), 15);
  // A colour that is in neither palette slot exactly but very close to black goes to 0.
  EXPECT_EQ(NearestColour({1, 0, 2}, PaletteColours(PaletteKind::Ega)), 0);
}

TEST_F(PixconvFiles, ImportSizeLimits) {
  WriteFile(dir / "wide.png", DirectPng(31, 2, std::vector<uint32_t>(62, 0xFFFFFFFF), PNG_FORMAT_RGB));
  // 31 is one more than the editor's 30, a limit that --force lifts, as the second run shows.
  Result r = Pixconv({"import", Path("wide.png"), Path("W.PIX")});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "pixconv: " + Path("wide.png") +
                       " is 31 x 2 pixels, larger than the editor's 30 x 30; add --force to import it all the same\n");
  EXPECT_FALSE(fs::exists(dir / "W.PIX"));

  r = Pixconv({"import", Path("wide.png"), Path("W.PIX"), "--force"});
  ASSERT_EQ(r.code, 0) << r.err;
  PixFile file;
  file.bytes = ReadFile(dir / "W.PIX");
  PixPicture picture;
  ASSERT_TRUE(ReadPixPicture(file, &picture));
  EXPECT_EQ(picture.width, 31);
  EXPECT_EQ(picture.height, 2);
  EXPECT_EQ(picture.cells, std::vector<int16_t>(62, 15));

  // A PIX file's sizes end at 127, force or not.
  WriteFile(dir / "huge.png", DirectPng(128, 1, std::vector<uint32_t>(128, 0), PNG_FORMAT_RGB));
  // 127 is the largest value of the signed byte that holds a PIX size; 128 would read back as
  // -128. No option can lift this limit, and nothing may be written.
  r = Pixconv({"import", Path("huge.png"), Path("H.PIX"), "--force"});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("at most 127 x 127"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(dir / "H.PIX"));
}

// ---- Pictures of whole blocks --------------------------------------------

// RGBA pixels of cells (colour numbers of the 256-colour palette, columns x
// rows of them) drawn at block pixels a cell.
std::vector<uint32_t> Blocks(int columns, int rows, const std::vector<int>& cells, int block) {
  std::vector<uint32_t> pixels;
  for (int y = 0; y < rows * block; ++y)
    for (int x = 0; x < columns * block; ++x)
      pixels.push_back(Rgba(VgaPalette()[static_cast<size_t>(cells[(y / block) * columns + x / block])]));
  return pixels;
}

// Export at a scale and import again gives the very file back, whatever
// larger blocks its cells make (here one colour, and four quadrants): the
// scale is told in the PNG itself.
TEST_F(PixconvFiles, ExportAtAScaleImportsAsTheVeryFile) {
  std::vector<int> quadrants;
  for (int r = 0; r < 30; ++r)
    for (int c = 0; c < 30; ++c) quadrants.push_back((r < 15 ? 0 : 2) + (c < 15 ? 0 : 1) + 16 * (r % 2));
  const std::pair<std::string, std::string> pictures[] = {
      {"black", Pix(30, 30, std::vector<int>(900, 0))},
      {"quadrants", Pix(30, 30, quadrants)},
      {"small", Pix(3, 2, {40, 16, 255, 31, 0, 248})},
  };
  for (const auto& [name, text] : pictures) {
    for (const char* scale : {"2", "8", "32", "64"}) {
      SCOPED_TRACE(name + " at " + scale);
      WriteFile(dir / "IN.PIX", text);
      ASSERT_EQ(Pixconv({"export", Path("IN.PIX"), Path("out.png"), "--scale", scale, "--force"}).code, 0);
      const Result r = Pixconv({"import", Path("out.png"), Path("OUT.PIX"), "--force"});
      ASSERT_EQ(r.code, 0) << r.err;
      EXPECT_EQ(ReadFile(dir / "OUT.PIX"), text);
      EXPECT_NE(r.out.find(std::string("read as ") + scale + " x " + scale + " blocks, "), std::string::npos) << r.out;
    }
  }
}

// A PNG that tells no scale: one too large to take pixel by pixel is read
// with the largest block that makes every block one colour; --scale N says
// the block outright; a picture of no such blocks is refused as before.
TEST_F(PixconvFiles, ImportReadsWholeBlocksAsCells) {
  const std::vector<int> cells = {1, 2, 3, 4, 5, 40};  // 3 x 2, no two alike
  std::vector<int> stripes;  // 32 x 32, no two columns side by side alike
  for (int i = 0; i < 32 * 32; ++i) stripes.push_back(1 + i % 2);
  struct Case {
    const char* name;
    int columns, rows, block;
    std::vector<int> cells;
    std::vector<std::string> options;
    int code;
    std::string said;     // in the report or the refusal
    std::string written;  // the PIX file, when one is
  };
  const std::vector<Case> cases = {
      {"16 x 16 blocks", 3, 2, 16, cells, {}, 0, "3 x 2 cells, read as 16 x 16 blocks, vga palette; every pixel exact",
       Pix(3, 2, cells)},
      {"the largest block", 2, 2, 40, {0, 0, 0, 0}, {}, 0, "1 x 1 cells, read as 80 x 80 blocks", Pix(1, 1, {0})},
      {"small enough as it is", 3, 2, 5, cells, {}, 0, "15 x 10 cells, vga palette", ""},
      {"--scale outright", 3, 2, 5, cells, {"--scale", "5"}, 0, "3 x 2 cells, read as 5 x 5 blocks", Pix(3, 2, cells)},
      {"--scale 1 outright", 2, 1, 3, {1, 2}, {"--scale", "1"}, 0, "6 x 3 cells, ega palette", ""},
      {"--scale that does not divide", 3, 2, 5, cells, {"--scale", "4"}, 1,
       "is 15 x 10 pixels, not whole 4 x 4 blocks of one colour", ""},
      {"--scale over blocks of two colours", 3, 2, 4, cells, {"--scale", "8"}, 1,
       "is 12 x 8 pixels, not whole 8 x 8 blocks of one colour", ""},
      {"--force takes it as it is up to 127", 31, 1, 2, std::vector<int>(31, 7), {"--force"}, 0,
       "62 x 2 cells, ega palette", ""},
      {"--force looks for blocks past 127", 64, 1, 2, std::vector<int>(64, 7), {"--force"}, 0,
       "64 x 1 cells, read as 2 x 2 blocks", Pix(64, 1, std::vector<int>(64, 7))},
      {"blocks that leave it too large", 32, 32, 2, stripes, {}, 1,
       "is 64 x 64 pixels, read as 2 x 2 blocks 32 x 32 cells, larger than the editor's 30 x 30; add --force", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(dir / "OUT.PIX");
    WriteFile(dir / "in.png", DirectPng(c.columns * c.block, c.rows * c.block,
                                        Blocks(c.columns, c.rows, c.cells, c.block), PNG_FORMAT_RGB));
    std::vector<std::string> line = {"import", Path("in.png"), Path("OUT.PIX")};
    line.insert(line.end(), c.options.begin(), c.options.end());
    const Result r = Pixconv(line);
    EXPECT_EQ(r.code, c.code) << r.err;
    EXPECT_NE((c.code == 0 ? r.out : r.err).find(c.said), std::string::npos) << r.out << r.err;
    if (!c.written.empty()) {
      EXPECT_EQ(ReadFile(dir / "OUT.PIX"), c.written);
    }
    if (c.code != 0) {
      EXPECT_FALSE(fs::exists(dir / "OUT.PIX"));
    }
  }
  // One pixel off its block: no block fits, so the old refusal stands.
  std::vector<uint32_t> pixels = Blocks(3, 2, cells, 16);
  pixels[17] = Rgba(VgaPalette()[9]);
  WriteFile(dir / "off.png", DirectPng(48, 32, pixels, PNG_FORMAT_RGB));
  const Result r = Pixconv({"import", Path("off.png"), Path("OFF.PIX")});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "pixconv: " + Path("off.png") +
                       " is 48 x 32 pixels, larger than the editor's 30 x 30; add --force to import it all the same\n");
}

// ---- Replacing files ------------------------------------------------------

TEST_F(PixconvFiles, AnExistingFileIsReplacedOnlyWithForce) {
  WriteFile(dir / "A.PIX", Pix(1, 1, {3}));
  WriteFile(dir / "in.png", DirectPng(1, 1, {Rgba(EgaPalette()[5])}, PNG_FORMAT_RGB));
  WriteFile(dir / "old.png", "keep me");
  WriteFile(dir / "OLD.PIX", "keep me too");

  struct Case {
    std::vector<std::string> args;
    const char* target;
    const char* kept;
  };
  const Case cases[] = {{{"export", Path("A.PIX"), Path("old.png")}, "old.png", "keep me"},
                        {{"import", Path("in.png"), Path("OLD.PIX")}, "OLD.PIX", "keep me too"}};
  for (const Case& c : cases) {
    Result r = Pixconv(c.args);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "pixconv: " + Path(c.target) + " exists; add --force to replace it\n");
    EXPECT_EQ(ReadFile(dir / c.target), c.kept);

    std::vector<std::string> forced = c.args;
    // The same command with --force added must succeed, which shows that the existing file was the
    // one reason for the refusal.
    forced.push_back("--force");
    r = Pixconv(forced);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(ReadFile(dir / c.target), c.kept);
  }
  EXPECT_EQ(ReadFile(dir / "OLD.PIX"), Pix(1, 1, {5}));
  // The exact listing also shows that neither the refused runs nor the forced ones left a
  // temporary file in the directory.
  EXPECT_EQ(Listing(dir.path()), (std::vector<std::string>{"A.PIX", "OLD.PIX", "in.png", "old.png"}));
}

// Without --force, a file that appears while pixconv works is not replaced
// either: the new file is put in place only where nothing is.
TEST_F(PixconvFiles, AFileThatAppearsMeanwhileIsKeptWithoutForce) {
  WriteFile(dir / "A.PIX", Pix(1, 1, {3}));
  WriteFile(dir / "in.png", DirectPng(1, 1, {Rgba(EgaPalette()[5])}, PNG_FORMAT_RGB));
  const std::vector<std::vector<std::string>> commands = {{"export", Path("A.PIX"), Path("new.png")},
                                                          {"import", Path("in.png"), Path("NEW.PIX")}};
  for (const auto& args : commands) {
    const std::string target = args[2];
    Result r;
    {
      // The hook runs just ahead of the call that puts the finished file in place. By then an
      // earlier look at the target has found nothing, so only a rename that refuses to replace can
      // still notice the rival file. The block ends the injection before the results are checked.
      InjectedFaults faults;
      faults.before = [&](Call call) {
        if (call == Call::RenameNoReplace) WriteFile(target, "theirs");
      };
      r = Pixconv(args);
    }
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "pixconv: " + target + " exists; add --force to replace it\n");
    EXPECT_EQ(ReadFile(target), "theirs");
  }
  EXPECT_EQ(Listing(dir.path()), (std::vector<std::string>{"A.PIX", "NEW.PIX", "in.png", "new.png"}));
}

// Names up to the longest a directory holds: the temporary file's name is
// shortened to fit.
TEST_F(PixconvFiles, WritesTheLongestNames) {
  WriteFile(dir / "A.PIX", Pix(1, 1, {3}));
  // 255 bytes is the usual limit for one name on Linux file systems, and the 4 bytes of .png are
  // counted in. A temporary name made by adding to the target's would be too long for it. Each
  // length is written twice because placing a new file and replacing an old one with --force take
  // different calls.
  for (const size_t length : {236u, 255u}) {
    const std::string target = Path(std::string(length - 4, 'n') + ".png");
    Result r = Pixconv({"export", Path("A.PIX"), target});
    EXPECT_EQ(r.code, 0) << r.err;
    r = Pixconv({"export", Path("A.PIX"), target, "--force"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Decoded(ReadFile(target)).width, 1);
  }
  // The source picture and the two PNGs, with no temporary file beside them.
  EXPECT_EQ(Listing(dir.path()).size(), 3u);
}

// A file of the system that says it is empty and holds far more.
TEST_F(PixconvFiles, ShowStopsAtTheLimit) {
  // The size the system reports for this file is 0, so a check of that size alone would let it
  // pass. The limit has to be applied to the bytes as they are read.
  const Result r = Pixconv({"show", "/proc/self/pagemap"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "pixconv: cannot read /proc/self/pagemap: File too large\n");
  EXPECT_EQ(r.out, "");
}

// ---- Bad input: one line, exit code 1, nothing written ------------------------

struct BadCase {
  const char* name;
  // Since an empty text stands for a missing file, a case of a file with no bytes cannot be
  // written in this table.
  std::string input;      // the input file's bytes; empty: no input file at all
  bool pixInput;          // export (PIX in) or import (PNG in)
  std::string message;    // what the line on standard error holds
};

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class PixconvBadInput : public PixconvFiles, public testing::WithParamInterface<BadCase> {};

std::string TruncatedPng() {
  std::string png = DirectPng(4, 4, std::vector<uint32_t>(16, 0x123456FF), PNG_FORMAT_RGB);
  // The end chunk takes the last 12 bytes, so cutting 20 also removes the 8 bytes before it, and
  // the chunk ahead of it is incomplete too.
  return png.substr(0, png.size() - 20);
}

std::string BadChecksumPng() {
  std::string png = DirectPng(4, 4, std::vector<uint32_t>(16, 0x123456FF), PNG_FORMAT_RGB);
  // The signature takes 8 bytes, the chunk's length and type 8 more and the width 4, so byte 20 is
  // the top byte of the height. The checksum no longer matches, and the message must speak of a
  // damaged file and not of a picture that is too high.
  png[20] ^= 0x01;  // a byte of the header chunk
  return png;
}

TEST_P(PixconvBadInput, OneLineExitCodeOneNothingWritten) {
  const BadCase& c = GetParam();
  const std::string in = c.pixInput ? "IN.PIX" : "in.png";
  const std::string out = c.pixInput ? "out.png" : "OUT.PIX";
  if (!c.input.empty()) WriteFile(dir / in, c.input);
  const auto before = Listing(dir.path());
  const Result r = Pixconv({c.pixInput ? "export" : "import", Path(in), Path(out)});
  // Exit code 1 stands for a file that cannot be used, as opposed to 2 for a wrong command line.
  // The message has to be a single line that begins with the program's name, and the listing must
  // be the same as before the run.
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_EQ(r.err.rfind("pixconv: ", 0), 0u) << r.err;
  EXPECT_EQ(Listing(dir.path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Files, PixconvBadInput,
    testing::Values(BadCase{"MissingPix", "", true, "File not found"},
                    BadCase{"NoNumberInACell", "2\r\n2\r\n4\r\n12abc\r\n", true, "IN.PIX: " + NoNumberFailure(4).what},
                    BadCase{"NoNumberInTheWidth", "wide\r\n2\r\n", true, "IN.PIX: " + NoNumberFailure(1).what},
                    BadCase{"NoCells", "\r\n", true, "has no cells to export (width 0, height 0)"},
                    BadCase{"NegativeWidth", "-56\r\n3\r\n1\r\n", true, "(width -56, height 3)"},
                    BadCase{"MissingPng", "", false, "File not found"},
                    BadCase{"TextNotPng", "2\r\n2\r\n", false, "in.png: not a PNG file"},
                    BadCase{"PixAsPng", Pix(1, 1, {4}), false, "not a PNG file"},
                    BadCase{"TruncatedPng", TruncatedPng(), false, "in.png: damaged PNG file"},
                    BadCase{"BadChecksum", BadChecksumPng(), false, "in.png: damaged PNG file"},
                    BadCase{"SignatureOnly", std::string("\x89PNG\r\n\x1a\n", 8), false, "damaged PNG file"}),
    [](const auto& param) { return std::string(param.param.name); });

// ---- PNG files built chunk by chunk -----------------------------------------

void AppendBigEndian(std::string& to, uint32_t value) {
  // The cast keeps the low 8 bits after each shift, so the highest byte goes out first: 258
  // becomes 0, 0, 1, 2.
  for (int shift = 24; shift >= 0; shift -= 8) to += static_cast<char>(value >> shift);
}

std::string Chunk(const std::string& type, const std::string& data) {
  std::string chunk;
  AppendBigEndian(chunk, static_cast<uint32_t>(data.size()));
  chunk += type + data;
  // The checksum covers the type and the data but not the length in front of them, whereas the
  // length counts the data alone. A chunk is therefore 12 bytes longer than its data, a number
  // that several offsets below build on.
  const std::string covered = type + data;
  AppendBigEndian(chunk, static_cast<uint32_t>(
                             crc32(0, reinterpret_cast<const Bytef*>(covered.data()), static_cast<uInt>(covered.size()))));
  return chunk;
}

const std::string kSignature("\x89PNG\r\n\x1a\n", 8);

std::string HeaderData(uint32_t width, uint32_t height, int depth, int colourType, int interlace = 0,
                       int compression = 0, int filter = 0) {
  std::string data;
  AppendBigEndian(data, width);
  AppendBigEndian(data, height);
  // The bytes go out as depth, colour type, compression, filter and interlace, which is not the
  // order of the parameters: interlace comes before compression there. Width, height and these
  // five make 13 bytes.
  for (const int field : {depth, colourType, compression, filter, interlace}) data += static_cast<char>(field);
  return data;
}

std::string Deflated(const std::string& raw, int level = 9) {
  // compressBound gives a size that is enough for whatever level is used, and compress2 sets it to
  // the length really written. Level 0 stores the bytes without shrinking them.
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::string out(size, '\0');
  EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
                      static_cast<uLong>(raw.size()), level),
            Z_OK);
  out.resize(size);
  return out;
}

std::string Inflated(const std::string& compressed) {
  z_stream stream{};
  EXPECT_EQ(inflateInit(&stream), Z_OK);
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
  stream.avail_in = static_cast<uInt>(compressed.size());
  std::string out;
  int status = Z_OK;
  // The buffer is handed over afresh on each pass, and what was filled is appended, so the result
  // may be much longer than 65536 bytes. Damaged or cut-off input makes inflate return something
  // other than Z_OK, which ends the loop and fails the check after it.
  while (status == Z_OK) {
    char buffer[65536];
    stream.next_out = reinterpret_cast<Bytef*>(buffer);
    stream.avail_out = sizeof buffer;
    status = inflate(&stream, Z_NO_FLUSH);
    out.append(buffer, sizeof buffer - stream.avail_out);
  }
  EXPECT_EQ(status, Z_STREAM_END);
  inflateEnd(&stream);
  return out;
}

// A PNG of the header, the chunks before the image data, and the compressed
// image data in chunks of at most `split` bytes.
std::string PngFile(const std::string& header, const std::string& compressed, const std::string& before = "",
                    size_t split = 1 << 20) {
  std::string png = kSignature + Chunk("IHDR", header) + before;
  // The compressed data is one stream that may be cut at any byte, so the chunks need no care
  // about where they split. With the default of 1 MiB a small picture gets a single chunk.
  for (size_t at = 0; at < compressed.size(); at += split) png += Chunk("IDAT", compressed.substr(at, split));
  return png + Chunk("IEND", "");
}

// A PNG written by libpng itself, with the pixel bytes of a simple pattern,
// interlaced or not, at the compression level given.
std::string LibpngPng(int width, int height, int depth, int colourType, bool interlaced, int level) {
  std::string png;
  png_structp write = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(write);
  // libpng hands each piece of output to this function, which finds the string again through the
  // pointer given here. The string must outlive the writer, and it does, as it is destroyed after
  // png_destroy_write_struct.
  png_set_write_fn(
      write, &png,
      [](png_structp p, png_bytep data, png_size_t size) {
        static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(data), size);
      },
      nullptr);
  png_set_compression_level(write, level);
  png_set_IHDR(write, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), depth, colourType,
               interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> palette;
  // A palette picture of depth d can hold the numbers 0 to 2^d - 1, so that many entries are made
  // and no pixel bits can point past them. The stop at 256 matters at depth 16, where the palette
  // is built but not used.
  for (int i = 0; i < (1 << depth) && i < 256; ++i) {
    const Rgb c = VgaPalette()[static_cast<size_t>(i)];
    palette.push_back({c.r, c.g, c.b});
  }
  if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_PLTE(write, info, palette.data(), static_cast<int>(palette.size()));
  png_write_info(write, info);
  // Ask libpng for the row length, since pixels of less than 8 bits share bytes: 9 pixels of 4
  // bits are 36 bits and take 5 bytes.
  const size_t rowBytes = png_get_rowbytes(write, info);
  std::vector<png_byte> pixels(rowBytes * static_cast<size_t>(height));
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<png_byte>(i * 2654435761u >> 13);
  std::vector<png_bytep> rows;
  for (int y = 0; y < height; ++y) rows.push_back(pixels.data() + rowBytes * static_cast<size_t>(y));
  // For an interlaced picture png_write_image makes all the passes itself from the full rows, so
  // the caller prepares the same rows in both cases.
  png_write_image(write, rows.data());
  png_write_end(write, nullptr);
  png_destroy_write_struct(&write, &info);
  return png;
}

// The same PNG with its image data in one chunk, inflated and given `extra`
// bytes more before it is deflated again.
std::string WithMoreImageData(const std::string& png, const std::string& extra) {
  std::string compressed, before, after;
  bool seen = false;
  // Walking starts behind the 8 bytes of the signature and moves on by the data plus the 12 bytes
  // of length, type and checksum. The bytes are made unsigned before they are shifted, because a
  // char of 128 or more may be negative and would spoil the length.
  for (size_t pos = 8; pos + 12 <= png.size();) {
    const uint32_t length = static_cast<uint32_t>(static_cast<unsigned char>(png[pos])) << 24 |
                            static_cast<uint32_t>(static_cast<unsigned char>(png[pos + 1])) << 16 |
                            static_cast<uint32_t>(static_cast<unsigned char>(png[pos + 2])) << 8 |
                            static_cast<unsigned char>(png[pos + 3]);
    const std::string type = png.substr(pos + 4, 4);
    if (type == "IDAT") {
      // The pieces are joined before anything is inflated, as one compressed stream may run
      // through several IDAT chunks.
      compressed += png.substr(pos + 8, length);
      seen = true;
    } else if (type != "IHDR" && type != "IEND") {
      (seen ? after : before) += png.substr(pos, 12 + length);
    }
    pos += 12 + length;
  }
  // The header's 13 bytes begin at 16, behind the signature and the length and type of IHDR.
  // PngFile then makes new checksums, so the extra bytes are the one thing about the new file that
  // can be refused.
  std::string out = PngFile(png.substr(16, 13), Deflated(Inflated(compressed) + extra), before);
  out.insert(out.size() - 12, after);  // before IEND
  return out;
}

// The raw image data of a picture that is not interlaced: every row its
// filter byte 0 and zero pixels.
std::string ZeroRows(int width, int height, int bytesPerPixel) {
  // For 30 x 30 RGB this is 30 x (1 + 90) = 2730 bytes.
  return std::string(static_cast<size_t>(height) * (1 + static_cast<size_t>(width) * bytesPerPixel), '\0');
}

// The same with pixels that deflate does not shrink.
std::string NoiseRows(int width, int height, int bytesPerPixel) {
  std::string bytes = ZeroRows(width, height, bytesPerPixel);
  const size_t row = 1 + static_cast<size_t>(width) * bytesPerPixel;
  uint32_t state = 12345;
  for (size_t i = 0; i < bytes.size(); ++i) {
    // A simple pseudo-random sequence with a fixed start, so each run gets the same bytes. The
    // shift takes the upper bits, because the lowest bits of such a sequence repeat after a few
    // steps.
    state = state * 1103515245u + 12345u;
    // The first byte of each row stays 0, since it names the row's filter and a random value there
    // would make the picture invalid.
    if (i % row != 0) bytes[i] = static_cast<char>(state >> 23);
  }
  return bytes;
}

// ---- Image data beyond what the picture needs ------------------------------

struct ImageDataCase {
  const char* name;
  std::string png;
  std::string message;  // empty: imported
};

void PrintTo(const ImageDataCase& c, std::ostream* os) { *os << c.name; }

class PixconvImageData : public PixconvFiles, public testing::WithParamInterface<ImageDataCase> {};

// A 30 x 30 picture followed by hidden data in its image data: refused before
// it is decoded, whether the data is long (refused by its compressed length,
// before anything is inflated) or short and highly compressed (refused once
// inflating passes what the picture needs). A 30 x 30 RGB picture needs
// 30 x (1 + 90) = 2730 bytes inflated; RGBA at 16 bits 30 x (1 + 240) = 7230;
// grey 30 x 31 = 930, so at most 2 x 930 + 4096 = 5956 compressed.
TEST_P(PixconvImageData, HiddenDataIsRefusedBeforeDecoding) {
  const ImageDataCase& c = GetParam();
  WriteFile(dir / "in.png", c.png);
  // --force is needed for the case of 127 x 127, which is beyond the editor's 30 x 30; without it
  // the size would be refused and the image data would not be what decides.
  const Result r = Pixconv({"import", Path("in.png"), Path("OUT.PIX"), "--force"});
  if (c.message.empty()) {
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(fs::exists(dir / "OUT.PIX"));
    return;
  }
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, "");
  // The whole message is compared, so the case also fixes which of the two bounds refused the file
  // and the number of bytes it worked out.
  EXPECT_EQ(r.err, "pixconv: " + Path("in.png") + ": " + c.message + "\n");
  EXPECT_FALSE(fs::exists(dir / "OUT.PIX"));
}

// 10 x 2^20 zero bytes, which deflate shrinks to about a thousandth.
const std::string kTenMegabytes(10 << 20, '\0');

// OneByteMore holds 2731 bytes where 2730 are needed, the smallest excess there is. The two large
// cases have the same tail of zeros but different kinds of pixel: RGBA at 16 bits allows 2 x 7230
// + 4096 = 18556 compressed bytes and so gets as far as inflating, while grey is stopped by its
// 5956.
INSTANTIATE_TEST_SUITE_P(
    Bounds, PixconvImageData,
    testing::Values(
        ImageDataCase{"Exact", PngFile(HeaderData(30, 30, 8, 2), Deflated(ZeroRows(30, 30, 3))), ""},
        ImageDataCase{"OneByteMore", PngFile(HeaderData(30, 30, 8, 2), Deflated(ZeroRows(30, 30, 3) + '\0')),
                      "refused: the image data inflates to more than the 2730 bytes a 30 x 30 picture needs"},
        // About 10 KB compressed, in chunks of 1000 bytes: within the
        // compressed bound of RGBA at 16 bits (18556 bytes), beyond that of
        // grey (5956).
        ImageDataCase{"TenMegabytesOfZerosInflated",
                      PngFile(HeaderData(30, 30, 16, 6), Deflated(ZeroRows(30, 30, 8) + kTenMegabytes), "", 1000),
                      "refused: the image data inflates to more than the 7230 bytes a 30 x 30 picture needs"},
        ImageDataCase{"TenMegabytesOfZerosCompressed",
                      PngFile(HeaderData(30, 30, 8, 0), Deflated(ZeroRows(30, 30, 1) + kTenMegabytes), "", 1000),
                      "refused: the compressed image data is longer than the 5956 bytes a 30 x 30 picture can need"},
        // The worst a sound encoder writes: noise in stored blocks, at the
        // largest size a PIX file holds (127 x (1 + 1016) = 129159 bytes).
        ImageDataCase{"StoredNoiseAtTheLargestSize",
                      PngFile(HeaderData(127, 127, 16, 6), Deflated(NoiseRows(127, 127, 8), 0)), ""}),
    [](const auto& param) { return std::string(param.param.name); });

// Every kind of pixel, interlaced or not, as libpng writes it: the image data
// each needs is exactly what it holds, so it is imported, and one byte more
// is refused.
TEST_F(PixconvFiles, TheImageDataNeededIsExactForEveryKindOfPicture) {
  struct Kind {
    int width, height, depth, colourType;
    bool interlaced;
    int level;
  };
  // Interlacing splits a picture into up to seven smaller ones, each row of which has a filter
  // byte of its own, and passes without pixels add nothing. The 3 x 5 picture of 1 bit needs 5 x 2
  // = 10 bytes as plain rows but 2 + 2 + 4 + 2 + 6 + 4 = 20 interlaced, as its second pass is
  // empty. The odd and tiny sizes are there to bring up such empty passes.
  const Kind kinds[] = {
      {1, 1, 8, PNG_COLOR_TYPE_GRAY, false, 9},          {1, 1, 1, PNG_COLOR_TYPE_GRAY, true, 9},
      {3, 5, 1, PNG_COLOR_TYPE_PALETTE, true, 9},        {9, 9, 4, PNG_COLOR_TYPE_PALETTE, true, 6},
      {127, 1, 8, PNG_COLOR_TYPE_PALETTE, false, 9},     {2, 2, 8, PNG_COLOR_TYPE_GRAY_ALPHA, false, 9},
      {1, 127, 16, PNG_COLOR_TYPE_GRAY_ALPHA, true, 9},  {5, 3, 16, PNG_COLOR_TYPE_RGB, true, 9},
      {30, 30, 2, PNG_COLOR_TYPE_GRAY, true, 9},         {30, 29, 8, PNG_COLOR_TYPE_RGB, false, 1},
      {127, 127, 16, PNG_COLOR_TYPE_RGB_ALPHA, true, 0}, {127, 127, 8, PNG_COLOR_TYPE_RGB_ALPHA, false, 0},
  };
  for (const Kind& k : kinds) {
    const std::string what = std::to_string(k.width) + " x " + std::to_string(k.height);
    SCOPED_TRACE(what + ", depth " + std::to_string(k.depth) + ", colour type " + std::to_string(k.colourType) +
                 (k.interlaced ? ", interlaced" : ""));
    const std::string png = LibpngPng(k.width, k.height, k.depth, k.colourType, k.interlaced, k.level);
    WriteFile(dir / "in.png", png);
    Result r = Pixconv({"import", Path("in.png"), Path("OUT.PIX"), "--force"});
    ASSERT_EQ(r.code, 0) << r.err;
    // Position 0 means that the file begins with the width on a line of its own.
    EXPECT_EQ(ReadFile(dir / "OUT.PIX").substr(0, 10).find(std::to_string(k.width) + "\r\n"), 0u);

    WriteFile(dir / "more.png", WithMoreImageData(png, std::string(1, '\0')));
    r = Pixconv({"import", Path("more.png"), Path("MORE.PIX"), "--force"});
    EXPECT_EQ(r.code, 1);
    // The number of bytes differs from kind to kind, so the message is checked in two parts around
    // it.
    EXPECT_NE(r.err.find("refused: the image data inflates to more than the "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(" bytes a " + what + " picture needs"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir / "MORE.PIX"));
  }
}

// ---- The header and the chunks, read by pixconv itself ---------------------

TEST_F(PixconvFiles, APictureOfAnySizeIsToldItsSize) {
  // Only the header is read before the size is refused; libpng's own limit
  // of 16384 a side never decides.
  const std::pair<uint32_t, uint32_t> sizes[] = {{128, 1}, {16385, 1}, {30000, 30000}, {1, 2147483647}};
  for (const auto& [width, height] : sizes) {
    const std::string size = std::to_string(width) + " x " + std::to_string(height);
    SCOPED_TRACE(size);
    // The 64 bytes of image data are far too few for the larger of these sizes. The message must
    // still be about the size, which shows that the data was not looked at first.
    WriteFile(dir / "big.png", PngFile(HeaderData(width, height, 1, 0), Deflated(std::string(64, '\0'))));
    const Result r = Pixconv({"import", Path("big.png"), Path("BIG.PIX"), "--force"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "pixconv: " + Path("big.png") + " is " + size +
                         " pixels; a PIX picture holds at most 127 x 127 cells\n");
    EXPECT_FALSE(fs::exists(dir / "BIG.PIX"));
  }
  // The decoder itself stops at 16384 a side.
  PngImage image;
  std::string error;
  // 16385 pixels of 1 bit take 2049 bytes, and the filter byte makes 2050. The data is therefore
  // exactly right for the picture, and the limit per side is the one thing left to refuse it.
  EXPECT_FALSE(DecodePng(PngFile(HeaderData(16385, 1, 1, 0), Deflated(std::string(2050, '\0'))), image, error));
  EXPECT_EQ(error, "the picture is 16385 x 1 pixels, more than 16384 a side");
}

TEST_F(PixconvFiles, DamagedHeadersAndChunksAreRefusedBeforeLibpngReadsThem) {
  const std::string rows = Deflated(ZeroRows(2, 2, 3));
  const std::string header = HeaderData(2, 2, 8, 2);
  const std::string good = PngFile(header, rows);
  const std::string invalid = "damaged PNG file: the header (IHDR) holds invalid values";
  std::string badIdatChecksum = good;
  badIdatChecksum[kSignature.size() + 25 + 8 + rows.size()] ^= 1;  // IDAT's checksum
  std::string junkInZlib = rows;
  junkInZlib[2] = '\xff';  // a block type that does not exist
  const std::vector<std::pair<std::string, std::string>> cases = {
      {PngFile(HeaderData(0, 2, 8, 2), rows), invalid},
      {PngFile(HeaderData(2, 2147483648u, 8, 2), rows), invalid},
      {PngFile(HeaderData(2, 2, 3, 2), rows), invalid},         // no depth 3
      {PngFile(HeaderData(2, 2, 4, 2), rows), invalid},         // RGB is 8 or 16 bits
      {PngFile(HeaderData(2, 2, 16, 3), rows), invalid},        // a palette is at most 8 bits
      {PngFile(HeaderData(2, 2, 8, 5), rows), invalid},         // no colour type 5
      {PngFile(HeaderData(2, 2, 8, 2, 2), rows), invalid},      // interlace 0 or 1
      {PngFile(HeaderData(2, 2, 8, 2, 0, 1), rows), invalid},   // compression 0
      {PngFile(HeaderData(2, 2, 8, 2, 0, 0, 1), rows), invalid},  // filter method 0
      {kSignature + Chunk("IHDR", header + "x") + Chunk("IEND", ""),
       "damaged PNG file: it does not begin with its header (IHDR)"},
      {kSignature + Chunk("tEXt", "a") + Chunk("IHDR", header) + Chunk("IDAT", rows) + Chunk("IEND", ""),
       "damaged PNG file: it does not begin with its header (IHDR)"},
      {badIdatChecksum, "damaged PNG file: the checksum of IDAT is wrong"},
      {good.substr(0, good.size() - 12), "damaged PNG file: the file ends before its end chunk (IEND)"},
      {good.substr(0, good.size() - 14), "damaged PNG file: the file ends inside a chunk"},
      {kSignature + Chunk("IHDR", header) + Chunk("ID@T", rows) + Chunk("IEND", ""),
       "damaged PNG file: a chunk's length or type is damaged"},
      {PngFile(header, junkInZlib), "damaged PNG file: the image data is damaged"},
  };
  for (const auto& [png, message] : cases) {
    SCOPED_TRACE(message);
    WriteFile(dir / "in.png", png);
    const Result r = Pixconv({"import", Path("in.png"), Path("OUT.PIX")});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "pixconv: " + Path("in.png") + ": " + message + "\n");
    EXPECT_FALSE(fs::exists(dir / "OUT.PIX"));
  }
  // An ancillary chunk with a wrong checksum is passed over, as libpng does.
  std::string text = Chunk("tEXt", "Title\0x");
  text.back() ^= 1;
  WriteFile(dir / "text.png", kSignature + Chunk("IHDR", header) + text + Chunk("IDAT", rows) + Chunk("IEND", ""));
  const Result r = Pixconv({"import", Path("text.png"), Path("OUT.PIX")});
  EXPECT_EQ(r.code, 0) << r.err;
}

// What libpng stops at is said in pixconv's words, never in libpng's own
// ("IEND: out of place"), and a picture that is damaged is told of its
// damage before it is told to add --force.
TEST_F(PixconvFiles, DamageLibpngFindsIsToldInPixconvsWords) {
  const std::string rows = Deflated(ZeroRows(2, 2, 1));
  const std::string header = HeaderData(2, 2, 8, 3);
  const std::string palette = Chunk("PLTE", std::string(6, '\x10'));
  const auto file = [&](const std::string& chunks) { return kSignature + Chunk("IHDR", header) + chunks; };
  const std::string idat = Chunk("IDAT", rows);
  const std::string iend = Chunk("IEND", "");
  const std::vector<std::pair<std::string, std::string>> cases = {
      {file(palette + iend + idat + iend), "its end chunk (IEND) comes before the image data (IDAT)"},
      {file(palette + Chunk("IDAT", Deflated(ZeroRows(2, 1, 1))) + iend), "the image data ends before the picture does"},
      {file(palette + Chunk("CRIT", "x") + idat + iend),
       "it holds a chunk (CRIT) that must be understood to read the picture, and is unknown"},
      {file(Chunk("PLTE", std::string(13, '\x10')) + idat + iend),
       "its palette (PLTE) is not a whole number of colours, or more than 256"},
      {file(palette + palette + idat + iend), "it holds a second palette (PLTE)"},
      {file(idat + iend), "its palette (PLTE) is missing before the image data (IDAT)"},
      {file(palette + Chunk("IDAT", Deflated(std::string("\x07\0\0\0\0\0", 6))) + iend),
       "a row of the image data has an unknown filter"},
      // 32 x 32: larger than the editor's, and damaged.
      {kSignature + Chunk("IHDR", HeaderData(32, 32, 8, 3)) + palette + Chunk("IDAT", Deflated(ZeroRows(32, 31, 1))) + iend,
       "the image data ends before the picture does"},
  };
  for (const auto& [png, words] : cases) {
    SCOPED_TRACE(words);
    WriteFile(dir / "in.png", png);
    const Result r = Pixconv({"import", Path("in.png"), Path("OUT.PIX")});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "pixconv: " + Path("in.png") + ": damaged PNG file: " + words + "\n");
  }
}

// Every single damaged byte and every cut-off length of two small PNGs: the
// decoder either reads a picture or says why not, and never reads or writes
// outside its buffers (the asan. run checks that).
TEST(PixconvDecode, DamagedBytesAndCutOffFilesAreRefusedCleanly) {
  PixPicture picture;
  picture.width = 5;
  picture.height = 3;
  for (int i = 0; i < 15; ++i) picture.cells.push_back(static_cast<int16_t>(i * 17));
  const Raster raster = RenderPicture(picture, PaletteKind::Vga, 1, false);
  std::string indexed, error;
  ASSERT_TRUE(EncodeIndexedPng(raster.width, raster.height, raster.indices, PaletteColours(PaletteKind::Vga),
                               indexed, error));
  const std::string direct = DirectPng(3, 2, {0x102030FF, 0x405060FF, 0x708090FF, 0xA0B0C0FF, 0xD0E0F0FF, 0x00000000},
                                       PNG_FORMAT_RGBA);
  for (const std::string& png : {indexed, direct}) {
    int refused = 0;
    for (size_t i = 0; i < png.size(); ++i) {
      std::string damaged = png;
      // Flipping bits with a value other than 0 changes the byte for certain, so no round tests an
      // undamaged file.
      damaged[i] = static_cast<char>(damaged[i] ^ 0x5A);
      PngImage image;
      // Either outcome is allowed for a single byte, since some damage does not matter, such as a
      // wrong byte in an ancillary chunk. A refusal must give a reason and leave no pixels, and a
      // success must give exactly width x height of them.
      if (!DecodePng(damaged, image, error)) {
        ++refused;
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(image.pixels.size(), 0u);
      } else {
        EXPECT_EQ(image.pixels.size(), static_cast<size_t>(image.width) * static_cast<size_t>(image.height));
      }
    }
    // Without this the loop would also pass for a decoder that accepted each damaged file.
    EXPECT_GT(refused, 0);
    for (size_t length = 0; length < png.size(); ++length) {
      PngImage image;
      // A file that lacks even its last byte has an incomplete end chunk, so here each length must
      // be refused.
      EXPECT_FALSE(DecodePng(png.substr(0, length), image, error)) << length;
    }
  }
}

TEST_F(PixconvFiles, MissingInputSaysFileNotFound) {
  const Result r = Pixconv({"export", Path("NONE.PIX"), Path("x.png")});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "pixconv: cannot read " + Path("NONE.PIX") + ": File not found\n");
  const Result s = Pixconv({"show", Path("NONE.PIX")});
  EXPECT_EQ(s.code, 1);
  // show and export must report a missing picture in the same words.
  EXPECT_EQ(s.err, r.err);
}

TEST_F(PixconvFiles, FailedWritesLeaveNothingBehind) {
  WriteFile(dir / "A.PIX", Pix(2, 1, {1, 2}));
  WriteFile(dir / "in.png", DirectPng(1, 1, {0xFFFFFFFF}, PNG_FORMAT_RGB));
  WriteFile(dir / "OLD.PIX", "old");
  struct Case {
    std::vector<std::string> args;
    Call call;
    int error;
    std::string message;
  };
  // The cases stop the save at different steps: creating the new file, writing it, syncing it and
  // renaming it. Two of them aim at an existing file with --force, where the old bytes must still
  // be there afterwards; they can be replaced by the final rename and by nothing earlier.
  const Case cases[] = {
      {{"export", Path("A.PIX"), Path("a.png")}, Call::Write, ENOSPC, "cannot write " + Path("a.png") + ": Disk full"},
      {{"import", Path("in.png"), Path("B.PIX")}, Call::Write, ENOSPC, "cannot write " + Path("B.PIX") + ": Disk full"},
      {{"import", Path("in.png"), Path("OLD.PIX"), "--force"}, Call::Sync, EIO, "cannot write " + Path("OLD.PIX") + ": Device error"},
      {{"import", Path("in.png"), Path("OLD.PIX"), "--force"}, Call::Rename, EACCES, "cannot write " + Path("OLD.PIX") + ": Access denied"},
      {{"export", Path("A.PIX"), Path("a.png")}, Call::Create, EROFS, "cannot write " + Path("a.png") + ": Access denied"},
  };
  const auto before = Listing(dir.path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Result r;
    {
      InjectedFaults faults;
      faults.Fail(c.call, c.error);
      r = Pixconv(c.args);
    }
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "pixconv: " + c.message + "\n");
    // The same listing as before shows that the temporary file was removed again after the
    // failure.
    EXPECT_EQ(Listing(dir.path()), before);
    EXPECT_EQ(ReadFile(dir / "OLD.PIX"), "old");
  }
  const Result r = Pixconv({"export", Path("A.PIX"), Path("no/such/dir/a.png")});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("Path not found"), std::string::npos) << r.err;
}

// ---- show -----------------------------------------------------------------

TEST_F(PixconvFiles, ShowDrawsTwoCellsInEveryCharacter) {
  // Three rows: the last line has only upper halves.
  WriteFile(dir / "A.PIX", Pix(2, 3, {4, 0, 15, 1, 14, 2}));
  const Result r = Pixconv({"show", Path("A.PIX")});
  ASSERT_EQ(r.code, 0) << r.err;
  // This is the UTF-8 form of the upper half block. Its foreground colours the upper cell and its
  // background the lower one, so the first character shows 4 over 15 and the second 0 over 1. In
  // the last line the code 49 restores the terminal's own background, because there is no cell
  // below, and each line ends with a reset.
  const std::string half = "\xe2\x96\x80";
  const std::string expected = Path("A.PIX") + ": 2 x 3 cells, ega palette\n" +
                               "\x1b[38;2;170;0;0m\x1b[48;2;255;255;255m" + half +
                               "\x1b[38;2;0;0;0m\x1b[48;2;0;0;170m" + half + "\x1b[0m\n" +
                               "\x1b[38;2;255;255;85m\x1b[49m" + half +
                               "\x1b[38;2;0;170;0m\x1b[49m" + half + "\x1b[0m\n";
  EXPECT_EQ(r.out, expected);

  WriteFile(dir / "E.PIX", "");
  const Result empty = Pixconv({"show", Path("E.PIX")});
  // An empty picture is no error for show, whereas export refuses one with code 1 because a PNG
  // cannot have zero pixels.
  EXPECT_EQ(empty.code, 0);
  EXPECT_EQ(empty.out, Path("E.PIX") + ": 0 x 0 cells, nothing to draw\n");
}

TEST_F(PixconvFiles, ShowUsesTheVgaColoursForLargeNumbers) {
  WriteFile(dir / "A.PIX", Pix(1, 1, {40}));
  const Result r = Pixconv({"show", Path("A.PIX")});
  ASSERT_EQ(r.code, 0);
  const Rgb c = VgaPalette()[40];
  EXPECT_NE(r.out.find("vga palette"), std::string::npos);
  EXPECT_NE(r.out.find("38;2;" + std::to_string(c.r) + ";" + std::to_string(c.g) + ";" + std::to_string(c.b) + "m"),
            std::string::npos);
}

TEST_F(PixconvFiles, NamesArePrintedWithTheirControlCharactersEscaped) {
  // As `ls -b` prints them: a terminal never sees a control character of a
  // name, and valid UTF-8 stays readable.
  const std::pair<std::string, std::string> names[] = {
      {"\x1b]0;owned\x07.PIX", "\\033]0;owned\\a.PIX"},
      {"two\nlines\r.PIX", "two\\nlines\\r.PIX"},
      {"tab\t\b\v\f.PIX", "tab\\t\\b\\v\\f.PIX"},
      {"back\\slash.PIX", "back\\\\slash.PIX"},
      {"del\x7f\x01.PIX", "del\\177\\001.PIX"},
      {"Bild-\xc3\x9c \xe2\x82\xac \xf0\x9f\x8e\xa8.PIX", "Bild-\xc3\x9c \xe2\x82\xac \xf0\x9f\x8e\xa8.PIX"},
      {"csi\xc2\x9b" "2J.PIX", "csi\\302\\2332J.PIX"},  // U+009B, a control character
      {"bad\xff\xc0\xaf.PIX", "bad\\377\\300\\257.PIX"},  // not UTF-8, and an overlong '/'
      {"cut\xe2\x82.PIX", "cut\\342\\202.PIX"},
      {"surrogate\xed\xa0\x80.PIX", "surrogate\\355\\240\\200.PIX"},
  };
  // Working inside the directory lets the bare names be passed, so the messages hold nothing but
  // the name under test.
  WorkingDir cwd(dir.path());
  for (const auto& [name, shown] : names) {
    SCOPED_TRACE(shown);
    WriteFile(dir / name, Pix(1, 1, {4}));
    Result r = Pixconv({"show", name});
    ASSERT_EQ(r.code, 0) << r.err;
    // Cutting at the first line end is enough even for the name that contains one, because a line
    // end printed as it is would cut the text too early and fail the comparison.
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), shown + ": 1 x 1 cells, ega palette");

    r = Pixconv({"export", name, name + ".png"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "wrote " + shown + ".png: 1 x 1 cells, ega palette, 1 x 1 pixels\n");

    r = Pixconv({"import", "missing" + name, "OUT.PIX"});
    EXPECT_EQ(r.err, "pixconv: cannot read missing" + shown + ": File not found\n");
  }
  const Result r = Pixconv({"show", "a.PIX", "\x1b[2J"});
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("too many file names: '\\033[2J'"), std::string::npos) << r.err;
}

TEST_F(PixconvFiles, ImportTellsWhichModesShowItsColours) {
  // Pure red is colour 40 of the 256; the 16-colour mode would show its
  // low 4 bits, 8, a dark grey.
  const std::string vgaHint = "open it with pixed v1 or v2; pixed e shows only the colours 0 to 15\n";
  const std::string anyHint = "open it with pixed e, v1 or v2\n";
  WriteFile(dir / "red.png", DirectPng(1, 1, {0xFF0000FF}, PNG_FORMAT_RGB));
  WriteFile(dir / "ega.png", DirectPng(1, 1, {Rgba(EgaPalette()[4])}, PNG_FORMAT_RGB));
  struct Case {
    std::vector<std::string> args;
    std::string report;
  };
  const Case cases[] = {
      {{"import", Path("red.png"), Path("RED.PIX")}, "vga palette; every pixel exact\n" + vgaHint},
      {{"import", Path("red.png"), Path("RED16.PIX"), "--palette", "ega"},
       "ega palette; 1 of 1 pixel not exact, given the nearest colour\n" + anyHint},
      {{"import", Path("ega.png"), Path("EGA.PIX")}, "ega palette; every pixel exact\n" + anyHint},
      // All of the 256's colours it uses are among the first 16.
      {{"import", Path("ega.png"), Path("EGA256.PIX"), "--palette", "vga"}, "vga palette; every pixel exact\n" + anyHint},
  };
  for (const Case& c : cases) {
    const Result r = Pixconv(c.args);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "wrote " + c.args[2] + ": 1 x 1 cells, " + c.report);
  }
  EXPECT_EQ(ReadFile(dir / "RED.PIX"), Pix(1, 1, {40}));
  // The page says the same with the sizes of its start-up menu for the
  // mode words, and only that differs.
  const struct {
    uint32_t pixel;
    std::string report;
  } page[] = {
      {0xFF0000FF, "vga palette; every pixel exact\nchoose 640 \u00d7 400 or 640 \u00d7 480; 640 \u00d7 350 shows only the colours 0 to 15\n"},
      {Rgba(EgaPalette()[4]), "ega palette; every pixel exact\nevery mode shows it\n"},
  };
  for (const auto& c : page) {
    const uint8_t rgba[] = {static_cast<uint8_t>(c.pixel >> 24), static_cast<uint8_t>(c.pixel >> 16),
                            static_cast<uint8_t>(c.pixel >> 8), static_cast<uint8_t>(c.pixel)};
    const PageConversion made = PagePngImport(rgba, 1, 1);
    EXPECT_EQ(made.message, "1 x 1 cells, " + c.report);
  }
}

TEST_F(PixconvFiles, ExportToADashWritesThePngToStandardOutput) {
  WriteFile(dir / "A.PIX", Pix(2, 1, {40, 3}));
  Result r = Pixconv({"export", Path("A.PIX"), Path("a.png")});
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string png = ReadFile(dir / "a.png");
  fs::remove(dir / "a.png");
  {
    WorkingDir cwd(dir.path());
    // Scale 1 is the same as no scale, so the bytes must equal those of the file exported above.
    // The usual report is left out, as it would mix with the PNG on standard output.
    r = Pixconv({"export", "A.PIX", "-", "--scale", "1"});
  }
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, png);
  EXPECT_EQ(r.err, "");
  // The command ran inside this directory, so a file named - would show up here.
  EXPECT_EQ(Listing(dir.path()), std::vector<std::string>{"A.PIX"});

  // Not onto a terminal.
  std::ostringstream out, err;
  // The last argument says that standard output is a terminal; the refusal must come before a
  // single byte is written to it.
  EXPECT_EQ(RunPixconv({"export", Path("A.PIX"), "-"}, out, err, true), 1);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(err.str(), "pixconv: standard output is a terminal; a PNG is not written there (redirect it)\n");

  // The program: the bytes through a pipe, and a standard output that fails.
  const std::string program = PIXCONV_PROGRAM;
  const std::string a = Path("A.PIX");
  EXPECT_EQ(std::system((program + " export '" + a + "' - > '" + Path("piped.png") + "'").c_str()), 0);
  EXPECT_EQ(ReadFile(dir / "piped.png"), png);
  // Writes to /dev/full fail with a full-disk error, so this shows that the program notices when
  // its output is lost.
  const int status = std::system((program + " export '" + a + "' - >/dev/full 2>'" + Path("err.txt") + "'").c_str());
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1);
  EXPECT_EQ(ReadFile(dir / "err.txt"), "pixconv: cannot write to standard output\n");

  // The program on a terminal of its own: one line, no PNG.
  int terminal = -1;
  // The child gets a new terminal as its standard input, output and error, and the parent holds
  // the other end.
  const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
  ASSERT_GE(child, 0);
  if (child == 0) {
    execl(program.c_str(), program.c_str(), "export", a.c_str(), "-", static_cast<char*>(nullptr));
    // Reached only if the program could not be started. The child must not go on as a second copy
    // of the test program, and 127 is a code the check below tells apart from pixconv's own.
    _exit(127);
  }
  std::string seen;
  char buffer[256];
  // The reading ends on 0 as well as on an error, because Linux reports an error on this end once
  // the child has closed the terminal. It is done before waitpid, since a child whose output
  // nobody reads could block and not finish.
  for (ssize_t n; (n = read(terminal, buffer, sizeof buffer)) > 0;) seen.append(buffer, static_cast<size_t>(n));
  int childStatus = 0;
  ASSERT_EQ(waitpid(child, &childStatus, 0), child);
  close(terminal);
  EXPECT_EQ(WIFEXITED(childStatus) ? WEXITSTATUS(childStatus) : -1, 1);
  // The terminal turns the line end into CR LF on its way out, hence the \r here.
  EXPECT_EQ(seen, "pixconv: standard output is a terminal; a PNG is not written there (redirect it)\r\n");
}

// ---- With the editor itself ---------------------------------------------------

// A picture drawn and saved by the editor exports in the colours its screen
// showed, and a PNG imported by pixconv loads into the editor cell for cell.
TEST(PixconvWithTheEditor, SavedPictureExportsAsTheScreenShowedIt) {
  TempDir dir;
  // The menu starts on item 1. Three Downs lead to item 4, two Ups from there to item 2, and two
  // more pass item 1 and wrap to item 6. The colour steps come first because the menu accepts them
  // while it waits, and the colour carries over into the grid.
  const std::string keys =
      "=++++"                          // step 10, colour 40
      "{Down}{Down}{Down}{Enter}"      // Edit picture
      " {Right}{F1}+ {Down}=- {Esc}"   // (0,0) 40, (1,0) 41, (1,1) 31
      "{Up}{Up}{Enter}PIC{Enter}"      // Save picture
      "{Up}{Up}{Enter}";               // Exit
  auto run = RunPixed({"v2"}, keys, dir.path());
  ASSERT_EQ(run.exitCode, 0);
  const std::vector<uint8_t> shown = ScreenCopy();
  ASSERT_EQ(ReadFile(dir / "PIC.PIX").substr(0, 19), "30\r\n30\r\n40\r\n41\r\n0\r\n");

  const Result r = Pixconv({"export", (dir / "PIC.PIX").string(), (dir / "pic.png").string()});
  ASSERT_EQ(r.code, 0) << r.err;
  const PngImage png = Decoded(ReadFile(dir / "pic.png"));
  ASSERT_EQ(png.width, 30);
  ASSERT_EQ(png.height, 30);
  for (int row = 0; row < 30; ++row)
    for (int col = 0; col < 30; ++col) {
      const ScreenPoint sample = CellSamplePoint(col, row);
      const uint8_t colour = shown[static_cast<size_t>(sample.y * 640 + sample.x)];
      // The pixel of the editor's screen is turned into the colour it shows before it is compared,
      // so this loop checks colours and not their numbers.
      ASSERT_EQ(png.pixels[static_cast<size_t>(row * 30 + col)], ScreenColour(colour, true)) << col << "," << row;
    }
  // Row 1, column 1 is index 30 + 1 = 31, and it happens to hold colour 31 too. This checks the
  // number itself, which the loop above does not.
  EXPECT_EQ(png.indices[31], 31);
}

TEST(PixconvWithTheEditor, ImportedPngLoadsIntoTheEditor) {
  TempDir dir;
  const auto& ega = EgaPalette();
  std::vector<uint32_t> pixels;
  // The twelve pixels take the colours 2 to 13 in order, so a cell that lands in the wrong place
  // shows a wrong number.
  for (int i = 0; i < 12; ++i) pixels.push_back(Rgba(ega[static_cast<size_t>(i + 2)]));
  WriteFile(dir / "in.png", DirectPng(4, 3, pixels, PNG_FORMAT_RGB));
  const Result r = Pixconv({"import", (dir / "in.png").string(), (dir / "IMG.PIX").string()});
  ASSERT_EQ(r.code, 0) << r.err;

  // Enter on item 1 loads the picture by its name without .PIX, and one Up wraps round to Exit.
  auto run = RunPixed({"ega"}, "{Enter}IMG{Enter}{Up}{Enter}", dir.path());
  ASSERT_EQ(run.exitCode, 0);
  EXPECT_EQ(editor.pictureWidth, 4);
  EXPECT_EQ(editor.pictureHeight, 3);
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 4; ++col) {
      const ScreenPoint sample = CellSamplePoint(col, row);
      // The cell in column 3 of row 2 must show 2 x 4 + 3 + 2 = 13.
      EXPECT_EQ(Px(sample.x, sample.y), row * 4 + col + 2) << col << "," << row;
    }
}

// ---- The command line -------------------------------------------------------

TEST(PixconvUsage, HelpOnEveryCommand) {
  for (const std::string command : {"export", "import", "show"}) {
    for (const std::string flag : {"--help", "-h"}) {
      const Result r = Pixconv({command, flag});
      EXPECT_EQ(r.code, 0);
      // Searching backwards from position 0 can match at the very start alone, so the text must
      // begin with the usage line of that command.
      EXPECT_EQ(r.out.rfind("Usage: pixconv " + command + " ", 0), 0u) << r.out;
      EXPECT_EQ(r.err, "");
    }
  }
  const Result general = Pixconv({"--help"});
  EXPECT_EQ(general.code, 0);
  EXPECT_NE(general.out.find("Exit codes: 0"), std::string::npos);
  const Result version = Pixconv({"--version"});
  EXPECT_EQ(version.code, 0);
  EXPECT_EQ(version.out.rfind(std::string("pixconv ") + PIXED_VERSION +
                                  "\nCopyright (c) 2026 the pixed authors\n"
                                  "License: MIT <https://opensource.org/licenses/MIT>\n",
                              0),
            0u)
      << version.out;
}

TEST(PixconvUsage, WrongCommandLinesExitWithTwo) {
  const std::vector<std::vector<std::string>> lines = {
      {},
      {"convert", "a", "b"},
      {"export"},
      {"export", "A.PIX"},
      {"export", "A.PIX", "a.png", "extra"},
      {"export", "A.PIX", "a.png", "--palette"},
      {"export", "A.PIX", "a.png", "--palette", "cga"},
      {"export", "A.PIX", "a.png", "--scale", "0"},
      {"export", "A.PIX", "a.png", "--scale", "65"},
      {"export", "A.PIX", "a.png", "--scale=x"},
      {"export", "A.PIX", "a.png", "--grid=yes"},
      {"export", "A.PIX", "a.png", "--colour"},
      {"export", "A.PIX", "a.png", "-g"},
      {"export", "A.PIX", "a.png", "--transparent", "256"},
      {"export", "A.PIX", "a.png", "--transparent", "x"},
      {"export", "A.PIX", "a.png", "--transparent"},
      {"import", "a.png", "A.PIX", "--palette", "ega", "--transparent", "16"},
      {"import", "a.png", "A.PIX", "--grid"},
      {"import", "a.png", "A.PIX", "--scale", "0"},
      {"show"},
      {"show", "A.PIX", "--force"},
  };
  for (const auto& line : lines) {
    SCOPED_TRACE(testing::PrintToString(line));
    const Result r = Pixconv(line);
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(r.err.empty());
  }
}

TEST_F(PixconvFiles, NamesAfterDoubleDashAreFiles) {
  WriteFile(dir / "-A.PIX", Pix(1, 1, {2}));
  // The names must start with the dash itself, which they would not do behind a directory, so the
  // test works inside it.
  WorkingDir cwd(dir.path());
  const Result r = Pixconv({"export", "--palette", "vga", "--", "-A.PIX", "-a.png"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(Decoded(ReadFile(dir / "-a.png")).palette.size(), 256u);
}

// The program itself: main's exit codes and a standard output that fails.
TEST(PixconvProgram, ExitCodesOfTheProgram) {
  const std::string program = PIXCONV_PROGRAM;
  auto run = [&](const std::string& words) {
    const int status = std::system((program + " " + words + " >/dev/null 2>&1").c_str());
    // system gives a wait status and not the exit code, so the code is taken out of it; -1 stands
    // for a shell that was ended by a signal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  EXPECT_EQ(run("--help"), 0);
  EXPECT_EQ(run(""), 2);
  EXPECT_EQ(run("show /nonexistent/A.PIX"), 1);
  // Here the exit code is taken from the upper byte of the status. Help normally ends with 0, so
  // the 1 comes from the output that could not be written.
  EXPECT_EQ(std::system((program + " --help >/dev/full 2>/dev/null").c_str()) >> 8, 1);
}

}  // namespace
