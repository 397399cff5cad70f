// Where windows are: client and window rectangles, mapping points between
// windows and the screen, the window under a point, the frame around the
// client area, window shapes; and the rectangle arithmetic of the API.
#include <algorithm>
#include <climits>
#include <cstdlib>

#include "platform/ui/backend.h"
#include "platform/ui/gdi_objects.h"
#include "platform/ui/paint.h"
#include "platform/ui/ui_state.h"
#include "platform/ui/window_impl.h"
#include "platform/ui/scale.h"

using namespace platform;

// ---- rectangles and coordinates -----------------------------------------------------

namespace platform {

// A child with WS_BORDER gets the thin border. A top-level window whose style includes WS_CAPTION
// (which contains WS_BORDER) does not.
bool HasThinBorder(DWORD style, bool child) {
  return (style & WS_BORDER) && (child || (style & WS_CAPTION) != WS_CAPTION);
}

// For example, a child with WS_BORDER and WS_EX_CLIENTEDGE has 1 + 2 = 3 pixels on each side.
int FrameWidth(DWORD style, DWORD exStyle, bool child) {
  int b = HasThinBorder(style, child) ? 1 : 0;
  if (exStyle & WS_EX_CLIENTEDGE) b += 2;
  if (exStyle & WS_EX_STATICEDGE) b += 1;
  return b;
}

}  // namespace platform

namespace {
// The client origin in top-level window coordinates is shifted by the top-level window's screen
// position, since only top-level rectangles are in screen coordinates.
POINT ClientOriginOnScreen(WindowImpl* w) {
  WindowImpl* top = TopOf(w);
  POINT p = ClientOriginInTop(w);
  return POINT{p.x + top->rect.left, p.y + top->rect.top};
}
}  // namespace

BOOL GetClientRect(HWND hwnd, LPRECT rect) {
  WindowImpl* w = W(hwnd);
  if (!w || !rect) return FALSE;
  *rect = RECT{0, 0, w->ClientWidth(), w->ClientHeight()};
  return TRUE;
}

BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
  WindowImpl* w = W(hwnd);
  if (!w || !rect) return FALSE;
  WindowImpl* top = TopOf(w);
  // The window rectangle is relative to the parent's client area. It is rebased to top-level
  // coordinates first, then to the screen.
  POINT p = WindowOriginInTop(w);
  *rect = RECT{0, 0, w->Width(), w->Height()};
  OffsetRect(rect, p.x + top->rect.left, p.y + top->rect.top);
  return TRUE;
}

BOOL ClientToScreen(HWND hwnd, LPPOINT point) {
  WindowImpl* w = W(hwnd);
  if (!w || !point) return FALSE;
  POINT o = ClientOriginOnScreen(w);
  point->x += o.x;
  point->y += o.y;
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT point) {
  WindowImpl* w = W(hwnd);
  if (!w || !point) return FALSE;
  POINT o = ClientOriginOnScreen(w);
  point->x -= o.x;
  point->y -= o.y;
  return TRUE;
}

int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
  POINT a{0, 0}, b{0, 0};
  // Null or the desktop handle stands for screen coordinates, with origin 0,0.
  if (from && from != GetDesktopWindow()) {
    WindowImpl* w = W(from);
    if (!w) return 0;
    a = ClientOriginOnScreen(w);
  }
  if (to && to != GetDesktopWindow()) {
    WindowImpl* w = W(to);
    if (!w) return 0;
    b = ClientOriginOnScreen(w);
  }
  // For example, from a client origin at (100,50) to one at (30,20), dx = 70 and dy = 30 are added
  // to every point.
  int dx = a.x - b.x, dy = a.y - b.y;
  for (UINT i = 0; i < count; ++i) points[i].x += dx, points[i].y += dy;
  // dx goes in the low word and dy in the high word, each truncated to 16 bits. Identical origins
  // also give 0, the same as an unknown handle.
  return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

HWND ChildWindowFromPoint(HWND parent, POINT pt) {
  WindowImpl* p = W(parent);
  if (!p) return nullptr;
  // pt is in the parent's client coordinates. A point outside that client area gives null.
  if (pt.x < 0 || pt.y < 0 || pt.x >= p->ClientWidth() || pt.y >= p->ClientHeight()) return nullptr;
  // Children are tried in z-order, top first, and disabled ones count too. A point inside the
  // client area on no visible child gives the parent itself.
  for (WindowImpl* c : p->children)
    if (c->Visible() && PtInRect(&c->rect, pt)) return c->handle;
  return parent;
}

HWND WindowFromPoint(POINT screen) {
  // Top-level windows are tried in z-order. The first visible one whose rectangle, and shape if
  // any, holds the point is searched.
  for (WindowImpl* t : Ui().tops) {
    if (!t->Visible() || !PtInRect(&t->rect, screen)) continue;
    POINT inTop{screen.x - t->rect.left, screen.y - t->rect.top};
    if (t->shape && !t->shape->Contains(inTop.x, inTop.y)) continue;
    WindowImpl* cur = t;
    // Each pass moves into the first visible, enabled child whose rectangle and shape hold the
    // point. The loop stops when no child matches, or when the point lies outside the current
    // window's client area, such as on its frame. The current window is then returned.
    for (bool descended = true; descended;) {
      descended = false;
      POINT co = ClientOriginInTop(cur);
      POINT local{inTop.x - co.x, inTop.y - co.y};
      if (local.x < 0 || local.y < 0 || local.x >= cur->ClientWidth() || local.y >= cur->ClientHeight()) break;
      for (WindowImpl* c : cur->children) {
        if (!c->Visible() || !c->Enabled() || !PtInRect(&c->rect, local)) continue;
        if (c->shape && !c->shape->Contains(local.x - c->rect.left, local.y - c->rect.top)) continue;
        cur = c;
        descended = true;
        break;
      }
    }
    return cur->handle;
  }
  return nullptr;
}

// The menu flag is ignored, and only borders and edges widen the rectangle. For example,
// WS_EX_CLIENTEDGE turns {0,0,100,100} into {-2,-2,102,102}.
BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL, DWORD exStyle) {
  if (!rect) return FALSE;
  int b = FrameWidth(style, exStyle, (style & WS_CHILD) != 0);
  InflateRect(rect, b, b);
  return TRUE;
}

int SetWindowRgn(HWND hwnd, HRGN region, BOOL redraw) {
  WindowImpl* w = W(hwnd);
  if (!w) return 0;
  // A region handle that is no longer live is rejected, and the shape is left unchanged.
  if (region && !IsLiveRegion(region)) return 0;
  // The area of the old child window is invalidated in its parent before the shape changes, so
  // whatever the new shape uncovers gets repainted.
  if (w->parent && w->Visible() && redraw) InvalidateUnder(w, w->rect);
  if (region) {
    // The region's contents are copied and the caller's handle is deleted. After success the
    // caller must not use that handle again.
    w->shape = std::make_unique<Region>(region->region);
    DeleteObject(region);  // the window owns the region from now on
  } else {
    w->shape.reset();
  }
  if (w->top && w->top->native) {
    if (w->shape) {
      // The display receives the shape converted to device pixels.
      Region onDisplay = ToDevice(*w->shape);
      w->top->native->SetShape(&onDisplay);
    } else {
      w->top->native->SetShape(nullptr);
    }
  }
  if (redraw && w->Visible()) {
    InvalidateImpl(w, nullptr, true);
    InvalidateFrame(w);
  }
  return 1;
}

int GetWindowRgn(HWND hwnd, HRGN region) {
  WindowImpl* w = W(hwnd);
  // No shape, a null region or a dead region all give ERROR. Otherwise the shape is copied into
  // the caller's region, whose kind is returned.
  if (!w || !w->shape || !region || !IsLiveRegion(region)) return ERROR;
  region->region = *w->shape;
  return region->region.Kind();
}

// ---- rectangles -----------------------------------------------------------------------

BOOL SetRect(LPRECT r, int left, int top, int right, int bottom) {
  if (!r) return FALSE;
  *r = RECT{left, top, right, bottom};
  return TRUE;
}
BOOL SetRectEmpty(LPRECT r) { return SetRect(r, 0, 0, 0, 0); }
BOOL CopyRect(LPRECT dst, const RECT* src) {
  if (!dst || !src) return FALSE;
  *dst = *src;
  return TRUE;
}
BOOL InflateRect(LPRECT r, int dx, int dy) {
  if (!r) return FALSE;
  r->left -= dx, r->right += dx, r->top -= dy, r->bottom += dy;
  return TRUE;
}
BOOL OffsetRect(LPRECT r, int dx, int dy) {
  if (!r) return FALSE;
  r->left += dx, r->right += dx, r->top += dy, r->bottom += dy;
  return TRUE;
}
// Null, zero or negative width, and zero or negative height all count as empty.
BOOL IsRectEmpty(const RECT* r) { return !r || r->right <= r->left || r->bottom <= r->top; }
BOOL IntersectRect(LPRECT dst, const RECT* a, const RECT* b) {
  if (!dst || !a || !b) return FALSE;
  RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
         std::min(a->bottom, b->bottom)};
  // Rectangles that only touch have no overlap. For example, right 10 against left 10 clears dst
  // and returns FALSE.
  if (IsRectEmpty(&r)) {
    SetRectEmpty(dst);
    return FALSE;
  }
  *dst = r;
  return TRUE;
}
BOOL UnionRect(LPRECT dst, const RECT* a, const RECT* b) {
  if (!dst || !a || !b) return FALSE;
  // An empty input is skipped rather than stretching the union toward its coordinates.
  if (IsRectEmpty(a) && IsRectEmpty(b)) return SetRectEmpty(dst), FALSE;
  if (IsRectEmpty(a)) return *dst = *b, TRUE;
  if (IsRectEmpty(b)) return *dst = *a, TRUE;
  *dst = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
              std::max(a->bottom, b->bottom)};
  return TRUE;
}
BOOL PtInRect(const RECT* r, POINT p) {
  // The right and bottom edges are excluded. {0,0,10,10} holds (9,9) but not (10,0).
  return r && p.x >= r->left && p.x < r->right && p.y >= r->top && p.y < r->bottom;
}
BOOL EqualRect(const RECT* a, const RECT* b) {
  return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

int MulDiv(int number, int numerator, int denominator) {
  // A zero denominator gives -1, as does a result outside the int range.
  if (denominator == 0) return -1;
  long long v = static_cast<long long>(number) * numerator;
  // The product is formed in 64 bits, then rounded to nearest with halves away from zero. For
  // example, MulDiv(5,1,2) gives (5+1)/2 = 3, and MulDiv(-5,1,2) gives (-5-1)/2 = -3.
  long long half = std::llabs(static_cast<long long>(denominator)) / 2;
  long long q = ((v < 0) != (denominator < 0)) ? (v - ((v < 0) ? half : -half)) / denominator
                                                : (v + ((v < 0) ? -half : half)) / denominator;
  if (q > INT_MAX || q < INT_MIN) return -1;
  return static_cast<int>(q);
}
