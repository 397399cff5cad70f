/*
 * Builds the small layout files the layout tests load, and points XDG_DATA_HOME at a temporary
 * folder for the whole run. CtrlXml makes one CtrlInfo element from a full set of defaults, edited
 * by an override string. LayoutXml wraps controls and strings in a single dialog whose Standard
 * section has every dialog field filled in. LayoutFiles writes such text into a folder of its own,
 * and ShellFolder reports the folder the program derives once the environment has set the
 * variable.
 */
#include "layout_test_support.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <regex>
#include <utility>
#include <vector>

#include "support/workfolder.h"

namespace layouttest {

namespace {

// Points the shared shell folder into a temporary folder for the whole run.
class ShellFolderEnvironment : public ::testing::Environment {
 public:
  // The overwrite flag 1 replaces whatever value the calling environment had, so the program's
  // shell folder lands in the temporary folder.
  void SetUp() override { setenv("XDG_DATA_HOME", data_.path().c_str(), 1); }

 private:
  // Lives as long as the environment object; gtest owns that object after
  // AddGlobalTestEnvironment.
  testsupport::TempDir data_;
};

// Runs during static initialisation, so the environment is registered before any test starts.
const bool kRegistered = [] {
  ::testing::AddGlobalTestEnvironment(new ShellFolderEnvironment);
  return true;
}();

}  // namespace

std::wstring ShellFolder() {
  (void)kRegistered;
  return GetShellFolderPath();
}

std::string LayoutFiles::Write(const std::string& name, const std::string& bytes) {
  std::string path = temp_.path() + "/" + name;
  // A failed write records a test failure, but the path is still returned.
  EXPECT_TRUE(testsupport::WriteFile(path, bytes)) << path;
  return path;
}

std::string CtrlXml(int id, const std::string& overrides) {
  // These defaults are the reference Log In button's values, so a control built without overrides
  // raises no warning.
  std::vector<std::pair<std::string, std::string>> attributes = {
      {"CtrlID", std::to_string(id)},
      {"CtrlBGPath", "\\TesqaSearchTools\\Picture\\ButtonMax.png"},
      {"CtrlBGStatusCount", "4"},
      {"CtrlBGColor", "255,255,255"},
      {"CtrlBorderColor", "126,157,185"},
      {"CtrlPaintMode", "4"},
      {"CtrlClass", "StandardButton"},
      {"CtrlStyle", "WS_CHILD|WS_VISIBLE"},
      {"CtrlPosType", "3"},
      {"CtrlPos", "18,210,79,23"},
      {"CtrlShow", "5"},
      {"CtrlText", "Log In"},
      {"CtrlTextOffSet", "0,6"},
      {"CtrlTextColor", "244,245,247"},
      {"CtrlFont", "Tahoma"},
      {"CtrlFontSize", "12"},
      {"CtrlDiscrip", "Log In Button"},
  };
  // Name="value" replaces (or adds) an attribute, !Name leaves it out.
  static const std::regex kOverride(R"re((!?)(\w+)(?:="([^"]*)")?)re");
  // Each match is one override: an optional '!', a name, and an optional ="value". For example,
  // "!CtrlFont CtrlText=\"Hi\"" drops CtrlFont and then sets CtrlText to Hi. A later override of
  // the same name overwrites an earlier one.
  for (std::sregex_iterator it(overrides.begin(), overrides.end(), kOverride), end; it != end; ++it) {
    bool remove = (*it)[1].length() > 0;
    std::string name = (*it)[2];
    bool found = false;
    for (auto a = attributes.begin(); a != attributes.end(); ++a) {
      if (a->first != name) continue;
      found = true;
      if (remove)
        attributes.erase(a);
      else
        a->second = (*it)[3];
      // erase invalidates `a`, so the loop must stop right after it.
      break;
    }
    // A new name is appended after the defaults. Removing a name that is not there does nothing.
    if (!found && !remove) attributes.emplace_back(name, (*it)[3]);
  }
  std::string xml = "<CtrlInfo";
  for (const auto& a : attributes) xml += " " + a.first + "=\"" + a.second + "\"";
  return xml + " />";
}

std::string LayoutXml(const std::string& ctrls, const std::string& strings, const std::string& dialogAttributes) {
  // dialogAttributes is spliced straight after "<DialogInfo ", so callers can change the id or
  // drop attributes. Every line ends in CRLF.
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<WindowInformation>\r\n<DialogInfo " + dialogAttributes +
         ">\r\n<Standard DialogBGPath=\"\\TesqaSearchTools\\Picture\\SearchDevice_BlackGround.png\" "
         "DialogBGColor=\"255,255,255\" DlgPaintMode=\"8\" DlgTextOffSet=\"0,0\" DlgTextColor=\"244,245,247\" "
         "DialogFont=\"Tahoma\" DialogFontSize=\"12\" DialogPos=\"0,0,328,245\">\r\n" +
         ctrls + "\r\n</Standard>\r\n" + strings + "\r\n</DialogInfo>\r\n</WindowInformation>\r\n";
}

void ExpectRect(const RECT& actual, const RECT& expected) {
  // One expectation per member, so a failure names the edge that differs.
  EXPECT_EQ(actual.left, expected.left);
  EXPECT_EQ(actual.top, expected.top);
  EXPECT_EQ(actual.right, expected.right);
  EXPECT_EQ(actual.bottom, expected.bottom);
}

}  // namespace layouttest
