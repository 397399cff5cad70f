// The x11 display driver's entry for the driver table: picked by
// LANSCOUT_BACKEND=x11, or when DISPLAY is set and LANSCOUT_BACKEND is not.
// Brings in no Xlib header, so the program can install it.
#pragma once

#include "platform/ui/display_driver.h"

namespace platform {
namespace x11 {

DisplayDriver Driver();

}  // namespace x11
}  // namespace platform
