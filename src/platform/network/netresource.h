// Copying connection entries into a caller's buffer as NETRESOURCEW
// records with their texts (the buffer layout of WNetEnumResourceW).
#pragma once

#include <string>
#include <vector>

#include "platform/network/winnetwk.h"

namespace platform {

struct ConnectionEntry {
  std::wstring remote;   // location, "smb://host/share/"
  std::wstring comment;  // the mount's name
};

// Copies entries from `next` on into `buffer` (`*bufferSize` bytes): as
// many as `*count` asks ((DWORD)-1: all) and as fit, records first, texts
// packed from the end of the buffer. Advances `next`. NO_ERROR with
// `*count` set; ERROR_NO_MORE_ITEMS when `next` is at the end;
// ERROR_MORE_DATA with `*bufferSize` set to what the next entry needs when
// none fits; ERROR_INVALID_PARAMETER for a null argument or a count of 0.
DWORD PackNetResources(const std::vector<ConnectionEntry>& entries, size_t& next, LPDWORD count, LPVOID buffer,
                       LPDWORD bufferSize);

}  // namespace platform
