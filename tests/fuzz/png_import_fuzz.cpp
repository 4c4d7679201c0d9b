// Fuzz target of `pixconv import`: each input is written as a PNG file and
// imported, with --force, as the command line would do it. Besides what the
// sanitizers see, every run is held against what the command promises: exit
// code 0 with a PIX file that holds the header's size and a colour of the
// palette it names for every pixel, or exit code 1 with one line on standard
// error and no file written.
//
// Chunk checksums stop almost every mutation at the first check, so an input
// of even length has the checksums of its chunks made right before it is
// written; an odd one is written as it is.
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "pixconv/pixconv.h"
#include "pixfile/pix_file.h"
#include "pixfile/pix_format.h"
#include "tests/fuzz/fuzz_work_dir.h"

namespace fs = std::filesystem;

namespace {

fs::path workDir;

[[noreturn]] void Fail(const char* what, const std::string& detail = "") {
  std::fprintf(stderr, "png_import_fuzz: %s\n%s\n", what, detail.c_str());
  std::abort();
}

void Check(bool ok, const char* what, const std::string& detail = "") {
  if (!ok) Fail(what, detail);
}

uint32_t BigEndian32(const std::string& b, size_t at) {
  uint32_t v = 0;
  for (size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(b[at + i]);
  return v;
}

// Gives every whole chunk after the signature its right checksum.
void FixChecksums(std::string& b) {
  size_t pos = 8;
  while (b.size() >= pos + 12) {
    const uint32_t length = BigEndian32(b, pos);
    if (length > b.size() - pos - 12) break;
    const auto* type = reinterpret_cast<const Bytef*>(b.data() + pos + 4);
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), type, length + 4);
    for (size_t i = 0; i < 4; ++i) b[pos + 8 + length + i] = static_cast<char>(crc >> (24 - 8 * i));
    pos += 12 + length;
  }
}

std::string ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // A memory file system when there is one: every import flushes its output.
  const char* base = fs::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
  workDir = EnterFuzzWorkDir(std::string(base) + "/pixconv-fuzz-XXXXXX");
  if (workDir.empty()) Fail("no temporary directory");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  if (size % 2 == 0) FixChecksums(bytes);
  std::ofstream(workDir / "in.png", std::ios::binary | std::ios::trunc) << bytes;
  std::error_code ec;
  fs::remove(workDir / "OUT.PIX", ec);

  std::ostringstream out, err;
  const int code = RunPixconv({"import", "in.png", "OUT.PIX", "--force"}, out, err);
  const std::string said = out.str();
  const std::string complaint = err.str();
  for (const auto& entry : fs::directory_iterator(workDir)) {
    const std::string name = entry.path().filename().string();
    Check(name == "in.png" || (code == 0 && name == "OUT.PIX"), "a stray file was left", name);
  }

  if (code != 0) {
    Check(code == 1, "an exit code other than 0 or 1", std::to_string(code));
    Check(said.empty(), "a refused import reported on standard output", said);
    Check(complaint.rfind("pixconv: ", 0) == 0 && complaint.find('\n') == complaint.size() - 1,
          "a refusal is not one line", complaint);
    Check(!fs::exists(workDir / "OUT.PIX"), "a refused import wrote its output");
    return 0;
  }

  // Accepted: a PNG with a header of the size the PIX file holds.
  Check(complaint.empty(), "an accepted import complained", complaint);
  Check(bytes.size() >= 24 && bytes.compare(12, 4, "IHDR") == 0, "accepted without a header");
  const uint32_t width = BigEndian32(bytes, 16);
  const uint32_t height = BigEndian32(bytes, 20);
  Check(width >= 1 && width <= 127 && height >= 1 && height <= 127, "accepted a picture a PIX file cannot hold");
  PixFile file;
  file.bytes = ReadFile(workDir / "OUT.PIX");
  PixPicture picture;
  Check(ReadPixPicture(file, &picture), "the PIX file written cannot be read");
  Check(picture.width == static_cast<int>(width) && picture.height == static_cast<int>(height),
        "the PIX file's size is not the PNG's");
  Check(picture.cells.size() == static_cast<size_t>(width) * height, "not one cell for every pixel");
  const bool ega = said.find(" ega palette; ") != std::string::npos;
  Check(ega || said.find(" vga palette; ") != std::string::npos, "the report names no palette", said);
  for (const int16_t cell : picture.cells) Check(cell >= 0 && cell <= (ega ? 15 : 255), "a colour outside the palette");
  return 0;
}
