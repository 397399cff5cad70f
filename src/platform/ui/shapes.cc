// Anti-aliased shapes on a device context: rounded rectangles, ellipses,
// chevrons and check marks; the dotted focus outline.
#include "platform/ui/shapes.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/device_context.h"
#include "platform/ui/gdi_objects.h"

namespace platform {

namespace {
// The radius is capped at half the shorter side, so opposite arcs never overlap: 10x6 with radius
// 5 uses 3, a pill. A new sub-path keeps cairo from drawing a line from any current point to the
// first arc.
void RoundPath(cairo_t* cr, double x, double y, double w, double h, double r) {
  r = std::min({r, w / 2, h / 2});
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}
}  // namespace

void RoundRect(HDC dc, const RECT& rc, double radius, COLORREF fill, COLORREF border) {
  cairo_t* cr = DcBeginDraw(dc);
  // Nothing is drawn when DcBeginDraw returns null.
  if (!cr) return;
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
  double w = rc.right - rc.left, h = rc.bottom - rc.top;
  if (w > 0 && h > 0) {
    if (fill != kNoColor) {
      RoundPath(cr, rc.left, rc.top, w, h, radius);
      SetSourceColorRef(cr, fill);
      cairo_fill(cr);
    }
    if (border != kNoColor && w > 1 && h > 1) {
      // The outline is inset half a pixel so a 1-pixel line covers exactly the edge pixels inside
      // rc. Its radius shrinks by the same amount to follow the fill's curve. The w>1 and h>1 test
      // keeps the inset size positive.
      RoundPath(cr, rc.left + 0.5, rc.top + 0.5, w - 1, h - 1, std::max(0.0, radius - 0.5));
      SetSourceColorRef(cr, border);
      cairo_set_line_width(cr, 1);
      cairo_stroke(cr);
    }
  }
  cairo_destroy(cr);
}

void Ellipse(HDC dc, const RECT& rc, COLORREF fill, COLORREF border) {
  double w = rc.right - rc.left, h = rc.bottom - rc.top;
  // With radius half the shorter side, a square gives a circle and a 20x10 box gives a pill with
  // round ends.
  RoundRect(dc, rc, std::min(w, h) / 2, fill, border);
}

void Chevron(HDC dc, const RECT& rc, int direction, COLORREF color) {
  cairo_t* cr = DcBeginDraw(dc);
  if (!cr) return;
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
  double cx = (rc.left + rc.right) / 2.0, cy = (rc.top + rc.bottom) / 2.0;
  // s is half the chevron's span and h half its depth. A 20x15 box gives s 3, so the chevron is 6
  // across and 3 deep, never smaller than 4 by 2.
  double s = std::max(2.0, std::min(rc.right - rc.left, rc.bottom - rc.top) / 5.0);
  double h = s / 2;
  // Any direction other than 0, 1 or 2 draws a right-pointing chevron.
  switch (direction) {
    case 0:  // up
      cairo_move_to(cr, cx - s, cy + h);
      cairo_line_to(cr, cx, cy - h);
      cairo_line_to(cr, cx + s, cy + h);
      break;
    case 1:  // down
      cairo_move_to(cr, cx - s, cy - h);
      cairo_line_to(cr, cx, cy + h);
      cairo_line_to(cr, cx + s, cy - h);
      break;
    case 2:  // left
      cairo_move_to(cr, cx + h, cy - s);
      cairo_line_to(cr, cx - h, cy);
      cairo_line_to(cr, cx + h, cy + s);
      break;
    default:  // right
      cairo_move_to(cr, cx - h, cy - s);
      cairo_line_to(cr, cx + h, cy);
      cairo_line_to(cr, cx - h, cy + s);
      break;
  }
  SetSourceColorRef(cr, color);
  cairo_set_line_width(cr, 1.5);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
  cairo_destroy(cr);
}

void CheckMark(HDC dc, const RECT& rc, COLORREF color) {
  cairo_t* cr = DcBeginDraw(dc);
  if (!cr) return;
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
  double w = rc.right - rc.left, h = rc.bottom - rc.top;
  cairo_move_to(cr, rc.left + w * 0.22, rc.top + h * 0.52);
  cairo_line_to(cr, rc.left + w * 0.42, rc.top + h * 0.72);
  cairo_line_to(cr, rc.left + w * 0.78, rc.top + h * 0.30);
  SetSourceColorRef(cr, color);
  // The stroke widens with the box: 14 wide gives 2, but never below 1.5.
  cairo_set_line_width(cr, std::max(1.5, w / 7));
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
  cairo_destroy(cr);
}

void DottedOutline(HDC dc, const RECT& rc, COLORREF color) {
  int w = rc.right - rc.left, h = rc.bottom - rc.top;
  // Checked before DcBeginDraw, so an empty rect costs no drawing context.
  if (w <= 0 || h <= 0) return;
  cairo_t* cr = DcBeginDraw(dc);
  if (!cr) return;
  // Round the ring clockwise from the top-left corner, a dot on every
  // other pixel, so that the dots alternate evenly around the corners.
  int step = 0;
  auto dot = [&](int x, int y) {
    if (step++ % 2 == 0) cairo_rectangle(cr, x, y, 1, 1);
  };
  // Each edge pixel is visited once: the top row takes both top corners, the right column starts
  // below it, the bottom row starts left of the right column, and the left column stops above the
  // top row. A 3x3 ring visits 8 pixels and dots the 4 corners.
  for (int x = rc.left; x < rc.right; ++x) dot(x, rc.top);
  for (int y = rc.top + 1; y < rc.bottom; ++y) dot(rc.right - 1, y);
  // Without this test, a one-row rect would walk its top row a second time.
  if (h > 1)
    for (int x = rc.right - 2; x >= rc.left; --x) dot(x, rc.bottom - 1);
  if (w > 1)
    for (int y = rc.bottom - 2; y > rc.top; --y) dot(rc.left, y);
  SetSourceColorRef(cr, color);
  // All the 1x1 squares are filled in one operation.
  cairo_fill(cr);
  cairo_destroy(cr);
}

}  // namespace platform
