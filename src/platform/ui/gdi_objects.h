// Inside the window layer: the drawing objects behind HBITMAP, HBRUSH,
// HPEN, HFONT, HRGN and HICON, how a handle is checked, and the images,
// icons and cursors made from files and resources.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>

#include "platform/ui/region.h"
#include "platform/ui/wingdi.h"
#include "platform/ui/winuser.h"

namespace platform {

enum class GdiKind : uint8_t { kBitmap = 1, kBrush, kPen, kFont, kRegion };

struct GdiObject {
  uint32_t magic = 0x47444931;
  GdiKind kind;
  bool stock = false;
  int selected = 0;
  explicit GdiObject(GdiKind k) : kind(k) {}
};

}  // namespace platform

struct HBITMAP__ : platform::GdiObject {
  HBITMAP__() : GdiObject(platform::GdiKind::kBitmap) {}
  cairo_surface_t* surface = nullptr;
  int width = 0;
  int height = 0;
};

struct HBRUSH__ : platform::GdiObject {
  HBRUSH__() : GdiObject(platform::GdiKind::kBrush) {}
  COLORREF color = 0;
  bool hollow = false;
};

struct HPEN__ : platform::GdiObject {
  HPEN__() : GdiObject(platform::GdiKind::kPen) {}
  int style = PS_SOLID;
  int width = 1;
  COLORREF color = 0;
};

typedef struct _PangoFontDescription PangoFontDescription;

struct HFONT__ : platform::GdiObject {
  HFONT__() : GdiObject(platform::GdiKind::kFont) {}
  LOGFONTW lf{};
  PangoFontDescription* desc = nullptr;
  double pixelSize = 12;  // em size in pixels
};

struct HRGN__ : platform::GdiObject {
  HRGN__() : GdiObject(platform::GdiKind::kRegion) {}
  platform::Region region;
};

enum class PointerShape { kArrow, kHand, kIBeam, kWait, kCross, kSizeAll, kSizeNS, kSizeWE, kSizeNWSE, kSizeNESW, kNo };

struct HICON__ {
  uint32_t magic = 0x49434F4E;
  cairo_surface_t* surface = nullptr;  // ARGB32, premultiplied
  int width = 0;
  int height = 0;
  bool stock = false;
  bool isCursor = false;
  PointerShape shape = PointerShape::kArrow;
};

namespace platform {

// The drawing object behind a handle, or null when it is not a live one.
GdiObject* LiveGdiObject(HGDIOBJ object);
bool IsLiveRegion(HRGN region);
// A selected object counts its contexts; deselecting the last one frees an
// object whose deletion was asked for meanwhile.
void Select(GdiObject* o);
void Deselect(GdiObject* o);
// The brush a handle stands for: a live brush, or a system colour brush
// given as index + 1 (filled into `scratch`); null otherwise.
HBRUSH__* ResolveBrush(HBRUSH brush, HBRUSH__* scratch);
HFONT DefaultGuiFont();
// The 1 x 1 bitmap a new memory context holds.
HBITMAP DefaultBitmap();
HBITMAP__* NewBitmap(int width, int height, cairo_format_t format, double scale = 1.0);
// A bitmap that takes over an image surface.
HBITMAP AdoptSurface(cairo_surface_t* surface);
// An empty region object.
HRGN NewRegion();
COLORREF ColorRefFromPixel(uint32_t pixel, bool premultiplied);
inline void SetSourceColorRef(cairo_t* cr, COLORREF c) {
  cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

// ---- images, icons and cursors ---------------------------------------------------
// Bitmaps and icons from BMP and PNG bytes or files (gdk-pixbuf).
cairo_surface_t* DecodeImage(const unsigned char* data, size_t size, bool* hasAlpha);
cairo_surface_t* DecodeImageFile(const std::string& path, bool* hasAlpha);
HICON__* IconFromSurface(cairo_surface_t* surface);
HICON StockCursor(PointerShape shape);
HICON ApplicationIcon();

}  // namespace platform
