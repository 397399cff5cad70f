// The windows of other programs on the display, which a display driver may
// be able to see (x11) or not (headless): listed, described, asked to
// close. The window layer turns them into window handles for FindWindow,
// EnumWindows and EnumChildWindows, GetClassName, GetWindowText and
// WM_CLOSE; My Storage's walk over the file-manager windows goes through
// those.
#pragma once

#include <string>
#include <vector>

namespace platform {

class NativeWindow;

// A window of another program on the display.
struct ForeignInfo {
  unsigned long id = 0;
  std::wstring className;
  std::wstring title;
};

class DesktopWindows {
 public:
  virtual ~DesktopWindows() = default;
  // The client windows of the display, in stacking order from the top.
  virtual void EnumForeign(std::vector<ForeignInfo>& out) = 0;
  // The children of a window, from the top.
  virtual void ForeignChildren(unsigned long id, std::vector<ForeignInfo>& out) = 0;
  // Fills `out`; false when the window is gone (then `out` holds only the
  // id).
  virtual bool ForeignInfoOf(unsigned long id, ForeignInfo& out) = 0;
  // Asks the window's program to close it; false when it takes no such
  // request.
  virtual bool CloseForeign(unsigned long id) = 0;
  // The display's id of one of this process's top-level windows.
  virtual unsigned long NativeId(const NativeWindow& window) const = 0;
  // Whether a display window id belongs to one of this process's top-level
  // windows.
  virtual bool IsOwnNativeId(unsigned long id) = 0;
};

// The current driver's, else null (no driver yet, or one that cannot see
// other programs' windows).
DesktopWindows* CurrentDesktopWindows();

// Whether a walk over the desktop's windows runs (EnumWindows or
// EnumChildWindows, with the callbacks they make): a window of another
// program may then vanish between being listed and being looked at, which
// is no error worth reporting.
bool WalkingDesktopWindows();

// The class name that a program's WM_CLASS reports: "CabinetWClass" for the
// file managers, else the WM_CLASS class as it is.
std::wstring ForeignClassName(const std::string& instance, const std::string& cls);

}  // namespace platform
