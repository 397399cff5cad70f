// Inside the common controls: the procedures, the state each control keeps
// in its window, the notifications they send and the colours and shapes of
// the default look.
#pragma once

#include <string>
#include <type_traits>
#include <utility>

#include "platform/controls/commctrl.h"
#include "platform/ui/shapes.h"
#include "platform/ui/winuser.h"

namespace platform {
namespace controls {

LRESULT CALLBACK ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ScrollBarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK HeaderProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ListViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ToolTipProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Every control keeps a pointer to its state in the first bytes of its
// window data; classes registered from a control's class information keep
// the same data size, so the state is found the same way.
constexpr int kStateBytes = static_cast<int>(sizeof(void*));

template <class T>
T* StateOf(HWND hwnd) {
  return reinterpret_cast<T*>(GetWindowLongPtrW(hwnd, 0));
}

template <class T>
void SetState(HWND hwnd, T* state) {
  SetWindowLongPtrW(hwnd, 0, reinterpret_cast<LONG_PTR>(state));
}

// A message as a control's handlers get it: the window, its state and the
// message's parameters.
template <class State>
struct Message {
  HWND hwnd;
  State* state;
  UINT id;
  WPARAM wParam;
  LPARAM lParam;

  LRESULT Default() const { return DefWindowProcW(hwnd, id, wParam, lParam); }
  // The point of a mouse message, in client coordinates.
  POINT Point() const { return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }
};

template <class State, class = void>
struct HasFont : std::false_type {};
template <class State>
struct HasFont<State, decltype(void(std::declval<State&>().font))> : std::true_type {};

// What every control's procedure does the same way, around its own
// dispatch of the rest: the state is made at WM_NCCREATE (before the
// dispatch sees it) and deleted after WM_NCDESTROY (after the dispatch saw
// it); a message without a state gets the default procedure; the control
// paints all of itself in WM_PAINT through `paint` (the area to paint
// given), so WM_ERASEBKGND does nothing; and a state with a `font` keeps
// the font of WM_SETFONT (repainting when asked) and answers WM_GETFONT,
// the dispatch seeing WM_SETFONT afterwards to adjust to it.
template <class State>
LRESULT RunControl(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                   LRESULT (*dispatch)(const Message<State>&), void (*paint)(HWND, State*, HDC, const RECT&)) {
  State* s = StateOf<State>(hwnd);
  if (!s && message == WM_NCCREATE) {
    s = new State();
    SetState(hwnd, s);
  }
  if (!s) return DefWindowProcW(hwnd, message, wParam, lParam);
  Message<State> m{hwnd, s, message, wParam, lParam};
  switch (message) {
    case WM_NCDESTROY: {
      LRESULT r = dispatch(m);
      SetState<State>(hwnd, nullptr);
      delete s;
      return r;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      if (dc) paint(hwnd, s, dc, ps.rcPaint);
      EndPaint(hwnd, &ps);
      return 0;
    }
  }
  if constexpr (HasFont<State>::value) {
    if (message == WM_GETFONT) return reinterpret_cast<LRESULT>(s->font);
    if (message == WM_SETFONT) {
      s->font = reinterpret_cast<HFONT>(wParam);
      if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
    }
  }
  return dispatch(m);
}

// Sends WM_NOTIFY to the control's parent with the header filled in.
LRESULT Notify(HWND from, UINT code, NMHDR* header);

// The font a control draws with: its own, else the default GUI font.
HFONT FontOr(HFONT font);
// The cell height (ascent plus descent) of a font.
int FontHeight(HFONT font);

// ---- the default look -----------------------------------------------------------
namespace look {
constexpr COLORREF kWindow = RGB(255, 255, 255);
constexpr COLORREF kText = RGB(31, 41, 51);
constexpr COLORREF kGrayText = RGB(160, 168, 179);
constexpr COLORREF kGrid = RGB(228, 232, 238);
constexpr COLORREF kSelection = RGB(207, 227, 248);
constexpr COLORREF kSelectionInactive = RGB(227, 233, 241);

constexpr COLORREF kHeaderFace = RGB(244, 246, 249);
constexpr COLORREF kHeaderHot = RGB(236, 240, 245);
constexpr COLORREF kHeaderPressed = RGB(226, 232, 240);
constexpr COLORREF kHeaderLine = RGB(213, 219, 227);
constexpr COLORREF kHeaderDivider = RGB(220, 225, 232);
constexpr COLORREF kHeaderText = RGB(60, 72, 88);

constexpr COLORREF kTrack = RGB(241, 243, 246);
constexpr COLORREF kThumb = RGB(195, 202, 211);
constexpr COLORREF kThumbHot = RGB(169, 178, 190);
constexpr COLORREF kThumbPressed = RGB(143, 154, 168);
constexpr COLORREF kArrow = RGB(122, 133, 148);
constexpr COLORREF kArrowHot = RGB(70, 84, 102);
constexpr COLORREF kArrowDisabled = RGB(200, 206, 214);
constexpr COLORREF kArrowPressedFace = RGB(226, 230, 236);

constexpr COLORREF kButtonFace = RGB(245, 247, 250);
constexpr COLORREF kButtonFaceHot = RGB(236, 242, 248);
constexpr COLORREF kButtonFacePressed = RGB(220, 230, 241);
constexpr COLORREF kButtonBorder = RGB(197, 205, 215);
constexpr COLORREF kButtonBorderHot = RGB(169, 184, 201);
constexpr COLORREF kButtonBorderPressed = RGB(143, 166, 191);
constexpr COLORREF kButtonBorderDefault = RGB(74, 139, 214);
constexpr COLORREF kButtonFaceDisabled = RGB(244, 245, 247);
constexpr COLORREF kButtonBorderDisabled = RGB(221, 225, 230);
constexpr COLORREF kCheckMark = RGB(255, 255, 255);
constexpr COLORREF kCheckFill = RGB(58, 125, 204);

constexpr COLORREF kTipFace = RGB(252, 252, 253);
constexpr COLORREF kTipBorder = RGB(191, 199, 209);
constexpr COLORREF kTipText = RGB(31, 41, 51);
}  // namespace look

// Solid fills and one-pixel lines on a device context, in its logical
// coordinates; the anti-aliased shapes come from platform/ui/shapes.h.
void FillSolid(HDC dc, const RECT& rect, COLORREF color);
void HLine(HDC dc, int x1, int x2, int y, COLORREF color);
void VLine(HDC dc, int x, int y1, int y2, COLORREF color);

}  // namespace controls
}  // namespace platform
