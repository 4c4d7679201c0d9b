// Fuzz target of the page's PNG conversions (convert/page_png.h), held
// against pixconv itself: the page promises to convert as pixconv does, so
// every input is converted both ways and the answers must agree.
//
// The first byte chooses the conversion:
//   0  PagePngExport of the rest as a PIX file, against `pixconv export
//      in.pix -` decoded again: the same size and the same colours (the
//      page gives its palette and an index a pixel), or
//      both refused, pixconv's message holding the page's.
//   1  PagePngImport of RGBA pixels: bytes 1 and 2 give the size, the rest
//      the pixels (repeated as far as needed); against `pixconv import` of
//      an 8-bit RGBA PNG of those pixels: the same PIX file and report.
//   2  PagePngImportIndexed: bytes 1 and 2 the size, 3 the palette's length
//      less one, 4 flags, 5 the length of the opacities, then the palette,
//      the opacities and the indices; against `pixconv import` of a palette
//      PNG with that palette (PLTE) and those opacities (tRNS).
// A refusal always says why.
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "convert/page_png.h"
#include "pixconv/pixconv.h"
#include "pixconv/png_codec.h"
#include "tests/fuzz/fuzz_work_dir.h"

namespace fs = std::filesystem;

namespace {

fs::path workDir;

[[noreturn]] void Fail(const char* what, const std::string& detail = "") {
  std::fprintf(stderr, "page_png_fuzz: %s\n%s\n", what, detail.c_str());
  std::abort();
}

void Check(bool ok, const char* what, const std::string& detail = "") {
  if (!ok) Fail(what, detail);
}

std::string ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The bytes after the header, taken in turn and from the start again when
// they run out (zeros when there are none).
struct Stream {
  const uint8_t* data;
  size_t size;
  size_t pos = 0;
  uint8_t Next() {
    if (size == 0) return 0;
    const uint8_t b = data[pos];
    pos = (pos + 1) % size;
    return b;
  }
};

// A side from one byte: mostly 1 to 31, sometimes the sizes at the edges of
// what is taken (0, 30 to 32, 127, 128) and beyond.
int Side(uint8_t b) {
  static const int kEdges[] = {0, 30, 31, 32, 127, 128, 1000, -1};
  return b < 224 ? 1 + b % 31 : kEdges[b % 8];
}

// What pixconv said and wrote for one command.
struct Answer {
  int code = 0;
  std::string out;
  std::string err;
};

Answer Pixconv(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  Answer answer;
  answer.code = RunPixconv(args, out, err);
  answer.out = out.str();
  answer.err = err.str();
  return answer;
}

void Contains(const std::string& text, const std::string& part, const char* what) {
  Check(!part.empty() && text.find(part) != std::string::npos, what, "pixconv: " + text + "page: " + part);
}

// --- PNG files written for pixconv -----------------------------------------

void Append(png_structp png, png_bytep bytes, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(bytes), length);
}

void NoFlush(png_structp) {}

// A PNG of width x height 8-bit rows: RGBA (colourType PNG_COLOR_TYPE_RGBA)
// or palette indices with the palette and its opacities.
std::string WritePng(int width, int height, int colourType, const std::vector<uint8_t>& rows,
                     const std::vector<png_color>& palette, const std::vector<uint8_t>& alpha) {
  std::string bytes;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  Check(info != nullptr, "libpng could not start a write");
  if (setjmp(png_jmpbuf(png))) Fail("libpng could not write the PNG for pixconv");
  png_set_write_fn(png, &bytes, Append, NoFlush);
  // Indices past the palette are written as they are: a damaged file.
  png_set_check_for_invalid_index(png, 0);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, colourType,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (colourType == PNG_COLOR_TYPE_PALETTE) {
    png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    if (!alpha.empty())
      png_set_tRNS(png, info, alpha.data(), static_cast<int>(alpha.size()), nullptr);
  }
  png_write_info(png, info);
  const size_t stride = static_cast<size_t>(width) * (colourType == PNG_COLOR_TYPE_PALETTE ? 1 : 4);
  for (int y = 0; y < height; ++y) png_write_row(png, rows.data() + stride * static_cast<size_t>(y));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return bytes;
}

// The page's report in pixconv's words: the same but for the advice of its
// last line, which names the page's modes where pixconv names its command.
std::string InPixconvWords(std::string report) {
  const std::pair<const char*, const char*> advice[] = {
      {"every mode shows it\n", "open it with pixed e, v1 or v2\n"},
      {"choose 640 \u00d7 400 or 640 \u00d7 480; 640 \u00d7 350 shows only the colours 0 to 15\n",
       "open it with pixed v1 or v2; pixed e shows only the colours 0 to 15\n"},
  };
  for (const auto& [page, pixconv] : advice) {
    const std::string ending = page;
    if (report.size() >= ending.size() && report.compare(report.size() - ending.size(), ending.size(), ending) == 0)
      return report.substr(0, report.size() - ending.size()) + pixconv;
  }
  return report;
}

// The page's import against pixconv's of the same picture as a PNG.
void CompareImport(const PageConversion& page, const std::string& png) {
  WriteFile(workDir / "in.png", png);
  std::error_code ec;
  fs::remove(workDir / "OUT.PIX", ec);
  const Answer pixconv = Pixconv({"import", "in.png", "OUT.PIX"});
  if (!page.ok) {
    Check(pixconv.code == 1, "the page refused what pixconv imports", page.message);
    Contains(pixconv.err, page.message, "the page refused in other words than pixconv");
    return;
  }
  Check(pixconv.code == 0, "the page imported what pixconv refuses", pixconv.err);
  const std::string written = ReadFile(workDir / "OUT.PIX");
  Check(std::string(page.bytes.begin(), page.bytes.end()) == written, "the page's PIX file is not pixconv's");
  Check(pixconv.out == "wrote OUT.PIX: " + InPixconvWords(page.message), "the page's report is not pixconv's",
        pixconv.out + page.message);
}

void FuzzExport(const uint8_t* data, size_t size) {
  const PageConversion page = PagePngExport(reinterpret_cast<const char*>(data), size, 1);
  WriteFile(workDir / "in.pix", std::string(reinterpret_cast<const char*>(data), size));
  const Answer pixconv = Pixconv({"export", "in.pix", "-"});
  if (!page.ok) {
    Check(pixconv.code == 1, "the page refused what pixconv exports", page.message);
    Contains(pixconv.err, page.message, "the page refused in other words than pixconv");
    return;
  }
  Check(pixconv.code == 0, "the page exported what pixconv refuses", pixconv.err);
  PngImage image;
  std::string error;
  Check(DecodePng(pixconv.out, image, error), "pixconv's PNG cannot be read", error);
  Check(page.width == image.width && page.height == image.height, "the page's size is not pixconv's");
  const size_t count = image.pixels.size();
  const size_t colours = page.bytes.size() >= count ? (page.bytes.size() - count) / 3 : 0;
  Check((colours == 16 || colours == 256) && page.bytes.size() == colours * 3 + count,
        "not a palette of 16 or 256 colours and one index for every pixel");
  for (size_t i = 0; i < count; ++i) {
    const uint8_t index = page.bytes[colours * 3 + i];
    Check(index < colours, "an index outside the palette");
    const uint8_t* p = page.bytes.data() + index * 3;
    const Rgb& c = image.pixels[i];
    Check(p[0] == c.r && p[1] == c.g && p[2] == c.b && image.alpha[i] == 255, "a pixel differs from pixconv's");
  }
  Check(page.message.size() > 8 && page.message.compare(page.message.size() - 8, 8, " palette") == 0,
        "the export names no palette", page.message);
}

// Whether pixconv can be given a PNG of this size at all, and in a moment.
bool Writable(int width, int height) { return width >= 1 && height >= 1 && width <= 200 && height <= 200; }

void FuzzImport(const uint8_t* data, size_t size) {
  if (size < 2) return;
  const int width = Side(data[0]);
  const int height = Side(data[1]);
  Stream rest{data + 2, size - 2};
  std::vector<uint8_t> rgba;
  if (Writable(width, height)) {
    rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (uint8_t& b : rgba) b = rest.Next();
  }
  // A size not written is never read: ASan tells if it is. (A size that
  // blocks could make small enough is handed over by the page; it is not
  // written here.)
  if (!Writable(width, height) && PagePngSizeRefusal(width, height).empty()) return;
  const PageConversion page = PagePngImport(rgba.empty() ? nullptr : rgba.data(), width, height);
  if (!Writable(width, height)) {
    Check(!page.ok && !page.message.empty(), "a size no PNG has was not refused with a message", page.message);
    return;
  }
  CompareImport(page, WritePng(width, height, PNG_COLOR_TYPE_RGBA, rgba, {}, {}));
}

void FuzzImportIndexed(const uint8_t* data, size_t size) {
  if (size < 5) return;
  const int width = Side(data[0]);
  const int height = Side(data[1]);
  const uint8_t flags = data[3];
  int count = data[2] + 1;
  if (flags == 255) count = 0;
  if (flags == 254) count = 257;
  const int alphaCount = data[4];
  Stream rest{data + 5, size - 5};
  std::vector<uint8_t> colours(static_cast<size_t>(count < 0 ? 0 : count) * 3);
  for (uint8_t& b : colours) b = rest.Next();
  std::vector<uint8_t> alpha(static_cast<size_t>(alphaCount));
  for (uint8_t& b : alpha) b = rest.Next();
  std::vector<uint8_t> indices;
  if (Writable(width, height)) {
    indices.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    // Indices within the palette unless the flags' lowest bit asks for any.
    for (uint8_t& b : indices) b = (flags & 1) != 0 || count < 1 ? rest.Next() : static_cast<uint8_t>(rest.Next() % count);
  } else if (width >= 1 && height >= 1) {
    // A size no PNG is written for here: the page still has every index.
    indices.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  }
  if (!Writable(width, height) && PagePngSizeRefusal(width, height).empty()) return;
  const PageConversion page =
      PagePngImportIndexed(indices.empty() ? nullptr : indices.data(), width, height,
                           colours.empty() ? nullptr : colours.data(), count, alpha.empty() ? nullptr : alpha.data(),
                           alphaCount);
  if (!Writable(width, height) || count < 1 || count > 256) {
    Check(!page.ok && !page.message.empty(), "a palette or size no PNG has was not refused with a message",
          page.message);
    return;
  }
  std::vector<png_color> palette(static_cast<size_t>(count));
  for (size_t i = 0; i < palette.size(); ++i) palette[i] = {colours[i * 3], colours[i * 3 + 1], colours[i * 3 + 2]};
  // tRNS holds at most one opacity for each entry of the palette; the page
  // is given them all and uses those of its entries only.
  alpha.resize(std::min(alpha.size(), palette.size()));
  CompareImport(page, WritePng(width, height, PNG_COLOR_TYPE_PALETTE, indices, palette, alpha));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* base = fs::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
  workDir = EnterFuzzWorkDir(std::string(base) + "/page-png-fuzz-XXXXXX");
  if (workDir.empty()) Fail("no temporary directory");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  switch (data[0] % 3) {
    case 0: FuzzExport(data + 1, size - 1); break;
    case 1: FuzzImport(data + 1, size - 1); break;
    default: FuzzImportIndexed(data + 1, size - 1); break;
  }
  return 0;
}
