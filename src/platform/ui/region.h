// Inside the window layer: regions (window shapes, update and clip areas)
// as a value type over Cairo's integer regions.
#pragma once

#include <cairo.h>

#include "platform/ui/winuser.h"

namespace platform {

// A Cairo region with value semantics.
class Region {
 public:
  Region() : r_(cairo_region_create()) {}
  explicit Region(const RECT& rect);
  Region(const Region& other) : r_(cairo_region_copy(other.r_)) {}
  Region(Region&& other) noexcept : r_(other.r_) { other.r_ = cairo_region_create(); }
  Region& operator=(const Region& other);
  Region& operator=(Region&& other) noexcept;
  ~Region() { cairo_region_destroy(r_); }

  cairo_region_t* get() const { return r_; }
  bool empty() const { return cairo_region_is_empty(r_); }
  bool Contains(int x, int y) const { return cairo_region_contains_point(r_, x, y); }
  RECT Bounds() const;
  void Clear();
  void Union(const Region& o) { cairo_region_union(r_, o.r_); }
  void Union(const RECT& rect);
  void Intersect(const Region& o) { cairo_region_intersect(r_, o.r_); }
  void Intersect(const RECT& rect);
  void Subtract(const Region& o) { cairo_region_subtract(r_, o.r_); }
  void Subtract(const RECT& rect);
  void Xor(const Region& o) { cairo_region_xor(r_, o.r_); }
  void Translate(int dx, int dy) { cairo_region_translate(r_, dx, dy); }
  int RectCount() const { return cairo_region_num_rectangles(r_); }
  RECT RectAt(int i) const;
  // NULLREGION, SIMPLEREGION or COMPLEXREGION.
  int Kind() const;
  // Adds the region's rectangles to the current path of `cr`.
  void AddToPath(cairo_t* cr) const;

 private:
  cairo_region_t* r_;
};

}  // namespace platform
