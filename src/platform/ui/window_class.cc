// Window classes: registration, the dialog class every program has, and
// class names.
#include <algorithm>
#include <cwctype>

#include "platform/kernel/textconv.h"
#include "platform/ui/desktop_windows.h"
#include "platform/ui/gdi_objects.h"
#include "platform/ui/ui_state.h"
#include "platform/ui/window_impl.h"

namespace platform {

// ---- classes ------------------------------------------------------------------------------

bool SameClassName(const std::wstring& a, const std::wstring& b) {
  // Lengths are compared first, then each character through towlower, so "Button" and "BUTTON"
  // match but "Button" and "Buttons" do not.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::towlower(a[i]) != std::towlower(b[i])) return false;
  return true;
}

namespace {
void EnsureBuiltinClasses() {
  // The flag is set before the push, so the dialog class is added exactly once, on the first
  // FindClass call.
  static bool done = false;
  if (done) return;
  done = true;
  auto dialog = std::make_shared<WindowClass>();
  dialog->name = L"#32770";
  dialog->style = CS_DBLCLKS | CS_SAVEBITS;
  dialog->proc = DefDlgProcW;
  dialog->wndExtra = DLGWINDOWEXTRA;
  dialog->cursor = StockCursor(PointerShape::kArrow);
  Ui().classes.push_back(dialog);
}
}  // namespace

// Returns the address of the stored shared_ptr for the first case-insensitive name match, or
// nullptr if there is none.
const std::shared_ptr<WindowClass>* FindClass(const std::wstring& name) {
  EnsureBuiltinClasses();
  for (auto& c : Ui().classes)
    if (SameClassName(c->name, name)) return &c;
  return nullptr;
}

}  // namespace platform

using namespace platform;

ATOM RegisterClassExW(const WNDCLASSEXW* wc) {
  // Integer-atom names, empty names and a missing window procedure are rejected here.
  if (!wc || !wc->lpszClassName || IS_INTRESOURCE(wc->lpszClassName) || !wc->lpszClassName[0] ||
      !wc->lpfnWndProc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // The duplicate check ignores case, and because FindClass seeds the dialog class, "#32770" is
  // always already taken.
  if (FindClass(wc->lpszClassName)) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  auto c = std::make_shared<WindowClass>();
  c->name = wc->lpszClassName;
  c->style = wc->style;
  c->proc = wc->lpfnWndProc;
  // Negative extra-byte counts are clamped to 0.
  c->clsExtra = std::max(0, wc->cbClsExtra);
  c->wndExtra = std::max(0, wc->cbWndExtra);
  c->instance = wc->hInstance;
  c->icon = wc->hIcon;
  c->iconSmall = wc->hIconSm;
  c->cursor = wc->hCursor;
  c->background = wc->hbrBackground;
  // A menu given as an integer resource is not kept, so GetClassInfoExW later reports no menu for
  // it.
  if (wc->lpszMenuName && !IS_INTRESOURCE(wc->lpszMenuName)) c->menu = wc->lpszMenuName;
  // The count includes the built-in dialog class, so the first class an application registers gets
  // 0xC000 + 2 = 0xC002.
  Ui().classes.push_back(c);
  // Atoms count up from 0xC000 as registered classes do.
  return static_cast<ATOM>(0xC000 + Ui().classes.size());
}

ATOM RegisterClassW(const WNDCLASSW* wc) {
  if (!wc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // hIconSm is left null and cbSize is filled in, so RegisterClassExW performs all the validation.
  WNDCLASSEXW ex{sizeof(WNDCLASSEXW), wc->style, wc->lpfnWndProc, wc->cbClsExtra, wc->cbWndExtra,
                 wc->hInstance, wc->hIcon, wc->hCursor, wc->hbrBackground, wc->lpszMenuName,
                 wc->lpszClassName, nullptr};
  return RegisterClassExW(&ex);
}

BOOL UnregisterClassW(LPCWSTR className, HINSTANCE) {
  // The instance is ignored, and these rejections do not set a last error.
  if (!className || IS_INTRESOURCE(className)) return FALSE;
  auto& classes = Ui().classes;
  for (auto it = classes.begin(); it != classes.end(); ++it) {
    if (!SameClassName((*it)->name, className)) continue;
    // This exact comparison works because the built-in record stores the name in exactly this
    // form, so "#32770" in any case is refused.
    if ((*it)->name == L"#32770") return FALSE;
    classes.erase(it);  // windows of the class keep their shared record
    return TRUE;
  }
  SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
  return FALSE;
}

BOOL GetClassInfoExW(HINSTANCE, LPCWSTR className, WNDCLASSEXW* wc) {
  if (!className || IS_INTRESOURCE(className) || !wc) return FALSE;
  const std::shared_ptr<WindowClass>* found = FindClass(className);
  if (!found) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  const WindowClass& c = **found;
  wc->style = c.style;
  wc->lpfnWndProc = c.proc;
  wc->cbClsExtra = c.clsExtra;
  wc->cbWndExtra = c.wndExtra;
  wc->hInstance = c.instance;
  wc->hIcon = c.icon;
  wc->hIconSm = c.iconSmall;
  wc->hCursor = c.cursor;
  wc->hbrBackground = c.background;
  // Both strings point into the stored record and stay valid only while that record is alive.
  wc->lpszMenuName = c.menu.empty() ? nullptr : c.menu.c_str();
  wc->lpszClassName = c.name.c_str();
  return TRUE;
}

// Reuses the Ex lookup and drops the small icon, which WNDCLASSW has no field for.
BOOL GetClassInfoW(HINSTANCE instance, LPCWSTR className, WNDCLASSW* wc) {
  WNDCLASSEXW ex{};
  if (!wc || !GetClassInfoExW(instance, className, &ex)) return FALSE;
  wc->style = ex.style;
  wc->lpfnWndProc = ex.lpfnWndProc;
  wc->cbClsExtra = ex.cbClsExtra;
  wc->cbWndExtra = ex.cbWndExtra;
  wc->hInstance = ex.hInstance;
  wc->hIcon = ex.hIcon;
  wc->hCursor = ex.hCursor;
  wc->hbrBackground = ex.hbrBackground;
  wc->lpszMenuName = ex.lpszMenuName;
  wc->lpszClassName = ex.lpszClassName;
  return TRUE;
}

int GetClassNameW(HWND hwnd, LPWSTR buffer, int count) {
  // Windows owned by this code report their class record's name.
  if (WindowImpl* w = W(hwnd)) return CopyTextOut(w->cls->name, buffer, count);
  if (ExternalWindow* e = External(hwnd)) {
    if (e->kind == ExternalWindow::kForeign) {
      ForeignInfo info;
      // A foreign window's class name is refreshed on every call, and the cached name is used when
      // there is no current desktop.
      if (DesktopWindows* d = CurrentDesktopWindows()) {
        d->ForeignInfoOf(e->xid, info);  // a window that is gone has no class
        e->className = info.className;
      }
    }
    return CopyTextOut(e->className, buffer, count);
  }
  SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return 0;
}
