// The table of display drivers, and the one the environment picks when
// the first window needs a display.
#include "platform/ui/backend.h"

#include <errno.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/kernel/app.h"
#include "platform/kernel/textconv.h"
#include "platform/ui/desktop_windows.h"
#include "platform/ui/scale.h"

namespace platform {

namespace {

std::unique_ptr<Backend>& Current() {
  static auto* b = new std::unique_ptr<Backend>();
  return *b;
}

std::vector<DisplayDriver>& Table() {
  static auto* table = new std::vector<DisplayDriver>();
  return *table;
}

const DisplayDriver* Named(const std::string& name) {
  for (const DisplayDriver& d : Table())
    if (name == d.name) return &d;
  return nullptr;
}

// The first driver whose variable is set, in the order of the table.
const DisplayDriver* ByEnvironment() {
  for (const DisplayDriver& d : Table()) {
    const char* value = d.defaultWhenSet ? std::getenv(d.defaultWhenSet) : nullptr;
    if (value && value[0]) return &d;
  }
  return nullptr;
}

// "x11 or headless": the names of the installed drivers.
std::string Names() {
  std::string out;
  for (size_t i = 0; i < Table().size(); ++i) {
    if (i) out += i + 1 == Table().size() ? " or " : ", ";
    out += Table()[i].name;
  }
  return out.empty() ? "none is installed" : "use " + out;
}

// The driver the environment asks for; null with `error` set when none.
const DisplayDriver* Choose(std::string* error) {
  const char* requested = std::getenv("LANSCOUT_BACKEND");
  if (requested && requested[0]) {
    if (const DisplayDriver* d = Named(requested)) return d;
    *error = std::string("LANSCOUT_BACKEND=") + requested + " names no backend (" + Names() + ")";
    return nullptr;
  }
  if (const DisplayDriver* d = ByEnvironment()) return d;
  *error = "cannot show a window: no display (DISPLAY is not set); set LANSCOUT_BACKEND=headless to run "
           "without one";
  return nullptr;
}

// Sets the window layer's device scale from the desktop the backend shows
// (once, when it starts; not when the program has fixed one already). A
// test display has no desktop: its scale is what the program sets
// (SetDeviceScale), else 1, whatever the environment of the tests says.
void ApplyDesktopScale(Backend* b) {
  if (DeviceScaleFixed() || b->IsHeadless()) return;
  std::string dpi = b->XftDpi();
  SetDeviceScale(ChooseScale(dpi.c_str(), std::getenv("GDK_SCALE"), std::getenv("LANSCOUT_SCALE")));
}

// Starts the backend; on failure `error` says why.
Backend* Start(std::string* error) {
  if (Current()) return Current().get();
  if (const DisplayDriver* d = Choose(error)) Current() = d->open(error);
  if (Current()) ApplyDesktopScale(Current().get());
  return Current().get();
}

}  // namespace

std::string ProgramName() {
  if (CWinApp* app = AfxGetApp())
    if (app->m_pszExeName && app->m_pszExeName[0]) return WideToAnsi(app->m_pszExeName);
  return program_invocation_short_name ? program_invocation_short_name : "lanscout";
}

void InstallDisplayDrivers(std::initializer_list<DisplayDriver> drivers) {
  for (const DisplayDriver& d : drivers) {
    if (!d.name || !d.open) continue;
    auto same = std::find_if(Table().begin(), Table().end(),
                             [&](const DisplayDriver& t) { return std::strcmp(t.name, d.name) == 0; });
    if (same != Table().end())
      *same = d;
    else
      Table().push_back(d);
  }
}

Backend* CurrentBackend() { return Current().get(); }

DesktopWindows* CurrentDesktopWindows() {
  Backend* b = CurrentBackend();
  return b ? b->Desktop() : nullptr;
}

Backend* TryBackend() {
  std::string error;
  return Start(&error);
}

Backend* RequireBackend() {
  std::string error;
  if (Backend* b = Start(&error)) return b;
  std::fprintf(stderr, "%s: %s\n", ProgramName().c_str(), error.c_str());
  std::fflush(stderr);
  std::exit(1);
}

}  // namespace platform
