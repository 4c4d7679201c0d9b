// libpng reports errors by a long jump back into the function that set it
// up. The functions that set the jump point (DecodeRaw, EncodeRaw) therefore
// hold only plain data: the buffers live in plain records that their callers
// own and free, and nothing with a destructor is alive across the jump.
#include "pixconv/png_codec.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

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

// Reads the header (headerOnly) or the whole picture into raw.
bool DecodeRaw(ReadSource* source, RawPicture* raw, bool headerOnly) {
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
  png_read_info(png, info);
  raw->width = png_get_image_width(png, info);
  raw->height = png_get_image_height(png, info);
  if (headerOnly) {
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
  }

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
               const png_color* palette, int paletteSize) {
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
  png_write_info(png, info);
  png_set_packing(png);
  for (png_uint_32 y = 0; y < height; ++y) png_write_row(png, indices + static_cast<size_t>(width) * y);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

Rgb OverBlack(png_byte r, png_byte g, png_byte b, png_byte a) {
  auto mix = [a](png_byte v) { return static_cast<uint8_t>((v * a + 127) / 255); };
  return {mix(r), mix(g), mix(b)};
}

}  // namespace

bool ReadPngSize(const std::string& bytes, int& width, int& height, std::string& error) {
  if (!HasSignature(bytes)) {
    error = "not a PNG file";
    return false;
  }
  ReadSource source{reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), 0, {}};
  RawPicture raw{};
  if (!DecodeRaw(&source, &raw, true)) {
    error = std::string("damaged PNG file: ") + source.message;
    return false;
  }
  width = static_cast<int>(raw.width);
  height = static_cast<int>(raw.height);
  return true;
}

bool DecodePng(const std::string& bytes, PngImage& image, std::string& error) {
  image = PngImage{};
  if (!HasSignature(bytes)) {
    error = "not a PNG file";
    return false;
  }
  ReadSource source{reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), 0, {}};
  RawPicture raw{};
  const bool decoded = DecodeRaw(&source, &raw, false);
  bool ok = decoded;
  if (!decoded) error = std::string("damaged PNG file: ") + source.message;
  try {
    if (ok) {
      image.width = static_cast<int>(raw.width);
      image.height = static_cast<int>(raw.height);
      const size_t count = static_cast<size_t>(raw.width) * raw.height;
      image.pixels.resize(count);
      image.indexed = raw.indexed;
      if (raw.indexed) {
        for (int i = 0; i < raw.paletteSize; ++i)
          image.palette.push_back(
              OverBlack(raw.palette[i].red, raw.palette[i].green, raw.palette[i].blue, raw.alpha[i]));
        image.indices.assign(raw.pixels, raw.pixels + count);
        for (size_t i = 0; i < count && ok; ++i) {
          if (image.indices[i] >= image.palette.size()) {
            error = "damaged PNG file: a pixel's colour is not in the palette";
            ok = false;
          } else {
            image.pixels[i] = image.palette[image.indices[i]];
          }
        }
      } else {
        for (size_t i = 0; i < count; ++i) {
          const unsigned char* p = raw.pixels + 4 * i;
          image.pixels[i] = OverBlack(p[0], p[1], p[2], p[3]);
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
                      const std::vector<Rgb>& palette, std::string& png, std::string& error) {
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
  png_color colours[256];
  for (size_t i = 0; i < palette.size(); ++i) colours[i] = {palette[i].r, palette[i].g, palette[i].b};
  WriteSink sink{nullptr, 0, 0, {}};
  const bool ok = EncodeRaw(&sink, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), indices.data(),
                            colours, static_cast<int>(palette.size()));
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
