/*
 * Gives the skin tests their reference pixels and files: a parent painted with a position-coded
 * pattern, BMP strips of solid frames, and what a window shows next to what a GDI+ drawing should
 * give. Both pixel lists are read row by row, so they compare element for element. SkinTest adds
 * the common controls to the headless fixture's setup.
 */
#include "skin/skin_test_support.h"

#include "platform/controls/commctrl.h"

namespace skintest {

// Each channel is masked to one byte, so the pattern wraps: at x = 40 red is 280 & 0xFF = 24.
COLORREF Pattern(int x, int y) { return RGB((x * 7) & 0xFF, (y * 5) & 0xFF, (x * 3 + y * 11) & 0xFF); }

void CPatternParent::OnPaint() {
  CPaintDC dc(this);
  CRect r;
  GetClientRect(&r);
  std::vector<uint32_t> bits(static_cast<size_t>(r.Width()) * r.Height());
  for (int y = 0; y < r.Height(); ++y)
    for (int x = 0; x < r.Width(); ++x) {
      COLORREF c = Pattern(x, y);
      // COLORREF keeps red in its low byte, while the 32-bit bitmap word keeps blue there, so the
      // channels are swapped and alpha is set opaque.
      bits[static_cast<size_t>(y) * r.Width() + x] =
          0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
    }
  HBITMAP bmp = CreateBitmap(r.Width(), r.Height(), 1, 32, bits.data());
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, bmp);
  BitBlt(dc, 0, 0, r.Width(), r.Height(), mem, 0, 0, SRCCOPY);
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(bmp);
}

void WriteStrip(const std::string& path, int frameWidth, int h, const std::vector<COLORREF>& colours, int extra,
                COLORREF tail) {
  int w = frameWidth * static_cast<int>(colours.size()) + extra;
  std::vector<COLORREF> px(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Column x belongs to frame x / frameWidth: with frameWidth 20 and four colours, x = 45 is
      // in frame 2, and x from 80 on (the extra columns) takes tail.
      size_t k = static_cast<size_t>(x / frameWidth);
      px[static_cast<size_t>(y) * w + x] = k < colours.size() ? colours[k] : tail;
    }
  WriteBmp(path, w, h, px);
}

// Widens byte by byte, so only ASCII paths keep their characters.
std::wstring Wide(const std::string& path) { return std::wstring(path.begin(), path.end()); }

std::vector<COLORREF> ShownPixels(HWND hwnd, int w, int h) {
  std::vector<COLORREF> px;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) px.push_back(platform::headless::ScreenPixel(hwnd, x, y));
  return px;
}

std::vector<COLORREF> DrawnPixels(int w, int h, COLORREF ground,
                                  const std::function<void(Gdiplus::GpGraphics*)>& draw) {
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CBitmap bitmap;
  bitmap.CreateCompatibleBitmap(&dc, w, h);
  CBitmap* old = dc.SelectObject(&bitmap);
  dc.FillSolidRect(0, 0, w, h, ground);
  Gdiplus::GpGraphics* g = nullptr;
  Gdiplus::GdipCreateFromHDC(dc.m_hDC, &g);
  draw(g);
  Gdiplus::GdipDeleteGraphics(g);
  std::vector<COLORREF> px;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) px.push_back(dc.GetPixel(x, y));
  // The old bitmap goes back into the DC before the DC and the bitmap are destroyed.
  dc.SelectObject(old);
  return px;
}

std::wstring Picture(const char* name) {
  return Wide(std::string(LANSCOUT_SOURCE_DIR) + "/resources/picture/" + name);
}

void SkinTest::SetUp() {
  UiTest::SetUp();
  InitCommonControls();
}

void SkinTest::MakeParent(CWnd& parent) { Top(parent, 100, 100, 328, 245); }

}  // namespace skintest
