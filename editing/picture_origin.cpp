/*
 * Keeps the picture's name together with the cells it had when it took that name, and builds the
 * screen title from both. The pair sits in one immutable shared object in editor.origin, so
 * CurrentOrigin and RestoreOrigin hand over a pointer. Whether the picture is unsaved comes from
 * comparing cells, so painting a cell back to its old colour makes it count as saved again.
 */
#include "editing/picture_origin.h"

#include "core/editor_state.h"
#include "platform/console.h"

namespace {

std::shared_ptr<const PictureOrigin> MakeOrigin(std::string name, PictureCells cells) {
  return std::make_shared<const PictureOrigin>(
      PictureOrigin{std::move(name), std::make_shared<const PictureCells>(std::move(cells))});
}

// The last part of a path, trailing slashes left out.
std::string LastPartOf(const std::string& path) {
  // "a/b//" gives last 2 and slash 1, hence "b"; a path of slashes alone comes back whole.
  const size_t last = path.find_last_not_of('/');
  if (last == std::string::npos) return path;
  const size_t slash = path.rfind('/', last);
  const size_t begin = slash == std::string::npos ? 0 : slash + 1;
  return path.substr(begin, last + 1 - begin);
}

}  // namespace

void StartUntitled() {
  editor.origin = MakeOrigin(kUntitledName, EmptyPictureCells(editor.pictureWidth, editor.pictureHeight));
  UpdatePictureTitle();
}

void BelongsToFile(const std::string& path) {
  editor.origin = MakeOrigin(LastPartOf(path), ShownPictureCells());
  UpdatePictureTitle();
}

std::shared_ptr<const PictureOrigin> CurrentOrigin() { return editor.origin; }

// The shown title stays as it was until UpdatePictureTitle runs.
void RestoreOrigin(const std::shared_ptr<const PictureOrigin>& origin) { editor.origin = origin; }

bool PictureUnsaved() { return editor.origin && ShownPictureCells() != *editor.origin->cells; }

std::string PictureName() { return editor.origin ? editor.origin->name : std::string(kUntitledName); }

std::string PictureTitle() { return std::string("pixed - ") + (PictureUnsaved() ? "*" : "") + PictureName(); }

void UpdatePictureTitle() {
  if (!editor.origin) return;
  std::string title = PictureTitle();
  if (title == editor.shownTitle) return;
  editor.shownTitle = std::move(title);
  SetScreenTitle(editor.shownTitle);
}
