// Inside the window layer: the copies between Cairo image surfaces that
// painting, presenting and bit transfers share, and reading one pixel.
#pragma once

#include <cairo.h>

#include <cstdint>

#include "platform/ui/region.h"

namespace platform {

// Copies the pixels of `from` in `pixels` (a region of whole pixels, same
// place on both) onto `to`, whatever device scale either carries.
void CopyRegion(cairo_surface_t* to, cairo_surface_t* from, const Region& pixels);
// A new image surface of `from`'s format and device scale holding its part
// at (x, y) of `width` x `height` (in `from`'s units).
cairo_surface_t* CopyOfPart(cairo_surface_t* from, double x, double y, int width, int height);
// Sets `from` as the source of `cr` with its origin at (x, y) units, for a
// copy of whole pixels onto a target of the same device scale, never a
// blend. At a fractional scale a place in units may fall inside a pixel:
// the origin is rounded to whole pixels (the same way both ways, so that a
// part copied out and back lands where it was), and a pixel the shift
// leaves at the edge repeats its neighbour.
void SetPixelCopySource(cairo_t* cr, cairo_surface_t* from, double x, double y);
// `surface` as an RGB24 surface of `width` x `height` units at device scale
// `scale`: the same one when it has that size and scale, else a new one with
// its picture at the top left, black beyond it (`surface` is destroyed).
// Null makes a black one.
cairo_surface_t* Resized(cairo_surface_t* surface, int width, int height, double scale = 1.0);
// The pixel at (x, y) as stored (no bounds check), in pixels.
uint32_t PixelAt(cairo_surface_t* surface, int x, int y);
// The pixel under the centre of the unit at (x, y) of a surface with a
// device scale; false outside it.
bool PixelOfUnit(cairo_surface_t* surface, int x, int y, uint32_t* pixel);

}  // namespace platform
