#include "commands/picture_origin.h"

#include <set>

#include "graphics/console.h"
#include "screen/editor_state.h"

namespace {

// The files of the picture folder replaced or deleted by someone else since
// this run last loaded or saved them.
std::set<std::string> changedElsewhere;

// Whether the file the picture belongs to is one of them.
bool FileIsChangedElsewhere() {
  return editor.origin && editor.origin->inPictureFolder && changedElsewhere.count(editor.origin->name) > 0;
}

std::shared_ptr<const PictureOrigin> MakeOrigin(std::string name, PictureCells cells, bool inPictureFolder) {
  return std::make_shared<const PictureOrigin>(PictureOrigin{
      std::move(name), std::make_shared<const PictureCells>(std::move(cells)), inPictureFolder});
}

// Where the last part of a path begins, trailing slashes left out.
size_t LastPartBegin(const std::string& path) {
  const size_t last = path.find_last_not_of('/');
  if (last == std::string::npos) return 0;
  const size_t slash = path.rfind('/', last);
  return slash == std::string::npos ? 0 : slash + 1;
}

// The last part of a path, trailing slashes left out.
std::string LastPartOf(const std::string& path) {
  const size_t last = path.find_last_not_of('/');
  if (last == std::string::npos) return path;
  const size_t begin = LastPartBegin(path);
  return path.substr(begin, last + 1 - begin);
}

}  // namespace

void StartUntitled() {
  editor.origin = MakeOrigin(kUntitledName, EmptyPictureCells(editor.pictureWidth, editor.pictureHeight), false);
  UpdatePictureTitle();
}

void BelongsToFile(const std::string& path) {
  const bool inFolder = path.find_last_not_of('/') != std::string::npos &&
                        path.substr(0, LastPartBegin(path)) == editor.pictureFolder;
  editor.origin = MakeOrigin(LastPartOf(path), ShownPictureCells(), inFolder);
  if (inFolder) changedElsewhere.erase(editor.origin->name);
  UpdatePictureTitle();
}

void RecoveredFrom(const std::string& name) {
  editor.origin = MakeOrigin(name + " (recovered)", EmptyPictureCells(editor.pictureWidth, editor.pictureHeight), false);
  UpdatePictureTitle();
}

std::shared_ptr<const PictureOrigin> CurrentOrigin() { return editor.origin; }

void RestoreOrigin(const std::shared_ptr<const PictureOrigin>& origin) { editor.origin = origin; }

bool PictureUnsaved() {
  return editor.origin && (FileIsChangedElsewhere() || ShownPictureCells() != *editor.origin->cells);
}

std::string PictureName() { return editor.origin ? editor.origin->name : std::string(kUntitledName); }

std::string PictureTitle() { return std::string("pixed - ") + (PictureUnsaved() ? "*" : "") + PictureName(); }

namespace {

bool SizeIsTheFiles() {
  return editor.pictureWidth == editor.origin->cells->width && editor.pictureHeight == editor.origin->cells->height;
}

// The title for the count of now, handed to the device when it changed.
void ShowTitle() {
  const bool unsaved = !SizeIsTheFiles() || editor.cellsUnsaved > 0 || FileIsChangedElsewhere();
  std::string title = std::string("pixed - ") + (unsaved ? "*" : "") + editor.origin->name;
  if (title == editor.shownTitle) return;
  editor.shownName = editor.origin->name;
  editor.shownUnsaved = unsaved;
  editor.shownTitle = std::move(title);
  SetScreenTitle(editor.shownTitle);
}

}  // namespace

// Only the title follows: the cells are not read again, since the screen
// may show a panel over them while the program waits.
void FileChangedElsewhere(const std::string& name) {
  changedElsewhere.insert(name);
  if (editor.origin) ShowTitle();
}

void ForgetFilesChangedElsewhere() { changedElsewhere.clear(); }

void UpdatePictureTitle() {
  if (!editor.origin) return;
  editor.cellsUnsaved = 0;
  if (SizeIsTheFiles()) {
    const PictureCells shown = ShownPictureCells();
    for (size_t i = 0; i < shown.colours.size(); ++i)
      if (shown.colours[i] != editor.origin->cells->colours[i]) ++editor.cellsUnsaved;
  }
  ShowTitle();
}

void CellShownChanged(int c, int r, int16_t before, int16_t after) {
  if (!editor.origin || before == after) return;
  const int across = CellsAlong(editor.pictureWidth);
  if (SizeIsTheFiles() && c < across && r < CellsAlong(editor.pictureHeight)) {
    const int16_t file = editor.origin->cells->colours[static_cast<size_t>(r) * across + c];
    editor.cellsUnsaved = static_cast<int16_t>(editor.cellsUnsaved + (after != file) - (before != file));
  }
  // The title's text is made only when the mark may have changed.
  const bool unsaved = !SizeIsTheFiles() || editor.cellsUnsaved > 0 || FileIsChangedElsewhere();
  if (unsaved != (editor.shownTitle.compare(0, 9, "pixed - *") == 0)) ShowTitle();
}
