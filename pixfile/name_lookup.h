// The file a typed name stands for. Names were case-blind on the disks the
// PIX files come from, so "cat" finds a cat.pix that is there.
#pragma once

#include <string>

#include "pixfile/file_errors.h"

// The path to load or save for the file name typed in the panel (its
// characters and ".PIX") in folder (empty, or ending in '/'): folder + name
// when that exists, or when no name in the folder matches it but for the
// case of its ASCII letters (a new file is named as typed); the one that
// does match otherwise. False, with a failure that says so, when several
// match (cat.pix and Cat.Pix): nothing is to be read or written then.
// Folders are not counted among the matches, nor files (or links) that the
// user who runs the program does not own.
bool FindNamedFile(const std::string& folder, const std::string& name, std::string& path, FileFailure& failure);
