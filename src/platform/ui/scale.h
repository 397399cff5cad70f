// The device scale of the window layer: how many display pixels one layout
// unit takes. Windows, layouts, fonts and input stay in layout units; the
// back buffers and off-screen bitmaps are Cairo surfaces with this device
// scale, and geometry, shapes and pointer positions are converted once where
// the window layer meets the display driver.
#pragma once

#include <cairo.h>

#include <string>

#include "platform/ui/display_scale.h"
#include "platform/ui/region.h"
#include "platform/ui/winuser.h"

namespace platform {

// The rectangles of a region in display pixels (see ToDevice), and a region
// grown to whole pixels (for what must be shown again).
Region ToDevice(const Region& units);
Region ToDeviceCovering(const Region& units);

// A new image surface for `width` x `height` layout units at `scale`
// (pixels rounded up), with that device scale set.
cairo_surface_t* CreateScaledSurface(cairo_format_t format, int width, int height, double scale);
// The device scale a surface carries (1 for a plain one).
double SurfaceScale(cairo_surface_t* surface);
// The surface's size in layout units.
int SurfaceUnitsWide(cairo_surface_t* surface);
int SurfaceUnitsHigh(cairo_surface_t* surface);

}  // namespace platform
