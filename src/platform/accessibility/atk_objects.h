// Inside the accessibility bridge: the ATK objects that stand for the
// program (the application root), its windows and a list view's cells and
// column headers, and what the window layer's reports do to them.
#pragma once

#include <atk/atk.h>

#include "platform/ui/accessibility.h"

namespace platform {
namespace accessibility {

// The root of the program's tree: the application, named by the title of
// its first titled window. Owned here; made on first use.
AtkObject* ApplicationObject();
// The object of a window (made on first use, kept until the window goes);
// null for no window.
AtkObject* WindowObject(HWND hwnd);
// Turns the window layer's reports into ATK signals.
void HandleAccessibleEvent(AccessibleEvent event, HWND hwnd, int detail);
// Drops every object (the bridge has left the bus).
void ReleaseObjects();

// The AtkUtil class functions the bridge calls: the root, the toolkit's
// name, and the global event listeners it hooks its signal forwarding in
// with.
void InstallAtkUtil();

}  // namespace accessibility
}  // namespace platform
