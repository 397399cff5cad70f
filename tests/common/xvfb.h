// A virtual X server for the tests and benchmarks that need a real
// display: Xvfb on a display number it picks itself and reports once it
// accepts connections (-displayfd), so the first client never races its
// start and two servers never share a display; optionally with a window
// manager (openbox) on it. Both are stopped with SIGTERM and waited for,
// so that Xvfb removes its /tmp/.X<n>-lock and socket. Nothing here touches
// the machine's own display.
#pragma once

#include <memory>
#include <string>

#include "common/process.h"

namespace testsupport {

class VirtualDisplay {
 public:
  // Starts Xvfb with one screen of that size; with `windowManager` also
  // openbox, and waits until it manages the screen.
  explicit VirtualDisplay(bool windowManager = false, const std::string& screen = "800x600x24");
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  // ":N", or empty when the server did not start (see error()).
  const std::string& name() const { return name_; }
  const std::string& error() const { return error_; }
  bool ok() const { return !name_.empty() && error_.empty(); }
  // Stops the window manager and the server and waits for them (also done
  // by the destructor).
  void Stop();

  // Whether the programs the display tests with a window manager drive it
  // with are installed (Xvfb, openbox, xprop, xdotool).
  static bool ToolsInstalled(std::string* missing);

 private:
  int serverPid_ = -1;
  std::unique_ptr<Process> windowManager_;
  std::string name_, error_;
};

}  // namespace testsupport
