/*
 * Packs ConnectionEntry values into a caller's buffer in the WNetEnumResourceW layout.
 * NETRESOURCEW records fill the buffer from its start, while each record's remote name, comment
 * and provider texts are copied downward from its aligned end. Adding up EntryBytes decides how
 * many entries fit, so the two areas never overlap. `next` carries the position between calls, so
 * each call continues where the previous one stopped.
 */
#include "platform/network/netresource.h"

#include <cstdint>
#include <cstring>

namespace platform {

namespace {

const wchar_t kProvider[] = L"GVfs";

size_t EntryBytes(const ConnectionEntry& c) {
  return sizeof(NETRESOURCEW) +
         (c.remote.size() + 1 + c.comment.size() + 1 + std::wcslen(kProvider) + 1) * sizeof(wchar_t);
}

}  // namespace

DWORD PackNetResources(const std::vector<ConnectionEntry>& entries, size_t& next, LPDWORD count, LPVOID buffer,
                       LPDWORD bufferSize) {
  // A null buffer is allowed only with size 0, which then ends in ERROR_MORE_DATA. A count of
  // (DWORD)-1 never limits `fits`.
  if (!count || !bufferSize || (!buffer && *bufferSize) || *count == 0) return ERROR_INVALID_PARAMETER;
  if (next >= entries.size()) return ERROR_NO_MORE_ITEMS;
  // Records at the front, their texts packed from the (aligned) end.
  const size_t capacity = *bufferSize & ~static_cast<size_t>(alignof(NETRESOURCEW) - 1);
  size_t used = 0, fits = 0;
  while (next + fits < entries.size() && fits < *count) {
    size_t need = EntryBytes(entries[next + fits]);
    // used never exceeds capacity, so the subtraction cannot wrap.
    if (need > capacity - used) break;
    used += need;
    ++fits;
  }
  if (fits == 0) {
    *bufferSize = static_cast<DWORD>(EntryBytes(entries[next]) + alignof(NETRESOURCEW) - 1);
    return ERROR_MORE_DATA;
  }
  auto* records = static_cast<NETRESOURCEW*>(buffer);
  wchar_t* texts = reinterpret_cast<wchar_t*>(static_cast<char*>(buffer) + capacity);
  // Moves `texts` down by the text and its NUL, writes both, and returns the text's start.
  auto put = [&texts](const wchar_t* s, size_t n) {
    texts -= n + 1;
    std::memcpy(texts, s, n * sizeof(wchar_t));
    texts[n] = L'\0';
    return texts;
  };
  for (size_t i = 0; i < fits; ++i) {
    const ConnectionEntry& c = entries[next + i];
    NETRESOURCEW& r = records[i];
    r.dwScope = RESOURCE_CONNECTED;
    r.dwType = RESOURCETYPE_DISK;
    r.dwDisplayType = RESOURCEDISPLAYTYPE_SHARE;
    r.dwUsage = RESOURCEUSAGE_CONNECTABLE;
    r.lpLocalName = nullptr;
    r.lpRemoteName = put(c.remote.data(), c.remote.size());
    r.lpComment = put(c.comment.data(), c.comment.size());
    r.lpProvider = put(kProvider, std::wcslen(kProvider));
  }
  // Only the entries actually written are consumed.
  next += fits;
  *count = static_cast<DWORD>(fits);
  return NO_ERROR;
}

}  // namespace platform
