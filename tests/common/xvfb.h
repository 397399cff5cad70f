// A virtual X server for tests that need a real display: Xvfb on a free
// display number (it picks one itself and reports it through -displayfd),
// optionally with a window manager (openbox) on it, both ended with
// SIGTERM when the object goes. Nothing here touches the machine's own
// display.
#pragma once

#include <memory>
#include <string>

#include "common/process.h"

namespace testsupport {

class VirtualDisplay {
 public:
  // Starts Xvfb with one 800 x 600 screen; with `windowManager` also
  // openbox, and waits until it manages the screen.
  explicit VirtualDisplay(bool windowManager);
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  // ":N", or empty when the server did not start (see error()).
  const std::string& name() const { return name_; }
  const std::string& error() const { return error_; }

  // Whether the programs the display tests drive it with are installed.
  static bool ToolsInstalled(std::string* missing);

 private:
  int serverPid_ = -1;
  std::unique_ptr<Process> windowManager_;
  std::string name_, error_;
};

}  // namespace testsupport
