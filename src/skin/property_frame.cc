/*
 * Implements the per-window skin state and its painting. CBackgroundSnapshot copies parent pixels
 * into a memory bitmap and counts every byte it holds in one static counter shared by all
 * snapshots, so Take and Release must pair. PaintBackground draws the selected layers. Its parent
 * layer reuses the frame's snapshot, taken lazily on the first paint or replaced by
 * CaptureParentBackground. When the budget leaves no room, it copies the parent's screen pixels
 * instead. The setters only store converted values or loaded resources and nothing repaints until
 * the caller does, while DrawStatusFrameAt cuts one frame out of the measured strip.
 */
#include "skin/property_frame.h"

#include <algorithm>

#include "platform/controls/commctrl.h"
#include "platform/ui/wnd.h"

using namespace Gdiplus;

const wchar_t kDefaultFrameFontFamily[] = L"\u5B8B\u4F53";  // 宋体

// ---- snapshot -------------------------------------------------------------------------

size_t CBackgroundSnapshot::s_heldBytes = 0;

void CBackgroundSnapshot::Take(CDC* source, int x, int y, int width, int height) {
  // Any earlier snapshot goes first, returning its bytes to the budget, so an early return below
  // leaves the snapshot empty.
  Release();
  if (!source || width <= 0 || height <= 0) return;
  int w = std::min(width, skin::kMaxBufferSide), h = std::min(height, skin::kMaxBufferSide);
  // Four bytes a pixel: a 100 x 40 snapshot counts 16000 bytes against the shared budget, checked
  // before anything is created.
  size_t bytes = static_cast<size_t>(w) * h * 4;
  if (s_heldBytes + bytes > kSnapshotBudget) return;
  s_heldBytes += bytes;
  m_width = w;
  m_height = h;
  m_dc.CreateCompatibleDC(source);
  m_bitmap.CreateCompatibleBitmap(source, m_width, m_height);
  CBitmap* old = m_dc.SelectObject(&m_bitmap);
  // Only the handle is kept, to be selected back before the context is deleted.
  m_old = old ? old->GetSafeHandle() : nullptr;
  m_dc.BitBlt(0, 0, m_width, m_height, source, x, y, SRCCOPY);
}

void CBackgroundSnapshot::Release() {
  // Subtracts exactly what Take added, since m_width and m_height are set only after the budget
  // check; an empty snapshot subtracts 0.
  s_heldBytes -= static_cast<size_t>(m_width) * m_height * 4;
  // Putting the earlier bitmap back deselects ours, so the DeleteObject below can free it.
  if (m_old) ::SelectObject(m_dc.GetSafeHdc(), m_old);
  m_old = nullptr;
  m_dc.DeleteDC();
  m_bitmap.DeleteObject();
  m_width = m_height = 0;
}

void CBackgroundSnapshot::CopyTo(CDC* target) {
  if (IsEmpty() || !target) return;
  target->BitBlt(0, 0, m_width, m_height, &m_dc, 0, 0, SRCCOPY);
}

// ---- frame ----------------------------------------------------------------------------

CBasicPropertyFrame::CBasicPropertyFrame() {
  // Every frame starts with the default family at kDefaultFrameFontSize pixels until SetFrameFont
  // replaces it.
  m_textFont = skin::MakeFont(kDefaultFrameFontFamily, static_cast<REAL>(kDefaultFrameFontSize));
}

CBasicPropertyFrame::~CBasicPropertyFrame() = default;

namespace {

// A window's rectangle in its parent's client coordinates.
CRect RectInParent(CWnd* wnd, CWnd* parent) {
  CRect r;
  wnd->GetWindowRect(&r);
  parent->ScreenToClient(&r);
  return r;
}

bool HasWindow(const CWnd* wnd) { return wnd && ::IsWindow(wnd->GetSafeHwnd()); }

// How much of `length` pixels from `start` lies before `limit`.
int ExtentBefore(int start, int length, int limit) {
  // Taken in 64 bits so start plus length cannot overflow: start 90, length 30 and limit 100 give
  // 10; start 120 gives 0, which Take treats as nothing to keep.
  int64_t end = std::min<int64_t>(static_cast<int64_t>(start) + length, limit);
  return static_cast<int>(std::max<int64_t>(0, end - start));
}

// Takes into `snapshot` the pixels of `source` (in `parent`'s client
// coordinates) from (x, y), w x h, as far as the parent's client area
// reaches: nothing beyond it is ever shown.
void TakeFromParent(CBackgroundSnapshot& snapshot, CDC* source, CWnd* parent, int x, int y, int w, int h) {
  CRect client;
  parent->GetClientRect(&client);
  snapshot.Take(source, x, y, ExtentBefore(x, w, client.right), ExtentBefore(y, h, client.bottom));
}

}  // namespace

void CBasicPropertyFrame::PaintBackground(CWnd* parent, CWnd* wnd, GpGraphics* graphics, CDC* dc) {
  if (!dc) return;
  skin::GdipGraphicsPtr own;
  if (!graphics) {
    own = skin::MakeSurface(dc);
    graphics = own.get();
  }
  // The stored rectangle stands in when the window has no handle.
  CRect client = m_clientRect;
  if (HasWindow(wnd)) wnd->GetClientRect(&client);

  // Layers go from bottom to top: parent pixels, colour fill, border, then the image, each painted
  // over the one before.
  if ((m_paintMode & SKIN_PAINT_PARENTBG) && HasWindow(parent) && HasWindow(wnd)) PaintParentLayer(parent, wnd, dc);
  if (m_paintMode & SKIN_PAINT_BGCOLOR) {
    skin::GdipBrushPtr brush = skin::MakeSolidBrush(m_bgColor);
    GdipFillRectangleI(graphics, brush.get(), client.left, client.top, client.Width(), client.Height());
  }
  if (m_paintMode & SKIN_PAINT_BORDER) {
    skin::GdipPenPtr pen = skin::MakePen(m_borderColor);
    // Width and height less one, so the outline stays inside the client area.
    GdipDrawRectangleI(graphics, pen.get(), client.left, client.top, client.Width() - 1, client.Height() - 1);
  }
  if ((m_paintMode & SKIN_PAINT_IMAGE) && m_bgImage) {
    // The whole image at natural size at (0, 0), not one state frame of the strip.
    GdipDrawImageRectRectI(graphics, m_bgImage.get(), 0, 0, m_imageWidth, m_imageHeight, 0, 0, m_imageWidth,
                           m_imageHeight, UnitPixel, nullptr, nullptr, nullptr);
  }
}

void CBasicPropertyFrame::PaintParentLayer(CWnd* parent, CWnd* wnd, CDC* dc) {
  if (m_bgSnapshot.IsEmpty()) {
    // Nothing captured yet: take what the parent shows under the window now.
    CRect r = RectInParent(wnd, parent);
    CClientDC parentDc(parent);
    // The capture reads the parent's current on-screen pixels; later paints reuse it, so changes
    // to the parent show only after a new capture.
    TakeFromParent(m_bgSnapshot, &parentDc, parent, r.left, r.top, r.Width(), r.Height());
    if (m_bgSnapshot.IsEmpty()) {
      // No room for one: the parent's pixels go straight into this paint.
      CRect client;
      parent->GetClientRect(&client);
      // Clipped the same way as the capture, so the copy never reaches past the parent's client
      // area.
      dc->BitBlt(0, 0, ExtentBefore(r.left, r.Width(), client.right), ExtentBefore(r.top, r.Height(), client.bottom),
                 &parentDc, r.left, r.top, SRCCOPY);
      return;
    }
  }
  m_bgSnapshot.CopyTo(dc);
}

void CBasicPropertyFrame::MoveWithParent(CWnd* child, int dx, int dy, int horizontalMode, int verticalMode) {
  if (!HasWindow(child)) return;
  CWnd* parent = child->GetParent();
  // The window rectangle, not the client one, so that a child with a border
  // keeps its size.
  CRect r;
  child->GetWindowRect(&r);
  // Without a parent the rectangle stays in screen coordinates.
  if (parent) parent->ScreenToClient(&r);
  // Horizontal mode 2 with dx 10 moves (5, 5, 50, 20) to (15, 5, 60, 20), and mode 3 gives (5, 5,
  // 60, 20); the vertical modes take effect only inside this test.
  if (horizontalMode >= 1 && horizontalMode <= 3) {
    if (horizontalMode == 2) r.left += dx;
    if (horizontalMode == 2 || horizontalMode == 3) r.right += dx;
    if (verticalMode == 2) r.top += dy;
    if (verticalMode == 2 || verticalMode == 3) r.bottom += dy;
  }
  child->MoveWindow(&r, TRUE);
}

void CBasicPropertyFrame::OnParentResized(int, int) {}

void CBasicPropertyFrame::SetBGImage(const std::wstring& path, int statusCount, int originX, int originY) {
  // The previous image goes before the new one loads, so the two are never held together.
  m_bgImage.reset();
  m_bgImage = skin::LoadImageFile(path);
  m_imageOrigin = CPoint(originX, originY);
  MeasureBGImage(statusCount);
}

void CBasicPropertyFrame::MeasureBGImage(int statusCount) {
  skin::MeasureImage(m_bgImage.get(), m_imageWidth, m_imageHeight);
  // A 300-pixel strip with 4 states gives 75-pixel frames; a count of 0 becomes 1, so the division
  // never divides by zero.
  m_statusCount = statusCount == 0 ? 1 : statusCount;
  m_statusWidth = m_imageWidth / m_statusCount;
}

void CBasicPropertyFrame::SetBGColor(COLORREF color) { m_bgColor = ArgbFromColorRef(color); }

void CBasicPropertyFrame::SetBorderColor(COLORREF color) { m_borderColor = ArgbFromColorRef(color); }

void CBasicPropertyFrame::SetFrameTextColor(COLORREF color) { m_textColor = ArgbFromColorRef(color); }

void CBasicPropertyFrame::SetFrameText(const std::wstring& text, int offsetX, int offsetY) {
  m_text = text;
  m_textOffset = CPoint(offsetX, offsetY);
}

void CBasicPropertyFrame::SetFrameFont(const std::wstring& family, int size) {
  m_textFont.reset();
  m_textFont = skin::MakeFont(family, static_cast<REAL>(size));
}

void CBasicPropertyFrame::CreateToolTip(const std::wstring& text, CWnd* wnd) {
  if (!HasWindow(wnd)) return;
  // A second call destroys the previous tooltip before making its own.
  if (m_toolTip && ::IsWindow(m_toolTip)) ::DestroyWindow(m_toolTip);
  m_toolTip = nullptr;
  // Made empty: the tooltip takes its place and size from its text when it
  // shows, and a hidden one of the platform's default size would only hold
  // pixels nobody sees (a layout may make thousands).
  HWND tip = ::CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, TTS_NOPREFIX, 0, 0, 0, 0, wnd->GetSafeHwnd(), nullptr,
                               nullptr, nullptr);
  // Without a tooltip window, m_toolTip stays null.
  if (!tip) return;
  ::SendMessageW(tip, TTM_ACTIVATE, TRUE, 0);
  TOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  // TTF_IDISHWND with uId set to the window's handle makes the whole window the tool; TTF_SUBCLASS
  // lets the tooltip watch that window's mouse messages itself, so the frame relays nothing.
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = wnd->GetSafeHwnd();
  tool.uId = reinterpret_cast<UINT_PTR>(wnd->GetSafeHwnd());
  tool.lpszText = const_cast<LPWSTR>(text.c_str());
  ::SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  m_toolTip = tip;
}

void CBasicPropertyFrame::CaptureParentBackground(CDC* source, CWnd* child, CWnd* parent) {
  if (!source || !HasWindow(child) || !HasWindow(parent)) return;
  CRect client;
  child->GetClientRect(&client);
  // The position comes from the window rectangle and the size from the client rectangle, so a
  // bordered child's snapshot starts at its outer corner.
  CRect r = RectInParent(child, parent);
  TakeFromParent(m_bgSnapshot, source, parent, r.left, r.top, client.Width(), client.Height());
}

void CBasicPropertyFrame::DrawStatusFrame(GpGraphics* graphics, int index) const {
  DrawStatusFrameAt(graphics, index, m_imageOrigin.x, m_imageOrigin.y);
}

void CBasicPropertyFrame::DrawStatusFrameAt(GpGraphics* graphics, int index, int x, int y) const {
  // A negative index, a missing image or an empty frame draws nothing.
  if (!m_bgImage || m_statusWidth <= 0 || m_imageHeight <= 0 || index < 0) return;
  int64_t left = static_cast<int64_t>(m_statusWidth) * index;
  // With 75-pixel frames in a 300-pixel strip, index 3 starts at 225 and ends at 300, so it is
  // drawn; index 4 would end at 375 and is skipped. The product is taken in 64 bits so it cannot
  // overflow.
  if (left + m_statusWidth > m_imageWidth) return;  // beyond the strip
  GdipDrawImageRectRectI(graphics, m_bgImage.get(), x, y, m_statusWidth, m_imageHeight, static_cast<INT>(left), 0,
                         m_statusWidth, m_imageHeight, UnitPixel, nullptr, nullptr, nullptr);
}
