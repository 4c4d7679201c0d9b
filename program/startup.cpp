#include "program/startup.h"

#include <sys/stat.h>

#include <cctype>
#include <new>
#include <string>
#include <vector>

#include "base/about.h"
#include "base/colour_numbers.h"
#include "commands/key_builder.h"
#include "commands/load_save.h"
#include "commands/narration_words.h"
#include "commands/picture_origin.h"
#include "commands/unsaved_keep.h"
#include "graphics/console.h"
#include "graphics/device.h"
#include "graphics/colour_choice.h"
#include "graphics/drawing.h"
#include "graphics/key_wait.h"
#include "graphics/narration.h"
#include "graphics/storage.h"
#include "pixfile/file_errors.h"
#include "pixfile/file_notes.h"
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
    "Usage: pixed [OPTION...] [MODE [FILE]]\n"
    "       pixed [OPTION...] FILE\n"
    "\n"
    "A full-screen editor for pixel pictures, drawn cell by cell with the keyboard\n"
    "or the mouse.\n"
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
    "  f, l, r, b        fill; line, rectangle, box from a mark (the key twice)\n"
    "  m                 mirror painting: left-right, top-bottom, both, off\n"
    "  +, -              the active colour up or down (it starts at black)\n"
    "  Ctrl+Z            undo; Ctrl+Y or Ctrl+Shift+Z redo\n"
    "  Ctrl+S            save again under the picture's name\n"
    "  c, w, s           say the cell, the cursor's row, the whole picture\n"
    "  Esc               back to the menu; \"Exit\" there ends pixed\n"
    "  Ctrl+C            end pixed at once\n"
    "\n"
    "The mouse, in the menu and in \"Edit picture\":\n"
    "  click a cell      move the cursor there and paint it\n"
    "  drag              paint every cell the pointer passes over\n"
    "  right click       take the cell's colour as the active colour\n"
    "  wheel             the active colour up or down, as + and -\n"
    "  click an item     run that command of the menu\n"
    "\n"
    "Options, before MODE and FILE, in any order:\n"
    "  --speak         speak what happens, through speech-dispatcher (on by default\n"
    "                  while the desktop's screen reader runs; in the terminal's\n"
    "                  start-up menu only with --speak)\n"
    "  --no-speak      do not speak\n"
    "  --recover       open the picture pixed kept unsaved last (in v2 without MODE)\n"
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
bool startUntitled = false;
// --recover: open the picture kept unsaved last.
bool recoverKept = false;

// One option word: help and version end the program at once, as does a
// word that is no option. (The device's own options, such as --speak in the
// window, were taken out by the device before the program started.)
void HandleOption(const std::string& word) {
  TextConsole& console = CurrentConsole();
  if (word == "-h" || word == "--help") {
    console.Write(kUsage);
    Terminate(0);
  }
  if (word == "--version") {
    console.Write(VersionText("pixed"));
    Terminate(0);
  }
  if (word == "--recover") {
    recoverKept = true;
    return;
  }
  console.ErrorWrite("pixed: unknown option '" + ShownName(word) + "'\nTry 'pixed --help'.\n");
  Terminate(2);
}

// The command line without its options: the words that start with '-'
// before MODE and FILE, each acted on in turn, in any order. The command
// line is then what follows them (a FILE after MODE may start with '-').
void TakeOptions(int argc, const char* const* argv) {
  recoverKept = false;
  std::vector<const char*> words(argv, argv + argc);
  words.push_back(nullptr);
  SetCommandLine(argc, argv);
  while (!FirstArgument().empty() && FirstArgument()[0] == '-') {
    HandleOption(FirstArgument());
    words.erase(words.begin() + 1);
    SetCommandLine(static_cast<int>(words.size()) - 1, words.data());
  }
}

// A first word that names no mode.
void HandleOtherWord(const std::string& word) {
  CurrentConsole().ErrorWrite("Unknown graphics mode: " + ShownName(word) + "\n\n" + kUsage);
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
  if (recoverKept) {
    // The picture kept last, in MODE, or in v2 as a FILE alone opens.
    std::string reason;
    startPicture = NewestKeptPicture(reason);
    if (startPicture.empty()) {
      ErrorLine("pixed: no unsaved picture is kept" + (reason.empty() ? std::string() : ": the state folder " + reason));
      Terminate(1);
    }
    if (word.empty()) {
      choose(2);
      editor.modeChosen = true;
    }
  }
  if (word.empty() && !editor.modeChosen) {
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
    if (Narrating())
      Say(SentenceKind::Message,
          "Choose a mode. A: 640 by 350, 16 colours. B: 640 by 400, 256 colours. "
          "C: 640 by 480, 256 colours. Any other key ends pixed.");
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
  if (!matched && !word.empty() && NamesPicture(FirstArgumentAsGiven())) {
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
  // What the file layer has to tell (a backup it left alone) goes where the
  // program's other messages go.
  SetFileNoteSink([](const std::string& note) { ErrorLine("pixed: " + note); });
  TakeOptions(argc, argv);
  ResetKeyboard();
  InitEditorState();
  SetKeyWaitDescriber(DescribeEditorWait);
  SetColourChooser(PaletteClickKeys);
  ForgetFilesChangedElsewhere();
  SetStoredFileListener(FileChangedElsewhere);
  SelectGraphicsMode();
  if (Narrating()) Say(SentenceKind::Message, ModeSizeWords() + ". " + MenuItemWords(editor.menuItem) + ".");
  CaptureCursorSprite();
  if (startPicture.empty()) {
    RedrawEditorScreen();
    StartUntitled();
  } else if (startUntitled) {
    startUntitled = false;  // for this start alone
    OpenUntitledPicture(startPicture);
  } else {
    LoadStartPicture(startPicture);
  }
  TellOfKeptPicture();
}

namespace {

// The last sentence: why pixed ended, in words, and where unsaved changes
// were kept.
void SayTheEnd(int exitCode, const std::string& kept) {
  if (!Narrating()) return;
  std::string words = "pixed has ended";
  if (exitCode == 0) {
    words += ": Exit was chosen.";
  } else if (exitCode == kBreakExitCode) {
    words += ": it was stopped, by Ctrl+C, the window closed or a signal.";
  } else if (exitCode == kOutOfMemory) {
    words += ": memory ran out.";
  } else if (!editor.modeChosen && editor.graphicsMode < 0) {
    words += ": the key chose no mode.";
  } else {
    words += " with an error (" + std::to_string(exitCode) + ").";
  }
  // In the state folder, or (the page) in the storage beside the pictures.
  if (!kept.empty())
    words += " Unsaved changes were kept as " + ShownName(kept) +
             (kept.find('/') != std::string::npos ? "; pixed --recover opens them." : "; Load picture opens them.");
  Say(SentenceKind::Message, words);
}

}  // namespace

void OpenStartPictureUntitled() { startUntitled = true; }

int ProgramEntry(int argc, const char* const* argv) {
  try {
    try {
      StartEditor(argc, argv);
      RunMainMenu();
      const std::string kept = KeepUnsavedPicture();
      SayTheEnd(0, kept);
      CloseGraph();
      Terminate(0);
    } catch (const std::bad_alloc&) {
      RuntimeError(kOutOfMemory, "memory request");
    }
  } catch (const ProgramEnd& end) {
    // Every break (a key, the window closed, a signal) ends here.
    if (end.exitCode == kBreakExitCode) SayTheEnd(end.exitCode, KeepUnsavedPicture());
    else if (end.exitCode != 0) SayTheEnd(end.exitCode, "");
    return end.exitCode;
  }
  return 0;
}
