// What every skinned window paints with: owned GDI+ objects that are
// released at the end of their scope, an off-screen buffer that is copied to
// the screen in one step, and the buffered paint that the skin's windows run
// for WM_PAINT.
//
// A paint builds its buffer, surface, brushes and pens anew and releases
// them before it returns, so nothing of a paint outlives it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/dc.h"
#include "platform/ui/gdiplus.h"
#include "platform/ui/geometry.h"

class CWnd;

namespace skin {

// Releases a GDI+ object with the function that frees its kind.
template <auto Release>
struct GdipDeleter {
  template <class T>
  void operator()(T* p) const {
    Release(p);
  }
};

typedef std::unique_ptr<Gdiplus::GpBitmap, GdipDeleter<Gdiplus::GdipDisposeImage>> GdipImagePtr;
typedef std::unique_ptr<Gdiplus::GpFont, GdipDeleter<Gdiplus::GdipDeleteFont>> GdipFontPtr;
typedef std::unique_ptr<Gdiplus::GpBrush, GdipDeleter<Gdiplus::GdipDeleteBrush>> GdipBrushPtr;
typedef std::unique_ptr<Gdiplus::GpPen, GdipDeleter<Gdiplus::GdipDeletePen>> GdipPenPtr;
typedef std::unique_ptr<Gdiplus::GpStringFormat, GdipDeleter<Gdiplus::GdipDeleteStringFormat>> GdipFormatPtr;
typedef std::unique_ptr<Gdiplus::GpGraphics, GdipDeleter<Gdiplus::GdipDeleteGraphics>> GdipGraphicsPtr;

// A GDI+ surface on a device context, with a smoothing mode unless it is
// left at the platform's default.
GdipGraphicsPtr MakeSurface(CDC* dc, Gdiplus::SmoothingMode mode = Gdiplus::SmoothingModeInvalid);
GdipBrushPtr MakeSolidBrush(Gdiplus::ARGB color);
GdipPenPtr MakePen(Gdiplus::ARGB color);
// A string format with these alignments across and down, and trimming
// (StringTrimmingCharacter is what a new format has).
GdipFormatPtr MakeStringFormat(Gdiplus::StringAlignment align, Gdiplus::StringAlignment lineAlign,
                               Gdiplus::StringTrimming trimming = Gdiplus::StringTrimmingCharacter);
// Loads a PNG or BMP file; null when it cannot be read.
GdipImagePtr LoadImageFile(const std::wstring& path);
// The image's width and height in pixels; 0 x 0 without an image.
void MeasureImage(Gdiplus::GpImage* image, int32_t& width, int32_t& height);
// A font of the installed family of that name, `size` pixels, regular;
// null when no family answers to the name or the size is not positive.
GdipFontPtr MakeFont(const std::wstring& family, Gdiplus::REAL size);

// Text as the skin lays it out: no string format (near alignment, wrapped
// at words at a bounded width), the layout rectangle's zero width or
// height meaning no bound. MeasureText answers the laid-out text's
// bounding box (all zero without a font).
Gdiplus::RectF MeasureText(Gdiplus::GpGraphics* graphics, const std::wstring& text, const Gdiplus::GpFont* font,
                           const Gdiplus::RectF& layout);
void DrawText(Gdiplus::GpGraphics* graphics, const std::wstring& text, const Gdiplus::GpFont* font,
              const Gdiplus::RectF& layout, const Gdiplus::GpBrush* brush);

// A real number truncated toward zero, kept inside the 32-bit range.
int TruncToInt(Gdiplus::REAL value);
// Where something `extent` wide starts when centred in `space`: (space -
// extent truncated) / 2, divided with truncation toward zero.
int CentredStart(int space, Gdiplus::REAL extent);
// a + b, kept inside the 32-bit range.
int SaturatedAdd(int a, int b);
// The distance from a to b (b - a), kept inside the 32-bit range: the
// width or height of a rectangle whose sides may lie anywhere.
int Span(LONG a, LONG b);

// Where a window from a layout can be: its position within
// +-kMaxWindowCoordinate (what a display can place), its width and height
// from 0 to kMaxWindowSide (no screen is larger). A layout may ask for any
// 32-bit rectangle; LayoutWindowRect gives the window it gets.
constexpr int kMaxWindowCoordinate = 32767;
constexpr int kMaxWindowSide = 8192;
CRect LayoutWindowRect(const RECT& layout);
// A width or height of a layout, kept from 0 to kMaxWindowSide.
int LayoutWindowSide(LONG side);

// The largest side of an off-screen buffer or snapshot. A window may be
// larger (a layout can ask for anything); only this much of it is ever
// painted, as no screen shows more.
constexpr int kMaxBufferSide = 8192;

// An off-screen buffer: a memory context compatible with `target` holding
// a bitmap of the area's size, whose logical coordinates are those of the
// area (its top-left corner is `area`'s). Copy() puts it on the target in
// one step; the destructor restores and releases the context and bitmap.
class COffscreenBuffer {
 public:
  COffscreenBuffer(CDC* target, const RECT& area);
  ~COffscreenBuffer();
  COffscreenBuffer(const COffscreenBuffer&) = delete;
  COffscreenBuffer& operator=(const COffscreenBuffer&) = delete;

  CDC* dc() { return &m_dc; }
  const CRect& area() const { return m_area; }
  // SRCCOPY of the whole buffer to the same place on `target`.
  void Copy(CDC* target);

 private:
  CDC m_dc;
  CBitmap m_bitmap;
  // The bitmap the context had: its handle, as the wrapper SelectObject
  // answers with is a temporary one that the loop frees when it is idle.
  HGDIOBJ m_old = nullptr;
  CRect m_area;
};

// The part of a window's client area that its parents leave visible, in
// its client coordinates.
CRect VisibleClientArea(CWnd* wnd);

// The buffered paint of a window's WM_PAINT: the visible client area (up
// to kMaxBufferSide in either direction) is drawn by `draw` into an
// off-screen buffer in client coordinates, which is then copied to the
// paint context in one step. The whole visible area, not only the part to
// repaint, because the buffer is also the source of the children's
// background snapshots.
void PaintBuffered(CWnd* wnd, const std::function<void(CDC* dc)>& draw);
// The same onto a context the caller has (an owner-drawn item's).
void PaintBufferedOn(CDC* target, CWnd* wnd, const std::function<void(CDC* dc)>& draw);

// `rect` clipped to a square of kMaxBufferSide at its top-left corner, and
// never inverted (an empty rectangle stays empty).
CRect BoundedArea(const RECT& rect);

}  // namespace skin
