#include <cstdio>

#include "app/command_line.h"
#include "platform/drivers/headless/headless.h"
#include "platform/drivers/x11/x11_driver.h"
#include "platform/kernel/app.h"
#include "platform/ui/display_driver.h"

int main(int argc, char** argv) {
  // The display drivers, before anything may need a window: x11 when
  // DISPLAY is set, headless when LANSCOUT_BACKEND=headless asks for it.
  platform::InstallDisplayDrivers({platform::x11::Driver(), platform::headless::Driver()});
  int status = HandleCommandLine(argc, argv, stdout, stderr);
  if (status >= 0) return status;
  return AfxWinMain(argc, argv);
}
