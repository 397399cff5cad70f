// Copies between Cairo image surfaces, and reading one pixel.
#include "platform/ui/surface.h"

#include <cmath>

#include "platform/ui/scale.h"

namespace platform {

namespace {
// `s` seen without its device scale (the same pixels, not a copy), or `s`
// itself when it has none; release it with cairo_surface_destroy.
cairo_surface_t* PixelView(cairo_surface_t* s) {
  // A view over the same pixel buffer without a device scale, so clip and paint coordinates are
  // pixels. The flush moves pending drawing into memory first. The view borrows the buffer, so it
  // must be destroyed before `s`.
  if (SurfaceScale(s) == 1.0) return cairo_surface_reference(s);
  cairo_surface_flush(s);
  return cairo_image_surface_create_for_data(cairo_image_surface_get_data(s), cairo_image_surface_get_format(s),
                                             cairo_image_surface_get_width(s), cairo_image_surface_get_height(s),
                                             cairo_image_surface_get_stride(s));
}
}  // namespace

void CopyRegion(cairo_surface_t* to, cairo_surface_t* from, const Region& pixels) {
  cairo_surface_t* source = PixelView(from);
  cairo_surface_t* target = PixelView(to);
  cairo_t* cr = cairo_create(target);
  pixels.AddToPath(cr);
  // The clip limits the copy to the region's pixels, and SOURCE replaces them with their alpha
  // instead of blending.
  cairo_clip(cr);
  cairo_set_source_surface(cr, source, 0, 0);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  // Written through a view: the surface learns its pixels changed.
  if (target != to) cairo_surface_mark_dirty(to);
  cairo_surface_destroy(target);
  cairo_surface_destroy(source);
}

void SetPixelCopySource(cairo_t* cr, cairo_surface_t* from, double x, double y) {
  double scale = SurfaceScale(from);
  bool fractional = scale != std::floor(scale);
  if (fractional) {
    // At a fractional scale the origin is rounded to a whole pixel and converted back: at 1.5, x 1
    // is pixel 1.5, which rounds to 2 and becomes 1.333 units.
    x = std::lround(x * scale) / scale;
    y = std::lround(y * scale) / scale;
  }
  cairo_set_source_surface(cr, from, x, y);
  // NEAREST keeps whole-pixel copies free of interpolation.
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  if (fractional) cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
}

cairo_surface_t* CopyOfPart(cairo_surface_t* from, double x, double y, int width, int height) {
  double scale = SurfaceScale(from);
  cairo_surface_t* copy = CreateScaledSurface(cairo_image_surface_get_format(from), width, height, scale);
  cairo_t* cr = cairo_create(copy);
  // Negative offsets put `from`'s (x, y) at the copy's origin.
  SetPixelCopySource(cr, from, -x, -y);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  return copy;
}

cairo_surface_t* Resized(cairo_surface_t* surface, int width, int height, double scale) {
  // A match is returned as it is and stays owned by the caller; otherwise the old surface is
  // painted into the new one and destroyed.
  if (surface && SurfaceScale(surface) == scale && SurfaceUnitsWide(surface) == width &&
      SurfaceUnitsHigh(surface) == height)
    return surface;
  // A new image surface is all zeros: black in RGB24.
  cairo_surface_t* resized = CreateScaledSurface(CAIRO_FORMAT_RGB24, width, height, scale);
  if (surface) {
    cairo_t* cr = cairo_create(resized);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  return resized;
}

uint32_t PixelAt(cairo_surface_t* surface, int x, int y) {
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  // The stride gives the start of row y in bytes, and the pixel is read as a 32-bit word, so this
  // fits ARGB32 and RGB24 surfaces.
  return reinterpret_cast<const uint32_t*>(data + y * cairo_image_surface_get_stride(surface))[x];
}

bool PixelOfUnit(cairo_surface_t* surface, int x, int y, uint32_t* pixel) {
  double scale = SurfaceScale(surface);
  // Samples the pixel under the unit's centre: at 1.5, unit 1 maps to 2.25, pixel 2.
  int px = static_cast<int>(std::floor((x + 0.5) * scale)), py = static_cast<int>(std::floor((y + 0.5) * scale));
  if (px < 0 || py < 0 || px >= cairo_image_surface_get_width(surface) || py >= cairo_image_surface_get_height(surface))
    return false;
  *pixel = PixelAt(surface, px, py);
  return true;
}

}  // namespace platform
