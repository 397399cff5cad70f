// The default window procedure: frames, hit testing, erasing, text, icons,
// the cursor, closing, system commands and activation.
#include "platform/kernel/textconv.h"
#include "platform/ui/backend.h"
#include "platform/ui/gdi_objects.h"
#include "platform/ui/input.h"
#include "platform/ui/ui_state.h"
#include "platform/ui/window_impl.h"

using namespace platform;

// ---- default procedure --------------------------------------------------------------

namespace {

int BorderWidth(WindowImpl* w) { return FrameWidth(w->style, w->exStyle, w->parent != nullptr); }

void PaintBorder(WindowImpl* w) {
  int b = BorderWidth(w);
  if (b == 0) return;
  HDC dc = GetWindowDC(w->handle);
  RECT r{0, 0, w->Width(), w->Height()};
  if (HasThinBorder(w->style, w->parent != nullptr)) {
    FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
    InflateRect(&r, -1, -1);
  }
  if (w->exStyle & WS_EX_CLIENTEDGE) {
    FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
    InflateRect(&r, -1, -1);
    FrameRect(dc, &r, GetSysColorBrush(COLOR_3DLIGHT));
    InflateRect(&r, -1, -1);
  }
  if (w->exStyle & WS_EX_STATICEDGE) FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
  ReleaseDC(w->handle, dc);
}

LRESULT OnNcHitTest(WindowImpl* w, LPARAM lParam) {
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  RECT wr;
  GetWindowRect(w->handle, &wr);
  if (!PtInRect(&wr, p)) return HTNOWHERE;
  POINT local{p.x - wr.left, p.y - wr.top};
  return PtInRect(&w->client, local) ? HTCLIENT : HTBORDER;
}

LRESULT OnEraseBackground(WindowImpl* w, HDC dc) {
  HBRUSH brush = w->cls->background;
  if (!brush) return 0;
  RECT r{0, 0, w->ClientWidth(), w->ClientHeight()};
  FillRect(dc, &r, brush);
  return 1;
}

LRESULT OnPaint(WindowImpl* w) {
  PAINTSTRUCT ps;
  BeginPaint(w->handle, &ps);
  EndPaint(w->handle, &ps);
  return 0;
}

// The parent may set the cursor of its children; in the client area the
// class's cursor, elsewhere the arrow.
LRESULT OnSetCursor(WindowImpl* w, WPARAM wParam, LPARAM lParam) {
  if (w->parent && SendMessageW(w->parent->handle, WM_SETCURSOR, wParam, lParam)) return TRUE;
  // A parent asked about a child's cursor leaves it to the child.
  if (reinterpret_cast<HWND>(wParam) != w->handle) return FALSE;
  short hit = static_cast<short>(LOWORD(lParam));
  if (hit == HTCLIENT) {
    if (!w->cls->cursor) return FALSE;
    SetCursor(w->cls->cursor);
    return TRUE;
  }
  if (hit != HTERROR && hit != HTNOWHERE) SetCursor(StockCursor(PointerShape::kArrow));
  return FALSE;
}

LRESULT OnWindowPosChanged(WindowImpl* w, const WINDOWPOS* pos) {
  if (!pos) return 0;
  HWND hwnd = w->handle;
  if (!(pos->flags & SWP_NOSIZE))
    CallProc(w, WM_SIZE, w->iconic ? SIZE_MINIMIZED : SIZE_RESTORED, MAKELPARAM(w->ClientWidth(), w->ClientHeight()));
  if (!(pos->flags & SWP_NOMOVE) && W(hwnd))
    CallProc(w, WM_MOVE, 0, MAKELPARAM(w->rect.left + w->client.left, w->rect.top + w->client.top));
  return 0;
}

LRESULT OnSetIcon(WindowImpl* w, WPARAM which, HICON icon) {
  HICON& slot = which == ICON_BIG ? w->iconBig : w->iconSmall;
  HICON old = slot;
  slot = icon;
  if (w->top && w->top->native) w->top->native->SetIcons(w->iconBig, w->iconSmall);
  return reinterpret_cast<LRESULT>(old);
}

LRESULT OnSysCommand(WindowImpl* w, WPARAM command) {
  HWND hwnd = w->handle;
  switch (command & 0xFFF0) {
    case SC_CLOSE:
      SendMessageW(hwnd, WM_CLOSE, 0, 0);
      break;
    case SC_MINIMIZE:
      ShowWindow(hwnd, SW_MINIMIZE);
      break;
    case SC_RESTORE:
      ShowWindow(hwnd, SW_RESTORE);
      break;
    case SC_MOVE:
      if (!w->parent) StartMoveDrag(w, Ui().cursor);
      break;
  }
  return 0;
}

// An activated top-level window gives the focus back to where it was, or
// takes it itself.
LRESULT OnActivate(WindowImpl* w, WPARAM state) {
  if (LOWORD(state) == WA_INACTIVE || w->iconic || !w->top) return 0;
  UiState& ui = Ui();
  if (!ui.focus || !InSubtree(w, ui.focus)) {
    // The window that had the focus gets it back, unless it has been
    // disabled or hidden meanwhile: then the window itself (a dialog hands
    // it on to its first tab stop).
    HWND restore = w->top->lastFocus;
    WindowImpl* r = restore && InSubtree(w, restore) ? W(restore) : nullptr;
    SetFocus(r && r->Enabled() && IsWindowVisible(restore) ? restore : w->handle);
  }
  return 0;
}

LRESULT OnCtlColor(UINT message, HDC dc) {
  bool window = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(dc, GetSysColor(window ? COLOR_WINDOW : COLOR_3DFACE));
  return reinterpret_cast<LRESULT>(GetSysColorBrush(window ? COLOR_WINDOW : COLOR_3DFACE));
}

}  // namespace

LRESULT DefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowImpl* w = W(hwnd);
  if (!w) return 0;
  switch (message) {
    case WM_NCCREATE: return TRUE;
    case WM_NCCALCSIZE: {
      RECT* r = reinterpret_cast<RECT*>(lParam);
      int b = BorderWidth(w);
      if (r && b) InflateRect(r, -b, -b);
      return 0;
    }
    case WM_NCHITTEST: return OnNcHitTest(w, lParam);
    case WM_NCPAINT: PaintBorder(w); return 0;
    case WM_ERASEBKGND: return OnEraseBackground(w, reinterpret_cast<HDC>(wParam));
    case WM_PAINT: return OnPaint(w);
    case WM_SETTEXT: SetWindowTextImpl(w, lParam ? reinterpret_cast<LPCWSTR>(lParam) : L""); return TRUE;
    case WM_GETTEXT: return CopyTextOut(w->text, reinterpret_cast<LPWSTR>(lParam), static_cast<int>(wParam));
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(w->text.size());
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_SETCURSOR: return OnSetCursor(w, wParam, lParam);
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL: return w->parent ? SendMessageW(w->parent->handle, message, wParam, lParam) : 0;
    case WM_WINDOWPOSCHANGED: return OnWindowPosChanged(w, reinterpret_cast<const WINDOWPOS*>(lParam));
    case WM_SETICON: return OnSetIcon(w, wParam, reinterpret_cast<HICON>(lParam));
    case WM_GETICON: return reinterpret_cast<LRESULT>(wParam == ICON_BIG ? w->iconBig : w->iconSmall);
    case WM_QUERYDRAGICON: return reinterpret_cast<LRESULT>(w->cls->icon);
    case WM_NCLBUTTONDOWN:
      // The move starts where the mouse is: programs send this message with
      // the press point of their client area, which is no screen point.
      if (wParam == HTCAPTION && !w->parent) StartMoveDrag(w, Ui().cursor);
      return 0;
    case WM_SYSCOMMAND: return OnSysCommand(w, wParam);
    case WM_ACTIVATE: return OnActivate(w, wParam);
    case WM_MOUSEACTIVATE: return 1;  // MA_ACTIVATE
  }
  if (IsCtlColorMessage(message)) return OnCtlColor(message, reinterpret_cast<HDC>(wParam));
  return 0;
}

LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!proc) return 0;
  UiState& ui = Ui();
  ++ui.dispatchDepth;
  LRESULT r = proc(hwnd, message, wParam, lParam);
  --ui.dispatchDepth;
  return r;
}
