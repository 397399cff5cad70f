// Network connections of the user's session in the Windows network-provider
// form: the connected network resources, the drive mappings, and the
// "net use ... /del /y" command that deletes either without asking.
//
// On Linux a connected resource is an SMB mount of the session's GVfs (what
// a desktop file manager makes when it opens smb://), read with GIO; its
// remote name is its location, "smb://host/share/". A drive mapping is a
// kernel cifs or smb3 mount of /proc/self/mountinfo: its mount point stands
// for the drive, its source "//host/share" is the remote name.
#pragma once

#include <string>
#include <vector>

#include "platform/kernel/types.h"

#define NO_ERROR 0L
#define ERROR_NOT_SUPPORTED 50L
#define ERROR_MORE_DATA 234L
#define ERROR_NO_MORE_ITEMS 259L
#define ERROR_BAD_DEVICE 1200L
#define ERROR_NO_NETWORK 1222L
#define ERROR_NOT_CONNECTED 2250L

#define RESOURCE_CONNECTED 0x00000001
#define RESOURCE_GLOBALNET 0x00000002
#define RESOURCE_REMEMBERED 0x00000003
#define RESOURCETYPE_ANY 0x00000000
#define RESOURCETYPE_DISK 0x00000001
#define RESOURCETYPE_PRINT 0x00000002
#define RESOURCEUSAGE_CONNECTABLE 0x00000001
#define RESOURCEDISPLAYTYPE_SHARE 0x00000003

struct NETRESOURCEW {
  DWORD dwScope;
  DWORD dwType;
  DWORD dwDisplayType;
  DWORD dwUsage;
  LPWSTR lpLocalName;
  LPWSTR lpRemoteName;
  LPWSTR lpComment;
  LPWSTR lpProvider;
};
typedef NETRESOURCEW* LPNETRESOURCEW;
typedef HANDLE* LPHANDLE;
typedef DWORD* LPDWORD;

// Opens an enumeration of the session's GVfs SMB mounts (scope
// RESOURCE_CONNECTED only; ERROR_NOT_SUPPORTED for another scope). The
// mounts are read at this call. ERROR_NO_NETWORK when there is no GVfs to
// ask: no session bus, or GIO without its GVfs module.
DWORD WNetOpenEnumW(DWORD scope, DWORD type, DWORD usage, LPNETRESOURCEW container, LPHANDLE handle);
// Copies the next entries into `buffer`: as many as `*count` asks (-1: all)
// and as fit in `*bufferSize` bytes, the records first and their texts
// behind them. NO_ERROR with `*count` set to the number copied;
// ERROR_NO_MORE_ITEMS at the end; ERROR_MORE_DATA with `*bufferSize` set to
// the size the next entry needs when not even one fits.
// lpRemoteName is the location ("smb://10.0.0.1/public/"), lpComment the
// mount's name ("public on 10.0.0.1"), lpProvider "GVfs", lpLocalName null.
DWORD WNetEnumResourceW(HANDLE handle, LPDWORD count, LPVOID buffer, LPDWORD bufferSize);
DWORD WNetCloseEnum(HANDLE handle);

// The mount points of the kernel's cifs and smb3 mounts, each ended by a NUL
// and the list by an empty text, in the order they were mounted; a mount
// point mounted over several times is listed once, where its topmost mount
// is. Returns the length written without the final NUL, or, when `length`
// (wide characters) is too small, the length needed including it and
// nothing written. 0 with the last error set when the mount table can not
// be read.
DWORD GetLogicalDriveStringsW(DWORD length, LPWSTR buffer);
// The remote name ("//host/share") of the network mount at mount point
// `localName` (its topmost mount). ERROR_NOT_CONNECTED when that mount is
// no network mount or there is none; ERROR_MORE_DATA with `*length` set to
// the size needed (wide characters with the NUL) when the buffer is small;
// ERROR_BAD_DEVICE for an empty name.
DWORD WNetGetConnectionW(LPCWSTR localName, LPWSTR remoteName, LPDWORD length);

// The command that deletes a connection or a drive mapping without asking,
// as "net use NAME /del /y" does, as an argument vector: a GVfs location is
// unmounted through GIO, forced ("gio mount --unmount --force -- NAME"); a
// mount point with "umount NAME". Empty for a name that is neither.
std::vector<std::wstring> NetUseDeleteCommand(const std::wstring& name);

namespace platform {
// Reads the mount table from `path` instead of /proc/self/mountinfo (tests);
// an empty path goes back to the real one.
void SetMountInfoPath(const std::string& path);

// One drive mapping with its remote name, as the kernel has them: the mount
// point is the kernel's bytes with its octal escapes decoded, whatever the
// locale makes of them ("/mnt/bad\377" stays 9 bytes ending in 0xFF), so
// that it can be handed back to umount exactly.
struct NetworkDrive {
  std::string mountPoint;
  std::string remoteName;  // "//host/share"
};

// The drives of GetLogicalDriveStringsW with their remote names, from a
// single read of the mount table (a table of thousands of mounts is read
// and parsed once, not once per drive). False, with nothing, when the
// table can not be read.
bool ReadNetworkDrives(std::vector<NetworkDrive>& drives);

// The command that deletes the drive mapping at `mountPoint` without
// asking: "umount" and the mount point's bytes unchanged. Empty for a mount
// point that is not absolute.
std::vector<std::string> UnmountCommand(const std::string& mountPoint);
}  // namespace platform
