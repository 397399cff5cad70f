// The device scale, where it comes from, and the conversions between layout
// units and display pixels.
#include "platform/ui/scale.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

// Every scale that ChooseScale returns or SetDeviceScale stores lies in this closed range.
constexpr double kMinScale = 1.0;
constexpr double kMaxScale = 4.0;
// Shared by every conversion below. SetDeviceScale is the only writer in this code, and once it
// has run, g_fixed stays true.
double g_scale = 1.0;
bool g_fixed = false;

// A whole text as a finite real number; false when it is not one.
bool ParseReal(const char* text, double* out) {
  if (!text || !*text) return false;
  errno = 0;
  char* end = nullptr;
  // strtod skips leading blanks and the loop below skips trailing ones, so " 1.5\t" is accepted.
  // "1.5x", an overflow (errno set) and "inf" are rejected.
  double v = std::strtod(text, &end);
  while (end && (*end == ' ' || *end == '\t')) ++end;
  if (errno || end == text || *end || !std::isfinite(v)) return false;
  *out = v;
  return true;
}

bool InRange(double v) { return v >= kMinScale && v <= kMaxScale; }

}  // namespace

double ChooseScale(const char* xftDpi, const char* gdkScale, const char* lanscoutScale) {
  double scale = 1.0, v = 0;
  // Below 96 dpi the picture is drawn as it is; above 384 it is capped.
  if (ParseReal(xftDpi, &v) && v > 0) scale = std::clamp(v / 96.0, kMinScale, kMaxScale);
  if (ParseReal(gdkScale, &v) && v == std::floor(v) && InRange(v)) scale = v;
  if (ParseReal(lanscoutScale, &v) && InRange(v)) scale = v;
  return scale;
}

// Scans newline-separated resource lines for ones starting with "Xft.dpi:" and trims blanks and a
// trailing CR from the value. For example "Xft.dpi:\t120\r" yields "120", and a null or unmatched
// text yields an empty string.
std::string XftDpiOf(const char* resources) {
  if (!resources) return std::string();
  std::string value;
  const char* line = resources;
  while (*line) {
    const char* end = std::strchr(line, '\n');
    size_t len = end ? static_cast<size_t>(end - line) : std::strlen(line);
    static const char kKey[] = "Xft.dpi:";
    if (len >= sizeof kKey - 1 && std::strncmp(line, kKey, sizeof kKey - 1) == 0) {
      size_t a = sizeof kKey - 1, b = len;
      while (a < b && (line[a] == ' ' || line[a] == '\t')) ++a;
      while (b > a && (line[b - 1] == ' ' || line[b - 1] == '\t' || line[b - 1] == '\r')) --b;
      value.assign(line + a, b - a);  // the last one wins, as in Xlib
    }
    if (!end) break;
    line = end + 1;
  }
  return value;
}

double DeviceScale() { return g_scale; }

void SetDeviceScale(double scale) {
  // A non-finite scale falls back to 1.0, and others are clamped: 5 becomes 4.
  g_scale = std::isfinite(scale) ? std::clamp(scale, kMinScale, kMaxScale) : 1.0;
  g_fixed = true;
}

bool DeviceScaleFixed() { return g_fixed; }

// lround rounds halves away from zero: at 1.5, 3 units gives 4.5, which becomes 5, and -3 gives
// -5.
int ToDevice(int units) { return static_cast<int>(std::lround(units * g_scale)); }

RECT ToDevice(const RECT& r) {
  if (g_scale == 1.0) return r;
  // The edges are rounded, not the size, so that what touches in layout
  // units touches on the display.
  return RECT{ToDevice(r.left), ToDevice(r.top), ToDevice(r.right), ToDevice(r.bottom)};
}

Region ToDevice(const Region& units) {
  if (g_scale == 1.0) return units;
  Region out;
  // Each rectangle is converted by its edges and the results are merged, so neighbouring
  // rectangles still meet.
  for (int i = 0; i < units.RectCount(); ++i) out.Union(ToDevice(units.RectAt(i)));
  return out;
}

Region ToDeviceCovering(const Region& units) {
  if (g_scale == 1.0) return units;
  Region out;
  for (int i = 0; i < units.RectCount(); ++i) {
    RECT r = units.RectAt(i);
    // Edges are pushed outward so every partly covered pixel is included: at 1.5, units 1..3
    // become pixels 1..5, not 2..5.
    out.Union(RECT{static_cast<LONG>(std::floor(r.left * g_scale)), static_cast<LONG>(std::floor(r.top * g_scale)),
                   static_cast<LONG>(std::ceil(r.right * g_scale)), static_cast<LONG>(std::ceil(r.bottom * g_scale))});
  }
  return out;
}

POINT ToDevicePoint(POINT p) { return POINT{ToDevice(p.x), ToDevice(p.y)}; }

POINT FromDevice(POINT p) {
  if (g_scale == 1.0) return p;
  // The pixel's centre is mapped back and floored: at 1.5, pixels 0, 1 and 2 give units 0, 1 and
  // 1.
  return POINT{static_cast<LONG>(std::floor((p.x + 0.5) / g_scale)),
               static_cast<LONG>(std::floor((p.y + 0.5) / g_scale))};
}

RECT FromDevice(const RECT& r) {
  if (g_scale == 1.0) return r;
  auto units = [](LONG v) { return static_cast<LONG>(std::lround(v / g_scale)); };
  // The size is converted on its own, so that a window that the display
  // moves keeps its size in layout units.
  LONG left = units(r.left), top = units(r.top);
  return RECT{left, top, left + units(r.right - r.left), top + units(r.bottom - r.top)};
}

RECT FromDeviceCovering(const RECT& r) {
  if (g_scale == 1.0) return r;
  return RECT{static_cast<LONG>(std::floor(r.left / g_scale)), static_cast<LONG>(std::floor(r.top / g_scale)),
              static_cast<LONG>(std::ceil(r.right / g_scale)), static_cast<LONG>(std::ceil(r.bottom / g_scale))};
}

SIZE FromDevice(SIZE s) {
  if (g_scale == 1.0) return s;
  // Floored, so the size in units never exceeds what the pixels hold: 7 pixels at 1.5 give 4
  // units.
  return SIZE{static_cast<LONG>(std::floor(s.cx / g_scale)), static_cast<LONG>(std::floor(s.cy / g_scale))};
}

RECT ToDeviceWindow(const RECT& r) {
  if (g_scale == 1.0) return r;
  LONG left = ToDevice(r.left), top = ToDevice(r.top);
  // The size is rounded apart from the position, so a window's pixel size depends only on its unit
  // size. At 1.5, left 1 and width 3 give left 2, right 7. Rounding both edges would give right 6.
  return RECT{left, top, left + ToDevice(r.right - r.left), top + ToDevice(r.bottom - r.top)};
}

cairo_surface_t* CreateScaledSurface(cairo_format_t format, int width, int height, double scale) {
  // The epsilon stops a product that floating point leaves just above a whole number from costing
  // an extra pixel. Each side gets at least 1 pixel.
  int pw = std::max(1, static_cast<int>(std::ceil(width * scale - 1e-9)));
  int ph = std::max(1, static_cast<int>(std::ceil(height * scale - 1e-9)));
  cairo_surface_t* s = cairo_image_surface_create(format, pw, ph);
  if (scale != 1.0) cairo_surface_set_device_scale(s, scale, scale);
  return s;
}

double SurfaceScale(cairo_surface_t* surface) {
  double sx = 1, sy = 1;
  cairo_surface_get_device_scale(surface, &sx, &sy);
  // Only the x scale is read; CreateScaledSurface sets both to the same value.
  return sx;
}

int SurfaceUnitsWide(cairo_surface_t* surface) {
  return static_cast<int>(std::ceil(cairo_image_surface_get_width(surface) / SurfaceScale(surface) - 1e-9));
}

int SurfaceUnitsHigh(cairo_surface_t* surface) {
  return static_cast<int>(std::ceil(cairo_image_surface_get_height(surface) / SurfaceScale(surface) - 1e-9));
}

}  // namespace platform
