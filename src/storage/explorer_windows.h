// File-manager windows that show a device: found among the desktop's
// top-level windows by their class "CabinetWClass" and asked to close
// before My Storage removes the device's mounts (a window on a dead mount
// is of no use).
#pragma once

#include <string>

#include "platform/kernel/version.h"
#include "platform/ui/winuser.h"

// Asks every file-manager window that shows the device of `strPath`
// ("\\" + address) to close. The requests are posted: the windows close on
// their own time.
void CloseExplorerWindowsFor(const std::wstring& strPath);

// EnumWindows callback; `param` points to the device path (std::wstring).
// Closes the window when it is a file manager whose title shows the device
// or, from code 13 on, one of whose descendants' texts does. Always TRUE.
BOOL CALLBACK ExplorerWindowProc(HWND hWnd, LPARAM param);

// True when the text of a descendant of `hParent` shows the device of
// `strPath`; depth first, each child before its own descendants.
bool FindChildWithText(HWND hParent, const std::wstring& strPath);

// The code of the running Windows version (7 Windows 2000, 8 XP, 9 XP
// 64-bit, 10 Server 2003, 6 NT 4.0, 13 Vista and later, 2/3/4 Windows
// 95/98/Me, 1 Win32s, 0 anything else).
int GetWindowsVersionCode();

// The same from a version record; wProductType counts only for NT 5.2.
int WindowsVersionCode(const OSVERSIONINFOEXW& version);
