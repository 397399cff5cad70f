/*
 * Turns device records from the discovery store into terminal text and JSON for lanscout-scan: a
 * three-column table, one JSON object per device, and one line per change while watching. Every
 * device text passes through Wide and then Printable, so that text from the network cannot steer
 * the terminal, and DisplayWidth pads columns by terminal cells rather than by characters.
 * DiffDevices pairs two snapshots by IP address and lists removals, then additions and changes,
 * which ChangeName, FormatChangeLine or FormatJson then render.
 */
#include "scan_output.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string_view>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "platform/kernel/textconv.h"

namespace {

std::wstring Wide(const char (&field)[SEARCH_DEVICE_TEXT_SIZE]) { return AnsiToWide(DeviceText(field)); }

// Columns on a terminal, counting wide characters twice and control
// characters (which are shown as '?') once.
size_t DisplayWidth(const std::wstring& text) {
  size_t width = 0;
  for (wchar_t c : text) {
    // wcwidth gives -1 for a non-printable character, which counts as one column because Printable
    // shows it as '?'; combining marks give 0.
    int w = wcwidth(c);
    width += w < 0 ? 1 : static_cast<size_t>(w);
  }
  return width;
}

// Device texts come from the network: no control character reaches the
// terminal, and no direction control reorders what it shows.
std::wstring Printable(std::wstring text) {
  for (wchar_t& c : text) {
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0) || IsDirectionControl(c)) c = L'?';
  }
  return text;
}

// The UTF-8 forms of the direction controls written as JSON escapes
// ("\u202e"), so that a JSON line shown as it is reads as what it holds.
// UTF-8 never has one character's bytes inside another's, so a match is
// always a whole character, and outside strings JSON has only ASCII.
std::string EscapeDirectionControls(const std::string& json) {
  std::string out;
  out.reserve(json.size());
  for (size_t i = 0; i < json.size();) {
    unsigned char c = static_cast<unsigned char>(json[i]);
    // The sequence length comes from the lead byte: below 0x80 one byte, below 0xE0 two, below
    // 0xF0 three, otherwise four.
    size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    // A sequence cut off at the end of the text is copied as it stands rather than read past the
    // string.
    if (length > json.size() - i) length = json.size() - i;
    // Every direction control starts with 0xD8 (U+061C) or 0xE2.
    std::wstring character = (c == 0xD8 || c == 0xE2) ? Utf8ToWide(json.substr(i, length)) : std::wstring();
    if (character.size() == 1 && IsDirectionControl(character[0])) {
      char escape[16];
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(character[0]));
      out += escape;
    } else {
      out.append(json, i, length);
    }
    i += length;
  }
  return out;
}

std::string Narrow(const std::wstring& text) { return WideToAnsi(text); }

std::string_view Address(const SearchDeviceInfo& d) { return std::string_view(d.szIP, strnlen(d.szIP, sizeof(d.szIP))); }

}  // namespace

std::string FormatTable(const std::vector<SearchDeviceInfo>& devices) {
  const std::wstring headers[3] = {L"Host Name", L"IP Address", L"Device Type"};
  std::vector<std::array<std::wstring, 3>> rows;
  // Widths start at the header widths, so a column is never narrower than its title: "IP Address"
  // keeps 10 columns even when every address is shorter.
  size_t widths[3] = {DisplayWidth(headers[0]), DisplayWidth(headers[1]), DisplayWidth(headers[2])};
  for (const SearchDeviceInfo& d : devices) {
    std::array<std::wstring, 3> row = {Printable(Wide(d.szHostName)), Printable(Wide(d.szIP)),
                                       Printable(Wide(d.szProduct))};
    for (int i = 0; i < 3; ++i) widths[i] = std::max(widths[i], DisplayWidth(row[i]));
    rows.push_back(row);
  }
  auto line = [&](const std::wstring* cells) {
    std::wstring out;
    for (int i = 0; i < 3; ++i) {
      out += cells[i];
      // Each of the first two cells is padded to its column width plus a two-space gap; a width of
      // 12 and the cell "nas" give 11 spaces.
      if (i < 2) out.append(widths[i] - DisplayWidth(cells[i]) + 2, L' ');
    }
    while (!out.empty() && out.back() == L' ') out.pop_back();
    return Narrow(out) + "\n";
  };
  std::string text = line(headers);
  for (const auto& row : rows) text += line(row.data());
  return text;
}

std::string FormatJson(const SearchDeviceInfo& d, const char* event) {
  auto utf8 = [](const char (&field)[SEARCH_DEVICE_TEXT_SIZE]) { return WideToUtf8(Wide(field)); };
  nlohmann::ordered_json j;
  if (event) j["event"] = event;
  j["id"] = utf8(d.szID);
  j["ip"] = utf8(d.szIP);
  j["host"] = utf8(d.szHostName);
  j["product"] = utf8(d.szProduct);
  j["vendor"] = utf8(d.szVendor);
  j["firmware"] = utf8(d.szFirmware);
  j["extra"] = utf8(d.szExtra);
  j["type"] = d.nType;
  // An indent of -1 keeps the object on one line, and the replace handler turns invalid UTF-8 into
  // U+FFFD instead of throwing. With ensure_ascii off, non-ASCII text stays UTF-8, which is why
  // the direction controls are escaped afterwards.
  return EscapeDirectionControls(j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

std::vector<DeviceChange> DiffDevices(const std::vector<SearchDeviceInfo>& before,
                                      const std::vector<SearchDeviceInfo>& after) {
  // By address in both lists: --watch compares thousands of devices ten
  // times a second.
  typedef std::unordered_map<std::string_view, const SearchDeviceInfo*> ByAddress;
  auto index = [](const std::vector<SearchDeviceInfo>& list) {
    ByAddress map;
    map.reserve(list.size());
    // Of several devices with the same address, emplace keeps the first; the views point into the
    // lists, which outlive the maps within this call.
    for (const SearchDeviceInfo& d : list) map.emplace(Address(d), &d);
    return map;
  };
  auto find = [](const ByAddress& map, const SearchDeviceInfo& d) -> const SearchDeviceInfo* {
    auto hit = map.find(Address(d));
    return hit == map.end() ? nullptr : hit->second;
  };
  ByAddress beforeIndex = index(before), afterIndex = index(after);
  std::vector<DeviceChange> changes;
  for (const SearchDeviceInfo& old : before) {
    // Removals come first; additions and changes follow in the order of `after`.
    if (!find(afterIndex, old)) changes.push_back({DeviceChange::kRemoved, old});
  }
  for (const SearchDeviceInfo& now : after) {
    const SearchDeviceInfo* old = find(beforeIndex, now);
    if (!old) {
      changes.push_back({DeviceChange::kAdded, now});
    } else if (!SameDeviceTexts(*old, now)) {
      changes.push_back({DeviceChange::kChanged, now});
    }
  }
  return changes;
}

const char* ChangeName(DeviceChange::Kind kind) {
  switch (kind) {
    case DeviceChange::kAdded:
      return "added";
    case DeviceChange::kChanged:
      return "changed";
    case DeviceChange::kRemoved:
      return "removed";
  }
  return "";
}

std::string FormatChangeLine(const DeviceChange& change, const std::string& clock) {
  const SearchDeviceInfo& d = change.device;
  std::wstring text = AnsiToWide(clock) + L"  ";
  std::wstring kind = AnsiToWide(ChangeName(change.kind));
  // Padding to 9 characters leaves two spaces after the longest name, "changed" or "removed".
  kind.resize(9, L' ');
  text += kind;
  auto cell = [](std::wstring value, size_t width) {
    value = Printable(value);
    size_t w = DisplayWidth(value);
    if (w < width) value.append(width - w, L' ');
    return value + L"  ";
  };
  text += cell(Wide(d.szHostName), 16) + cell(Wide(d.szIP), 15) + cell(Wide(d.szProduct), 16);
  std::wstring vendor = Printable(Wide(d.szVendor)), firmware = Printable(Wide(d.szFirmware));
  if (!vendor.empty() || !firmware.empty()) {
    text += L"(" + vendor;
    // This gives "(V, firmware 1.2)", or "(firmware 1.2)" when the vendor is empty.
    if (!firmware.empty()) text += (vendor.empty() ? L"" : L", ") + std::wstring(L"firmware ") + firmware;
    text += L")";
  }
  while (!text.empty() && text.back() == L' ') text.pop_back();
  return Narrow(text);
}
