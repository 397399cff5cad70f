// The port-67 notice's text: the command it names must be the exact one a
// user can paste, whatever characters the executable's path holds.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "common/process.h"
#include "discovery/port_notice.h"

namespace {

// What /bin/sh makes of `word` as the single argument of printf.
std::string ThroughShell(const std::string& word) {
  testsupport::ProcessResult r = testsupport::RunProcess({"/bin/sh", "-c", "printf '%s|' " + word});
  EXPECT_EQ(r.exitCode, 0) << word << ": " << r.err;
  return r.out;
}

TEST(PortNotice, ShellWordIsOneWordThatReadsBackUnchanged) {
  struct Case {
    std::string path;
    bool plain;  // printed as it is
  };
  const Case cases[] = {
      {"/usr/bin/lanscout", true},
      {"/home/ann/src/lanscout-1.0/build/lanscout", true},
      {"/home/ann/my builds/lanscout", false},
      {"/tmp/it's here/lanscout-scan", false},
      {"/tmp/$HOME`id`;rm -rf x/lanscout", false},
      {"/tmp/*?[a]/lanscout", false},
      {"/tmp/\"quoted\"\\back/lanscout", false},
      {"/tmp/ümlaut/lanscout", false},
      {"", false},
  };
  for (const Case& c : cases) {
    std::string word = ShellWord(c.path);
    EXPECT_EQ(word == c.path, c.plain) << c.path << " became " << word;
    EXPECT_EQ(ThroughShell(word), c.path + "|") << c.path << " became " << word;
  }
}

TEST(PortNotice, LineNamesTheProgramThePortAndTheCommand) {
  EXPECT_EQ(PrivilegedPortNotice("lanscout", 67, "/opt/lan scout/lanscout"),
            "lanscout: cannot bind UDP port 67 (permission denied), so the broadcast search is off; "
            "to turn it on, run: sudo setcap cap_net_bind_service=+ep '/opt/lan scout/lanscout'");
  // No path to name: the command still says what to run, on what.
  EXPECT_EQ(PrivilegedPortNotice("lanscout-scan", 67, ""),
            "lanscout-scan: cannot bind UDP port 67 (permission denied), so the broadcast search is off; "
            "to turn it on, run: sudo setcap cap_net_bind_service=+ep <path of lanscout-scan>");
}

TEST(PortNotice, RunningExecutableIsThisTestAbsolute) {
  std::string path = RunningExecutablePath();
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path.front(), '/');
  EXPECT_EQ(access(path.c_str(), X_OK), 0) << path;
  EXPECT_NE(path.find("discovery_test"), std::string::npos) << path;
}

}  // namespace
