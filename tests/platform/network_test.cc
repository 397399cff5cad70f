// The session's network connections: the kernel mount table read as drive
// mappings, the records of the connection enumeration, the delete commands,
// and no GVfs without a session bus.
#include <gtest/gtest.h>

#include <cstring>

#include "common/env.h"
#include "common/process.h"
#include "platform/kernel/memory.h"
#include "platform/network/mountinfo.h"
#include "platform/network/netresource.h"
#include "platform/network/winnetwk.h"

using platform::MountEntry;

namespace {

// A mount table: root, a local disk, SMB mounts of three hosts (one with a
// space in its mount point, one mounted over twice, one covered by a
// tmpfs), and lines that are no mounts.
const char kMountInfo[] =
    "21 1 0:19 / / rw,relatime - ext4 /dev/sda1 rw\n"
    "30 21 0:40 / /mnt/dev1 rw,relatime shared:5 - cifs //10.0.0.1/public rw,vers=3.1.1\n"
    "31 21 0:41 / /mnt/other rw - cifs //10.0.0.12/public rw\n"
    "32 21 0:42 / /mnt/my\\040share rw - smb3 //10.0.0.1/my\\040share rw\n"
    "33 21 0:43 / /mnt/stack rw - cifs //110.0.0.1/x rw\n"
    "garbage line\n"
    "34 21 0:44 / relative rw - cifs //10.0.0.1/bad rw\n"
    "35 21 0:45 / /mnt/bad\\9 rw - cifs //10.0.0.1/bad rw\n"
    "36 21 0:46 / /mnt/stack rw - cifs //10.0.0.1/top rw\n"
    "37 21 0:47 / /mnt/covered rw - cifs //10.0.0.1/covered rw\n"
    "38 21 0:48 / /mnt/covered rw - tmpfs tmpfs rw\n"
    "39 21 0:49 / /mnt/nodash rw cifs //10.0.0.1/x rw\n";

// Eight of the twelve lines are kept. Dropped are the garbage line, the relative mount point, the
// bad escape \9 and the line without " - ". Escapes are decoded, so \040 becomes a space.
TEST(MountInfo, LinesAreReadWithTheirEscapesOrSkipped) {
  std::vector<MountEntry> all = platform::ParseMountInfo(kMountInfo);
  ASSERT_EQ(all.size(), 8u);
  EXPECT_EQ(all[0].mountPoint, "/");
  EXPECT_EQ(all[1].fsType, "cifs");
  EXPECT_EQ(all[1].source, "//10.0.0.1/public");
  EXPECT_EQ(all[3].mountPoint, "/mnt/my share");
  EXPECT_EQ(all[3].source, "//10.0.0.1/my share");

  // Any number of optional fields may come before "-". An escape must be exactly three octal
  // digits giving a nonzero byte, so \000, \777 and \04 are rejected. The filesystem type and the
  // source must both follow "-".
  struct Case {
    const char* line;
    bool ok;
    const char* point;
  } cases[] = {
      {"1 0 0:1 / /a rw - cifs //h/s rw", true, "/a"},
      {"1 0 0:1 / /a rw master:1 shared:2 - cifs //h/s rw", true, "/a"},
      {"1 0 0:1 / /a\\134b rw - cifs //h/s rw", true, "/a\\b"},
      {"1 0 0:1 / /a\\011\\012 rw - cifs //h/s rw", true, "/a\t\n"},
      {"1 0 0:1 / /a\\000 rw - cifs //h/s rw", false, ""},
      {"1 0 0:1 / /a\\777 rw - cifs //h/s rw", false, ""},
      {"1 0 0:1 / /a\\04 rw - cifs //h/s rw", false, ""},
      {"1 0 0:1 / /a rw - cifs", false, ""},
      {"1 0 0:1 / /a rw -", false, ""},
      {"", false, ""},
  };
  for (const Case& c : cases) {
    MountEntry e;
    EXPECT_EQ(platform::ParseMountInfoLine(c.line, e), c.ok) << c.line;
    if (c.ok) {
      EXPECT_EQ(e.mountPoint, c.point) << c.line;
    }
  }
}

// Points the mount table at a copy of kMountInfo. TearDown resets it with an empty path so later
// tests do not read the copy.
class Drives : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testsupport::WriteFile(dir.path() + "/mountinfo", kMountInfo));
    platform::SetMountInfoPath(dir.path() + "/mountinfo");
  }
  void TearDown() override { platform::SetMountInfoPath(""); }
  testsupport::TempDir dir;
};

// The drives are cifs and smb3 mount points that are topmost, each listed once. /mnt/stack appears
// once, /mnt/covered is hidden by the tmpfs mounted over it, and / is ext4. The 0xAB fill proves
// the final NUL was really written.
TEST_F(Drives, NetworkMountPointsOnTopAreTheDrivesEachOnce) {
  wchar_t buffer[1024];
  std::memset(buffer, 0xAB, sizeof(buffer));
  const std::wstring want = std::wstring(L"/mnt/dev1") + L'\0' + L"/mnt/other" + L'\0' + L"/mnt/my share" + L'\0' +
                            L"/mnt/stack" + L'\0';
  DWORD n = GetLogicalDriveStringsW(1024, buffer);
  ASSERT_EQ(n, want.size());
  EXPECT_EQ(std::wstring(buffer, n + 1), want + L'\0');
  // Too small: the size needed, nothing written.
  wchar_t small[8];
  std::memset(small, 0, sizeof(small));
  // A buffer that is too small gets the needed size, with the final NUL counted, and nothing is
  // written. A buffer of exactly want.size() is still one short.
  EXPECT_EQ(GetLogicalDriveStringsW(8, small), want.size() + 1);
  EXPECT_EQ(small[0], L'\0');
  EXPECT_EQ(GetLogicalDriveStringsW(static_cast<DWORD>(want.size()), buffer), want.size() + 1);
}

TEST_F(Drives, RemoteNameOfADrive) {
  struct Case {
    const wchar_t* drive;
    DWORD rc;
    const wchar_t* remote;
  } cases[] = {
      {L"/mnt/dev1", NO_ERROR, L"//10.0.0.1/public"},
      {L"/mnt/my share", NO_ERROR, L"//10.0.0.1/my share"},
      {L"/mnt/stack", NO_ERROR, L"//10.0.0.1/top"},  // the topmost of the two
      {L"/mnt/covered", ERROR_NOT_CONNECTED, L""},
      {L"/", ERROR_NOT_CONNECTED, L""},
      {L"/mnt/none", ERROR_NOT_CONNECTED, L""},
      {L"", ERROR_BAD_DEVICE, L""},
  };
  for (const Case& c : cases) {
    wchar_t remote[256] = {};
    DWORD length = 256;
    // The remote name comes from the topmost mount at that point. Covered, local or unknown points
    // give ERROR_NOT_CONNECTED, and an empty name gives ERROR_BAD_DEVICE.
    EXPECT_EQ(WNetGetConnectionW(c.drive, remote, &length), c.rc) << c.drive;
    EXPECT_STREQ(remote, c.remote);
  }
  wchar_t tiny[4] = {};
  DWORD length = 4;
  EXPECT_EQ(WNetGetConnectionW(L"/mnt/dev1", tiny, &length), static_cast<DWORD>(ERROR_MORE_DATA));
  EXPECT_EQ(length, 18u);
}

TEST(DrivesWithoutTable, NoMountTableMeansNoDrives) {
  platform::SetMountInfoPath("/nonexistent/mountinfo");
  wchar_t buffer[16] = {};
  EXPECT_EQ(GetLogicalDriveStringsW(16, buffer), 0u);
  DWORD length = 16;
  EXPECT_EQ(WNetGetConnectionW(L"/mnt/dev1", buffer, &length), static_cast<DWORD>(ERROR_NOT_CONNECTED));
  platform::SetMountInfoPath("");
}

// A name with a scheme is unmounted by gio, with "--" ending its options. An absolute path is
// unmounted by umount. Any other name, such as an empty one, one with a leading dash or one with
// an empty scheme, gives an empty command, so nothing is run.
TEST(NetUse, DeleteCommandsByKindOfName) {
  using V = std::vector<std::wstring>;
  EXPECT_EQ(NetUseDeleteCommand(L"smb://10.0.0.1/public/"),
            (V{L"gio", L"mount", L"--unmount", L"--force", L"--", L"smb://10.0.0.1/public/"}));
  EXPECT_EQ(NetUseDeleteCommand(L"/mnt/my share"), (V{L"umount", L"/mnt/my share"}));
  EXPECT_EQ(NetUseDeleteCommand(L""), V{});
  EXPECT_EQ(NetUseDeleteCommand(L"-rf"), V{});
  EXPECT_EQ(NetUseDeleteCommand(L"://x"), V{});
  // A mount point's bytes go to umount as they are; only an absolute one.
  using B = std::vector<std::string>;
  EXPECT_EQ(platform::UnmountCommand("/mnt/bad\xff"), (B{"umount", "/mnt/bad\xff"}));
  EXPECT_EQ(platform::UnmountCommand("-l"), B{});
  EXPECT_EQ(platform::UnmountCommand(""), B{});
}

// The records of the connection enumeration in a caller's buffer: every
// text inside the buffer, as many entries as fit, then the rest, then the
// end; a buffer too small for one entry gives the size it needs.
TEST(NetResources, EntriesArePackedIntoTheBufferAndReadInTurn) {
  std::vector<platform::ConnectionEntry> entries = {
      {L"smb://10.0.0.1/public/", L"public on 10.0.0.1"},
      {L"smb://10.0.0.12/" + std::wstring(200, L'x') + L"/", L"long"},
      {L"smb://10.0.0.3/c/", L""},
  };
  const DWORD kBytes = 1200;  // the first and second entry fit, not the third
  char* buffer = static_cast<char*>(GlobalAlloc(GPTR, kBytes));
  ASSERT_TRUE(buffer);
  // next is the cursor across calls. count goes in as the most entries wanted (-1 meaning as many
  // as fit) and comes back as the number packed. size carries the buffer size.
  size_t next = 0;
  DWORD count = static_cast<DWORD>(-1), size = kBytes;
  ASSERT_EQ(platform::PackNetResources(entries, next, &count, buffer, &size), static_cast<DWORD>(NO_ERROR));
  ASSERT_EQ(count, 2u);
  auto* r = reinterpret_cast<NETRESOURCEW*>(buffer);
  // Every string must lie after the two records and end inside the buffer: the texts are packed
  // behind the record array.
  auto inside = [&](const wchar_t* p) {
    return reinterpret_cast<const char*>(p) >= buffer + 2 * sizeof(NETRESOURCEW) &&
           reinterpret_cast<const char*>(p + std::wcslen(p) + 1) <= buffer + kBytes;
  };
  EXPECT_EQ(std::wstring(r[0].lpRemoteName), entries[0].remote);
  EXPECT_EQ(std::wstring(r[0].lpComment), entries[0].comment);
  EXPECT_EQ(std::wstring(r[1].lpRemoteName), entries[1].remote);
  EXPECT_STREQ(r[1].lpProvider, L"GVfs");
  EXPECT_EQ(r[0].lpLocalName, nullptr);
  for (int i = 0; i < 2; ++i)
    for (const wchar_t* p : {r[i].lpRemoteName, r[i].lpComment, r[i].lpProvider}) EXPECT_TRUE(inside(p));

  std::memset(buffer, 0, kBytes);
  // The second call continues at next with the third entry, and the call after that reports
  // ERROR_NO_MORE_ITEMS.
  ASSERT_EQ(platform::PackNetResources(entries, next, &count, buffer, &size), static_cast<DWORD>(NO_ERROR));
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(std::wstring(r[0].lpRemoteName), entries[2].remote);
  EXPECT_EQ(platform::PackNetResources(entries, next, &count, buffer, &size),
            static_cast<DWORD>(ERROR_NO_MORE_ITEMS));

  next = 1;
  count = 1;
  size = 100;
  // The long second entry does not fit in 100 bytes. size comes back as the amount needed, more
  // than 600, and next stays at 1 so that the entry can be retried.
  EXPECT_EQ(platform::PackNetResources(entries, next, &count, buffer, &size), static_cast<DWORD>(ERROR_MORE_DATA));
  EXPECT_GT(size, 600u);
  DWORD odd = size;  // the size it asked for works, also when it is no multiple of 8
  count = 1;
  EXPECT_EQ(platform::PackNetResources(entries, next, &count, buffer, &odd), static_cast<DWORD>(NO_ERROR));
  // A count of 0 is refused as ERROR_INVALID_PARAMETER.
  count = 0;
  EXPECT_EQ(platform::PackNetResources(entries, next, &count, buffer, &size),
            static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  GlobalFree(buffer);
}

TEST(Connections, WithoutASessionBusTheEnumerationCannotBeOpened) {
  testsupport::ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
  testsupport::ScopedEnv display("DISPLAY", nullptr);
  HANDLE h = reinterpret_cast<HANDLE>(1);
  // With the bus address pointing nowhere, connected enumeration fails. The handle starts non-null
  // so that the check proves the call wrote null into it.
  EXPECT_EQ(WNetOpenEnumW(RESOURCE_CONNECTED, RESOURCETYPE_ANY, 0, nullptr, &h), static_cast<DWORD>(ERROR_NO_NETWORK));
  EXPECT_EQ(h, nullptr);
  EXPECT_EQ(WNetOpenEnumW(RESOURCE_GLOBALNET, RESOURCETYPE_ANY, 0, nullptr, &h),
            static_cast<DWORD>(ERROR_NOT_SUPPORTED));
}

}  // namespace
