// The two datagram parsers and the repeat rules of their receive handlers.
#include <gtest/gtest.h>

#include <string>

#include "discovery/broadcast_search.h"
#include "discovery/local_address.h"
#include "discovery/multicast_search.h"
#include "test_support.h"

namespace {

using disc_test::BroadcastAnswer;

// The expected texts of a parsed record in field order, plus the type. The `{}` entries in the
// tables are only read when the parse yields a device.
struct Fields {
  std::string id, ip, host, product, extra, firmware, vendor;
  int type;
};

// Besides the listed fields, every parsed record here must carry nReserved1 60 and zero nReserved2
// and bReserved.
void ExpectFields(const SearchDeviceInfo& d, const Fields& f) {
  EXPECT_EQ(DeviceText(d.szID), f.id);
  EXPECT_EQ(DeviceText(d.szIP), f.ip);
  EXPECT_EQ(DeviceText(d.szHostName), f.host);
  EXPECT_EQ(DeviceText(d.szProduct), f.product);
  EXPECT_EQ(DeviceText(d.szExtra), f.extra);
  EXPECT_EQ(DeviceText(d.szFirmware), f.firmware);
  EXPECT_EQ(DeviceText(d.szVendor), f.vendor);
  EXPECT_EQ(d.nType, f.type);
  EXPECT_EQ(d.nReserved1, 60);
  EXPECT_EQ(d.nReserved2, 0);
  EXPECT_EQ(d.bReserved, 0);
}

// The struct is read as raw bytes, so any change to a field's value or placement within the first
// 148 bytes breaks the comparison. Only bytes 0, 1 and 4–7 are non-zero.
TEST(BroadcastQuery, IsTheFixed148Bytes) {
  DhcpSearchPacket q = MakeDhcpSearchQuery();
  const unsigned char* b = reinterpret_cast<const unsigned char*>(&q);
  std::string expected(148, '\0');
  expected[0] = 0x0B;
  expected[1] = 0x01;
  for (int i = 4; i < 8; ++i) expected[i] = static_cast<char>(0xFF);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b), 148), expected);
}

struct BroadcastCase {
  const char* name;
  std::string datagram;
  BroadcastParseResult result;
  Fields fields;
};

// `forty` checks the cut to 31 bytes. `full` is 128 bytes of text ("product=" and 120 'a') with no
// zero, checking a value that runs to the end of the text area.
TEST(BroadcastParse, Table) {
  const std::string forty(40, 'h');
  std::string full(128, 'a');
  full.replace(0, 8, "product=");
  // In "keys are plain substrings", "id=" is found inside "uuid=", so the id is 9 and not 7. Only
  // datagrams of exactly 148 bytes are parsed; 147, 149 and 1024 bytes are all ignored.
  const BroadcastCase cases[] = {
      {"all four keys", BroadcastAnswer("id=7&host=box&vendor=abc&product=xyz"), BroadcastParseResult::kDevice,
       {"7", "10.0.0.9", "box", "xyz", "", "", "abc", 1}},
      {"keys are plain substrings", BroadcastAnswer("uuid=9&id=7"), BroadcastParseResult::kDevice,
       {"9", "10.0.0.9", "", "", "", "", "", 1}},
      {"value runs to the end without &", BroadcastAnswer("host=" + forty), BroadcastParseResult::kDevice,
       {"", "10.0.0.9", std::string(31, 'h'), "", "", "", "", 1}},
      {"text filling the packet without a zero", BroadcastAnswer(full), BroadcastParseResult::kDevice,
       {"", "10.0.0.9", "", std::string(31, 'a'), "", "", "", 1}},
      {"farewell type", BroadcastAnswer("id=7", 4), BroadcastParseResult::kDevice,
       {"7", "10.0.0.9", "", "", "", "", "", 4}},
      {"unknown type is carried", BroadcastAnswer("id=7", 200), BroadcastParseResult::kDevice,
       {"7", "10.0.0.9", "", "", "", "", "", 200}},
      {"shell characters stay plain bytes", BroadcastAnswer("host=$(reboot)&id=1"), BroadcastParseResult::kDevice,
       {"1", "10.0.0.9", "$(reboot)", "", "", "", "", 1}},
      {"query, not an answer", BroadcastAnswer("id=7", 1, 11), BroadcastParseResult::kNotDevice, {}},
      {"147 bytes", BroadcastAnswer("id=7").substr(0, 147), BroadcastParseResult::kIgnored, {}},
      {"149 bytes", BroadcastAnswer("id=7") + std::string(1, '\0'), BroadcastParseResult::kIgnored, {}},
      {"1024 bytes", std::string(1024, '\x0c'), BroadcastParseResult::kIgnored, {}},
  };
  for (const BroadcastCase& c : cases) {
    SCOPED_TRACE(c.name);
    SearchDeviceInfo d = MakeSearchDeviceInfo();
    ASSERT_EQ(ParseBroadcastAnswer(c.datagram.data(), c.datagram.size(), "10.0.0.9", d), c.result);
    if (c.result == BroadcastParseResult::kDevice) ExpectFields(d, c.fields);
  }
}

// Both the size and the full text are checked, so an edit to the request that keeps the same
// length still fails.
TEST(MulticastRequest, IsThe129ByteSearch) {
  const std::string& r = MulticastSearchRequest();
  EXPECT_EQ(r.size(), 129u);
  EXPECT_EQ(r,
            "M-SEARCH * HTTP/1.1\r\nHOST: 239.143.255.250:1900\r\n"
            "ST: urn:schemas-upnp-org:device:HomeNasDevice:1\r\nMAN: \"ssdp:discover\"\r\nMX: 3\r\n\r\n");
}

// An empty location or usn leaves that header out. The SERVER line carries "VELQ/1.2", which the
// cases expect as the firmware, and ends with the slash-separated descriptor.
std::string Answer(const std::string& location, const std::string& descriptor,
                   const std::string& usn = "uuid:abcd::upnp:rootdevice") {
  std::string m = "HTTP/1.1 200 OK\r\nCACHE-CONTROL: max-age=1800\r\n";
  if (!location.empty()) m += "LOCATION: " + location + "\r\n";
  m += "SERVER: Linux/4.14 VELQ/1.2, UPnP/1.0, " + descriptor + "\r\n";
  if (!usn.empty()) m += "USN: " + usn + "\r\n";
  return m + "\r\n";
}

// The NTS value is appended right after "NTS:" with no blank, so callers supply the leading blank
// or tab. NT also forms the USN suffix.
std::string Notify(const std::string& nts, const std::string& nt = "upnp:rootdevice") {
  return "NOTIFY * HTTP/1.1\r\nHOST: 239.143.255.250:1900\r\nNT: " + nt + "\r\nNTS:" + nts +
         "\r\nSERVER: Linux/4.14 VELQ/1.2, UPnP/1.0, vend/host/prod/extra\r\nUSN: uuid:abcd::" + nt +
         "\r\nLOCATION: http://192.168.1.5:80/d.xml\r\n\r\n";
}

struct MulticastCase {
  const char* name;
  std::string message;
  bool device;
  Fields fields;
};

TEST(MulticastParse, Table) {
  const std::string loc = "http://192.168.1.5:80/desc.xml";
  const std::string longId(40, 'u');
  // The cases show the mapping: an answer gives type 1, alive 2, byebye 4 and update 0. The
  // descriptor gives vendor/host/product/extra, but with a single '/' only the vendor is kept.
  // Messages are rejected when they lack "VELQ", are an M-SEARCH, have an NT other than
  // rootdevice, have a USN without both "uuid:" and "::", or have a LOCATION without "//" or a ':'
  // after the host.
  const MulticastCase cases[] = {
      {"answer with four tokens", Answer(loc, "vend/host/prod/extra"), true,
       {"abcd", "192.168.1.5", "host", "prod", "extra", "1.2", "vend", 1}},
      {"no LOCATION takes the sender", Answer("", "vend/host/prod/extra"), true,
       {"abcd", "10.0.0.9", "host", "prod", "extra", "1.2", "vend", 1}},
      {"descriptor without /", Answer(loc, "vendor"), true, {"abcd", "192.168.1.5", "", "", "", "1.2", "", 1}},
      {"descriptor with one /", Answer(loc, "vend/rest"), true,
       {"abcd", "192.168.1.5", "", "", "", "1.2", "vend", 1}},
      {"descriptor with two /", Answer(loc, "vend/host/prod/"), true,
       {"abcd", "192.168.1.5", "host", "prod", "", "1.2", "vend", 1}},
      {"product is all after the second /", Answer(loc, "vend/host/prod"), true,
       {"abcd", "192.168.1.5", "host", "prod", "", "1.2", "vend", 1}},
      {"alive", Notify(" ssdp:alive"), true, {"abcd", "192.168.1.5", "host", "prod", "extra", "1.2", "vend", 2}},
      {"byebye after two blanks", Notify("  ssdp:byebye"), true,
       {"abcd", "192.168.1.5", "host", "prod", "extra", "1.2", "vend", 4}},
      {"byebye after a tab", Notify("\tssdp:byebye"), true,
       {"abcd", "192.168.1.5", "host", "prod", "extra", "1.2", "vend", 4}},
      {"update is type 0", Notify(" ssdp:update"), true,
       {"abcd", "192.168.1.5", "host", "prod", "extra", "1.2", "vend", 0}},
      {"overlong uuid cut to 31", Answer(loc, "v/h/p", "uuid:" + longId + "::upnp:rootdevice"), true,
       {std::string(31, 'u'), "192.168.1.5", "h", "p", "", "1.2", "v", 1}},
      // LOCATION hosts that are not dotted IPv4 addresses fall back to the sender.
      {"shell characters in LOCATION", Answer("http://$(reboot):80/x", "v/h/p"), true,
       {"abcd", "10.0.0.9", "h", "p", "", "1.2", "v", 1}},
      {"address with a tail", Answer("http://192.168.1.5;rm -rf ~:80/", "v/h/p"), true,
       {"abcd", "10.0.0.9", "h", "p", "", "1.2", "v", 1}},
      {"octet out of range", Answer("http://192.168.1.256:80/", "v/h/p"), true,
       {"abcd", "10.0.0.9", "h", "p", "", "1.2", "v", 1}},
      {"host name", Answer("http://box.local:80/", "v/h/p"), true,
       {"abcd", "10.0.0.9", "h", "p", "", "1.2", "v", 1}},
      {"no SERVER value", "HTTP/1.1 200 OK\r\nX: VELQ\r\nUSN: uuid:abcd::x\r\n\r\n", true,
       {"abcd", "10.0.0.9", "", "", "", "", "", 1}},
      {"no CR after the descriptor", "HTTP/1.1 200 OK\r\nUSN: uuid:abcd::x\r\nSERVER: L VELQ/3, U, v/h/p/e", true,
       {"abcd", "10.0.0.9", "h", "p", "e", "3", "v", 1}},
      {"no VELQ", "HTTP/1.1 200 OK\r\nSERVER: Linux UPnP/1.0\r\nUSN: uuid:abcd::x\r\n\r\n", false, {}},
      {"our own M-SEARCH", MulticastSearchRequest(), false, {}},
      {"M-SEARCH with VELQ", "M-SEARCH * HTTP/1.1\r\nX: VELQ\r\nUSN: uuid:a::b\r\n\r\n", false, {}},
      {"NOTIFY without rootdevice", Notify(" ssdp:alive", "urn:x:device:y:1"), false, {}},
      {"no USN", Answer(loc, "v/h/p", ""), false, {}},
      {"USN without ::", Answer(loc, "v/h/p", "uuid:abcd"), false, {}},
      {"USN without uuid:", Answer(loc, "v/h/p", "abcd::upnp:rootdevice"), false, {}},
      {"LOCATION without //", Answer("192.168.1.5:80", "v/h/p"), false, {}},
      {"LOCATION host without :", "HTTP/1.1 200 OK\r\nUSN: uuid:a::b\r\nSERVER: VELQ/1, U, v/h\r\nLOCATION: http//x", false,
       {}},
  };
  for (const MulticastCase& c : cases) {
    SCOPED_TRACE(c.name);
    SearchDeviceInfo d = MakeSearchDeviceInfo();
    // Only kDevice is told apart here; the other results count alike as "not a device".
    MulticastParseResult r = ParseMulticastMessage(c.message.c_str(), c.message.size(), "10.0.0.9", d);
    ASSERT_EQ(r == MulticastParseResult::kDevice, c.device);
    if (c.device) ExpectFields(d, c.fields);
  }
}

TEST(MulticastParse, OnlyAddressesADeviceCanHaveAreTakenFromLocation) {
  const std::pair<const char*, const char*> cases[] = {
      {"0.0.0.0", "10.0.0.9"},         {"0.1.2.3", "10.0.0.9"},         {"127.0.0.1", "10.0.0.9"},
      {"127.255.0.1", "10.0.0.9"},     {"224.0.0.1", "10.0.0.9"},       {"239.143.255.250", "10.0.0.9"},
      {"240.0.0.1", "10.0.0.9"},       {"255.255.255.255", "10.0.0.9"}, {"223.255.255.254", "223.255.255.254"},
      {"10.0.0.1", "10.0.0.1"},        {"192.168.1.20", "192.168.1.20"}, {"8.8.8.8", "8.8.8.8"},
      {"1.0.0.0", "1.0.0.0"},          {"126.255.255.255", "126.255.255.255"},
  };
  for (const auto& [location, expected] : cases) {
    SCOPED_TRACE(location);
    std::string m = Answer("http://" + std::string(location) + ":80/desc.xml", "v/h/p");
    SearchDeviceInfo d = MakeSearchDeviceInfo();
    ASSERT_EQ(ParseMulticastMessage(m.c_str(), m.size(), "10.0.0.9", d), MulticastParseResult::kDevice);
    EXPECT_EQ(DeviceText(d.szIP), expected);
  }
}

TEST(ParseBothProtocols, ASenderWithoutADeviceAddressIsDropped) {
  // What reaches a socket from 0.0.0.0 (a host that has no address yet)
  // names nobody to connect to; a usable LOCATION still stands for it.
  std::string answer = BroadcastAnswer("id=7&host=box");
  std::string located = Answer("http://192.168.1.5:80/d.xml", "v/h/p"), bare = Answer("", "v/h/p");
  // For each unusable sender, a broadcast answer is ignored and a multicast answer without
  // LOCATION is dropped. With a valid LOCATION the multicast answer is still a device at that
  // address.
  for (const char* sender : {"0.0.0.0", "", "127.0.0.1"}) {
    SCOPED_TRACE(sender);
    SearchDeviceInfo d = MakeSearchDeviceInfo();
    EXPECT_EQ(ParseBroadcastAnswer(answer.data(), answer.size(), sender, d), BroadcastParseResult::kIgnored);
    EXPECT_EQ(ParseMulticastMessage(bare.c_str(), bare.size(), sender, d), MulticastParseResult::kDropped);
    ASSERT_EQ(ParseMulticastMessage(located.c_str(), located.size(), sender, d), MulticastParseResult::kDevice);
    EXPECT_EQ(DeviceText(d.szIP), "192.168.1.5");
  }
  SearchDeviceInfo d = MakeSearchDeviceInfo();
  // A null sender is handled like the others and the broadcast answer is ignored.
  EXPECT_EQ(ParseBroadcastAnswer(answer.data(), answer.size(), nullptr, d), BroadcastParseResult::kIgnored);
}

TEST(MulticastParse, MessageOf1024BytesIsReadWithinItsLength) {
  // A full-size message whose SERVER descriptor has no line end: every
  // search stops at the end of the message.
  std::string m = "NOTIFY * HTTP/1.1\r\nNTS: ssdp:alive\r\nUSN: uuid:big::upnp:rootdevice\r\nSERVER: L VELQ/9, U, ";
  // Padding with '/' brings the message to exactly 1024 bytes, leaving the SERVER line without any
  // line end.
  m += std::string(1024 - m.size(), '/');
  ASSERT_EQ(m.size(), 1024u);
  // The zero after the message lies outside the length passed in; the parse itself must stay
  // within the 1024 bytes.
  std::string buffer = m + '\0';
  SearchDeviceInfo d = MakeSearchDeviceInfo();
  ASSERT_EQ(ParseMulticastMessage(buffer.data(), 1024, "10.0.0.9", d), MulticastParseResult::kDevice);
  EXPECT_EQ(DeviceText(d.szID), "big");
  EXPECT_EQ(d.nType, SEARCH_TYPE_ALIVE);
  // The descriptor is all slashes, so vendor, host and product are empty, and the extra takes
  // everything after the third '/', cut to 31.
  EXPECT_EQ(DeviceText(d.szExtra), std::string(31, '/'));
}

TEST(IsDottedIPv4, Table) {
  const std::pair<const char*, bool> cases[] = {
      {"10.0.0.1", true},   {"255.255.255.255", true}, {"0.0.0.0", true},  {"1.2.3", false},
      {"1.2.3.4.5", false}, {"256.1.1.1", false},      {"01.2.3.4", false}, {" 1.2.3.4", false},
      {"1.2.3.4 ", false},  {"1..3.4", false},         {"", false},         {"1.2.3.4444", false},
  };
  // The length is passed explicitly. The table rejects leading zeros, blanks on either side, three
  // or five parts, empty parts, values above 255 and a four-digit part.
  for (const auto& c : cases) EXPECT_EQ(IsDottedIPv4(c.first, std::strlen(c.first)), c.second) << c.first;
}

// --- repeat rules of the receive handlers (no socket involved) ---

TEST(BroadcastReceive, RepeatsAreSuppressedUntilTheNextPass) {
  disc_test::ReportCapture reports;
  // The worker is never started, so HandleReceive is called directly without a socket.
  CSearchDeviceBroadcastThread worker;
  worker.nPort = 67;
  std::string a = BroadcastAnswer("id=1&host=a"), b = BroadcastAnswer("id=2&host=b");
  // Three identical answers give one report. After ResetLastDevice the same answer is reported
  // again, which makes 2.
  for (int i = 0; i < 3; ++i) worker.HandleReceive(a.data(), 148, "10.0.0.1");
  EXPECT_EQ(reports.Count(), 1u);
  worker.ResetLastDevice();  // what a search pass does
  worker.HandleReceive(a.data(), 148, "10.0.0.1");
  EXPECT_EQ(reports.Count(), 2u);
  // Two devices answering alternately are all reported.
  for (int i = 0; i < 2; ++i) {
    worker.HandleReceive(b.data(), 148, "10.0.0.2");
    worker.HandleReceive(a.data(), 148, "10.0.0.1");
  }
  EXPECT_EQ(reports.Count(), 6u);
  // Wrong length and wrong first byte report nothing.
  worker.HandleReceive(a.data(), 147, "10.0.0.1");
  std::string query = BroadcastAnswer("id=3", 1, 11);
  worker.HandleReceive(query.data(), 148, "10.0.0.3");
  EXPECT_EQ(reports.Count(), 6u);
}

TEST(MulticastReceive, IdenticalMessagesAreReportedEverySecondTime) {
  disc_test::ReportCapture reports;
  CSearchDeviceMulticastThread worker;
  worker.nPort = 1900;
  std::string m = Notify(" ssdp:alive");
  // Four identical alive messages give exactly 2 reports.
  for (int i = 0; i < 4; ++i) worker.HandleReceive(m.c_str(), static_cast<int>(m.size()), "10.0.0.1");
  EXPECT_EQ(reports.Count(), 2u);
  // A type-0 record passes the repeat test and is reported.
  std::string update = Notify(" ssdp:update");
  CSearchDeviceMulticastThread other;
  other.HandleReceive(update.c_str(), static_cast<int>(update.size()), "10.0.0.1");
  ASSERT_EQ(reports.Count(), 3u);
  EXPECT_EQ(reports.Reports().back().nType, SEARCH_TYPE_NONE);
}

TEST(ReceiveHandlers, ResetOnTheMainThreadNeverTearsTheCache) {
  // The main thread's reset and the receive thread's compare-and-store
  // run concurrently: every message is either reported or found to repeat
  // a complete earlier record.
  disc_test::ReportCapture reports;
  CSearchDeviceMulticastThread worker;
  std::string m = Notify(" ssdp:alive");
  std::atomic<bool> done{false};
  // The resetter clears the cache as fast as it can while the main thread handles 20000 identical
  // messages.
  std::thread resetter([&] {
    while (!done) worker.ResetLastDevice();
  });
  for (int i = 0; i < 20000; ++i) worker.HandleReceive(m.c_str(), static_cast<int>(m.size()), "10.0.0.1");
  done = true;
  resetter.join();
  // Every report must name "abcd", so no half-cleared record is ever reported. At least 10000
  // reports follow from the every-second-time rule alone (20000 / 2), even if no reset lands.
  for (const SearchDeviceInfo& d : reports.Reports()) ASSERT_EQ(DeviceText(d.szID), "abcd");
  EXPECT_GE(reports.Count(), 10000u);
}

}  // namespace

namespace {

TEST(ReceiveHandlers, AFarewellIsNeverTakenForARepeatOfTheAnswerBeforeIt) {
  disc_test::ReportCapture reports;
  CSearchDeviceBroadcastThread broadcast;
  std::string answer = BroadcastAnswer("id=1&host=a&vendor=v&product=p", 1);
  std::string farewell = BroadcastAnswer("id=1&host=a&vendor=v&product=p", 4);
  broadcast.HandleReceive(answer.data(), 148, "10.0.0.1");
  broadcast.HandleReceive(farewell.data(), 148, "10.0.0.1");
  CSearchDeviceMulticastThread group;
  std::string alive = Notify(" ssdp:alive"), byebye = Notify(" ssdp:byebye");
  group.HandleReceive(alive.c_str(), static_cast<int>(alive.size()), "10.0.0.1");
  group.HandleReceive(byebye.c_str(), static_cast<int>(byebye.size()), "10.0.0.1");
  auto all = reports.Reports();
  // The farewell repeats the answer's texts with another type, and both workers report it. This
  // shows the repeat check includes the type.
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[1].nType, SEARCH_TYPE_BYEBYE);
  EXPECT_EQ(all[3].nType, SEARCH_TYPE_BYEBYE);
}

}  // namespace
