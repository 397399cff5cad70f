/*
 * Turns the kernel's mountinfo text into MountEntry records and picks the SMB mounts that are
 * visible at each mount point. ParseMountInfo splits the text into lines. ParseMountInfoLine
 * splits each line on spaces with Fields, finds the "-" separator after the optional fields, and
 * decodes the mount point and source with Unescape; a line that fails any check is skipped.
 * TopmostNetworkMounts keeps, for each mount point, only its last entry in table order, and only
 * when that entry is cifs or smb3.
 */
#include "platform/network/mountinfo.h"

#include <map>
#include <sstream>

namespace platform {

namespace {

// Undoes the kernel's "\ooo" escapes. False for a malformed escape or a
// value over 0xFF.
bool Unescape(const std::string& in, std::string& out) {
  out.clear();
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '\\') {
      out += in[i];
      continue;
    }
    // The backslash needs three digits after it, so a trailing "\04" fails.
    if (in.size() - i < 4) return false;
    int value = 0;
    for (size_t k = 1; k <= 3; ++k) {
      char d = in[i + k];
      if (d < '0' || d > '7') return false;
      // "\040" gives 4*8+0 = 32, a space.
      value = value * 8 + (d - '0');
    }
    // Three octal digits reach 511 ("\777"), which does not fit in a byte.
    if (value > 0xFF) return false;
    out += static_cast<char>(value);
    // Skips the three digits; the loop's ++i then moves past the escape.
    i += 3;
  }
  return true;
}

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::string field;
  for (char c : line) {
    // A run of spaces ends only one field, so no empty field is produced.
    if (c == ' ') {
      if (!field.empty()) fields.push_back(field);
      field.clear();
    } else {
      field += c;
    }
  }
  if (!field.empty()) fields.push_back(field);
  return fields;
}

}  // namespace

bool ParseMountInfoLine(const std::string& line, MountEntry& entry) {
  // id parent major:minor root mount-point options [optional...] - type source super-options
  std::vector<std::string> f = Fields(line);
  // The six fixed fields, then "-", the type, the source and the super options, make at least 10.
  if (f.size() < 10) return false;
  // The search for "-" starts at index 6, where the optional fields begin.
  size_t dash = 6;
  while (dash < f.size() && f[dash] != "-") ++dash;
  // With 10 fields and "-" at 6, the source at 8 exists. With no "-", dash equals the size and the
  // line is refused.
  if (dash + 2 >= f.size()) return false;
  MountEntry e;
  if (!Unescape(f[4], e.mountPoint) || e.mountPoint.empty() || e.mountPoint[0] != '/') return false;
  // An escaped "\000" would put a NUL inside the path, and a consumer that reads it as a C string
  // would see a shorter path.
  if (e.mountPoint.find('\0') != std::string::npos) return false;
  e.fsType = f[dash + 1];
  if (!Unescape(f[dash + 2], e.source)) return false;
  // `entry` is assigned only on success and is left unchanged on failure.
  entry = std::move(e);
  return true;
}

std::vector<MountEntry> ParseMountInfo(const std::string& text) {
  std::vector<MountEntry> out;
  std::istringstream in(text);
  std::string line;
  // `e` is reused for every line. It is copied into `out` only when its line parses.
  MountEntry e;
  while (std::getline(in, line))
    if (ParseMountInfoLine(line, e)) out.push_back(e);
  return out;
}

bool IsNetworkFsType(const std::string& fsType) { return fsType == "cifs" || fsType == "smb3"; }

std::vector<MountEntry> TopmostNetworkMounts(const std::vector<MountEntry>& mounts) {
  std::map<std::string, size_t> top;  // mount point -> index of its last mount
  // A later index overwrites an earlier one, so the map holds the last mount at each point.
  for (size_t i = 0; i < mounts.size(); ++i) top[mounts[i].mountPoint] = i;
  std::vector<MountEntry> out;
  for (size_t i = 0; i < mounts.size(); ++i)
    if (top[mounts[i].mountPoint] == i && IsNetworkFsType(mounts[i].fsType)) out.push_back(mounts[i]);
  return out;
}

}  // namespace platform
