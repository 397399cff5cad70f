// The x11 driver: the display connection, the atoms and cursors it uses,
// window properties, and the client windows of other programs (listed,
// described, asked to close).
#include "platform/drivers/x11/x11_backend.h"

#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <utility>

#include "platform/kernel/textconv.h"
#include "platform/drivers/x11/x11_driver.h"
#include "platform/drivers/x11/x11_errors.h"
#include "platform/ui/loop.h"

namespace platform {
namespace x11 {

X11Backend::X11Backend(Display* d) : dpy(d) {
  screen = DefaultScreen(dpy);
  root = RootWindow(dpy, screen);
  visual = DefaultVisual(dpy, screen);
  depth = DefaultDepth(dpy, screen);
  InstallErrorHandlers();
  const char* names[] = {"WM_PROTOCOLS", "WM_DELETE_WINDOW", "_NET_WM_PING", "_NET_WM_NAME", "UTF8_STRING",
                         "_MOTIF_WM_HINTS", "_NET_WM_ICON", "_NET_WM_STATE", "_NET_WM_STATE_ABOVE",
                         "_NET_WM_STATE_HIDDEN", "_NET_ACTIVE_WINDOW", "_NET_WM_MOVERESIZE", "_NET_SUPPORTED",
                         "_NET_CLIENT_LIST", "_NET_CLIENT_LIST_STACKING", "_NET_WM_PID", "WM_STATE",
                         "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_DIALOG"};
  static_assert(sizeof(names) / sizeof(names[0]) == kAtomCount, "atom table");
  XInternAtoms(dpy, const_cast<char**>(names), kAtomCount, False, atoms);
  const unsigned shapes[] = {XC_left_ptr, XC_hand2, XC_xterm, XC_watch, XC_crosshair, XC_fleur,
                             XC_sb_v_double_arrow, XC_sb_h_double_arrow, XC_bottom_right_corner,
                             XC_bottom_left_corner, XC_X_cursor};
  for (int i = 0; i < 11; ++i) cursors[i] = XCreateFontCursor(dpy, shapes[i]);
  supported = Property<Atom>(root, atoms[kNetSupported], XA_ATOM, 4096);
}

X11Backend::~X11Backend() { XCloseDisplay(dpy); }

std::unique_ptr<NativeWindow> X11Backend::CreateNativeWindow(HWND hwnd, const NativeWindowParams& params) {
  auto w = std::make_unique<X11Window>(this, hwnd, params);
  windows[w->win_] = w.get();
  return w;
}

uint64_t X11Backend::NowMs() { return MonotonicClockMs(); }

void X11Backend::SendToRoot(::Window w, Atom type, long a, long b, long c, long d, long e) {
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

// ---- properties --------------------------------------------------------------------------

template <class T>
std::vector<T> X11Backend::Property(::Window w, Atom property, Atom type, long maxItems) {
  static_assert(sizeof(T) == 1 || sizeof(T) == sizeof(long), "format 8 or 32 items");
  constexpr int kFormat = sizeof(T) == 1 ? 8 : 32;
  std::vector<T> out;
  Atom actual;
  int format;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(dpy, w, property, 0, maxItems, False, type, &actual, &format, &n, &after, &data) == 0 &&
      data && format == kFormat) {
    auto* items = reinterpret_cast<const T*>(data);
    out.assign(items, items + n);
  }
  if (data) XFree(data);
  return out;
}

std::wstring X11Backend::TitleOf(::Window w) {
  std::vector<char> name = Property<char>(w, atoms[kNetWmName], atoms[kUtf8String], 4096);
  std::wstring title = Utf8ToWide(std::string(name.begin(), name.end()));
  if (!title.empty()) return title;
  XTextProperty text{};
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

bool X11Backend::IsIconic(::Window w) {
  std::vector<long> state = Property<long>(w, atoms[kWmState], atoms[kWmState], 2);
  if (!state.empty() && state[0] == IconicState) return true;
  std::vector<Atom> net = Property<Atom>(w, atoms[kNetWmState], XA_ATOM, 4096);
  return std::find(net.begin(), net.end(), atoms[kNetWmStateHidden]) != net.end();
}

// ---- windows of other programs -----------------------------------------------------------
//
// Such a window can vanish at any moment, and the requests about it then
// fail with BadWindow. Inside a walk over the desktop's windows (EnumWindows,
// EnumChildWindows) that is expected: those errors are taken silently and
// the window reads as gone. So are the errors about windows this driver has
// just listed itself. A look at a vanished window outside a walk is an
// error as any other, reported once per kind.

bool X11Backend::Describe(::Window id, ForeignInfo& out, bool mayBeGone) {
  ExpectedErrors gone(dpy, mayBeGone);
  out = ForeignInfo{};
  out.id = id;
  XClassHint hint{};
  std::string instance, cls;
  if (XGetClassHint(dpy, id, &hint)) {
    if (hint.res_name) instance = hint.res_name, XFree(hint.res_name);
    if (hint.res_class) cls = hint.res_class, XFree(hint.res_class);
  }
  std::wstring title = TitleOf(id);
  if (gone.Caught()) return false;
  out.className = ForeignClassName(instance, cls);
  out.title = title;
  return true;
}

bool X11Backend::ForeignInfoOf(unsigned long id, ForeignInfo& out) {
  return Describe(id, out, WalkingDesktopWindows());
}

std::vector<::Window> X11Backend::ClientWindows() {
  std::vector<::Window> list = Property<::Window>(root, atoms[kNetClientListStacking], XA_WINDOW, 65536);
  if (list.empty()) list = Property<::Window>(root, atoms[kNetClientList], XA_WINDOW, 65536);
  if (!list.empty()) return list;
  // No window manager keeps a list: the root's mapped children that name a
  // class (any of them may go while it is looked at).
  ::Window r, p, *kids = nullptr;
  unsigned n = 0;
  if (!XQueryTree(dpy, root, &r, &p, &kids, &n)) return list;
  ExpectedErrors gone(dpy, true);
  for (unsigned i = 0; i < n; ++i) {
    XWindowAttributes a;
    XClassHint hint{};
    if (!XGetWindowAttributes(dpy, kids[i], &a) || a.map_state != IsViewable || a.override_redirect) continue;
    if (!XGetClassHint(dpy, kids[i], &hint)) continue;
    if (hint.res_name) XFree(hint.res_name);
    if (hint.res_class) XFree(hint.res_class);
    list.push_back(kids[i]);
  }
  if (kids) XFree(kids);
  return list;
}

void X11Backend::EnumForeign(std::vector<ForeignInfo>& out) {
  std::vector<::Window> list = ClientWindows();
  // Both lists run from the bottom of the stack. A window listed that is
  // gone by the time it is looked at is left out.
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    ForeignInfo info;
    if (Describe(*it, info, true)) out.push_back(info);
  }
}

void X11Backend::ForeignChildren(unsigned long id, std::vector<ForeignInfo>& out) {
  ::Window r, p, *kids = nullptr;
  unsigned n = 0;
  {
    ExpectedErrors gone(dpy, WalkingDesktopWindows());
    if (!XQueryTree(dpy, id, &r, &p, &kids, &n)) return;
  }
  for (unsigned i = n; i-- > 0;) {
    ForeignInfo info;
    if (Describe(kids[i], info, true)) out.push_back(info);
  }
  if (kids) XFree(kids);
}

bool X11Backend::CloseForeign(unsigned long id) {
  ExpectedErrors gone(dpy, WalkingDesktopWindows());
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
  return !gone.Caught();
}

namespace {

std::unique_ptr<Backend> Open(std::string* error) {
  const char* name = std::getenv("DISPLAY");
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) {
    *error = std::string("cannot open the display \"") + (name ? name : "") + "\"";
    return nullptr;
  }
  return std::make_unique<X11Backend>(dpy);
}

}  // namespace

DisplayDriver Driver() {
  DisplayDriver d;
  d.name = "x11";
  d.defaultWhenSet = "DISPLAY";
  d.open = Open;
  return d;
}

}  // namespace x11
}  // namespace platform
