#include "storage/my_storage.h"

#include <cstring>
#include <system_error>
#include <thread>

#include "storage/device_match.h"
#include "storage/explorer_windows.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/launch.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/textconv.h"
#include "platform/network/winnetwk.h"
#include "platform/ui/winuser.h"

namespace {

const DWORD kEnumBufferBytes = 16384;
const DWORD kDriveStringsLength = 1024;
const DWORD kRemoteNameLength = 256;
const DWORD kCommandPauseMs = 100;

// Deletes the connections of one read of the enumeration.
void DeleteMatchingEntries(const NETRESOURCEW* entries, DWORD count, const std::wstring& strIP) {
  for (DWORD i = 0; i < count; ++i) {
    const NETRESOURCEW& r = entries[i];
    if (r.lpRemoteName && RemoteNameIsOnHost(r.lpRemoteName, strIP))
      RunHiddenCommand(NetUseDeleteCommand(r.lpRemoteName));
  }
}

// The logical drive strings, with a larger buffer when the usual one is
// too small for them.
std::vector<wchar_t> LogicalDriveStrings() {
  std::vector<wchar_t> buffer(kDriveStringsLength, L'\0');
  DWORD n = GetLogicalDriveStringsW(static_cast<DWORD>(buffer.size()), buffer.data());
  if (n >= buffer.size()) {
    buffer.assign(n + 1, L'\0');
    n = GetLogicalDriveStringsW(static_cast<DWORD>(buffer.size()), buffer.data());
    if (n >= buffer.size()) n = 0;
  }
  buffer.resize(n + 1);
  buffer.back() = L'\0';
  return buffer;
}

// The remote name of a drive, or "" when it is no network drive.
std::wstring DriveRemoteName(const std::wstring& drive) {
  std::vector<wchar_t> name(kRemoteNameLength, L'\0');
  DWORD length = static_cast<DWORD>(name.size());
  DWORD rc = WNetGetConnectionW(drive.c_str(), name.data(), &length);
  if (rc == ERROR_MORE_DATA && length > name.size()) {
    name.assign(length, L'\0');
    rc = WNetGetConnectionW(drive.c_str(), name.data(), &length);
  }
  return rc == NO_ERROR ? std::wstring(name.data()) : std::wstring();
}

}  // namespace

void OpenMyStorage(const std::wstring& strIP) {
  std::wstring strPath = L"\\\\" + strIP;
  CloseExplorerWindowsFor(strPath);
  RemoveConnectionsTo(strIP);
  RemoveMappedDrivesTo(strIP);
  ShareOpener::Get().OpenShareAsync(strPath);
}

bool RemoveConnectionsTo(const std::wstring& strIP) {
  HANDLE hEnum = nullptr;
  if (WNetOpenEnumW(RESOURCE_CONNECTED, RESOURCETYPE_ANY, 0, nullptr, &hEnum) != NO_ERROR) return false;
  void* buffer = GlobalAlloc(GPTR, kEnumBufferBytes);
  if (!buffer) {
    WNetCloseEnum(hEnum);
    return false;
  }
  DWORD count = static_cast<DWORD>(-1);
  DWORD size = kEnumBufferBytes;
  for (;;) {
    std::memset(buffer, 0, kEnumBufferBytes);
    if (WNetEnumResourceW(hEnum, &count, buffer, &size) != NO_ERROR) break;
    DeleteMatchingEntries(static_cast<const NETRESOURCEW*>(buffer), count, strIP);
  }
  GlobalFree(buffer);
  return WNetCloseEnum(hEnum) == NO_ERROR;
}

void RemoveMappedDrivesTo(const std::wstring& strIP) {
  std::vector<MappedDrive> drives;
  FindMappedDrives(strIP, drives);
  for (const MappedDrive& d : drives) DeleteMappedDrive(d.strDrive);
  drives.clear();
}

void FindMappedDrives(const std::wstring& strIP, std::vector<MappedDrive>& drives) {
  drives.clear();
  std::vector<wchar_t> strings = LogicalDriveStrings();
  std::vector<std::wstring> roots;
  for (const wchar_t* p = strings.data(); *p; p += std::wcslen(p) + 1) roots.emplace_back(p);
  for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
    std::wstring remote = DriveRemoteName(*it);
    if (!remote.empty() && RemoteNameIsOnHost(remote, strIP)) drives.push_back({*it, remote});
  }
}

void DeleteMappedDrive(const std::wstring& strDrive) {
  if (strDrive.empty()) return;
  RunHiddenCommand(NetUseDeleteCommand(strDrive));
}

void RunHiddenCommand(const std::vector<std::wstring>& command) {
  if (command.empty()) return;
  std::vector<std::string> argv;
  for (const std::wstring& piece : command) argv.push_back(WideToAnsi(piece));
  WinExec(argv, SW_HIDE);
  Sleep(kCommandPauseMs);
}

ShareOpener& ShareOpener::Get() {
  static ShareOpener opener;
  return opener;
}

void ShareOpener::OpenShareAsync(const std::wstring& strPath) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_strPath = strPath;
  try {
    std::thread(&ShareOpener::OpenShare, m_strPath).detach();
  } catch (const std::system_error&) {
    // No thread to be had: the share is not opened, as when the shell fails.
  }
}

void ShareOpener::OpenShare(std::wstring strPath) {
  ShellExecuteW(nullptr, L"open", strPath.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}
