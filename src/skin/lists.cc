/*
 * Implements the skinned list and header controls: the border in the non-client area, buffered
 * painting that hands a CDC to virtual Draw methods, and header height scaling through HDM_LAYOUT.
 * A paint runs OnPaint, then PaintBuffered, then DrawList or DrawHeader, then DrawListItems or
 * DrawHeaderItems. Erasing is suppressed, so only the buffer reaches the screen. The skin
 * namespace helpers load an image with its size, draw header titles and separators, and attach a
 * header object to a list's header window. CStandardListCtrl calls the last of these from OnCreate
 * or from PreSubclassWindow, whichever path made its window.
 */
#include "skin/lists.h"

#include <cmath>

#include "skin/basic_window.h"

using namespace Gdiplus;

// ---- CBasicListCtrl --------------------------------------------------------------------

void CBasicListCtrl::OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params) {
  // The border takes the outermost pixel on each side, so the client rectangle shrinks before the
  // base class works on it; without the bit the platform's sizes stand.
  if ((m_paintMode & SKIN_PAINT_BORDER) && params) InflateRect(&params->rgrc[0], -1, -1);
  CListCtrl::OnNcCalcSize(calcValidRects, params);
}

void CBasicListCtrl::OnNcPaint() {
  CWindowDC dc(this);
  CRect r;
  GetWindowRect(&r);
  // Window-DC coordinates start at the window's top-left corner, so the rectangle is moved to the
  // origin: a 200 x 100 window becomes (0, 0, 200, 100).
  r.OffsetRect(-r.left, -r.top);
  if (!(m_paintMode & SKIN_PAINT_BORDER)) return;
  skin::GdipGraphicsPtr graphics = skin::MakeSurface(&dc);
  skin::GdipPenPtr pen = skin::MakePen(m_borderColor);
  // One pixel less at the right and the bottom: the outline of a w x h
  // rectangle covers w + 1 columns.
  GdipDrawRectangleI(graphics.get(), pen.get(), 0, 0, r.Width() - 1, r.Height() - 1);
}

// ---- CBasicDrawListCtrl ----------------------------------------------------------------

void CBasicDrawListCtrl::DrawList(CDC* dc) {
  skin::GdipGraphicsPtr graphics = skin::MakeSurface(dc, SmoothingModeAntiAlias);
  CRect client;
  GetClientRect(&client);
  skin::GdipBrushPtr white = skin::MakeSolidBrush(0xFFFFFFFF);
  // Opaque white over the whole client area, so the rows drawn next sit on a known background
  // whatever the buffer held.
  GdipFillRectangleI(graphics.get(), white.get(), client.left, client.top, client.Width(), client.Height());
  DrawListItems(dc);
}

void CBasicDrawListCtrl::DrawListItems(CDC*) {}

void CBasicDrawListCtrl::OnSizeChanged(UINT, int, int) { GetClientRect(&m_clientRect); }

void CBasicDrawListCtrl::OnPaint() {
  skin::PaintBuffered(this, [this](CDC* dc) { DrawList(dc); });
}

// Erasing is skipped because the buffered paint covers the whole client area, so an erase would
// only show briefly before it.
BOOL CBasicDrawListCtrl::OnEraseBkgnd(CDC*) { return TRUE; }

void CBasicDrawListCtrl::OnSize(UINT type, int cx, int cy) {
  // The base class handles the size first, so OnSizeChanged reads the client rectangle that
  // results.
  CBasicListCtrl::OnSize(type, cx, cy);
  OnSizeChanged(type, cx, cy);
}

// ---- CBasicHeaderCtrl ------------------------------------------------------------------

int ScaledHeaderHeight(float factor, int proposed) {
  double height = static_cast<double>(factor) * proposed;
  // The negated test sends NaN, zero and negative products to 0, since any comparison with NaN is
  // false.
  if (!(height > 0)) return 0;  // also NaN
  constexpr double kLimit = 1 << 16;
  // Capped at 65536 before the conversion, so a huge factor cannot overflow int: a factor of 1e9
  // with 20 pixels gives 65536.
  return static_cast<int>(std::trunc(std::min(height, kLimit)));
}

void CBasicHeaderCtrl::DrawHeader(CDC* dc) {
  skin::GdipGraphicsPtr graphics = skin::MakeSurface(dc);
  // The frame's layers go onto the same surface the items use, with the header's parent as the
  // source of the parent-background layer.
  PaintBackground(GetParent(), this, graphics.get(), dc);
  DrawHeaderItems(dc);
}

void CBasicHeaderCtrl::DrawHeaderItems(CDC*) {}

LRESULT CBasicHeaderCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // HDM_LAYOUT is caught here to change the height the header reports; every other message goes to
  // the platform.
  if (message == HDM_LAYOUT) return OnLayout(reinterpret_cast<HDLAYOUT*>(lParam));
  return CHeaderCtrl::WindowProc(message, wParam, lParam);
}

LRESULT CBasicHeaderCtrl::OnLayout(HDLAYOUT* layout) {
  // The platform fills in the layout first; its result is returned unchanged, and a zero result or
  // a missing pointer leaves its numbers as they are.
  LRESULT result = Default();
  if (!result || !layout || !layout->prc || !layout->pwpos) return result;
  int height = ScaledHeaderHeight(m_heightFactor, layout->pwpos->cy);
  layout->pwpos->cy = height;
  // The rows start right below the scaled header: factor 1.5 with a proposed 20 pixels gives 30,
  // both for the header's height and for the top of the remaining rectangle.
  layout->prc->top = height;
  return result;
}

void CBasicHeaderCtrl::OnPaint() {
  skin::PaintBuffered(this, [this](CDC* dc) { DrawHeader(dc); });
}

BOOL CBasicHeaderCtrl::OnEraseBkgnd(CDC*) { return TRUE; }

// ---- shared by the header classes -------------------------------------------------------

namespace skin {

void LoadSizedImage(const std::wstring& path, GdipImagePtr& image, int32_t& width, int32_t& height) {
  // The old image is released before the new one loads, so the two are never held at once.
  image.reset();
  image = LoadImageFile(path);
  MeasureImage(image.get(), width, height);
}

void DrawHeaderItemsShifted(GpGraphics* graphics, CHeaderCtrl* header, GpImage* separator, int shift,
                            int separatorDy, const GpFont* font, ARGB textColor) {
  GdipBrushPtr brush = MakeSolidBrush(textColor);
  GdipFormatPtr format = MakeStringFormat(StringAlignmentCenter, StringAlignmentCenter);
  int count = header->GetItemCount();
  for (int i = 0; i < count; ++i) {
    WCHAR text[257] = {};
    HDITEMW item{};
    item.mask = HDI_TEXT;
    item.pszText = text;
    item.cchTextMax = 257;
    RECT r;
    // A title longer than the buffer is cut to fit; the loop stops at the first item the header
    // cannot report.
    if (!header->GetItem(i, &item) || !header->GetItemRect(i, &r)) break;
    if (r.right == r.left) continue;
    if (separator) GdipDrawImageI(graphics, separator, r.right - shift, r.top + separatorDy);
    // An item at (100, 0, 180, 24) with shift 2 and separatorDy 4 puts the separator at (178, 4)
    // and the title box at (98, 3, 80, 21).
    RectF box{static_cast<REAL>(r.left - shift), static_cast<REAL>(r.top + 3), static_cast<REAL>(r.right - r.left),
              static_cast<REAL>(r.bottom - r.top - 3)};
    GdipDrawString(graphics, text, -1, font, &box, format.get(), brush.get());
  }
}

void SubclassListHeader(CListCtrl* list, CHeaderCtrl& header) {
  // Both OnCreate and PreSubclassWindow call this; the m_hWnd test keeps a header that is already
  // attached from being subclassed again.
  if (header.m_hWnd || !list->m_hWnd) return;
  HWND hwnd = reinterpret_cast<HWND>(list->SendMessage(LVM_GETHEADER));
  if (hwnd) header.SubclassWindow(hwnd);
}

}  // namespace skin

// ---- CStandardHeaderCtrl ---------------------------------------------------------------

void CStandardHeaderCtrl::DrawHeaderItems(CDC* dc) {
  skin::GdipGraphicsPtr graphics = skin::MakeSurface(dc);
  CRect client;
  GetClientRect(&client);
  // The right 50 and bottom 5 pixels of the image are never shown.
  int srcWidth = m_imageWidth - 50, srcHeight = m_imageHeight - 5;
  // A 300 x 30 image gives a 250 x 25 source stretched over the client area; an image of 50 or
  // fewer columns or 5 or fewer rows draws no background.
  if (m_bgImage && srcWidth > 0 && srcHeight > 0) {
    GdipDrawImageRectRectI(graphics.get(), m_bgImage.get(), client.left, client.top, client.Width(), client.Height(),
                           0, 0, srcWidth, srcHeight, UnitPixel, nullptr, nullptr, nullptr);
  }
  skin::DrawHeaderItemsShifted(graphics.get(), this, m_clipImage.get(), m_itemShift, 4, m_textFont.get(),
                               m_textColor);
}

void CStandardHeaderCtrl::SetClipImage(const std::wstring& path) {
  skin::LoadSizedImage(path, m_clipImage, m_clipWidth, m_clipHeight);
}

void CStandardHeaderCtrl::OnMouseMove(UINT flags, CPoint point) {
  // m_tracking goes to TrackMouseOnce; OnMouseLeave clears it and repaints the whole header, so
  // the next move starts tracking afresh.
  skin::TrackMouseOnce(this, m_tracking);
  CBasicHeaderCtrl::OnMouseMove(flags, point);
}

void CStandardHeaderCtrl::OnMouseLeave() {
  m_tracking = 0;
  Invalidate(TRUE);
  CBasicHeaderCtrl::OnMouseLeave();
}

// ---- CStandardListCtrl -----------------------------------------------------------------

CStandardListCtrl::~CStandardListCtrl() {
  if (m_hWnd) DestroyWindow();
}

int CStandardListCtrl::OnCreate(LPCREATESTRUCTW cs) {
  int result = CBasicListCtrl::OnCreate(cs);
  // A failed creation (-1) passes through before any header is looked for.
  if (result == -1) return result;
  skin::SubclassListHeader(this, m_header);
  return 0;
}

void CStandardListCtrl::PreSubclassWindow() {
  CBasicListCtrl::PreSubclassWindow();
  skin::SubclassListHeader(this, m_header);
}
