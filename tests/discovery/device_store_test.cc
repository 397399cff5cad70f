// The device store's identity, update and removal rules, and the report
// path that feeds it.
#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <sstream>
#include <thread>

#include "discovery/device_store.h"
#include "discovery/search_control.h"
#include "test_support.h"

namespace {

// Builds a record from MakeSearchDeviceInfo with only the id, address and host name set through
// SetDeviceText. The type defaults to an answer, so farewells and other types must be passed
// explicitly.
SearchDeviceInfo Rec(const char* id, const char* ip, const char* host, int type = SEARCH_TYPE_RESPONSE) {
  SearchDeviceInfo d = MakeSearchDeviceInfo();
  SetDeviceText(d.szID, id);
  SetDeviceText(d.szIP, ip);
  SetDeviceText(d.szHostName, host);
  d.nType = type;
  return d;
}

// Renders the store's snapshot as "host@ip" strings in store order, so that comparing two lists
// checks both which records are kept and where they stand.
std::vector<std::string> Hosts(const CDeviceStore& store) {
  std::vector<std::string> hosts;
  for (const SearchDeviceInfo& d : store.Snapshot()) hosts.push_back(DeviceText(d.szHostName) + "@" + DeviceText(d.szIP));
  return hosts;
}

// GetDeviceStore hands every test the same store, so it is emptied before and after each one.
// Leftover records would otherwise shift the order that later expectations rely on. Report feeds
// records in on port 1530.
class DeviceStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { GetDeviceStore().ClearDevices(); }
  void TearDown() override { GetDeviceStore().ClearDevices(); }
  void Report(const SearchDeviceInfo& d) { HandleDeviceReport(d, 1530); }
  CDeviceStore& store = GetDeviceStore();
};

// The second report has the same texts but different reserved values and an alive type. Only
// nReserved1 and nReserved2 follow it.
TEST_F(DeviceStoreTest, SameAnswerTwiceRefreshesOnlyTheCarriedValues) {
  SearchDeviceInfo a = Rec("1", "10.0.0.1", "a");
  Report(a);
  a.nReserved1 = 61;
  a.nReserved2 = 5;
  a.nType = SEARCH_TYPE_ALIVE;
  Report(a);
  auto all = store.Snapshot();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].nReserved1, 61);
  EXPECT_EQ(all[0].nReserved2, 5);
  EXPECT_EQ(all[0].nType, SEARCH_TYPE_RESPONSE);  // an alive repeating an answer keeps type 1
}

TEST_F(DeviceStoreTest, SameAddressReplacesInPlaceAndNewAddressAppends) {
  Report(Rec("1", "10.0.0.1", "a"));
  Report(Rec("2", "10.0.0.2", "b"));
  Report(Rec("3", "10.0.0.3", "c"));
  Report(Rec("2", "10.0.0.2", "b-renamed"));
  Report(Rec("1", "10.0.0.9", "a"));  // the same device under another address
  EXPECT_EQ(Hosts(store), (std::vector<std::string>{"a@10.0.0.1", "b-renamed@10.0.0.2", "c@10.0.0.3", "a@10.0.0.9"}));
}

TEST_F(DeviceStoreTest, FarewellRemovesTheFirstRecordWithItsIdOnly) {
  Report(Rec("1", "10.0.0.1", "a"));
  Report(Rec("7", "10.0.0.2", "b"));
  Report(Rec("7", "10.0.0.3", "c"));
  Report(Rec("1", "10.0.0.4", "d"));
  Report(Rec("7", "", "", SEARCH_TYPE_BYEBYE));
  EXPECT_EQ(Hosts(store), (std::vector<std::string>{"a@10.0.0.1", "c@10.0.0.3", "d@10.0.0.4"}));
  // Unknown ids, ids differing in case, and types 0 and 3 change nothing.
  Report(Rec("9", "", "", SEARCH_TYPE_BYEBYE));
  Report(Rec("A", "", "", SEARCH_TYPE_BYEBYE));
  Report(Rec("5", "10.0.0.5", "e", SEARCH_TYPE_NONE));
  Report(Rec("6", "10.0.0.6", "f", 3));
  EXPECT_EQ(Hosts(store), (std::vector<std::string>{"a@10.0.0.1", "c@10.0.0.3", "d@10.0.0.4"}));
}

// The rules as a plain walk over the list, the way they read: the store's
// indexes must give exactly the same list after every step.
struct LinearStore {
  std::vector<SearchDeviceInfo> devices;
  // For an answer or alive, the walk stops at the first record that either has identical texts
  // (only the reserved values are refreshed) or the same address (the whole record is replaced).
  // Whichever comes first in list order decides, and the record is appended only when neither
  // matches. A farewell erases the first exact id match, and every other type is ignored. An
  // append happens only when no record shares the address, so there is never more than one record
  // per address.
  void Report(const SearchDeviceInfo& rec) {
    if (rec.nType == SEARCH_TYPE_RESPONSE || rec.nType == SEARCH_TYPE_ALIVE) {
      for (SearchDeviceInfo& r : devices) {
        if (SameDeviceTexts(r, rec)) {
          r.nReserved1 = rec.nReserved1;
          r.nReserved2 = rec.nReserved2;
          return;
        }
        // The comparison is bounded by SEARCH_DEVICE_TEXT_SIZE, so a field without a terminating
        // zero is still compared within its size.
        if (std::strncmp(r.szIP, rec.szIP, SEARCH_DEVICE_TEXT_SIZE) == 0) {
          r = rec;
          return;
        }
      }
      devices.push_back(rec);
    } else if (rec.nType == SEARCH_TYPE_BYEBYE) {
      for (auto it = devices.begin(); it != devices.end(); ++it) {
        // The ids are compared as exact strings, so "A" never removes "a", and a farewell for an
        // unknown id walks the whole list and changes nothing.
        if (DeviceText(it->szID) == DeviceText(rec.szID)) {
          devices.erase(it);
          return;
        }
      }
    }
  }
};

// Unlike Hosts, this includes id, type and both reserved values, so a refresh taken for a replace,
// or the reverse, shows up as a difference.
std::vector<std::string> Describe(const std::vector<SearchDeviceInfo>& list) {
  std::vector<std::string> out;
  for (const SearchDeviceInfo& d : list) {
    out.push_back(DeviceText(d.szID) + "/" + DeviceText(d.szHostName) + "@" + DeviceText(d.szIP) + " t" +
                  std::to_string(d.nType) + " r" + std::to_string(d.nReserved1) + "," +
                  std::to_string(d.nReserved2));
  }
  return out;
}

// One step of a sequence: "+id ip host" adds (type 1), "~id ip host" is an
// alive (type 2), "-id" says farewell, "clear" empties the store.
SearchDeviceInfo FromStep(const std::string& op, int reserved) {
  // Dropping the first character leaves "id ip host". For a farewell "-id", ip and host stay
  // empty. Any first character other than '+' or '~' is read as a farewell, so callers must filter
  // out "clear" first.
  std::istringstream in(op.substr(1));
  std::string id, ip, host;
  in >> id >> ip >> host;
  int type = op[0] == '+' ? SEARCH_TYPE_RESPONSE : op[0] == '~' ? SEARCH_TYPE_ALIVE : SEARCH_TYPE_BYEBYE;
  SearchDeviceInfo d = Rec(id.c_str(), ip.c_str(), host.c_str(), type);
  d.nReserved1 = reserved;
  return d;
}

// Each case is checked twice: against LinearStore after every step, and at the end against the
// list written out by hand.
TEST_F(DeviceStoreTest, IndexesGiveTheOrderAndResultsOfTheLinearRules) {
  struct Case {
    const char* name;
    std::vector<std::string> steps;
    std::vector<std::string> expected;  // "host@ip" in store order
  };
  const Case cases[] = {
      {"appends in order", {"+1 10.0.0.1 a", "+2 10.0.0.2 b", "+3 10.0.0.3 c"}, {"a@10.0.0.1", "b@10.0.0.2", "c@10.0.0.3"}},
      {"replace keeps the place, also with a new id",
       {"+1 10.0.0.1 a", "+2 10.0.0.2 b", "+3 10.0.0.3 c", "+9 10.0.0.2 b2", "-9"},
       {"a@10.0.0.1", "c@10.0.0.3"}},
      {"the id a replaced record had no longer removes it",
       {"+1 10.0.0.1 a", "+2 10.0.0.2 b", "+7 10.0.0.1 a2", "-1"},
       {"a2@10.0.0.1", "b@10.0.0.2"}},
      {"farewell takes the first of its id in store order, even when replaced later",
       {"+5 10.0.0.3 c", "+5 10.0.0.1 a", "+5 10.0.0.2 b", "+5 10.0.0.3 c2", "-5"},
       {"a@10.0.0.1", "b@10.0.0.2"}},
      {"a record that takes an id is ordered in it by its place",
       {"+1 10.0.0.1 a", "+2 10.0.0.2 b", "+3 10.0.0.3 c", "+3 10.0.0.1 a2", "-3"},
       {"b@10.0.0.2", "c@10.0.0.3"}},
      {"removal closes the gap, a new device goes to the end",
       {"+1 10.0.0.1 a", "+2 10.0.0.2 b", "+3 10.0.0.3 c", "-2", "+2 10.0.0.2 b"},
       {"a@10.0.0.1", "c@10.0.0.3", "b@10.0.0.2"}},
      {"identical record refreshes only the carried values", {"+1 10.0.0.1 a", "~1 10.0.0.1 a"}, {"a@10.0.0.1"}},
      {"unknown and repeated farewells change nothing",
       {"+1 10.0.0.1 a", "-2", "-1", "-1", "+1 10.0.0.1 a"},
       {"a@10.0.0.1"}},
      {"clear forgets records and indexes",
       {"+1 10.0.0.1 a", "+2 10.0.0.2 b", "clear", "-1", "+2 10.0.0.2 b", "+1 10.0.0.1 a"},
       {"b@10.0.0.2", "a@10.0.0.1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The store is cleared per case, so one case's records never reach the next one's
    // expectations.
    store.ClearDevices();
    LinearStore linear;
    // Each step gets its own nReserved1 (60, 61, ...). A refresh and a replace therefore leave
    // visibly different records even when the texts are equal.
    int reserved = 60;
    for (const std::string& op : c.steps) {
      if (op == "clear") {
        store.ClearDevices();
        linear.devices.clear();
      } else {
        SearchDeviceInfo d = FromStep(op, reserved++);
        Report(d);
        linear.Report(d);
      }
      // The check runs after every step, not only at the end, so a divergence is reported at the
      // first step that causes it.
      ASSERT_EQ(Describe(store.Snapshot()), Describe(linear.devices)) << "after " << op;
    }
    EXPECT_EQ(Hosts(store), c.expected);
  }
}

// The fixed seed makes any failing step reproducible. With 12 ids and 30 addresses, LinearStore
// never holds more than 30 records, far below SEARCH_MAX_DEVICES.
TEST_F(DeviceStoreTest, IndexesAgreeWithTheLinearRulesOnAnyMix) {
  // Few ids, addresses and names, so that every rule meets every other.
  std::mt19937 random(1234);
  LinearStore linear;
  for (int i = 0; i < 20000; ++i) {
    // The split over pick is: 0 clears, 1–19 is a farewell, 20–59 an answer, 60–94 an alive, and
    // 95–99 type 3, which both stores must ignore.
    unsigned pick = random() % 100;
    if (pick == 0) {
      store.ClearDevices();
      linear.devices.clear();
      continue;
    }
    std::string id = std::to_string(random() % 12), ip = "10.0.0." + std::to_string(random() % 30),
                host = std::string(1, static_cast<char>('a' + random() % 3));
    int type = pick < 20 ? SEARCH_TYPE_BYEBYE : pick < 60 ? SEARCH_TYPE_RESPONSE : pick < 95 ? SEARCH_TYPE_ALIVE : 3;
    SearchDeviceInfo d = Rec(id.c_str(), ip.c_str(), host.c_str(), type);
    // Using i as nReserved1 makes each report unique, so every refresh is observable.
    d.nReserved1 = i;
    Report(d);
    linear.Report(d);
    ASSERT_EQ(Describe(store.Snapshot()), Describe(linear.devices)) << "step " << i;
  }
}

TEST_F(DeviceStoreTest, FullStoreTurnsNewDevicesAwayButKeepsUpdatingAndRemoving) {
  disc_test::TraceCapture trace;
  auto address = [](int n) { return "10." + std::to_string(n / 65536) + "." + std::to_string(n / 256 % 256) + "." +
                                    std::to_string(n % 256); };
  for (int n = 0; n < SEARCH_MAX_DEVICES; ++n) Report(Rec(std::to_string(n).c_str(), address(n).c_str(), "d"));
  ASSERT_EQ(store.Count(), static_cast<size_t>(SEARCH_MAX_DEVICES));
  EXPECT_EQ(trace.Count("Device Store Full"), 0);

  for (int n = SEARCH_MAX_DEVICES; n < SEARCH_MAX_DEVICES + 50; ++n) {
    Report(Rec(std::to_string(n).c_str(), address(n).c_str(), "new"));
  }
  EXPECT_EQ(store.Count(), static_cast<size_t>(SEARCH_MAX_DEVICES));
  // Fifty rejected devices produce a single full message, not one per rejection.
  EXPECT_EQ(trace.Count("Device Store Full : 10000 devices, new devices are not added"), 1);

  // Stored devices still change and leave; the room a farewell makes is
  // taken by the next new device, and filling up again is said once more.
  Report(Rec("5", address(5).c_str(), "renamed"));
  Report(Rec("7", "", "", SEARCH_TYPE_BYEBYE));
  Report(Rec("late", "192.168.0.1", "late"));
  Report(Rec("later", "192.168.0.2", "later"));
  // Traced: "renamed" keeps its address and replaces index 5 in place. The farewell removes index
  // 7, so id "8" moves up to 7. "late" takes the freed slot at the end, and "later" finds the
  // store full again, which gives the second message.
  std::vector<SearchDeviceInfo> all = store.Snapshot();
  ASSERT_EQ(all.size(), static_cast<size_t>(SEARCH_MAX_DEVICES));
  EXPECT_EQ(DeviceText(all[5].szHostName), "renamed");
  EXPECT_EQ(DeviceText(all[7].szID), "8");
  EXPECT_EQ(DeviceText(all.back().szID), "late");
  EXPECT_EQ(trace.Count("Device Store Full"), 2);
}

TEST_F(DeviceStoreTest, SnapshotsNeverSeeATornRecord) {
  // A writer keeps replacing one address's record with records whose every
  // text names the same generation; snapshots must always be consistent.
  std::atomic<bool> done{false};
  // Every record the writer reports names the same generation (i % 97) in its id, host and vendor.
  // Every 500th step also adds a record at 10.0.1.<g>, whose vendor is left unset.
  std::thread writer([&] {
    for (int i = 0; i < 20000; ++i) {
      std::string g = std::to_string(i % 97);
      SearchDeviceInfo d = Rec(g.c_str(), "10.0.0.1", g.c_str());
      SetDeviceText(d.szVendor, g);
      Report(d);
      if (i % 500 == 0) Report(Rec(g.c_str(), ("10.0.1." + g).c_str(), g.c_str()));
    }
    done = true;
  });
  while (!done) {
    for (const SearchDeviceInfo& d : store.Snapshot()) {
      ASSERT_EQ(DeviceText(d.szID), DeviceText(d.szHostName));
      if (DeviceText(d.szIP) == "10.0.0.1") {
        ASSERT_EQ(DeviceText(d.szID), DeviceText(d.szVendor));
      }
    }
  }
  writer.join();
}

TEST(ReportPath, ConcurrentReportsReachTheHandlerOneAtATime) {
  // The counters are static because the handler must be a captureless lambda; the unary + turns it
  // into a plain function pointer for g_pfnDeviceReport.
  static std::atomic<int> inside{0}, overlaps{0}, calls{0};
  DeviceReportHandler previous = g_pfnDeviceReport.exchange(+[](const SearchDeviceInfo& d, int) {
    if (++inside > 1) ++overlaps;
    std::this_thread::yield();
    if (DeviceText(d.szID) != DeviceText(d.szHostName)) ++overlaps;  // a torn copy
    ++calls;
    --inside;
    return 0;
  });
  auto reporter = [](const char* id) {
    SearchDeviceInfo d = Rec(id, "10.0.0.1", id);
    for (int i = 0; i < 2000; ++i) OnSearchDeviceFound(d, 1530);
  };
  std::thread a(reporter, "first"), b(reporter, "second");
  a.join();
  b.join();
  // The previous handler is restored before the checks, so a failing expectation does not leave
  // the test handler installed.
  g_pfnDeviceReport = previous;
  // Two threads each report 2000 times, so exactly 4000 calls must arrive, none of them
  // overlapping and none torn.
  EXPECT_EQ(calls.load(), 4000);
  EXPECT_EQ(overlaps.load(), 0);
}

TEST(DeviceText, FieldsAreCutTo31BytesAndZeroFilled) {
  SearchDeviceInfo d = MakeSearchDeviceInfo();
  // The field is first filled with 'x' so that any byte SetDeviceText fails to zero stays visible.
  std::memset(d.szHostName, 'x', sizeof(d.szHostName));
  SetDeviceText(d.szHostName, std::string(40, 'a'));
  EXPECT_EQ(DeviceText(d.szHostName), std::string(31, 'a'));
  EXPECT_EQ(d.szHostName[31], '\0');
  // An embedded zero ends the text at "ab", and every byte after it must be zero.
  SetDeviceText(d.szHostName, std::string("ab\0cd", 5));
  EXPECT_EQ(DeviceText(d.szHostName), "ab");
  for (size_t i = 2; i < sizeof(d.szHostName); ++i) ASSERT_EQ(d.szHostName[i], '\0');
}

TEST(DeviceModel, VendorTokensAreComparedUpperCased) {
  SearchDeviceInfo d = MakeSearchDeviceInfo();
  // The lower-case "kestr9" is accepted, which shows the vendor is upper-cased before the
  // comparison. A token with a trailing "2" and an empty vendor are both rejected.
  for (auto [vendor, known] : {std::pair{"kestr9", true}, {"QUAMB", true}, {"Quamb2", false}, {"", false}}) {
    SetDeviceText(d.szVendor, vendor);
    EXPECT_EQ(IsKnownDeviceModel(d), known) << vendor;
  }
}

}  // namespace
