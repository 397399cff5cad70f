// The "scrollbar" class, vertical (SBS_VERT) or horizontal: a range, a page,
// a position and, while the thumb is dragged, a tracking position. Presses
// on the arrows and the track repeat while held; every action reaches the
// owner (the parent) as WM_VSCROLL or WM_HSCROLL with the bar's handle.
// The bar does not move itself: the owner sets the new position.
#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/controls/controls_internal.h"

namespace platform {
namespace controls {

namespace {

// The timer's id for held presses.
constexpr UINT_PTR kRepeatTimer = 1;
// The first repeat fires after kRepeatDelay ms; OnRepeat then resets the timer to kRepeatPeriod.
constexpr UINT kRepeatDelay = 400;
constexpr UINT kRepeatPeriod = 60;
// The thumb's least length in pixels. A track shorter than this shows no thumb.
constexpr int kMinThumb = 12;

// The parts in order along the bar, from its top or left end to its other end.
enum Part { kNone, kArrowBack, kTrackBack, kThumb, kTrackForward, kArrowForward };

// trackPos follows pos except while dragging, when it holds where the thumb is dragged.
struct ScrollBar {
  int min = 0;
  int max = 100;
  UINT page = 0;
  int pos = 0;
  // pressed is the part a press began on, and pressedInside says whether the mouse is still over
  // it. hot is the part under the mouse. tracked says a leave notification has been requested.
  int trackPos = 0;
  bool dragging = false;
  int dragOffset = 0;  // from the thumb's start to the press, in pixels
  Part pressed = kNone;
  Part hot = kNone;
  bool pressedInside = false;
  bool tracked = false;
};

bool Vertical(HWND hwnd) { return (GetWindowLongW(hwnd, GWL_STYLE) & SBS_VERT) != 0; }

// The number of positions, in 64 bits: a range may be all of the 32-bit one.
int64_t Span(const ScrollBar* s) { return static_cast<int64_t>(s->max) - s->min + 1; }

// The highest position at which a whole page fits: max - (page - 1), with the page capped at the
// span and the result never below min. Min 0, max 49 and page 9 give 41; page 0 gives max.
int MaxPos(const ScrollBar* s) {
  int64_t page = std::min<int64_t>(s->page, std::max<int64_t>(Span(s), 0));
  return static_cast<int>(std::max<int64_t>(s->min, s->max - std::max<int64_t>(page - 1, 0)));
}

int Clamp(const ScrollBar* s, int pos) { return std::max(s->min, std::min(pos, MaxPos(s))); }

// The bar counts as usable only when it is enabled and the position can actually move.
bool Scrollable(HWND hwnd, const ScrollBar* s) {
  return IsWindowEnabled(hwnd) && s->max > s->min && MaxPos(s) > s->min;
}

struct Layout {
  int length = 0;     // along the bar
  int thickness = 0;  // across it
  int arrow = 0;      // each arrow's length
  int trackStart = 0, trackEnd = 0;
  int thumbStart = 0, thumbEnd = 0;  // equal when there is no thumb
};

// Each arrow is square up to the thickness but at most half the length, so the two never overlap.
// The track lies between them.
Layout LayoutOf(HWND hwnd, const ScrollBar* s) {
  RECT r;
  GetClientRect(hwnd, &r);
  Layout l;
  bool v = Vertical(hwnd);
  l.length = v ? r.bottom : r.right;
  l.thickness = v ? r.right : r.bottom;
  l.arrow = std::min(l.thickness, l.length / 2);
  l.trackStart = l.arrow;
  l.trackEnd = l.length - l.arrow;
  int track = l.trackEnd - l.trackStart;
  if (!Scrollable(hwnd, s) || track < kMinThumb) {
    l.thumbStart = l.thumbEnd = l.trackStart;
    return l;
  }
  // The thumb's share of the track is page/span, or a square of the thickness when there is no
  // page. With a track of 200, page 9 and span 50, that is 36 pixels.
  int thumb = s->page ? static_cast<int>(static_cast<long long>(track) * s->page / Span(s)) : l.thickness;
  thumb = std::max(kMinThumb, std::min(thumb, track));
  int64_t range = static_cast<int64_t>(MaxPos(s)) - s->min;
  int at = s->dragging ? s->trackPos : s->pos;
  int64_t from = static_cast<int64_t>(at) - s->min;
  // The offset scales the position over the free track. At pos 20 with range 41: 164*20/41 = 80.
  // While dragging, the thumb is drawn at trackPos instead.
  int offset = range > 0 ? static_cast<int>(static_cast<long long>(track - thumb) * from / range) : 0;
  l.thumbStart = l.trackStart + offset;
  l.thumbEnd = l.thumbStart + thumb;
  return l;
}

Part HitPart(HWND hwnd, const ScrollBar* s, POINT p) {
  RECT r;
  GetClientRect(hwnd, &r);
  // Outside the client area nothing is hit. Inside, with no thumb, the track itself hits nothing.
  if (!PtInRect(&r, p)) return kNone;
  Layout l = LayoutOf(hwnd, s);
  int at = Vertical(hwnd) ? p.y : p.x;
  if (at < l.trackStart) return kArrowBack;
  if (at >= l.trackEnd) return kArrowForward;
  if (l.thumbEnd > l.thumbStart) {
    if (at < l.thumbStart) return kTrackBack;
    if (at >= l.thumbEnd) return kTrackForward;
    return kThumb;
  }
  return kNone;
}

// The position travels in the high word, clamped to 0..65535. Owners read the full value through
// SBM_GETSCROLLINFO, as the list view does with nTrackPos. The bar's own handle goes in lParam.
void Send(HWND hwnd, UINT code, int pos) {
  HWND owner = GetParent(hwnd);
  if (!owner) return;
  SendMessageW(owner, Vertical(hwnd) ? WM_VSCROLL : WM_HSCROLL,
               MAKEWPARAM(code, static_cast<WORD>(std::max(0, std::min(pos, 0xFFFF)))),
               reinterpret_cast<LPARAM>(hwnd));
}

// Back and forward map to the LINEUP/LINEDOWN and PAGEUP/PAGEDOWN codes; these equal their LEFT
// and RIGHT twins, so horizontal bars use them too.
UINT CodeOf(Part p) {
  switch (p) {
    case kArrowBack: return SB_LINEUP;
    case kArrowForward: return SB_LINEDOWN;
    case kTrackBack: return SB_PAGEUP;
    case kTrackForward: return SB_PAGEDOWN;
    default: return SB_ENDSCROLL;
  }
}

RECT PartRect(HWND hwnd, const Layout& l, int start, int end) {
  return Vertical(hwnd) ? RECT{0, start, l.thickness, end} : RECT{start, 0, end, l.thickness};
}

void Paint(HWND hwnd, ScrollBar* s, HDC dc, const RECT&) {
  Layout l = LayoutOf(hwnd, s);
  bool v = Vertical(hwnd);
  bool enabled = Scrollable(hwnd, s);
  RECT all = PartRect(hwnd, l, 0, l.length);
  FillSolid(dc, all, look::kTrack);
  // A hairline on the side facing the content.
  if (v) {
    VLine(dc, 0, 0, l.length, look::kGrid);
  } else {
    HLine(dc, 0, l.length, 0, look::kGrid);
  }
  for (Part arrow : {kArrowBack, kArrowForward}) {
    RECT r = arrow == kArrowBack ? PartRect(hwnd, l, 0, l.arrow) : PartRect(hwnd, l, l.length - l.arrow, l.length);
    // An arrow looks pressed only while the press that began on it is still over it.
    bool down = s->pressed == arrow && s->pressedInside;
    if (down) {
      RECT face = r;
      InflateRect(&face, -2, -2);
      RoundRect(dc, face, 3, look::kArrowPressedFace, CLR_NONE);
    }
    COLORREF c = !enabled ? look::kArrowDisabled : (down || s->hot == arrow) ? look::kArrowHot : look::kArrow;
    Chevron(dc, r, v ? (arrow == kArrowBack ? 0 : 1) : (arrow == kArrowBack ? 2 : 3), c);
  }
  // The thumb is drawn only when the bar is usable and has a thumb.
  if (enabled && l.thumbEnd > l.thumbStart) {
    RECT thumb = PartRect(hwnd, l, l.thumbStart, l.thumbEnd);
    // A slim rounded thumb, inset from the sides.
    int inset = std::max(3, l.thickness / 4);
    if (v) {
      thumb.left += inset;
      thumb.right -= inset - 1;
      thumb.top += 1;
      thumb.bottom -= 1;
    } else {
      thumb.top += inset;
      thumb.bottom -= inset - 1;
      thumb.left += 1;
      thumb.right -= 1;
    }
    COLORREF c = s->dragging ? look::kThumbPressed : s->hot == kThumb ? look::kThumbHot : look::kThumb;
    int w = v ? thumb.right - thumb.left : thumb.bottom - thumb.top;
    // A corner radius of half its width rounds the thumb's ends fully.
    RoundRect(dc, thumb, w / 2.0, c, CLR_NONE);
  }
}

// The inverse of LayoutOf: the grab offset is kept, the result is clamped to the free track and
// scaled with rounding. Offset 80 with room 164 and range 41 gives (3280 + 82) / 164 = 20, back to
// pos 20. With no free track, the position stays.
int PositionAt(HWND hwnd, ScrollBar* s, int along) {
  Layout l = LayoutOf(hwnd, s);
  int thumb = l.thumbEnd - l.thumbStart;
  int room = l.trackEnd - l.trackStart - thumb;
  if (room <= 0) return s->pos;
  int offset = std::max(0, std::min(along - s->dragOffset - l.trackStart, room));
  int64_t range = static_cast<int64_t>(MaxPos(s)) - s->min;
  return static_cast<int>(s->min + (static_cast<long long>(offset) * range + room / 2) / room);
}

void SetInfo(HWND hwnd, ScrollBar* s, const SCROLLINFO* si, bool redraw) {
  // max is never below min.
  if (si->fMask & SIF_RANGE) {
    s->min = si->nMin;
    s->max = std::max(si->nMin, si->nMax);
  }
  // The page is capped at the span.
  if (si->fMask & SIF_PAGE) s->page = static_cast<UINT>(std::min<int64_t>(si->nPage, Span(s)));
  if (si->fMask & SIF_POS) s->pos = si->nPos;
  // pos is clamped again after any change, since a new range or page can leave it out of bounds.
  s->pos = Clamp(s, s->pos);
  // trackPos follows pos except during a drag, so a drag in progress keeps its place.
  if (!s->dragging) s->trackPos = s->pos;
  if (redraw) InvalidateRect(hwnd, nullptr, TRUE);
}

using Msg = Message<ScrollBar>;

// lParam is the redraw flag, and the old position is returned. The bar is redrawn only if the
// position changed.
LRESULT OnSetPos(const Msg& m) {
  ScrollBar* s = m.state;
  int old = s->pos;
  s->pos = Clamp(s, static_cast<int>(m.wParam));
  if (!s->dragging) s->trackPos = s->pos;
  if (m.lParam && s->pos != old) InvalidateRect(m.hwnd, nullptr, TRUE);
  return old;
}

// wParam is the new minimum and lParam the maximum; the position before the change is returned.
LRESULT OnSetRange(const Msg& m) {
  int old = m.state->pos;
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE, static_cast<int>(m.wParam), static_cast<int>(m.lParam), 0, 0, 0};
  SetInfo(m.hwnd, m.state, &si, m.id == SBM_SETRANGEREDRAW);
  return old;
}

LRESULT OnGetRange(const Msg& m) {
  if (m.wParam) *reinterpret_cast<int*>(m.wParam) = m.state->min;
  if (m.lParam) *reinterpret_cast<int*>(m.lParam) = m.state->max;
  return 0;
}

LRESULT OnSetScrollInfo(const Msg& m) {
  auto* si = reinterpret_cast<const SCROLLINFO*>(m.lParam);
  if (si) SetInfo(m.hwnd, m.state, si, m.wParam != 0);
  // Returns the position after clamping.
  return m.state->pos;
}

// Only the fields named in fMask are filled.
LRESULT OnGetScrollInfo(const Msg& m) {
  const ScrollBar* s = m.state;
  auto* si = reinterpret_cast<SCROLLINFO*>(m.lParam);
  if (!si) return FALSE;
  if (si->fMask & SIF_RANGE) si->nMin = s->min, si->nMax = s->max;
  if (si->fMask & SIF_PAGE) si->nPage = s->page;
  if (si->fMask & SIF_POS) si->nPos = s->pos;
  if (si->fMask & SIF_TRACKPOS) si->nTrackPos = s->dragging ? s->trackPos : s->pos;
  return TRUE;
}

// A press on the thumb starts dragging it; on an arrow or the track it
// scrolls, and repeats while held.
LRESULT OnButtonDown(const Msg& m) {
  ScrollBar* s = m.state;
  // Capture keeps the release and moves arriving when the mouse leaves the bar.
  if (!Scrollable(m.hwnd, s)) return 0;
  POINT p = m.Point();
  Part part = HitPart(m.hwnd, s, p);
  if (part == kNone) return 0;
  SetCapture(m.hwnd);
  s->pressed = part;
  s->pressedInside = true;
  if (part == kThumb) {
    Layout l = LayoutOf(m.hwnd, s);
    s->dragging = true;
    s->trackPos = s->pos;
    // The grab point inside the thumb, so the thumb does not jump under the mouse; a thumb press
    // sends nothing until it moves.
    s->dragOffset = (Vertical(m.hwnd) ? p.y : p.x) - l.thumbStart;
  } else {
    // One step is sent at once. The owner may destroy the bar while handling it, hence the check
    // before the timer.
    Send(m.hwnd, CodeOf(part), 0);
    if (IsWindow(m.hwnd)) SetTimer(m.hwnd, kRepeatTimer, kRepeatDelay, nullptr);
  }
  InvalidateRect(m.hwnd, nullptr, TRUE);
  return 0;
}

LRESULT OnRepeat(const Msg& m) {
  ScrollBar* s = m.state;
  if (m.wParam != kRepeatTimer) return 0;
  // Every tick rearms the timer at the shorter period after the first delay.
  SetTimer(m.hwnd, kRepeatTimer, kRepeatPeriod, nullptr);
  if (s->pressed != kNone && s->pressed != kThumb && s->pressedInside) {
    POINT p;
    GetCursorPos(&p);
    ScreenToClient(m.hwnd, &p);
    // The track repeats only while the thumb has not reached the mouse.
    Part now = HitPart(m.hwnd, s, p);
    // Arrows repeat while the mouse stays on them. The track repeats only while the same track
    // part is still under the mouse, so paging stops once the thumb reaches the pointer.
    if (s->pressed == kArrowBack || s->pressed == kArrowForward || now == s->pressed)
      Send(m.hwnd, CodeOf(s->pressed), 0);
  }
  return 0;
}

LRESULT OnMouseMove(const Msg& m) {
  ScrollBar* s = m.state;
  POINT p = m.Point();
  // Leave tracking is requested once per entry; OnMouseLeave clears tracked so the next move asks
  // again.
  if (!s->tracked) {
    TRACKMOUSEEVENT tme{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m.hwnd, 0};
    s->tracked = TrackMouseEvent(&tme) != FALSE;
  }
  Part hot = HitPart(m.hwnd, s, p);
  if (s->dragging) {
    int at = PositionAt(m.hwnd, s, Vertical(m.hwnd) ? p.y : p.x);
    // SB_THUMBTRACK is sent only when the dragged position changes.
    if (at != s->trackPos) {
      s->trackPos = at;
      InvalidateRect(m.hwnd, nullptr, TRUE);
      Send(m.hwnd, SB_THUMBTRACK, at);
    }
  } else if (s->pressed != kNone) {
    // A track press stays inside anywhere on the track or thumb, since paging moves the thumb
    // under the mouse. An arrow press stays inside only on the same arrow.
    bool inside = hot == s->pressed || ((s->pressed == kTrackBack || s->pressed == kTrackForward) &&
                                        (hot == kTrackBack || hot == kTrackForward || hot == kThumb));
    if (inside != s->pressedInside) {
      s->pressedInside = inside;
      InvalidateRect(m.hwnd, nullptr, TRUE);
    }
  }
  if (hot != s->hot) {
    s->hot = hot;
    InvalidateRect(m.hwnd, nullptr, TRUE);
  }
  return 0;
}

LRESULT OnMouseLeave(const Msg& m) {
  ScrollBar* s = m.state;
  s->tracked = false;
  if (s->hot != kNone) {
    s->hot = kNone;
    InvalidateRect(m.hwnd, nullptr, TRUE);
  }
  return 0;
}

// The end of a press, by the release or by losing the capture: the thumb
// reports where it was dropped, then the owner hears the scroll ended.
LRESULT OnRelease(const Msg& m) {
  ScrollBar* s = m.state;
  if (s->pressed == kNone) return 0;
  // Capture passing to this same bar, as SetCapture in OnButtonDown may report, is not an end.
  if (m.id == WM_CAPTURECHANGED && reinterpret_cast<HWND>(m.lParam) == m.hwnd) return 0;
  Part was = s->pressed;
  // pressed is cleared before ReleaseCapture, so the WM_CAPTURECHANGED it causes returns at the
  // first check and the end is not reported twice.
  s->pressed = kNone;
  KillTimer(m.hwnd, kRepeatTimer);
  if (m.id == WM_LBUTTONUP && GetCapture() == m.hwnd) ReleaseCapture();
  if (!IsWindow(m.hwnd)) return 0;
  if (was == kThumb && s->dragging) {
    int at = s->trackPos;
    s->dragging = false;
    Send(m.hwnd, SB_THUMBPOSITION, at);
  }
  s->dragging = false;
  if (IsWindow(m.hwnd)) {
    Send(m.hwnd, SB_ENDSCROLL, 0);
    InvalidateRect(m.hwnd, nullptr, TRUE);
  }
  return 0;
}

// Keys across the bar's orientation are ignored.
LRESULT OnKeyDown(const Msg& m) {
  if (!Scrollable(m.hwnd, m.state)) return 0;
  bool v = Vertical(m.hwnd);
  // SB_ENDSCROLL + 1 marks "no key matched" for the check below. Each matched key sends its action
  // followed by SB_ENDSCROLL.
  UINT code = SB_ENDSCROLL + 1;
  switch (m.wParam) {
    case VK_UP: if (v) code = SB_LINEUP; break;
    case VK_DOWN: if (v) code = SB_LINEDOWN; break;
    case VK_LEFT: if (!v) code = SB_LINELEFT; break;
    case VK_RIGHT: if (!v) code = SB_LINERIGHT; break;
    case VK_PRIOR: code = SB_PAGEUP; break;
    case VK_NEXT: code = SB_PAGEDOWN; break;
    case VK_HOME: code = SB_TOP; break;
    case VK_END: code = SB_BOTTOM; break;
  }
  if (code <= SB_ENDSCROLL) {
    Send(m.hwnd, code, 0);
    if (IsWindow(m.hwnd)) Send(m.hwnd, SB_ENDSCROLL, 0);
  }
  return 0;
}

LRESULT Dispatch(const Msg& m) {
  switch (m.id) {
    case WM_ENABLE:
    case WM_SIZE:
    // The layout is recomputed from the client rectangle and style at each use, so these only need
    // a repaint.
    case WM_STYLECHANGED: InvalidateRect(m.hwnd, nullptr, TRUE); return 0;
    // Asks for the arrow keys so dialog navigation does not take them.
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case SBM_SETPOS: return OnSetPos(m);
    case SBM_GETPOS: return m.state->pos;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: return OnSetRange(m);
    case SBM_GETRANGE: return OnGetRange(m);
    case SBM_SETSCROLLINFO: return OnSetScrollInfo(m);
    case SBM_GETSCROLLINFO: return OnGetScrollInfo(m);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: return OnButtonDown(m);
    case WM_TIMER: return OnRepeat(m);
    case WM_MOUSEMOVE: return OnMouseMove(m);
    case WM_MOUSELEAVE: return OnMouseLeave(m);
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED: return OnRelease(m);
    case WM_KEYDOWN: return OnKeyDown(m);
  }
  return m.Default();
}

}  // namespace

LRESULT CALLBACK ScrollBarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return RunControl<ScrollBar>(hwnd, message, wParam, lParam, Dispatch, Paint);
}

}  // namespace controls

// ---- the window's own bars ------------------------------------------------------------

namespace {
// Any kind other than SB_HORZ uses the vertical name.
const wchar_t* PropName(int kind) { return kind == SB_HORZ ? L"platform.hscroll" : L"platform.vscroll"; }
}  // namespace

// The window's bar child is recorded as a window property; a null bar removes it.
void SetOwnScrollBar(HWND hwnd, int kind, HWND bar) {
  if (bar) {
    SetPropW(hwnd, PropName(kind), bar);
  } else {
    RemovePropW(hwnd, PropName(kind));
  }
}

HWND OwnScrollBar(HWND hwnd, int kind) {
  HWND bar = static_cast<HWND>(GetPropW(hwnd, PropName(kind)));
  // A stored handle that no longer names a window gives null.
  return IsWindow(bar) ? bar : nullptr;
}

}  // namespace platform

namespace {
HWND BarOf(HWND hwnd, int bar) {
  // For SB_CTL the handle is the bar itself. SB_VERT and SB_HORZ look up the window's recorded
  // bar. Any other kind finds nothing.
  if (bar == SB_CTL) return IsWindow(hwnd) ? hwnd : nullptr;
  if (bar == SB_VERT || bar == SB_HORZ) return platform::OwnScrollBar(hwnd, bar);
  return nullptr;
}
}  // namespace

// This and the functions below forward to the bar's messages, returning 0 or FALSE when no bar is
// found.
int SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO info, BOOL redraw) {
  HWND h = BarOf(hwnd, bar);
  if (!h || !info) return 0;
  return static_cast<int>(SendMessageW(h, SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(info)));
}

BOOL GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info) {
  HWND h = BarOf(hwnd, bar);
  if (!h || !info) return FALSE;
  return static_cast<BOOL>(SendMessageW(h, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)));
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
  HWND h = BarOf(hwnd, bar);
  // The position goes in wParam and the redraw flag in lParam, as OnSetPos reads them.
  return h ? static_cast<int>(SendMessageW(h, SBM_SETPOS, static_cast<WPARAM>(pos), redraw)) : 0;
}

int GetScrollPos(HWND hwnd, int bar) {
  HWND h = BarOf(hwnd, bar);
  return h ? static_cast<int>(SendMessageW(h, SBM_GETPOS, 0, 0)) : 0;
}

BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw) {
  HWND h = BarOf(hwnd, bar);
  if (!h) return FALSE;
  // Once a bar is found, TRUE is returned whatever the bar does.
  SendMessageW(h, redraw ? SBM_SETRANGEREDRAW : SBM_SETRANGE, static_cast<WPARAM>(minPos), maxPos);
  return TRUE;
}

BOOL GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos) {
  HWND h = BarOf(hwnd, bar);
  if (!h) return FALSE;
  SendMessageW(h, SBM_GETRANGE, reinterpret_cast<WPARAM>(minPos), reinterpret_cast<LPARAM>(maxPos));
  return TRUE;
}

BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show) {
  HWND h = BarOf(hwnd, bar);
  if (!h) return FALSE;
  // Shows without activating the bar.
  ShowWindow(h, show ? SW_SHOWNA : SW_HIDE);
  return TRUE;
}
