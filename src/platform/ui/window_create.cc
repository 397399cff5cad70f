// Creating windows (WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE,
// the display window of a top-level one) and destroying them (WM_DESTROY
// parent first, WM_NCDESTROY children first, then the record goes to the
// graveyard until no window procedure runs).
#include <algorithm>

#include "platform/ui/accessibility.h"
#include "platform/ui/backend.h"
#include "platform/ui/input.h"
#include "platform/ui/loop.h"
#include "platform/ui/objects.h"
#include "platform/ui/paint.h"
#include "platform/ui/ui_state.h"
#include "platform/ui/window_impl.h"
#include "platform/ui/window_registry.h"
#include "platform/ui/wnd.h"
#include "platform/ui/scale.h"

using namespace platform;

// ---- creation -----------------------------------------------------------------------

namespace platform {

// Asks the window for its client rectangle (WM_NCCALCSIZE) and stores it.
void CalcClient(WindowImpl* w, bool calcValidRects) {
  NCCALCSIZE_PARAMS params{};
  params.rgrc[0] = w->rect;
  POINT origin{w->rect.left, w->rect.top};
  RECT oldClient = w->client;
  OffsetRect(&oldClient, origin.x, origin.y);
  params.rgrc[1] = w->rect;
  params.rgrc[2] = oldClient;
  WINDOWPOS pos{w->handle, nullptr, w->rect.left, w->rect.top, w->Width(), w->Height(), 0};
  params.lppos = &pos;
  CallProc(w, WM_NCCALCSIZE, calcValidRects ? TRUE : FALSE, reinterpret_cast<LPARAM>(&params));
  if (w->destroyed) return;
  RECT c = params.rgrc[0];
  OffsetRect(&c, -origin.x, -origin.y);
  if (c.right < c.left) c.right = c.left;
  if (c.bottom < c.top) c.bottom = c.top;
  w->client = c;
}

void InsertTopLevel(WindowImpl* w) {
  auto& tops = Ui().tops;
  auto it = tops.begin();
  if (!(w->exStyle & WS_EX_TOPMOST)) {
    while (it != tops.end() && ((*it)->exStyle & WS_EX_TOPMOST)) ++it;
  }
  tops.insert(it, w);
}

}  // namespace platform

namespace {

NativeWindow* NativeOf(HWND hwnd) {
  WindowImpl* w = W(hwnd);
  w = TopOf(w);
  return w && w->top ? w->top->native.get() : nullptr;
}

void CenterOnScreen(RECT& r) {
  int w = r.right - r.left, h = r.bottom - r.top;
  r.left = std::max<LONG>(0, (GetSystemMetrics(SM_CXSCREEN) - w) / 2);
  r.top = std::max<LONG>(0, (GetSystemMetrics(SM_CYSCREEN) - h) / 2);
  r.right = r.left + w;
  r.bottom = r.top + h;
}

void DestroyImmediately(WindowImpl* w);

// Where a new window goes: under its parent (child windows) or owned by
// the top-level window of `parent` (top-level windows). False, with the
// last error set, when `parent` names no window.
bool FindPlace(DWORD style, HWND parent, WindowImpl** parentImpl, HWND* owner) {
  *parentImpl = nullptr;
  *owner = nullptr;
  if (style & WS_CHILD) {
    *parentImpl = W(parent);
    if (*parentImpl) return true;
  } else if (!parent) {
    return true;
  } else if (WindowImpl* o = TopOf(W(parent))) {
    *owner = o->handle;
    return true;
  }
  SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return false;
}

// Resolves CW_USEDEFAULT: a top-level window gets 640 x 480 centred on the
// screen, a child window the origin and no size.
void ResolveDefaults(bool topLevel, int* x, int* y, int* width, int* height) {
  if (topLevel) {
    if (*width == CW_USEDEFAULT) *width = 640, *height = 480;
    if (*x == CW_USEDEFAULT) {
      RECT r{0, 0, *width, *height};
      CenterOnScreen(r);
      *x = r.left, *y = r.top;
    }
  } else {
    if (*x == CW_USEDEFAULT) *x = *y = 0;
    if (*width == CW_USEDEFAULT) *width = *height = 0;
  }
}

// A new window record with its handle, linked into the tree, which owns it
// from then on (it is freed through the graveyard).
WindowImpl* NewWindow(const std::shared_ptr<WindowClass>& cls, const CREATESTRUCTW& cs, WindowImpl* parent,
                      HWND owner) {
  auto impl = std::make_unique<WindowImpl>();
  WindowImpl* w = impl.get();
  w->cls = cls;
  w->proc = cls->proc;
  w->style = static_cast<DWORD>(cs.style);
  w->exStyle = cs.dwExStyle;
  w->instance = cs.hInstance;
  w->id = parent ? reinterpret_cast<LONG_PTR>(cs.hMenu) : 0;
  w->extra.assign(static_cast<size_t>(cls->wndExtra), 0);
  w->parent = parent;
  w->owner = owner;
  w->rect = RECT{cs.x, cs.y, cs.x + std::max(0, cs.cx), cs.y + std::max(0, cs.cy)};
  w->client = RECT{0, 0, w->Width(), w->Height()};
  w->text = cs.lpszName && !IS_INTRESOURCE(cs.lpszName) ? cs.lpszName : L"";
  w->handle = NewWindowHandle(w);
  if (parent) {
    parent->children.push_back(w);
  } else {
    InsertTopLevel(w);
  }
  UiState& ui = Ui();
  ui.graveyard.reserve(ui.graveyard.size() + 1);
  impl.release();
  return w;
}

// The display window of a new top-level window, its back buffer and its
// registry entry.
void MakeTopLevel(WindowImpl* w) {
  w->top = std::make_unique<TopLevelState>();
  NativeWindowParams p;
  p.title = w->text;
  p.rect = ToDeviceWindow(w->rect);
  p.decorated = (w->style & WS_CAPTION) == WS_CAPTION;
  p.resizable = (w->style & WS_THICKFRAME) != 0;
  p.taskbar = !(w->exStyle & WS_EX_TOOLWINDOW) && (!w->owner || (w->exStyle & WS_EX_APPWINDOW));
  p.topmost = (w->exStyle & WS_EX_TOPMOST) != 0;
  p.dialog = w->owner != nullptr;
  p.owner = NativeOf(w->owner);
  w->top->native = RequireBackend()->CreateNativeWindow(w->handle, p);
  EnsureBackBuffer(w);
  RegistryUpdate(w);
}

// The messages of a creation, from WM_NCCREATE to WM_MOVE; false when the
// window refused or went away meanwhile.
bool SendCreationMessages(WindowImpl* w, CREATESTRUCTW& cs) {
  HWND hwnd = w->handle;
  if (!CallProc(w, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    if (W(hwnd)) DestroyImmediately(w);
    return false;
  }
  if (!W(hwnd)) return false;
  CalcClient(w, false);
  if (!W(hwnd)) return false;
  if (!w->parent) MakeTopLevel(w);
  cs.lpszName = w->text.c_str();
  if (CallProc(w, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    if (W(hwnd)) DestroyWindow(hwnd);
    return false;
  }
  if (!W(hwnd)) return false;
  CallProc(w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(w->ClientWidth(), w->ClientHeight()));
  if (!W(hwnd)) return false;
  CallProc(w, WM_MOVE, 0, MAKELPARAM(w->rect.left + w->client.left, w->rect.top + w->client.top));
  return W(hwnd) != nullptr;
}

}  // namespace

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menuOrId, HINSTANCE instance, LPVOID param) {
  NoteUiThread();
  CWnd* pending = TakePendingCWnd();
  const std::shared_ptr<WindowClass>* cls =
      className && !IS_INTRESOURCE(className) ? FindClass(className) : nullptr;
  if (!cls) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  WindowImpl* parentImpl;
  HWND owner;
  if (!FindPlace(style, parent, &parentImpl, &owner)) return nullptr;
  if (!parentImpl) RequireBackend();
  ResolveDefaults(!parentImpl, &x, &y, &width, &height);
  CREATESTRUCTW cs{param, instance, menuOrId, parent, height, width, y, x, static_cast<LONG>(style),
                   windowName, className, exStyle};
  WindowImpl* w = NewWindow(*cls, cs, parentImpl, owner);
  HWND hwnd = w->handle;
  // Visibility of top-level windows comes from ShowWindow at the end.
  bool showTop = !parentImpl && (style & WS_VISIBLE);
  if (showTop) w->style &= ~WS_VISIBLE;
  if (pending) {
    AttachCWnd(w, pending);
    // As when it subclasses a window, the object may adjust the window (its
    // style, say) before the window's first message.
    pending->PreSubclassWindow();
    if (!W(hwnd)) return nullptr;
  }
  cs.lpszName = w->text.c_str();
  if (!SendCreationMessages(w, cs)) return nullptr;
  if (parentImpl && w->Visible()) {
    InvalidateImpl(w, nullptr, true);
    InvalidateFrame(w);
  }
  if (W(hwnd)) NotifyAccessibility(AccessibleEvent::kCreated, hwnd);
  if (showTop) ShowWindow(hwnd, SW_SHOW);
  return W(hwnd) ? hwnd : nullptr;
}

HWND CreateWindowW(LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width, int height,
                   HWND parent, HMENU menuOrId, HINSTANCE instance, LPVOID param) {
  return CreateWindowExW(0, className, windowName, style, x, y, width, height, parent, menuOrId, instance,
                         param);
}

// ---- destruction --------------------------------------------------------------------

namespace {

void Unlink(WindowImpl* w) {
  UiState& ui = Ui();
  if (w->parent) {
    auto& sib = w->parent->children;
    sib.erase(std::remove(sib.begin(), sib.end(), w), sib.end());
  } else {
    ui.tops.erase(std::remove(ui.tops.begin(), ui.tops.end(), w), ui.tops.end());
  }
}

void Bury(WindowImpl* w) {
  HWND hwnd = w->handle;
  RemoveTimersOf(hwnd);
  DropWindowInputState(w);
  Unlink(w);
  w->destroyed = true;
  if (w->top) {
    RegistryUpdate(w);
    w->top->native.reset();
  }
  ForgetTemporaryWnd(hwnd);
  FreeHandle(hwnd);
  if (w->ownedFont) {
    DeleteObject(w->ownedFont);
    w->ownedFont = nullptr;
  }
  Ui().graveyard.emplace_back(w);
}

void SendDestroy(WindowImpl* w) {
  w->destroying = true;
  CallProc(w, WM_DESTROY, 0, 0);
  std::vector<HWND> kids;
  for (WindowImpl* c : w->children) kids.push_back(c->handle);
  for (HWND k : kids)
    if (WindowImpl* c = W(k)) SendDestroy(c);
}

void SendNcDestroy(WindowImpl* w) {
  std::vector<HWND> kids;
  for (WindowImpl* c : w->children) kids.push_back(c->handle);
  for (HWND k : kids)
    if (WindowImpl* c = W(k)) SendNcDestroy(c);
  if (w->destroyed) return;
  CallProc(w, WM_NCDESTROY, 0, 0);
  NotifyAccessibility(AccessibleEvent::kDestroyed, w->handle);
  Bury(w);
}

// A window whose creation failed before WM_CREATE: only WM_NCDESTROY.
void DestroyImmediately(WindowImpl* w) {
  w->destroying = true;
  CallProc(w, WM_NCDESTROY, 0, 0);
  if (!w->destroyed) Bury(w);
}

}  // namespace

BOOL DestroyWindow(HWND hwnd) {
  WindowImpl* w = W(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (w->destroying) return FALSE;
  w->destroying = true;
  UiState& ui = Ui();
  if (!w->parent) {
    std::vector<HWND> owned;
    for (WindowImpl* t : ui.tops)
      if (t->owner == hwnd) owned.push_back(t->handle);
    for (HWND o : owned) DestroyWindow(o);
    if (!W(hwnd)) return TRUE;
  }
  if (w->Visible())
    SetWindowPosImpl(w, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE,
                     false);
  if (!W(hwnd)) return TRUE;
  if (ui.capture && InSubtree(w, ui.capture)) ReleaseCapture();
  if (ui.focus && InSubtree(w, ui.focus)) SetFocus(w->parent ? w->parent->handle : nullptr);
  if (!W(hwnd)) return TRUE;
  SendDestroy(w);
  if (!W(hwnd)) return TRUE;
  SendNcDestroy(w);
  if (ui.active == hwnd) {
    ui.active = nullptr;
    // Another window of the process takes the activation, as the display
    // would give it.
    for (WindowImpl* t : ui.tops)
      if (t->Visible() && t->Enabled()) {
        Activate(t, false);
        break;
      }
  }
  return TRUE;
}
