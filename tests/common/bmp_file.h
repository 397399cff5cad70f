// A 24-bit bottom-up BMP file of given pixels, for tests that need an image
// file with exactly known pixels (skin strips, key colours, unreadable
// neighbours). Pixels are 0x00BBGGRR, the window layer's COLORREF, in rows
// from the top. Header-only: the platform tests and the skin tests both use
// it and share no library beyond this folder's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace testsupport {

inline void WriteBmp(const std::string& path, int w, int h, const std::vector<uint32_t>& pixels) {
  const size_t stride = (static_cast<size_t>(w) * 3 + 3) & ~static_cast<size_t>(3);
  std::vector<unsigned char> file(54 + stride * static_cast<size_t>(h), 0);
  auto put32 = [&](size_t off, uint32_t v) {
    for (size_t i = 0; i < 4; ++i) file[off + i] = (v >> (8 * i)) & 0xFF;
  };
  file[0] = 'B';
  file[1] = 'M';
  put32(2, static_cast<uint32_t>(file.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<uint32_t>(w));
  put32(22, static_cast<uint32_t>(h));
  file[26] = 1;
  file[28] = 24;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t c = pixels[static_cast<size_t>(y) * w + x];
      unsigned char* p = &file[54 + static_cast<size_t>(h - 1 - y) * stride + static_cast<size_t>(x) * 3];
      p[0] = (c >> 16) & 0xFF;  // blue
      p[1] = (c >> 8) & 0xFF;   // green
      p[2] = c & 0xFF;          // red
    }
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), file.size());
}

}  // namespace testsupport
