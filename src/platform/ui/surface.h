// Inside the window layer: the copies between Cairo image surfaces that
// painting, presenting and bit transfers share, and reading one pixel.
#pragma once

#include <cairo.h>

#include <cstdint>

#include "platform/ui/region.h"

namespace platform {

// Copies the region's pixels of `from` onto `to` (same coordinates).
void CopyRegion(cairo_surface_t* to, cairo_surface_t* from, const Region& region);
// A new image surface of `from`'s format holding its part at (x, y) of
// `width` x `height`.
cairo_surface_t* CopyOfPart(cairo_surface_t* from, double x, double y, int width, int height);
// `surface` as a `width` x `height` RGB24 surface: the same one when it has
// that size, else a new one with its pixels at the top left, black beyond
// them (`surface` is destroyed). Null makes a black one.
cairo_surface_t* Resized(cairo_surface_t* surface, int width, int height);
// The pixel at (x, y) as stored (no bounds check).
uint32_t PixelAt(cairo_surface_t* surface, int x, int y);

}  // namespace platform
