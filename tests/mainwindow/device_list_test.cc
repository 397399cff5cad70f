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

}  // namespace
