// Copies between Cairo image surfaces, and reading one pixel.
#include "platform/ui/surface.h"

namespace platform {

void CopyRegion(cairo_surface_t* to, cairo_surface_t* from, const Region& region) {
  cairo_t* cr = cairo_create(to);
  region.AddToPath(cr);
  cairo_clip(cr);
  cairo_set_source_surface(cr, from, 0, 0);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
}

cairo_surface_t* CopyOfPart(cairo_surface_t* from, double x, double y, int width, int height) {
  cairo_surface_t* copy = cairo_image_surface_create(cairo_image_surface_get_format(from), width, height);
  cairo_t* cr = cairo_create(copy);
  cairo_set_source_surface(cr, from, -x, -y);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  return copy;
}

cairo_surface_t* Resized(cairo_surface_t* surface, int width, int height) {
  if (surface && cairo_image_surface_get_width(surface) == width && cairo_image_surface_get_height(surface) == height)
    return surface;
  // A new image surface is all zeros: black in RGB24.
  cairo_surface_t* resized = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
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
  return reinterpret_cast<const uint32_t*>(data + y * cairo_image_surface_get_stride(surface))[x];
}

}  // namespace platform
