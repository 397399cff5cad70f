// My Storage: which remote names and window texts belong to a device, the
// version table, the drive mappings it deletes (last mounted first) with
// the commands it runs, the share it opens, and the file-manager windows it
// closes (on the headless backend).
#include <gtest/gtest.h>

#include <chrono>
#include <clocale>
#include <set>
#include <thread>

#include "common/env.h"
#include "common/process.h"
#include "common/recorder.h"
#include "storage/device_match.h"
#include "storage/explorer_windows.h"
#include "storage/my_storage.h"
#include "platform/network/winnetwk.h"
#include "platform/drivers/headless/headless.h"

using testsupport::CommandRecorder;
using testsupport::RecordedStart;

namespace {

TEST(DeviceMatch, RemoteNamesBelongToTheirHostOnly) {
  struct Case {
    const wchar_t* remote;
    bool on10001;  // belongs to 10.0.0.1
  } cases[] = {
      {L"smb://10.0.0.1/public/", true},
      {L"smb://10.0.0.1", true},
      {L"SMB://10.0.0.1/x", true},
      {L"smb://guest@10.0.0.1/public/", true},
      {L"smb://WORKGROUP;guest@10.0.0.1:445/public/", true},
      {L"smb://10.0.0.1:139/p", true},
      {L"//10.0.0.1/public", true},
      {L"\\\\10.0.0.1\\public", true},
      {L"smb-share:server=10.0.0.1,share=public", true},
      {L"/run/user/1000/gvfs/smb-share:server=10.0.0.1,share=public/dir", true},
      {L"smb://10.0.0.12/public/", false},
      {L"smb://110.0.0.1/public/", false},
      {L"smb://10.0.0.10/10.0.0.1/", false},
      {L"//10.0.0.12/public", false},
      {L"//110.0.0.1/public", false},
      {L"smb://10.0.0.1.example/public/", false},
      {L"smb://user@10.0.0.12/public/", false},
      {L"smb://10.0.0.1@10.0.0.12/public/", false},
      {L"smb-share:server=10.0.0.12,share=10.0.0.1", false},
      {L"smb-share:fileserver=10.0.0.1,share=x", false},
      {L"smb://[::ffff:10.0.0.1]/public/", false},
      {L"smb://[fe80::1]/x", false},
      {L"10.0.0.1", false},
      {L"public on 10.0.0.1", false},
      {L"", false},
  };
  // Streaming c.remote names the failing case in the report.
  for (const Case& c : cases) EXPECT_EQ(RemoteNameIsOnHost(c.remote, L"10.0.0.1"), c.on10001) << c.remote;
  // A bracketed IPv6 host matches the address given without brackets, and host names compare
  // without regard to case.
  EXPECT_TRUE(RemoteNameIsOnHost(L"smb://[fe80::1]/x", L"fe80::1"));
  EXPECT_TRUE(RemoteNameIsOnHost(L"smb://NAS-Den/x", L"nas-den"));
  EXPECT_FALSE(RemoteNameIsOnHost(L"smb:///x", L""));  // an empty address matches nothing
  // Bare slashes with an empty address give false as well.
  EXPECT_FALSE(RemoteNameIsOnHost(L"//", L""));
}

TEST(DeviceMatch, WindowTextsShowTheAddressAsAWhole) {
  struct Case {
    const wchar_t* text;
    bool shows;
  } cases[] = {
      {L"public on 10.0.0.1", true},
      {L"10.0.0.1", true},
      {L"smb://10.0.0.1/public/", true},
      {L"\\\\10.0.0.1\\public", true},
      {L"Windows shares on 10.0.0.1 - File Manager", true},
      {L"10.0.0.1:445", true},
      {L"[10.0.0.1]", true},
      {L"public on 10.0.0.12", false},
      {L"public on 110.0.0.1", false},
      {L"10.0.0.1.5", false},
      {L"10.0.0.10 and 10.0.0.100", false},
      {L"10.0.0.12 and then 10.0.0.1", true},
      {L"host10.0.0.1", false},
      {L"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(TextShowsAddress(c.text, L"10.0.0.1"), c.shows) << c.text;
  EXPECT_FALSE(TextShowsAddress(L"anything", L""));
  // DevicePathAddress drops the two leading backslashes of a device path, so the bare prefix
  // leaves an empty address.
  EXPECT_EQ(DevicePathAddress(L"\\\\10.0.0.1"), L"10.0.0.1");
  EXPECT_EQ(DevicePathAddress(L"\\\\"), L"");
}

// Rows checked against the table: NT 5.2 gives 9 for product types 0 and 1 but 10 for 2 and 3. NT
// 6.0, 6.1 and 10.0 all give 13 whatever the product type. NT 4 gives 6 for minors 0 and 90. An
// unlisted minor such as 5.3, 4.1 or 5.0, or platform value 3, gives 0.
TEST(WindowsVersion, TableRowByRow) {
  struct Row {
    DWORD platform, major, minor;
    BYTE productType;
    int code;
  } rows[] = {
      {VER_PLATFORM_WIN32_NT, 5, 0, 1, 7},   {VER_PLATFORM_WIN32_NT, 5, 1, 1, 8},
      {VER_PLATFORM_WIN32_NT, 5, 2, 1, 9},   {VER_PLATFORM_WIN32_NT, 5, 2, 0, 9},
      {VER_PLATFORM_WIN32_NT, 5, 2, 2, 10},  {VER_PLATFORM_WIN32_NT, 5, 2, 3, 10},
      {VER_PLATFORM_WIN32_NT, 5, 3, 1, 0},   {VER_PLATFORM_WIN32_NT, 6, 0, 1, 13},
      {VER_PLATFORM_WIN32_NT, 6, 1, 3, 13},  {VER_PLATFORM_WIN32_NT, 10, 0, 1, 13},
      {VER_PLATFORM_WIN32_NT, 4, 0, 1, 6},   {VER_PLATFORM_WIN32_NT, 4, 90, 1, 6},
      {VER_PLATFORM_WIN32_NT, 3, 51, 1, 0},  {VER_PLATFORM_WIN32_WINDOWS, 4, 0, 0, 2},
      {VER_PLATFORM_WIN32_WINDOWS, 4, 10, 0, 3}, {VER_PLATFORM_WIN32_WINDOWS, 4, 90, 0, 4},
      {VER_PLATFORM_WIN32_WINDOWS, 4, 1, 0, 0},  {VER_PLATFORM_WIN32_WINDOWS, 5, 0, 0, 0},
      {VER_PLATFORM_WIN32s, 3, 11, 0, 1},    {3, 6, 0, 1, 0},
  };
  for (const Row& r : rows) {
    // Zero-initialised, so the fields left unset (build number, service pack) are 0 in every row.
    OSVERSIONINFOEXW v{};
    v.dwOSVersionInfoSize = sizeof(v);
    v.dwPlatformId = r.platform;
    v.dwMajorVersion = r.major;
    v.dwMinorVersion = r.minor;
    v.wProductType = r.productType;
    EXPECT_EQ(WindowsVersionCode(v), r.code) << r.platform << " " << r.major << "." << r.minor << " "
                                             << int(r.productType);
  }
  // The live query on the test platform yields 13, the same code as the NT 6 and later rows.
  EXPECT_EQ(GetWindowsVersionCode(), 13);
}

// SMB mounts of three hosts; the device at 10.0.0.1 has three, the last
// one with a share name far longer than a 256-character command.
const std::string kLongShare(300, 's');
std::string MountTable() {
  return "21 1 0:19 / / rw - ext4 /dev/sda1 rw\n"
         "30 21 0:40 / /media/dev\\040one rw - cifs //10.0.0.1/public rw\n"
         "31 21 0:41 / /media/twelve rw - cifs //10.0.0.12/public rw\n"
         "32 21 0:42 / /media/z rw - smb3 //10.0.0.1/music rw\n"
         "33 21 0:43 / /media/far rw - cifs //110.0.0.1/public rw\n"
         "34 21 0:44 / /media/long rw - cifs //10.0.0.1/" + kLongShare + " rw\n";
}

class MyStorage : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed write stops the test here, before any code reads a table that was never written.
    ASSERT_TRUE(testsupport::WriteFile(dir.path() + "/mountinfo", MountTable()));
    platform::SetMountInfoPath(dir.path() + "/mountinfo");
  }
  void TearDown() override { platform::SetMountInfoPath(""); }
  testsupport::TempDir dir;
  // No session bus: the GVfs step is skipped, as on a desktop without GVfs.
  testsupport::ScopedEnv bus{"DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus"};
  testsupport::ScopedEnv display{"DISPLAY", nullptr};
  // Commands named umount, gio or xdg-open are recorded instead of run, so tests inspect their
  // program, arguments and stdout target.
  CommandRecorder recorder{{"umount", "gio", "xdg-open"}};
};

// FindMappedDrives replaces the vector's contents, so the stale entry goes. Mounts come back in
// reverse table order (34, 32, 30), with \040 decoded to a space and the 300-character share kept
// whole. An address with no mounts leaves the vector empty.
TEST_F(MyStorage, DrivesOfTheDeviceAreFoundLastMountedFirst) {
  std::vector<MappedDrive> drives = {{"stale", L"stale"}};
  FindMappedDrives(L"10.0.0.1", drives);
  ASSERT_EQ(drives.size(), 3u);
  EXPECT_EQ(drives[0].strDrive, "/media/long");
  EXPECT_EQ(drives[0].strRemoteName, L"//10.0.0.1/" + std::wstring(kLongShare.begin(), kLongShare.end()));
  EXPECT_EQ(drives[1].strDrive, "/media/z");
  EXPECT_EQ(drives[2].strDrive, "/media/dev one");
  FindMappedDrives(L"10.0.0.99", drives);
  EXPECT_TRUE(drives.empty());
}

TEST_F(MyStorage, DrivesBeyondTheUsualListBufferAreFoundToo) {
  // 40 mounts of 60-character mount points: more than 1024 characters.
  std::string table;
  // Each mount point is "/media/", 50 letters and three digits: 60 characters. 40 of them make
  // 2,400. The odd i (20 mounts, s1 to s39) are the device's.
  for (int i = 0; i < 40; ++i)
    table += std::to_string(100 + i) + " 21 0:50 / /media/" + std::string(50, 'a' + i % 26) + std::to_string(100 + i) +
             " rw - cifs //" + (i % 2 ? "10.0.0.1" : "10.0.0.12") + "/s" + std::to_string(i) + " rw\n";
  // This overwrites the file SetUp pointed the platform at, replacing the default table.
  ASSERT_TRUE(testsupport::WriteFile(dir.path() + "/mountinfo", table));
  std::vector<MappedDrive> drives;
  FindMappedDrives(L"10.0.0.1", drives);
  ASSERT_EQ(drives.size(), 20u);
  EXPECT_EQ(drives.front().strRemoteName, L"//10.0.0.1/s39");
  EXPECT_EQ(drives.back().strRemoteName, L"//10.0.0.1/s1");
}

// The two lookalike mounts are never unmounted. The three umounts run newest first with stdout
// sent to /dev/null, and only then does xdg-open get the share as an smb URL with a trailing
// slash.
TEST_F(MyStorage, DeletesTheDevicesDrivesOnlyThenOpensItsShare) {
  OpenMyStorage(L"10.0.0.1");
  std::vector<RecordedStart> starts = recorder.WaitForStarts(4);
  ASSERT_EQ(starts.size(), 4u);
  using V = std::vector<std::string>;
  EXPECT_EQ(starts[0].program, "umount");
  EXPECT_EQ(starts[0].args, V{"/media/long"});
  EXPECT_EQ(starts[1].args, V{"/media/z"});
  EXPECT_EQ(starts[2].args, V{"/media/dev one"});
  for (int i = 0; i < 3; ++i) EXPECT_EQ(starts[i].stdoutTarget, "/dev/null");
  EXPECT_EQ(starts[3].program, "xdg-open");
  EXPECT_EQ(starts[3].args, V{"smb://10.0.0.1/"});
}

// Raw bytes that are not valid UTF-8 (\xff, a lone \xc3, a Latin-1 \xe9) pass through unchanged.
// Octal escapes become single bytes (\377 to 0xff, \011 tab, \012 newline, \134 backslash), and
// escaped bytes of a multi-byte sequence come back as those same bytes.
TEST_F(MyStorage, MountPointsReachUmountAsTheKernelsBytes) {
  // Under a UTF-8 locale; the mount table's escapes are decoded, and bytes
  // the locale cannot read are kept as they are.
  std::setlocale(LC_CTYPE, "C.UTF-8");
  struct Case {
    const char* inTable;  // the mount point field of mountinfo
    std::string point;    // what umount gets
  } cases[] = {
      {"/mnt/bad\xff", "/mnt/bad\xff"},
      {"/mnt/esc\\377", "/mnt/esc\xff"},
      {"/mnt/half\xc3", "/mnt/half\xc3"},
      {"/mnt/lat\xe9n1", "/mnt/lat\xe9n1"},
      {"/mnt/caf\xc3\xa9", "/mnt/caf\xc3\xa9"},
      {"/mnt/a\\040b\\011c", "/mnt/a b\tc"},
      {"/mnt/line\\012break", "/mnt/line\nbreak"},
      {"/mnt/back\\134slash", "/mnt/back\\slash"},
      {"/mnt/\\342\\200\\256rtl", "/mnt/\xe2\x80\xaertl"},
  };
  std::string table = "21 1 0:19 / / rw - ext4 /dev/sda1 rw\n";
  int id = 40;
  for (const Case& c : cases)
    table += std::to_string(id++) + " 21 0:50 / " + c.inTable + " rw - cifs //10.0.0.1/s rw\n";
  // Another host's mount, also with an invalid byte, must not be unmounted, so exactly n umounts
  // plus one xdg-open are expected.
  table += "99 21 0:50 / /mnt/other\xff rw - cifs //10.0.0.2/s rw\n";
  ASSERT_TRUE(testsupport::WriteFile(dir.path() + "/mountinfo", table));
  OpenMyStorage(L"10.0.0.1");
  const size_t n = sizeof(cases) / sizeof(cases[0]);
  std::vector<RecordedStart> starts = recorder.WaitForStarts(n + 1);
  // The locale is reset before the assertions, so a failing ASSERT cannot leave later tests
  // running under UTF-8.
  std::setlocale(LC_CTYPE, "C");
  ASSERT_EQ(starts.size(), n + 1);
  for (size_t i = 0; i < n; ++i) {
    // Cases were written with ascending ids, so umount number i belongs to case n-1-i.
    const Case& c = cases[n - 1 - i];  // last mounted first
    EXPECT_EQ(starts[i].program, "umount") << c.inTable;
    EXPECT_EQ(starts[i].args, std::vector<std::string>{c.point}) << c.inTable;
  }
  EXPECT_EQ(starts[n].program, "xdg-open");
}

TEST_F(MyStorage, ManyMountsAreDeletedInOneBatchThenTheShareOpensAfterOnePause) {
  // 3,000 SMB mounts, 20 of them of the device, among them some of hosts
  // that only look alike.
  std::string table = "21 1 0:19 / / rw - ext4 /dev/sda1 rw\n";
  std::vector<std::string> expected;
  for (int i = 0; i < 3000; ++i) {
    bool device = i % 150 == 7;
    std::string host = device ? "10.0.0.1" : (i % 3 ? "10.0.0.12" : "110.0.0.1");
    std::string point = "/srv/smb/m" + std::to_string(i);
    table += std::to_string(100 + i) + " 21 0:60 / " + point + " rw - cifs //" + host + "/share rw\n";
    // Inserting at the front builds the newest-first order the umounts must follow, so expected[0]
    // is m2857.
    if (device) expected.insert(expected.begin(), point);
  }
  ASSERT_EQ(expected.size(), 20u);
  ASSERT_TRUE(testsupport::WriteFile(dir.path() + "/mountinfo", table));
  auto start = std::chrono::steady_clock::now();
  OpenMyStorage(L"10.0.0.1");
  std::vector<RecordedStart> starts = recorder.WaitForStarts(21);
  auto opened = std::chrono::steady_clock::now();
  ASSERT_EQ(starts.size(), 21u);
  for (size_t i = 0; i < 20; ++i) EXPECT_EQ(starts[i].args, std::vector<std::string>{expected[i]});
  EXPECT_EQ(starts[20].program, "xdg-open");
  // The deletions had their pause before the share was opened.
  EXPECT_GE(opened - start, std::chrono::milliseconds(100));
}

TEST_F(MyStorage, ADeviceWithoutConnectionsOnlyOpensItsShare) {
  OpenMyStorage(L"10.0.0.99");
  std::vector<RecordedStart> starts = recorder.WaitForStarts(1);
  // The extra wait and re-read catch a late umount that the first WaitForStarts(1) would have
  // missed.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  starts = recorder.Starts();
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].program, "xdg-open");
  EXPECT_EQ(starts[0].args, std::vector<std::string>{"smb://10.0.0.99/"});
  // The fixture's bus address leads nowhere, so removing GVfs connections reports false.
  EXPECT_FALSE(RemoveConnectionsTo(L"10.0.0.99"));  // no GVfs here
}

// Two requests to the shared opener, one right after the other. Both must reach xdg-open.
TEST_F(MyStorage, TwoOpeningsInQuickSuccessionOpenTwice) {
  ShareOpener::Get().OpenShareAsync(L"\\\\10.0.0.1");
  ShareOpener::Get().OpenShareAsync(L"\\\\10.0.0.2");
  std::vector<RecordedStart> starts = recorder.WaitForStarts(2);
  ASSERT_EQ(starts.size(), 2u);
  std::set<std::string> opened;
  // Compared as a set because the two starts may arrive in either order. at(0) throws rather than
  // reading past an empty argument list.
  for (const RecordedStart& s : starts) opened.insert(s.args.at(0));
  EXPECT_EQ(opened, (std::set<std::string>{"smb://10.0.0.1/", "smb://10.0.0.2/"}));
}

// File-manager windows on the headless backend: one window class stands for
// the file manager, another for any other program.
std::vector<std::wstring> g_closed;

// WM_CLOSE only records the title and returns 0, skipping DefWindowProcW, which would destroy the
// window. The windows therefore survive until TearDown.
LRESULT CALLBACK RecordClose(HWND h, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_CLOSE) {
    wchar_t title[260] = {};
    GetWindowTextW(h, title, 260);
    g_closed.push_back(title);
    return 0;
  }
  return DefWindowProcW(h, message, w, l);
}

class ExplorerWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(platform::headless::Use());
    // A function-local static runs the registration once per process, since registering an
    // existing class name fails with RegisterClassW.
    static bool registered = [] {
      for (const wchar_t* name : {L"CabinetWClass", L"OtherProgram", L"Part"}) {
        WNDCLASSW wc{};
        wc.lpfnWndProc = RecordClose;
        wc.lpszClassName = name;
        RegisterClassW(&wc);
      }
      return true;
    }();
    (void)registered;
    // g_closed is global, so each test starts it empty.
    g_closed.clear();
  }
  void TearDown() override {
    // Every window left in the stacking order is destroyed. The Pump then processes what that
    // queued, so nothing leaks into the next test.
    for (HWND h : platform::headless::StackingOrder()) DestroyWindow(h);
    platform::headless::Pump();
  }
  HWND Top(const wchar_t* cls, const wchar_t* title) {
    return CreateWindowExW(0, cls, title, WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  }
  HWND Child(HWND parent, const wchar_t* text) {
    return CreateWindowExW(0, L"Part", text, WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, parent, nullptr, nullptr, nullptr);
  }
};

// Only windows of the file-manager class are closed, and only when the title or some descendant's
// text shows the address as a whole. "deep" qualifies through a grandchild. Lookalike addresses
// and the other class's window are left open.
TEST_F(ExplorerWindows, OnlyFileManagersShowingTheDeviceAreAskedToClose) {
  Top(L"CabinetWClass", L"public on 10.0.0.1");
  Top(L"CabinetWClass", L"Windows shares on 10.0.0.1");
  Top(L"CabinetWClass", L"public on 10.0.0.12");
  Top(L"CabinetWClass", L"public on 110.0.0.1");
  Top(L"OtherProgram", L"\\\\10.0.0.1");
  HWND deep = Top(L"CabinetWClass", L"deep");  // the device in a grandchild's text
  Child(Child(deep, L"toolbar"), L"smb://10.0.0.1/public/");
  Child(Child(Top(L"CabinetWClass", L"deep other"), L"toolbar"), L"smb://10.0.0.12/public/");
  // FindChildWithText takes a device path and searches the window's descendants, not just its
  // direct children.
  EXPECT_TRUE(FindChildWithText(deep, L"\\\\10.0.0.1"));
  EXPECT_FALSE(FindChildWithText(deep, L"\\\\10.0.0.12"));

  CloseExplorerWindowsFor(L"\\\\10.0.0.1");
  EXPECT_TRUE(g_closed.empty());  // posted, not sent
  platform::headless::Pump();
  std::set<std::wstring> closed(g_closed.begin(), g_closed.end());
  EXPECT_EQ(closed, (std::set<std::wstring>{L"public on 10.0.0.1", L"Windows shares on 10.0.0.1", L"deep"}));
  // The size check next to the set comparison catches a window that was asked to close twice.
  EXPECT_EQ(g_closed.size(), 3u);
}

}  // namespace
