// Faults met by the whole program, end to end on the headless device: a
// full disk and a read-only disk (small filesystems of their own, where the
// system lets the tests mount them), the working directory taken away, a
// damaged file, and a file deleted between typing its name and Enter. In
// every case the command reports and gives up, the picture on the screen
// and the files on the disk are as they were, and the program goes on to
// end normally with Exit.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "commands/file_panel.h"
#include "graphics/framebuffer.h"
#include "screen/editor_state.h"
#include "screen/layout.h"
#include "tests/harness.h"

namespace fs = std::filesystem;

namespace {

std::string Bytes(const fs::path& file) { return FileBytes(file); }
void Write(const fs::path& file, const std::string& bytes) { WriteFileBytes(file, bytes); }

// Every entry of dir with its bytes (directories as "<dir>").
std::map<std::string, std::string> Listing(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(dir))
    files[entry.path().filename().string()] = entry.is_directory() ? "<dir>" : Bytes(entry.path());
  return files;
}

// A small filesystem of its own at dir, for as long as it lives.
class SmallDisk {
 public:
  explicit SmallDisk(const fs::path& dir) : dir_(dir) {
    fs::create_directory(dir);
    mounted_ = mount("pixed-test", dir.c_str(), "tmpfs", 0, "size=64k,mode=0755") == 0;
    if (!mounted_) reason_ = std::strerror(errno);
  }
  ~SmallDisk() {
    if (mounted_) umount2(dir_.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  bool mounted() const { return mounted_; }
  const std::string& reason() const { return reason_; }
  // Fills what is left with one file.
  void Fill() {
    std::ofstream out(dir_ / "FILLER", std::ios::binary);
    const std::string block(4096, 'x');
    while (out.write(block.data(), static_cast<std::streamsize>(block.size()))) {
    }
  }
  bool MakeReadOnly() {
    return mount(nullptr, dir_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }

 private:
  fs::path dir_;
  bool mounted_ = false;
  std::string reason_;
};

const char kOld[] = "2\r\n2\r\n4\r\n0\r\n15\r\n1\r\n";

// Paints cells (0,0) and (1,0) in colours 1 and 2 (10 key presses); then
// the case's command, which starts and ends with "Edit picture" selected;
// then Exit.
const char kPaint[] = "{Down}{Down}{Down}{Enter}+ {Right}+ {Esc}";

struct FaultCase {
  const char* name;
  bool smallDisk;  // run on a filesystem of its own
  std::function<bool(SmallDisk*, const fs::path&)> prepare;  // false: cannot set up here
  std::string command;  // keys from "Edit picture" selected, the failed command included
  // Called as each key is taken, with the number of keys read so far.
  std::function<void(int, const fs::path&)> onKey;
  const char* goneFile = "";  // the file the fault itself takes away
};
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class Faults : public testing::TestWithParam<FaultCase> {};

TEST_P(Faults, TheCommandGivesUpAndNothingIsLost) {
  const FaultCase& fc = GetParam();
  TempDir temp;
  const fs::path dir = fc.smallDisk ? temp / "disk" : temp.path();
  std::unique_ptr<SmallDisk> disk;
  if (fc.smallDisk) {
    disk = std::make_unique<SmallDisk>(dir);
    if (!disk->mounted()) GTEST_SKIP() << "cannot mount a small filesystem: " << disk->reason();
  }
  Write(dir / "OLD.PIX", kOld);
  if (fc.prepare && !fc.prepare(disk.get(), dir)) GTEST_SKIP() << "cannot set the fault up here";
  std::map<std::string, std::string> before = Listing(dir);
  before.erase(fc.goneFile);

  const std::string keys = std::string(kPaint) + fc.command + "{Down}{Down}{Enter}";
  bool messageShown = false;
  RunResult result = RunPixed({"ega"}, keys, dir, [&](HeadlessDevice& device) {
    device.onKey = [&device, &fc, &messageShown, dir] {
      if (fc.onKey) fc.onKey(device.keysRead, dir);
      // The key that takes the message away: the message stands in its
      // colour where the panel's question was.
      if (device.script[device.nextKey - 1].keys == "x")
        messageShown = CountColour(350, 208, 597, 228, kErrorColour) > 0;
    };
  });
  EXPECT_TRUE(messageShown);
  EXPECT_FALSE(result.exhausted) << "the program waited for more keys";
  EXPECT_EQ(result.exitCode, 0) << result.device->errors;
  // The picture as painted, and nothing else on the grid.
  EXPECT_EQ(Px(1, 1), 1);
  EXPECT_EQ(Px(11, 1), 2);
  const ScreenBox third = CellInterior(2, 0);
  EXPECT_EQ(CountColour(third.left, third.top, third.right, third.bottom, 0), 81);
  EXPECT_EQ(editor.pictureWidth, 30);
  EXPECT_EQ(editor.pictureHeight, 30);
  // The files as they were, and no temporary file left.
  if (fs::exists(dir)) {
    EXPECT_EQ(Listing(dir), before);
  }
}

// From "Edit picture" to "Save picture" or "Load picture" and back; the x
// takes the message away.
const char kSaveOld[] = "{Up}{Up}{Enter}OLD{Enter}x{Down}{Down}";
const char kSaveNew[] = "{Up}{Up}{Enter}NEW{Enter}x{Down}{Down}";
const char kLoadBad[] = "{Up}{Up}{Up}{Enter}BAD{Enter}x{Down}{Down}{Down}";

INSTANTIATE_TEST_SUITE_P(
    Cases, Faults,
    testing::Values(
        FaultCase{"DiskFullReplacing", true, [](SmallDisk* d, const fs::path&) { d->Fill(); return true; },
                  kSaveOld, {}},
        FaultCase{"DiskFullNewFile", true, [](SmallDisk* d, const fs::path&) { d->Fill(); return true; },
                  kSaveNew, {}},
        FaultCase{"WriteProtectedDisk", true, [](SmallDisk* d, const fs::path&) { return d->MakeReadOnly(); },
                  kSaveOld, {}},
        // The working directory goes while the program runs.
        FaultCase{"WorkingDirectoryRemoved", false,
                  {}, kSaveNew,
                  [](int keysRead, const fs::path& dir) {
                    if (keysRead == 1) fs::remove_all(dir);
                  }},
        FaultCase{"DamagedFile", false,
                  [](SmallDisk*, const fs::path& dir) {
                    Write(dir / "BAD.PIX", "3\r\n1\r\n4\r\nfour\r\n");
                    return true;
                  },
                  kLoadBad, {}},
        // The name is typed while the file is there; it goes before Enter.
        FaultCase{"FileDeletedBeforeEnter", false,
                  [](SmallDisk*, const fs::path& dir) {
                    Write(dir / "BAD.PIX", kOld);
                    return true;
                  },
                  kLoadBad,
                  [](int keysRead, const fs::path& dir) {
                    // After the 10 keys of kPaint: Up, Up, Up, Enter, B, A, D.
                    if (keysRead == 10 + 7) fs::remove(dir / "BAD.PIX");
                  },
                  "BAD.PIX"}),
    [](const testing::TestParamInfo<FaultCase>& p) { return std::string(p.param.name); });

}  // namespace
