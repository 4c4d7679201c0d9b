// A picture named after the mode word: opened at start-up as "Load picture"
// opens it, without the panel, and its folder used by Load and Save; or, when
// it cannot be read, the Load panel with the message.
#include <gtest/gtest.h>

#include <filesystem>

#include "commands/load_save.h"
#include "program/startup.h"
#include "screen/editor_state.h"
#include "tests/harness.h"

namespace fs = std::filesystem;

namespace {

// A 3 x 2 picture, with LF line ends (the editor writes CR LF).
const char kPicture[] = "3\n2\n4\n0\n15\n1\n2\n3\n";
const char kPictureAsSaved[] = "3\r\n2\r\n4\r\n0\r\n15\r\n1\r\n2\r\n3\r\n";

struct Folders {
  TempDir dir;
  fs::path sub = dir / "some" / "dir";
  Folders() { fs::create_directories(sub); }
};

TEST(StartPicture, PaintsTheScreenAsLoadPictureDoes) {
  for (const char* mode : {"ega", "v2"}) {
    Folders f;
    WriteFileBytes(f.sub / "NAME.PIX", kPicture);
    auto loaded = RunPixed({mode}, "{Enter}NAME{Enter}", f.sub);
    ASSERT_TRUE(loaded.exhausted);
    const std::vector<uint8_t> expected = ScreenCopy();

    auto opened = RunPixed({mode, "some/dir/NAME.PIX"}, "", f.dir.path());
    ASSERT_TRUE(opened.exhausted);  // in the main menu
    EXPECT_EQ(ScreenCopy(), expected) << mode;
    EXPECT_EQ(editor.pictureWidth, 3);
    EXPECT_EQ(editor.pictureHeight, 2);
    EXPECT_EQ(editor.pictureFolder, "some/dir/");
    EXPECT_EQ(opened.device->errors, "");
    // No panel rose: nothing waited for the animation.
    EXPECT_TRUE(opened.device->delays.empty());
  }
}

// The page's shared link: the file opens as an untitled picture, painted
// as Load paints it, and Load and Save stay in the current folder; once
// only (the next start is as before).
TEST(StartPicture, OpensUntitledForASharedLink) {
  Folders f;
  WriteFileBytes(f.sub / "NAME.PIX", kPicture);
  auto loaded = RunPixed({"v2"}, "{Enter}NAME{Enter}", f.sub);
  ASSERT_TRUE(loaded.exhausted);
  const std::vector<uint8_t> expected = ScreenCopy();

  OpenStartPictureUntitled();
  auto opened = RunPixed({"v2", (f.sub / "NAME.PIX").string()}, "", f.dir.path());
  ASSERT_TRUE(opened.exhausted);
  EXPECT_EQ(ScreenCopy(), expected);
  EXPECT_EQ(opened.device->title, "pixed - *untitled");
  EXPECT_EQ(editor.pictureFolder, "");
  EXPECT_TRUE(opened.device->delays.empty());
  auto saved = RunPixed({"v2"}, "", f.dir.path());  // the flag was for one start
  EXPECT_EQ(saved.device->title, "pixed - untitled");

  OpenStartPictureUntitled();
  auto save = RunPixed({"e", (f.sub / "NAME.PIX").string()}, "{Down}{Enter}COPY{Enter}", f.dir.path());
  ASSERT_TRUE(save.exhausted);
  EXPECT_EQ(FileBytes(f.dir / "COPY.PIX"), kPictureAsSaved);
  // One that cannot be read: an empty picture, the Load panel's message.
  OpenStartPictureUntitled();
  auto missing = RunPixed({"e", (f.dir / "GONE.PIX").string()}, "x", f.dir.path());
  EXPECT_EQ(missing.device->title, "pixed - untitled");
  EXPECT_EQ(editor.pictureFolder, "");
  EXPECT_FALSE(missing.device->delays.empty());
}

// Save with the same name writes the picture back into its folder, and Load
// reads from there too.
TEST(StartPicture, SaveAndLoadUseThePicturesFolder) {
  Folders f;
  WriteFileBytes(f.sub / "NAME.PIX", kPicture);
  WriteFileBytes(f.sub / "OTHER.PIX", "1\n1\n9\n");
  auto run = RunPixed({"v2", "some/dir/NAME.PIX"},
                      "{Down}{Enter}NAME{Enter}"      // Save picture as NAME
                      "{Up}{Enter}OTHER{Enter}",      // Load picture OTHER
                      f.dir.path());
  ASSERT_TRUE(run.exhausted);
  EXPECT_EQ(FileBytes(f.sub / "NAME.PIX"), kPictureAsSaved);
  EXPECT_FALSE(fs::exists(f.dir / "NAME.PIX"));
  EXPECT_EQ(editor.pictureWidth, 1);
  EXPECT_EQ(run.device->errors, "");
}

TEST(StartPicture, AnAbsolutePathAndABareName) {
  Folders f;
  WriteFileBytes(f.sub / "NAME.PIX", kPicture);
  auto absolute = RunPixed({"e", (f.sub / "NAME.PIX").string(), "ignored"},
                           "{Down}{Enter}COPY{Enter}", f.dir.path());
  ASSERT_TRUE(absolute.exhausted);
  EXPECT_EQ(FileBytes(f.sub / "COPY.PIX"), kPictureAsSaved);
  auto bare = RunPixed({"e", "NAME.PIX"}, "{Down}{Enter}BACK{Enter}", f.sub);
  ASSERT_TRUE(bare.exhausted);
  EXPECT_EQ(editor.pictureFolder, "");
  EXPECT_EQ(FileBytes(f.sub / "BACK.PIX"), kPictureAsSaved);
}

// Every kind of file that cannot be read: the screen while the message
// stands is the one of a failed "Load picture" of the same file; the message
// is also on standard error; the next key sinks the panel over an empty
// picture, and the editor goes on in the picture's folder.
struct Unreadable {
  const char* what;
  const char* name;  // typed in the panel
  void (*make)(const fs::path& file);
  const char* message;
};
void PrintTo(const Unreadable& c, std::ostream* os) { *os << c.what; }

class StartFailure : public testing::TestWithParam<Unreadable> {};

TEST_P(StartFailure, RaisesTheLoadPanelWithTheMessage) {
  const Unreadable& u = GetParam();
  Folders f;
  const fs::path file = f.sub / (std::string(u.name) + ".PIX");
  u.make(file);
  auto failedLoad = RunPixed({"v2"}, std::string("{Enter}") + u.name + "{Enter}", f.sub);
  ASSERT_TRUE(failedLoad.exhausted);
  const std::vector<uint8_t> expected = ScreenCopy();

  const std::string path = "some/dir/" + std::string(u.name) + ".PIX";
  auto opened = RunPixed({"v2", path}, "", f.dir.path());
  ASSERT_TRUE(opened.exhausted);  // waiting for the key that sinks the panel
  EXPECT_EQ(ScreenCopy(), expected) << u.what;
  EXPECT_EQ(opened.device->errors, "pixed: " + path + ": " + u.message + "\n");
  EXPECT_EQ(editor.nameField, (std::string(u.name) + "        ").substr(0, 8));

  auto fresh = RunPixed({"v2"}, "");
  const std::vector<uint8_t> empty = ScreenCopy();
  auto sunk = RunPixed({"v2", path}, "x", f.dir.path());
  ASSERT_TRUE(sunk.exhausted);  // in the main menu
  EXPECT_EQ(ScreenCopy(), empty) << u.what;
  EXPECT_EQ(editor.pictureWidth, 30);
  EXPECT_EQ(editor.pictureFolder, "some/dir/");
  EXPECT_FALSE(fs::exists(f.dir / "NAME.PIX"));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, StartFailure,
    testing::Values(
        // A name that is not there at all begins a new picture (below), but
        // a link that leads nowhere is something, that cannot be read.
        Unreadable{"a link to nothing", "NONE",
                   [](const fs::path& p) { fs::create_symlink("nowhere.pix", p); }, "File not found (error 2)"},
        Unreadable{"damaged", "BAD", [](const fs::path& p) { WriteFileBytes(p, "2\n2\n1\nred\n"); },
                   "Line 4 holds no number (error 106)"},
        Unreadable{"a directory", "DIR", [](const fs::path& p) { fs::create_directory(p); },
                   "Name is a directory (error 21)"},
        Unreadable{"too large", "BIG",
                   [](const fs::path& p) {
                     WriteFileBytes(p, "1\n");
                     fs::resize_file(p, 64ull * 1024 * 1024 + 1);  // sparse
                   },
                   "File too large (error 27)"}),
    [](const testing::TestParamInfo<Unreadable>& param) { return std::string(param.param.name); });

// The start-up file is found as Load finds a typed name: by the case of its
// letters when the name itself is not there.
TEST(StartPicture, FoundWhateverTheCaseOfItsLetters) {
  Folders f;
  WriteFileBytes(f.sub / "CAT.PIX", kPicture);
  auto loaded = RunPixed({"v2"}, "{Enter}CAT{Enter}", f.sub);
  const std::vector<uint8_t> expected = ScreenCopy();
  auto opened = RunPixed({"some/dir/cat.pix"}, "", f.dir.path());
  ASSERT_TRUE(opened.exhausted);
  EXPECT_EQ(ScreenCopy(), expected);
  EXPECT_EQ(opened.device->errors, "");
  EXPECT_EQ(opened.device->title, "pixed - CAT.PIX");
}

// A name nothing has, in a folder that exists, begins an empty picture of
// that name: Ctrl+S then saves it there by its name. A missing folder keeps
// the error panel.
TEST(StartPicture, ANewNameBeginsAnEmptyPicture) {
  Folders f;
  auto fresh = RunPixed({"v2"}, "");
  const std::vector<uint8_t> empty = ScreenCopy();
  auto opened = RunPixed({"some/dir/NEW.PIX"}, "", f.dir.path());
  ASSERT_TRUE(opened.exhausted);
  EXPECT_EQ(ScreenCopy(), empty);
  EXPECT_EQ(opened.device->errors, "");
  EXPECT_EQ(opened.device->title, "pixed - NEW.PIX");
  EXPECT_FALSE(fs::exists(f.sub / "NEW.PIX"));

  auto saved = RunPixed({"some/dir/NEW.PIX"}, "PPP\r+ {Esc}\x13", f.dir.path());
  ASSERT_TRUE(saved.exhausted);
  EXPECT_EQ(FileBytes(f.sub / "NEW.PIX").substr(0, 11), "30\r\n30\r\n1\r\n");
  EXPECT_EQ(saved.device->title, "pixed - NEW.PIX");

  auto missing = RunPixed({"v2", "some/gone/NEW.PIX"}, "", f.dir.path());
  ASSERT_TRUE(missing.exhausted);  // waiting for the key that sinks the panel
  EXPECT_EQ(missing.device->errors, "pixed: some/gone/NEW.PIX: Path not found (error 3)\n");
  EXPECT_FALSE(fs::exists(f.dir / "some" / "gone"));
}

// A picture as the only word opens in v2 exactly as "pixed v2 FILE" does:
// an existing regular file of any name, or a name ending in .pix in any
// case, there or not. A folder, a missing name without .pix and the mode
// words stay as they were.
TEST(StartPicture, APictureAloneOpensInV2) {
  struct Case {
    const char* word;
    void (*make)(const fs::path& dir);
  };
  const Case opened[] = {
      {"NAME.PIX", [](const fs::path& d) { WriteFileBytes(d / "NAME.PIX", kPicture); }},
      {"some/dir/cat.pix", [](const fs::path& d) { WriteFileBytes(d / "some/dir/cat.pix", kPicture); }},
      {"drawing.txt", [](const fs::path& d) { WriteFileBytes(d / "drawing.txt", kPicture); }},
      {"with blank.Pix", [](const fs::path& d) { WriteFileBytes(d / "with blank.Pix", kPicture); }},
      {"missing.pIx", [](const fs::path&) {}},
      {"BAD.PIX", [](const fs::path& d) { WriteFileBytes(d / "BAD.PIX", "2\n2\nred\n"); }},
  };
  for (const Case& c : opened) {
    Folders f;
    c.make(f.dir.path());
    auto withMode = RunPixed({"v2", c.word}, "", f.dir.path());
    ASSERT_TRUE(withMode.exhausted) << c.word;
    const std::vector<uint8_t> expected = ScreenCopy();
    auto alone = RunPixed({c.word}, "", f.dir.path());
    ASSERT_TRUE(alone.exhausted) << c.word;
    EXPECT_EQ(alone.device->openedHeight, 480) << c.word;
    EXPECT_TRUE(editor.palette256) << c.word;
    EXPECT_EQ(ScreenCopy(), expected) << c.word;
    EXPECT_EQ(alone.device->errors, withMode.device->errors) << c.word;
  }

  const Case unknown[] = {
      {"missing", [](const fs::path&) {}},
      {"folder", [](const fs::path& d) { fs::create_directory(d / "folder"); }},
      {"folder.pix", [](const fs::path& d) { fs::create_directory(d / "folder.pix"); }},
      {"Ega", [](const fs::path&) {}},
  };
  for (const Case& c : unknown) {
    Folders f;
    c.make(f.dir.path());
    auto run = RunPixed({c.word}, "", f.dir.path());
    EXPECT_EQ(run.exitCode, 1) << c.word;
    EXPECT_FALSE(run.device->screenOpen) << c.word;
    EXPECT_EQ(run.device->errors.rfind(std::string("Unknown graphics mode: ") + c.word + "\n", 0), 0u)
        << run.device->errors;
  }

  // A mode word stays a mode word when a file has its name; an option stays
  // an option.
  Folders f;
  WriteFileBytes(f.dir / "e", kPicture);
  WriteFileBytes(f.dir / "-x.pix", kPicture);
  auto mode = RunPixed({"e"}, "", f.dir.path());
  ASSERT_TRUE(mode.exhausted);
  EXPECT_EQ(mode.device->openedHeight, 350);
  EXPECT_EQ(editor.pictureWidth, 30);
  auto option = RunPixed({"-x.pix"}, "", f.dir.path());
  EXPECT_EQ(option.exitCode, 2);
}

TEST(StartPicture, FolderAndShownName) {
  struct Case {
    const char* path;
    const char* folder;
    const char* shown;
  };
  const Case cases[] = {
      {"NAME.PIX", "", "NAME"},
      {"some/dir/NAME.PIX", "some/dir/", "NAME"},
      {"/abs/pic.pix", "/abs/", "pic"},
      {"a/b.PiX", "a/", "b"},
      {"x/ABCDEFGH.PIX", "x/", "ABCDEFGH"},
      {"x/averylongname.pix", "x/", "averylo~"},
      {"x/picture.png", "x/", "picture~"},
      {"folder/", "", "folder"},
      {"a/b/", "a/", "b"},
      {".PIX", "", ".PIX"},
      {"/", "/", "/"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PictureFolderOf(c.path), c.folder) << c.path;
    EXPECT_EQ(PanelNameOf(c.path), c.shown) << c.path;
  }
}

// A long name is shown cut, in the same panel.
TEST(StartPicture, ALongNameIsShownCut) {
  Folders f;
  WriteFileBytes(f.sub / "averylongname.pix", "2\n2\nred\n");
  auto opened = RunPixed({"v2", "some/dir/averylongname.pix"}, "", f.dir.path());
  ASSERT_TRUE(opened.exhausted);
  EXPECT_EQ(editor.nameField, "averylo~");
  EXPECT_EQ(opened.device->errors,
            "pixed: some/dir/averylongname.pix: Line 3 holds no number (error 106)\n");
}

}  // namespace
