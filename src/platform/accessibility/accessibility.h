// Screen readers: the program's windows on the desktop's accessibility bus
// (AT-SPI2), as ATK objects that the ATK bridge (libatk-bridge) puts on
// the bus, the way toolkits other than GTK and Qt do it. The bridge speaks
// the whole D-Bus side (registering with the registry, the object cache,
// the interfaces' methods and properties, event forwarding) and comes with
// at-spi2-core, so it stays in step with the protocol; what is ours is only
// the description of our windows.
//
// Each window of the window layer is one ATK object, made when a client
// first asks for it: top-level windows are frames (named by their title),
// push buttons have a "click" action, a list view is a table whose
// children are its cells (with column headers and the Selection
// interface), labels and status texts carry their text (a status text's
// changes are announced). Focus, selection, state and text changes reach
// the bus as the user moves.
//
// Nothing of it runs without an accessibility bus: FindAccessibilityBus
// only reads the environment and looks for the bus launcher's socket, and
// the bridge library is loaded only when that finds one.
#pragma once

#include <string>

namespace platform {
namespace accessibility {

// The address of the accessibility bus, found without connecting to
// anything: AT_SPI_BUS_ADDRESS when set, else the socket that
// at-spi-bus-launcher makes for this display ($XDG_RUNTIME_DIR/at-spi/
// bus_<display number>, or bus without a display). Empty when there is
// none.
std::string FindAccessibilityBus();

// When there is a bus: loads the ATK bridge, hooks the window layer's
// reports and the loop, and registers the program on the bus (named by
// the title of its first window). False (and nothing changed) without a bus, or when
// the bridge library is missing or fails; the program runs on either way.
bool StartAccessibility();
// Leaves the bus (before the windows go).
void StopAccessibility();
// Whether the program is on the bus.
bool AccessibilityRunning();

}  // namespace accessibility
}  // namespace platform
