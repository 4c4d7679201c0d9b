// A file name or a word of the command line as the programs print it: a
// control character, which a terminal would take as a command, is written
// as an escape, as `ls -b` writes it (\n, \t, \033 ...), and so is a
// backslash (\\) and any byte that is not part of valid UTF-8 (\377).
// Printable UTF-8 stays as it is. pixed and pixconv both print names so.
#pragma once

#include <string>

std::string ShownName(const std::string& name);

// The same as one word for a shell to read back as it is: as it is when it
// holds only letters, digits and _@%+=:,./- (and is not empty), else in
// single quotes ('\'' for a quote), or, when it holds a control character
// or a byte that is not printable UTF-8, as $'...' with those bytes written
// \ooo (the form of bash, zsh, ksh and the newer POSIX shells), so that
// nothing reaches the terminal raw.
std::string ShellWord(const std::string& text);
