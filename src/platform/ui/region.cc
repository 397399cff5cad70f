// Regions as a value type over Cairo's integer regions.
#include "platform/ui/region.h"

#include <algorithm>

namespace platform {

namespace {
// A negative width or height becomes 0, which callers treat as an empty rectangle.
cairo_rectangle_int_t ToCairo(const RECT& r) {
  cairo_rectangle_int_t c;
  c.x = r.left;
  c.y = r.top;
  c.width = std::max<int>(0, r.right - r.left);
  c.height = std::max<int>(0, r.bottom - r.top);
  return c;
}
}  // namespace

Region::Region(const RECT& rect) {
  cairo_rectangle_int_t c = ToCairo(rect);
  // An empty or inverted RECT gives an empty region.
  r_ = c.width > 0 && c.height > 0 ? cairo_region_create_rectangle(&c) : cairo_region_create();
}

// The copy is made before the old region is destroyed, and self-assignment is skipped.
Region& Region::operator=(const Region& other) {
  if (this != &other) {
    cairo_region_t* copy = cairo_region_copy(other.r_);
    cairo_region_destroy(r_);
    r_ = copy;
  }
  return *this;
}

Region& Region::operator=(Region&& other) noexcept {
  // The source keeps this object's old region and destroys it later, so neither pointer is ever
  // null.
  std::swap(r_, other.r_);
  return *this;
}

RECT Region::Bounds() const {
  cairo_rectangle_int_t c;
  cairo_region_get_extents(r_, &c);
  return RECT{c.x, c.y, c.x + c.width, c.y + c.height};
}

void Region::Clear() {
  cairo_region_destroy(r_);
  r_ = cairo_region_create();
}

void Region::Union(const RECT& rect) {
  cairo_rectangle_int_t c = ToCairo(rect);
  if (c.width > 0 && c.height > 0) cairo_region_union_rectangle(r_, &c);
}

void Region::Intersect(const RECT& rect) {
  cairo_rectangle_int_t c = ToCairo(rect);
  // An empty rectangle empties the region instead of being passed to Cairo.
  if (c.width <= 0 || c.height <= 0) {
    Clear();
    return;
  }
  cairo_region_intersect_rectangle(r_, &c);
}

void Region::Subtract(const RECT& rect) {
  cairo_rectangle_int_t c = ToCairo(rect);
  if (c.width > 0 && c.height > 0) cairo_region_subtract_rectangle(r_, &c);
}

RECT Region::RectAt(int i) const {
  cairo_rectangle_int_t c;
  // `i` must lie below RectCount().
  cairo_region_get_rectangle(r_, i, &c);
  return RECT{c.x, c.y, c.x + c.width, c.y + c.height};
}

int Region::Kind() const {
  int n = RectCount();
  // 0 rectangles give NULLREGION, 1 gives SIMPLEREGION, more give COMPLEXREGION.
  return n == 0 ? NULLREGION : n == 1 ? SIMPLEREGION : COMPLEXREGION;
}

void Region::AddToPath(cairo_t* cr) const {
  int n = RectCount();
  for (int i = 0; i < n; ++i) {
    cairo_rectangle_int_t c;
    cairo_region_get_rectangle(r_, i, &c);
    cairo_rectangle(cr, c.x, c.y, c.width, c.height);
  }
}

}  // namespace platform
