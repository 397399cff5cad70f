// My Storage: clears what an earlier visit to a device left behind (its
// file-manager windows, its GVfs mounts, its kernel SMB mounts) and opens
// the device's share in the file manager.
//
// Connections and drive mappings are matched by their host, exactly: a
// device's run never deletes a mount of another host. Each deletion is a
// command run hidden (an argument vector, never a shell) that is not waited
// for. The share is opened on a short-lived thread, which first gives the
// deletions started a pause of 100 ms (once for the whole batch), so that
// the window waits neither for them nor for the file manager. The mount
// table is read once per run, however many mounts it has.
#pragma once

#include <mutex>
#include <string>
#include <vector>

// One drive mapping: the drive (on Linux the mount point that stands for
// it, kept as the kernel's bytes, so that it reaches umount unchanged
// whether or not the locale can read it) and the remote name it is
// connected to ("//host/share").
struct MappedDrive {
  std::string strDrive;
  std::wstring strRemoteName;
};

// Runs the steps of My Storage for the device whose address is `strIP`
// (the IP text of the selected row): closes its file-manager windows,
// deletes its connections and its drive mappings, then opens "\\" + strIP.
void OpenMyStorage(const std::wstring& strIP);

// Deletes every connected network resource on host `strIP`. True when the
// enumeration could be opened, its buffer allocated and the enumeration
// closed without error.
bool RemoveConnectionsTo(const std::wstring& strIP);

// Deletes every drive mapped to a remote name on host `strIP`.
void RemoveMappedDrivesTo(const std::wstring& strIP);

// Fills `drives` with the drives mapped to a remote name on host `strIP`,
// the last mounted first (as Z to A).
void FindMappedDrives(const std::wstring& strIP, std::vector<MappedDrive>& drives);

// Deletes one drive mapping; an empty drive does nothing.
void DeleteMappedDrive(const std::string& strDrive);

// Starts the command (program and arguments) hidden, without waiting for
// it and without pausing. The pieces reach the program whole, whatever
// their length and characters; the byte form hands them over unchanged.
void RunHiddenCommand(const std::vector<std::wstring>& command);
void RunHiddenCommand(const std::vector<std::string>& command);

// How many commands RunHiddenCommand has started in this process.
unsigned long HiddenCommandsStarted();

// Opens device paths with the shell's "open", each on a thread of its own.
class ShareOpener {
 public:
  // The process-wide opener, made at its first use.
  static ShareOpener& Get();

  // Stores the path and starts a thread that waits `pauseMs` and then
  // opens its own copy of it; returns once the thread is started.
  void OpenShareAsync(const std::wstring& strPath, unsigned pauseMs = 0);

 private:
  ShareOpener() = default;
  static void OpenShare(std::wstring strPath, unsigned pauseMs);

  std::mutex m_lock;
  std::wstring m_strPath;
};
