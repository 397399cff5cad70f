/*
 * Helpers every skinned paint uses. The factories wrap new GDI+ objects in owning pointers and
 * give null when creation fails or has no input. The integer helpers do their arithmetic in 64
 * bits and clamp the result, so any 32-bit rectangle from a layout gives a bounded window or
 * buffer. The buffered paint sizes a COffscreenBuffer to the part of the window that its parents
 * leave visible, lets the caller draw into it, then copies it out.
 */
#include "skin/drawing.h"

#include <algorithm>
#include <cstdint>

#include "platform/ui/winuser.h"
#include "platform/ui/wnd.h"

using namespace Gdiplus;

namespace skin {

// A null dc gives a null surface, and callers must cope with that.
GdipGraphicsPtr MakeSurface(CDC* dc, SmoothingMode mode) {
  GpGraphics* g = nullptr;
  if (dc) GdipCreateFromHDC(dc->GetSafeHdc(), &g);
  if (g && mode != SmoothingModeInvalid) GdipSetSmoothingMode(g, mode);
  return GdipGraphicsPtr(g);
}

GdipBrushPtr MakeSolidBrush(ARGB color) {
  GpSolidFill* brush = nullptr;
  GdipCreateSolidFill(color, &brush);
  return GdipBrushPtr(brush);
}

GdipPenPtr MakePen(ARGB color) {
  GpPen* pen = nullptr;
  GdipCreatePen1(color, 1.0f, UnitPixel, &pen);
  return GdipPenPtr(pen);
}

GdipFormatPtr MakeStringFormat(StringAlignment align, StringAlignment lineAlign, StringTrimming trimming) {
  GpStringFormat* raw = nullptr;
  GdipCreateStringFormat(0, 0, &raw);
  GdipFormatPtr format(raw);
  GdipSetStringFormatAlign(format.get(), align);
  GdipSetStringFormatLineAlign(format.get(), lineAlign);
  GdipSetStringFormatTrimming(format.get(), trimming);
  return format;
}

GdipImagePtr LoadImageFile(const std::wstring& path) {
  GpBitmap* image = nullptr;
  // An empty path loads nothing and gives a null image.
  if (!path.empty()) GdipCreateBitmapFromFile(path.c_str(), &image);
  return GdipImagePtr(image);
}

void MeasureImage(GpImage* image, int32_t& width, int32_t& height) {
  UINT w = 0, h = 0;
  if (image) {
    GdipGetImageWidth(image, &w);
    GdipGetImageHeight(image, &h);
  }
  width = static_cast<int32_t>(w);
  height = static_cast<int32_t>(h);
}

GdipFontPtr MakeFont(const std::wstring& family, REAL size) {
  GpFontFamily* f = nullptr;
  GdipCreateFontFamilyFromName(family.c_str(), nullptr, &f);
  GpFont* font = nullptr;
  if (f) GdipCreateFont(f, size, FontStyleRegular, UnitPixel, &font);
  GdipDeleteFontFamily(f);
  return GdipFontPtr(font);
}

RectF MeasureText(GpGraphics* graphics, const std::wstring& text, const GpFont* font, const RectF& layout) {
  RectF box{0, 0, 0, 0};
  if (font)
    GdipMeasureString(graphics, text.c_str(), static_cast<INT>(text.size()), font, &layout, nullptr, &box, nullptr,
                      nullptr);
  return box;
}

void DrawText(GpGraphics* graphics, const std::wstring& text, const GpFont* font, const RectF& layout,
              const GpBrush* brush) {
  if (font) GdipDrawString(graphics, text.c_str(), static_cast<INT>(text.size()), font, &layout, nullptr, brush);
}

int TruncToInt(REAL value) {
  // NaN is the only value not equal to itself. Examples: 3.9 gives 3, -3.9 gives -3, and 1e10
  // gives INT32_MAX.
  if (!(value == value)) return 0;  // not a number
  if (value >= 2147483647.0f) return INT32_MAX;
  if (value <= -2147483648.0f) return INT32_MIN;
  return static_cast<int>(value);
}

int CentredStart(int space, REAL extent) {
  // The 64-bit subtraction cannot overflow. Example: space 10 and extent 15.7 give (10 - 15) / 2 =
  // -2, truncated toward zero.
  return static_cast<int>((static_cast<int64_t>(space) - TruncToInt(extent)) / 2);
}

int SaturatedAdd(int a, int b) {
  return static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(a) + b, INT32_MIN, INT32_MAX));
}

int Span(LONG a, LONG b) {
  // Example: a = INT32_MIN and b = INT32_MAX give 2^32 - 1 in 64 bits, which is clamped to
  // INT32_MAX.
  return static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(b) - a, INT32_MIN, INT32_MAX));
}

int LayoutWindowSide(LONG side) { return std::clamp<int>(side, 0, kMaxWindowSide); }

CRect LayoutWindowRect(const RECT& layout) {
  int x = std::clamp<int>(layout.left, -kMaxWindowCoordinate, kMaxWindowCoordinate);
  int y = std::clamp<int>(layout.top, -kMaxWindowCoordinate, kMaxWindowCoordinate);
  // Example: layout {40000, -10, 50000, 100} gives x 32767 and y -10, with a width of 10000
  // clamped to 8192, so the result is {32767, -10, 40959, 100}.
  return CRect(x, y, x + LayoutWindowSide(Span(layout.left, layout.right)),
               y + LayoutWindowSide(Span(layout.top, layout.bottom)));
}

CRect BoundedArea(const RECT& rect) {
  CRect r(rect);
  // An inverted side is pulled back to its start, which leaves the rectangle empty rather than
  // negative.
  r.right = std::max(r.left, r.right);
  r.bottom = std::max(r.top, r.bottom);
  // In 64 bits: the sides may lie anywhere in the 32-bit range.
  if (static_cast<int64_t>(r.right) - r.left > kMaxBufferSide) r.right = r.left + kMaxBufferSide;
  if (static_cast<int64_t>(r.bottom) - r.top > kMaxBufferSide) r.bottom = r.top + kMaxBufferSide;
  return r;
}

COffscreenBuffer::COffscreenBuffer(CDC* target, const RECT& area) : m_area(BoundedArea(area)) {
  m_dc.CreateCompatibleDC(target);
  m_bitmap.CreateCompatibleBitmap(target, m_area.Width(), m_area.Height());
  m_old = ::SelectObject(m_dc.GetSafeHdc(), m_bitmap.m_hObject);
  // The negative viewport origin maps the area's top-left corner onto the bitmap's (0, 0), so
  // callers draw in the area's own coordinates.
  m_dc.SetViewportOrg(-m_area.left, -m_area.top);
}

COffscreenBuffer::~COffscreenBuffer() {
  // The old bitmap is put back before the context and bitmap are deleted, so the bitmap is no
  // longer selected when it goes.
  if (m_old) ::SelectObject(m_dc.GetSafeHdc(), m_old);
  m_dc.DeleteDC();
  m_bitmap.DeleteObject();
}

void COffscreenBuffer::Copy(CDC* target) {
  if (!target || m_area.IsRectEmpty()) return;
  // The source is given in the area's coordinates as well, because the viewport offset applies to
  // the memory context.
  target->BitBlt(m_area.left, m_area.top, m_area.Width(), m_area.Height(), &m_dc, m_area.left, m_area.top,
                 SRCCOPY);
}

CRect VisibleClientArea(CWnd* wnd) {
  CRect area;
  wnd->GetClientRect(&area);
  wnd->ClientToScreen(&area);
  HWND h = wnd->GetSafeHwnd();
  // Each pass moves to the parent of a child window and cuts the area to that parent's client
  // rectangle, in screen coordinates. The walk stops at the first window without WS_CHILD.
  while ((::GetWindowLongW(h, GWL_STYLE) & WS_CHILD) && (h = ::GetParent(h)) != nullptr) {
    CRect parent;
    ::GetClientRect(h, &parent);
    CPoint origin;
    ::ClientToScreen(h, &origin);
    parent.OffsetRect(origin);
    // A window fully hidden by an ancestor gives an empty rectangle, so its buffer is empty and
    // Copy draws nothing.
    if (!area.IntersectRect(area, parent)) return CRect();
  }
  wnd->ScreenToClient(&area);
  return area;
}

void PaintBuffered(CWnd* wnd, const std::function<void(CDC* dc)>& draw) {
  CPaintDC dc(wnd);
  PaintBufferedOn(&dc, wnd, draw);
}

void PaintBufferedOn(CDC* target, CWnd* wnd, const std::function<void(CDC* dc)>& draw) {
  // The buffer lives only for this call, so it is copied and released before PaintBufferedOn
  // returns.
  COffscreenBuffer buffer(target, VisibleClientArea(wnd));
  draw(buffer.dc());
  buffer.Copy(target);
}

}  // namespace skin
