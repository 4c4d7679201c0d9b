#include "program/startup.h"

#include <sys/stat.h>

#include <cctype>
#include <new>
#include <string>

#include "base/about.h"
#include "base/colour_numbers.h"
#include "commands/load_save.h"
#include "commands/picture_origin.h"
#include "commands/unsaved_keep.h"
#include "graphics/console.h"
#include "graphics/device.h"
#include "graphics/drawing.h"
#include "graphics/key_wait.h"
#include "graphics/storage.h"
#include "pixfile/file_errors.h"
#include "pixfile/shown_name.h"
#include "program/main_menu.h"
#include "screen/editor_screen.h"
#include "screen/editor_state.h"
#include "screen/wait_note.h"

namespace {

struct ModeWords {
  const char* words[4];
  int16_t mode;  // 0: the 16-colour mode; 1 or 2: the user driver's mode
};

constexpr ModeWords kModeWords[] = {
    {{"e", "E", "ega", "EGA"}, 0},
    {{"v1", "V1", "vga1", "VGA1"}, 1},
    {{"v2", "V2", "vga2", "VGA2"}, 2},
};

const char kUsage[] =
    "Usage: pixed [MODE [FILE]]\n"
    "       pixed FILE\n"
    "\n"
    "A full-screen editor for pixel pictures, drawn cell by cell with the keyboard.\n"
    "\n"
    "MODE chooses the graphics mode:\n"
    "  e, E, ega, EGA       640 x 350, 16 colours\n"
    "  v1, V1, vga1, VGA1   640 x 400, 256 colours\n"
    "  v2, V2, vga2, VGA2   640 x 480, 256 colours\n"
    "\n"
    "Without MODE a text menu asks: A or a for 640 x 350 x 16, B or b for\n"
    "640 x 400 x 256, C or c for 640 x 480 x 256; any other key ends the program.\n"
    "\n"
    "FILE is a PIX picture to open at start-up (found as Load finds a name, or a\n"
    "new picture of that name); Load and Save then use its folder.\n"
    "A FILE alone (an existing file, or a name ending in .pix) opens in v2.\n"
    "\n"
    "Keys to start with:\n"
    "  Up, Down, Enter   choose a command in the menu; \"Edit picture\" to draw\n"
    "  arrows, Home, PgUp, End, PgDn\n"
    "                    move the cursor in \"Edit picture\"\n"
    "  Space             paint the cursor cell; F4 paints as the cursor moves\n"
    "  +, -              the active colour up or down (it starts at black)\n"
    "  Ctrl+Z            undo; Ctrl+Y or Ctrl+Shift+Z redo\n"
    "  Ctrl+S            save again under the picture's name\n"
    "  Esc               back to the menu; \"Exit\" there ends pixed\n"
    "  Ctrl+C            end pixed at once\n"
    "\n"
    "  -h, --help      show this text\n"
    "  --version       show the version\n"
    "\n"
    "See pixed(1) for every key.\n";

bool EndsInPix(const std::string& path) {
  if (path.size() < 4) return false;
  std::string end = path.substr(path.size() - 4);
  for (char& c : end) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return end == ".pix";
}

// A first word that names no mode but a picture: an existing regular file,
// or a name ending in .pix (in any case) that is not a folder. A word
// naming a folder, or anything else, is an unknown mode.
bool NamesPicture(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) {
    if (S_ISREG(info.st_mode)) return true;
    if (S_ISDIR(info.st_mode)) return false;
  }
  return EndsInPix(path);
}

// The picture to open after the mode is chosen: the word after the mode
// word, or the first word when that names the picture.
std::string startPicture;

// A first word that names no mode: help, version, or an error.
void HandleOtherWord(const std::string& word) {
  TextConsole& console = CurrentConsole();
  if (word == "-h" || word == "--help") {
    console.Write(kUsage);
    Terminate(0);
  }
  if (word == "--version") {
    console.Write(VersionText("pixed"));
    Terminate(0);
  }
  if (word[0] == '-') {
    console.ErrorWrite("pixed: unknown option '" + ShownName(word) + "'\nTry 'pixed --help'.\n");
    Terminate(2);
  }
  console.ErrorWrite("Unknown graphics mode: " + ShownName(word) + "\n\n" + kUsage);
  Terminate(1);
}

}  // namespace

int16_t DetectSvga256() { return 2; }

void SelectGraphicsMode() {
  int16_t driver = 0;
  int16_t mode = 0;
  auto choose = [&](int16_t which) {
    editor.graphicsMode = static_cast<int8_t>(which);
    if (which == 0) {
      driver = EGA;
      mode = EGAHi;
      editor.palette256 = false;
    } else {
      driver = InstallUserDriver("SVGA256", DetectSvga256);
      mode = which;
      editor.palette256 = true;
    }
  };

  const std::string word = FirstArgument();
  startPicture = PictureArgument();
  if (word.empty()) {
    ClearTextScreen();
    SetTextColour(kLightGrey);
    SetTextCursor(2, 10);
    WriteTextLine("Please choose a graphic mode:");
    SetTextCursor(5, 11);
    WriteTextLine("       A - EGA mode(640*350*16)");
    SetTextCursor(5, 12);
    WriteTextLine("       B - VGA mode(640*400*256)");
    SetTextCursor(5, 13);
    WriteTextLine("       C - VGA mode(640*480*256)");
    KeyWaitNote note;
    note.wait = KeyWait::StartMenu;
    NoteKeyWait(note);
    const char key = ReadKeyChar();
    if (key == 'a' || key == 'A') {
      choose(0);
      editor.modeChosen = true;
    } else if (key == 'b' || key == 'B') {
      choose(1);
      editor.modeChosen = true;
    } else if (key == 'c' || key == 'C') {
      choose(2);
      editor.modeChosen = true;
    }
    if (!editor.modeChosen) {
      SetTextColour(kWhite);
      WriteTextLine("");
      WriteTextLine("Error - please restart!");
      SetTextColour(kLightGrey);
      DelayMs(500);
      Terminate(1);
    }
  }

  bool matched = editor.modeChosen;
  for (const ModeWords& row : kModeWords) {
    for (const char* candidate : row.words) {
      if (!matched && word == candidate) {
        choose(row.mode);
        matched = true;
      }
    }
  }
  if (!matched && !word.empty() && word[0] != '-' && NamesPicture(FirstArgumentAsGiven())) {
    choose(2);
    startPicture = FirstArgumentAsGiven();
    matched = true;
  }
  if (!matched) HandleOtherWord(word);

  InitGraph(driver, mode, "");
}

void CaptureCursorSprite() {
  SetColor(kWhite);
  Rectangle(0, 0, 6, 6);
  editor.cursorSprite.reserve(ImageSize(0, 0, 6, 6));
  GetImage(0, 0, 6, 6, editor.cursorSprite);
  SetColor(kBlack);
  Rectangle(0, 0, 6, 6);
}

void StartEditor(int argc, const char* const* argv) {
  SetCommandLine(argc, argv);
  ResetKeyboard();
  InitEditorState();
  SetKeyWaitDescriber(DescribeEditorWait);
  ForgetFilesChangedElsewhere();
  SetStoredFileListener(FileChangedElsewhere);
  SelectGraphicsMode();
  CaptureCursorSprite();
  if (startPicture.empty()) {
    RedrawEditorScreen();
    StartUntitled();
  } else {
    LoadStartPicture(startPicture);
  }
  TellOfKeptPicture();
}

int ProgramEntry(int argc, const char* const* argv) {
  try {
    try {
      StartEditor(argc, argv);
      RunMainMenu();
      KeepUnsavedPicture();
      CloseGraph();
      Terminate(0);
    } catch (const std::bad_alloc&) {
      RuntimeError(kOutOfMemory, "memory request");
    }
  } catch (const ProgramEnd& end) {
    // Every break (a key, the window closed, a signal) ends here.
    if (end.exitCode == kBreakExitCode) KeepUnsavedPicture();
    return end.exitCode;
  }
  return 0;
}
