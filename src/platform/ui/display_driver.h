// The table of display drivers: what a driver library offers the program,
// and how the program installs it at start-up. What a driver implements is
// described in backend.h; this header brings in no drawing or display
// library, so that the program's entry can include it.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>

namespace platform {

class Backend;

// One entry of the driver table.
struct DisplayDriver {
  // What LANSCOUT_BACKEND names it by.
  const char* name = nullptr;
  // The environment variable that picks this driver when LANSCOUT_BACKEND
  // is not set, as DISPLAY does x11; null when only the name picks it.
  const char* defaultWhenSet = nullptr;
  // Opens the display; null with `error` set when it cannot.
  std::unique_ptr<Backend> (*open)(std::string* error) = nullptr;
};

// Adds the drivers to the table, in the order in which their variables
// are looked at; a driver of a name already there replaces that entry, an
// entry without a name or an open function is left out. The program
// installs its drivers before its first window: the first window starts
// the driver the environment picks (see RequireBackend in backend.h).
void InstallDisplayDrivers(std::initializer_list<DisplayDriver> drivers);

}  // namespace platform
