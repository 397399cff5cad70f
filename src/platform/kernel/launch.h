// Starting other programs: the shell's "open" (ShellExecuteW) and the
// hidden command runner (WinExec).
//
// Both start the program directly with posix_spawnp and an argument vector;
// nothing ever goes through a shell, so spaces, quotes and shell characters
// in an argument reach the program as they are. The child gets /dev/null as
// its standard input, none of our other descriptors (sockets included), the
// default signal dispositions and an empty signal mask, and is reaped by a
// detached thread when it ends, so no zombie stays. The caller never waits
// for the child.
#pragma once

#include <string>
#include <vector>

#include "platform/kernel/types.h"

// ShellExecuteW's error results (a result of 32 or less is a failure).
#define SE_ERR_FNF 2
#define SE_ERR_NOASSOC 31

// Opens a document or address the way the desktop does, with xdg-open and
// exactly one argument:
//   "\\host" and "\\host\share\dir"  become "smb://host/" and
//                                     "smb://host/share/dir" (percent-encoded);
//   "scheme://..." (http, https, smb, ...) is handed over unchanged;
//   anything else is a path, handed over unchanged ("./" in front when it
//                                     begins with '-', so it is no option).
// `verb` must be null or "open"; `parameters` is ignored and `directory`,
// when given, is the child's working folder. `show` is accepted and ignored
// (the desktop decides how its programs show). Returns a value above 32 once
// xdg-open is started, SE_ERR_FNF when it cannot be started (not installed)
// and SE_ERR_NOASSOC for another verb or no file. Whether xdg-open finds a
// program for the address is not known here.
HINSTANCE ShellExecuteW(HWND owner, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory,
                        INT show);

// The argument that ShellExecuteW hands to xdg-open for `file`.
std::string ShellOpenArgument(const std::wstring& file);

// Starts argv[0] (looked up in PATH) with the arguments argv[1..], without a
// terminal (a session of its own) and with its output going to /dev/null
// when `show` is SW_HIDE (0); otherwise the output goes where ours goes.
// This form takes the pieces of the command, never one command text, so no
// argument is ever split or cut. Returns a value above 31 once the program
// is started, ERROR_FILE_NOT_FOUND when it cannot be started or the vector
// is empty.
UINT WinExec(const std::vector<std::string>& argv, UINT show);
