// GDI drawing: block transfers, fills, frames, lines, single pixels and the
// focus rectangle.
#include <algorithm>
#include <cmath>

#include "platform/ui/device_context.h"
#include "platform/ui/gdi_objects.h"
#include "platform/ui/surface.h"
#include "platform/ui/scale.h"

using namespace platform;

// ---- transfers and fills ------------------------------------------------------------------

void platform::FillDeviceRect(cairo_t* cr, double x, double y, double w, double h, COLORREF c) {
  // The rectangle is in the current user space of cr, which is logical space for a context from
  // DcBeginDraw.
  SetSourceColorRef(cr, c);
  cairo_rectangle(cr, x, y, w, h);
  cairo_fill(cr);
}

namespace {

BOOL PatternFill(HDC dc, int x, int y, int w, int h, DWORD rop) {
  COLORREF c;
  // BLACKNESS and WHITENESS use fixed colours; any other rop uses the selected brush.
  if (rop == BLACKNESS) {
    c = 0;
  } else if (rop == WHITENESS) {
    c = 0xFFFFFF;
  } else {
    HBRUSH__ scratch;
    HBRUSH__* b = ResolveBrush(dc->brush, &scratch);
    // A hollow or unresolvable brush draws nothing but still reports success. Only a missing
    // surface gives FALSE.
    if (!b || b->hollow) return TRUE;
    c = b->color;
  }
  cairo_t* cr = DcBeginDraw(dc);
  if (!cr) return FALSE;
  FillDeviceRect(cr, x, y, w, h, c);
  cairo_destroy(cr);
  return TRUE;
}
}  // namespace

BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop) {
  if (!IsLiveDC(dst) || width <= 0 || height <= 0) return FALSE;
  // Only SRCCOPY copies. PATCOPY, BLACKNESS and WHITENESS become fills, and any other rop fails.
  if (rop != SRCCOPY) {
    if (rop == PATCOPY || rop == BLACKNESS || rop == WHITENESS) return PatternFill(dst, x, y, width, height, rop);
    return FALSE;
  }
  if (!IsLiveDC(src)) return FALSE;
  cairo_surface_t* from = DcSurface(src);
  cairo_surface_t* to = DcSurface(dst);
  if (!from || !to) return FALSE;
  POINT so = DcOrigin(src);
  // The source point is put into the source surface's device coordinates. The destination stays
  // logical because DcBeginDraw translates.
  double sx = so.x + xSrc, sy = so.y + ySrc;
  cairo_surface_t* temp = nullptr;
  if (from == to) {
    // Copying within one surface goes through a copy of the source part.
    temp = CopyOfPart(from, sx, sy, width, height);
    from = temp;
    sx = sy = 0;
  }
  cairo_t* cr = DcBeginDraw(dst);
  if (SurfaceScale(from) == SurfaceScale(to)) {
    // The offset maps source point (sx,sy) onto (x,y). With x=5 and sx=20 the source is placed at
    // -15, so source unit 20 lands on 5.
    SetPixelCopySource(cr, from, x - sx, y - sy);
  } else {
    // A bitmap of another scale is filtered.
    cairo_set_source_surface(cr, from, x - sx, y - sy);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  }
  // SOURCE replaces the destination pixels, alpha included, instead of blending with them.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_rectangle(cr, x, y, width, height);
  cairo_fill(cr);
  cairo_destroy(cr);
  if (temp) cairo_surface_destroy(temp);
  return TRUE;
}

BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int wSrc, int hSrc,
                DWORD rop) {
  // Equal sizes go to BitBlt, which also handles its other rops. Real stretching accepts only
  // SRCCOPY.
  if (width == wSrc && height == hSrc) return BitBlt(dst, x, y, width, height, src, xSrc, ySrc, rop);
  if (rop != SRCCOPY || !IsLiveDC(dst) || !IsLiveDC(src) || width <= 0 || height <= 0 || wSrc <= 0 || hSrc <= 0)
    return FALSE;
  cairo_surface_t* from = DcSurface(src);
  if (!from || !DcSurface(dst)) return FALSE;
  POINT so = DcOrigin(src);
  // Only the source part is copied, so scaling samples nothing outside it.
  cairo_surface_t* copy = CopyOfPart(from, so.x + xSrc, so.y + ySrc, wSrc, hSrc);
  cairo_t* cr = DcBeginDraw(dst);
  cairo_translate(cr, x, y);
  // The scale maps wSrc x hSrc onto width x height. With wSrc 10 and width 20 the factor is 2, so
  // each source unit covers two destination units.
  cairo_scale(cr, double(width) / wSrc, double(height) / hSrc);
  cairo_set_source_surface(cr, copy, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_rectangle(cr, 0, 0, wSrc, hSrc);
  cairo_fill(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(copy);
  return TRUE;
}

BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop) {
  if (!IsLiveDC(dc)) return FALSE;
  // Negative sizes are flipped: x=10 with width=-4 becomes x=6 with width=4.
  if (width < 0) x += width, width = -width;
  if (height < 0) y += height, height = -height;
  // SRCCOPY is taken as PATCOPY, so it fills with the brush.
  return PatternFill(dc, x, y, width, height, rop == SRCCOPY ? PATCOPY : rop);
}

COLORREF GetPixel(HDC dc, int x, int y) {
  if (!IsLiveDC(dc)) return CLR_INVALID;
  cairo_surface_t* s = DcSurface(dc);
  if (!s) return CLR_INVALID;
  POINT o = DcOrigin(dc);
  int dx = x + o.x, dy = y + o.y;
  uint32_t p = 0;
  // Points outside the clip, or where PixelOfUnit fails, give CLR_INVALID.
  if (!DcDeviceClip(dc).Contains(dx, dy) || !PixelOfUnit(s, dx, dy, &p)) return CLR_INVALID;
  // ARGB32 pixels are premultiplied and are divided back. RGB24 pixels are taken as they are.
  bool argb = cairo_image_surface_get_format(s) == CAIRO_FORMAT_ARGB32;
  return ColorRefFromPixel(p, argb);
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
  cairo_t* cr = DcBeginDraw(dc);
  if (!cr) return CLR_INVALID;
  FillDeviceRect(cr, x, y, 1, 1, color);
  cairo_destroy(cr);
  // Returns the requested colour with its high byte cleared, not a value read back.
  return color & 0xFFFFFF;
}

namespace {
// FillRect and FrameRect: `draw` paints the rectangle with the brush's
// colour, unless the brush is hollow or the rectangle empty.
int DrawWithBrush(HDC dc, const RECT* rect, HBRUSH brush, void (*draw)(cairo_t*, const RECT&, COLORREF)) {
  // Returns 0 for a dead context, a null rectangle, an unresolvable brush or a missing surface. A
  // hollow brush or an empty rectangle still gives 1.
  if (!IsLiveDC(dc) || !rect) return 0;
  HBRUSH__ scratch;
  HBRUSH__* b = ResolveBrush(brush, &scratch);
  if (!b) return 0;
  if (b->hollow || IsRectEmpty(rect)) return 1;
  cairo_t* cr = DcBeginDraw(dc);
  if (!cr) return 0;
  draw(cr, *rect, b->color);
  cairo_destroy(cr);
  return 1;
}
}  // namespace

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  return DrawWithBrush(dc, rect, brush, [](cairo_t* cr, const RECT& r, COLORREF c) {
    FillDeviceRect(cr, r.left, r.top, r.right - r.left, r.bottom - r.top, c);
  });
}

int FrameRect(HDC dc, const RECT* rect, HBRUSH brush) {
  return DrawWithBrush(dc, rect, brush, [](cairo_t* cr, const RECT& r, COLORREF c) {
    int w = r.right - r.left, h = r.bottom - r.top;
    SetSourceColorRef(cr, c);
    // Four strips one unit wide lie inside the edges. They are filled as one path, so overlapping
    // corners are painted once.
    cairo_rectangle(cr, r.left, r.top, w, 1);
    cairo_rectangle(cr, r.left, r.bottom - 1, w, 1);
    cairo_rectangle(cr, r.left, r.top, 1, h);
    cairo_rectangle(cr, r.right - 1, r.top, 1, h);
    cairo_fill(cr);
  });
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
  if (!IsLiveDC(dc)) return FALSE;
  // Corners given in any order are sorted into a normal rectangle.
  RECT r{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
  HBRUSH__ scratch;
  HBRUSH__* b = ResolveBrush(dc->brush, &scratch);
  cairo_t* cr = DcBeginDraw(dc);
  if (!cr) return FALSE;
  // The brush fills first, then the pen border is painted over it.
  if (b && !b->hollow) FillDeviceRect(cr, r.left, r.top, r.right - r.left, r.bottom - r.top, b->color);
  HPEN__* p = dc->pen;
  // Every non-null pen style is painted solid here, as strips inside the rectangle. Strip widths
  // are capped at the size: pen width 3 with height 2 makes the top strip 2 high.
  if (p && p->style != PS_NULL) {
    int pw = p->width;
    int w = r.right - r.left, h = r.bottom - r.top;
    SetSourceColorRef(cr, p->color);
    cairo_rectangle(cr, r.left, r.top, w, std::min(pw, h));
    cairo_rectangle(cr, r.left, r.bottom - std::min(pw, h), w, std::min(pw, h));
    cairo_rectangle(cr, r.left, r.top, std::min(pw, w), h);
    cairo_rectangle(cr, r.right - std::min(pw, w), r.top, std::min(pw, w), h);
    cairo_fill(cr);
  }
  cairo_destroy(cr);
  return TRUE;
}

BOOL MoveToEx(HDC dc, int x, int y, LPPOINT previous) {
  if (!IsLiveDC(dc)) return FALSE;
  if (previous) *previous = dc->current;
  dc->current = POINT{x, y};
  return TRUE;
}

BOOL LineTo(HDC dc, int x, int y) {
  if (!IsLiveDC(dc)) return FALSE;
  POINT from = dc->current;
  // The current point moves even when nothing is drawn.
  dc->current = POINT{x, y};
  HPEN__* p = dc->pen;
  if (!p || p->style == PS_NULL) return TRUE;
  cairo_t* cr = DcBeginDraw(dc);
  if (!cr) return FALSE;
  SetSourceColorRef(cr, p->color);
  int w = p->width;
  if (p->style == PS_DASH || p->style == PS_DOT) {
    // Dots are 1 unit on and 1 off; dashes are 4 on and 2 off.
    double dash[] = {p->style == PS_DOT ? 1.0 : 4.0, p->style == PS_DOT ? 1.0 : 2.0};
    cairo_set_dash(cr, dash, 2, 0);
  }
  if ((from.y == y || from.x == x) && p->style == PS_SOLID) {
    // Pixel-exact horizontal and vertical lines, without the end point.
    int half = (w - 1) / 2;
    if (from.y == y) {
      // The start is included and the end left out. From 4 to 10 gives a=4 and b=10, covering
      // 4..9. From 10 to 4 the shift gives a=5 and b=11, covering 5..10.
      int a = std::min(from.x, x) + (x < from.x ? 1 : 0), b = std::max(from.x, x) + (x < from.x ? 1 : 0);
      cairo_rectangle(cr, a, y - half, b - a, w);
    } else {
      int a = std::min(from.y, y) + (y < from.y ? 1 : 0), b = std::max(from.y, y) + (y < from.y ? 1 : 0);
      cairo_rectangle(cr, x - half, a, w, b - a);
    }
    cairo_fill(cr);
  } else {
    cairo_set_line_width(cr, w);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    // Other lines run through pixel centres with butt caps.
    cairo_move_to(cr, from.x + 0.5, from.y + 0.5);
    cairo_line_to(cr, x + 0.5, y + 0.5);
    cairo_stroke(cr);
  }
  cairo_destroy(cr);
  return TRUE;
}

BOOL DrawFocusRect(HDC dc, const RECT* rect) {
  if (!IsLiveDC(dc) || !rect || IsRectEmpty(rect)) return FALSE;
  cairo_surface_t* s = DcSurface(dc);
  if (!s) return FALSE;
  Region clip = DcDeviceClip(dc);
  POINT o = DcOrigin(dc);
  // Pixel bytes are written directly, so cairo is flushed first and told afterwards through
  // mark_dirty.
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  double scale = SurfaceScale(s);
  int pw = cairo_image_surface_get_width(s), ph = cairo_image_surface_get_height(s);
  // Inverts the pixels of one unit (one pixel at scale 1).
  auto invert = [&](int x, int y) {
    int dx = x + o.x, dy = y + o.y;
    if (!clip.Contains(dx, dy)) return;
    // A unit maps to pixels lround(dx*scale) up to lround((dx+1)*scale), so neighbouring units
    // tile without gaps. At scale 1.5, unit 2 gives pixels 3 and 4, and unit 3 gives pixel 5.
    int x0 = static_cast<int>(std::lround(dx * scale)), x1 = static_cast<int>(std::lround((dx + 1) * scale));
    int y0 = static_cast<int>(std::lround(dy * scale)), y1 = static_cast<int>(std::lround((dy + 1) * scale));
    for (int py = std::max(0, y0); py < std::min(ph, y1); ++py)
      for (int px = std::max(0, x0); px < std::min(pw, x1); ++px) {
        uint32_t& p = reinterpret_cast<uint32_t*>(data + py * stride)[px];
        // Each pixel is taken as 32 bits; the alpha byte is kept and the colour bytes are
        // inverted.
        p = (p & 0xFF000000u) | (~p & 0x00FFFFFFu);
      }
  };
  // Every other pixel of the outline, inverted, so that drawing it twice
  // takes it away again.
  for (int x = rect->left; x < rect->right; x += 2) {
    invert(x, rect->top);
    // A rectangle one row high skips the bottom row, which would otherwise invert the same units
    // twice and cancel them.
    if (rect->bottom - 1 > rect->top) invert(x, rect->bottom - 1);
  }
  // The sides start at top+2 and end before the bottom row, continuing the every-other-unit
  // pattern without touching corners again.
  for (int y = rect->top + 2; y < rect->bottom - 1; y += 2) {
    invert(rect->left, y);
    if (rect->right - 1 > rect->left) invert(rect->right - 1, y);
  }
  cairo_surface_mark_dirty(s);
  return TRUE;
}
