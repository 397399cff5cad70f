// The property frame: its defaults, the measuring of state strips, the
// background layers of each paint mode at chosen pixels (a transparent
// window shows exactly its parent's pixels), the background snapshot,
// moving with the parent, tooltips and the buffered paint.
#include <gtest/gtest.h>

#include <functional>

#include "platform/controls/commctrl.h"
#include "skin/property_frame.h"
#include "skin/skin_test_support.h"

using namespace skintest;
namespace hl = platform::headless;

namespace {

// A window that paints its frame's layers and then state frame `frame`,
// as the skinned controls do.
class CFramed : public CWnd, public CBasicPropertyFrame {
 public:
  int frame = -1;
  int paints = 0;

 protected:
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnPaint() override {
    ++paints;
    skin::PaintBuffered(this, [this](CDC* dc) {
      skin::GdipGraphicsPtr g = skin::MakeSurface(dc);
      PaintBackground(GetParent(), this, g.get(), dc);
      DrawStatusFrame(g.get(), frame);
    });
  }
};

class Frame : public SkinTest {
 protected:
  void SetUp() override {
    SkinTest::SetUp();
    MakeParent(parent);
  }
  // `child` as a control of the parent at (x, y), w x h.
  void Place(CFramed& child, int x, int y, int w, int h) { Child(child, parent, 7, RECT{x, y, x + w, y + h}); }
  CPatternParent parent;
};

TEST_F(Frame, StartsWithTheDocumentedDefaults) {
  CBasicPropertyFrame f;
  EXPECT_EQ(f.m_paintMode, 0);
  EXPECT_EQ(f.m_borderColor, 0xFFFFFFFFu);
  EXPECT_EQ(f.m_bgColor, 0xFFFFFFFFu);
  EXPECT_FALSE(f.m_bgImage);
  EXPECT_EQ(f.m_statusCount, 1);
  EXPECT_EQ(f.m_statusWidth, 0);
  EXPECT_EQ(f.m_statusIndex, 0);
  EXPECT_EQ(f.m_textColor, 0xFF000000u);
  EXPECT_FALSE(f.m_text.has_value());
  EXPECT_FALSE(f.HasFrameText());
  EXPECT_TRUE(f.m_textFont);  // the default face is installed
  EXPECT_TRUE(f.m_bgSnapshot.IsEmpty());
  EXPECT_EQ(f.m_layoutApplied, 0);
  EXPECT_EQ(f.m_toolTip, nullptr);
  EXPECT_TRUE(f.m_clientRect.IsRectNull());
}

TEST_F(Frame, SettersStoreColoursAsOpaqueArgbTextAndFont) {
  CBasicPropertyFrame f;
  f.SetBGColor(RGB(255, 255, 255));
  f.SetBorderColor(RGB(126, 157, 185));
  f.SetFrameTextColor(RGB(6, 65, 105));
  EXPECT_EQ(f.m_bgColor, 0xFFFFFFFFu);
  EXPECT_EQ(f.m_borderColor, 0xFF7E9DB9u);
  EXPECT_EQ(f.m_textColor, 0xFF064169u);

  f.SetFrameText(L"", 3, 4);
  EXPECT_TRUE(f.m_text.has_value());  // an empty text is a text
  EXPECT_EQ(f.m_textOffset, CPoint(3, 4));
  f.SetFrameText(L"Log In", -1, -1);
  EXPECT_EQ(*f.m_text, L"Log In");
  EXPECT_EQ(f.m_textOffset, CPoint(-1, -1));

  f.SetFrameFont(L"Tahoma", 12);
  EXPECT_TRUE(f.m_textFont);
  EXPECT_TRUE(f.HasFrameText());
  f.SetFrameFont(L"No Such Face Anywhere", 12);
  EXPECT_FALSE(f.m_textFont);
  EXPECT_FALSE(f.HasFrameText());
  f.SetFrameFont(L"Tahoma", 0);
  EXPECT_FALSE(f.m_textFont);
}

TEST_F(Frame, StateStripsAreMeasuredByTheirCount) {
  std::string hundred = File("hundred.bmp");
  WriteStrip(hundred, 100, 5, {RGB(1, 2, 3)});
  struct Case {
    std::wstring path;
    int count;
    int width, height, statusCount, statusWidth;
  } cases[] = {
      {Picture("ButtonMax.png"), 4, 316, 23, 4, 79},
      {Picture("close.png"), 4, 44, 11, 4, 11},
      {Picture("ButtonMax.png"), 0, 316, 23, 1, 316},  // 0 counts as 1
      {Wide(hundred), 3, 100, 5, 3, 33},
      {Wide(hundred), 1000, 100, 5, 1000, 0},
      {Wide(File("missing.png")), 4, 0, 0, 4, 0},
      {L"", 2, 0, 0, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path.begin(), c.path.end()) + " / " + std::to_string(c.count));
    CBasicPropertyFrame f;
    f.SetBGImage(c.path, c.count, 2, 3);
    EXPECT_EQ(f.m_imageWidth, c.width);
    EXPECT_EQ(f.m_imageHeight, c.height);
    EXPECT_EQ(f.m_statusCount, c.statusCount);
    EXPECT_EQ(f.m_statusWidth, c.statusWidth);
    EXPECT_EQ(f.m_imageOrigin, CPoint(2, 3));
  }
}

// Each mode over the pattern parent, checked pixel by pixel over the whole
// window: what is expected at (x, y) of the 20 x 12 control at (40, 30).
TEST_F(Frame, PaintModesDrawTheirLayersInOrder) {
  std::string image = File("image.bmp");
  // A 6 x 4 image whose pixels are all different.
  std::vector<COLORREF> px;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) px.push_back(RGB(200 + x, 100 + y * 10, 50));
  WriteBmp(image, 6, 4, px);
  const COLORREF bg = RGB(10, 200, 30), border = RGB(126, 157, 185), black = RGB(0, 0, 0);
  auto parentAt = [](int x, int y) { return Pattern(40 + x, 30 + y); };
  auto onRing = [](int x, int y) { return x == 0 || y == 0 || x == 19 || y == 11; };
  auto inImage = [](int x, int y) { return x < 6 && y < 4; };
  auto imageAt = [&](int x, int y) { return px[y * 6 + x]; };

  struct Case {
    int mode;
    std::function<COLORREF(int, int)> want;
  } cases[] = {
      {0, [&](int, int) { return black; }},
      {1, [&](int x, int y) { return onRing(x, y) ? border : black; }},
      {2, [&](int, int) { return bg; }},
      {3, [&](int x, int y) { return onRing(x, y) ? border : bg; }},
      {4, [&](int x, int y) { return parentAt(x, y); }},
      {6, [&](int, int) { return bg; }},
      {8, [&](int x, int y) { return inImage(x, y) ? imageAt(x, y) : black; }},
      {12, [&](int x, int y) { return inImage(x, y) ? imageAt(x, y) : parentAt(x, y); }},
      {13, [&](int x, int y) { return inImage(x, y) ? imageAt(x, y) : onRing(x, y) ? border : parentAt(x, y); }},
      {15, [&](int x, int y) { return inImage(x, y) ? imageAt(x, y) : onRing(x, y) ? border : bg; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode));
    CFramed child;
    child.m_paintMode = c.mode;
    child.SetBGColor(bg);
    child.SetBorderColor(border);
    child.SetBGImage(Wide(image), 1, 0, 0);
    Place(child, 40, 30, 20, 12);
    hl::Pump();
    int wrong = 0;
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 20; ++x)
        if (hl::ScreenPixel(child, x, y) != c.want(x, y) && ++wrong < 4)
          ADD_FAILURE() << "at " << x << "," << y << ": " << std::hex << hl::ScreenPixel(child, x, y) << " not "
                        << c.want(x, y);
    EXPECT_EQ(wrong, 0);
    child.DestroyWindow();
  }
}

TEST_F(Frame, AStateFrameIsDrawnFromItsColumnsOnlyAndTheRestNever) {
  // 100 pixels in 3 states of 33: the last column is never drawn.
  std::string strip = File("strip.bmp");
  WriteStrip(strip, 33, 6, {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)}, 1, RGB(255, 255, 0));
  CFramed child;
  child.SetBGImage(Wide(strip), 3, 2, 1);
  child.m_paintMode = SKIN_PAINT_BGCOLOR;
  child.SetBGColor(RGB(255, 255, 255));
  Place(child, 10, 10, 40, 10);
  struct Case {
    int frame;
    COLORREF inside;
  } cases[] = {{0, RGB(255, 0, 0)}, {1, RGB(0, 255, 0)}, {2, RGB(0, 0, 255)}, {3, RGB(255, 255, 255)},
               {-1, RGB(255, 255, 255)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame);
    child.frame = c.frame;
    child.Invalidate();
    hl::Pump();
    EXPECT_EQ(hl::ScreenPixel(child, 2, 1), c.inside);    // the origin
    EXPECT_EQ(hl::ScreenPixel(child, 34, 6), c.inside);   // last pixel of the frame
    EXPECT_EQ(hl::ScreenPixel(child, 35, 6), RGB(255, 255, 255));
    EXPECT_EQ(hl::ScreenPixel(child, 1, 1), RGB(255, 255, 255));
    EXPECT_EQ(hl::ScreenPixel(child, 2, 7), RGB(255, 255, 255));
  }
}

TEST_F(Frame, ACapturedSnapshotIsWhatTheParentLayerShows) {
  CFramed child;
  child.m_paintMode = SKIN_PAINT_PARENTBG;
  Place(child, 50, 60, 30, 20);
  hl::Pump();
  EXPECT_EQ(hl::ScreenPixel(child, 0, 0), Pattern(50, 60));

  // A source buffer in the parent's coordinates: green, with a red pixel at
  // the child's top-left and a blue one at its bottom-right.
  CClientDC screen(&parent);
  skin::COffscreenBuffer source(&screen, CRect(0, 0, 328, 245));
  source.dc()->FillSolidRect(0, 0, 328, 245, RGB(0, 255, 0));
  source.dc()->SetPixel(50, 60, RGB(255, 0, 0));
  source.dc()->SetPixel(79, 79, RGB(0, 0, 255));
  child.CaptureParentBackground(source.dc(), &child, &parent);
  EXPECT_EQ(child.m_bgSnapshot.width(), 30);
  EXPECT_EQ(child.m_bgSnapshot.height(), 20);
  child.Invalidate();
  hl::Pump();
  EXPECT_EQ(hl::ScreenPixel(child, 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(hl::ScreenPixel(child, 29, 19), RGB(0, 0, 255));
  EXPECT_EQ(hl::ScreenPixel(child, 10, 10), RGB(0, 255, 0));

  // Without a window on either side nothing is taken.
  child.CaptureParentBackground(source.dc(), nullptr, &parent);
  EXPECT_EQ(child.m_bgSnapshot.width(), 30);
}

TEST_F(Frame, SnapshotsStayWithinTheirBudgetAndTheRestPaintTheParentAfresh) {
  CClientDC screen(&parent);
  CBackgroundSnapshot big, small;
  // As large as a snapshot can be: the whole budget (the pixels beyond the
  // source are never touched).
  big.Take(&screen, 0, 0, 100000, 100000);
  ASSERT_FALSE(big.IsEmpty());
  EXPECT_EQ(static_cast<size_t>(big.width()) * big.height() * 4, kSnapshotBudget);
  small.Take(&screen, 0, 0, 1, 1);
  EXPECT_TRUE(small.IsEmpty());
  // A transparent window that gets no snapshot still shows its parent.
  CFramed child;
  child.m_paintMode = SKIN_PAINT_PARENTBG;
  Place(child, 50, 60, 30, 20);
  hl::Pump();
  EXPECT_TRUE(child.m_bgSnapshot.IsEmpty());
  EXPECT_EQ(hl::ScreenPixel(child, 0, 0), Pattern(50, 60));
  EXPECT_EQ(hl::ScreenPixel(child, 29, 19), Pattern(79, 79));
  big.Release();
  small.Take(&screen, 0, 0, 1, 1);
  EXPECT_FALSE(small.IsEmpty());
}

TEST_F(Frame, MovingWithTheParentFollowsTheModes) {
  struct Case {
    int h, v;
    RECT want;
  } cases[] = {
      {1, 1, {20, 30, 60, 50}}, {2, 1, {25, 30, 65, 50}}, {3, 1, {20, 30, 65, 50}}, {1, 2, {20, 37, 60, 57}},
      {1, 3, {20, 30, 60, 57}}, {2, 2, {25, 37, 65, 57}}, {3, 3, {20, 30, 65, 57}}, {2, 0, {25, 30, 65, 50}},
      {0, 3, {20, 30, 60, 50}},  // a horizontal mode outside 1 to 3 moves nothing
      {4, 2, {20, 30, 60, 50}},  {-1, 1, {20, 30, 60, 50}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.h) + "," + std::to_string(c.v));
    CFramed child;
    Place(child, 20, 30, 40, 20);
    child.MoveWithParent(&child, 5, 7, c.h, c.v);
    CRect r;
    child.GetWindowRect(&r);
    parent.ScreenToClient(&r);
    EXPECT_EQ(r, CRect(c.want));
    child.DestroyWindow();
  }
}

TEST_F(Frame, ATooltipWindowIsMadeForTheWindowAndReplacedByTheNext) {
  CFramed child;
  Place(child, 20, 30, 40, 20);
  child.CreateToolTip(L"Close Button", &child);
  HWND tip = child.m_toolTip;
  ASSERT_TRUE(IsWindow(tip));
  wchar_t cls[64];
  GetClassNameW(tip, cls, 64);
  EXPECT_STREQ(cls, TOOLTIPS_CLASSW);
  EXPECT_EQ(GetWindow(tip, GW_OWNER), parent.m_hWnd);  // owners are top-level windows
  EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
  wchar_t text[80] = {};
  TOOLINFOW info{};
  info.cbSize = sizeof(info);
  info.hwnd = child.m_hWnd;
  info.uId = reinterpret_cast<UINT_PTR>(child.m_hWnd);
  info.lpszText = text;
  SendMessageW(tip, TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&info));
  EXPECT_STREQ(text, L"Close Button");

  // Resting on the window shows it, sized to its text, below the mouse.
  hl::MouseMove(child, 10, 10);
  hl::Pump();
  hl::AdvanceClock(600);
  hl::Pump();
  EXPECT_TRUE(IsWindowVisible(tip));
  CRect shown;
  GetWindowRect(tip, &shown);
  EXPECT_GT(shown.Width(), 40);
  EXPECT_GT(shown.Height(), 10);

  child.CreateToolTip(L"Again", &child);
  EXPECT_FALSE(IsWindow(tip));
  EXPECT_TRUE(IsWindow(child.m_toolTip));
  // No window: nothing is made.
  CBasicPropertyFrame loose;
  loose.CreateToolTip(L"x", nullptr);
  EXPECT_EQ(loose.m_toolTip, nullptr);
}

TEST_F(Frame, RepaintsLeaveNoGdiObjectBehind) {
  CFramed child;
  child.m_paintMode = SKIN_PAINT_PARENTBG | SKIN_PAINT_BORDER | SKIN_PAINT_IMAGE;
  child.SetBGImage(Picture("ButtonMax.png"), 4, 0, 0);
  Place(child, 18, 210, 79, 23);
  hl::Pump();
  DWORD before = GetGuiResources(nullptr, GR_GDIOBJECTS);
  for (int i = 0; i < 20; ++i) {
    child.Invalidate();
    hl::Pump();
  }
  EXPECT_GE(child.paints, 21);
  EXPECT_EQ(GetGuiResources(nullptr, GR_GDIOBJECTS), before);
}

TEST_F(Frame, AHugeWindowIsBufferedOnlyAsFarAsAScreenGoes) {
  EXPECT_EQ(skin::BoundedArea(RECT{0, 0, 2000000000, 5}), CRect(0, 0, skin::kMaxBufferSide, 5));
  EXPECT_EQ(skin::BoundedArea(RECT{-2147483647, 0, 2147483647, 1}),
            CRect(-2147483647, 0, -2147483647 + skin::kMaxBufferSide, 1));
  EXPECT_EQ(skin::BoundedArea(RECT{5, 5, 1, 1}), CRect(5, 5, 5, 5));
  CFramed child;
  child.m_paintMode = SKIN_PAINT_PARENTBG | SKIN_PAINT_BGCOLOR;
  child.SetBGColor(RGB(1, 2, 3));
  Place(child, 10, 10, 100000, 100000);
  hl::Pump();
  EXPECT_EQ(hl::ScreenPixel(child, 5, 5), RGB(1, 2, 3));
  // The snapshot holds what the parent can show under it, no more.
  EXPECT_EQ(child.m_bgSnapshot.width(), 318);
  EXPECT_EQ(child.m_bgSnapshot.height(), 235);
}

}  // namespace
