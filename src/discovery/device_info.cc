/*
 * Builds, fills and compares the fixed-width device records and makes direction controls in their
 * texts visible. SetDeviceText clears a field and keeps at most 31 bytes, so every field it writes
 * ends in a zero byte. DeviceText and SameDeviceTexts are also bounded to 32 bytes, so even a full
 * field is not read past.
 */
#include "discovery/device_info.h"

#include <cstring>

SearchDeviceInfo MakeSearchDeviceInfo() {
  SearchDeviceInfo info;
  std::memset(&info, 0, sizeof(info));
  info.nReserved1 = 60;
  return info;
}

void SetDeviceText(char (&field)[SEARCH_DEVICE_TEXT_SIZE], const char* text, size_t length) {
  // Clearing first means a shorter new text leaves none of the old bytes behind, and a null text
  // gives an empty field.
  std::memset(field, 0, sizeof(field));
  if (!text) return;
  size_t n = 0;
  while (n < length && n < SEARCH_DEVICE_TEXT_SIZE - 1 && text[n] != '\0') ++n;
  std::memcpy(field, text, n);
}

void SetDeviceText(char (&field)[SEARCH_DEVICE_TEXT_SIZE], const std::string& text) {
  SetDeviceText(field, text.data(), text.size());
}

std::string DeviceText(const char (&field)[SEARCH_DEVICE_TEXT_SIZE]) {
  return std::string(field, strnlen(field, SEARCH_DEVICE_TEXT_SIZE));
}

bool SameDeviceTexts(const SearchDeviceInfo& a, const SearchDeviceInfo& b) {
  // Only the seven texts are compared; nType and the reserved fields do not count. Bytes after a
  // field's first zero byte are ignored.
  return std::strncmp(a.szID, b.szID, SEARCH_DEVICE_TEXT_SIZE) == 0 &&
         std::strncmp(a.szIP, b.szIP, SEARCH_DEVICE_TEXT_SIZE) == 0 &&
         std::strncmp(a.szHostName, b.szHostName, SEARCH_DEVICE_TEXT_SIZE) == 0 &&
         std::strncmp(a.szProduct, b.szProduct, SEARCH_DEVICE_TEXT_SIZE) == 0 &&
         std::strncmp(a.szExtra, b.szExtra, SEARCH_DEVICE_TEXT_SIZE) == 0 &&
         std::strncmp(a.szFirmware, b.szFirmware, SEARCH_DEVICE_TEXT_SIZE) == 0 &&
         std::strncmp(a.szVendor, b.szVendor, SEARCH_DEVICE_TEXT_SIZE) == 0;
}

bool IsDirectionControl(wchar_t c) {
  return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E || c == 0x200F ||
         c == 0x061C;
}

std::wstring ShowDirectionControls(std::wstring text, wchar_t visible) {
  // The text is a copy taken by value, so replacing in place leaves the caller's string unchanged.
  for (wchar_t& c : text)
    if (IsDirectionControl(c)) c = visible;
  return text;
}
