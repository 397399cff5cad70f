// Reading a fuzzer's input as a sequence of texts.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

// The next text of the input: a length byte, then up to that many bytes
// (fewer where the input ends first). Empty at the end of the input.
inline std::string TakeText(const uint8_t*& p, const uint8_t* end) {
  if (p == end) return std::string();
  size_t wanted = *p++;
  size_t n = std::min(wanted, static_cast<size_t>(end - p));
  std::string text(reinterpret_cast<const char*>(p), n);
  p += n;
  return text;
}
