// The file the picture on the screen belongs to, and whether the screen
// still shows what that file holds: the window's title says both,
// "pixed - NAME" or, with unsaved changes, "pixed - *NAME".
#pragma once

#include <memory>
#include <string>

#include "commands/picture_cells.h"

// NAME is the last part of the file's path; a picture from no file is
// "untitled" and is compared with the empty picture the program starts with.
struct PictureOrigin {
  std::string name;
  std::shared_ptr<const PictureCells> cells;  // the file's picture
  // The file is in the folder Load and Save use, so that saving by its
  // name writes it again.
  bool inPictureFolder = false;
};

constexpr const char* kUntitledName = "untitled";

// The picture starts untitled; called once the empty screen is drawn.
void StartUntitled();
// The picture shown now is the one in the file at path (just loaded or
// saved).
void BelongsToFile(const std::string& path);
// The picture shown now was kept unsaved by an earlier run, from a file
// named name: it belongs to no file ("NAME (recovered)", unsaved), so that
// saving it asks for a name, in the folder Load and Save use.
void RecoveredFrom(const std::string& name);
// The origin now, shared with the steps of the history that change it.
std::shared_ptr<const PictureOrigin> CurrentOrigin();
void RestoreOrigin(const std::shared_ptr<const PictureOrigin>& origin);

// Whether the picture's size or a cell differs from its file's, or the
// file was replaced or deleted by someone else since it was loaded or saved.
bool PictureUnsaved();
// The file NAME of the picture folder was replaced or deleted by someone
// else (another tab of the page): a picture that belongs to it differs
// from it until it is loaded or saved again here.
void FileChangedElsewhere(const std::string& name);
// A new run: no file is known to be changed elsewhere.
void ForgetFilesChangedElsewhere();
std::string PictureName();
std::string PictureTitle();
// Compares the screen with the file again and hands the title to the device
// when it changed. Called after everything that changes the picture but a
// single paint.
void UpdatePictureTitle();
// One cell went from before to after on the screen (a paint): the count of
// cells that differ from the file follows, and the title with it, without
// comparing the whole picture again.
void CellShownChanged(int c, int r, int16_t before, int16_t after);
