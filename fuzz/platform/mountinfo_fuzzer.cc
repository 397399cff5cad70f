// The kernel mount table reader on arbitrary bytes: every mount it returns
// has an absolute mount point without NUL, and the network drives are a
// subset of the mounts, each mount point once, each handed to umount as
// the bytes it has.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "platform/network/mountinfo.h"
#include "platform/network/winnetwk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<platform::MountEntry> mounts = platform::ParseMountInfo(text);
  for (const platform::MountEntry& m : mounts)
    if (m.mountPoint.empty() || m.mountPoint[0] != '/' || m.mountPoint.find('\0') != std::string::npos)
      std::abort();
  std::set<std::string> seen;
  for (const platform::MountEntry& m : platform::TopmostNetworkMounts(mounts)) {
    if (!platform::IsNetworkFsType(m.fsType) || !seen.insert(m.mountPoint).second) std::abort();
    // Its unmount command carries the mount point's bytes unchanged.
    std::vector<std::string> command = platform::UnmountCommand(m.mountPoint);
    if (command.size() != 2 || command[0] != "umount" || command[1] != m.mountPoint) std::abort();
  }
  return 0;
}
