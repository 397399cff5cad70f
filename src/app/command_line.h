// The program's own options. The window program takes none for its work;
// --help and --version answer on stdout and end the process before anything
// else starts (no window, no search), and anything else is refused.
#pragma once

#include <cstdio>

// Handles argv[1..]: -1 when the program should go on and start (no
// arguments), else the exit status after the answer was written to `out`
// (--help, --version: 0) or one line to `err` (anything else: 2).
int HandleCommandLine(int argc, char** argv, std::FILE* out, std::FILE* err);
