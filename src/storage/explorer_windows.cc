/*
 * Walks the desktop's top-level windows and keeps those of class "CabinetWClass". It posts
 * WM_CLOSE to each one whose title shows the device address taken from the device path, or, on
 * version code 13, whose descendant's text shows it. Class names and window texts are read into
 * 260-character buffers, so longer texts are cut short. The version code comes from GetVersionExW,
 * mapped by platform, major and minor version.
 */
#include "storage/explorer_windows.h"

#include "storage/device_match.h"

namespace {

const int kTextLength = 260;
const int kVistaAndLater = 13;

std::wstring ClassOf(HWND hWnd) {
  wchar_t text[kTextLength] = {};
  // A failed call leaves the zeroed buffer untouched, so the result is an empty string.
  GetClassNameW(hWnd, text, kTextLength);
  return text;
}

std::wstring TextOf(HWND hWnd) {
  wchar_t text[kTextLength] = {};
  GetWindowTextW(hWnd, text, kTextLength);
  return text;
}

bool ShowsDevice(const std::wstring& text, const std::wstring& strPath) {
  return TextShowsAddress(text, DevicePathAddress(strPath));
}

int NtVersionCode(const OSVERSIONINFOEXW& v) {
  // Every major version from 6 up shares this one code.
  if (v.dwMajorVersion >= 6) return 13;
  if (v.dwMajorVersion == 4) return 6;
  if (v.dwMajorVersion != 5) return 0;
  switch (v.dwMinorVersion) {
    case 0: return 7;
    case 1: return 8;
    case 2:
      // Only 5.2 looks at the product type, which splits the server editions from the rest.
      return (v.wProductType == VER_NT_DOMAIN_CONTROLLER || v.wProductType == VER_NT_SERVER) ? 10 : 9;
    default: return 0;
  }
}

int WindowsFamilyCode(const OSVERSIONINFOEXW& v) {
  if (v.dwMajorVersion != 4) return 0;
  switch (v.dwMinorVersion) {
    case 0: return 2;
    case 10: return 3;
    case 90: return 4;
    default: return 0;
  }
}

}  // namespace

void CloseExplorerWindowsFor(const std::wstring& strPath) {
  EnumWindows(ExplorerWindowProc, reinterpret_cast<LPARAM>(&strPath));
}

BOOL CALLBACK ExplorerWindowProc(HWND hWnd, LPARAM param) {
  const std::wstring& strPath = *reinterpret_cast<const std::wstring*>(param);
  // Returning TRUE continues the enumeration, so every top-level window is looked at.
  if (ClassOf(hWnd) != L"CabinetWClass") return TRUE;
  // File managers on X show their location in the title and seldom in a
  // child window, so the title counts on every version.
  bool shows = ShowsDevice(TextOf(hWnd), strPath);
  // The descendant search runs only when the title does not match and the code is exactly
  // kVistaAndLater.
  if (!shows && GetWindowsVersionCode() == kVistaAndLater) shows = FindChildWithText(hWnd, strPath);
  // The message is posted, not sent, so the enumeration does not wait for the window to close.
  if (shows) PostMessageW(hWnd, WM_CLOSE, 0, 0);
  return TRUE;
}

bool FindChildWithText(HWND hParent, const std::wstring& strPath) {
  for (HWND hChild = FindWindowExW(hParent, nullptr, nullptr, nullptr); hChild;
       hChild = FindWindowExW(hParent, hChild, nullptr, nullptr)) {
    if (ShowsDevice(TextOf(hChild), strPath)) return true;
    // The recursion reaches grandchildren and deeper; the first match ends the whole search.
    if (FindChildWithText(hChild, strPath)) return true;
  }
  return false;
}

int GetWindowsVersionCode() {
  OSVERSIONINFOW basic{};
  basic.dwOSVersionInfoSize = sizeof(basic);
  if (!GetVersionExW(&basic)) return 0;
  OSVERSIONINFOEXW version{};
  version.dwMajorVersion = basic.dwMajorVersion;
  version.dwMinorVersion = basic.dwMinorVersion;
  version.dwPlatformId = basic.dwPlatformId;
  // Only NT 5.2 needs the extended record, because NtVersionCode reads wProductType only there; on
  // every other version that field stays zero.
  if (basic.dwPlatformId == VER_PLATFORM_WIN32_NT && basic.dwMajorVersion == 5 && basic.dwMinorVersion == 2) {
    version.dwOSVersionInfoSize = sizeof(version);
    // A failed second call gives 0, the same as an unknown version.
    if (!GetVersionExW(reinterpret_cast<LPOSVERSIONINFOW>(&version))) return 0;
  }
  return WindowsVersionCode(version);
}

int WindowsVersionCode(const OSVERSIONINFOEXW& version) {
  switch (version.dwPlatformId) {
    case VER_PLATFORM_WIN32_NT: return NtVersionCode(version);
    case VER_PLATFORM_WIN32_WINDOWS: return WindowsFamilyCode(version);
    case VER_PLATFORM_WIN32s: return 1;
    default: return 0;
  }
}
