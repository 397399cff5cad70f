// lanscout-scan's output of device records made of arbitrary bytes, as any
// answer a network could send leaves them: the table, a --watch line and a
// JSON line. The JSON must parse, give back every text as it was converted
// (the escapes lose nothing), and hold no direction control unescaped; the
// table and the line must hold no control character and no direction
// control at all. Each input is the seven texts of one record, each a
// length byte and its bytes; the locale is UTF-8.
#include <algorithm>
#include <clocale>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "../fuzz_input.h"
#include "../../tools/lanscout-scan/scan_output.h"
#include "platform/kernel/textconv.h"

namespace {

// True when the text has a character that must not reach a terminal.
bool HasHiddenCharacters(const std::string& text, bool newlines) {
  for (wchar_t c : Utf8ToWide(text)) {
    if (c == L'\n' && newlines) continue;
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0) || IsDirectionControl(c)) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::setlocale(LC_ALL, "C.UTF-8");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const uint8_t* p = data;
  const uint8_t* end = data + size;
  SearchDeviceInfo d = MakeSearchDeviceInfo();
  char (*texts[])[SEARCH_DEVICE_TEXT_SIZE] = {&d.szID,    &d.szIP,       &d.szHostName, &d.szProduct,
                                              &d.szExtra, &d.szFirmware, &d.szVendor};
  for (auto* text : texts) SetDeviceText(*text, TakeText(p, end));
  d.nType = p != end ? *p : 1;

  std::string json = FormatJson(d);
  nlohmann::json parsed = nlohmann::json::parse(json, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) std::abort();
  if (parsed["host"] != WideToUtf8(AnsiToWide(DeviceText(d.szHostName)))) std::abort();
  if (parsed["product"] != WideToUtf8(AnsiToWide(DeviceText(d.szProduct)))) std::abort();
  for (wchar_t c : Utf8ToWide(json))
    if (IsDirectionControl(c)) std::abort();

  if (HasHiddenCharacters(FormatTable({d}), true)) std::abort();
  if (HasHiddenCharacters(FormatChangeLine({DeviceChange::kChanged, d}, "12:00:00"), false)) std::abort();
  return 0;
}
