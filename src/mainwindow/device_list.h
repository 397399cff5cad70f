// The device list's presentation: its columns and header, the texts of a
// row, and which stored devices a countdown tick adds. The list shows one
// row per device: host name, IP address, device type. Column 1 (the IP
// address) is the row's identity for every later lookup; rows are only
// ever added at the top, and a row stays as it was until Refresh empties
// the list.
//
// The operations on the window's list are members of CLanscoutDlg
// (lanscout_dlg.h); what they decide is here, as pure functions over the
// store's records, so that it can be tested without a window.
#pragma once

#include <string>
#include <unordered_set>
#include <vector>

#include "discovery/device_info.h"
#include "platform/kernel/types.h"

// The list's extended styles added to those it has: grid lines, sub-item
// images and full-row selection.
constexpr DWORD kDeviceListExStyles = 0x23;

// The header takes nine tenths of the height the platform proposes.
constexpr float kDeviceListHeaderHeightFactor = 0.9f;

struct DeviceListColumn {
  const wchar_t* titleKey;  // layout string of the title
  int format;               // LVCFMT_*
  int width;                // pixels
};
constexpr int kDeviceListColumnCount = 3;
extern const DeviceListColumn kDeviceListColumns[kDeviceListColumnCount];

// The header's look, from the layout's strings.
struct DeviceListHeaderLook {
  std::wstring fontName;
  int fontSize = 0;         // a text without leading digits gives 0
  COLORREF textColor = 0;   // kept when the text is no colour
};
DeviceListHeaderLook ReadHeaderLook(const std::wstring& fontName, const std::wstring& fontSize,
                                    const std::wstring& fontColor);

// A row's three texts: host name, IP address, product; the record's bytes
// in the locale's character set as wide text. Invalid bytes and the
// direction controls (IsDirectionControl) become U+FFFD; right-to-left
// text stays as it is.
struct DeviceRow {
  std::wstring texts[kDeviceListColumnCount];
  const std::wstring& ip() const { return texts[1]; }
};
DeviceRow DeviceRowOf(const SearchDeviceInfo& record);

// The rows a tick adds to a list that shows the addresses `shown`, in the
// order they are inserted at the top (store order): one per record whose
// address is not shown yet. Each address added counts as shown for the
// records after it, as a row inserted during the tick would.
std::vector<DeviceRow> RowsToAdd(const std::vector<SearchDeviceInfo>& snapshot,
                                 std::unordered_set<std::wstring>& shown);
