// What a window keeps for the program: GetWindowLongPtr and
// SetWindowLongPtr (styles, id, procedure, user data, the class's extra
// bytes, a dialog's slots), properties, and the window's text.
#include <cstring>

#include "platform/ui/accessibility.h"
#include "platform/kernel/textconv.h"
#include "platform/ui/backend.h"
#include "platform/ui/desktop_windows.h"
#include "platform/ui/ui_state.h"
#include "platform/ui/window_impl.h"
#include "platform/ui/window_registry.h"

using namespace platform;

// ---- window data ----------------------------------------------------------------------

LONG_PTR GetWindowLongPtrW(HWND hwnd, int index) {
  WindowImpl* w = W(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // A dialog's first DLGWINDOWEXTRA bytes are served from the record's dialog fields, not from the
  // extra bytes. An index in that range that matches none of the three slots falls through to the
  // switch and the extra bytes.
  if (w->isDialog && index >= 0 && index < DLGWINDOWEXTRA) {
    if (index == DWLP_MSGRESULT) return w->msgResult;
    if (index == DWLP_DLGPROC) return reinterpret_cast<LONG_PTR>(w->dlgProc);
    if (index == DWLP_USER) return w->dlgUser;
  }
  switch (index) {
    case GWLP_WNDPROC:
      return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE:
      return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT:
      // This index gives a child window its parent and a top-level window its owner.
      return reinterpret_cast<LONG_PTR>(w->parent ? w->parent->handle : w->owner);
    case GWLP_ID:
      return w->id;
    case GWL_STYLE:
      // The cast through LONG sign-extends the style, so a style with the high bit set (WS_POPUP)
      // comes back negative, as a 32-bit read would give it.
      return static_cast<LONG_PTR>(static_cast<LONG>(w->style));
    case GWL_EXSTYLE:
      return static_cast<LONG_PTR>(static_cast<LONG>(w->exStyle));
    case GWLP_USERDATA:
      return w->userData;
  }
  // Extra bytes are read pointer-sized when a whole LONG_PTR fits at the index, and as a LONG when
  // only that fits. For example, with wndExtra 12 and an 8-byte LONG_PTR, index 4 reads 8 bytes
  // and index 8 reads 4.
  if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG_PTR) <= w->extra.size()) {
    LONG_PTR v;
    // memcpy copies the value because the index need not be aligned.
    std::memcpy(&v, w->extra.data() + index, sizeof v);
    return v;
  }
  if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG) <= w->extra.size()) {
    LONG v;
    std::memcpy(&v, w->extra.data() + index, sizeof v);
    return v;
  }
  SetLastError(ERROR_INVALID_INDEX);
  return 0;
}

LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value) {
  WindowImpl* w = W(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // The old value is read first through the getter, so each branch returns what the index held
  // before the change. For an unknown index the getter has already set ERROR_INVALID_INDEX.
  LONG_PTR old = GetWindowLongPtrW(hwnd, index);
  if (w->isDialog && index >= 0 && index < DLGWINDOWEXTRA) {
    // The comma expression stores the new value, then returns the old one.
    if (index == DWLP_MSGRESULT) return w->msgResult = value, old;
    if (index == DWLP_DLGPROC) return w->dlgProc = reinterpret_cast<DLGPROC>(value), old;
    if (index == DWLP_USER) return w->dlgUser = value, old;
  }
  switch (index) {
    case GWLP_WNDPROC:
      w->proc = reinterpret_cast<WNDPROC>(value);
      return old;
    case GWLP_HINSTANCE:
      w->instance = reinterpret_cast<HINSTANCE>(value);
      return old;
    case GWLP_HWNDPARENT:
      // Only a top-level window's owner is replaced. For a child window the call returns the
      // parent and changes nothing.
      if (!w->parent) w->owner = reinterpret_cast<HWND>(value);
      return old;
    case GWLP_ID:
      w->id = value;
      return old;
    case GWL_STYLE:
    case GWL_EXSTYLE: {
      DWORD& field = index == GWL_STYLE ? w->style : w->exStyle;
      DWORD newValue = static_cast<DWORD>(value);
      if (index == GWL_STYLE) {
        // Visibility and the disabled state change only through ShowWindow
        // and EnableWindow, as the style bits alone would leave the tree
        // unpainted; the rest is taken as it is.
        newValue = (newValue & ~(WS_VISIBLE | WS_CHILD)) | (w->style & (WS_VISIBLE | WS_CHILD));
      }
      // The old and new styles go out as a pair. The procedure may rewrite styleNew during
      // WM_STYLECHANGING, and the rewritten value is what gets stored. Extended styles pass
      // unmasked.
      struct {
        DWORD styleOld, styleNew;
      } change{field, newValue};
      CallProc(w, WM_STYLECHANGING, index, reinterpret_cast<LPARAM>(&change));
      // If the window was destroyed during WM_STYLECHANGING, nothing is stored and no
      // WM_STYLECHANGED follows.
      if (!W(hwnd)) return old;
      field = change.styleNew;
      CallProc(w, WM_STYLECHANGED, index, reinterpret_cast<LPARAM>(&change));
      return old;
    }
    case GWLP_USERDATA:
      w->userData = value;
      return old;
  }
  // The width is chosen as in the getter. When only four bytes fit, the value is truncated to a
  // LONG before it is written.
  if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG_PTR) <= w->extra.size()) {
    std::memcpy(w->extra.data() + index, &value, sizeof value);
    return old;
  }
  if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG) <= w->extra.size()) {
    LONG v = static_cast<LONG>(value);
    std::memcpy(w->extra.data() + index, &v, sizeof v);
    return old;
  }
  SetLastError(ERROR_INVALID_INDEX);
  return 0;
}

// The 32-bit forms truncate the pointer-sized result. On set, the LONG is sign-extended into the
// LONG_PTR.
LONG GetWindowLongW(HWND hwnd, int index) { return static_cast<LONG>(GetWindowLongPtrW(hwnd, index)); }
LONG SetWindowLongW(HWND hwnd, int index, LONG value) {
  return static_cast<LONG>(SetWindowLongPtrW(hwnd, index, value));
}

BOOL SetPropW(HWND hwnd, LPCWSTR name, void* data) {
  WindowImpl* w = W(hwnd);
  if (!w || !name) return FALSE;
  // The key is a copy of the name's contents, so the caller's string need not outlive the call.
  // Setting an existing name replaces its data.
  w->props[name] = data;
  return TRUE;
}

void* GetPropW(HWND hwnd, LPCWSTR name) {
  WindowImpl* w = W(hwnd);
  if (!w || !name) return nullptr;
  auto it = w->props.find(name);
  // A missing name and a property stored as null both give null.
  return it == w->props.end() ? nullptr : it->second;
}

void* RemovePropW(HWND hwnd, LPCWSTR name) {
  WindowImpl* w = W(hwnd);
  if (!w || !name) return nullptr;
  auto it = w->props.find(name);
  if (it == w->props.end()) return nullptr;
  void* v = it->second;
  w->props.erase(it);
  return v;
}

// ---- text -------------------------------------------------------------------------

namespace platform {
void SetWindowTextImpl(WindowImpl* w, const std::wstring& text) {
  // Unchanged text sends no accessibility event and leaves the title alone.
  if (w->text == text) return;
  w->text = text;
  NotifyAccessibility(AccessibleEvent::kNameChanged, w->handle);
  // Only a top-level window has a display title and a registry entry to refresh.
  if (w->top) {
    if (w->top->native) w->top->native->SetTitle(text);
    RegistryUpdate(w);
  }
}
}  // namespace platform

BOOL SetWindowTextW(HWND hwnd, LPCWSTR text) {
  if (!W(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // The text goes through WM_SETTEXT so the window procedure sees it. Null is sent as an empty
  // string, and the procedure's result becomes the BOOL.
  return SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : L"")) ? TRUE : FALSE;
}

int GetWindowTextW(HWND hwnd, LPWSTR buffer, int count) {
  // The buffer is emptied first, so it holds a terminated string even if the handle is bad or
  // nothing is written.
  if (buffer && count > 0) buffer[0] = L'\0';
  if (W(hwnd)) return static_cast<int>(SendMessageW(hwnd, WM_GETTEXT, count, reinterpret_cast<LPARAM>(buffer)));
  if (ExternalWindow* e = External(hwnd)) {
    // A foreign window's title is fetched from the desktop on every call and cached in the record.
    // A remote window's cached title is returned as stored.
    if (e->kind == ExternalWindow::kForeign) {
      ForeignInfo info;
      if (DesktopWindows* d = CurrentDesktopWindows()) {
        d->ForeignInfoOf(e->xid, info);  // a window that is gone has no title
        e->title = info.title;
      }
    }
    return CopyTextOut(e->title, buffer, count);
  }
  SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return 0;
}

int GetWindowTextLengthW(HWND hwnd) {
  if (W(hwnd)) return static_cast<int>(SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0));
  // External windows report the cached title's length with no refresh. An unknown handle gives 0
  // without setting the last error.
  if (ExternalWindow* e = External(hwnd)) return static_cast<int>(e->title.size());
  return 0;
}
