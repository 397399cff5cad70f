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

}  // namespace

LRESULT DefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowImpl* w = W(hwnd);
  if (!w) return 0;
  switch (message) {
    case WM_NCCREATE:
      return TRUE;
    case WM_NCCALCSIZE: {
      RECT* r = reinterpret_cast<RECT*>(lParam);
      int b = BorderWidth(w);
      if (r && b) InflateRect(r, -b, -b);
      return 0;
    }
    case WM_NCHITTEST: {
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      RECT wr;
      GetWindowRect(hwnd, &wr);
      if (!PtInRect(&wr, p)) return HTNOWHERE;
      POINT local{p.x - wr.left, p.y - wr.top};
      return PtInRect(&w->client, local) ? HTCLIENT : HTBORDER;
    }
    case WM_NCPAINT:
      PaintBorder(w);
      return 0;
    case WM_ERASEBKGND: {
      HBRUSH brush = w->cls->background;
      if (!brush) return 0;
      RECT r{0, 0, w->ClientWidth(), w->ClientHeight()};
      FillRect(reinterpret_cast<HDC>(wParam), &r, brush);
      return 1;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_SETTEXT:
      SetWindowTextImpl(w, lParam ? reinterpret_cast<LPCWSTR>(lParam) : L"");
      return TRUE;
    case WM_GETTEXT:
      return CopyTextOut(w->text, reinterpret_cast<LPWSTR>(lParam), static_cast<int>(wParam));
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(w->text.size());
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_SETCURSOR: {
      if (w->parent && SendMessageW(w->parent->handle, WM_SETCURSOR, wParam, lParam)) return TRUE;
      // A parent asked about a child's cursor leaves it to the child.
      if (reinterpret_cast<HWND>(wParam) != hwnd) return FALSE;
      short hit = static_cast<short>(LOWORD(lParam));
      if (hit == HTCLIENT) {
        if (w->cls->cursor) {
          SetCursor(w->cls->cursor);
          return TRUE;
        }
        return FALSE;
      }
      if (hit != HTERROR && hit != HTNOWHERE) SetCursor(StockCursor(PointerShape::kArrow));
      return FALSE;
    }
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
      if (w->parent) return SendMessageW(w->parent->handle, message, wParam, lParam);
      return 0;
    case WM_WINDOWPOSCHANGED: {
      const WINDOWPOS* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
      if (!pos) return 0;
      if (!(pos->flags & SWP_NOSIZE))
        CallProc(w, WM_SIZE, w->iconic ? SIZE_MINIMIZED : SIZE_RESTORED,
                 MAKELPARAM(w->ClientWidth(), w->ClientHeight()));
      if (!(pos->flags & SWP_NOMOVE) && W(hwnd))
        CallProc(w, WM_MOVE, 0, MAKELPARAM(w->rect.left + w->client.left, w->rect.top + w->client.top));
      return 0;
    }
    case WM_SETICON: {
      HICON old;
      if (wParam == ICON_BIG) {
        old = w->iconBig;
        w->iconBig = reinterpret_cast<HICON>(lParam);
      } else {
        old = w->iconSmall;
        w->iconSmall = reinterpret_cast<HICON>(lParam);
      }
      if (w->top && w->top->native) w->top->native->SetIcons(w->iconBig, w->iconSmall);
      return reinterpret_cast<LRESULT>(old);
    }
    case WM_GETICON:
      return reinterpret_cast<LRESULT>(wParam == ICON_BIG ? w->iconBig : w->iconSmall);
    case WM_QUERYDRAGICON:
      return reinterpret_cast<LRESULT>(w->cls->icon);
    case WM_NCLBUTTONDOWN:
      // The move starts where the mouse is: programs send this message with
      // the press point of their client area, which is no screen point.
      if (wParam == HTCAPTION && !w->parent) StartMoveDrag(w, Ui().cursor);
      return 0;
    case WM_SYSCOMMAND:
      switch (wParam & 0xFFF0) {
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
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE && !w->iconic && w->top) {
        UiState& ui = Ui();
        if (!ui.focus || !InSubtree(w, ui.focus)) {
          HWND restore = w->top->lastFocus;
          SetFocus(restore && InSubtree(w, restore) ? restore : hwnd);
        }
      }
      return 0;
    case WM_MOUSEACTIVATE:
      return 1;  // MA_ACTIVATE
  }
  if (IsCtlColorMessage(message)) {
    HDC dc = reinterpret_cast<HDC>(wParam);
    bool window = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(window ? COLOR_WINDOW : COLOR_3DFACE));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(window ? COLOR_WINDOW : COLOR_3DFACE));
  }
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
