// The skinned dialog on a virtual X server with a window manager: a press
// in the caption band, on the dialog or on a label lying there, moves the
// window with the mouse through the window manager until release, wherever
// the window manager put the window; a press below the band does not.
// Skipped when the X tools are not installed.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <thread>

#include "common/process.h"
#include "common/xvfb.h"
#include "skin/skinned_dialog.h"

using testsupport::Process;
using testsupport::ProcessOptions;
using testsupport::RunProcess;

namespace {

const std::string kSource = LANSCOUT_SOURCE_DIR;
const std::string kProbe = std::string(LANSCOUT_BINARY_DIR) + "/tests/skin/skin_probe";

class X11Drag : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string missing;
    if (!testsupport::VirtualDisplay::ToolsInstalled(&missing)) GTEST_SKIP() << missing << " is not installed";
    display = std::make_unique<testsupport::VirtualDisplay>(true);
    ASSERT_TRUE(display->error().empty()) << display->error();
    skintest::InstallLayout(data.path(), kSource + "/resources/layouts/150-en.xml", kSource + "/resources/picture");
    options.env["DISPLAY"] = display->name();
    options.env["LANSCOUT_BACKEND"] = "";
    options.env["XDG_DATA_HOME"] = data.path();
    options.env["XDG_RUNTIME_DIR"] = runtime.path();
    options.timeout = std::chrono::seconds(60);
  }
  std::string X(const std::vector<std::string>& argv) { return RunProcess(argv, options).out; }
  // The top-left corner of the window on the screen.
  CPoint Where(const std::string& id) {
    std::istringstream out(X({"xdotool", "getwindowgeometry", "--shell", id}));
    CPoint p(-1, -1);
    for (std::string line; std::getline(out, line);) {
      if (line.rfind("X=", 0) == 0) p.x = std::stoi(line.substr(2));
      if (line.rfind("Y=", 0) == 0) p.y = std::stoi(line.substr(2));
    }
    return p;
  }
  // Presses at (x, y) of the window, drags by (60, 40) in steps, releases;
  // how far the window went.
  CSize Drag(const std::string& id, int x, int y) {
    CPoint start = Where(id);
    std::string at = std::to_string(start.x + x) + " " + std::to_string(start.y + y);
    auto move = [&](int dx, int dy) {
      return std::vector<std::string>{"mousemove", std::to_string(start.x + x + dx), std::to_string(start.y + y + dy),
                                      "sleep", "0.15"};
    };
    std::vector<std::string> argv{"xdotool", "mousemove", std::to_string(start.x + x), std::to_string(start.y + y),
                                  "sleep", "0.2", "mousedown", "1", "sleep", "0.3"};
    for (auto step : {move(20, 10), move(40, 25), move(60, 40)}) argv.insert(argv.end(), step.begin(), step.end());
    for (const char* s : {"sleep", "0.3", "mouseup", "1", "sleep", "0.4"}) argv.push_back(s);
    EXPECT_EQ(RunProcess(argv, options).exitCode, 0);
    CPoint end = Where(id);
    return CSize(end.x - start.x, end.y - start.y);
  }

  std::unique_ptr<testsupport::VirtualDisplay> display;
  testsupport::TempDir data, runtime;
  ProcessOptions options;
};

TEST_F(X11Drag, TheCaptionBandMovesTheWindowThroughTheWindowManager) {
  Process probe({kProbe}, options);
  std::string id;
  for (int i = 0; i < 200 && id.empty(); ++i) {
    std::string out = X({"xdotool", "search", "--onlyvisible", "--name", "Voyalink"});
    id = out.substr(0, out.find('\n'));
    if (id.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  ASSERT_FALSE(id.empty());
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(Drag(id, 200, 20), CSize(60, 40));   // the dialog's band
  EXPECT_EQ(Drag(id, 100, 15), CSize(60, 40));   // the title label, in the band
  EXPECT_EQ(Drag(id, 5, 150), CSize(0, 0));      // below the band
  probe.Kill();
  if (HasFailure()) {
    testsupport::ProcessResult r = probe.Wait();
    ADD_FAILURE() << "the dialog said:\n" << r.out << r.err;
  }
}

}  // namespace
