// Reading the kernel's mount table (/proc/<pid>/mountinfo): one mount per
// line, its mount point and source with octal escapes for space, tab,
// newline and backslash. The table is outside input: a line that does not
// read as a mount is skipped.
#pragma once

#include <string>
#include <vector>

namespace platform {

struct MountEntry {
  std::string mountPoint;  // unescaped, absolute
  std::string fsType;
  std::string source;  // unescaped
};

// One line (without its newline). False when it is not a mount line.
bool ParseMountInfoLine(const std::string& line, MountEntry& entry);

// Every mount of the table, in its order.
std::vector<MountEntry> ParseMountInfo(const std::string& text);

// True for the kernel's SMB client file systems (cifs, smb3).
bool IsNetworkFsType(const std::string& fsType);

// The network mounts that are on top at their mount point, one per mount
// point, in the table's order at the position of their topmost mount. A
// network mount covered by another mount at the same point is left out.
std::vector<MountEntry> TopmostNetworkMounts(const std::vector<MountEntry>& mounts);

}  // namespace platform
