// "Load picture" and "Save picture". The picture lives only on the screen:
// saving reads every cell back from it, loading paints every cell as its
// number is read. A file operation that fails shows its message in the
// raised panel and changes neither the picture nor a file.
#include "commands/load_save.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <memory>
#include <new>

#include "commands/file_panel.h"
#include "commands/history.h"
#include "commands/narration_words.h"
#include "commands/picture_cells.h"
#include "commands/picture_origin.h"
#include "commands/unsaved_keep.h"
#include "graphics/console.h"
#include "graphics/drawing.h"
#include "graphics/narration.h"
#include "graphics/storage.h"
#include "pixfile/file_io.h"
#include "pixfile/name_lookup.h"
#include "pixfile/pix_file.h"
#include "pixfile/pix_format.h"
#include "pixfile/shown_name.h"
#include "screen/editor_screen.h"
#include "screen/editor_state.h"
#include "screen/layout.h"

namespace {

const char* const kBlankName = "        ";

void TellPutBack(const std::string& path) {
  ErrorLine("pixed: " + ShownName(path) + " was put back from the backup of an interrupted save");
}

// Opens the file called name as a new pixFile, read as a stream, and checks
// every value in it, before anything is drawn; then it is read again from
// the start as it is painted.
bool OpenPicture(const std::string& name, FileFailure& failure) {
  try {
    auto reader = std::make_shared<FileReader>();
    const bool opened = reader->Open(name, failure);
    if (reader->putBack()) TellPutBack(name);
    if (!opened) return false;
    auto file = std::make_shared<PixFile>();
    file->more = [reader](std::string& next) { reader->Next(next); };
    const bool numbers = ReadPixPicture(*file, nullptr);
    reader->Rewind();
    if (reader->error() != 0) {
      failure = FailureFromErrno(reader->error());
      return false;
    }
    if (!numbers) {
      failure = NoNumberFailure(file->errorLine);
      return false;
    }
    RewindPix(*file);
    editor.pixFile = std::move(file);
    return true;
  } catch (const std::bad_alloc&) {
    failure = OutOfMemoryFailure();
    return false;
  }
}

// The picture's sizes, then each cell painted with its interior and its
// preview pixel as its number is read. The counters are 16-bit, as are the
// screen coordinates they give.
void PaintPicture() {
  PixFile& file = *editor.pixFile;
  editor.pictureWidth = PixSize(ReadPixValue(file));
  editor.pictureHeight = PixSize(ReadPixValue(file));
  RedrawEditorScreen();
  int16_t c = 0;
  int16_t r = 0;
  while (!PixAtEnd(file)) {
    PaintCell(c, r, PixColour(ReadPixValue(file)));
    c = static_cast<int16_t>(c + 1);
    if (c == editor.pictureWidth) {
      c = 0;
      r = static_cast<int16_t>(r + 1);
    }
  }
}

// The picture's sizes and the colour of every cell as the screen shows it.
void WritePicture() {
  PixFile& file = *editor.pixFile;
  WritePixValue(file, editor.pictureWidth);
  WritePixValue(file, editor.pictureHeight);
  for (int16_t r = 0; r < editor.pictureHeight; ++r)
    for (int16_t c = 0; c < editor.pictureWidth; ++c) {
      const ScreenPoint sample = CellSamplePoint(c, r);
      WritePixValue(file, static_cast<int16_t>(GetPixel(sample.x, sample.y)));
    }
}

// Creates the file, writes the picture into it and closes it, all while the
// panel is still raised, so that any failure can be shown in it. A save that
// does not get to its commit, the program ending included, leaves no
// temporary file.
bool StorePicture(const std::string& name, FileFailure& failure) {
  SafeWrite save;
  const bool begun = save.Begin(name, SaveMode::Replace, failure);
  if (save.putBack()) TellPutBack(name);
  if (!begun) return false;
  try {
    editor.pixFile = std::make_shared<PixFile>();
    WritePicture();
  } catch (const std::bad_alloc&) {
    failure = OutOfMemoryFailure();
    return false;
  }
  // Where the files live in memory (the browser page), lasting storage
  // takes the new content first; one it refuses leaves the run's file as
  // the storage still holds it.
  if (const int error = KeepFile(save.target(), editor.pixFile->bytes)) {
    failure = FailureFromErrno(error);
    return false;
  }
  return save.Commit(editor.pixFile->bytes, failure);
}

// Where a path's last part starts and ends (one past it), trailing slashes
// ignored; a path of slashes alone is its own last part.
struct LastPart {
  size_t begin = 0;
  size_t end = 0;
};
LastPart FindLastPart(const std::string& path) {
  const size_t last = path.find_last_not_of('/');
  if (last == std::string::npos) return {0, path.empty() ? 0 : size_t{1}};
  const size_t slash = path.rfind('/', last);
  return {slash == std::string::npos ? 0 : slash + 1, last + 1};
}

// The file's own name, without its folder.
std::string PanelFileName(const std::string& path) {
  const LastPart part = FindLastPart(path);
  return path.substr(part.begin, part.end - part.begin);
}

}  // namespace

std::string PictureFolderOf(const std::string& path) {
  if (!path.empty() && path.find_first_not_of('/') == std::string::npos) return "/";
  return path.substr(0, FindLastPart(path).begin);
}

std::string PanelNameOf(const std::string& path) {
  const LastPart part = FindLastPart(path);
  std::string name = path.substr(part.begin, part.end - part.begin);
  if (name.size() > 4) {
    std::string ending = name.substr(name.size() - 4);
    for (char& c : ending) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (ending == ".PIX") name.resize(name.size() - 4);
  }
  if (name.size() > 8) name = name.substr(0, 7) + "~";
  return name;
}

namespace {

// The file a start-up path stands for, found as Load finds a typed name:
// the path itself, or the one file of its folder with that name but for
// the case of its letters. False, with the failure, when several match.
bool FindStartFile(const std::string& given, std::string& path, FileFailure& failure) {
  const LastPart part = FindLastPart(given);
  path = given;
  if (part.end != given.size() || part.begin >= part.end) return true;  // ends in '/': as it is
  return FindNamedFile(editor.pictureFolder, given.substr(part.begin), path, failure);
}

// Nothing by that name, in a folder that exists: a picture to begin.
bool IsNewPicture(const std::string& path, const FileFailure& failure) {
  if (failure.code != kFileNotFound) return false;
  struct stat info {};
  if (::lstat(path.c_str(), &info) == 0 || errno != ENOENT) return false;
  const std::string folder = editor.pictureFolder.empty() ? "." : editor.pictureFolder;
  return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

void LoadStartPicture(const std::string& given) {
  editor.pictureFolder = PictureFolderOf(given);
  FileFailure failure;
  std::string path;
  if (FindStartFile(given, path, failure) && OpenPicture(path, failure)) {
    PaintPicture();
    editor.pixFile.reset();
    // The history begins here: undo goes no further back than this picture.
    std::string keptFrom;
    if (IsKeptPicture(path, keptFrom)) {
      // Kept by an earlier run: saved into the current directory, never
      // into the state folder.
      editor.pictureFolder.clear();
      RecoveredFrom(keptFrom);
      if (Narrating())
        Say(SentenceKind::Message, "Recovered " + ShownName(keptFrom) + ": " + PictureWords(false) + ".");
      return;
    }
    BelongsToFile(path);
    if (Narrating()) Say(SentenceKind::Message, "Opened " + ShownName(PanelFileName(path)) + ": " + PictureWords(false) + ".");
    return;
  }
  if (IsNewPicture(path, failure)) {
    // An empty picture that already bears the file's name.
    RedrawEditorScreen();
    BelongsToFile(path);
    if (Narrating()) Say(SentenceKind::Message, "New picture " + ShownName(PanelFileName(path)) + ": " + PictureWords(false) + ".");
    return;
  }
  ErrorLine("pixed: " + ShownName(given) + ": " + FileErrorText(failure));
  if (Narrating())
    Say(SentenceKind::Alert, ShownName(PanelFileName(given)) + " not opened: " + FileErrorText(failure) +
                                 ". The picture is empty; any key goes on.");
  RedrawEditorScreen();
  StartUntitled();
  editor.nameField = kBlankName;
  SlidePanelIn(LoadPanel);
  ShowGivenName(LoadPanel, PanelNameOf(given));
  ShowFileError(LoadPanel, failure);
  SlidePanelOut(LoadPanel);
}

void OpenUntitledPicture(const std::string& path) {
  FileFailure failure;
  if (OpenPicture(path, failure)) {
    PaintPicture();
    editor.pixFile.reset();
    StartUntitled();
    if (Narrating()) Say(SentenceKind::Message, "Opened a shared picture: " + PictureWords(false) + ".");
    return;
  }
  if (Narrating())
    Say(SentenceKind::Alert, "The shared picture was not opened: " + FileErrorText(failure) +
                                 ". The picture is empty; any key goes on.");
  RedrawEditorScreen();
  StartUntitled();
  editor.nameField = kBlankName;
  SlidePanelIn(LoadPanel);
  ShowFileError(LoadPanel, failure);
  SlidePanelOut(LoadPanel);
}

namespace {

// What a load or save did, said at once, before the panel sinks: the file,
// its size and the painted cells by colour; or, as an alert, the file, why
// it failed and that nothing changed; or that the prompt was left.
void SayOutcome(PanelKind kind, const NameEntry& entry, bool done, const std::string& path,
                const FileFailure& failure) {
  if (!Narrating()) return;
  const bool load = kind == LoadPanel;
  if (!entry.completed) {
    Say(SentenceKind::Message, load ? "Nothing loaded." : "Nothing saved.");
  } else if (done) {
    Say(SentenceKind::Message, std::string(load ? "Loaded " : "Saved ") + ShownName(PanelFileName(path)) + ": " +
                                   PictureWords(false) + ".");
  } else {
    Say(SentenceKind::Alert, ShownName(entry.fileName) + " not " + (load ? "loaded: " : "saved: ") +
                                 FileErrorText(failure) + ". Nothing changed.");
  }
}

}  // namespace

bool LoadPicture() {
  editor.nameField = kBlankName;
  SayNamePrompt(LoadPanel);
  SlidePanelIn(LoadPanel);
  bool loaded = false;
  const NameEntry entry = EnterFileName(LoadPanel);
  if (entry.completed) {
    FileFailure failure;
    std::string path;
    if (FindNamedFile(editor.pictureFolder, entry.fileName, path, failure) && OpenPicture(path, failure)) {
      const PictureCells before = ShownPictureCells();
      const auto beforeOrigin = CurrentOrigin();
      PaintPicture();
      BelongsToFile(path);
      RecordRedraw(before, beforeOrigin);
      loaded = true;
      SayOutcome(LoadPanel, entry, true, path, failure);
    } else {
      SayOutcome(LoadPanel, entry, false, path, failure);
      ShowFileError(LoadPanel, failure);
    }
  } else {
    SayOutcome(LoadPanel, entry, false, "", FileFailure{});
  }
  SlidePanelOut(LoadPanel);
  editor.pixFile.reset();
  return loaded;
}

bool SavePicture() {
  editor.nameField = kBlankName;
  SayNamePrompt(SavePanel);
  SlidePanelIn(SavePanel);
  bool saved = false;
  const NameEntry entry = EnterFileName(SavePanel);
  if (entry.completed) {
    FileFailure failure;
    std::string path;
    if (FindNamedFile(editor.pictureFolder, entry.fileName, path, failure) && StorePicture(path, failure)) {
      BelongsToFile(path);
      saved = true;
      SayOutcome(SavePanel, entry, true, path, failure);
    } else {
      SayOutcome(SavePanel, entry, false, path, failure);
      ShowFileError(SavePanel, failure);
    }
  } else {
    SayOutcome(SavePanel, entry, false, "", FileFailure{});
  }
  SlidePanelOut(SavePanel);
  editor.pixFile.reset();
  return saved;
}
