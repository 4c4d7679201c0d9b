// libpng reports errors by a long jump back into the function that set it
// up. The functions that set the jump point (DecodeRaw, EncodeRaw) therefore
// hold only plain data: the buffers live in plain records that their callers
// own and free, and nothing with a destructor is alive across the jump.
//
// Before libpng sees a file, CheckChunks walks its chunks by itself and
// InflateImageData inflates its image data once, into a small scratch
// buffer: a file whose image data is longer, compressed or inflated, than
// its picture needs is refused before anything is decoded, so the work done
// on any file is bounded by the size of its picture.
#include "pixconv/png_codec.h"

#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>
#include <string>

#include "convert/convert.h"

namespace {

constexpr size_t kSignatureBytes = 8;
// Beyond any picture this program handles; keeps a damaged header from
// asking for gigabytes.
constexpr png_uint_32 kMaxSide = 16384;

struct ReadSource {
  const unsigned char* data;
  size_t size;
  size_t pos;
  char message[256];
};

struct WriteSink {
  unsigned char* data;
  size_t size;
  size_t capacity;
  char message[256];
};

// What DecodeRaw leaves behind: plain data, the pixel rows in malloc'd
// memory that the caller frees.
struct RawPicture {
  png_uint_32 width;
  png_uint_32 height;
  bool indexed;
  int paletteSize;
  png_color palette[256];
  unsigned char alpha[256];  // of each palette entry
  size_t rowBytes;
  unsigned char* pixels;     // 1 byte (index) or 4 bytes (RGBA) a pixel
  png_bytep* rows;
};

void CopyMessage(char (&to)[256], const char* text) { std::snprintf(to, sizeof to, "%s", text); }

// What libpng stops at, in this program's words: its own texts ("IEND: out
// of place") mean nothing to someone who converts a picture. A chunk's
// errors begin with the chunk's name and a colon.
std::string DamageInOwnWords(const std::string& text) {
  static const struct {
    const char* libpng;
    const char* words;
  } kWords[] = {
      {"IHDR: out of place", "it holds a second header (IHDR)"},
      {"IEND: out of place", "its end chunk (IEND) comes before the image data (IDAT)"},
      {"PLTE: duplicate", "it holds a second palette (PLTE)"},
      {"PLTE: invalid", "its palette (PLTE) is not a whole number of colours, or more than 256"},
      {"Invalid palette", "its palette (PLTE) is empty"},
      {"IDAT: Missing PLTE before IDAT", "its palette (PLTE) is missing before the image data (IDAT)"},
      {"Not enough image data", "the image data ends before the picture does"},
      {"bad adaptive filter value", "a row of the image data has an unknown filter"},
  };
  for (const auto& entry : kWords)
    if (text == entry.libpng) return entry.words;
  const std::string unhandled = ": unhandled critical chunk";
  if (text.size() == 4 + unhandled.size() && text.compare(4, std::string::npos, unhandled) == 0)
    return "it holds a chunk (" + text.substr(0, 4) + ") that must be understood to read the picture, and is unknown";
  if (text == "not enough memory" || text == "the file ends too early" || text == "unexpected pixel layout" ||
      text == "the palette is missing")
    return text;
  return "its data cannot be decoded";
}

void OnReadError(png_structp png, png_const_charp text) {
  CopyMessage(static_cast<ReadSource*>(png_get_error_ptr(png))->message, text);
  png_longjmp(png, 1);
}

void OnWriteError(png_structp png, png_const_charp text) {
  CopyMessage(static_cast<WriteSink*>(png_get_error_ptr(png))->message, text);
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

void ReadBytes(png_structp png, png_bytep out, png_size_t count) {
  auto* source = static_cast<ReadSource*>(png_get_io_ptr(png));
  if (count > source->size - source->pos) png_error(png, "the file ends too early");
  std::memcpy(out, source->data + source->pos, count);
  source->pos += count;
}

void WriteBytes(png_structp png, png_bytep in, png_size_t count) {
  auto* sink = static_cast<WriteSink*>(png_get_io_ptr(png));
  if (count > sink->capacity - sink->size) {
    size_t capacity = sink->capacity == 0 ? 4096 : sink->capacity;
    while (capacity - sink->size < count) capacity *= 2;
    auto* grown = static_cast<unsigned char*>(std::realloc(sink->data, capacity));
    if (grown == nullptr) png_error(png, "not enough memory");
    sink->data = grown;
    sink->capacity = capacity;
  }
  std::memcpy(sink->data + sink->size, in, count);
  sink->size += count;
}

void FlushBytes(png_structp) {}

bool HasSignature(const std::string& bytes) {
  return bytes.size() >= kSignatureBytes &&
         png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, kSignatureBytes) == 0;
}

// Decodes the whole picture into raw.
bool DecodeRaw(ReadSource* source, RawPicture* raw) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, source, OnReadError, OnWarning);
  if (png == nullptr) {
    CopyMessage(source->message, "not enough memory");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    CopyMessage(source->message, "not enough memory");
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, source, ReadBytes);
  png_set_user_limits(png, kMaxSide, kMaxSide);
  // The image data is inflated with zlib's largest window whatever its
  // header says, as InflateImageData checks it (and as browsers read it).
  png_set_option(png, PNG_MAXIMUM_INFLATE_WINDOW, PNG_OPTION_ON);
  // Only the header, the palette, the transparency and the image data make
  // the picture; every other chunk is passed over unread (its compressed
  // text or colour profile is never inflated).
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  png_read_info(png, info);
  raw->width = png_get_image_width(png, info);
  raw->height = png_get_image_height(png, info);

  const int colourType = png_get_color_type(png, info);
  raw->indexed = colourType == PNG_COLOR_TYPE_PALETTE;
  if (raw->indexed) {
    png_colorp palette = nullptr;
    int count = 0;
    if (png_get_PLTE(png, info, &palette, &count) == 0 || count < 1) png_error(png, "the palette is missing");
    if (count > 256) count = 256;
    raw->paletteSize = count;
    std::memcpy(raw->palette, palette, sizeof(png_color) * static_cast<size_t>(count));
    std::memset(raw->alpha, 255, sizeof raw->alpha);
    png_bytep alpha = nullptr;
    int alphaCount = 0;
    if (png_get_tRNS(png, info, &alpha, &alphaCount, nullptr) != 0 && alpha != nullptr) {
      if (alphaCount > count) alphaCount = count;
      std::memcpy(raw->alpha, alpha, static_cast<size_t>(alphaCount));
    }
    png_set_packing(png);
  } else {
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  }
  png_set_interlace_handling(png);
  png_read_update_info(png, info);

  raw->rowBytes = png_get_rowbytes(png, info);
  const size_t expected = static_cast<size_t>(raw->width) * (raw->indexed ? 1 : 4);
  if (raw->rowBytes != expected) png_error(png, "unexpected pixel layout");
  raw->pixels = static_cast<unsigned char*>(std::malloc(raw->rowBytes * raw->height));
  raw->rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * raw->height));
  if (raw->pixels == nullptr || raw->rows == nullptr) png_error(png, "not enough memory");
  for (png_uint_32 y = 0; y < raw->height; ++y) raw->rows[y] = raw->pixels + raw->rowBytes * y;
  png_read_image(png, raw->rows);
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

bool EncodeRaw(WriteSink* sink, png_uint_32 width, png_uint_32 height, const unsigned char* indices,
               const png_color* palette, int paletteSize, int transparent, int statedScale) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, sink, OnWriteError, OnWarning);
  if (png == nullptr) {
    CopyMessage(sink->message, "not enough memory");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    CopyMessage(sink->message, "not enough memory");
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, sink, WriteBytes, FlushBytes);
  const int depth = paletteSize <= 2 ? 1 : paletteSize <= 4 ? 2 : paletteSize <= 16 ? 4 : 8;
  png_set_IHDR(png, info, width, height, depth, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, palette, paletteSize);
  // Opacity of the entries up to the transparent one: all opaque but it.
  png_byte alphas[256];
  if (transparent >= 0) {
    for (int i = 0; i < transparent; ++i) alphas[i] = 255;
    alphas[transparent] = 0;
    png_set_tRNS(png, info, alphas, transparent + 1, nullptr);
  }
  // The scale it is drawn at, for import to read it back cell by cell.
  std::string scaleText = std::to_string(statedScale);
  png_text text{};
  text.compression = PNG_TEXT_COMPRESSION_NONE;
  text.key = const_cast<char*>(kScaleKeyword);
  text.text = scaleText.data();
  text.text_length = scaleText.size();
  if (statedScale > 1) png_set_text(png, info, &text, 1);
  png_write_info(png, info);
  png_set_packing(png);
  for (png_uint_32 y = 0; y < height; ++y) png_write_row(png, indices + static_cast<size_t>(width) * y);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

// ---- The chunks, walked before libpng reads them ---------------------------

// What the header chunk says.
struct Header {
  uint32_t width = 0;
  uint32_t height = 0;
  int bitDepth = 0;
  int colourType = 0;
  bool interlaced = false;
};

uint32_t BigEndian32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
         static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// PNG's four-byte numbers, a chunk's length and the picture's sides, go up
// to 2^31 - 1.
constexpr uint32_t kLargestPngNumber = 0x7FFFFFFF;
// A chunk's length, its type and, after its data, its checksum.
constexpr size_t kChunkFrame = 12;
constexpr size_t kHeaderLength = 13;

bool IsChunkType(const unsigned char* type) {
  for (int i = 0; i < 4; ++i) {
    const unsigned char c = type[i];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  }
  return true;
}

bool ChecksumMatches(const unsigned char* chunk, uint32_t length) {
  const uLong crc = crc32(crc32(0L, Z_NULL, 0), chunk + 4, length + 4);
  return crc == BigEndian32(chunk + 8 + length);
}

// Bits of one pixel for a valid pair of bit depth and colour type, else 0.
int PixelBits(int bitDepth, int colourType) {
  const auto depthIn = [bitDepth](std::initializer_list<int> depths) {
    for (const int d : depths)
      if (d == bitDepth) return true;
    return false;
  };
  switch (colourType) {
    case 0: return depthIn({1, 2, 4, 8, 16}) ? bitDepth : 0;      // grey
    case 2: return depthIn({8, 16}) ? 3 * bitDepth : 0;           // RGB
    case 3: return depthIn({1, 2, 4, 8}) ? bitDepth : 0;          // palette
    case 4: return depthIn({8, 16}) ? 2 * bitDepth : 0;           // grey and alpha
    case 6: return depthIn({8, 16}) ? 4 * bitDepth : 0;           // RGBA
    default: return 0;
  }
}

// Reads the signature and the header chunk. False, with a message, when the
// bytes are not a PNG or the header is damaged.
bool ReadHeader(const std::string& bytes, Header& header, std::string& error) {
  if (!HasSignature(bytes)) {
    error = "not a PNG file";
    return false;
  }
  const auto* chunk = reinterpret_cast<const unsigned char*>(bytes.data()) + kSignatureBytes;
  if (bytes.size() < kSignatureBytes + kChunkFrame + kHeaderLength || BigEndian32(chunk) != kHeaderLength ||
      std::memcmp(chunk + 4, "IHDR", 4) != 0) {
    error = "damaged PNG file: it does not begin with its header (IHDR)";
    return false;
  }
  if (!ChecksumMatches(chunk, kHeaderLength)) {
    error = "damaged PNG file: the checksum of IHDR is wrong";
    return false;
  }
  const unsigned char* data = chunk + 8;
  header.width = BigEndian32(data);
  header.height = BigEndian32(data + 4);
  header.bitDepth = data[8];
  header.colourType = data[9];
  header.interlaced = data[12] == 1;
  if (header.width == 0 || header.height == 0 || header.width > kLargestPngNumber || header.height > kLargestPngNumber ||
      PixelBits(header.bitDepth, header.colourType) == 0 || data[10] != 0 || data[11] != 0 || data[12] > 1) {
    error = "damaged PNG file: the header (IHDR) holds invalid values";
    return false;
  }
  return true;
}

// The inflated image data the picture needs: every row of every pass, a
// filter byte and the row's pixels. The sides must be at most kMaxSide.
uint64_t ImageDataBytes(const Header& header) {
  const uint64_t bits = static_cast<uint64_t>(PixelBits(header.bitDepth, header.colourType));
  const auto rows = [bits](uint64_t width, uint64_t height) { return height * (1 + (width * bits + 7) / 8); };
  if (!header.interlaced) return rows(header.width, header.height);
  // The seven passes: first column and row, and the steps between them.
  static constexpr int kPasses[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                        {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
  uint64_t total = 0;
  for (const auto& pass : kPasses) {
    const auto count = [](uint64_t size, uint64_t first, uint64_t step) {
      return size > first ? (size - first + step - 1) / step : 0;
    };
    const uint64_t width = count(header.width, pass[0], pass[2]);
    const uint64_t height = count(header.height, pass[1], pass[3]);
    if (width > 0 && height > 0) total += rows(width, height);
  }
  return total;
}

// The longest compressed image data accepted for a picture that needs
// `needed` bytes inflated. Deflate's stored blocks hold any data in its own
// size plus 5 bytes every 65535, and zlib's frame adds 6, so a sound encoder
// stays under needed + 1 %; an encoder that never falls back to stored blocks
// may spend up to 15 bits on a byte with codes of its own. Twice the size,
// and 4 KiB for the code tables of a tiny picture, leaves room for all of
// them.
uint64_t CompressedLimit(uint64_t needed) { return 2 * needed + 4096; }

std::string SizeText(const Header& header) {
  return std::to_string(header.width) + " x " + std::to_string(header.height);
}

// Where the image data lies in the file.
struct Span {
  size_t offset;
  uint32_t length;
};

// Walks every chunk up to IEND: each must lie inside the file with a proper
// type, and the critical ones (upper-case first letter) with a right
// checksum; libpng checks the others. The image data (IDAT) chunks are noted
// in idat, and refused as soon as together they are longer than the picture
// can need.
bool CheckChunks(const std::string& bytes, const Header& header, std::vector<Span>& idat, std::string& error) {
  const auto* file = reinterpret_cast<const unsigned char*>(bytes.data());
  const uint64_t limit = CompressedLimit(ImageDataBytes(header));
  uint64_t compressed = 0;
  size_t pos = kSignatureBytes;
  for (;;) {
    if (bytes.size() - pos < kChunkFrame) {
      error = "damaged PNG file: the file ends before its end chunk (IEND)";
      return false;
    }
    const unsigned char* chunk = file + pos;
    const uint32_t length = BigEndian32(chunk);
    if (length > kLargestPngNumber || !IsChunkType(chunk + 4)) {
      error = "damaged PNG file: a chunk's length or type is damaged";
      return false;
    }
    if (bytes.size() - pos - kChunkFrame < length) {
      error = "damaged PNG file: the file ends inside a chunk";
      return false;
    }
    const bool critical = chunk[4] >= 'A' && chunk[4] <= 'Z';
    if (critical && !ChecksumMatches(chunk, length)) {
      error = "damaged PNG file: the checksum of " + std::string(reinterpret_cast<const char*>(chunk + 4), 4) +
              " is wrong";
      return false;
    }
    if (std::memcmp(chunk + 4, "IDAT", 4) == 0) {
      compressed += length;
      if (compressed > limit) {
        error = "refused: the compressed image data is longer than the " + std::to_string(limit) + " bytes a " +
                SizeText(header) + " picture can need";
        return false;
      }
      idat.push_back({pos + 8, length});
    }
    pos += kChunkFrame + length;
    if (std::memcmp(chunk + 4, "IEND", 4) == 0) return true;
  }
}

// Inflates the image data into a scratch buffer, only to count it: refused
// when it holds more than the picture needs (it stops one byte past that),
// or when zlib finds it damaged. Data that ends too early is left to libpng
// to report.
bool InflateImageData(const std::string& bytes, const Header& header, const std::vector<Span>& idat,
                      std::string& error) {
  const uint64_t needed = ImageDataBytes(header);
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) {
    error = "not enough memory";
    return false;
  }
  unsigned char scratch[16384];
  uint64_t produced = 0;
  int status = Z_OK;
  for (size_t i = 0; i < idat.size() && status == Z_OK && produced <= needed; ++i) {
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data() + idat[i].offset));
    stream.avail_in = idat[i].length;
    while (stream.avail_in > 0 && status == Z_OK && produced <= needed) {
      // Never more than one byte past what the picture needs.
      const uint64_t room = needed + 1 - produced;
      stream.next_out = scratch;
      stream.avail_out = static_cast<uInt>(room < sizeof scratch ? room : sizeof scratch);
      const uInt offered = stream.avail_out;
      status = inflate(&stream, Z_NO_FLUSH);
      produced += offered - stream.avail_out;
    }
  }
  inflateEnd(&stream);
  if (produced > needed) {
    error = "refused: the image data inflates to more than the " + std::to_string(needed) + " bytes a " +
            SizeText(header) + " picture needs";
    return false;
  }
  // Z_BUF_ERROR: the data stops short, which libpng reports.
  if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) {
    error = "damaged PNG file: the image data is damaged";
    return false;
  }
  return true;
}

}  // namespace

bool ReadPngSize(const std::string& bytes, int& width, int& height, std::string& error) {
  Header header;
  if (!ReadHeader(bytes, header, error)) return false;
  width = static_cast<int>(header.width);
  height = static_cast<int>(header.height);
  return true;
}

namespace {

// The scale a text chunk of the file states ("pixed scale", then 2 to
// 64 in decimal); 0 when none does. The chunks lie inside the file
// (CheckChunks has walked them).
int StatedScale(const std::string& bytes) {
  const auto* file = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::string keyword = std::string(kScaleKeyword) + '\0';
  for (size_t pos = kSignatureBytes; bytes.size() - pos >= kChunkFrame;) {
    const unsigned char* chunk = file + pos;
    const uint32_t length = BigEndian32(chunk);
    if (std::memcmp(chunk + 4, "IEND", 4) == 0) break;
    if (std::memcmp(chunk + 4, "tEXt", 4) == 0 && length > keyword.size() && length <= keyword.size() + 2 &&
        bytes.compare(pos + 8, keyword.size(), keyword) == 0) {
      int scale = 0;
      for (size_t i = pos + 8 + keyword.size(); i < pos + 8 + length; ++i) {
        if (bytes[i] < '0' || bytes[i] > '9') return 0;
        scale = scale * 10 + (bytes[i] - '0');
      }
      return scale >= 2 && scale <= kMaxScale ? scale : 0;
    }
    pos += kChunkFrame + length;
  }
  return 0;
}

}  // namespace

bool DecodePng(const std::string& bytes, PngImage& image, std::string& error) {
  image = PngImage{};
  Header header;
  if (!ReadHeader(bytes, header, error)) return false;
  if (header.width > kMaxSide || header.height > kMaxSide) {
    error = "the picture is " + SizeText(header) + " pixels, more than " + std::to_string(kMaxSide) + " a side";
    return false;
  }
  std::vector<Span> idat;
  if (!CheckChunks(bytes, header, idat, error) || !InflateImageData(bytes, header, idat, error)) return false;
  ReadSource source{reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), 0, {}};
  RawPicture raw{};
  const bool decoded = DecodeRaw(&source, &raw);
  bool ok = decoded;
  if (!decoded) error = "damaged PNG file: " + DamageInOwnWords(source.message);
  try {
    if (ok) {
      image.width = static_cast<int>(raw.width);
      image.height = static_cast<int>(raw.height);
      image.statedScale = StatedScale(bytes);
      const size_t count = static_cast<size_t>(raw.width) * raw.height;
      image.pixels.resize(count);
      image.alpha.resize(count);
      image.indexed = raw.indexed;
      if (raw.indexed) {
        for (int i = 0; i < raw.paletteSize; ++i) {
          image.palette.push_back({raw.palette[i].red, raw.palette[i].green, raw.palette[i].blue});
          image.paletteAlpha.push_back(raw.alpha[i]);
        }
        image.indices.assign(raw.pixels, raw.pixels + count);
        for (size_t i = 0; i < count && ok; ++i) {
          if (image.indices[i] >= image.palette.size()) {
            error = "damaged PNG file: a pixel's colour is not in the palette";
            ok = false;
          } else {
            image.pixels[i] = image.palette[image.indices[i]];
            image.alpha[i] = image.paletteAlpha[image.indices[i]];
          }
        }
      } else {
        for (size_t i = 0; i < count; ++i) {
          const unsigned char* p = raw.pixels + 4 * i;
          image.pixels[i] = {p[0], p[1], p[2]};
          image.alpha[i] = p[3];
        }
      }
    }
  } catch (const std::bad_alloc&) {
    error = "not enough memory";
    ok = false;
  }
  std::free(raw.pixels);
  std::free(raw.rows);
  if (!ok) image = PngImage{};
  return ok;
}

bool EncodeIndexedPng(int width, int height, const std::vector<uint8_t>& indices,
                      const std::vector<Rgb>& palette, std::string& png, std::string& error,
                      int transparent, int statedScale) {
  if (width < 1 || height < 1 || width > static_cast<int>(kMaxSide) || height > static_cast<int>(kMaxSide) ||
      indices.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) {
    error = "no picture to encode";
    return false;
  }
  if (palette.empty() || palette.size() > 256) {
    error = "a palette needs 1 to 256 colours";
    return false;
  }
  for (const uint8_t index : indices)
    if (index >= palette.size()) {
      error = "a pixel's colour is not in the palette";
      return false;
    }
  if (transparent >= static_cast<int>(palette.size())) {
    error = "the transparent colour is not in the palette";
    return false;
  }
  png_color colours[256];
  for (size_t i = 0; i < palette.size(); ++i) colours[i] = {palette[i].r, palette[i].g, palette[i].b};
  WriteSink sink{nullptr, 0, 0, {}};
  const bool ok = EncodeRaw(&sink, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), indices.data(),
                            colours, static_cast<int>(palette.size()), transparent, statedScale);
  bool done = ok;
  if (!ok) {
    error = std::string("cannot encode the PNG: ") + sink.message;
  } else {
    try {
      png.assign(reinterpret_cast<const char*>(sink.data), sink.size);
    } catch (const std::bad_alloc&) {
      error = "not enough memory";
      done = false;
    }
  }
  std::free(sink.data);
  return done;
}
