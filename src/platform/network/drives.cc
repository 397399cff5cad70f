// Drive mappings over the kernel's SMB mounts, and the delete command of
// both kinds of connection.
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>

#include "platform/kernel/kernel.h"
#include "platform/kernel/textconv.h"
#include "platform/network/mountinfo.h"
#include "platform/network/winnetwk.h"

namespace {

// g_pathLock guards g_mountInfoPath, which SetMountInfoPath may change while ReadMountTable is
// reading it.
std::mutex g_pathLock;
std::string g_mountInfoPath;

bool ReadMountTable(std::vector<platform::MountEntry>& mounts) {
  std::string path;
  {
    std::lock_guard<std::mutex> lock(g_pathLock);
    // The path is copied under the lock and the file is read after it is released, so a slow read
    // does not hold up SetMountInfoPath. An empty path means the process's own table.
    path = g_mountInfoPath.empty() ? "/proc/self/mountinfo" : g_mountInfoPath;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    // GetLogicalDriveStringsW passes this failure on as 0 with this last error; WNetGetConnectionW
    // turns it into ERROR_NOT_CONNECTED.
    SetLastError(ERROR_PATH_NOT_FOUND);
    return false;
  }
  std::ostringstream text;
  // The whole table is read into memory and parsed in one pass. ParseMountInfo drops any line that
  // does not read as a mount.
  text << in.rdbuf();
  mounts = platform::ParseMountInfo(text.str());
  return true;
}

}  // namespace

namespace platform {
void SetMountInfoPath(const std::string& path) {
  std::lock_guard<std::mutex> lock(g_pathLock);
  g_mountInfoPath = path;
}

bool ReadNetworkDrives(std::vector<NetworkDrive>& drives) {
  drives.clear();
  std::vector<MountEntry> mounts;
  if (!ReadMountTable(mounts)) return false;
  // TopmostNetworkMounts returns its own copies, so moving their strings out leaves `mounts`
  // untouched.
  for (MountEntry& m : TopmostNetworkMounts(mounts)) drives.push_back({std::move(m.mountPoint), std::move(m.source)});
  return true;
}

std::vector<std::string> UnmountCommand(const std::string& mountPoint) {
  // Only an absolute path gets through, so the second argument always begins with '/'. A name such
  // as "-a" is refused rather than handed to umount as an option.
  if (mountPoint.empty() || mountPoint[0] != '/') return {};
  return {"umount", mountPoint};
}

}  // namespace platform

DWORD GetLogicalDriveStringsW(DWORD length, LPWSTR buffer) {
  std::vector<platform::MountEntry> mounts;
  if (!ReadMountTable(mounts)) return 0;
  std::wstring list;
  for (const platform::MountEntry& m : platform::TopmostNetworkMounts(mounts)) {
    list += AnsiToWide(m.mountPoint);
    // Each mount point is followed by its own NUL. For "/mnt/a" and "/b" the list is
    // "/mnt/a\0/b\0", 10 characters.
    list += L'\0';
  }
  // The list's own final NUL comes on top of the one of its last entry.
  if (!buffer || length < list.size() + 1) return static_cast<DWORD>(list.size() + 1);
  std::memcpy(buffer, list.data(), list.size() * sizeof(wchar_t));
  buffer[list.size()] = L'\0';
  // The return value leaves out the final NUL (10 in the example). With no network mounts it
  // writes a lone NUL and returns 0.
  return static_cast<DWORD>(list.size());
}

DWORD WNetGetConnectionW(LPCWSTR localName, LPWSTR remoteName, LPDWORD length) {
  if (!localName || !*localName) return ERROR_BAD_DEVICE;
  if (!length) return ERROR_INVALID_PARAMETER;
  std::vector<platform::MountEntry> mounts;
  if (!ReadMountTable(mounts)) return ERROR_NOT_CONNECTED;
  std::string point = WideToAnsi(localName);
  const platform::MountEntry* top = nullptr;
  for (const platform::MountEntry& m : mounts)
    if (m.mountPoint == point) top = &m;
  if (!top || !platform::IsNetworkFsType(top->fsType)) return ERROR_NOT_CONNECTED;
  std::wstring remote = AnsiToWide(top->source);
  // For "//h/s", 6 wide characters are needed. A null buffer or a smaller `*length` gets 6 back
  // with ERROR_MORE_DATA.
  if (!remoteName || *length < remote.size() + 1) {
    *length = static_cast<DWORD>(remote.size() + 1);
    return ERROR_MORE_DATA;
  }
  std::memcpy(remoteName, remote.c_str(), (remote.size() + 1) * sizeof(wchar_t));
  return NO_ERROR;
}

std::vector<std::wstring> NetUseDeleteCommand(const std::wstring& name) {
  // A leading '/' marks a drive mapping's mount point.
  if (!name.empty() && name[0] == L'/') return {L"umount", name};
  size_t scheme = name.find(L"://");
  if (scheme != std::wstring::npos && scheme > 0) return {L"gio", L"mount", L"--unmount", L"--force", L"--", name};
  return {};
}
