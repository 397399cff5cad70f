// lanscout-scan's output: table, JSON lines and the change lines of --watch.
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>

#include "../../tools/lanscout-scan/scan_output.h"

namespace {

// Builds a record from an address, host and product; the id repeats the host text, and the type is
// 1, which is why the JSON test expects "type":1.
SearchDeviceInfo Rec(const char* ip, const char* host, const char* product) {
  SearchDeviceInfo d = MakeSearchDeviceInfo();
  SetDeviceText(d.szIP, ip);
  SetDeviceText(d.szHostName, host);
  SetDeviceText(d.szProduct, product);
  SetDeviceText(d.szID, host);
  d.nType = 1;
  return d;
}

// Each test runs under a UTF-8 locale so the formatters measure cells by display width. TearDown
// restores "C" so that later tests do not inherit the locale.
class ScanOutput : public ::testing::Test {
 protected:
  void SetUp() override { std::setlocale(LC_ALL, "C.UTF-8"); }
  void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

TEST_F(ScanOutput, TableAlignsColumnsInStoreOrder) {
  // Rows keep the order they were given in, not address order. Each column is as wide as its
  // longest cell plus two spaces, so "kestrel-den" (11 characters) makes the host column 13 wide.
  std::string table = FormatTable({Rec("10.231.1.10", "kestrel-den", "TravelNAS-2"), Rec("10.0.0.5", "b", "Q")});
  EXPECT_EQ(table,
            "Host Name    IP Address   Device Type\n"
            "kestrel-den  10.231.1.10  TravelNAS-2\n"
            "b            10.0.0.5     Q\n");
  // With no records the headers alone set the widths, leaving exactly two spaces between columns.
  EXPECT_EQ(FormatTable({}), "Host Name  IP Address  Device Type\n");
}

TEST_F(ScanOutput, NetworkTextCannotReachTheTerminalAsControlCharacters) {
  // UTF-8 bytes count by display width; escape sequences are defused.
  std::string table = FormatTable({Rec("10.0.0.1", "\xE5\xAE\xB6\x1B[2J", "x")});
  // The escape byte becomes "?". The cell "家?[2J" then counts 2+4=6 columns and gets 5 spaces of
  // padding to reach the 11-column width of "Host Name" plus two.
  EXPECT_EQ(table,
            "Host Name  IP Address  Device Type\n"
            "\xE5\xAE\xB6?[2J     10.0.0.1    x\n");  // 家 is two columns wide
}

TEST_F(ScanOutput, DirectionControlsShowInTheTableAndAreEscapedInJson) {
  // Each case feeds the same text as both host and product, so one expectation covers both JSON
  // keys and the table cell.
  struct Case {
    const char* received;  // UTF-8
    const char* cell;      // in the table and in --watch lines
    const char* json;      // the "host" value
  } cases[] = {
      {"\xE2\x80\xAE" "exe.gnp" "\xE2\x80\xAD" "host", "?exe.gnp?host", "\\u202eexe.gnp\\u202dhost"},
      {"a" "\xE2\x80\xAA\xE2\x80\xAB\xE2\x80\xAC" "b", "a???b", "a\\u202a\\u202b\\u202cb"},
      {"\xE2\x81\xA6\xE2\x81\xA7\xE2\x81\xA8\xE2\x81\xA9", "????", "\\u2066\\u2067\\u2068\\u2069"},
      {"\xE2\x80\x8E" "x" "\xE2\x80\x8F" "y" "\xD8\x9C", "?x?y?", "\\u200ex\\u200fy\\u061c"},
      // Neighbours (U+202F, U+2065) and right-to-left letters stay as written.
      {"\xE2\x80\xAF\xE2\x81\xA5", "\xE2\x80\xAF\xE2\x81\xA5", "\xE2\x80\xAF\xE2\x81\xA5"},
      {"\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D"},
      {"\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7", "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7",
       "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cell);
    SearchDeviceInfo d = Rec("10.0.0.1", c.received, c.received);
    std::string table = FormatTable({d});
    // The first data row begins after the header's newline. The cell and one following space are
    // compared, so a replacement wider than one "?" per control character would fail.
    EXPECT_EQ(table.substr(table.find('\n') + 1, std::strlen(c.cell) + 1), std::string(c.cell) + " ");
    std::string json = FormatJson(d);
    EXPECT_NE(json.find(std::string("\"host\":\"") + c.json + "\""), std::string::npos) << json;
    EXPECT_NE(json.find(std::string("\"product\":\"") + c.json + "\""), std::string::npos) << json;
    // In a change line the host starts at offset 19: the 8-character time, two spaces, then the
    // kind padded to nine columns.
    EXPECT_EQ(FormatChangeLine({DeviceChange::kAdded, d}, "12:00:00").substr(19, std::strlen(c.cell)), c.cell);
  }
}

TEST_F(ScanOutput, JsonHasTheKeysInOrderAndValidUtf8) {
  SearchDeviceInfo d = Rec("10.0.0.1", "h\"q", "p");
  // An invalid byte must come out as U+FFFD (EF BF BD), keeping the JSON valid UTF-8.
  SetDeviceText(d.szVendor, "\xff");  // not valid in the locale's character set
  SetDeviceText(d.szFirmware, "2.0");
  SetDeviceText(d.szExtra, "SD");
  EXPECT_EQ(FormatJson(d),
            "{\"id\":\"h\\\"q\",\"ip\":\"10.0.0.1\",\"host\":\"h\\\"q\",\"product\":\"p\",\"vendor\":\"\xEF\xBF\xBD\","
            "\"firmware\":\"2.0\",\"extra\":\"SD\",\"type\":1}");
  // When an event name is given, its key comes first, ahead of "id".
  EXPECT_EQ(FormatJson(d, "added").rfind("{\"event\":\"added\",\"id\":", 0), 0u);
}

TEST_F(ScanOutput, ChangesAreFoundByAddress) {
  std::vector<SearchDeviceInfo> before = {Rec("10.0.0.1", "a", "p"), Rec("10.0.0.2", "b", "p"),
                                          Rec("10.0.0.3", "c", "p")};
  std::vector<SearchDeviceInfo> after = {Rec("10.0.0.1", "a", "p"), Rec("10.0.0.3", "c2", "p"),
                                         Rec("10.0.0.4", "d", "p")};
  std::vector<DeviceChange> changes = DiffDevices(before, after);
  ASSERT_EQ(changes.size(), 3u);
  EXPECT_EQ(changes[0].kind, DeviceChange::kRemoved);
  EXPECT_EQ(DeviceText(changes[0].device.szHostName), "b");
  EXPECT_EQ(changes[1].kind, DeviceChange::kChanged);
  EXPECT_EQ(DeviceText(changes[1].device.szHostName), "c2");
  EXPECT_EQ(changes[2].kind, DeviceChange::kAdded);
  EXPECT_EQ(DeviceText(changes[2].device.szHostName), "d");
  // Two identical lists yield no changes at all.
  EXPECT_TRUE(DiffDevices(after, after).empty());
  SearchDeviceInfo v = Rec("10.0.0.4", "d", "p");
  SetDeviceText(v.szVendor, "KESTR9");
  // A set vendor is appended in parentheses after the fixed-width host, address and product
  // columns.
  EXPECT_EQ(FormatChangeLine({DeviceChange::kAdded, v}, "12:00:00"),
            "12:00:00  added    d                 10.0.0.4         p                 (KESTR9)");
}

}  // namespace
