// The x11 backend's events: what the display reports about this process's
// windows, turned into NativeEvents for the window layer one at a time.
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <cairo-xlib.h>

#include "platform/ui/loop.h"
#include "platform/drivers/x11/x11_backend.h"

namespace platform {
namespace x11 {

namespace {

// Carries Shift, Control and the first three buttons as MK_ flags; Alt (Mod1) is not among them,
// so OnKey sets `alt` separately.
UINT Mods(unsigned state) {
  UINT m = 0;
  if (state & ShiftMask) m |= MK_SHIFT;
  if (state & ControlMask) m |= MK_CONTROL;
  if (state & Button1Mask) m |= MK_LBUTTON;
  if (state & Button2Mask) m |= MK_MBUTTON;
  if (state & Button3Mask) m |= MK_RBUTTON;
  return m;
}

// Both cases of a letter give the upper-case code, e.g. XK_c gives 'A' + 2 = 'C'. F1 to F12 rely
// on their keysyms being consecutive. A keysym not listed gives 0, which OnKey drops.
UINT VirtualKey(KeySym k) {
  if (k >= XK_a && k <= XK_z) return static_cast<UINT>('A' + (k - XK_a));
  if (k >= XK_A && k <= XK_Z) return static_cast<UINT>('A' + (k - XK_A));
  if (k >= XK_0 && k <= XK_9) return static_cast<UINT>('0' + (k - XK_0));
  if (k >= XK_F1 && k <= XK_F12) return static_cast<UINT>(VK_F1 + (k - XK_F1));
  switch (k) {
    case XK_Return: case XK_KP_Enter: return VK_RETURN;
    case XK_Escape: return VK_ESCAPE;
    case XK_Tab: case XK_ISO_Left_Tab: return VK_TAB;
    case XK_BackSpace: return VK_BACK;
    case XK_space: return VK_SPACE;
    case XK_Left: case XK_KP_Left: return VK_LEFT;
    case XK_Right: case XK_KP_Right: return VK_RIGHT;
    case XK_Up: case XK_KP_Up: return VK_UP;
    case XK_Down: case XK_KP_Down: return VK_DOWN;
    case XK_Home: case XK_KP_Home: return VK_HOME;
    case XK_End: case XK_KP_End: return VK_END;
    case XK_Prior: case XK_KP_Prior: return VK_PRIOR;
    case XK_Next: case XK_KP_Next: return VK_NEXT;
    case XK_Insert: return VK_INSERT;
    case XK_Delete: case XK_KP_Delete: return VK_DELETE;
    case XK_Shift_L: case XK_Shift_R: return VK_SHIFT;
    case XK_Control_L: case XK_Control_R: return VK_CONTROL;
    case XK_Alt_L: case XK_Alt_R: return VK_MENU;
    case XK_Menu: return VK_APPS;
  }
  return 0;
}

NativeEvent Event(NativeEvent::Kind kind) {
  NativeEvent e{kind};
  return e;
}

// A pointer event: where it is in the window and on the screen, and the
// keys and buttons held.
template <class XPointerEvent>
NativeEvent PointerEvent(NativeEvent::Kind kind, const XPointerEvent& e) {
  NativeEvent out = Event(kind);
  out.pt = POINT{e.x, e.y};
  out.screen = POINT{e.x_root, e.y_root};
  out.mods = Mods(e.state);
  return out;
}

}  // namespace

// Stops as soon as handling an event has posted a message, so the loop can dispatch it before
// reading more X events. It also stops when XPending finds nothing more. Events may still be
// queued on return, which Pending reports.
void X11Backend::DispatchEvents() {
  size_t before = PostedCount();
  while (PostedCount() == before && XPending(dpy)) {
    XEvent ev;
    XNextEvent(dpy, &ev);
    Handle(ev);
  }
}

// Events for windows not in `windows` are ignored. Map and unmap only update `mapped_` and reach
// the window layer not at all.
void X11Backend::Handle(XEvent& ev) {
  auto it = windows.find(ev.xany.window);
  if (it == windows.end()) return;
  X11Window* w = it->second;
  switch (ev.type) {
    case Expose: return OnExpose(w, ev.xexpose);
    case MotionNotify: return OnMotion(w, ev);
    case EnterNotify: return OnEnter(w, ev.xcrossing);
    case LeaveNotify: return OnLeave(w, ev.xcrossing);
    case ButtonPress:
    case ButtonRelease: return OnButton(w, ev.xbutton);
    case KeyPress:
    case KeyRelease: return OnKey(w, ev.xkey);
    case FocusIn:
    case FocusOut: return OnFocus(w, ev.xfocus);
    case ClientMessage: return OnClientMessage(w, ev);
    case ConfigureNotify: return OnConfigure(w, ev.xconfigure);
    case PropertyNotify: return OnProperty(w, ev.xproperty);
    case MapNotify: w->mapped_ = true; return;
    case UnmapNotify: w->mapped_ = false; return;
  }
}

void X11Backend::OnExpose(X11Window* w, const XExposeEvent& e) {
  NativeEvent out = Event(NativeEvent::kExpose);
  out.rect = RECT{e.x, e.y, e.x + e.width, e.y + e.height};
  HandleNativeEvent(w->hwnd_, out);
}

void X11Backend::OnMotion(X11Window* w, XEvent& ev) {
  // Of the moves that follow one another in the queue only the newest
  // position counts; a move after a press or a release stays after it.
  XEvent next;
  // Only consecutive motion events of this same window are swallowed. A press, release or other
  // event in between ends the run, so the order of presses and moves is kept.
  while (XEventsQueued(dpy, QueuedAfterReading) > 0 && XPeekEvent(dpy, &next) && next.type == MotionNotify &&
         next.xmotion.window == w->win_)
    XNextEvent(dpy, &ev);
  const XMotionEvent& e = ev.xmotion;
  lastTime = e.time;
  NativeEvent out = PointerEvent(NativeEvent::kMotion, e);
  lastRoot = out.screen;
  HandleNativeEvent(w->hwnd_, out);
}

// A pointer event tells where the window is: its root position less its
// window position. A window manager that reparents the window and then
// moves its frame does not always say so with a configure event, and a
// window layer that has the window elsewhere hit-tests the press wrongly.
void X11Backend::FollowOrigin(X11Window* w, int x, int y) {
  RECT known;
  // Nothing is sent when the window layer cannot give the rect or already has this origin. For
  // example, x_root 500 at x 20 puts the left edge at 480.
  if (!GetWindowRect(w->hwnd_, &known) || (known.left == x && known.top == y)) return;
  NativeEvent moved = Event(NativeEvent::kConfigure);
  // The size is the last one a configure event reported, so only the origin changes.
  moved.rect = RECT{x, y, x + w->width_, y + w->height_};
  HandleNativeEvent(w->hwnd_, moved);
}

void X11Backend::OnEnter(X11Window* w, const XCrossingEvent& e) {
  // `hwnd` is read before FollowOrigin because handling the configure event may destroy the
  // window. IsWindow then tells, and `w` is not touched again in that case.
  HWND hwnd = w->hwnd_;
  FollowOrigin(w, e.x_root - e.x, e.y_root - e.y);
  if (!IsWindow(hwnd)) return;
  lastTime = e.time;
  HandleNativeEvent(w->hwnd_, PointerEvent(NativeEvent::kMotion, e));
}

void X11Backend::OnLeave(X11Window* w, const XCrossingEvent& e) {
  // Crossings caused by a grab or ungrab, or by the pointer moving into a child X window, are not
  // the pointer leaving.
  if (e.mode != NotifyNormal || e.detail == NotifyInferior) return;
  HandleNativeEvent(w->hwnd_, Event(NativeEvent::kLeave));
}

void X11Backend::OnButton(X11Window* w, const XButtonEvent& e) {
  HWND hwnd = w->hwnd_;
  if (e.type == ButtonPress) FollowOrigin(w, e.x_root - e.x, e.y_root - e.y);
  if (!IsWindow(hwnd)) return;
  lastTime = e.time;
  NativeEvent out = PointerEvent(NativeEvent::kMotion, e);
  lastRoot = out.screen;
  unsigned b = e.button;
  // Buttons 4 and 5 scroll vertically and 6 and 7 horizontally. Only the press counts. Buttons 4
  // and 7 give +WHEEL_DELTA, and 5 and 6 give -WHEEL_DELTA. Buttons above 7 are dropped.
  if (b >= 4 && b <= 7) {
    if (e.type == ButtonRelease) return;
    out.kind = NativeEvent::kWheel;
    out.horizontal = b >= 6;
    out.wheel = (b == 4 || b == 7) ? WHEEL_DELTA : -WHEEL_DELTA;
  } else if (b >= 1 && b <= 3) {
    out.kind = e.type == ButtonPress ? NativeEvent::kButtonDown : NativeEvent::kButtonUp;
    out.button = static_cast<int>(b);
  } else {
    return;
  }
  HandleNativeEvent(w->hwnd_, out);
}

void X11Backend::OnKey(X11Window* w, XKeyEvent& e) {
  lastTime = e.time;
  char buf[16] = {};
  KeySym sym = 0;
  // One byte is kept back so the text stays zero-terminated. A character is passed only when
  // XLookupString yields exactly one byte, so multi-byte text gives no `ch`.
  int n = XLookupString(&e, buf, sizeof buf - 1, &sym, nullptr);
  NativeEvent out = Event(e.type == KeyPress ? NativeEvent::kKeyDown : NativeEvent::kKeyUp);
  out.vk = VirtualKey(sym);
  if (!out.vk) return;
  out.mods = Mods(e.state);
  out.alt = (e.state & Mod1Mask) != 0;
  // Going through unsigned char keeps a byte such as 0xE9 at 0x00E9 instead of a negative value.
  if (n == 1) out.ch = static_cast<wchar_t>(static_cast<unsigned char>(buf[0]));
  HandleNativeEvent(w->hwnd_, out);
}

void X11Backend::OnFocus(X11Window* w, const XFocusChangeEvent& e) {
  // Focus moving with the pointer or into a child X window does not change which top-level window
  // has focus, so it is not reported.
  if (e.detail == NotifyPointer || e.detail == NotifyInferior) return;
  HandleNativeEvent(w->hwnd_, Event(e.type == FocusIn ? NativeEvent::kFocusIn : NativeEvent::kFocusOut));
}

void X11Backend::OnClientMessage(X11Window* w, XEvent& ev) {
  if (ev.xclient.message_type != atoms[kWmProtocols]) return;
  Atom what = static_cast<Atom>(ev.xclient.data.l[0]);
  if (what == atoms[kWmDeleteWindow]) {
    HandleNativeEvent(w->hwnd_, Event(NativeEvent::kCloseRequest));
  } else if (what == atoms[kNetWmPing]) {
    // The ping is answered as EWMH asks: the same message, addressed to the root, goes back to the
    // window manager.
    ev.xclient.window = root;
    XSendEvent(dpy, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
  }
}

void X11Backend::OnConfigure(X11Window* w, const XConfigureEvent& e) {
  int x = e.x, y = e.y;
  // A synthetic configure event from the window manager carries root coordinates. A real one is
  // relative to the parent, which after reparenting is the frame, so the origin is translated to
  // the root.
  if (!e.send_event) {
    ::Window child;
    XTranslateCoordinates(dpy, w->win_, root, 0, 0, &x, &y, &child);
  }
  // The kept size is at least 1 by 1, and the cairo surface follows it. The rect sent on uses the
  // size as reported.
  w->width_ = std::max(1, e.width);
  w->height_ = std::max(1, e.height);
  if (w->xsurface_) cairo_xlib_surface_set_size(w->xsurface_, w->width_, w->height_);
  NativeEvent out = Event(NativeEvent::kConfigure);
  out.rect = RECT{x, y, x + e.width, y + e.height};
  HandleNativeEvent(w->hwnd_, out);
}

void X11Backend::OnProperty(X11Window* w, const XPropertyEvent& e) {
  // Only the two state properties matter. A new event goes out only when the minimised state
  // actually changes, so repeated property updates with the same state send nothing.
  if (e.atom != atoms[kWmState] && e.atom != atoms[kNetWmState]) return;
  bool iconic = IsIconic(w->win_);
  if (iconic == w->iconic_) return;
  w->iconic_ = iconic;
  HandleNativeEvent(w->hwnd_, Event(iconic ? NativeEvent::kIconic : NativeEvent::kRestored));
}

}  // namespace x11
}  // namespace platform
