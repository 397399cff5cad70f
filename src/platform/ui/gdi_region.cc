// GDI regions: rectangles, rounded rectangles, combining, moving and
// testing them.
#include <algorithm>
#include <cmath>

#include "platform/ui/gdi_objects.h"

using namespace platform;

// ---- regions ------------------------------------------------------------------------------

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  HRGN r = NewRegion();
  // The corners are ordered with min and max, so swapped edges give the same rectangle: (10, 5, 2,
  // 8) becomes {2, 5, 10, 8}.
  r->region = Region(RECT{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)});
  return r;
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
  // A null rectangle yields a null handle, and no region is allocated.
  return rect ? CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom) : nullptr;
}

HRGN CreateRoundRectRgn(int x1, int y1, int x2, int y2, int w, int h) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  HRGN r = NewRegion();
  // The covered rectangle ends one pixel inside the given right and bottom.
  int right = x2 - 1, bottom = y2 - 1;
  // Too thin to cover a pixel: with x1 = 0 and x2 = 1, right is 0, so the region allocated above
  // is returned empty.
  if (right <= x1 || bottom <= y1) return r;
  // Negative corner sizes count by their magnitude, and each is capped at the covered width or
  // height so that the two corner arcs never pass each other.
  w = std::min(std::abs(w), right - x1);
  h = std::min(std::abs(h), bottom - y1);
  double a = w / 2.0, b = h / 2.0;
  // The shape is built as a union of one-pixel-high spans, one for each row from y1 up to but not
  // including bottom.
  for (int y = y1; y < bottom; ++y) {
    int inset = 0;
    if (a > 0 && b > 0) {
      double yc = y + 0.5;
      // cy is the centre of the nearer corner ellipse; in the straight middle band it equals yc,
      // so dy is 0 and the row gets no inset.
      double cy = yc < y1 + b ? y1 + b : (yc > bottom - b ? bottom - b : yc);
      double dy = (yc - cy) / b;
      if (dy != 0) {
        double ex = a * std::sqrt(std::max(0.0, 1 - dy * dy));  // half-width of the ellipse at this row
        // Pixels whose centre lies inside the ellipse: centre x + 0.5 >= cx - ex.
        double cx = x1 + a;
        // Worked case: x1 = 0 and a = 5 with dy = 0.6 gives ex = 4 and cx = 5, so ceil(0.5 - 1e-9)
        // = 1 pixel of inset. The tiny epsilon keeps a value that is whole up to float error from
        // rising by one.
        inset = static_cast<int>(std::ceil(cx - ex - 0.5 - x1 - 1e-9));
        inset = std::max(0, inset);
      }
    }
    // The inset is taken from both ends, so each row is symmetric about the centre.
    r->region.Union(RECT{x1 + inset, y, right - inset, y + 1});
  }
  return r;
}

int CombineRgn(HRGN dst, HRGN src1, HRGN src2, int mode) {
  if (!IsLiveRegion(dst) || !IsLiveRegion(src1)) return ERROR;
  // The result is built apart from dst and assigned only after every check passes, so an unknown
  // mode or a dead src2 leaves dst unchanged.
  Region result = src1->region;
  if (mode != RGN_COPY) {
    // src2 is looked at only when the mode needs it; RGN_COPY ignores it.
    if (!IsLiveRegion(src2)) return ERROR;
    switch (mode) {
      case RGN_AND: result.Intersect(src2->region); break;
      case RGN_OR: result.Union(src2->region); break;
      case RGN_XOR: result.Xor(src2->region); break;
      case RGN_DIFF: result.Subtract(src2->region); break;
      default: return ERROR;
    }
  }
  dst->region = std::move(result);
  return dst->region.Kind();
}

BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom) {
  if (!IsLiveRegion(region)) return FALSE;
  region->region = Region(RECT{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)});
  return TRUE;
}

int OffsetRgn(HRGN region, int dx, int dy) {
  if (!IsLiveRegion(region)) return ERROR;
  region->region.Translate(dx, dy);
  return region->region.Kind();
}

int GetRgnBox(HRGN region, LPRECT rect) {
  if (!IsLiveRegion(region) || !rect) return ERROR;
  *rect = region->region.empty() ? RECT{0, 0, 0, 0} : region->region.Bounds();
  return region->region.Kind();
}

BOOL PtInRegion(HRGN region, int x, int y) {
  return IsLiveRegion(region) && region->region.Contains(x, y) ? TRUE : FALSE;
}

BOOL RectInRegion(HRGN region, const RECT* rect) {
  if (!IsLiveRegion(region) || !rect) return FALSE;
  // The test is for overlap, not containment: any common pixel between rect and region gives TRUE.
  Region r(*rect);
  r.Intersect(region->region);
  return r.empty() ? FALSE : TRUE;
}

BOOL EqualRgn(HRGN a, HRGN b) {
  if (!IsLiveRegion(a) || !IsLiveRegion(b)) return FALSE;
  return cairo_region_equal(a->region.get(), b->region.get()) ? TRUE : FALSE;
}
