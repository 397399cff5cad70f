// Matching remote names and window texts against an address, on arbitrary
// text: the first line is the address, the rest the name or title. A match
// must mean what it says: the host read from the name is the address, and
// the address occurs in the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "storage/device_match.h"

namespace {
wchar_t AsciiLower(wchar_t c) { return (c >= L'A' && c <= L'Z') ? c + (L'a' - L'A') : c; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Bytes as code points, so that every value reaches the matcher.
  std::wstring all;
  for (size_t i = 0; i < size; ++i) all += static_cast<wchar_t>(data[i]);
  size_t newline = all.find(L'\n');
  std::wstring address = all.substr(0, newline);
  std::wstring text = newline == std::wstring::npos ? L"" : all.substr(newline + 1);

  std::wstring host = RemoteNameHost(text);
  if (host.size() > text.size()) std::abort();
  if (RemoteNameIsOnHost(text, address)) {
    if (address.empty() || host.size() != address.size()) std::abort();
    for (size_t i = 0; i < host.size(); ++i)
      if (AsciiLower(host[i]) != AsciiLower(address[i])) std::abort();
  }
  if (TextShowsAddress(text, address) && (address.empty() || text.find(address) == std::wstring::npos))
    std::abort();
  if (DevicePathAddress(text).size() > text.size()) std::abort();
  return 0;
}
