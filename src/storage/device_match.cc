#include "storage/device_match.h"

namespace {

bool IsAsciiAlpha(wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }
bool IsAsciiDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// Folds only A to Z; every other character passes through unchanged.
wchar_t AsciiLower(wchar_t c) { return (c >= L'A' && c <= L'Z') ? c + (L'a' - L'A') : c; }

bool SameHost(const std::wstring& a, const std::wstring& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

// Where the authority of "scheme://authority/..." begins, or npos.
size_t AfterScheme(const std::wstring& s) {
  size_t colon = s.find(L"://");
  // A "://" at index 0 has no scheme, so it is rejected rather than taken as an empty scheme.
  if (colon == std::wstring::npos || colon == 0) return std::wstring::npos;
  for (size_t i = 0; i < colon; ++i) {
    wchar_t c = s[i];
    if (!IsAsciiAlpha(c) && !(i > 0 && (IsAsciiDigit(c) || c == L'+' || c == L'-' || c == L'.')))
      return std::wstring::npos;
  }
  return colon + 3;
}

// The host of an authority "[userinfo@]host[:port]".
std::wstring AuthorityHost(std::wstring authority) {
  // rfind is used because the last '@' ends the userinfo, so "a@b@host" gives "host".
  size_t at = authority.rfind(L'@');
  if (at != std::wstring::npos) authority.erase(0, at + 1);
  if (!authority.empty() && authority[0] == L'[') {
    size_t close = authority.find(L']');
    // An unclosed '[' gives "" rather than a partial host; "[fe80::1]:445" gives "fe80::1".
    return close == std::wstring::npos ? L"" : authority.substr(1, close - 1);
  }
  // With no ':' present, find returns npos and substr keeps the whole authority.
  return authority.substr(0, authority.find(L':'));
}

// The value of a "server=" key that starts the text or follows ':' or ','.
std::wstring ServerKey(const std::wstring& s) {
  static const std::wstring key = L"server=";
  for (size_t at = s.find(key); at != std::wstring::npos; at = s.find(key, at + 1)) {
    // Skips a hit inside another key, such as "xserver=", and searches again from one character
    // further on.
    if (at > 0 && s[at - 1] != L':' && s[at - 1] != L',') continue;
    size_t start = at + key.size();
    size_t end = s.find_first_of(L",/\\", start);
    return s.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
  }
  return L"";
}

}  // namespace

std::wstring RemoteNameHost(const std::wstring& remote) {
  size_t start = AfterScheme(remote);
  if (start == std::wstring::npos && remote.size() >= 2 &&
      ((remote[0] == L'/' && remote[1] == L'/') || (remote[0] == L'\\' && remote[1] == L'\\')))
    start = 2;
  // With neither form found, the whole text is searched for a server= key, which gives "" when
  // there is none.
  if (start == std::wstring::npos) return ServerKey(remote);
  size_t end = remote.find_first_of(L"/\\?#", start);
  return AuthorityHost(remote.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
}

bool RemoteNameIsOnHost(const std::wstring& remote, const std::wstring& address) {
  return !address.empty() && SameHost(RemoteNameHost(remote), address);
}

bool TextShowsAddress(const std::wstring& text, const std::wstring& address) {
  if (address.empty()) return false;
  auto joins = [](wchar_t c) { return IsAsciiAlpha(c) || IsAsciiDigit(c) || c == L'.'; };
  // Each search restarts one past the last hit, so overlapping occurrences are still tried.
  for (size_t at = text.find(address); at != std::wstring::npos; at = text.find(address, at + 1)) {
    bool before = at > 0 && joins(text[at - 1]);
    size_t end = at + address.size();
    bool after = end < text.size() && joins(text[end]);
    if (!before && !after) return true;
  }
  return false;
}

std::wstring DevicePathAddress(const std::wstring& devicePath) {
  // Strips every leading backslash; an empty path, or one made only of backslashes, gives "".
  size_t start = devicePath.find_first_not_of(L'\\');
  return start == std::wstring::npos ? L"" : devicePath.substr(start);
}
