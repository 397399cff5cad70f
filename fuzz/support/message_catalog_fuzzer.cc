// The message catalog reader on arbitrary bytes: it refuses or reads them
// without reading outside them; what it reads has non-empty ids without a
// zero byte, and a refused catalog leaves nothing behind. The format check
// of translations runs on the texts it read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "support/messages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::map<std::string, std::string> texts;
  bool ok = ParseMessageCatalog(bytes, texts);
  if (!ok && !texts.empty()) std::abort();
  for (const auto& entry : texts) {
    if (entry.first.empty() || entry.second.empty()) std::abort();
    if (entry.first.find('\0') != std::string::npos || entry.second.find('\0') != std::string::npos) std::abort();
    FormatConversions(entry.first.c_str());
    FormatConversions(entry.second.c_str());
  }
  return 0;
}
