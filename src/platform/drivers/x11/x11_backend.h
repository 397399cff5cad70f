// Inside the x11 driver: the backend (one display connection, the atoms
// and cursors it uses, this process's X windows) and the X window behind
// each top-level window.
#pragma once

#include <X11/Xlib.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/backend.h"
#include "platform/ui/desktop_windows.h"

namespace platform {
namespace x11 {

class X11Backend;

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

  void SetSizeHints(int w, int h, int x, int y);

  X11Backend* b_;
  HWND hwnd_;
  ::Window win_ = 0;
  cairo_surface_t* xsurface_ = nullptr;
  int width_ = 1, height_ = 1;
  bool resizable_ = false;
  bool mapped_ = false;
  bool topmost_ = false;
  bool iconic_ = false;
  PointerShape cursor_ = PointerShape::kArrow;
};

class X11Backend : public Backend, public DesktopWindows {
 public:
  explicit X11Backend(Display* d);
  ~X11Backend() override;

  const char* Name() const override { return "x11"; }
  bool IsHeadless() const override { return false; }
  std::unique_ptr<NativeWindow> CreateNativeWindow(HWND hwnd, const NativeWindowParams& params) override;
  int EventFd() override { return ConnectionNumber(dpy); }
  void Flush() override { XFlush(dpy); }
  bool Pending() override { return XEventsQueued(dpy, QueuedAlready) > 0; }
  void DispatchEvents() override;
  uint64_t NowMs() override;
  SIZE ScreenSize() override { return SIZE{DisplayWidth(dpy, screen), DisplayHeight(dpy, screen)}; }
  DesktopWindows* Desktop() override { return this; }

  // The windows of other programs.
  void EnumForeign(std::vector<ForeignInfo>& out) override;
  void ForeignChildren(unsigned long id, std::vector<ForeignInfo>& out) override;
  bool ForeignInfoOf(unsigned long id, ForeignInfo& out) override;
  bool CloseForeign(unsigned long id) override;
  unsigned long NativeId(const NativeWindow& window) const override {
    return static_cast<const X11Window&>(window).win_;
  }
  bool IsOwnNativeId(unsigned long id) override { return windows.count(id) != 0; }
  // Fills `out` from the display; false, with `out` empty, when the window
  // is gone and `mayBeGone` said that is to be expected.
  bool Describe(::Window id, ForeignInfo& out, bool mayBeGone);
  // The client windows from the bottom of the stack, as the window manager
  // lists them, else the root's mapped children that name a class.
  std::vector<::Window> ClientWindows();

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

  bool Supports(int atom) const { return std::find(supported.begin(), supported.end(), atoms[atom]) != supported.end(); }
  // A client message to the window manager about `w`.
  void SendToRoot(::Window w, Atom type, long a, long b, long c, long d, long e);
  // A window property's items of `type`, at most `maxItems` (in 32-bit
  // units for bytes, as the protocol counts): format 32 items as longs
  // (Atom, Window and CARD32 alike, T of the size of long), format 8 ones
  // as bytes. Empty when the property is missing or of another type or
  // format.
  template <class T>
  std::vector<T> Property(::Window w, Atom property, Atom type, long maxItems);
  std::wstring TitleOf(::Window w);
  // Whether the window manager shows the window minimised.
  bool IsIconic(::Window w);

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
  // The handler of each kind of event of one of this process's windows.
  void Handle(XEvent& ev);
  void OnExpose(X11Window* w, const XExposeEvent& e);
  void OnMotion(X11Window* w, XEvent& ev);
  void OnEnter(X11Window* w, const XCrossingEvent& e);
  void OnLeave(X11Window* w, const XCrossingEvent& e);
  void OnButton(X11Window* w, const XButtonEvent& e);
  void OnKey(X11Window* w, XKeyEvent& e);
  void OnFocus(X11Window* w, const XFocusChangeEvent& e);
  void OnClientMessage(X11Window* w, XEvent& ev);
  void OnConfigure(X11Window* w, const XConfigureEvent& e);
  void OnProperty(X11Window* w, const XPropertyEvent& e);
  // Tells the window layer where the window is when a pointer event shows
  // it elsewhere than it has it.
  void FollowOrigin(X11Window* w, int x, int y);
};

}  // namespace x11
}  // namespace platform
