// Showing, enabling, moving and sizing windows (SetWindowPos and what is
// built on it), the z-order and activation.
#include <algorithm>

#include "platform/ui/accessibility.h"
#include "platform/ui/backend.h"
#include "platform/ui/input.h"
#include "platform/ui/paint.h"
#include "platform/ui/ui_state.h"
#include "platform/ui/window_impl.h"
#include "platform/ui/scale.h"

using namespace platform;

// ---- showing, enabling, moving ------------------------------------------------------

BOOL ShowWindow(HWND hwnd, int cmd) {
  // Returns whether the window was visible before the call, on every path, including those that
  // stop early because a handler destroyed the window.
  WindowImpl* w = W(hwnd);
  if (!w) return FALSE;
  bool was = w->Visible();
  // Only the three no-activate commands carry SWP_NOACTIVATE; every other command lets showing a
  // top-level window activate it.
  UINT activate = (cmd == SW_SHOWNA || cmd == SW_SHOWNOACTIVATE || cmd == SW_SHOWMINNOACTIVE) ? SWP_NOACTIVATE : 0;
  switch (cmd) {
    case SW_HIDE:
      if (!was) return FALSE;
      CallProc(w, WM_SHOWWINDOW, FALSE, 0);
      // A WM_SHOWWINDOW handler may destroy the window, so the handle is looked up again before w
      // is touched; the same check follows each CallProc below.
      if (!W(hwnd)) return TRUE;
      SetWindowPosImpl(w, nullptr, 0, 0, 0, 0,
                       SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE, false);
      return TRUE;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
      // A hidden window is shown before it is minimized; with SW_MINIMIZE or SW_SHOWMINIMIZED,
      // showing it may also activate it.
      if (!was) {
        CallProc(w, WM_SHOWWINDOW, TRUE, 0);
        if (!W(hwnd)) return FALSE;
        SetWindowPosImpl(w, nullptr, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | activate,
                         false);
      }
      // Windows without top are only shown; only those with top become iconic and notify the
      // native window.
      if (w->top && !w->iconic) {
        w->iconic = true;
        w->style |= WS_MINIMIZE;
        if (w->top->native) w->top->native->Minimize();
        CallProc(w, WM_SIZE, SIZE_MINIMIZED, 0);
      }
      return was;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
      // Leaving the iconic state reports the client size packed by MAKELPARAM (a 640 x 480 client
      // gives low word 640, high word 480), repaints everything, then falls through to the show or
      // activate step.
      if (w->top && w->iconic) {
        w->iconic = false;
        w->style &= ~WS_MINIMIZE;
        if (w->top->native) w->top->native->Restore();
        CallProc(w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(w->ClientWidth(), w->ClientHeight()));
        if (!W(hwnd)) return was;
        InvalidateImpl(w, nullptr, true);
      }
      [[fallthrough]];
    default:
      if (was) {
        // An already visible window is only activated, and only when the command allows
        // activation.
        if (!activate && w->top) Activate(w, false);
        return TRUE;
      }
      CallProc(w, WM_SHOWWINDOW, TRUE, 0);
      if (!W(hwnd)) return FALSE;
      SetWindowPosImpl(w, nullptr, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | activate,
                       false);
      return FALSE;
  }
}

BOOL IsWindowVisible(HWND hwnd) {
  WindowImpl* w = W(hwnd);
  return w && ReallyVisible(w) ? TRUE : FALSE;
}

BOOL IsIconic(HWND hwnd) {
  WindowImpl* w = W(hwnd);
  return w && w->iconic ? TRUE : FALSE;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  WindowImpl* w = W(hwnd);
  if (!w) return FALSE;
  // Returns the previous disabled state; asking for the current state changes nothing and sends no
  // WM_ENABLE (enable TRUE on an enabled window returns FALSE).
  BOOL wasDisabled = w->Enabled() ? FALSE : TRUE;
  if (!!enable == !wasDisabled) return wasDisabled;
  UiState& ui = Ui();
  if (enable) {
    w->style &= ~WS_DISABLED;
  } else {
    w->style |= WS_DISABLED;
    // Capture is released only when this exact window holds it, but focus is cleared when it sits
    // anywhere in the disabled subtree.
    if (ui.capture == hwnd) ReleaseCapture();
    if (ui.focus && InSubtree(w, ui.focus)) SetFocus(nullptr);
  }
  // Each step checks the handle again because WM_ENABLE may destroy the window.
  if (W(hwnd)) CallProc(w, WM_ENABLE, enable ? TRUE : FALSE, 0);
  if (W(hwnd)) NotifyAccessibility(AccessibleEvent::kStateChanged, hwnd);
  return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
  WindowImpl* w = W(hwnd);
  return w && w->Enabled() ? TRUE : FALSE;
}

// Never changes z-order or activation; repaint FALSE only adds SWP_NOREDRAW.
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  WindowImpl* w = W(hwnd);
  if (!w) return FALSE;
  return SetWindowPosImpl(w, nullptr, x, y, width, height,
                          SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW), false);
}

namespace platform {

// fromDisplay marks requests that came from the display backend, so the native window is not asked
// to activate again; for other requests it is asked even when this window is already active.
void Activate(WindowImpl* top, bool fromDisplay) {
  UiState& ui = Ui();
  if (!top || top->destroyed) return;
  HWND hwnd = top->handle;
  if (!fromDisplay && top->top && top->top->native) {
    if (ui.activationToken.empty()) {
      top->top->native->Activate();
    } else {
      top->top->native->ActivateWithToken(ui.activationToken);
    }
  }
  if (ui.active == hwnd) return;
  // The old window is deactivated before ui.active changes, so it gets WA_INACTIVE before the new
  // one gets WA_ACTIVE with the old handle (possibly null) in lParam.
  HWND old = ui.active;
  if (WindowImpl* o = W(old)) Deactivate(o);
  ui.active = hwnd;
  NotifyAccessibility(AccessibleEvent::kActivated, hwnd);
  CallProc(top, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(old));
}

// Does nothing unless top is active; focus inside it is saved in lastFocus before being cleared,
// and a destroyed window still clears ui.active but gets no WM_ACTIVATE.
void Deactivate(WindowImpl* top) {
  UiState& ui = Ui();
  if (ui.active != top->handle) return;
  if (ui.focus && InSubtree(top, ui.focus)) {
    top->top->lastFocus = ui.focus;
    SetFocus(nullptr);
  }
  ui.active = nullptr;
  NotifyAccessibility(AccessibleEvent::kDeactivated, top->handle);
  if (!top->destroyed) CallProc(top, WM_ACTIVATE, WA_INACTIVE, 0);
}

namespace {

// Moves the window in the z-order of its siblings (or of the top-level
// windows, where HWND_TOPMOST and HWND_NOTOPMOST also change the topmost
// state); true when it moved.
bool Restack(WindowImpl* w, HWND after, bool fromDisplay) {
  // The front of each vector is the top of the z-order: HWND_TOP inserts at the front, HWND_BOTTOM
  // appends. Among children, HWND_TOPMOST and HWND_NOTOPMOST act as HWND_TOP, and any other target
  // that is not another sibling leaves the order alone and returns false.
  if (w->parent) {
    auto& sib = w->parent->children;
    WindowImpl* afterImpl = W(after);
    if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST || after == HWND_BOTTOM ||
        (afterImpl && afterImpl->parent == w->parent && afterImpl != w)) {
      sib.erase(std::remove(sib.begin(), sib.end(), w), sib.end());
      if (after == HWND_BOTTOM) {
        sib.push_back(w);
      } else if (afterImpl) {
        // Siblings [A, B, C] with w = A and after = B become [B, C] after the erase, then [B, A,
        // C].
        sib.insert(std::find(sib.begin(), sib.end(), afterImpl) + 1, w);
      } else {
        sib.insert(sib.begin(), w);
      }
      return true;
    }
  } else {
    auto& tops = Ui().tops;
    bool wasTopmost = (w->exStyle & WS_EX_TOPMOST) != 0;
    // The topmost bit is changed before reinsertion so InsertTopLevel places w by its new state.
    if (after == HWND_TOPMOST) w->exStyle |= WS_EX_TOPMOST;
    if (after == HWND_NOTOPMOST) w->exStyle &= ~WS_EX_TOPMOST;
    tops.erase(std::remove(tops.begin(), tops.end(), w), tops.end());
    WindowImpl* afterImpl = W(after);
    if (after == HWND_BOTTOM) {
      tops.push_back(w);
    } else if (afterImpl && !afterImpl->parent && afterImpl != w) {
      tops.insert(std::find(tops.begin(), tops.end(), afterImpl) + 1, w);
    } else {
      // Unknown or unsuitable targets fall back to InsertTopLevel, so a top-level restack always
      // reports a change.
      InsertTopLevel(w);
    }
    bool topmost = (w->exStyle & WS_EX_TOPMOST) != 0;
    if (w->top && w->top->native && !fromDisplay) {
      if (topmost != wasTopmost) w->top->native->SetTopmost(topmost);
      if (after != HWND_BOTTOM) w->top->native->Raise();
    }
    return true;
  }
  return false;
}

}  // namespace

BOOL SetWindowPosImpl(WindowImpl* w, HWND insertAfter, int x, int y, int cx, int cy, UINT flags,
                      bool fromDisplay) {
  HWND hwnd = w->handle;
  // NOMOVE and NOSIZE are replaced by the current values so WM_WINDOWPOSCHANGING sees the
  // effective position; whatever the handler leaves in pos, flags and insert-after included, is
  // what gets applied.
  WINDOWPOS pos{hwnd, insertAfter, x, y, cx, cy, flags};
  if (flags & SWP_NOMOVE) pos.x = w->rect.left, pos.y = w->rect.top;
  if (flags & SWP_NOSIZE) pos.cx = w->Width(), pos.cy = w->Height();
  if (!(flags & SWP_NOSENDCHANGING)) {
    CallProc(w, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    if (!W(hwnd)) return FALSE;
  }
  // Negative sizes from the caller or the handler become zero.
  pos.cx = std::max(0, pos.cx);
  pos.cy = std::max(0, pos.cy);
  RECT oldRect = w->rect;
  RECT newRect{pos.x, pos.y, pos.x + pos.cx, pos.y + pos.cy};
  bool moved = newRect.left != oldRect.left || newRect.top != oldRect.top;
  bool sized = pos.cx != w->Width() || pos.cy != w->Height();
  bool wasVisible = w->Visible();
  // show and hide are set only when visibility actually changes.
  bool show = (pos.flags & SWP_SHOWWINDOW) && !wasVisible;
  bool hide = (pos.flags & SWP_HIDEWINDOW) && wasVisible;
  bool redraw = !(pos.flags & SWP_NOREDRAW);
  RECT oldClient = w->client;

  // The area it leaves in its parent.
  if (w->parent && wasVisible && redraw && (moved || sized || hide)) InvalidateUnder(w, oldRect);

  // The rectangle is stored before CalcClient so the client area is computed from it; the window
  // may be gone afterwards.
  w->rect = newRect;
  if (moved || sized || (pos.flags & SWP_FRAMECHANGED)) {
    CalcClient(w, true);
    if (!W(hwnd)) return FALSE;
  }
  // Client changes decide the NOSIZE and NOMOVE bits of WM_WINDOWPOSCHANGED: moving a window by 10
  // pixels without resizing it adds SWP_NOSIZE.
  bool clientSized = w->ClientWidth() != oldClient.right - oldClient.left ||
                     w->ClientHeight() != oldClient.bottom - oldClient.top;
  bool clientMoved = moved || w->client.left != oldClient.left || w->client.top != oldClient.top;

  // Restacking uses the handler's hwndInsertAfter, not the argument.
  bool zChanged = !(pos.flags & SWP_NOZORDER) && Restack(w, pos.hwndInsertAfter, fromDisplay);

  if (show) w->style |= WS_VISIBLE;
  if (hide) w->style &= ~WS_VISIBLE;

  // For windows with top, the native geometry is pushed only for requests not from the display,
  // and only a resize or show repaints; a plain move does not.
  if (w->top) {
    if (sized) EnsureBackBuffer(w);
    NativeWindow* native = w->top->native.get();
    if (native && !fromDisplay && (moved || sized)) native->SetGeometry(ToDeviceWindow(w->rect));
    if (native && (show || hide)) native->SetVisible(show);
    if (sized || show) {
      InvalidateImpl(w, nullptr, true);
      InvalidateFrame(w);
    }
  } else if (w->Visible() && redraw && (moved || sized || show || zChanged || (pos.flags & SWP_FRAMECHANGED))) {
    InvalidateImpl(w, nullptr, true);
    InvalidateFrame(w);
  }

  if (show || hide) NotifyAccessibility(AccessibleEvent::kStateChanged, hwnd);
  // Showing activates unless NOACTIVATE is given, hiding the active window deactivates it, and a
  // restack of a visible window without NOACTIVATE activates it too, as BringWindowToTop relies
  // on.
  if (w->top && show && !(pos.flags & SWP_NOACTIVATE)) Activate(w, fromDisplay);
  if (w->top && hide && Ui().active == hwnd) Deactivate(w);
  if (w->top && zChanged && !show && !(pos.flags & SWP_NOACTIVATE) && w->Visible()) Activate(w, fromDisplay);
  if (!W(hwnd)) return TRUE;

  // pos is refreshed from the final rectangle before WM_WINDOWPOSCHANGED, which is sent only when
  // something changed; FRAMECHANGED is read from the caller's flags here.
  pos.x = w->rect.left;
  pos.y = w->rect.top;
  pos.cx = w->Width();
  pos.cy = w->Height();
  if (!clientSized) pos.flags |= SWP_NOSIZE;
  if (!clientMoved) pos.flags |= SWP_NOMOVE;
  if (moved || sized || show || hide || zChanged || (flags & SWP_FRAMECHANGED))
    CallProc(w, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
  return TRUE;
}

}  // namespace platform

// The only entry here that sets the last error for an unknown handle.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  WindowImpl* w = W(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return SetWindowPosImpl(w, insertAfter, x, y, cx, cy, flags, false);
}

BOOL BringWindowToTop(HWND hwnd) { return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

// Works on the top-level window of any window in it: it is raised without activation and then
// activated directly, whether or not it is visible.
BOOL SetForegroundWindow(HWND hwnd) {
  WindowImpl* w = TopOf(W(hwnd));
  if (!w) return FALSE;
  SetWindowPosImpl(w, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE, false);
  Activate(w, false);
  return TRUE;
}

HWND GetForegroundWindow() { return Ui().active; }

// Returns the previously active window even when hwnd is unknown and nothing changes.
HWND SetActiveWindow(HWND hwnd) {
  HWND old = Ui().active;
  if (WindowImpl* w = TopOf(W(hwnd))) Activate(w, false);
  return old;
}

HWND GetActiveWindow() { return Ui().active; }
