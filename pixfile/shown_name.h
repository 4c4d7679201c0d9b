// A file name or a word of the command line as the programs print it: a
// control character, which a terminal would take as a command, is written
// as an escape, as `ls -b` writes it (\n, \t, \033 ...), and so is a
// backslash (\\) and any byte that is not part of valid UTF-8 (\377).
// Printable UTF-8 stays as it is. pixed and pixconv both print names so.
#pragma once

#include <string>

std::string ShownName(const std::string& name);

