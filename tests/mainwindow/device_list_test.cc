// The device list's decisions without a window: the header's look from the
// layout's strings, and which records a tick adds in which order.
#include <gtest/gtest.h>

#include "mainwindow/device_list.h"
#include "mainwindow/window_fixture.h"
#include "platform/kernel/textconv.h"

namespace {

TEST(DeviceList, HeaderLookFromTheLayoutStrings) {
  struct Case {
    const wchar_t *size, *color;
    int wantSize;
    COLORREF wantColor;
  } cases[] = {
      {L"12", L"244,245,247", 12, RGB(244, 245, 247)},
      {L" 14px", L"1,2,3", 14, RGB(1, 2, 3)},
      {L"px14", L"", 0, 0},           // no leading digits; no colour keeps black
      {L"", L"red", 0, 0},
      {L"99999999999", L"256,-1,7", 2147483647, RGB(0, 255, 7)},
  };
  for (const Case& c : cases) {
    DeviceListHeaderLook look = ReadHeaderLook(L"Tahoma", c.size, c.color);
    EXPECT_EQ(look.fontName, L"Tahoma");
    EXPECT_EQ(look.fontSize, c.wantSize) << c.size;
    EXPECT_EQ(look.textColor, c.wantColor) << c.color;
  }
}

TEST(DeviceList, ATickAddsEachUnshownAddressOnceInStoreOrder) {
  using mwtest::Device;
  std::vector<SearchDeviceInfo> snapshot = {
      Device("A", "10.0.0.1", "a", "P"), Device("B", "10.0.0.2", "b", "P"), Device("C", "10.0.0.3", "c", "P"),
      Device("D", "10.0.0.2", "d", "P"),  // the same address again: added once
  };
  std::unordered_set<std::wstring> shown = {L"10.0.0.1", L"10.0.0.9"};
  std::vector<DeviceRow> rows = RowsToAdd(snapshot, shown);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].texts[0], L"b");
  EXPECT_EQ(rows[1].ip(), L"10.0.0.3");
  EXPECT_EQ(shown.size(), 4u);
  EXPECT_TRUE(RowsToAdd(snapshot, shown).empty());
  // Addresses compare as whole texts: 10.0.0.1 does not hide 10.0.0.10.
  std::unordered_set<std::wstring> one = {L"10.0.0.1"};
  EXPECT_EQ(RowsToAdd({Device("E", "10.0.0.10", "e", "P")}, one).size(), 1u);
}

TEST(DeviceList, RowTextsComeFromHostAddressAndProduct) {
  SearchDeviceInfo d = mwtest::Device("id", "10.9.8.7", "kestrel-den", "TravelNAS-2");
  SetDeviceText(d.szVendor, "KESTR9");
  DeviceRow row = DeviceRowOf(d);
  EXPECT_EQ(row.texts[0], L"kestrel-den");
  EXPECT_EQ(row.texts[1], L"10.9.8.7");
  EXPECT_EQ(row.texts[2], L"TravelNAS-2");
  // A field of 31 bytes with no room for more: nothing read past it.
  SetDeviceText(d.szHostName, std::string(40, 'h'));
  EXPECT_EQ(DeviceRowOf(d).texts[0], std::wstring(31, L'h'));
}

TEST(DeviceList, DirectionControlsShowAndRightToLeftTextStays) {
  struct Case {
    const wchar_t* received;  // as the device sent it (UTF-8 on the wire)
    const wchar_t* shown;
  } cases[] = {
      {L"\u202Eexe.gnp\u202Dhost", L"\uFFFDexe.gnp\uFFFDhost"},  // would read "hostpng.exe"
      {L"abc\u202E001.2.88.01", L"abc\uFFFD001.2.88.01"},      // would read "abc10.88.2.100"
      {L"\u202A\u202B\u202C\u202D\u202E", L"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
      {L"\u2066\u2067\u2068\u2069", L"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {L"a\u200Eb\u200Fc\u061Cd", L"a\uFFFDb\uFFFDc\uFFFDd"},
      // Their neighbours are ordinary characters and stay.
      {L"\u2029\u202F\u2065\u206A\u200D\u061B", L"\u2029\u202F\u2065\u206A\u200D\u061B"},
      // Right-to-left names are shown as written.
      {L"\u0645\u0631\u062D\u0628\u0627", L"\u0645\u0631\u062D\u0628\u0627"},
      {L"\u05E9\u05DC\u05D5\u05DD-nas 2", L"\u05E9\u05DC\u05D5\u05DD-nas 2"},
  };
  for (const Case& c : cases) {
    std::string bytes = WideToUtf8(c.received);
    SearchDeviceInfo d = mwtest::Device("id", "10.9.8.7", bytes, bytes);
    DeviceRow row = DeviceRowOf(d);
    EXPECT_EQ(row.texts[0], c.shown) << bytes;
    EXPECT_EQ(row.texts[2], c.shown) << bytes;
    EXPECT_EQ(row.ip(), L"10.9.8.7");
  }
}

}  // namespace
