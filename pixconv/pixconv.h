// pixconv: PIX pictures out to PNG, PNG pictures in to PIX, and a look at a
// PIX picture in the terminal.
#pragma once

#include <ostream>
#include <string>
#include <vector>

constexpr int kPixconvOk = 0;
constexpr int kPixconvBadInput = 1;  // a file that cannot be read or written
constexpr int kPixconvUsage = 2;     // a wrong command line

// Runs pixconv with the words after the program's name, writing what it
// reports (or the PNG of `export X.PIX -`) to out and its errors to err;
// returns the exit code. outIsTerminal: out is a terminal, where no PNG is
// written.
int RunPixconv(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               bool outIsTerminal = false);
