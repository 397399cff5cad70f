/*
 * Converts text between the locale's character set and wide text, and between UTF-8 and wide text.
 * The converters pick a codeset with CodesetFor, then use the built-in UTF-8 coder when
 * IsUtf8Codeset accepts it and iconv otherwise, falling back to UTF-8 when iconv cannot open the
 * codeset. Each call converts in full into a string and copies only when the whole result fits, so
 * the sizing and the filling call of AnsiToWide and WideToAnsi each do the whole work.
 */
#include "platform/kernel/textconv.h"

#include <iconv.h>
#include <langinfo.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cwchar>
#include <vector>

namespace {

constexpr wchar_t kReplacement = 0xFFFD;

// Null or empty names count as UTF-8, and the ASCII names count too, since UTF-8 reads ASCII bytes
// unchanged.
bool IsUtf8Codeset(const char* cs) {
  if (!cs || !*cs) return true;
  auto eq = [&](const char* name) { return strcasecmp(cs, name) == 0; };
  return eq("UTF-8") || eq("UTF8") || eq("ANSI_X3.4-1968") || eq("ASCII") || eq("US-ASCII");
}

// Strict UTF-8 decoder: every maximal invalid sequence gives one U+FFFD.
void DecodeUtf8(const unsigned char* s, size_t n, std::wstring& out) {
  size_t i = 0;
  while (i < n) {
    unsigned c = s[i];
    if (c < 0x80) {
      out += static_cast<wchar_t>(c);
      ++i;
      continue;
    }
    int len;
    unsigned cp, min;
    // The lead byte fixes the length and its payload bits; min is the smallest code point that
    // length may carry, which rejects overlong forms. Bytes 80-BF and F8-FF cannot lead and give
    // one U+FFFD each.
    if ((c & 0xE0) == 0xC0) { len = 2; cp = c & 0x1F; min = 0x80; }
    else if ((c & 0xF0) == 0xE0) { len = 3; cp = c & 0x0F; min = 0x800; }
    else if ((c & 0xF8) == 0xF0) { len = 4; cp = c & 0x07; min = 0x10000; }
    else { out += kReplacement; ++i; continue; }
    int k = 1;
    for (; k < len && i + k < n && (s[i + k] & 0xC0) == 0x80; ++k) cp = (cp << 6) | (s[i + k] & 0x3F);
    // Example: C3 28 stops with k = 1, giving one U+FFFD and then '('; C0 80 reaches k = 2 but cp
    // 0 is below min 0x80, so both bytes give one U+FFFD.
    if (k < len || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out += kReplacement;
      i += k;  // skip the lead byte and the continuation bytes it claimed
      continue;
    }
    out += static_cast<wchar_t>(cp);
    i += len;
  }
}

void EncodeUtf8(const wchar_t* s, size_t n, std::string& out, bool* usedDefault, char defaultChar) {
  for (size_t i = 0; i < n; ++i) {
    uint32_t cp = static_cast<uint32_t>(s[i]);
    // Surrogates and values above 0x10FFFF, which a negative wchar_t also becomes, have no UTF-8
    // form and become defaultChar.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out += defaultChar;
      if (usedDefault) *usedDefault = true;
    } else if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      // Example: U+00E9 gives 0xC0 | 0x03 = 0xC3 and then 0x80 | 0x29 = 0xA9.
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
}

// Other character sets go through iconv, one character at a time where the
// input is invalid so that a bad byte costs one replacement and no more.
void DecodeIconv(const char* codeset, const unsigned char* s, size_t n, std::wstring& out) {
  // WCHAR_T names the platform's wchar_t encoding to iconv.
  iconv_t cd = iconv_open("WCHAR_T", codeset);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    DecodeUtf8(s, n, out);
    return;
  }
  char* in = reinterpret_cast<char*>(const_cast<unsigned char*>(s));
  size_t inLeft = n;
  // E2BIG only means the 256-unit buffer filled; what it holds is appended and the loop goes on
  // from where iconv stopped.
  while (inLeft > 0) {
    wchar_t buf[256];
    char* o = reinterpret_cast<char*>(buf);
    size_t oLeft = sizeof(buf);
    size_t rc = iconv(cd, &in, &inLeft, &o, &oLeft);
    out.append(buf, (sizeof(buf) - oLeft) / sizeof(wchar_t));
    // Any other failure, EILSEQ or EINVAL, skips one byte with one U+FFFD; the null-argument call
    // resets iconv's shift state so the next byte starts fresh.
    if (rc == static_cast<size_t>(-1) && errno != E2BIG) {
      out += kReplacement;  // EILSEQ or a truncated sequence at the end
      ++in;
      --inLeft;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  iconv_close(cd);
}

void EncodeIconv(const char* codeset, const wchar_t* s, size_t n, std::string& out, bool* usedDefault,
                 char defaultChar) {
  iconv_t cd = iconv_open(codeset, "WCHAR_T");
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    EncodeUtf8(s, n, out, usedDefault, defaultChar);
    return;
  }
  char* in = reinterpret_cast<char*>(const_cast<wchar_t*>(s));
  // iconv counts bytes, so the length is in bytes of wchar_t.
  size_t inLeft = n * sizeof(wchar_t);
  while (inLeft > 0) {
    char buf[512];
    char* o = buf;
    size_t oLeft = sizeof(buf);
    size_t rc = iconv(cd, &in, &inLeft, &o, &oLeft);
    out.append(buf, sizeof(buf) - oLeft);
    // A character iconv cannot encode is replaced by defaultChar and skipped as one whole wchar_t.
    if (rc == static_cast<size_t>(-1) && errno != E2BIG) {
      out += defaultChar;
      if (usedDefault) *usedDefault = true;
      in += sizeof(wchar_t);
      inLeft -= inLeft >= sizeof(wchar_t) ? sizeof(wchar_t) : inLeft;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  iconv_close(cd);
}

// Every code page except CP_UTF8, CP_ACP included, means the codeset of the current LC_CTYPE
// locale, which is the C locale's until the program calls setlocale.
const char* CodesetFor(UINT codePage) {
  if (codePage == CP_UTF8) return "UTF-8";
  return nl_langinfo(CODESET);
}

}  // namespace

int MultiByteToWideChar(UINT codePage, DWORD, LPCSTR src, int srcLen, LPWSTR dst, int dstLen) {
  if (!src || srcLen == 0 || srcLen < -1 || dstLen < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // With -1 the terminating NUL is converted and counted too: "ab" gives 3.
  size_t n = srcLen == -1 ? std::strlen(src) + 1 : static_cast<size_t>(srcLen);
  std::wstring wide;
  const char* cs = CodesetFor(codePage);
  const auto* bytes = reinterpret_cast<const unsigned char*>(src);
  if (IsUtf8Codeset(cs)) DecodeUtf8(bytes, n, wide);
  else DecodeIconv(cs, bytes, n, wide);
  if (dstLen == 0) return static_cast<int>(wide.size());
  // The result is never cut: a short buffer gets nothing.
  if (wide.size() > static_cast<size_t>(dstLen)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(dst, wide.data(), wide.size() * sizeof(wchar_t));
  return static_cast<int>(wide.size());
}

int WideCharToMultiByte(UINT codePage, DWORD, LPCWSTR src, int srcLen, LPSTR dst, int dstLen,
                        LPCSTR defaultChar, BOOL* usedDefault) {
  if (!src || srcLen == 0 || srcLen < -1 || dstLen < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  size_t n = srcLen == -1 ? std::wcslen(src) + 1 : static_cast<size_t>(srcLen);
  std::string narrow;
  bool used = false;
  // Only the first byte of defaultChar is used.
  char def = defaultChar && *defaultChar ? *defaultChar : '?';
  const char* cs = CodesetFor(codePage);
  if (IsUtf8Codeset(cs)) EncodeUtf8(src, n, narrow, &used, def);
  else EncodeIconv(cs, src, n, narrow, &used, def);
  // Set even when the buffer then proves too small.
  if (usedDefault) *usedDefault = used ? TRUE : FALSE;
  if (dstLen == 0) return static_cast<int>(narrow.size());
  if (narrow.size() > static_cast<size_t>(dstLen)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(dst, narrow.data(), narrow.size());
  return static_cast<int>(narrow.size());
}

std::wstring AnsiToWide(const char* text) {
  if (!text) return std::wstring();
  // The first call's count includes the NUL; 0 (bad arguments) gives an empty text.
  int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  if (n <= 0) return std::wstring();
  std::vector<wchar_t> buf(static_cast<size_t>(n));
  MultiByteToWideChar(CP_ACP, 0, text, -1, buf.data(), n);
  return std::wstring(buf.data());
}

std::wstring AnsiToWide(const std::string& text) { return AnsiToWide(text.c_str()); }

std::string WideToAnsi(const wchar_t* text) {
  if (!text) return std::string();
  int n = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return std::string();
  std::vector<char> buf(static_cast<size_t>(n));
  WideCharToMultiByte(CP_ACP, 0, text, -1, buf.data(), n, nullptr, nullptr);
  return std::string(buf.data());
}

std::string WideToAnsi(const std::wstring& text) { return WideToAnsi(text.c_str()); }

std::wstring Utf8ToWide(const std::string& text) {
  std::wstring out;
  // The whole size is decoded, so embedded zero bytes survive, unlike AnsiToWide.
  DecodeUtf8(reinterpret_cast<const unsigned char*>(text.data()), text.size(), out);
  return out;
}

std::string WideToUtf8(const std::wstring& text) {
  std::string out;
  EncodeUtf8(text.data(), text.size(), out, nullptr, '?');
  return out;
}

int CopyTextOut(const std::wstring& text, LPWSTR buffer, int count) {
  if (!buffer || count <= 0) return 0;
  // One slot is kept for the zero: "hello" with count 3 copies "he" and returns 2.
  int n = static_cast<int>(std::min<size_t>(text.size(), static_cast<size_t>(count - 1)));
  std::wmemcpy(buffer, text.data(), static_cast<size_t>(n));
  buffer[n] = L'\0';
  return n;
}
