// Installs both display drivers before main, as the program does at its
// start, for the test programs that open windows: the environment then
// picks one by the program's rules (DISPLAY set: x11;
// LANSCOUT_BACKEND=headless: headless).
#include "platform/drivers/headless/headless.h"
#include "platform/drivers/x11/x11_driver.h"
#include "platform/ui/display_driver.h"

namespace {

[[maybe_unused]] const bool installed = [] {
  platform::InstallDisplayDrivers({platform::x11::Driver(), platform::headless::Driver()});
  return true;
}();

}  // namespace
