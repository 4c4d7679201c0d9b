// Pictures between PIX colour numbers and palette colours: which palette a
// picture uses, the picture drawn as palette indices (scaled, with the
// editor's grid), and a decoded PNG mapped onto a palette.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/palette.h"
#include "convert/png_image.h"
#include "pixfile/pix_format.h"

enum class PaletteKind { Ega, Vga };

const char* PaletteName(PaletteKind kind);
// "ega" or "vga"; false for any other word.
bool ParsePaletteName(const std::string& word, PaletteKind& kind);
// The 16 colours of the 16-colour mode, or the 256 of the 256-colour modes.
std::vector<Rgb> PaletteColours(PaletteKind kind);

// The picture's own cells, width x height of them row by row: the values the
// file holds beyond them are left out, and cells the file lacks are 0, as an
// empty cell is on the editor's screen. Empty when a size is 0 or below.
std::vector<int16_t> PictureCells(const PixPicture& picture);

// ega when every colour is 0 to 15, otherwise vga.
PaletteKind DefaultExportPalette(const std::vector<int16_t>& cells);
// The palette entry the editor's screen shows for a colour number in a mode
// of that palette: its low 8 bits, and of those the low 4 in 16 colours.
uint8_t ScreenIndex(int16_t colour, PaletteKind kind);

// The picture as palette indices.
struct Raster {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> indices;  // row by row
};

// Grid colour: the editor draws its grid lines in white.
constexpr uint8_t kGridIndex = 15;
// Each cell becomes scale x scale pixels. With the grid every cell is framed
// by one-pixel white lines shared with its neighbours, so the picture is
// (scale + 1) x width + 1 pixels wide; at scale 9 the lines stand at the
// multiples of 10, as in the editor.
Raster RenderPicture(const PixPicture& picture, PaletteKind kind, int scale, bool grid);
// The largest scale RenderPicture is asked for.
constexpr int kMaxScale = 64;

// What transparent pixels become on import: the colour number that fully
// transparent pixels take, and that half-transparent ones are laid over
// (-1: colour 0, and black).
struct Backdrop {
  int colour = -1;
};

// A palette PNG whose palette is the 256-colour palette or its start keeps
// its indices: ega when every index used is below 16, otherwise vga. Any
// other picture: ega when every pixel, as laid over the backdrop, is
// exactly one of the 16 colours, otherwise vga. A backdrop colour above 15
// is vga.
PaletteKind DefaultImportPalette(const PngImage& image, Backdrop backdrop = {});

// The palette entry nearest to colour (the smallest sum of squared
// differences of red, green and blue; the lowest index on a tie).
int NearestColour(Rgb colour, const std::vector<Rgb>& palette);

struct ImportResult {
  PixPicture picture;
  int block = 1;             // each cell was read from block x block pixels
  int inexact = 0;           // pixels that are not exactly a palette colour, all told
  int transparent = 0;       // of those, the fully transparent ones
  int halfTransparent = 0;   // and the half-transparent ones
};
// Maps every pixel to a colour number of the palette: a palette PNG's opaque
// index is kept when its colour is the palette's colour of that index, any
// other opaque pixel takes the nearest colour. A fully transparent pixel
// becomes the backdrop's colour (0 without one); a half-transparent one is
// laid over the backdrop's colour (black without one) and takes the nearest
// colour. Both count as not exact. The image must be 1 to 127 pixels a side.
ImportResult ImportPicture(const PngImage& image, PaletteKind kind, Backdrop backdrop = {});

// The editor's largest picture, and the largest size a PIX file can hold
// (its sizes are signed 8-bit numbers).
constexpr int kEditorSide = 30;
constexpr int kPixSide = 127;

// "W x H".
std::string SizeText(int width, int height);
// Why a picture of this size is not imported, after the file's name, or
// empty: "is W x H pixels; a PIX picture holds at most 127 x 127 cells", or,
// unless larger pictures are asked for, "is W x H pixels, larger than the
// editor's 30 x 30". Read as block x block blocks, the sizes of the cells
// follow the pixels' ("is 320 x 320 pixels, read as 2 x 2 blocks 160 x 160
// cells; ...").
std::string ImportSizeRefusal(int width, int height, bool larger, int block = 1);

// Pictures made of blocks: a PNG drawn at N pixels a cell (pixconv export
// --scale N, the page's download) is read as one cell a block. Blocks are
// looked for in pictures of at most this many pixels a side.
constexpr int kBlockSearchSide = 4096;
// The words of a PNG's text chunk that tells the scale it was drawn at
// (keyword, a zero byte, the scale in decimal).
constexpr const char* kScaleKeyword = "pixed scale";
// Whether every block x block square of the image (block dividing both
// sides) is of one colour: one opacity and colour, and in a palette PNG one
// index.
bool IsBlocks(const PngImage& image, int block);
// The image with one pixel for each block x block square.
PngImage ShrinkBlocks(const PngImage& image, int block);

// How import reads a picture: one cell for each block x block square, or
// refusal saying why it is not imported (after the file's name), and
// whether --force would take it.
struct BlockChoice {
  int block = 1;
  std::string refusal;
  bool forceTakes = false;
};
// From the header alone: asked is --scale N (0: none); a picture that is
// too large is decoded only when some block would make it small enough.
BlockChoice ChooseBlocksBySize(int width, int height, int asked, bool larger);
// From the decoded picture: --scale N says the block outright (its squares
// must each be one colour); otherwise the scale the file states, when its
// squares are each one colour; otherwise, for a picture too large to take
// as it is, the largest block that divides both sides and makes every
// square one colour.
BlockChoice ChooseBlocks(const PngImage& image, int asked, bool larger);
// ImportPicture of the image read as block x block blocks, its counts of
// pixels not exact in the image's own pixels.
ImportResult ImportBlocks(const PngImage& image, int block, PaletteKind kind, Backdrop backdrop = {});
// Who an import's report is for: pixconv's command line names the modes by
// pixed's mode words, the page by the sizes its start-up menu offers.
enum class ReportReader : uint8_t { CommandLine, Page };
// What an import tells of the picture it made, two lines: its size (and
// "read as N x N blocks" when it was), palette
// and how many pixels were not exact (and which of them were see-through,
// and what they became), then the modes that show it ("open it with pixed
// v1 or v2", in the page "choose 640 x 400 or 640 x 480").
std::string ImportReport(PaletteKind kind, const ImportResult& result, size_t pixels, Backdrop backdrop,
                         ReportReader reader = ReportReader::CommandLine);
