// The x11 backend: one X window per top-level window, without decorations
// unless it has a caption, with a taskbar entry, title, class "lanscout",
// icon, XShape from the window's region, the move by the window manager,
// topmost and activation by the window manager's protocols, and the client
// windows of other programs.
#include "platform/ui/backend.h"

#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/extensions/shape.h>
#include <X11/keysym.h>
#include <cairo-xlib.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>
#include <map>

#include "platform/kernel/textconv.h"

namespace platform {

namespace {

// Installed as the Xlib error handler in the constructor, so protocol errors (for example a
// request about a foreign window that has just gone away) are dropped instead of going to Xlib's
// default handler, which ends the process.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

// Milliseconds since the first call: the static start is taken on that first call, so the first
// result is 0 and later ones only grow, unaffected by changes to the wall clock.
uint64_t SteadyMs() {
  using namespace std::chrono;
  static const steady_clock::time_point start = steady_clock::now();
  return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now() - start).count());
}

class X11Backend;

// The native side of one window-layer HWND: one top-level X window plus a cairo surface that draws
// on it. The backend finds it by X window id to route events to hwnd_.
class X11Window : public NativeWindow {
 public:
  X11Window(X11Backend* b, HWND hwnd, const NativeWindowParams& p);
  ~X11Window() override;
  void SetTitle(const std::wstring& title) override;
  void SetGeometry(const RECT& screen) override;
  void SetVisible(bool visible) override;
  void SetShape(const Region* shape) override;
  void SetIcons(HICON big, HICON small) override;
  void SetTopmost(bool topmost) override;
  void Raise() override;
  void Activate() override;
  void Minimize() override;
  void Restore() override;
  void Present(cairo_surface_t* back, const Region& dirty) override;
  bool BeginMove(POINT screen) override;
  void SetCursor(PointerShape shape) override;
  unsigned long NativeId() const override { return win_; }

  // Publishes position and size to the window manager; a window that is not resizable also gets
  // min and max equal to that size, so a fixed 300x200 window is pinned at 300x200.
  void SetSizeHints(int w, int h, int x, int y);

  X11Backend* b_;
  HWND hwnd_;
  ::Window win_ = 0;
  // Draws straight onto win_; Present copies the back buffer into it, and its size follows width_
  // and height_ on every geometry change.
  cairo_surface_t* xsurface_ = nullptr;
  // At least 1 each: the last size set here or reported by ConfigureNotify. FollowOrigin builds
  // its rectangle from them.
  int width_ = 1, height_ = 1;
  bool resizable_ = false;
  // Set at once by SetVisible and again by MapNotify and UnmapNotify; SetTopmost and Activate
  // choose their path by it.
  bool mapped_ = false;
  bool topmost_ = false;
  // The last minimized state passed on, so PropertyNotify reports only changes.
  bool iconic_ = false;
  // The shape last defined, so SetCursor skips repeated XDefineCursor calls.
  PointerShape cursor_ = PointerShape::kArrow;
};

// Owns the display connection, the interned atoms, the font cursors and the map from X window id
// to X11Window. The loop waits on EventFd, then DispatchEvents reads events and Handle turns each
// into a NativeEvent for the HWND.
class X11Backend : public Backend {
 public:
  explicit X11Backend(Display* d) : dpy(d) {
    screen = DefaultScreen(dpy);
    root = RootWindow(dpy, screen);
    visual = DefaultVisual(dpy, screen);
    depth = DefaultDepth(dpy, screen);
    // Set before any other request, so errors of everything that follows are ignored.
    XSetErrorHandler(IgnoreErrors);
    // The order must match the enum below, because atoms[k] is the atom of names[k]; the
    // static_assert checks only the count.
    const char* names[] = {"WM_PROTOCOLS", "WM_DELETE_WINDOW", "_NET_WM_PING", "_NET_WM_NAME", "UTF8_STRING",
                           "_MOTIF_WM_HINTS", "_NET_WM_ICON", "_NET_WM_STATE", "_NET_WM_STATE_ABOVE",
                           "_NET_WM_STATE_HIDDEN", "_NET_ACTIVE_WINDOW", "_NET_WM_MOVERESIZE", "_NET_SUPPORTED",
                           "_NET_CLIENT_LIST", "_NET_CLIENT_LIST_STACKING", "_NET_WM_PID", "WM_STATE",
                           "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_DIALOG"};
    static_assert(sizeof(names) / sizeof(names[0]) == kAtomCount, "atom table");
    // One round trip for all names; with only_if_exists False missing atoms are created, so every
    // entry is usable.
    XInternAtoms(dpy, const_cast<char**>(names), kAtomCount, False, atoms);
    // SetCursor indexes this table with static_cast<int>(PointerShape), so its order is the order
    // of the PointerShape values.
    const unsigned shapes[] = {XC_left_ptr, XC_hand2, XC_xterm, XC_watch, XC_crosshair, XC_fleur,
                               XC_sb_v_double_arrow, XC_sb_h_double_arrow, XC_bottom_right_corner,
                               XC_bottom_left_corner, XC_X_cursor};
    // 11 is the length of both shapes and cursors.
    for (int i = 0; i < 11; ++i) cursors[i] = XCreateFontCursor(dpy, shapes[i]);
    // Read once; Supports consults only this list, so a window manager that starts later is not
    // seen.
    ReadSupported();
  }
  // Closing the connection frees on the server every resource it still holds, cursors and windows
  // included.
  ~X11Backend() override { XCloseDisplay(dpy); }

  const char* Name() const override { return "x11"; }
  bool IsHeadless() const override { return false; }
  // The window is entered in the map as soon as it exists, so its events are routed; the X11Window
  // destructor removes it.
  std::unique_ptr<NativeWindow> CreateNativeWindow(HWND hwnd, const NativeWindowParams& params) override {
    auto w = std::make_unique<X11Window>(this, hwnd, params);
    windows[w->win_] = w.get();
    return w;
  }
  int EventFd() override { return ConnectionNumber(dpy); }
  void Flush() override { XFlush(dpy); }
  // QueuedAlready counts only events Xlib has already read, without touching the socket; data
  // still on the socket is what EventFd reports.
  bool Pending() override { return XEventsQueued(dpy, QueuedAlready) > 0; }
  void DispatchEvents() override;
  uint64_t NowMs() override { return SteadyMs(); }
  SIZE ScreenSize() override { return SIZE{DisplayWidth(dpy, screen), DisplayHeight(dpy, screen)}; }
  void EnumForeign(std::vector<ForeignInfo>& out) override;
  void ForeignChildren(unsigned long id, std::vector<ForeignInfo>& out) override;
  bool ForeignInfoOf(unsigned long id, ForeignInfo& out) override;
  bool CloseForeign(unsigned long id) override;
  // True only for windows this backend created and has not yet destroyed.
  bool IsOwnNativeId(unsigned long id) override { return windows.count(id) != 0; }

  enum {
    kWmProtocols,
    kWmDeleteWindow,
    kNetWmPing,
    kNetWmName,
    kUtf8String,
    kMotifWmHints,
    kNetWmIcon,
    kNetWmState,
    kNetWmStateAbove,
    kNetWmStateHidden,
    kNetActiveWindow,
    kNetWmMoveResize,
    kNetSupported,
    kNetClientList,
    kNetClientListStacking,
    kNetWmPid,
    kWmState,
    kNetWmWindowType,
    kNetWmWindowTypeNormal,
    kNetWmWindowTypeDialog,
    kAtomCount
  };

  // False when no window manager announced the atom in _NET_SUPPORTED.
  bool Supports(int atom) const { return std::find(supported.begin(), supported.end(), atoms[atom]) != supported.end(); }
  // A 32-bit client message about w with five longs, sent to the root with the substructure masks:
  // the way EWMH requests reach the window manager.
  void SendToRoot(::Window w, Atom type, long a, long b, long c, long d, long e) {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = type;
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = a;
    ev.xclient.data.l[1] = b;
    ev.xclient.data.l[2] = c;
    ev.xclient.data.l[3] = d;
    ev.xclient.data.l[4] = e;
    XSendEvent(dpy, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
  }
  std::wstring TitleOf(::Window w);
  std::vector<Atom> AtomList(::Window w, Atom property);
  std::vector<::Window> WindowList(::Window w, Atom property);
  void ReadSupported() { supported = AtomList(root, atoms[kNetSupported]); }

  Display* dpy;
  int screen;
  ::Window root;
  Visual* visual;
  int depth;
  Atom atoms[kAtomCount];
  Cursor cursors[11];
  std::vector<Atom> supported;
  std::map<::Window, X11Window*> windows;
  Time lastTime = CurrentTime;
  POINT lastRoot{};

 private:
  void Handle(XEvent& ev);
  void FollowOrigin(X11Window* w, int x, int y);
};

// ---- properties --------------------------------------------------------------------------

std::vector<Atom> X11Backend::AtomList(::Window w, Atom property) {
  // Up to 4096 items of an ATOM property. An absent property or another type or format gives an
  // empty list; data is freed in every case.
  std::vector<Atom> out;
  Atom type;
  int format;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  // Offset and length count 32-bit units. With format 32 Xlib returns each item as a C long, which
  // is why the data reads as Atom.
  if (XGetWindowProperty(dpy, w, property, 0, 4096, False, XA_ATOM, &type, &format, &n, &after, &data) == 0 &&
      data && format == 32) {
    auto* a = reinterpret_cast<Atom*>(data);
    out.assign(a, a + n);
  }
  if (data) XFree(data);
  return out;
}

// As AtomList for WINDOW properties, with room for 65536 ids, since client lists can be long.
std::vector<::Window> X11Backend::WindowList(::Window w, Atom property) {
  std::vector<::Window> out;
  Atom type;
  int format;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(dpy, w, property, 0, 65536, False, XA_WINDOW, &type, &format, &n, &after, &data) == 0 &&
      data && format == 32) {
    auto* a = reinterpret_cast<::Window*>(data);
    out.assign(a, a + n);
  }
  if (data) XFree(data);
  return out;
}

// Prefers _NET_WM_NAME as UTF-8, falls back to WM_NAME when that is empty or absent; empty when
// neither gives text.
std::wstring X11Backend::TitleOf(::Window w) {
  Atom type;
  int format;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  std::wstring title;
  if (XGetWindowProperty(dpy, w, atoms[kNetWmName], 0, 4096, False, atoms[kUtf8String], &type, &format, &n, &after,
                         &data) == 0 &&
      data && format == 8) {
    title = Utf8ToWide(std::string(reinterpret_cast<char*>(data), n));
  }
  if (data) XFree(data);
  if (!title.empty()) return title;
  XTextProperty text{};
  // WM_NAME may come in another encoding; the conversion yields UTF-8 either way and only the
  // first string of the list is used.
  if (XGetWMName(dpy, w, &text) && text.value) {
    char** list = nullptr;
    int count = 0;
    if (Xutf8TextPropertyToTextList(dpy, &text, &list, &count) >= 0 && count > 0 && list) {
      title = Utf8ToWide(list[0]);
      XFreeStringList(list);
    }
    XFree(text.value);
  }
  return title;
}

// Always true: a window without a class hint gets ForeignClassName of two empty strings, and
// errors about a vanished id are swallowed by IgnoreErrors.
bool X11Backend::ForeignInfoOf(unsigned long id, ForeignInfo& out) {
  out.id = id;
  XClassHint hint{};
  std::string instance, cls;
  if (XGetClassHint(dpy, id, &hint)) {
    // Each string Xlib allocated is copied, then freed.
    if (hint.res_name) instance = hint.res_name, XFree(hint.res_name);
    if (hint.res_class) cls = hint.res_class, XFree(hint.res_class);
  }
  out.className = ForeignClassName(instance, cls);
  out.title = TitleOf(id);
  return true;
}

// Sources in order of preference: the manager's stacking list, its plain client list, then a scan
// of the root's children.
void X11Backend::EnumForeign(std::vector<ForeignInfo>& out) {
  std::vector<::Window> list = WindowList(root, atoms[kNetClientListStacking]);
  if (list.empty()) list = WindowList(root, atoms[kNetClientList]);
  if (list.empty()) {
    // No window manager keeps a list: the root's mapped children that name
    // a class.
    ::Window r, p, *kids = nullptr;
    unsigned n = 0;
    if (XQueryTree(dpy, root, &r, &p, &kids, &n)) {
      for (unsigned i = 0; i < n; ++i) {
        XWindowAttributes a;
        XClassHint hint{};
        // Unmapped and override-redirect windows (menus, tooltips) are skipped; the class hint is
        // only checked for existence, its strings freed at once.
        if (!XGetWindowAttributes(dpy, kids[i], &a) || a.map_state != IsViewable || a.override_redirect) continue;
        if (!XGetClassHint(dpy, kids[i], &hint)) continue;
        if (hint.res_name) XFree(hint.res_name);
        if (hint.res_class) XFree(hint.res_class);
        list.push_back(kids[i]);
      }
      if (kids) XFree(kids);
    }
  }
  // Both lists run from the bottom of the stack.
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    // Walking backwards puts the topmost window first in out.
    ForeignInfo info;
    ForeignInfoOf(*it, info);
    out.push_back(info);
  }
}

// XQueryTree lists children from bottom to top of the stacking order, so the loop runs backwards
// and gives the topmost first, as EnumForeign does. Nothing is added when the query fails.
void X11Backend::ForeignChildren(unsigned long id, std::vector<ForeignInfo>& out) {
  ::Window r, p, *kids = nullptr;
  unsigned n = 0;
  if (!XQueryTree(dpy, id, &r, &p, &kids, &n)) return;
  // i-- > 0 runs i from n-1 down to 0 and does nothing for n == 0 despite i being unsigned.
  for (unsigned i = n; i-- > 0;) {
    ForeignInfo info;
    ForeignInfoOf(kids[i], info);
    out.push_back(info);
  }
  if (kids) XFree(kids);
}

// Only a window that lists WM_DELETE_WINDOW in WM_PROTOCOLS gets a close request; otherwise false
// and nothing is sent. Sent to the window itself with no event mask, which delivers it to the
// client that created it, and flushed so it leaves at once.
bool X11Backend::CloseForeign(unsigned long id) {
  Atom* protocols = nullptr;
  int n = 0;
  bool deletable = false;
  if (XGetWMProtocols(dpy, id, &protocols, &n)) {
    for (int i = 0; i < n; ++i) deletable = deletable || protocols[i] == atoms[kWmDeleteWindow];
    XFree(protocols);
  }
  if (!deletable) return false;
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = id;
  ev.xclient.message_type = atoms[kWmProtocols];
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = static_cast<long>(atoms[kWmDeleteWindow]);
  ev.xclient.data.l[1] = CurrentTime;
  XSendEvent(dpy, id, False, NoEventMask, &ev);
  XFlush(dpy);
  return true;
}

// ---- events ------------------------------------------------------------------------------

UINT Mods(unsigned state) {
  // X modifier and button state as MK_ flags; ShiftMask | Button1Mask gives MK_SHIFT | MK_LBUTTON.
  // Alt is not among them; key events carry it separately.
  UINT m = 0;
  if (state & ShiftMask) m |= MK_SHIFT;
  if (state & ControlMask) m |= MK_CONTROL;
  if (state & Button1Mask) m |= MK_LBUTTON;
  if (state & Button2Mask) m |= MK_MBUTTON;
  if (state & Button3Mask) m |= MK_RBUTTON;
  return m;
}

// Letters of either case give uppercase codes (XK_c and XK_C both give 'C'), digits and F1 to F12
// go by offset, keypad navigation keys share the main keys' codes. Any other keysym gives 0, which
// makes Handle drop the key.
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

void X11Backend::DispatchEvents() {
  // Reading stops right after an event whose handling posted a message, so that message runs
  // before further X events; otherwise everything XPending reports is drained.
  size_t before = PostedCount();
  while (PostedCount() == before && XPending(dpy)) {
    XEvent ev;
    XNextEvent(dpy, &ev);
    Handle(ev);
  }
}

// A pointer event tells where the window is: its root position less its
// window position. A window manager that reparents the window and then
// moves its frame does not always say so with a configure event, and a
// window layer that has the window elsewhere hit-tests the press wrongly.
void X11Backend::FollowOrigin(X11Window* w, int x, int y) {
  RECT known;
  // A failing GetWindowRect means the HWND is gone; an equal origin needs no event. The synthetic
  // configure keeps width_ and height_, so only the position changes: x_root 500 and x 20 give
  // origin 480.
  if (!GetWindowRect(w->hwnd_, &known) || (known.left == x && known.top == y)) return;
  NativeEvent moved{NativeEvent::kConfigure};
  moved.rect = RECT{x, y, x + w->width_, y + w->height_};
  HandleNativeEvent(w->hwnd_, moved);
}

void X11Backend::Handle(XEvent& ev) {
  // Events for windows not made here, or already destroyed, are ignored.
  auto it = windows.find(ev.xany.window);
  if (it == windows.end()) return;
  X11Window* w = it->second;
  HWND hwnd = w->hwnd_;
  // Starts as a motion event; each case that reports something else sets kind.
  NativeEvent out{NativeEvent::kMotion};
  switch (ev.type) {
    case Expose:
      out.kind = NativeEvent::kExpose;
      out.rect = RECT{ev.xexpose.x, ev.xexpose.y, ev.xexpose.x + ev.xexpose.width, ev.xexpose.y + ev.xexpose.height};
      HandleNativeEvent(hwnd, out);
      return;
    case MotionNotify: {
      // Of the moves that follow one another in the queue only the newest
      // position counts; a move after a press or a release stays after it.
      XEvent next;
      // QueuedAfterReading also reads data waiting on the socket, so moves not yet queued are
      // merged too; ev is overwritten, so the fields below come from the newest move of this
      // window.
      while (XEventsQueued(dpy, QueuedAfterReading) > 0 && XPeekEvent(dpy, &next) &&
             next.type == MotionNotify && next.xmotion.window == w->win_)
        XNextEvent(dpy, &ev);
      // lastTime becomes the timestamp of Activate's request; lastRoot keeps the last pointer
      // position on the screen.
      lastTime = ev.xmotion.time;
      out.pt = POINT{ev.xmotion.x, ev.xmotion.y};
      out.screen = POINT{ev.xmotion.x_root, ev.xmotion.y_root};
      out.mods = Mods(ev.xmotion.state);
      lastRoot = out.screen;
      HandleNativeEvent(hwnd, out);
      return;
    }
    case EnterNotify:
      // The origin is corrected first; if handling that configure destroyed the window, IsWindow
      // stops here. Entering is reported as a plain move.
      FollowOrigin(w, ev.xcrossing.x_root - ev.xcrossing.x, ev.xcrossing.y_root - ev.xcrossing.y);
      if (!IsWindow(hwnd)) return;
      lastTime = ev.xcrossing.time;
      out.pt = POINT{ev.xcrossing.x, ev.xcrossing.y};
      out.screen = POINT{ev.xcrossing.x_root, ev.xcrossing.y_root};
      out.mods = Mods(ev.xcrossing.state);
      HandleNativeEvent(hwnd, out);
      return;
    case LeaveNotify:
      // Crossings caused by grabs or ungrabs, or by the pointer entering a child window, are not a
      // real leave.
      if (ev.xcrossing.mode != NotifyNormal || ev.xcrossing.detail == NotifyInferior) return;
      out.kind = NativeEvent::kLeave;
      HandleNativeEvent(hwnd, out);
      return;
    case ButtonPress:
    case ButtonRelease: {
      // Only a press corrects the origin, since the press is what gets hit-tested.
      if (ev.type == ButtonPress) FollowOrigin(w, ev.xbutton.x_root - ev.xbutton.x, ev.xbutton.y_root - ev.xbutton.y);
      if (!IsWindow(hwnd)) return;
      lastTime = ev.xbutton.time;
      out.pt = POINT{ev.xbutton.x, ev.xbutton.y};
      out.screen = POINT{ev.xbutton.x_root, ev.xbutton.y_root};
      lastRoot = out.screen;
      out.mods = Mods(ev.xbutton.state);
      unsigned b = ev.xbutton.button;
      // X reports the wheel as buttons 4 to 7: 4 and 7 give +WHEEL_DELTA, 5 and 6 give
      // -WHEEL_DELTA, 6 and 7 horizontal. Only the press counts as a notch; buttons above 7 are
      // ignored.
      if (b >= 4 && b <= 7) {
        if (ev.type == ButtonRelease) return;
        out.kind = NativeEvent::kWheel;
        out.horizontal = b >= 6;
        out.wheel = (b == 4 || b == 7) ? WHEEL_DELTA : -WHEEL_DELTA;
      } else if (b >= 1 && b <= 3) {
        out.kind = ev.type == ButtonPress ? NativeEvent::kButtonDown : NativeEvent::kButtonUp;
        out.button = b == 1 ? 1 : b == 2 ? 2 : 3;
      } else {
        return;
      }
      HandleNativeEvent(hwnd, out);
      return;
    }
    case KeyPress:
    case KeyRelease: {
      lastTime = ev.xkey.time;
      char buf[16] = {};
      KeySym sym = 0;
      // The keysym comes with Shift and Caps Lock applied; buf leaves room for a terminator. A
      // one-byte result becomes ch as a Latin-1 code unit, any other length gives no character.
      int n = XLookupString(&ev.xkey, buf, sizeof buf - 1, &sym, nullptr);
      out.kind = ev.type == KeyPress ? NativeEvent::kKeyDown : NativeEvent::kKeyUp;
      out.vk = VirtualKey(sym);
      // Keys with no virtual code send nothing, even when they produce text.
      if (!out.vk) return;
      out.mods = Mods(ev.xkey.state);
      out.alt = (ev.xkey.state & Mod1Mask) != 0;
      if (n == 1) out.ch = static_cast<wchar_t>(static_cast<unsigned char>(buf[0]));
      HandleNativeEvent(hwnd, out);
      return;
    }
    case FocusIn:
    case FocusOut:
      // NotifyPointer and NotifyInferior changes do not move the focus into or out of this window
      // itself.
      if (ev.xfocus.detail == NotifyPointer || ev.xfocus.detail == NotifyInferior) return;
      out.kind = ev.type == FocusIn ? NativeEvent::kFocusIn : NativeEvent::kFocusOut;
      HandleNativeEvent(hwnd, out);
      return;
    case ClientMessage:
      if (ev.xclient.message_type == atoms[kWmProtocols]) {
        Atom what = static_cast<Atom>(ev.xclient.data.l[0]);
        if (what == atoms[kWmDeleteWindow]) {
          out.kind = NativeEvent::kCloseRequest;
          HandleNativeEvent(hwnd, out);
        } else if (what == atoms[kNetWmPing]) {
          // Answers _NET_WM_PING by sending the same event back to the root with the window set to
          // root, which tells the manager the program responds.
          ev.xclient.window = root;
          XSendEvent(dpy, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
        }
      }
      return;
    case ConfigureNotify: {
      int x = ev.xconfigure.x, y = ev.xconfigure.y;
      // A real ConfigureNotify from a reparenting manager gives x and y relative to the frame, so
      // the root position is looked up; a synthetic one sent by the manager already carries root
      // coordinates.
      if (!ev.xconfigure.send_event) {
        ::Window child;
        XTranslateCoordinates(dpy, w->win_, root, 0, 0, &x, &y, &child);
      }
      w->width_ = std::max(1, ev.xconfigure.width);
      w->height_ = std::max(1, ev.xconfigure.height);
      if (w->xsurface_) cairo_xlib_surface_set_size(w->xsurface_, w->width_, w->height_);
      out.kind = NativeEvent::kConfigure;
      out.rect = RECT{x, y, x + ev.xconfigure.width, y + ev.xconfigure.height};
      HandleNativeEvent(hwnd, out);
      return;
    }
    case PropertyNotify:
      // Either property's change rereads both: WM_STATE IconicState or _NET_WM_STATE_HIDDEN means
      // iconic, and an event goes out only when that differs from iconic_.
      if (ev.xproperty.atom == atoms[kWmState] || ev.xproperty.atom == atoms[kNetWmState]) {
        bool iconic = false;
        Atom type;
        int format;
        unsigned long n = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(dpy, w->win_, atoms[kWmState], 0, 2, False, atoms[kWmState], &type, &format, &n,
                               &after, &data) == 0 &&
            data && n >= 1 && format == 32)
          iconic = reinterpret_cast<long*>(data)[0] == IconicState;
        if (data) XFree(data);
        std::vector<Atom> state = AtomList(w->win_, atoms[kNetWmState]);
        if (std::find(state.begin(), state.end(), atoms[kNetWmStateHidden]) != state.end()) iconic = true;
        if (iconic != w->iconic_) {
          w->iconic_ = iconic;
          out.kind = iconic ? NativeEvent::kIconic : NativeEvent::kRestored;
          HandleNativeEvent(hwnd, out);
        }
      }
      return;
    // Map state is only recorded; nothing is forwarded.
    case MapNotify:
      w->mapped_ = true;
      return;
    case UnmapNotify:
      w->mapped_ = false;
      return;
  }
}

// ---- windows -----------------------------------------------------------------------------

X11Window::X11Window(X11Backend* b, HWND hwnd, const NativeWindowParams& p)
    : b_(b), hwnd_(hwnd), resizable_(p.resizable), topmost_(p.topmost) {
  Display* dpy = b->dpy;
  width_ = std::max<int>(1, p.rect.right - p.rect.left);
  height_ = std::max<int>(1, p.rect.bottom - p.rect.top);
  // No background and north-west bit gravity: the server neither clears exposed areas nor moves
  // content on resize, so old pixels stay until the next Present. The event mask selects every
  // event Handle uses.
  XSetWindowAttributes a{};
  a.background_pixmap = None;
  a.bit_gravity = NorthWestGravity;
  a.event_mask = ExposureMask | StructureNotifyMask | PropertyChangeMask | FocusChangeMask | KeyPressMask |
                 KeyReleaseMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask |
                 LeaveWindowMask;
  win_ = XCreateWindow(dpy, b->root, p.rect.left, p.rect.top, width_, height_, 0, b->depth, InputOutput, b->visual,
                       CWBackPixmap | CWBitGravity | CWEventMask, &a);
  XClassHint hint;
  // Instance and class are both this name; the array is writable because XClassHint takes char*.
  char name[] = "lanscout";
  hint.res_name = name;
  hint.res_class = name;
  XSetClassHint(dpy, win_, &hint);
  XWMHints wm{};
  // input True asks the manager to give keyboard focus by setting it on this window.
  wm.flags = InputHint | StateHint;
  wm.input = True;
  wm.initial_state = NormalState;
  XSetWMHints(dpy, win_, &wm);
  // WM_DELETE_WINDOW turns the close button into a kCloseRequest instead of the connection being
  // killed; _NET_WM_PING is answered in Handle.
  Atom protocols[] = {b->atoms[X11Backend::kWmDeleteWindow], b->atoms[X11Backend::kNetWmPing]};
  XSetWMProtocols(dpy, win_, protocols, 2);
  long pid = getpid();
  XChangeProperty(dpy, win_, b->atoms[X11Backend::kNetWmPid], XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&pid), 1);
  char host[256] = {};
  // sizeof host - 1 keeps the last byte zero, so host stays terminated even when the name is cut.
  if (gethostname(host, sizeof host - 1) == 0) {
    XTextProperty machine;
    char* list[] = {host};
    if (XStringListToTextProperty(list, 1, &machine)) {
      XSetWMClientMachine(dpy, win_, &machine);
      XFree(machine.value);
    }
  }
  Atom type = b->atoms[p.dialog ? X11Backend::kNetWmWindowTypeDialog : X11Backend::kNetWmWindowTypeNormal];
  XChangeProperty(dpy, win_, b->atoms[X11Backend::kNetWmWindowType], XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&type), 1);
  if (!p.decorated) {
    // Motif hints: flags = decorations, decorations = none.
    long motif[5] = {2, 0, 0, 0, 0};
    XChangeProperty(dpy, win_, b->atoms[X11Backend::kMotifWmHints], b->atoms[X11Backend::kMotifWmHints], 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(motif), 5);
  }
  // Transient for the owner's X window, so the manager keeps it with its owner; skipped when the
  // owner has no native window.
  if (p.owner && p.owner->NativeId()) XSetTransientForHint(dpy, win_, p.owner->NativeId());
  // Before mapping, _NET_WM_STATE is written directly; once mapped, SetTopmost changes it by a
  // request to the manager.
  if (topmost_) {
    Atom above = b->atoms[X11Backend::kNetWmStateAbove];
    XChangeProperty(dpy, win_, b->atoms[X11Backend::kNetWmState], XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&above), 1);
  }
  SetSizeHints(width_, height_, p.rect.left, p.rect.top);
  SetTitle(p.title);
  XDefineCursor(dpy, win_, b->cursors[0]);
  xsurface_ = cairo_xlib_surface_create(dpy, win_, b->visual, width_, height_);
}

// Leaves the map before the X window goes, so no later event is routed to a freed object; the
// flush makes the window disappear without waiting for other output.
X11Window::~X11Window() {
  if (xsurface_) cairo_surface_destroy(xsurface_);
  b_->windows.erase(win_);
  XDestroyWindow(b_->dpy, win_);
  XFlush(b_->dpy);
}

void X11Window::SetSizeHints(int w, int h, int x, int y) {
  XSizeHints* hints = XAllocSizeHints();
  hints->flags = PPosition | USPosition | PSize;
  hints->x = x;
  hints->y = y;
  hints->width = w;
  hints->height = h;
  if (!resizable_) {
    hints->flags |= PMinSize | PMaxSize;
    hints->min_width = hints->max_width = w;
    hints->min_height = hints->max_height = h;
  }
  XSetWMNormalHints(b_->dpy, win_, hints);
  XFree(hints);
}

// Writes _NET_WM_NAME as raw UTF-8 bytes and WM_NAME in the compound or string encoding, so
// managers reading either show the same title; TitleOf reads them in the same order.
void X11Window::SetTitle(const std::wstring& title) {
  std::string utf8 = WideToUtf8(title);
  XChangeProperty(b_->dpy, win_, b_->atoms[X11Backend::kNetWmName], b_->atoms[X11Backend::kUtf8String], 8,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(utf8.data()), static_cast<int>(utf8.size()));
  XTextProperty text{};
  char* list[] = {const_cast<char*>(utf8.c_str())};
  if (Xutf8TextListToTextProperty(b_->dpy, list, 1, XStdICCTextStyle, &text) >= 0) {
    XSetWMName(b_->dpy, win_, &text);
    XFree(text.value);
  }
}

// The size hints change before the move, since a fixed window's min and max would otherwise hold
// it at the old size. A width or height of zero or less becomes 1.
void X11Window::SetGeometry(const RECT& r) {
  int w = std::max<int>(1, r.right - r.left), h = std::max<int>(1, r.bottom - r.top);
  SetSizeHints(w, h, r.left, r.top);
  XMoveResizeWindow(b_->dpy, win_, r.left, r.top, w, h);
  width_ = w;
  height_ = h;
  cairo_xlib_surface_set_size(xsurface_, w, h);
}

// Withdrawing tells the manager the window is gone, not minimized. mapped_ changes at once instead
// of waiting for MapNotify, so SetTopmost and Activate right after see the new state.
void X11Window::SetVisible(bool visible) {
  if (visible) {
    XMapRaised(b_->dpy, win_);
  } else {
    XWithdrawWindow(b_->dpy, win_, b_->screen);
  }
  mapped_ = visible;
  XFlush(b_->dpy);
}

// Null removes the shape so the whole rectangle shows. YXBanded tells the server the rectangles
// come sorted in bands by y then x, which the order of RectAt has to meet.
void X11Window::SetShape(const Region* shape) {
  if (!shape) {
    XShapeCombineMask(b_->dpy, win_, ShapeBounding, 0, 0, None, ShapeSet);
    return;
  }
  std::vector<XRectangle> rects;
  for (int i = 0; i < shape->RectCount(); ++i) {
    RECT r = shape->RectAt(i);
    rects.push_back(XRectangle{static_cast<short>(r.left), static_cast<short>(r.top),
                               static_cast<unsigned short>(r.right - r.left),
                               static_cast<unsigned short>(r.bottom - r.top)});
  }
  XShapeCombineRectangles(b_->dpy, win_, ShapeBounding, 0, 0, rects.data(), static_cast<int>(rects.size()), ShapeSet,
                          YXBanded);
}

// _NET_WM_ICON holds, per size, width, height and then width*height ARGB pixels, each as a long;
// sizes 16, 32 and 48 give 258 + 1026 + 2306 = 3590 longs. A missing icon or surface deletes the
// property.
void X11Window::SetIcons(HICON big, HICON small) {
  HICON source = big ? big : small;
  if (!source || !source->surface) {
    XDeleteProperty(b_->dpy, win_, b_->atoms[X11Backend::kNetWmIcon]);
    return;
  }
  std::vector<long> data;
  for (int size : {16, 32, 48}) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(s);
    cairo_scale(cr, double(size) / source->width, double(size) / source->height);
    cairo_set_source_surface(cr, source->surface, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    data.push_back(size);
    data.push_back(size);
    const unsigned char* px = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        // Alpha stays in the top byte; red, green and blue come back through COLORREF into
        // 0xAARRGGBB order.
        uint32_t p = reinterpret_cast<const uint32_t*>(px + y * stride)[x];
        COLORREF c = ColorRefFromPixel(p, true);
        uint32_t argb = (p & 0xFF000000u) | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
        data.push_back(static_cast<long>(argb));
      }
    cairo_surface_destroy(s);
  }
  XChangeProperty(b_->dpy, win_, b_->atoms[X11Backend::kNetWmIcon], XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(data.data()), static_cast<int>(data.size()));
}

// When mapped, a _NET_WM_STATE request with action 1 (add) or 0 (remove) and source 1; when not,
// the property is written or deleted directly, replacing any other state it held.
void X11Window::SetTopmost(bool topmost) {
  topmost_ = topmost;
  Atom above = b_->atoms[X11Backend::kNetWmStateAbove];
  if (mapped_) {
    b_->SendToRoot(win_, b_->atoms[X11Backend::kNetWmState], topmost ? 1 : 0, static_cast<long>(above), 0, 1, 0);
  } else if (topmost) {
    XChangeProperty(b_->dpy, win_, b_->atoms[X11Backend::kNetWmState], XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&above), 1);
  } else {
    XDeleteProperty(b_->dpy, win_, b_->atoms[X11Backend::kNetWmState]);
  }
}

void X11Window::Raise() { XRaiseWindow(b_->dpy, win_); }

// Nothing while unmapped. With EWMH the request carries the time of the latest input, so the
// manager's focus-stealing rules can judge it; without, it raises and sets focus itself, but only
// on a viewable window.
void X11Window::Activate() {
  if (!mapped_) return;
  if (b_->Supports(X11Backend::kNetActiveWindow)) {
    // Source 2 (a pager): asked for by the user through another program.
    b_->SendToRoot(win_, b_->atoms[X11Backend::kNetActiveWindow], 2, static_cast<long>(b_->lastTime), 0, 0, 0);
  } else {
    XRaiseWindow(b_->dpy, win_);
    XWindowAttributes a;
    if (XGetWindowAttributes(b_->dpy, win_, &a) && a.map_state == IsViewable)
      XSetInputFocus(b_->dpy, win_, RevertToParent, CurrentTime);
  }
}

// The manager minimizes it; iconic_ follows once the PropertyNotify arrives.
void X11Window::Minimize() { XIconifyWindow(b_->dpy, win_, b_->screen); }

// Remapping brings back a minimized window before it is activated.
void X11Window::Restore() {
  XMapRaised(b_->dpy, win_);
  Activate();
}

// Only the dirty area is copied from the back buffer; the flush pushes cairo's pending output to
// the X window.
void X11Window::Present(cairo_surface_t* back, const Region& dirty) {
  CopyRegion(xsurface_, back, dirty);
  cairo_surface_flush(xsurface_);
}

// False when the manager cannot move windows, leaving the move to the caller. The pointer grab of
// the button press is released first so the manager can take the pointer.
bool X11Window::BeginMove(POINT screen) {
  if (!b_->Supports(X11Backend::kNetWmMoveResize)) return false;
  XUngrabPointer(b_->dpy, CurrentTime);
  // Direction 8: move; button 1; source 1: this application.
  b_->SendToRoot(win_, b_->atoms[X11Backend::kNetWmMoveResize], screen.x, screen.y, 8, 1, 1);
  XFlush(b_->dpy);
  return true;
}

void X11Window::SetCursor(PointerShape shape) {
  // Defining the same cursor again is skipped.
  if (shape == cursor_) return;
  cursor_ = shape;
  XDefineCursor(b_->dpy, win_, b_->cursors[static_cast<int>(shape)]);
}

}  // namespace

std::unique_ptr<Backend> CreateX11Backend(std::string* error) {
  // XOpenDisplay(nullptr) itself reads DISPLAY; name is read only for the error text, and error
  // must not be null.
  const char* name = std::getenv("DISPLAY");
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) {
    *error = std::string("cannot open the display \"") + (name ? name : "") + "\"";
    return nullptr;
  }
  return std::make_unique<X11Backend>(dpy);
}

}  // namespace platform
