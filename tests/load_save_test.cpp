// Load and save: the bytes written, the cells painted, round trips, the file
// layer's failures and what a failed command leaves behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>

#include "commands/file_panel.h"
#include "commands/load_save.h"
#include "commands/picture_cells.h"
#include "graphics/console.h"
#include "graphics/drawing.h"
#include "graphics/framebuffer.h"
#include "graphics/storage.h"
#include "pixfile/file_io.h"
#include "pixfile/pix_file.h"
#include "screen/editor_state.h"
#include "screen/layout.h"
#include "tests/harness.h"
#include "tests/injected_faults.h"

namespace fs = std::filesystem;

namespace {

// Every pixel of the cell's interior, and its preview pixel, in colour.
bool CellIs(int c, int r, int colour) {
  // CellInterior gives inclusive edges, so an interior is 9 by 9 pixels: cell (3, 29) runs from 31
  // to 39 across and from 291 to 299 down. A count of 81 therefore means that no pixel inside has
  // another colour. The preview pixel is looked at apart because it lies outside the cell.
  const ScreenBox cell = CellInterior(c, r);
  const ScreenPoint preview = PreviewPixel(c, r);
  return CountColour(cell.left, cell.top, cell.right, cell.bottom, colour) == 81 &&
         Px(preview.x, preview.y) == colour;
}

// Steps of 5 across and 11 down keep neighbouring cells different and make a swap of column and
// row show. Cell (4, 3) gives 20 + 33 + 1 = 54, which stays 54 with 256 colours and becomes 54 %
// 16 = 6 with 16. Cell (0, 0) gives 1, so the first cell differs from a cleared screen.
int Pattern(int c, int r, bool palette256) { return (c * 5 + r * 11 + 1) % (palette256 ? 256 : 16); }

// Paints as many cells as the editor's size says at the moment of the call, so a test sets
// pictureWidth and pictureHeight first.
void PaintPattern() {
  for (int r = 0; r < editor.pictureHeight; ++r)
    for (int c = 0; c < editor.pictureWidth; ++c) PaintCell(c, r, Pattern(c, r, editor.palette256));
}

std::string Contents(const fs::path& file) { return FileBytes(file); }
void Write(const fs::path& file, const std::string& bytes) { WriteFileBytes(file, bytes); }

// Names and contents of the regular files in dir (temporary files included).
std::map<std::string, std::string> Files(const fs::path& dir) {
  // The map sorts by name, so two listings of a folder compare equal whatever order the directory
  // is read in. is_regular_file follows links: a link to a file is listed with its target's bytes,
  // while folders, pipes and links that lead nowhere are left out.
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.is_regular_file()) files[entry.path().filename().string()] = Contents(entry.path());
  return files;
}

// The effective user decides what the system lets a process open. Root passes the permission bits
// by, so the cases that rely on a refused access are skipped for it.
bool Root() { return geteuid() == 0; }

// --- What is written -------------------------------------------------------

TEST(Save, TheWorkedExample) {
  // The file holds the width, the height and then the cells row by row, with the column running
  // fastest. That is why the 0 of cell (1, 0) comes before the 15 of cell (0, 1).
  Session session;
  editor.pictureWidth = 2;
  editor.pictureHeight = 2;
  PaintCell(0, 0, 4);
  PaintCell(1, 0, 0);
  PaintCell(0, 1, 15);
  PaintCell(1, 1, 1);
  bool saved = false;
  ASSERT_TRUE(session.Run("EX{Enter}", [&] { saved = SavePicture(); }));
  EXPECT_EQ(Contents(session.dir / "EX.PIX"), "2\r\n2\r\n4\r\n0\r\n15\r\n1\r\n");
  EXPECT_EQ(Files(session.dir.path()).size(), 1u);  // no temporary file left
  EXPECT_TRUE(saved);
  EXPECT_FALSE(editor.pixFile);
}

TEST(Save, FreshPictureAndANegativeWidth) {
  Session session;
  ASSERT_TRUE(session.Run("FRESH{Enter}", SavePicture));
  // A fresh picture is 30 by 30: two size lines of 4 bytes each, then 900 cells of "0\r\n" at 3
  // bytes, so 8 + 2700 = 2708.
  EXPECT_EQ(Contents(session.dir / "FRESH.PIX").size(), 2708u);
  // With a width below zero no column is counted, so the file ends after its two size lines
  // although the height is still 30.
  editor.pictureWidth = -56;
  ASSERT_TRUE(session.Run("NEG{Enter}", SavePicture));
  EXPECT_EQ(Contents(session.dir / "NEG.PIX"), "-56\r\n30\r\n");
}

TEST(Save, ColoursAboveFifteenInTheLargeModes) {
  // The three colours need more than four bits. Cut to four, 200, 255 and 16 would come out as 8,
  // 15 and 0, and the bytes below would differ.
  Session session("v1");
  editor.pictureWidth = 3;
  editor.pictureHeight = 1;
  PaintCell(0, 0, 200);
  PaintCell(1, 0, 255);
  PaintCell(2, 0, 16);
  ASSERT_TRUE(session.Run("HI{Enter}", SavePicture));
  EXPECT_EQ(Contents(session.dir / "HI.PIX"), "3\r\n1\r\n200\r\n255\r\n16\r\n");
}

TEST(Save, EightCharactersStartAtOnceAndTheEnterIsLeft) {
  Session session;
  ASSERT_TRUE(session.Run("PICTURE1{Enter}", SavePicture));
  EXPECT_TRUE(fs::exists(session.dir / "PICTURE1.PIX"));
  // The eighth character fills the name field and ends the entry by itself. The Enter after it is
  // not part of the entry, so the next read of a key still finds it as character 13.
  EXPECT_EQ(session.device.keysRead, 8);
  EXPECT_EQ(ReadKeyChar(), 13);
}

TEST(Save, ANameWithNoCharactersIsDotPixAlone) {
  Session session;
  editor.pictureWidth = 1;
  editor.pictureHeight = 1;
  PaintCell(0, 0, 9);
  ASSERT_TRUE(session.Run("{Enter}", SavePicture));
  EXPECT_EQ(Files(session.dir.path()),
            (std::map<std::string, std::string>{{".PIX", "1\r\n1\r\n9\r\n"}}));
  // The screen is wiped between the save and the load, so the 9 found afterwards can have come
  // only from the file.
  ClearDevice();
  ASSERT_TRUE(session.Run("{Enter}", LoadPicture));
  EXPECT_TRUE(CellIs(0, 0, 9));
}

// The process's umask for as long as it lives.
class Umask {
 public:
  // umask sets the new mask and returns the one before it, so one call does both. The mask belongs
  // to the whole process; putting it back in the destructor keeps it from reaching later tests
  // even when an ASSERT leaves the test early.
  explicit Umask(mode_t mask) : previous_(::umask(mask)) {}
  ~Umask() { ::umask(previous_); }
  Umask(const Umask&) = delete;
  Umask& operator=(const Umask&) = delete;

 private:
  mode_t previous_;
};

TEST(Save, KeepsThePermissionsOfAReplacedFileAndWritesThroughALink) {
  // A mode that the umask narrows: the new file must be given the old bits.
  Umask mask(022);
  Session session;
  Write(session.dir / "OLD.PIX", "old");
  // The mode is set after the file is written because the umask acts on creation and not on a
  // later change of mode. A file newly created with 0666 under mask 022 would get 0644, so finding
  // 0666 after the save shows that the old bits were carried over.
  fs::permissions(session.dir / "OLD.PIX", fs::perms(0666));
  fs::create_directory(session.dir / "real");
  Write(session.dir / "real" / "T.PIX", "old");
  // The target of a relative link is looked up from the folder that holds the link, so this one
  // leads to real/T.PIX inside the session's folder.
  fs::create_symlink("real/T.PIX", session.dir / "LINK.PIX");
  ASSERT_TRUE(session.Run("OLD{Enter}", SavePicture));
  ASSERT_TRUE(session.Run("LINK{Enter}", SavePicture));
  EXPECT_EQ(Contents(session.dir / "OLD.PIX").size(), 2708u);
  EXPECT_EQ(fs::status(session.dir / "OLD.PIX").permissions(), fs::perms(0666));
  // Renaming a new file onto the link's own name would turn the link into a plain file. The link
  // must still be a link, the new bytes must be in its target, and the target's folder must hold
  // no second file.
  EXPECT_TRUE(fs::is_symlink(session.dir / "LINK.PIX"));
  EXPECT_EQ(Contents(session.dir / "real" / "T.PIX").size(), 2708u);
  EXPECT_EQ(Files(session.dir / "real").size(), 1u);
}

// --- What is painted -------------------------------------------------------

struct Painted {
  int c, r, colour;
};

struct LoadCase {
  const char* name;
  std::string bytes;
  int width, height;
  std::vector<Painted> cells;  // painted, in order
  std::vector<Painted> black;  // left as they were
};
// GoogleTest finds this overload by the parameter's type and prints the case's name with a
// failure, where it would otherwise dump the bytes of the struct.
void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

class Load : public testing::TestWithParam<LoadCase> {};

TEST_P(Load, PaintsEachValueWhereTheCountersPutIt) {
  const LoadCase& lc = GetParam();
  Session session("v2");
  // Cells that the file gives no value for are expected to be 0 afterwards, so the screen must
  // start out black.
  ClearDevice();
  Write(session.dir / "IN.PIX", lc.bytes);
  bool loaded = false;
  ASSERT_TRUE(session.Run("IN{Enter}", [&] { loaded = LoadPicture(); }));
  EXPECT_EQ(editor.pictureWidth, lc.width);
  EXPECT_EQ(editor.pictureHeight, lc.height);
  for (const Painted& p : lc.cells) EXPECT_TRUE(CellIs(p.c, p.r, p.colour)) << p.c << "," << p.r;
  for (const Painted& p : lc.black) EXPECT_TRUE(CellIs(p.c, p.r, 0)) << p.c << "," << p.r;
  EXPECT_TRUE(loaded);
  EXPECT_FALSE(editor.pixFile);
}

// After a value the column goes up by one; when it equals the width it returns to 0 and the row
// goes up. The height does not stop this: in SurplusGoesToFurtherRows a 1 by 1 picture gets its 5
// in row 1 and its 6 in row 2. With width 0 the column is already 1 at the first comparison, so
// the values stay in row 0. A size of 200 is kept in eight signed bits, 200 - 256 = -56. The
// colour 65539 is 65536 + 3 and leaves 3; $0f is hexadecimal for 15. Blank lines give no value.
INSTANTIATE_TEST_SUITE_P(
    Cases, Load,
    testing::Values(
        LoadCase{"WorkedExample", "2\r\n2\r\n4\r\n0\r\n15\r\n1\r\n", 2, 2,
                 {{0, 0, 4}, {1, 0, 0}, {0, 1, 15}, {1, 1, 1}}, {}},
        LoadCase{"FewerValuesLeaveCellsBlack", "2\r\n2\r\n4\r\n", 2, 2, {{0, 0, 4}},
                 {{1, 0, 0}, {0, 1, 0}, {1, 1, 0}}},
        LoadCase{"SurplusGoesToFurtherRows", "1\r\n1\r\n4\r\n5\r\n6\r\n", 1, 1,
                 {{0, 0, 4}, {0, 1, 5}, {0, 2, 6}}, {}},
        LoadCase{"WidthZeroPutsAllInRowZero", "0\r\n3\r\n4\r\n5\r\n6\r\n", 0, 3,
                 {{0, 0, 4}, {1, 0, 5}, {2, 0, 6}}, {{0, 1, 0}}},
        LoadCase{"NegativeWidthToo", "200\r\n1\r\n7\r\n8\r\n", -56, 1, {{0, 0, 7}, {1, 0, 8}}, {}},
        LoadCase{"LineFeedsOnly", "2\n1\n9\n3\n", 2, 1, {{0, 0, 9}, {1, 0, 3}}, {}},
        LoadCase{"BlankLineAfterTheLastCell", "2\r\n1\r\n9\r\n\r\n7\r\n", 2, 1,
                 {{0, 0, 9}, {1, 0, 7}}, {}},
        LoadCase{"LowSixteenBitsOfColours", "1\r\n2\r\n65539\r\n$0f\r\n", 1, 2,
                 {{0, 0, 3}, {0, 1, 15}}, {}}),
    [](const testing::TestParamInfo<LoadCase>& p) { return std::string(p.param.name); });

// Save takes the colours from the pixels on the screen. The 7 sits in the top left corner of cell
// (1, 0), one pixel up and left of the sample point, so the second value written must be 0.
TEST(Save, ReadsEachCellAtItsSamplePoint) {
  Session session;
  editor.pictureWidth = 2;
  editor.pictureHeight = 2;
  ClearDevice();
  PutPixel(CellSamplePoint(0, 0).x, CellSamplePoint(0, 0).y, 9);
  PutPixel(CellSamplePoint(1, 1).x, CellSamplePoint(1, 1).y, 5);
  // Inside cell (1, 0), but not its sample point.
  PutPixel(CellInterior(1, 0).left, CellInterior(1, 0).top, 7);
  ASSERT_TRUE(session.Run("S{Enter}", SavePicture));
  EXPECT_EQ(Contents(session.dir / "S.PIX"), "2\r\n2\r\n9\r\n0\r\n0\r\n5\r\n");
}

// The column counter is compared with the width taken with its sign, and it
// is 16 bits wide: with width 0 it comes back to 0 after 65,536 values.
TEST(Load, CountersAreSignedSixteenBitValues) {
  Session session;
  ClearDevice();
  std::string negative = "200\r\n1\r\n";  // width -56
  // The last value is the one that tells. Were the width taken as 200, the column would reach it
  // after 200 values and the 7 would start row 1. Against -56 the column has no match yet, so cell
  // (0, 1) stays black.
  for (int i = 0; i < 201; ++i) negative += i < 200 ? "0\r\n" : "7\r\n";
  Write(session.dir / "NEG.PIX", negative);
  ASSERT_TRUE(session.Run("NEG{Enter}", LoadPicture));
  EXPECT_TRUE(CellIs(0, 1, 0));  // value 201 is far right in row 0, not in row 1

  std::string zero = "0\r\n2\r\n";
  // The first 65,536 values bring the sixteen-bit column round to 0, which equals the width, so
  // the row goes up once. Value 65,537 is the 9, and it lands in cell (0, 1).
  for (int i = 0; i < 65537; ++i) zero += i < 65536 ? "0\r\n" : "9\r\n";
  Write(session.dir / "ZERO.PIX", zero);
  ASSERT_TRUE(session.Run("ZERO{Enter}", LoadPicture));
  EXPECT_TRUE(CellIs(0, 1, 9));
  EXPECT_TRUE(CellIs(0, 0, 0));
}

TEST(Load, NineHundredAndFiveValuesPaintFiveCellsOfRowThirty) {
  Session session;
  ClearDevice();
  std::string bytes = "30\r\n30\r\n";
  // The 900 zeros fill rows 0 to 29 of a 30 by 30 picture; the five values of 14 go on into row
  // 30, columns 0 to 4, below the picture's last row.
  for (int i = 0; i < 905; ++i) bytes += i < 900 ? "0\r\n" : "14\r\n";
  Write(session.dir / "BIG.PIX", bytes);
  ASSERT_TRUE(session.Run("BIG{Enter}", LoadPicture));
  for (int c = 0; c < 5; ++c) EXPECT_TRUE(CellIs(c, 30, 14)) << c;
  // Here the test asks just that no pixel has colour 14. It does not depend on what else may be
  // drawn at that place below the grid.
  const ScreenBox sixth = CellInterior(5, 30);
  EXPECT_EQ(CountColour(sixth.left, sixth.top, sixth.right, sixth.bottom, 14), 0);
}

// --- Round trips -----------------------------------------------------------

struct RoundCase {
  const char* mode;
  int width, height;
};
void PrintTo(const RoundCase& c, std::ostream* os) { *os << c.mode << " " << c.width << "x" << c.height; }

class RoundTrip : public testing::TestWithParam<RoundCase> {};

TEST_P(RoundTrip, SaveLoadSaveGivesTheSameBytes) {
  const RoundCase& rc = GetParam();
  Session session(rc.mode);
  // The size comes before PaintPattern, which reads it from the editor.
  editor.pictureWidth = static_cast<int8_t>(rc.width);
  editor.pictureHeight = static_cast<int8_t>(rc.height);
  PaintPattern();
  ASSERT_TRUE(session.Run("A{Enter}", SavePicture));
  // The screen, the size and the cursor are all changed before the load, so what is checked
  // afterwards cannot be left over from the painting above.
  ClearDevice();
  editor.pictureWidth = 30;
  editor.pictureHeight = 30;
  editor.cursorCol = editor.lastCol = 2;
  editor.cursorRow = editor.lastRow = 1;
  ASSERT_TRUE(session.Run("A{Enter}", LoadPicture));
  EXPECT_EQ(editor.cursorCol, 0);  // home through the full redraw
  EXPECT_EQ(editor.cursorRow, 0);
  EXPECT_EQ(editor.lastCol, 0);
  EXPECT_EQ(editor.lastRow, 0);
  EXPECT_EQ(editor.pictureWidth, rc.width);
  EXPECT_EQ(editor.pictureHeight, rc.height);
  for (int r = 0; r < rc.height; ++r)
    for (int c = 0; c < rc.width; ++c)
      ASSERT_TRUE(CellIs(c, r, Pattern(c, r, editor.palette256))) << c << "," << r;
  // Saving again under a second name compares two files written from the screen: one from the
  // painted cells, one from the cells the load drew.
  ASSERT_TRUE(session.Run("B{Enter}", SavePicture));
  EXPECT_EQ(Contents(session.dir / "B.PIX"), Contents(session.dir / "A.PIX"));
}

// The sizes are the smallest picture, the full grid and an oblong one. With 7 by 3 a width and
// height that changed places would show; the square sizes cannot show that.
INSTANTIATE_TEST_SUITE_P(Sizes, RoundTrip,
                         testing::Values(RoundCase{"ega", 1, 1}, RoundCase{"ega", 30, 30},
                                         RoundCase{"ega", 7, 3}, RoundCase{"v1", 1, 1},
                                         RoundCase{"v1", 30, 30}, RoundCase{"v1", 7, 3},
                                         RoundCase{"v2", 1, 1}, RoundCase{"v2", 30, 30},
                                         RoundCase{"v2", 7, 3}));

// --- The file layer's failures ---------------------------------------------

struct LayerCase {
  const char* name;
  bool save;
  std::string file;  // as the command hands it over
  // Runs once OLD.PIX is there and just before the file layer is called. An empty function means
  // there is nothing to prepare.
  std::function<void(const fs::path&)> setup;
  int code;
  std::string what;
  bool needsNonRoot = false;
};
void PrintTo(const LayerCase& c, std::ostream* os) { *os << c.name; }

class FileLayer : public testing::TestWithParam<LayerCase> {};

TEST_P(FileLayer, ReportsTheFailureAndLeavesTheOldFile) {
  const LayerCase& lc = GetParam();
  if (lc.needsNonRoot && Root()) GTEST_SKIP() << "permissions do not bind root";
  // Must live before setup runs, because the functions made by Arm reach it through
  // InjectedFaults::current. Declared first, it is also the last to go.
  InjectedFaults faults;
  TempDir dir;
  WorkingDir cwd(dir.path());
  Write(dir / "OLD.PIX", "old contents\r\n");
  if (lc.setup) lc.setup(dir.path());
  FileFailure failure;
  bool ok;
  if (lc.save) {
    SafeWrite save;
    // Begin and Commit report into the same FileFailure, and Commit is skipped when Begin has
    // failed. A case thus checks the code and the words without saying which of the two steps gave
    // them.
    ok = save.Begin(lc.file, SaveMode::Replace, failure) &&
         save.Commit(std::string(100000, '7'), failure);
  } else {
    std::string bytes;
    ok = ReadWholeFile(lc.file, bytes, failure);
  }
  EXPECT_FALSE(ok);
  EXPECT_EQ(failure.code, lc.code);
  EXPECT_EQ(failure.what, lc.what);
  // A setup may have taken permissions away. The owner's bits are added back so that the folder
  // can be listed and OLD.PIX read below.
  fs::permissions(dir.path(), fs::perms::owner_all, fs::perm_options::add);
  fs::permissions(dir / "OLD.PIX", fs::perms::owner_all, fs::perm_options::add);
  // A leftover temporary file would show here as a name that begins with a dot; none of the names
  // these cases use does.
  for (const auto& [name, bytes] : Files(dir.path())) EXPECT_NE(name[0], '.') << name;  // no temporary file left
  EXPECT_EQ(Contents(dir / "OLD.PIX"), "old contents\r\n");
}

// The next call of that kind fails (an InjectedFaults lives in the test).
auto Arm(Call call, int error) {
  // The call and the error are copied into the function because it runs long after Arm has
  // returned. InjectedFaults::current is looked up when it runs, since no InjectedFaults lives
  // while the table of cases is built.
  return [call, error](const fs::path&) { InjectedFaults::current->Fail(call, error); };
}
auto ReadOnly(const std::string& what) {
  // Mode 0555 has no write bit for anyone. With "." as the name, the path is the folder itself.
  return [what](const fs::path& dir) { fs::permissions(dir / what, fs::perms(0555)); };
}

// Put together from pieces because a plain literal would end at the zero byte when turned into a
// string. This is the name that AB and the Up key give: an extended key sends 0 and then its scan
// code, 72 for Up, which is the letter H.
const std::string kNul = std::string("AB") + '\0' + "H.PIX";

// The codes are the layer's own and not always errno. The system reports ENOENT for a missing file
// and for a missing folder alike, yet the cases expect 2 for one and 3 for the other; ENOSPC and
// EDQUOT both become 101, and EXDEV keeps its number with the general words.
// LoadUnrepresentableName puts a readable file at AB, so a name cut off at its zero byte would
// load and fail the case. In DiskFull half of the armed write reaches the disk before the error,
// and OLD.PIX must still hold its old bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileLayer,
    testing::Values(
        LayerCase{"LoadMissingFile", false, "NONE.PIX", {}, 2, "File not found"},
        LayerCase{"LoadMissingDirectory", false, "NODIR/X.PIX", {}, 3, "Path not found"},
        LayerCase{"LoadThroughAFile", false, "OLD.PIX/X.PIX", {}, 3, "Path not found"},
        LayerCase{"LoadADirectory", false, "D.PIX",
                  [](const fs::path& d) { fs::create_directory(d / "D.PIX"); }, 21,
                  "Name is a directory"},
        LayerCase{"LoadUnrepresentableName", false, kNul,
                  [](const fs::path& d) { Write(d / "AB", "1\r\n1\r\n1\r\n"); }, 22, "Invalid file name"},
        LayerCase{"LoadRefused", false, "OLD.PIX", Arm(Call::Open, EACCES), 5, "Access denied"},
        LayerCase{"LoadUnreadable", false, "OLD.PIX", [](const fs::path& d) {
                    fs::permissions(d / "OLD.PIX", fs::perms(0));
                  }, 5, "Access denied", true},
        LayerCase{"ReadFails", false, "OLD.PIX", Arm(Call::Read, EIO), 5, "Device error"},
        LayerCase{"SaveMissingDirectory", true, "NODIR/X.PIX", {}, 3, "Path not found"},
        LayerCase{"SaveUnrepresentableName", true, kNul, {}, 22, "Invalid file name"},
        LayerCase{"SaveOverADirectory", true, "D.PIX",
                  [](const fs::path& d) { fs::create_directory(d / "D.PIX"); }, 21,
                  "Name is a directory"},
        // A new file where the folder takes none (an existing one is
        // written in place then).
        LayerCase{"SaveRefused", true, "NEW.PIX", Arm(Call::Create, EACCES), 5, "Access denied"},
        LayerCase{"SaveReadOnlyFilesystem", true, "OLD.PIX", Arm(Call::Create, EROFS), 5,
                  "Access denied"},
        LayerCase{"SaveReadOnlyDirectory", true, "NEW.PIX", ReadOnly("."), 5, "Access denied",
                  true},
        LayerCase{"SaveReadOnlyFile", true, "OLD.PIX", ReadOnly("OLD.PIX"), 5, "Access denied",
                  true},
        LayerCase{"DiskFull", true, "OLD.PIX", Arm(Call::Write, ENOSPC), 101, "Disk full"},
        LayerCase{"QuotaFull", true, "OLD.PIX", Arm(Call::Write, EDQUOT), 101, "Disk full"},
        LayerCase{"NoInodeLeft", true, "NEW.PIX", Arm(Call::Create, ENOSPC), 101, "Disk full"},
        LayerCase{"SyncFails", true, "OLD.PIX", Arm(Call::Sync, EIO), 5, "Device error"},
        LayerCase{"CloseFails", true, "OLD.PIX", Arm(Call::Close, ENOSPC), 101, "Disk full"},
        LayerCase{"RenameFails", true, "OLD.PIX", Arm(Call::Rename, EXDEV), EXDEV,
                  "File error"}),
    [](const testing::TestParamInfo<LayerCase>& p) { return std::string(p.param.name); });

TEST(Messages, PlainWordsAndTheCode) {
  // Some errors get a number of their own, such as 5 for both EACCES and EPERM. Others, EXDEV and
  // ELOOP among them, show the errno itself, here with its Linux value.
  EXPECT_EQ(FileErrorText(FailureFromErrno(ENOENT)), "File not found (error 2)");
  EXPECT_EQ(FileErrorText(FailureFromErrno(ENOTDIR)), "Path not found (error 3)");
  EXPECT_EQ(FileErrorText(FailureFromErrno(EACCES)), "Access denied (error 5)");
  EXPECT_EQ(FileErrorText(FailureFromErrno(EPERM)), "Access denied (error 5)");
  EXPECT_EQ(FileErrorText(FailureFromErrno(ENOSPC)), "Disk full (error 101)");
  EXPECT_EQ(FileErrorText(NoNumberFailure(7)), "Line 7 holds no number (error 106)");
  EXPECT_EQ(FileErrorText(FailureFromErrno(EISDIR)), "Name is a directory (error 21)");
  EXPECT_EQ(FileErrorText(FailureFromErrno(EINVAL)), "Invalid file name (error 22)");
  EXPECT_EQ(FileErrorText(OutOfMemoryFailure()), "Not enough memory (error 203)");
  EXPECT_EQ(FileErrorText(FailureFromErrno(EXDEV)), "File error (error 18)");
  EXPECT_EQ(FileErrorText(FailureFromErrno(EFBIG)), "File too large (error 27)");
  EXPECT_EQ(FileErrorText(DanglingLinkFailure()), "Link points nowhere (error 2)");
  EXPECT_EQ(FileErrorText(FailureFromErrno(ELOOP)), "Links form a loop (error 40)");
  EXPECT_EQ(FileErrorText(FailureFromErrno(EEXIST)), "File exists (error 17)");
}

// The messages of saves through links fit whole into both panels.
TEST(Messages, LinkMessagesFitThePanels) {
  Session session;
  // FitFileError gives the message as the panel will show it. Equal to the full text, it has lost
  // nothing to the panel's width.
  for (const PanelKind kind : {LoadPanel, SavePanel})
    for (const FileFailure& failure : {DanglingLinkFailure(), FailureFromErrno(ELOOP), FailureFromErrno(EFBIG)})
      EXPECT_EQ(FitFileError(kind, failure).text, FileErrorText(failure));
}

// --- What a command leaves behind ------------------------------------------

// The picture on the screen, the size and the cursor before a command.
struct Before {
  // Copies the screen and the editor's whole state, so it must be made after the picture is
  // prepared and before the command runs.
  explicit Before(const PanelLayout& layout)
      : left(layout.left), right(layout.right), pixels(ScreenCopy()), state(editor) {}
  // An ASSERT here ends Check and not the test that called it. It stops at the first wrong pixel,
  // which keeps one shifted line from printing thousands of failures.
  void Check() const {
    EXPECT_EQ(editor.pictureWidth, state.pictureWidth);
    EXPECT_EQ(editor.pictureHeight, state.pictureHeight);
    EXPECT_EQ(editor.cursorCol, state.cursorCol);
    EXPECT_EQ(editor.cursorRow, state.cursorRow);
    EXPECT_EQ(editor.lastCol, state.lastCol);
    EXPECT_EQ(editor.lastRow, state.lastRow);
    for (int y = 0; y < screen.height; ++y)
      for (int x = 0; x < screen.width; ++x) {
        // The panel leaves a black band between its left and right edges, from row 206 to the
        // bottom of the screen. Outside that band the pixels must be the ones copied before the
        // command.
        const bool inBand = x >= left && x <= right && y >= 206;
        ASSERT_EQ(Px(x, y), inBand ? 0 : pixels[static_cast<size_t>(y) * screen.width + x])
            << x << "," << y;
      }
  }
  int left, right;
  std::vector<uint8_t> pixels;
  EditorState state;
};

// The cursor is put at (3, 2), inside the 5 by 4 picture but away from (0, 0), so a command that
// sent it home would be noticed by Before::Check.
void PrepareEditor() {
  editor.pictureWidth = 5;
  editor.pictureHeight = 4;
  PaintPattern();
  editor.cursorCol = 3;
  editor.cursorRow = 2;
  editor.lastCol = 3;
  editor.lastRow = 2;
}

TEST(Commands, EscTouchesNoFileAndNothingElse) {
  for (bool save : {false, true}) {
    Session session;
    PrepareEditor();
    // The typed name has a file whose picture is 1 by 1. A load would change the size and a save
    // would change these bytes, so either would show.
    Write(session.dir / "AB.PIX", "1\r\n1\r\n1\r\n");
    const Before before(LayoutOf(save ? SavePanel : LoadPanel));
    // Starts as true so that the false expected below must come from the command.
    bool done = true;
    ASSERT_TRUE(session.Run("AB{Esc}", [&] { done = save ? SavePicture() : LoadPicture(); }));
    before.Check();
    EXPECT_FALSE(done);
    EXPECT_EQ(editor.nameField, "AB      ");
    EXPECT_EQ(Files(session.dir.path()), (std::map<std::string, std::string>{{"AB.PIX", "1\r\n1\r\n1\r\n"}}));
  }
}

struct FaultCase {
  const char* name;
  bool save;
  std::string keys;  // the name and Enter
  std::function<void(const fs::path&)> setup;
  FileFailure shown;
  bool needsNonRoot = false;
};
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class Fault : public testing::TestWithParam<FaultCase> {};

// The failure is shown in place of the question while the name stays; the
// next key press goes; the panel sinks; nothing is lost.
TEST_P(Fault, ShowsTheMessageAndLosesNothing) {
  const FaultCase& fc = GetParam();
  if (fc.needsNonRoot && Root()) GTEST_SKIP() << "permissions do not bind root";
  InjectedFaults faults;
  Session session;
  PrepareEditor();
  Write(session.dir / "OLD.PIX", "2\r\n2\r\n4\r\n0\r\n15\r\n1\r\n");
  // A file with the bare name AB, which a name cut off at its zero byte would lead to. The load
  // case with such a name must fail and not paint this picture's 9.
  Write(session.dir / "AB", "1\r\n1\r\n9\r\n");
  if (fc.setup) fc.setup(session.dir.path());
  // Listed after setup, so that the files a case brings itself count as the state to be kept.
  const auto files = Files(session.dir.path());
  const PanelKind kind = fc.save ? SavePanel : LoadPanel;
  const PanelLayout layout = LayoutOf(kind);
  const Before before(layout);

  // Counts key presses with the Enter among them: "OLD{Enter}" gives 4. An extended key is one
  // press although the program reads two characters for it.
  const int nameKeys = static_cast<int>(ParseKeyScript(fc.keys).size());
  std::vector<uint8_t> atEnter, atDismiss;
  // keysRead already includes the key being handed over. At nameKeys the Enter arrives and the
  // question is still on the screen; at nameKeys + 1 the next key arrives while the message is up.
  session.device.onKey = [&] {
    if (session.device.keysRead == nameKeys) atEnter = ScreenCopy();
    if (session.device.keysRead == nameKeys + 1) atDismiss = ScreenCopy();
  };
  bool done = true;
  // Up dismisses the message and sends two characters, 0 and its scan code. Both must be taken, or
  // the read below would find the scan code where it expects the Q.
  ASSERT_TRUE(session.Run(fc.keys + "{Up}Q", [&] { done = fc.save ? SavePicture() : LoadPicture(); }));
  session.device.onKey = nullptr;
  EXPECT_EQ(ReadKeyChar(), 'Q');  // the whole dismissing key press went
  EXPECT_FALSE(done);
  EXPECT_FALSE(editor.pixFile);
  // The panel takes 301 pauses to rise and 301 to sink. The message adds no pause of its own.
  EXPECT_EQ(session.device.delays.size(), 602u);
  // Has to come before the message is drawn again further down, because that drawing marks the
  // band which is expected to be black here.
  before.Check();
  fs::permissions(session.dir.path(), fs::perms::owner_all, fs::perm_options::add);
  EXPECT_EQ(Files(session.dir.path()), files);

  // The message where the question was, drawn alone on the black band.
  ASSERT_FALSE(atDismiss.empty());
  // The sunk panel has left a black band, so the message can be drawn there alone and compared
  // with the screen kept from the dismissing key. A remnant of the question would be a pixel that
  // differs.
  const PanelMessage message = FitFileError(kind, fc.shown);
  EXPECT_EQ(message.text, FileErrorText(fc.shown));
  SetTextStyle(SmallFont, HorizDir, 4);
  SetColor(kErrorColour);
  OutTextXY(message.x, kQuestionY, message.text);
  const int w = screen.width;
  for (int y = 210; y < 228; ++y)  // above the echo of the name
    for (int x = layout.left + 3; x <= layout.right - 3; ++x)
      ASSERT_EQ(atDismiss[static_cast<size_t>(y) * w + x], Px(x, y)) << x << "," << y;
  // The typed name as it was when Enter came.
  const int nameEnd = kEchoX + kEchoStep * (nameKeys - 1);
  for (int y = kEchoY; y <= 245; ++y)
    for (int x = layout.left + 3; x < nameEnd; ++x)
      ASSERT_EQ(atDismiss[static_cast<size_t>(y) * w + x], atEnter[static_cast<size_t>(y) * w + x])
          << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Fault,
    testing::Values(
        FaultCase{"LoadMissingFile", false, "NONE{Enter}", {}, FailureFromErrno(ENOENT)},
        FaultCase{"LoadMissingDirectory", false, "NO/X{Enter}", {}, FailureFromErrno(ENOTDIR)},
        FaultCase{"LoadDamagedFile", false, "BAD{Enter}",
                  [](const fs::path& d) { Write(d / "BAD.PIX", "2\r\n2\r\n4\r\n\r\n12abc\r\n"); },
                  NoNumberFailure(5)},
        FaultCase{"LoadNameWithAZeroByte", false, "AB{Up}{Enter}", {}, FailureFromErrno(EINVAL)},
        FaultCase{"LoadUnreadable", false, "OLD{Enter}",
                  [](const fs::path& d) { fs::permissions(d / "OLD.PIX", fs::perms(0)); },
                  FailureFromErrno(EACCES), true},
        FaultCase{"SaveMissingDirectory", true, "NO/X{Enter}", {}, FailureFromErrno(ENOTDIR)},
        FaultCase{"SaveNameWithAZeroByte", true, "AB{Up}{Enter}", {}, FailureFromErrno(EINVAL)},
        FaultCase{"SaveRefused", true, "NEW{Enter}",
                  Arm(Call::Create, EACCES),
                  FailureFromErrno(EACCES)},
        FaultCase{"SaveReadOnlyDirectory", true, "NEW{Enter}",
                  [](const fs::path& d) { fs::permissions(d, fs::perms(0555)); },
                  FailureFromErrno(EACCES), true},
        FaultCase{"SaveDiskFull", true, "OLD{Enter}",
                  Arm(Call::Write, ENOSPC),
                  FailureFromErrno(ENOSPC)},
        FaultCase{"LoadPipe", false, "FIFO{Enter}",
                  [](const fs::path& d) { ASSERT_EQ(mkfifo((d / "FIFO.PIX").c_str(), 0644), 0); },
                  NotPlainFileFailure()},
        FaultCase{"LoadTooLarge", false, "HUGE{Enter}",
                  [](const fs::path& d) {
                    // One good line and then a length one byte over the limit. Growing the file by
                    // resize_file leaves a hole that reads as zeros, so the size is reached
                    // without writing that much data.
                    Write(d / "HUGE.PIX", "1\r\n");
                    fs::resize_file(d / "HUGE.PIX", kLargestFileToRead + 1);  // sparse
                  },
                  FailureFromErrno(EFBIG)},
        FaultCase{"SaveOverPipe", true, "FIFO{Enter}",
                  [](const fs::path& d) { ASSERT_EQ(mkfifo((d / "FIFO.PIX").c_str(), 0644), 0); },
                  NotPlainFileFailure()},
        FaultCase{"SaveRenameFails", true, "OLD{Enter}",
                  Arm(Call::Rename, EBUSY),
                  FailureFromErrno(EBUSY)},
        // Saving through a link that leads nowhere does not put a file in
        // the link's place.
        FaultCase{"SaveThroughADanglingLink", true, "DL{Enter}",
                  [](const fs::path& d) { fs::create_symlink("NOWHERE.PIX", d / "DL.PIX"); },
                  DanglingLinkFailure()},
        // A file of the system that says it is empty and holds far more.
        FaultCase{"LoadALinkToPagemap", false, "PM{Enter}",
                  [](const fs::path& d) { fs::create_symlink("/proc/self/pagemap", d / "PM.PIX"); },
                  FailureFromErrno(EFBIG)},
        FaultCase{"LoadAFileThatGrowsWithoutEnd", false, "OLD{Enter}",
                  [](const fs::path&) {
                    // Without end, but for twice the limit: a reader
                    // without the bound fails here rather than running out
                    // of memory.
                    InjectedFaults::current->read = [given = 0LL](int, void* buffer, size_t count) mutable
                        -> ssize_t {
                      // The count lives in the function object and goes on from one read to the
                      // next. A return of 0 is the end of the file.
                      if (given > 2 * kLargestFileToRead) return 0;
                      std::memset(buffer, '1', count);
                      given += static_cast<long long>(count);
                      return static_cast<ssize_t>(count);
                    };
                  },
                  FailureFromErrno(EFBIG)}),
    [](const testing::TestParamInfo<FaultCase>& p) { return std::string(p.param.name); });

// A large file is read a part at a time, twice (every line checked before
// anything is drawn, then painted): no more than one part of it is held at
// any time, and the picture is the file's.
TEST(Load, ReadsALargeFileAPartAtATime) {
  Session session;
  PrepareEditor();
  // Adds lines of 3 bytes until the text is 3 MiB long, which takes over a million values for a
  // picture of four cells.
  std::string text = "2\r\n2\r\n";
  while (text.size() < 3u * 1024 * 1024) text += "7\r\n";
  text += "4\r\n";
  Write(session.dir / "BIG.PIX", text);
  InjectedFaults faults;
  size_t largest = 0;
  int reads = 0;
  faults.read = [&](int fd, void* buffer, size_t count) {
    ++reads;
    // pixFile is looked at first because it is not set during all of the reading. The capacity is
    // taken and not the size, as it is the memory really held.
    if (editor.pixFile) largest = std::max(largest, editor.pixFile->bytes.capacity());
    // Inside this function the plain name is the system's read, not the member that is being set.
    return read(fd, buffer, count);
  };
  bool loaded = false;
  ASSERT_TRUE(session.Run("BIG{Enter}", [&] { loaded = LoadPicture(); }));
  EXPECT_EQ(editor.pictureWidth, 2);
  EXPECT_TRUE(loaded);
  EXPECT_GT(largest, 0u);
  // Allows twice a part of 65,536 bytes, since a growing buffer may reserve more than it holds.
  EXPECT_LE(largest, 2u * 65536);
  // The text is 3,145,731 bytes, 48 whole parts, so two passes need at least 96 reads. A file read
  // just once in such parts would stay well below that.
  EXPECT_GE(reads, 2 * static_cast<int>(text.size() / 65536));
}

// Where the files are only in memory until the device keeps them (the
// browser page), a save hands the keeper the file's complete new content
// before the file is put in place, and a keeper that refuses makes it a file
// error like any other: the message in the panel, the picture still on the
// screen, and this run's file as the storage still holds it.
int keeperCalls = 0;
// What CountingKeeper answers: 0 accepts the file, an errno refuses it. It keeps its value between
// saves, so a test sets it before it starts.
int keeperError = 0;
std::string keptPath;
std::string keptBytes;
int CountingKeeper(const std::string& path, const std::string& bytes) {
  ++keeperCalls;
  keptPath = path;
  keptBytes = bytes;
  return keeperError;
}

// Takes the keeper away again when the test ends, also when an ASSERT ends it early, so that other
// tests save without one.
struct KeeperInTest {
  KeeperInTest() { SetFileKeeper(CountingKeeper); }
  ~KeeperInTest() { SetFileKeeper(nullptr); }
};

TEST(Commands, ASaveIsKeptBeforeItIsInPlaceAndARefusedKeepChangesNoFile) {
  Session session;
  PrepareEditor();
  const KeeperInTest keeper;
  keeperCalls = 0;
  keeperError = 0;
  ASSERT_TRUE(session.Run("P{Enter}", SavePicture));
  EXPECT_EQ(keeperCalls, 1);
  EXPECT_EQ(keptPath, "P.PIX");
  EXPECT_EQ(keptBytes, Contents(session.dir / "P.PIX"));
  // The folder is missing, so the save fails before the keeper is asked. The final x dismisses the
  // message.
  ASSERT_TRUE(session.Run("NO/X{Enter}x", SavePicture));
  EXPECT_EQ(keeperCalls, 1);  // nothing was written, nothing to keep

  keeperError = ENOSPC;
  const PanelLayout layout = LayoutOf(SavePanel);
  std::vector<uint8_t> atDismiss;
  // keysRead runs on through the session, so the keys of this entry are counted from here: Q,
  // Enter, and as the third the x that dismisses the message.
  const int keysBefore = session.device.keysRead;
  session.device.onKey = [&] {
    if (session.device.keysRead == keysBefore + 3) atDismiss = ScreenCopy();
  };
  const Before before(layout);
  ASSERT_TRUE(session.Run("Q{Enter}x", SavePicture));
  session.device.onKey = nullptr;
  EXPECT_EQ(keeperCalls, 2);
  before.Check();
  EXPECT_FALSE(fs::exists(session.dir / "Q.PIX"));
  // Counts directory entries of whatever kind. The one left is P.PIX; a temporary file would make
  // it two.
  EXPECT_EQ(std::distance(fs::directory_iterator(session.dir.path()), fs::directory_iterator()), 1);
  const PanelMessage message = FitFileError(SavePanel, FailureFromErrno(ENOSPC));
  SetTextStyle(SmallFont, HorizDir, 4);
  SetColor(kErrorColour);
  OutTextXY(message.x, kQuestionY, message.text);
  ASSERT_FALSE(atDismiss.empty());
  for (int y = 210; y < 228; ++y)
    for (int x = layout.left + 3; x <= layout.right - 3; ++x)
      ASSERT_EQ(atDismiss[static_cast<size_t>(y) * screen.width + x], Px(x, y)) << x << "," << y;

  // Over a file that is there: the old content stays.
  const std::string old = Contents(session.dir / "P.PIX");
  // Cell (0, 0) was 1 in the pattern. Changed to 9 it makes the new content differ from the old,
  // so it can be seen that the keeper was given the new bytes while the file kept the old ones.
  PaintCell(0, 0, 9);
  ASSERT_TRUE(session.Run("P{Enter}x", SavePicture));
  EXPECT_EQ(keeperCalls, 3);
  EXPECT_NE(keptBytes, old);
  EXPECT_EQ(Contents(session.dir / "P.PIX"), old);
}

TEST(Commands, GoOnAfterAFailure) {
  InjectedFaults faults;
  Session session;
  PrepareEditor();
  // Arms a single failure. The first save uses it up, and the second save of the same name goes
  // through.
  faults.Fail(Call::Write, ENOSPC);
  ASSERT_TRUE(session.Run("P{Enter}x", SavePicture));
  EXPECT_FALSE(fs::exists(session.dir / "P.PIX"));
  ASSERT_TRUE(session.Run("P{Enter}", SavePicture));
  EXPECT_EQ(Contents(session.dir / "P.PIX").substr(0, 6), "5\r\n4\r\n");
  ClearDevice();
  ASSERT_TRUE(session.Run("NONE{Enter}x", LoadPicture));
  ASSERT_TRUE(session.Run("P{Enter}", LoadPicture));
  // The last cell of the 5 by 4 picture, in colour 54 % 16 = 6. That it is right means the values
  // before it were counted right too.
  EXPECT_TRUE(CellIs(4, 3, Pattern(4, 3, false)));
}

// An extended key as the eighth key ends the entry with its 0, and the name
// holding that 0 cannot be opened or created. The scan code still waiting is
// no key press: the message stays up, and the panel raised, until a fresh
// key is pressed, and only then does the panel sink.
TEST(Commands, MessageAfterAnExtendedEighthKeyWaitsForAFreshKey) {
  struct Row {
    bool save;
    const char* eighth;
  };
  for (const Row& row : {Row{true, "{Left}"}, Row{true, "{F5}"}, Row{false, "{Right}"},
                         Row{false, "{F1}"}}) {
    SCOPED_TRACE(std::string(row.save ? "save " : "load ") + row.eighth);
    InjectedFaults faults;
    Session session;
    PrepareEditor();
    const PanelKind kind = row.save ? SavePanel : LoadPanel;
    const PanelLayout layout = LayoutOf(kind);
    const Before before(layout);
    std::vector<uint8_t> atFreshKey;
    size_t pausesBeforeFreshKey = 0;
    session.device.onKey = [&] {
      // Seven letters, the extended key as one press, and the Q as the ninth.
      if (session.device.keysRead == 9) {
        atFreshKey = ScreenCopy();
        pausesBeforeFreshKey = session.device.delays.size();
      }
    };
    bool done = true;
    ASSERT_TRUE(session.Run(std::string("ABCDEFG") + row.eighth + "Q",
                            [&] { done = row.save ? SavePicture() : LoadPicture(); }));
    session.device.onKey = nullptr;
    EXPECT_EQ(session.device.keysRead, 9);  // the Q dismissed the message
    // The eighth place holds the 0 that the extended key sends first; its scan code has not become
    // part of the name.
    EXPECT_EQ(editor.nameField, std::string("ABCDEFG") + '\0');
    EXPECT_FALSE(done);
    EXPECT_TRUE(Files(session.dir.path()).empty());
    // Up to the fresh key the panel only rose; then it sank, wiping its band.
    ASSERT_FALSE(atFreshKey.empty()) << "the message went before a fresh key was pressed";
    // The rise alone takes 301 pauses. Had the waiting scan code passed for a key press, the panel
    // would have sunk before the Q and the count would be 602.
    EXPECT_EQ(pausesBeforeFreshKey, 301u);
    EXPECT_EQ(session.device.delays.size(), 602u);
    before.Check();
    // The message stood where the question was when the fresh key came.
    const PanelMessage message = FitFileError(kind, FailureFromErrno(EINVAL));
    EXPECT_EQ(message.text, "Invalid file name (error 22)");
    SetTextStyle(SmallFont, HorizDir, 4);
    SetColor(kErrorColour);
    OutTextXY(message.x, kQuestionY, message.text);
    for (int y = 210; y < 228; ++y)
      for (int x = layout.left + 3; x <= layout.right - 3; ++x)
        ASSERT_EQ(atFreshKey[static_cast<size_t>(y) * screen.width + x], Px(x, y)) << x << "," << y;
  }
}

}  // namespace

namespace {

// The whole program: paint, save, clear, load; and a failed load between.
TEST(WholeProgram, PaintSaveClearLoadAndGoOnAfterAFailure) {
  TempDir dir;
  // The highlight stays on the command that ran last, and the moves count from there: from Edit,
  // the fourth item, two up is Save, one down is Clear, two up is Load. From Load, one up goes
  // round to Exit. The x dismisses the message about the missing file.
  const std::string keys =
      "+++"                            // colour 3
      "{Down}{Down}{Down}{Enter}"      // Edit picture
      " {Right} {Esc}"                 // cells (0, 0) and (1, 0)
      "{Up}{Up}{Enter}PIC{Enter}"      // Save picture
      "{Down}{Enter}"                  // Clear picture
      "{Up}{Up}{Enter}NONE{Enter}x"    // Load picture: no such file
      "{Enter}PIC{Enter}"              // Load picture
      "{Up}{Enter}";                   // Exit
  auto run = RunPixed({"ega"}, keys, dir.path());
  EXPECT_EQ(run.exitCode, 0);
  // The program ended through Exit and did not stop for want of keys.
  EXPECT_FALSE(run.exhausted);
  EXPECT_EQ(Contents(dir / "PIC.PIX").substr(0, 20), "30\r\n30\r\n3\r\n3\r\n0\r\n0\r\n");
  EXPECT_TRUE(CellIs(0, 0, 3));
  EXPECT_TRUE(CellIs(1, 0, 3));
  EXPECT_TRUE(CellIs(2, 0, 0));
  EXPECT_EQ(Files(dir.path()).size(), 1u);
}

TEST(WholeProgram, EnterAfterEightCharactersRunsTheCommandAgain) {
  TempDir dir;
  // PICTURE1 fills the name field, so Save starts without the Enter. That Enter reaches the menu,
  // where Save is still highlighted, and opens it a second time; AB is typed there and Esc gives
  // it up, so no second file appears. Two up from Save goes over Load round to Exit.
  auto run = RunPixed({"ega"}, "{Down}{Enter}PICTURE1{Enter}AB{Esc}{Up}{Up}{Enter}", dir.path());
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(editor.nameField, "AB      ");  // the second Save's entry
  EXPECT_EQ(Files(dir.path()).size(), 1u);
  EXPECT_EQ(Contents(dir / "PICTURE1.PIX").size(), 2708u);
}

}  // namespace
