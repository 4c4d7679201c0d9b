#pragma once

#include <string>

// Each is true when the picture was loaded or saved, false when the name
// was abandoned or the file could not be read or written.
bool LoadPicture();
bool SavePicture();

// A picture named on the command line, opened before the main menu runs: the
// typed names of Load and Save are looked for in its folder from then on.
// Found as Load finds a typed name (the one file of that name but for the
// case of its letters, when the name itself is not there), read and painted
// as Load paints it, without the panel. When nothing has that name but its
// folder exists, the picture starts empty under that name. When it cannot
// be read, the picture stays empty, the message goes to standard error, and
// the Load panel rises with the message and the file's name until a key
// sinks it.
void LoadStartPicture(const std::string& path);
// The picture in the file at path, opened at start-up as a new picture that
// belongs to no file (its title "*untitled"); Load and Save keep their
// folder. When it cannot be read, the picture is empty and the Load
// panel's message says why.
void OpenUntitledPicture(const std::string& path);
// The folder part of path, ending in '/', or empty for a bare name.
std::string PictureFolderOf(const std::string& path);
// The name the Load panel shows for path: its last part without a ".PIX"
// ending (in any case), cut to its first seven characters and a '~' when it
// is longer than the panel's eight.
std::string PanelNameOf(const std::string& path);
