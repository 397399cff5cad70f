// The display scale of the window layer, as the rest of the program may see
// it: how many display pixels one layout unit takes, and the conversions of
// lengths, points and rectangles between layout units and display pixels
// (for what leaves the program in display pixels, such as the extents a
// screen reader is told). The window layer's own part is scale.h.
#pragma once

#include <string>

#include "platform/ui/winuser.h"

namespace platform {

// The scale the desktop asks for, from the X resource database's Xft.dpi
// (dpi / 96), overridden by an integer GDK_SCALE, overridden by
// LANSCOUT_SCALE (a real number from 1 to 4). Null or malformed texts and
// values out of range count as unset; the result lies in [1, 4].
double ChooseScale(const char* xftDpi, const char* gdkScale, const char* lanscoutScale);
// The value of "Xft.dpi" in a resource-manager string (the RESOURCE_MANAGER
// property of the root window), or an empty text.
std::string XftDpiOf(const char* resources);

// The scale in use: 1 until SetDeviceScale.
double DeviceScale();
// Sets it at start-up, before the first window (clamped to [1, 4]); from
// then on the desktop's scale no longer replaces it.
void SetDeviceScale(double scale);
bool DeviceScaleFixed();

// Layout units to display pixels: a length, the edges of a rectangle (so
// that neighbouring rectangles stay neighbours).
int ToDevice(int units);
RECT ToDevice(const RECT& units);
// Display pixels to layout units: a pointer position (the unit under the
// pixel's centre), a window rectangle (nearest), an area grown to whole
// units.
POINT FromDevice(POINT pixels);
POINT ToDevicePoint(POINT units);
RECT FromDevice(const RECT& pixels);
RECT FromDeviceCovering(const RECT& pixels);
SIZE FromDevice(SIZE pixels);
// A top-level window's rectangle on the display: its corner and its size
// rounded each on its own, so that the size does not depend on the place.
RECT ToDeviceWindow(const RECT& units);

}  // namespace platform
