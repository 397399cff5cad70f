// The text and image controls: the label text at its offsets and wrapped
// at the control's width less the offsets (compared pixel for pixel with
// the text drawn where it belongs), cut by the control's edges, changed at
// run time; CalcTextExtent; the state image's first frame; their window
// classes.
#include <gtest/gtest.h>

#include "platform/kernel/app.h"
#include "skin/skin_test_support.h"
#include "skin/statics.h"

using namespace skintest;
using Gdiplus::RectF;
namespace hl = platform::headless;

namespace {

const COLORREF kGround = RGB(16, 48, 96);
const wchar_t kLong[] = L"Rechercher de nouveaux appareils, attendez-vous\u2026 encore un peu";

class Statics : public SkinTest {
 protected:
  void SetUp() override {
    SkinTest::SetUp();
    MakeParent(parent);
  }
  // A text control on a solid ground.
  void Make(CBasicCtrl& ctrl, LPCWSTR cls, RECT r, const std::wstring& text, CPoint offset) {
    ctrl.m_paintMode = SKIN_PAINT_BGCOLOR;
    ctrl.SetBGColor(kGround);
    ctrl.SetFrameText(text, offset.x, offset.y);
    // An installed face by its own name, so that the pixels compared do not
    // depend on the face the layouts' Tahoma is mapped to.
    ctrl.SetFrameFont(L"DejaVu Sans", 12);
    ctrl.SetFrameTextColor(RGB(244, 245, 247));
    ASSERT_TRUE(ctrl.CreateEx(0, cls, nullptr, WS_CHILD | WS_VISIBLE, r.left, r.top, r.right - r.left,
                              r.bottom - r.top, parent.m_hWnd, reinterpret_cast<HMENU>(7)));
    hl::Pump();
  }
  // What the control should show: the ground with the text laid out in
  // (x, y, width, 0) and drawn into its bounding box.
  static std::vector<COLORREF> Expected(const CBasicPropertyFrame& f, int w, int h, RectF layout) {
    return DrawnPixels(w, h, kGround, [&](Gdiplus::GpGraphics* g) {
      RectF box = skin::MeasureText(g, *f.m_text, f.m_textFont.get(), layout);
      skin::GdipBrushPtr brush = skin::MakeSolidBrush(f.m_textColor);
      skin::DrawText(g, *f.m_text, f.m_textFont.get(), box, brush.get());
    });
  }
  CPatternParent parent;
};

TEST_F(Statics, TheLabelTextStartsAtItsOffsetAndWrapsInsideIt) {
  struct Case {
    LPCWSTR cls;
    CPoint offset;
    int width;
    RectF layout;
  } cases[] = {
      {L"ShowTextCtrl", {-1, -1}, 224, {1, 1, 222, 0}},
      {L"ShowTextCtrl", {0, 0}, 224, {0, 0, 224, 0}},
      {L"ShowTextImageCtrl", {15, 1}, 224, {15, 1, 194, 0}},
      {L"ShowTextImageCtrl", {-1, 0}, 100, {1, 0, 98, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.offset.x << "," << c.offset.y << " in " << c.width);
    std::unique_ptr<CBasicCtrl> ctrl;
    if (std::wstring(c.cls) == L"ShowTextCtrl") ctrl = std::make_unique<CShowTextCtrl>();
    else ctrl = std::make_unique<CShowTextImageCtrl>();
    Make(*ctrl, c.cls, RECT{10, 100, 10 + c.width, 140}, kLong, c.offset);
    EXPECT_EQ(ShownPixels(*ctrl, c.width, 40), Expected(*ctrl, c.width, 40, c.layout));
    ctrl->DestroyWindow();
  }
  // The text at (15, 1) in 224 pixels needs more than one line, and no ink
  // lies right of 15 + 194.
  CShowTextImageCtrl notice;
  Make(notice, L"ShowTextImageCtrl", RECT{10, 100, 234, 140}, kLong, CPoint(15, 1));
  CClientDC dc(&notice);
  skin::GdipGraphicsPtr g = skin::MakeSurface(&dc);
  RectF one = skin::MeasureText(g.get(), L"R", notice.m_textFont.get(), RectF{0, 0, 0, 0});
  RectF box = skin::MeasureText(g.get(), kLong, notice.m_textFont.get(), RectF{15, 1, 194, 0});
  EXPECT_GT(box.Height, one.Height * 1.5f);
  EXPECT_LE(box.Width, 194.0f);
  for (int y = 0; y < 40; ++y)
    for (int x = 15 + 194; x < 224; ++x) ASSERT_EQ(hl::ScreenPixel(notice, x, y), kGround) << x << "," << y;
}

TEST_F(Statics, ATextTallerThanTheControlIsCutByItsEdges) {
  CShowTextCtrl label;
  Make(label, L"ShowTextCtrl", RECT{10, 100, 110, 110}, kLong, CPoint(0, 0));
  int ink = 0;
  for (int x = 0; x < 100; ++x) {
    ink += hl::ScreenPixel(label, x, 9) != kGround;
    EXPECT_EQ(hl::ScreenPixel(parent, 10 + x, 110), Pattern(10 + x, 110));
  }
  EXPECT_GT(ink, 0);
}

TEST_F(Statics, NoTextOrNoFontDrawsNoText) {
  CShowTextCtrl noFont, noText;
  Make(noFont, L"ShowTextCtrl", RECT{10, 100, 110, 120}, L"Voyalink", CPoint(0, 0));
  noFont.SetFrameFont(L"No Such Face Anywhere", 12);
  noFont.Invalidate();
  noText.m_paintMode = SKIN_PAINT_BGCOLOR;
  noText.SetBGColor(kGround);
  ASSERT_TRUE(noText.CreateEx(0, L"ShowTextCtrl", nullptr, WS_CHILD | WS_VISIBLE, 10, 130, 100, 20, parent.m_hWnd,
                              nullptr));
  hl::Pump();
  EXPECT_EQ(ShownPixels(noFont, 100, 20), std::vector<COLORREF>(2000, kGround));
  EXPECT_EQ(ShownPixels(noText, 100, 20), std::vector<COLORREF>(2000, kGround));
}

TEST_F(Statics, ANewTextShowsAfterTheInvalidation) {
  CShowTextImageCtrl notice;
  // The English wait notice: 280 pixels wide, the text from (15, 1).
  Make(notice, L"ShowTextImageCtrl", RECT{10, 194, 290, 209}, L"Searching new devices,please wait 10s...",
       CPoint(15, 1));
  std::vector<COLORREF> ten = ShownPixels(notice, 280, 15);
  notice.SetFrameText(L"Searching new devices,please wait 9s...", notice.m_textOffset.x, notice.m_textOffset.y);
  notice.Invalidate();
  hl::Pump();
  EXPECT_NE(ShownPixels(notice, 280, 15), ten);
  EXPECT_EQ(ShownPixels(notice, 280, 15), Expected(notice, 280, 15, RectF{15, 1, 250, 0}));
}

TEST_F(Statics, CalcTextExtentAddsTheOffsetsToTheTextsSize) {
  CShowTextCtrl tip;
  Make(tip, L"ShowTextCtrl", RECT{10, 100, 110, 120}, L"192.168.1.20", CPoint(2, 3));
  CClientDC dc(&tip);
  skin::GdipGraphicsPtr g = skin::MakeSurface(&dc);
  RectF box = skin::MeasureText(g.get(), L"192.168.1.20", tip.m_textFont.get(), RectF{2, 3, 246, 0});
  ASSERT_GT(box.Width, 10.0f);
  CSize size = tip.CalcTextExtent();
  EXPECT_EQ(size.cx, static_cast<int>(box.Width) + 5);
  EXPECT_EQ(size.cy, static_cast<int>(box.Height) + 3);
  // A text wider than 250 less the offsets wraps there: taller, not wider.
  tip.SetFrameText(kLong + std::wstring(L" ") + kLong, 2, 3);
  CSize wrapped = tip.CalcTextExtent();
  EXPECT_LE(wrapped.cx, 251);
  EXPECT_GT(wrapped.cy, size.cy);
}

TEST_F(Statics, AnImageControlShowsTheFirstFrameOfItsStrip) {
  std::string strip = File("strip.bmp");
  WriteStrip(strip, 20, 10, {RGB(200, 0, 0), RGB(0, 200, 0), RGB(0, 0, 200), RGB(200, 200, 0)});
  for (LPCWSTR cls : {L"ShowImageCtrl", L"ShowTextImageCtrl"}) {
    SCOPED_TRACE(std::wstring(cls).size());
    std::unique_ptr<CBasicCtrl> ctrl;
    if (std::wstring(cls) == L"ShowImageCtrl") ctrl = std::make_unique<CShowImageCtrl>();
    else ctrl = std::make_unique<CShowTextImageCtrl>();
    ctrl->m_paintMode = SKIN_PAINT_PARENTBG;
    ctrl->SetBGImage(Wide(strip), 4, 0, 0);
    ASSERT_TRUE(ctrl->CreateEx(0, cls, nullptr, WS_CHILD | WS_VISIBLE, 40, 60, 50, 20, parent.m_hWnd, nullptr));
    hl::Pump();
    EXPECT_EQ(hl::ScreenPixel(*ctrl, 0, 0), RGB(200, 0, 0));
    EXPECT_EQ(hl::ScreenPixel(*ctrl, 19, 9), RGB(200, 0, 0));
    EXPECT_EQ(hl::ScreenPixel(*ctrl, 20, 5), Pattern(60, 65));  // the parent, not frame 1
    EXPECT_EQ(hl::ScreenPixel(*ctrl, 5, 10), Pattern(45, 70));
    ctrl->DestroyWindow();
  }
}

TEST_F(Statics, TheirClassesAreGlobalArrowClassesOnTheWindowColour) {
  CShowTextCtrl a;
  CShowImageCtrl b;
  CShowTextImageCtrl c;
  for (LPCWSTR name : {L"ShowTextCtrl", L"ShowImageCtrl", L"ShowTextImageCtrl"}) {
    WNDCLASSW wc{};
    ASSERT_TRUE(GetClassInfoW(AfxGetInstanceHandle(), name, &wc)) << name;
    EXPECT_EQ(wc.style, static_cast<UINT>(CS_GLOBALCLASS));
    EXPECT_EQ(wc.lpfnWndProc, &DefWindowProcW);
    EXPECT_EQ(wc.hCursor, LoadCursorW(nullptr, IDC_ARROW));
    EXPECT_EQ(wc.hbrBackground, reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1)));
    EXPECT_EQ(wc.cbClsExtra, 0);
    EXPECT_EQ(wc.cbWndExtra, 0);
  }
  // Registered already: a second registration fails and changes nothing.
  EXPECT_FALSE(CBasicCtrl::RegisterCtrlClass(AfxGetInstanceHandle(), L"ShowTextCtrl"));
  EXPECT_TRUE(CBasicCtrl::RegisterCtrlClass(AfxGetInstanceHandle(), L"SkinTestFreshClass"));
  // The class's brush is what a window of it erases with.
  CWnd plain;
  ASSERT_TRUE(plain.CreateEx(0, L"ShowTextCtrl", nullptr, WS_CHILD | WS_VISIBLE, 5, 5, 20, 20, parent.m_hWnd, nullptr));
  hl::Pump();
  EXPECT_EQ(hl::ScreenPixel(plain, 10, 10), GetSysColor(COLOR_WINDOW));
}

}  // namespace
