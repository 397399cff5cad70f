// The message box as a window of its own on a display: the text, an OK
// button, the caption in the window manager's title bar; Enter, Escape,
// Space, the button or the close button end it.
#include <algorithm>
#include <cwchar>

#include "platform/ui/backend.h"
#include "platform/ui/loop.h"

namespace platform {

namespace {

// Window class name that ShowMessageBoxWindow registers once and passes to CreateWindowExW.
const wchar_t kClass[] = L"LanscoutMessageBox";
const int kPad = 16;
const int kButtonWidth = 88;
const int kButtonHeight = 28;

// State of one box, living on ShowMessageBoxWindow's stack; the window reaches it through
// GWLP_USERDATA, and `done` is what ends the modal run.
struct BoxState {
  std::wstring text;
  HFONT font = nullptr;
  RECT textRect{};
  RECT button{};
  bool pressed = false;
  bool done = false;
};

// Null until ShowMessageBoxWindow stores the pointer, and again once it clears it before
// DestroyWindow.
BoxState* StateOf(HWND hwnd) { return reinterpret_cast<BoxState*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)); }

void Paint(HWND hwnd, BoxState* s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT client;
  GetClientRect(hwnd, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
  // The band starts half a pad plus 4 pixels above the button, the same gap the layout leaves
  // below it: with kPad 16 that is 12 pixels above button.top.
  RECT band{0, s->button.top - kPad / 2 - 4, client.right, client.bottom};
  FillRect(dc, &band, GetSysColorBrush(COLOR_3DFACE));
  HGDIOBJ old = SelectObject(dc, s->font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  RECT t = s->textRect;
  DrawTextW(dc, s->text.c_str(), static_cast<int>(s->text.size()), &t, DT_WORDBREAK | DT_NOPREFIX);
  // A brush is made for each paint and deleted right after the fill; the pressed state picks a
  // different fill colour.
  HBRUSH face = CreateSolidBrush(s->pressed ? RGB(204, 228, 247) : RGB(225, 225, 225));
  FillRect(dc, &s->button, face);
  DeleteObject(face);
  FrameRect(dc, &s->button, GetSysColorBrush(COLOR_HIGHLIGHT));
  RECT b = s->button;
  // The label moves one pixel right and down while the button is held.
  if (s->pressed) OffsetRect(&b, 1, 1);
  DrawTextW(dc, L"OK", 2, &b, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  SelectObject(dc, old);
  EndPaint(hwnd, &ps);
}

LRESULT BoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  BoxState* s = StateOf(hwnd);
  // Messages that arrive before the state pointer is attached, such as those sent during window
  // creation, get default handling.
  if (!s) return DefWindowProcW(hwnd, message, wParam, lParam);
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  switch (message) {
    case WM_PAINT:
      Paint(hwnd, s);
      return 0;
    case WM_ERASEBKGND:
      // Nonzero reports the background as handled; Paint fills the whole client area itself.
      return 1;
    case WM_LBUTTONDOWN:
      if (PtInRect(&s->button, p)) {
        s->pressed = true;
        // Capture sends the button-up here even when the pointer has left the window, so `pressed`
        // is always reset.
        SetCapture(hwnd);
        InvalidateRect(hwnd, &s->button, FALSE);
      }
      return 0;
    case WM_LBUTTONUP:
      if (s->pressed) {
        s->pressed = false;
        ReleaseCapture();
        InvalidateRect(hwnd, &s->button, FALSE);
        // Releasing outside the button only cancels the press.
        if (PtInRect(&s->button, p)) s->done = true;
      }
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_RETURN || wParam == VK_ESCAPE || wParam == VK_SPACE) s->done = true;
      return 0;
    // Closing only sets `done`; the window is destroyed after the modal run returns, not by
    // DefWindowProcW while the state is still in use.
    case WM_CLOSE:
      s->done = true;
      return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

// Returns false when there is no backend, it is headless, or registration or creation fails;
// returns true once the box was shown and dismissed. The style argument is ignored.
bool ShowMessageBoxWindow(HWND owner, LPCWSTR text, LPCWSTR caption, UINT) {
  Backend* b = TryBackend();
  if (!b || b->IsHeadless()) return false;
  // After a failed registration `registered` stays false, so the next call tries again.
  static bool registered = false;
  if (!registered) {
    WNDCLASSW wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = BoxProc;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1));
    wc.lpszClassName = kClass;
    registered = RegisterClassW(&wc) != 0;
    if (!registered) return false;
  }
  // The state must outlive every message that can reach BoxProc, which is why the pointer is
  // cleared before DestroyWindow.
  BoxState state;
  state.text = text ? text : L"";
  LOGFONTW lf{};
  lf.lfHeight = -13;
  lf.lfWeight = FW_NORMAL;
  std::wcsncpy(lf.lfFaceName, L"MS Shell Dlg", LF_FACESIZE - 1);
  state.font = CreateFontIndirectW(&lf);

  // Size from the text: wrapped at 420 pixels, never narrower than needed
  // for the button.
  HDC measure = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(measure, state.font);
  RECT t{0, 0, 420, 0};
  DrawTextW(measure, state.text.c_str(), static_cast<int>(state.text.size()), &t, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  SelectObject(measure, old);
  DeleteDC(measure);
  // Example: text measured 300 wide gives max(332, max(120, 260)) = 332; text 50 wide gives the
  // 260 minimum.
  int width = std::max<int>(t.right + 2 * kPad, std::max(kButtonWidth + 2 * kPad, 260));
  // Pad, text height, pad, then the band: 8 above the button, the button, 8 plus 4 below. Text 16
  // high gives 16+16+16+8+28+8+4 = 96.
  int height = kPad + (t.bottom - t.top) + kPad + kPad / 2 + kButtonHeight + kPad / 2 + 4;
  state.textRect = RECT{kPad, kPad, width - kPad, kPad + (t.bottom - t.top)};
  // Right-aligned button ending 12 pixels above the bottom: width 332 and height 96 give {228, 56,
  // 316, 84}.
  state.button = RECT{width - kPad - kButtonWidth, height - kPad / 2 - 4 - kButtonHeight, width - kPad,
                      height - kPad / 2 - 4};

  // Centred on the owner's root window, or on the screen when there is none; a negative origin is
  // clamped to 0 below.
  RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  HWND top = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
  if (top) GetWindowRect(top, &area);
  int x = area.left + ((area.right - area.left) - width) / 2;
  int y = area.top + ((area.bottom - area.top) - height) / 2;
  HWND box = CreateWindowExW(WS_EX_DLGMODALFRAME, kClass, caption ? caption : L"",
                             WS_POPUP | WS_CAPTION | WS_SYSMENU, std::max(0, x), std::max(0, y), width, height, top,
                             nullptr, nullptr, nullptr);
  if (!box) {
    DeleteObject(state.font);
    return false;
  }
  SetWindowLongPtrW(box, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&state));
  // The owner is disabled only if it was enabled, so restoring it never enables a window that was
  // already disabled.
  bool ownerEnabled = top && IsWindowEnabled(top);
  if (ownerEnabled) EnableWindow(top, FALSE);
  ShowWindow(box, SW_SHOW);
  SetFocus(box);
  // Also ends if the box was destroyed by some other route.
  RunModal([&] { return state.done || !IsWindow(box); }, nullptr);
  if (ownerEnabled && IsWindow(top)) EnableWindow(top, TRUE);
  // The pointer is cleared first so that messages sent during destruction get default handling
  // instead of reaching the state.
  if (IsWindow(box)) {
    SetWindowLongPtrW(box, GWLP_USERDATA, 0);
    DestroyWindow(box);
  }
  DeleteObject(state.font);
  return true;
}

}  // namespace platform
