// Invalidation, the repaint of a top-level window's tree into its back
// buffer, window device contexts and the presentation of what changed.
#include <algorithm>

#include "platform/ui/backend.h"
#include "platform/ui/region.h"
#include "platform/ui/window_impl.h"
#include "platform/ui/ui_state.h"
#include "platform/ui/paint.h"
#include "platform/ui/gdi_objects.h"
#include "platform/ui/device_context.h"
#include "platform/ui/surface.h"
#include "platform/ui/scale.h"

namespace platform {

namespace {
// Set by every invalidation and cleared only by PaintAll; UpdateWindow paints only while it is
// set.
bool g_paintPending = false;

// Client rectangle in top-level coordinates: client origin plus client size.
RECT ClientRectInTop(WindowImpl* w) {
  POINT o = ClientOriginInTop(w);
  return RECT{o.x, o.y, o.x + w->ClientWidth(), o.y + w->ClientHeight()};
}

// A window has a frame when its client rectangle, in window coordinates, does not cover the whole
// window.
bool HasFrame(WindowImpl* w) {
  return w->client.left != 0 || w->client.top != 0 || w->client.right != w->Width() ||
         w->client.bottom != w->Height();
}

// Pre-order: a window before its children, the children taken from the end of the list to the
// front; a hidden window is skipped together with its subtree. PaintTopLevel paints later entries
// over earlier ones.
void CollectPaintOrder(WindowImpl* w, std::vector<HWND>& out) {
  if (!w->Visible()) return;
  out.push_back(w->handle);
  for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) CollectPaintOrder(*it, out);
}
}  // namespace

// The area is clipped to the client rectangle; a destroyed window or an empty result changes
// nothing, not even the erase flag.
void InvalidateImpl(WindowImpl* w, const Region* clientArea, bool erase) {
  if (!w || w->destroyed) return;
  RECT all{0, 0, w->ClientWidth(), w->ClientHeight()};
  Region r = clientArea ? *clientArea : Region(all);
  r.Intersect(all);
  if (r.empty()) return;
  w->update.Union(r);
  if (erase) w->erase = true;
  g_paintPending = true;
}

// Only windows that have a frame are marked.
void InvalidateFrame(WindowImpl* w) {
  if (!w || w->destroyed || !HasFrame(w)) return;
  w->ncDirty = true;
  g_paintPending = true;
}

// A top-level window has no parent, so nothing is invalidated for it.
void InvalidateUnder(WindowImpl* w, const RECT& rectInParent) {
  WindowImpl* p = w->parent;
  if (!p) return;
  Region area(rectInParent);
  InvalidateImpl(p, &area, true);
  // Siblings are repainted where they lie in the area, also when the
  // parent clips its children.
  for (WindowImpl* s : p->children) {
    if (s == w || !s->Visible()) continue;
    RECT hit;
    if (!IntersectRect(&hit, &rectInParent, &s->rect)) continue;
    Region client(hit);
    // Parent coordinates to the sibling's client coordinates: sibling rect.left 10 and client.left
    // 2 turn hit.left 15 into x 3.
    client.Translate(-(s->rect.left + s->client.left), -(s->rect.top + s->client.top));
    InvalidateImpl(s, &client, true);
    RECT inner = s->client;
    OffsetRect(&inner, s->rect.left, s->rect.top);
    RECT clientHit;
    // The frame is invalidated too whenever the hit is not wholly inside the sibling's client
    // rectangle.
    if (!IntersectRect(&clientHit, &hit, &inner) || !EqualRect(&clientHit, &hit)) InvalidateFrame(s);
  }
}

bool AnyPaintPending() { return g_paintPending; }

void EnsureBackBuffer(WindowImpl* top) {
  if (!top->top) return;
  // At least 1x1, so a zero-size window still has a surface, made at the device scale.
  top->top->back = Resized(top->top->back, std::max(1, top->Width()), std::max(1, top->Height()), DeviceScale());
}

// `painted` collects, in top-level coordinates, everything drawn so far; any later window whose
// visible area overlaps it is invalidated there, so it is drawn over again.
void PaintTopLevel(WindowImpl* top) {
  if (!top || top->destroyed || !top->top || !top->Visible()) return;
  EnsureBackBuffer(top);
  std::vector<HWND> order;
  CollectPaintOrder(top, order);
  Region painted;  // top-level coordinates
  for (HWND h : order) {
    WindowImpl* w = W(h);
    if (!w || !ReallyVisible(w)) continue;
    RECT clientInTop = ClientRectInTop(w);
    if (!painted.empty()) {
      // What was painted under this window must be painted again on top.
      Region over = VisibleRegion(w, false, false);
      over.Intersect(painted);
      if (!over.empty()) {
        Region clientPart = over;
        clientPart.Intersect(clientInTop);
        clientPart.Translate(-clientInTop.left, -clientInTop.top);
        InvalidateImpl(w, &clientPart, true);
        Region framePart = over;
        framePart.Subtract(clientInTop);
        if (!framePart.empty()) InvalidateFrame(w);
      }
    }
    if (w->ncDirty) {
      w->ncDirty = false;
      if (HasFrame(w)) {
        CallProc(w, WM_NCPAINT, 1, 0);
        // The procedure may have destroyed the window; the handle is looked up again and the rest
        // is skipped if it is gone.
        if (!W(h)) continue;
        Region frame = VisibleRegion(w, false, false);
        frame.Subtract(clientInTop);
        painted.Union(frame);
      }
    }
    if (!w->update.empty()) {
      // The area is taken before WM_PAINT, because BeginPaint clears the update region.
      Region area = w->update;
      area.Translate(clientInTop.left, clientInTop.top);
      area.Intersect(VisibleRegion(w, true, true));
      CallProc(w, WM_PAINT, 0, 0);
      if (!W(h)) continue;
      if (!w->update.empty()) {
        // A procedure that answered WM_PAINT without BeginPaint: the area
        // counts as painted, or the window would be asked for ever.
        w->update.Clear();
        w->erase = false;
      }
      // What was painted is added so that windows later in the order repaint over it.
      painted.Union(area);
    }
  }
  // Presented once, after the whole tree has been painted.
  PresentPending();
}

void PaintAll() {
  // Cleared before painting, so invalidations made by paint handlers set it again and get painted
  // on a later pass.
  g_paintPending = false;
  std::vector<HWND> tops;
  // Handles are copied first: handlers may create or destroy top-level windows, and a destroyed
  // one then fails W(h).
  for (WindowImpl* t : Ui().tops) tops.push_back(t->handle);
  for (HWND h : tops)
    if (WindowImpl* t = W(h)) PaintTopLevel(t);
}

void PresentPending() {
  for (WindowImpl* t : Ui().tops) {
    if (!t->top || t->top->present.empty()) continue;
    if (t->Visible() && t->top->native && t->top->back) {
      // Clipped to the window size, so nothing outside the back buffer is presented.
      t->top->present.Intersect(RECT{0, 0, t->Width(), t->Height()});
      // Completes pending Cairo drawing before the buffer is presented.
      cairo_surface_flush(t->top->back);
      if (!t->top->present.empty()) t->top->native->Present(t->top->back, ToDeviceCovering(t->top->present));
    }
    // Cleared even when nothing was presented, so an old area is not presented later.
    t->top->present.Clear();
  }
}

}  // namespace platform

using namespace platform;

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  WindowImpl* w = W(hwnd);
  if (!w) {
    // A null handle invalidates every top-level window; an unknown non-null handle fails.
    if (!hwnd) {
      for (WindowImpl* t : Ui().tops) InvalidateImpl(t, nullptr, erase);
      return TRUE;
    }
    return FALSE;
  }
  if (rect) {
    Region r(*rect);
    InvalidateImpl(w, &r, erase);
  } else {
    InvalidateImpl(w, nullptr, erase);
  }
  return TRUE;
}

BOOL InvalidateRgn(HWND hwnd, HRGN region, BOOL erase) {
  WindowImpl* w = W(hwnd);
  if (!w) return FALSE;
  // A dead region handle fails without invalidating; a null region means the whole client area.
  if (region && !IsLiveRegion(region)) return FALSE;
  InvalidateImpl(w, region ? &region->region : nullptr, erase);
  return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
  WindowImpl* w = W(hwnd);
  if (!w) return FALSE;
  if (rect) {
    // The rectangle is in client coordinates, as the update region is.
    w->update.Subtract(*rect);
  } else {
    w->update.Clear();
  }
  // The erase request is dropped once nothing is left to paint.
  if (w->update.empty()) w->erase = false;
  return TRUE;
}

BOOL ValidateRgn(HWND hwnd, HRGN region) {
  WindowImpl* w = W(hwnd);
  if (!w) return FALSE;
  // A dead region handle is treated like a null one and validates everything.
  if (region && IsLiveRegion(region)) {
    w->update.Subtract(region->region);
  } else {
    w->update.Clear();
  }
  if (w->update.empty()) w->erase = false;
  return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL) {
  WindowImpl* w = W(hwnd);
  if (!w) return FALSE;
  // An empty update region gives an all-zero rectangle and FALSE; the erase argument is ignored.
  if (rect) *rect = w->update.empty() ? RECT{0, 0, 0, 0} : w->update.Bounds();
  return w->update.empty() ? FALSE : TRUE;
}

int GetUpdateRgn(HWND hwnd, HRGN region, BOOL) {
  WindowImpl* w = W(hwnd);
  if (!w || !region || !IsLiveRegion(region)) return ERROR;
  region->region = w->update;
  // The region receives a copy of the update region; the result is its Kind.
  return region->region.Kind();
}

BOOL UpdateWindow(HWND hwnd) {
  WindowImpl* w = W(hwnd);
  if (!w) return FALSE;
  // Paints the whole top-level tree that holds `w`, not only `w`, and only while some invalidation
  // is pending anywhere.
  if (AnyPaintPending()) PaintTopLevel(TopOf(w));
  return TRUE;
}

namespace {
// `areaInTop` is in top-level coordinates, so each descendant takes its own part by clipping to
// its client rectangle and translating back.
void InvalidateTree(WindowImpl* w, const Region& areaInTop, bool erase, bool frame) {
  RECT c = ClientRectInTop(w);
  Region client = areaInTop;
  client.Intersect(c);
  client.Translate(-c.left, -c.top);
  InvalidateImpl(w, &client, erase);
  if (frame) InvalidateFrame(w);
  for (WindowImpl* k : w->children)
    if (k->Visible()) InvalidateTree(k, areaInTop, erase, frame);
}
}  // namespace

BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags) {
  WindowImpl* w = W(hwnd);
  if (!w) return FALSE;
  Region area;
  // A live region comes first, then the rectangle, then the whole client area, all in client
  // coordinates.
  if (region && IsLiveRegion(region)) {
    area = region->region;
  } else if (rect) {
    area = Region(*rect);
  } else {
    area = Region(RECT{0, 0, w->ClientWidth(), w->ClientHeight()});
  }
  if (flags & RDW_INVALIDATE) {
    if (flags & RDW_ALLCHILDREN) {
      RECT c = ClientRectInTop(w);
      Region inTop = area;
      // Client to top-level coordinates: client origin (5, 30) moves a point at (10, 10) to (15,
      // 40).
      inTop.Translate(c.left, c.top);
      InvalidateTree(w, inTop, (flags & RDW_ERASE) != 0, (flags & RDW_FRAME) != 0);
    } else {
      InvalidateImpl(w, &area, (flags & RDW_ERASE) != 0);
      if (flags & RDW_FRAME) InvalidateFrame(w);
    }
  }
  // Validation applies to `w` alone, not to its children.
  if (flags & RDW_VALIDATE) {
    w->update.Subtract(area);
    if (w->update.empty()) w->erase = false;
    if (flags & RDW_NOFRAME) w->ncDirty = false;
  }
  // Paints at once, whether or not anything is pending.
  if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) PaintTopLevel(TopOf(w));
  return TRUE;
}

HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT ps) {
  WindowImpl* w = W(hwnd);
  if (!w || !ps) return nullptr;
  RECT c = ClientRectInTop(w);
  Region area = w->update;
  area.Translate(c.left, c.top);
  area.Intersect(VisibleRegion(w, true, true));
  bool erase = w->erase;
  // The update region is cleared here, so PaintTopLevel sees the window as painted.
  w->update.Clear();
  w->erase = false;
  HDC dc = MakeWindowDC(w, false, &area);
  *ps = PAINTSTRUCT{};
  ps->hdc = dc;
  if (!area.empty()) {
    ps->rcPaint = area.Bounds();
    OffsetRect(&ps->rcPaint, -c.left, -c.top);
  }
  // TRUE means the background still needs erasing; it becomes FALSE only when an erase was
  // requested and WM_ERASEBKGND returns nonzero.
  ps->fErase = TRUE;
  if (erase) ps->fErase = CallProc(w, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
  return dc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* ps) {
  if (!ps || !ps->hdc) return FALSE;
  ReleaseWindowDC(ps->hdc);
  return TRUE;
}

HDC GetDC(HWND hwnd) {
  // A null handle gives a memory DC from CreateCompatibleDC(nullptr).
  if (!hwnd) return CreateCompatibleDC(nullptr);
  WindowImpl* w = W(hwnd);
  return w ? MakeWindowDC(w, false, nullptr) : nullptr;
}

HDC GetWindowDC(HWND hwnd) {
  if (!hwnd) return CreateCompatibleDC(nullptr);
  WindowImpl* w = W(hwnd);
  return w ? MakeWindowDC(w, true, nullptr) : nullptr;
}

HDC GetDCEx(HWND hwnd, HRGN clip, DWORD) {
  HDC dc = GetDC(hwnd);
  // The clip region is in client coordinates and is moved by the DC's base offset before narrowing
  // its base clip; the flags are ignored.
  if (dc && clip && IsLiveRegion(clip) && dc->baseClip) {
    Region r = clip->region;
    r.Translate(dc->base.x, dc->base.y);
    dc->baseClip->Intersect(r);
  }
  return dc;
}

int ReleaseDC(HWND, HDC dc) {
  if (!dc || !IsLiveDC(dc)) return 0;
  // Window DCs go back through ReleaseWindowDC; every other kind is deleted.
  if (dc->kind == HDC__::kWindow) {
    ReleaseWindowDC(dc);
  } else {
    DeleteDC(dc);
  }
  return 1;
}

HWND WindowFromDC(HDC dc) { return dc && IsLiveDC(dc) ? dc->hwnd : nullptr; }
