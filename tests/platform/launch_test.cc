// Starting other programs: ShellExecuteW "open" hands xdg-open exactly one
// argument, WinExec hands over the pieces of a command as they are; no
// shell, stdin from /dev/null, none of our descriptors, no zombie left.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

#include "common/env.h"
#include "common/process.h"
#include "common/recorder.h"
#include "platform/kernel/launch.h"

using testsupport::CommandRecorder;
using testsupport::RecordedStart;

namespace {

// Children of this process that ended and were not reaped.
int Zombies() {
  // Scans /proc/<pid>/stat. The command name in parentheses can hold spaces or ')', so state and
  // parent pid are parsed after the last ')'. Entries with no readable stat file are skipped.
  int count = 0;
  DIR* proc = opendir("/proc");
  if (!proc) return 0;
  while (dirent* e = readdir(proc)) {
    std::ifstream stat(std::string("/proc/") + e->d_name + "/stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    size_t close = line.rfind(')');
    if (close == std::string::npos) continue;
    char state = 0;
    int ppid = 0;
    if (sscanf(line.c_str() + close + 1, " %c %d", &state, &ppid) == 2 && ppid == getpid() && state == 'Z')
      ++count;
  }
  closedir(proc);
  return count;
}

// Polls up to 100 times at 20 ms intervals, about 2 s, to allow time for children to be reaped,
// and returns the number still left.
int WaitForNoZombies() {
  int z = Zombies();
  for (int i = 0; i < 100 && z; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    z = Zombies();
  }
  return z;
}

TEST(ShellOpen, ArgumentForEachKindOfAddress) {
  struct Case {
    const wchar_t* file;
    const char* argument;
  } cases[] = {
      {L"\\\\10.0.0.1", "smb://10.0.0.1/"},
      {L"\\\\10.0.0.1\\public", "smb://10.0.0.1/public"},
      {L"\\\\10.0.0.1\\my share\\a\u00e9", "smb://10.0.0.1/my%20share/a%C3%A9"},
      {L"\\\\x y;$(z)", "smb://x%20y;$(z)/"},
      {L"http://10.0.0.1", "http://10.0.0.1"},
      {L"http://10.0.0.1:8080/a b?c=d", "http://10.0.0.1:8080/a b?c=d"},
      {L"smb://10.0.0.1/public/", "smb://10.0.0.1/public/"},
      {L"/home/u/file name.txt", "/home/u/file name.txt"},
      {L"-version", "./-version"},
      {L"C://x", "C://x"},
  };
  for (const Case& c : cases) EXPECT_EQ(ShellOpenArgument(c.file), c.argument);
}

// Descriptor 97 lacks close-on-exec, yet it must not reach xdg-open. A return above 32 means
// success, and a null verb counts as "open".
TEST(ShellOpen, StartsXdgOpenWithOneArgumentAndReapsIt) {
  CommandRecorder recorder({"xdg-open"});
  // A descriptor of ours without close-on-exec, as a socket might be.
  int leak = dup2(open("/dev/null", O_RDONLY), 97);
  ASSERT_EQ(leak, 97);
  HINSTANCE r = ShellExecuteW(nullptr, L"open", L"\\\\10.0.0.1", nullptr, nullptr, 1);
  EXPECT_GT(reinterpret_cast<intptr_t>(r), 32);
  EXPECT_GT(reinterpret_cast<intptr_t>(ShellExecuteW(nullptr, nullptr, L"http://10.0.0.1", nullptr, nullptr, 1)),
            32);
  std::vector<RecordedStart> starts = recorder.WaitForStarts(2);
  close(leak);
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_EQ(starts[0].args, std::vector<std::string>{"smb://10.0.0.1/"});
  EXPECT_EQ(starts[1].args, std::vector<std::string>{"http://10.0.0.1"});
  for (const RecordedStart& s : starts) {
    EXPECT_EQ(s.stdinTarget, "/dev/null");
    EXPECT_EQ(std::count(s.fds.begin(), s.fds.end(), 97), 0);
  }
  EXPECT_EQ(WaitForNoZombies(), 0);
}

// With an empty PATH, neither xdg-open nor umount can be found. The print verb, an empty file and
// an empty command start nothing; the 200 ms pause lets a late start show up before the check.
TEST(ShellOpen, FailsQuietlyWithoutXdgOpenOrForAnotherVerb) {
  testsupport::TempDir empty;
  {
    testsupport::ScopedEnv path("PATH", empty.path().c_str());
    EXPECT_LE(reinterpret_cast<intptr_t>(ShellExecuteW(nullptr, L"open", L"\\\\10.0.0.1", nullptr, nullptr, 1)),
              32);
    EXPECT_LE(WinExec({"umount", "/x"}, 0), 31u);
  }
  CommandRecorder recorder({"xdg-open"});
  EXPECT_LE(reinterpret_cast<intptr_t>(ShellExecuteW(nullptr, L"print", L"http://x", nullptr, nullptr, 1)), 32);
  EXPECT_LE(reinterpret_cast<intptr_t>(ShellExecuteW(nullptr, L"open", L"", nullptr, nullptr, 1)), 32);
  EXPECT_LE(WinExec({}, 0), 31u);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_TRUE(recorder.Starts().empty());
}

// Quotes, $( ), backticks, a 600-character piece and an empty piece each arrive as one argument.
// The marker never appearing shows that no shell ran them. A return above 31 means success.
TEST(WinExec, HandsOverEveryPieceWholeWithoutAShell) {
  CommandRecorder recorder({"umount"});
  testsupport::TempDir dir;
  const std::string marker = dir.path() + "/ran";
  std::vector<std::string> pieces = {"umount",        "/mnt/a b",        "$(touch " + marker + ")",
                                     "`touch " + marker + "`", "; touch " + marker, "'\"*?|&<>",
                                     std::string(600, 'x'), ""};
  EXPECT_GT(WinExec(pieces, 0), 31u);
  std::vector<RecordedStart> starts = recorder.WaitForStarts(1);
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].args, std::vector<std::string>(pieces.begin() + 1, pieces.end()));
  EXPECT_EQ(starts[0].stdinTarget, "/dev/null");
  EXPECT_EQ(starts[0].stdoutTarget, "/dev/null");  // hidden: its output goes nowhere
  EXPECT_NE(access(marker.c_str(), F_OK), 0);
  EXPECT_EQ(WaitForNoZombies(), 0);
}

}  // namespace
