// Inside the window layer: the records behind HWND (window classes, our own
// windows, the windows of other processes and programs), the handle table
// and the walks over the window tree.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/region.h"
#include "platform/ui/winuser.h"

class CWnd;

namespace platform {

class NativeWindow;

// ---- window classes and windows ------------------------------------------------
struct WindowClass {
  std::wstring name;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int clsExtra = 0;
  int wndExtra = 0;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HICON iconSmall = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  std::wstring menu;
};

// What a top-level window has beyond a child window.
struct TopLevelState {
  std::unique_ptr<NativeWindow> native;
  cairo_surface_t* back = nullptr;  // the back buffer, window size, RGB24
  Region present;                   // drawn but not yet presented (window coordinates)
  HWND lastFocus = nullptr;         // focus to give back on activation
  int registryId = 0;               // entry in the window registry, 0 when none
  ~TopLevelState();
};

struct WindowImpl {
  HWND handle = nullptr;
  std::shared_ptr<WindowClass> cls;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  LONG_PTR id = 0;
  LONG_PTR userData = 0;
  HINSTANCE instance = nullptr;
  std::vector<unsigned char> extra;
  std::map<std::wstring, void*> props;
  WindowImpl* parent = nullptr;  // for WS_CHILD windows
  HWND owner = nullptr;          // for top-level windows
  std::vector<WindowImpl*> children;  // z-order, top first
  RECT rect{};    // window rectangle: parent's client coordinates, or screen for top-level windows
  RECT client{};  // client rectangle in window coordinates
  std::wstring text;
  CWnd* object = nullptr;
  std::unique_ptr<Region> shape;  // window coordinates
  Region update;                  // client coordinates
  bool erase = false;
  bool ncDirty = false;
  bool destroying = false;
  bool destroyed = false;
  bool iconic = false;
  HICON iconBig = nullptr;
  HICON iconSmall = nullptr;
  // Painting in progress (BeginPaint to EndPaint): the area, in top-level
  // window coordinates.
  std::unique_ptr<Region> painting;
  // Dialogs.
  bool isDialog = false;
  DLGPROC dlgProc = nullptr;
  LRESULT msgResult = 0;
  LONG_PTR dlgUser = 0;
  HFONT dialogFont = nullptr;
  // The font a dialog made from its template: deleted with the window,
  // after its controls, which draw with it.
  HFONT ownedFont = nullptr;
  WORD defId = IDOK;
  bool dialogEnded = false;
  INT_PTR dialogResult = 0;
  std::unique_ptr<TopLevelState> top;
  uint8_t accessibleRole = 0;  // AccessibleRole (accessibility.h)

  bool IsTopLevel() const { return parent == nullptr; }
  bool Visible() const { return (style & WS_VISIBLE) != 0; }
  bool Enabled() const { return (style & WS_DISABLED) == 0; }
  int Width() const { return rect.right - rect.left; }
  int Height() const { return rect.bottom - rect.top; }
  int ClientWidth() const { return client.right - client.left; }
  int ClientHeight() const { return client.bottom - client.top; }
};

// A window of another process (through the registry) or of another program
// on the display.
struct ExternalWindow {
  enum Kind { kRemote, kForeign } kind;
  std::string path;          // registry socket (kRemote)
  unsigned long xid = 0;     // display window (kForeign)
  std::wstring className;
  std::wstring title;
  HWND handle = nullptr;
};

// ---- handles ---------------------------------------------------------------------
// Handle values are (generation << 24) | index into the table, so that a
// handle of a destroyed window never names the window that reuses its slot.
// The look-ups are inline: every message goes through them several times.
constexpr uint32_t kHandleIndexBits = 24;

struct HandleSlot {
  uint32_t gen = 1;
  enum Kind : uint8_t { kFree, kWindow, kExternal } kind = kFree;
  void* ptr = nullptr;
};

inline std::vector<HandleSlot>& HandleSlots() {
  static auto* slots = new std::vector<HandleSlot>(1);
  return *slots;
}

// The slot a handle names, or null when it names none (any more).
inline HandleSlot* SlotOf(HWND hwnd) {
  uintptr_t value = reinterpret_cast<uintptr_t>(hwnd);
  uint32_t index = static_cast<uint32_t>(value & ((1u << kHandleIndexBits) - 1));
  uint64_t gen = value >> kHandleIndexBits;
  std::vector<HandleSlot>& slots = HandleSlots();
  if (index == 0 || index >= slots.size()) return nullptr;
  HandleSlot& s = slots[index];
  if (s.kind == HandleSlot::kFree || s.gen != gen) return nullptr;
  return &s;
}

HWND NewWindowHandle(WindowImpl* w);
HWND NewExternalHandle(ExternalWindow* e);
void FreeHandle(HWND hwnd);
// The live window of this process behind a handle, or null.
inline WindowImpl* W(HWND hwnd) {
  HandleSlot* s = hwnd ? SlotOf(hwnd) : nullptr;
  if (!s || s->kind != HandleSlot::kWindow) return nullptr;
  auto* w = static_cast<WindowImpl*>(s->ptr);
  return w->destroyed ? nullptr : w;
}
inline ExternalWindow* External(HWND hwnd) {
  HandleSlot* s = hwnd ? SlotOf(hwnd) : nullptr;
  return s && s->kind == HandleSlot::kExternal ? static_cast<ExternalWindow*>(s->ptr) : nullptr;
}
// The external window record for a display window or registry path
// (created on first use, kept for the life of the process).
ExternalWindow* ForeignWindow(unsigned long xid);
ExternalWindow* RemoteWindow(const std::string& path);

// ---- classes ---------------------------------------------------------------------
const std::shared_ptr<WindowClass>* FindClass(const std::wstring& name);
// Class names compare without regard to case.
bool SameClassName(const std::wstring& a, const std::wstring& b);

// ---- the window tree ---------------------------------------------------------------
WindowImpl* TopOf(WindowImpl* w);
// Whether `hwnd` is `root` or one of its descendants.
bool InSubtree(WindowImpl* root, HWND hwnd);
// Visible, with every ancestor visible.
bool ReallyVisible(WindowImpl* w);
POINT WindowOriginInTop(WindowImpl* w);
POINT ClientOriginInTop(WindowImpl* w);
// The part of the window (or of its client area) that can be drawn on, in
// top-level window coordinates: clipped by the ancestors' client areas and
// the shapes of the window and its ancestors (not the top-level window's
// own shape, which the display applies); with WS_CLIPCHILDREN also without
// the visible children.
Region VisibleRegion(WindowImpl* w, bool clientOnly, bool clipChildren);
LRESULT CallProc(WindowImpl* w, UINT message, WPARAM wParam, LPARAM lParam);
void SetWindowTextImpl(WindowImpl* w, const std::wstring& text);
BOOL SetWindowPosImpl(WindowImpl* w, HWND insertAfter, int x, int y, int cx, int cy, UINT flags,
                      bool fromDisplay);
// Asks the window for its client rectangle (WM_NCCALCSIZE) and stores it.
void CalcClient(WindowImpl* w, bool calcValidRects);
// Puts a top-level window into the z-order: at the top of the topmost
// windows or of the others.
void InsertTopLevel(WindowImpl* w);
void Activate(WindowImpl* top, bool fromDisplay);
void Deactivate(WindowImpl* top);
// Frees the records of destroyed windows once no window procedure runs.
void FreeGraveyard();
// A window draws its own one-pixel border for WS_BORDER, except a
// top-level window with a caption: the window manager draws that frame.
bool HasThinBorder(DWORD style, bool child);
// The width of the frame around the client area, the same on every side.
int FrameWidth(DWORD style, DWORD exStyle, bool child);
inline bool IsCtlColorMessage(UINT m) { return m >= WM_CTLCOLORMSGBOX && m <= WM_CTLCOLORSTATIC; }

}  // namespace platform
