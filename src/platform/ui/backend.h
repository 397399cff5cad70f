// The display drivers under the window layer: one NativeWindow per
// top-level window, events from the display turned into NativeEvents, the
// clock and the wait of the loop; and the table of drivers the program
// installs at start-up, from which the environment picks one.
//
// A display driver is a library of its own (src/platform/drivers/), so the
// window layer links no display library. Two exist: x11 (the program) and
// headless (an in-memory display with a virtual clock, for tests).
//
// What a new driver (later a native Wayland one) implements:
//   - a Backend: Name, IsHeadless, CreateNativeWindow, EventFd,
//     DispatchEvents (deliver each event with HandleNativeEvent, on the UI
//     thread, stopping once one of them has posted a message), NowMs and
//     ScreenSize. Flush, Pending and Idle have defaults that suit a driver
//     whose events all arrive through EventFd;
//   - a NativeWindow per top-level window: SetTitle, SetGeometry,
//     SetVisible, SetShape and Present are required; the others default to
//     doing nothing (no icons, no stacking requests, no minimising, the
//     window layer moves the window itself, one pointer shape);
//   - optionally DesktopWindows (desktop_windows.h), the windows of other
//     programs, which My Storage's file-manager walk uses; without it that
//     walk finds nothing;
//   - a DisplayDriver entry (display_driver.h): its name for
//     LANSCOUT_BACKEND, the environment variable that selects it by default
//     (x11: DISPLAY), and the function that opens the display.
// Coordinates at this boundary are the display's pixels. The window layer
// works in layout units and converts once, here, both ways, by its device
// scale (scale.h): rectangles, shapes and the dirty areas it hands down,
// pointer positions, window rectangles and exposed areas it receives. Its
// back buffers carry that device scale, so a driver copies their pixels as
// they are (CopyRegion). The driver reports the desktop's wish for a scale
// (XftDpi); the window layer chooses the scale once, when the driver opens.
#pragma once

#include <cairo.h>

#include <memory>
#include <string>

#include "platform/ui/display_driver.h"
#include "platform/ui/gdi_objects.h"
#include "platform/ui/region.h"
#include "platform/ui/winuser.h"

namespace platform {

class NativeWindow;

struct NativeWindowParams {
  std::wstring title;
  RECT rect{};             // screen
  bool decorated = false;  // WS_CAPTION: the window manager draws a frame
  bool resizable = false;  // WS_THICKFRAME
  bool taskbar = true;     // not a tool window
  bool topmost = false;
  bool dialog = false;     // an owned window (message box)
  NativeWindow* owner = nullptr;
};

class NativeWindow {
 public:
  virtual ~NativeWindow() = default;
  virtual void SetTitle(const std::wstring& title) = 0;
  virtual void SetGeometry(const RECT& screen) = 0;
  virtual void SetVisible(bool visible) = 0;
  // Window coordinates; null removes the shape.
  virtual void SetShape(const Region* shape) = 0;
  // Shows the dirty part of the back buffer (window coordinates).
  virtual void Present(cairo_surface_t* back, const Region& dirty) = 0;
  // Optional: a driver without them leaves these out.
  virtual void SetIcons(HICON big, HICON small) {}
  virtual void SetTopmost(bool topmost) {}
  virtual void Raise() {}
  virtual void Activate() {}
  // Activates it on behalf of a program the user just launched, with that
  // launch's token (startup-notification id or activation token).
  virtual void ActivateWithToken(const std::string& token) { Activate(); }
  virtual void Minimize() {}
  virtual void Restore() {}
  // Starts a move by the window manager with the left button held at
  // `screen`; false when the window layer must move the window itself.
  virtual bool BeginMove(POINT screen) { return false; }
  virtual void SetCursor(PointerShape shape) {}
};

// What the display reports about a top-level window.
struct NativeEvent {
  enum Kind {
    kMotion,
    kButtonDown,
    kButtonUp,
    kWheel,
    kKeyDown,
    kKeyUp,
    kLeave,
    kFocusIn,
    kFocusOut,
    kCloseRequest,
    kConfigure,  // rect: the new screen rectangle
    kExpose,     // rect: window coordinates to present again
    kIconic,
    kRestored,
  } kind;
  POINT pt{};      // window coordinates
  POINT screen{};  // screen coordinates
  int button = 0;  // 1 left, 2 middle, 3 right
  int wheel = 0;   // WHEEL_DELTA units, positive away from the user
  bool horizontal = false;
  UINT vk = 0;
  wchar_t ch = 0;
  UINT mods = 0;  // MK_SHIFT, MK_CONTROL and the buttons held before the event
  bool alt = false;
  RECT rect{};
  int64_t time = -1;  // on the backend's clock; -1: when it is handled
};

// Delivered by the backends, on the UI thread.
void HandleNativeEvent(HWND top, const NativeEvent& event);

class DesktopWindows;

class Backend {
 public:
  virtual ~Backend() = default;
  virtual const char* Name() const = 0;
  virtual bool IsHeadless() const = 0;
  virtual std::unique_ptr<NativeWindow> CreateNativeWindow(HWND hwnd, const NativeWindowParams& params) = 0;
  // The descriptor to wait on for display events, or -1.
  virtual int EventFd() = 0;
  // Sends what is buffered to the display.
  virtual void Flush() {}
  // Events already read from the display but not yet handled (the wait on
  // the descriptor would not see them).
  virtual bool Pending() { return false; }
  // Handles the events that have arrived, without waiting, until one of
  // them has posted a message (so that input is turned into messages one
  // event at a time, as the program takes them).
  virtual void DispatchEvents() = 0;
  virtual uint64_t NowMs() = 0;
  // Called when the loop has nothing to do; `timeoutMs` is the time to the
  // next timer (-1: none). True when the backend made progress itself
  // (headless: a test step ran, or the virtual clock moved to the next
  // timer), so that the loop does not block.
  virtual bool Idle(int64_t timeoutMs) { return false; }
  // In display pixels.
  virtual SIZE ScreenSize() = 0;
  // The windows of other programs on the display, when the driver can see
  // them (x11); null when it cannot (headless).
  virtual DesktopWindows* Desktop() { return nullptr; }
  // The value of Xft.dpi in the display's resource database, or empty.
  virtual std::string XftDpi() { return std::string(); }
};


// The name the program's messages on stderr begin with.
std::string ProgramName();

// The backend once started, else null.
Backend* CurrentBackend();
// Starts the backend the environment asks for: the installed driver that
// LANSCOUT_BACKEND names, else the first whose variable is set (DISPLAY:
// x11). On failure writes the one line that says why and ends the process
// with exit code 1.
Backend* RequireBackend();
// Starts it if that is possible, else null (for the message box).
Backend* TryBackend();

}  // namespace platform
