// What the window layer tells a screen-reader bridge, and what it lets
// windows say about themselves for it.
//
// The layer keeps no accessibility state of its own: it reports changes
// (a window made or gone, focus, text, enabled or shown, activation, a
// list's rows and selection) to one observer, and with no observer
// installed each report is one test of a null pointer. The bridge that
// installs the observer (platform/accessibility) asks the windows
// themselves for everything else, through the ordinary window calls.
//
// Windows may name their role; without one the bridge derives it from the
// window's class and dialog code (push buttons, list views, top-level
// frames).
//
// The loop can also watch the descriptors of one outside event source (the
// bridge's GLib main context): it polls them with its own and hands the
// results back, so that the source's work runs on the window thread.
#pragma once

#include <poll.h>

#include <cstdint>
#include <vector>

#include "platform/ui/winuser.h"

namespace platform {

enum class AccessibleEvent {
  kCreated,        // the window exists, with its parent
  kDestroyed,      // the window goes (its children went before)
  kFocus,          // the focus moved to the window (null: to none)
  kNameChanged,    // its text changed
  kStateChanged,   // enabled or shown changed
  kActivated,      // a top-level window became the active one
  kDeactivated,    // ... stopped being it
  kListRows,       // a list view's rows or their texts changed
  kListSelection,  // a list view's selection changed
  kListFocusRow,   // a list view's focused row changed (detail: the row)
};

class AccessibilityObserver {
 public:
  virtual ~AccessibilityObserver() = default;
  virtual void OnAccessibleEvent(AccessibleEvent event, HWND hwnd, int detail) = 0;
};

// One observer at a time; null removes it.
void SetAccessibilityObserver(AccessibilityObserver* observer);

namespace detail {
extern AccessibilityObserver* g_accessibilityObserver;
}

inline void NotifyAccessibility(AccessibleEvent event, HWND hwnd, int detail = 0) {
  if (detail::g_accessibilityObserver) detail::g_accessibilityObserver->OnAccessibleEvent(event, hwnd, detail);
}

// What a window is for a screen reader, when its class does not say it.
enum class AccessibleRole : uint8_t {
  kDefault,  // from the class (button, list view, top-level frame, panel)
  kLabel,    // a text that names or explains
  kStatus,   // a text whose changes are read out as they happen
  kImage,    // a picture
  kHidden,   // not shown to screen readers
};
void SetAccessibleRole(HWND hwnd, AccessibleRole role);
AccessibleRole GetAccessibleRole(HWND hwnd);

// The outside event source the loop watches while it waits.
class LoopSource {
 public:
  virtual ~LoopSource() = default;
  // Adds the descriptors to watch; returns how long the loop may wait at
  // most (ms, -1 no limit).
  virtual int Prepare(std::vector<pollfd>& fds) = 0;
  // After the wait: the descriptors added, with their results; runs what
  // is due.
  virtual void Dispatch(pollfd* fds, size_t count) = 0;
};
void SetLoopSource(LoopSource* source);
// The source set with SetLoopSource, or null.
LoopSource* CurrentLoopSource();

}  // namespace platform
