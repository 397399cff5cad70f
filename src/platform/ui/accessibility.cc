// The window layer's side of accessibility: the observer, the roles windows
// name, and the outside event source of the loop.
#include "platform/ui/accessibility.h"

#include "platform/ui/window_impl.h"

namespace platform {

namespace detail {
AccessibilityObserver* g_accessibilityObserver = nullptr;
}

namespace {
LoopSource* g_loopSource = nullptr;
}

void SetAccessibilityObserver(AccessibilityObserver* observer) { detail::g_accessibilityObserver = observer; }

void SetAccessibleRole(HWND hwnd, AccessibleRole role) {
  if (WindowImpl* w = W(hwnd)) w->accessibleRole = static_cast<uint8_t>(role);
}

AccessibleRole GetAccessibleRole(HWND hwnd) {
  WindowImpl* w = W(hwnd);
  return w ? static_cast<AccessibleRole>(w->accessibleRole) : AccessibleRole::kDefault;
}

void SetLoopSource(LoopSource* source) { g_loopSource = source; }

LoopSource* CurrentLoopSource() { return g_loopSource; }

}  // namespace platform
