/*
 * Clears a device's file-manager windows, network connections and mapped drives, then opens its
 * share. OpenMyStorage drives this sequence. The removal steps start commands through
 * RunHiddenCommand, which counts each start in a process-wide atomic, so the caller can tell
 * whether anything was deleted. ShareOpener, a function-local singleton, stores the latest path
 * under its mutex and hands a copy to a detached thread, which may sleep before calling
 * ShellExecuteW.
 */
#include "storage/my_storage.h"

#include <atomic>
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
const unsigned kCommandPauseMs = 100;

// Counts launches only; it never goes down, and the commands are not waited for.
std::atomic<unsigned long> g_commandsStarted{0};

// Deletes the connections of one read of the enumeration.
void DeleteMatchingEntries(const NETRESOURCEW* entries, DWORD count, const std::wstring& strIP) {
  for (DWORD i = 0; i < count; ++i) {
    const NETRESOURCEW& r = entries[i];
    // Entries without a remote name are skipped.
    if (r.lpRemoteName && RemoteNameIsOnHost(r.lpRemoteName, strIP))
      RunHiddenCommand(NetUseDeleteCommand(r.lpRemoteName));
  }
}

}  // namespace

void OpenMyStorage(const std::wstring& strIP) {
  std::wstring strPath = L"\\\\" + strIP;
  // The windows close first, so none is left open on a mount that is about to be removed.
  CloseExplorerWindowsFor(strPath);
  const unsigned long before = HiddenCommandsStarted();
  RemoveConnectionsTo(strIP);
  RemoveMappedDrivesTo(strIP);
  // The deletions get their head start on the opener's thread, not here.
  bool deleted = HiddenCommandsStarted() != before;
  // If one matching connection is deleted, the counter rises by 1 and the opener sleeps 100 ms
  // first; if nothing was deleted, it opens the share at once.
  ShareOpener::Get().OpenShareAsync(strPath, deleted ? kCommandPauseMs : 0);
}

bool RemoveConnectionsTo(const std::wstring& strIP) {
  HANDLE hEnum = nullptr;
  if (WNetOpenEnumW(RESOURCE_CONNECTED, RESOURCETYPE_ANY, 0, nullptr, &hEnum) != NO_ERROR) return false;
  void* buffer = GlobalAlloc(GPTR, kEnumBufferBytes);
  if (!buffer) {
    WNetCloseEnum(hEnum);
    return false;
  }
  // A count of -1 asks WNetEnumResourceW for as many entries as fit in the buffer; the call
  // overwrites count with the number it returns.
  DWORD count = static_cast<DWORD>(-1);
  DWORD size = kEnumBufferBytes;
  for (;;) {
    // The buffer is zeroed before each read so that no entry from the previous read remains.
    std::memset(buffer, 0, kEnumBufferBytes);
    // Any result other than NO_ERROR ends the loop, including the no-more-items result, so a read
    // error looks the same as the end.
    if (WNetEnumResourceW(hEnum, &count, buffer, &size) != NO_ERROR) break;
    DeleteMatchingEntries(static_cast<const NETRESOURCEW*>(buffer), count, strIP);
  }
  GlobalFree(buffer);
  // The returned value reflects only whether the close succeeded.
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
  std::vector<platform::NetworkDrive> mounts;
  platform::ReadNetworkDrives(mounts);
  // Walks the table backwards, so the last mounted drive comes first in drives.
  for (auto it = mounts.rbegin(); it != mounts.rend(); ++it) {
    std::wstring remote = AnsiToWide(it->remoteName);
    // Remote names that are empty or that name another host are left out.
    if (!remote.empty() && RemoteNameIsOnHost(remote, strIP)) drives.push_back({it->mountPoint, remote});
  }
}

void DeleteMappedDrive(const std::string& strDrive) {
  if (strDrive.empty()) return;
  RunHiddenCommand(platform::UnmountCommand(strDrive));
}

void RunHiddenCommand(const std::vector<std::wstring>& command) {
  std::vector<std::string> argv;
  // Each piece is converted on its own, so no quoting or joining takes place.
  for (const std::wstring& piece : command) argv.push_back(WideToAnsi(piece));
  RunHiddenCommand(argv);
}

void RunHiddenCommand(const std::vector<std::string>& command) {
  // An empty command starts nothing and is not counted.
  if (command.empty()) return;
  WinExec(command, SW_HIDE);
  // The counter goes up after WinExec whatever that call returns.
  ++g_commandsStarted;
}

unsigned long HiddenCommandsStarted() { return g_commandsStarted.load(); }

ShareOpener& ShareOpener::Get() {
  static ShareOpener opener;
  return opener;
}

void ShareOpener::OpenShareAsync(const std::wstring& strPath, unsigned pauseMs) {
  // The lock guards only m_strPath. The thread gets its own copy by value, so a later call cannot
  // change a path that was already handed over.
  std::lock_guard<std::mutex> lock(m_lock);
  m_strPath = strPath;
  try {
    std::thread(&ShareOpener::OpenShare, m_strPath, pauseMs).detach();
  } catch (const std::system_error&) {
    // No thread to be had: the share is not opened, as when the shell fails.
  }
}

void ShareOpener::OpenShare(std::wstring strPath, unsigned pauseMs) {
  // The sleep happens on the opener thread, so the caller returns at once.
  if (pauseMs) Sleep(pauseMs);
  ShellExecuteW(nullptr, L"open", strPath.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}
