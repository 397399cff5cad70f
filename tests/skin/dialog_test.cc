// The skinned dialogs: the dialog record applied to the window, template
// controls placed by their records, control colours, size tracking, the
// rounded and the bitmap region, and the caption-band drag on the dialog
// and through a control lying in the band.
#include <gtest/gtest.h>

#include "common/env.h"
#include "skin/basic_window.h"
#include "skin/skin_test_support.h"
#include "skin/skinned_dialog.h"
#include "skin/statics.h"

using namespace skintest;
namespace hl = platform::headless;

namespace {

const std::string kSource = LANSCOUT_SOURCE_DIR;
// Template with two visible buttons, 2107 and 2108, so a layout can place windows that already
// exist; ids 2107 and 2108 match the Ctrl records the tests below write.
constexpr UINT kTemplateWithControls = 9301;

// Wraps the section attributes and control records in dialog record 201 under section Standard,
// which is the id and section every LoadLayoutFile call here passes.
std::string DialogLayout(const std::string& sectionAttributes, const std::string& ctrls) {
  return "<WindowInformation><DialogInfo DialogID=\"201\" DialogText=\"Skinned\" DialogDiscrip=\"\">"
         "<Standard " +
         sectionAttributes + ">" + ctrls + "</Standard></DialogInfo></WindowInformation>";
}

// The values TheDialogRecordGivesTheWindowItsLookTitleAndSize checks: colour 20,40,60 becomes
// 0xFF14283C and text colour 244,245,247 becomes 0xFFF4F5F7, both with alpha FF, and DialogPos
// 5,6,200,150 becomes a 205 x 156 window.
const char kSection[] =
    "DialogBGPath=\"\" DialogBGColor=\"20,40,60\" DlgPaintMode=\"2\" DlgTextOffSet=\"3,4\" "
    "DlgTextColor=\"244,245,247\" DialogFont=\"Tahoma\" DialogFontSize=\"12\" DialogPos=\"5,6,200,150\"";

// CtrlPos is x,y,width,height: "30,40,70,22" gives the client rect (30,40,100,62). Show 0 leaves
// the window hidden, and text colour 11,22,33 is what the colour test expects back.
std::string Ctrl(int id, const std::string& cls, const std::string& pos, int show = 5) {
  return "<CtrlInfo CtrlID=\"" + std::to_string(id) + "\" CtrlClass=\"" + cls +
         "\" CtrlStyle=\"WS_CHILD|WS_VISIBLE\" CtrlPos=\"" + pos +
         "\" CtrlShow=\"" + std::to_string(show) +
         "\" CtrlBGStatusCount=\"1\" CtrlBGPath=\"\" CtrlPaintMode=\"4\" CtrlBGColor=\"9,9,9\" "
         "CtrlBorderColor=\"0,0,0\" CtrlText=\"Text " +
         std::to_string(id) +
         "\" CtrlTextOffSet=\"0,0\" CtrlTextColor=\"11,22,33\" CtrlFont=\"Tahoma\" CtrlFontSize=\"14\" "
         "CtrlPosType=\"3\" CtrlDiscrip=\"\"/>";
}

// A dialog that records the size changes its layout hears of.
class CTrackingDlg : public CBasicDialog {
 public:
  using CBasicDialog::CBasicDialog;
  std::vector<CSize> resized;
  // Each change is appended in call order as (dx, dy), so a test can check both how many arrived
  // and their values.
  void OnParentResized(int dx, int dy) override { resized.push_back(CSize(dx, dy)); }
};

class Dialogs : public SkinTest {
 protected:
  void SetUp() override {
    SkinTest::SetUp();
    // Registered before the template so Create(kBasicDialogTemplate) and
    // Create(kTemplateWithControls) both find what they need.
    RegisterSkinnedDialogTemplate();
    DLGTEMPLATE_DESC desc{};
    desc.style = WS_POPUP | WS_VISIBLE | DS_SETFONT;
    desc.x = 10, desc.y = 10, desc.cx = 200, desc.cy = 120;
    desc.pointSize = 9;
    desc.faceName = L"MS Shell Dlg";
    desc.items = {{WS_CHILD | WS_VISIBLE, 0, 5, 5, 40, 12, 2107, L"Button", L"template"},
                  {WS_CHILD | WS_VISIBLE, 0, 5, 25, 40, 12, 2108, L"Button", L"second"}};
    platform::RegisterDialogTemplate(kTemplateWithControls, desc);
  }
  // The dialog resized to w x h where it stands; its window region then.
  static void Resize(CWnd& dlg, int w, int h) {
    CRect r;
    dlg.GetWindowRect(&r);
    dlg.MoveWindow(r.left, r.top, w, h);
  }
  // Gives GetWindowRgn a region to copy into. The call answers ERROR when the window has no region
  // set, which WithoutARegionBitmapTheShapeStaysAsItWas relies on.
  static int Shape(CWnd& dlg, CRgn& shape) {
    if (!shape.GetSafeHandle()) shape.CreateRectRgn(0, 0, 0, 0);
    return dlg.GetWindowRgn(shape);
  }
  // Every call overwrites the same layout.xml in the test folder and answers its wide path.
  std::wstring Write(const std::string& xml) {
    std::string path = File("layout.xml");
    testsupport::WriteFile(path, xml);
    return Wide(path);
  }
};

TEST_F(Dialogs, TheDialogRecordGivesTheWindowItsLookTitleAndSize) {
  CTrackingDlg dlg;
  ASSERT_TRUE(dlg.Create(kBasicDialogTemplate));
  CRect before;
  dlg.GetWindowRect(&before);
  dlg.LoadLayoutFile(Write(DialogLayout(kSection, "")), 201, L"Standard");
  CRect after;
  dlg.GetWindowRect(&after);
  // The top-left corner stays where it was. Width 205 is DialogPos x 5 plus width 200, and height
  // 156 is y 6 plus height 150.
  EXPECT_EQ(after, CRect(before.left, before.top, before.left + 205, before.top + 156));
  std::wstring title;
  dlg.GetWindowText(title);
  EXPECT_EQ(title, L"Skinned");
  EXPECT_EQ(dlg.m_paintMode, 2);
  EXPECT_EQ(dlg.m_bgColor, 0xFF14283Cu);
  EXPECT_EQ(dlg.m_textColor, 0xFFF4F5F7u);
  EXPECT_EQ(dlg.m_text.value_or(L"-"), L"Skinned");
  EXPECT_EQ(dlg.m_textOffset, CPoint(3, 4));
  EXPECT_TRUE(dlg.m_textFont);
  EXPECT_EQ(dlg.m_statusCount, 1);
  // The base dialog paints its record's background colour.
  hl::Pump();
  // Pumping lets the pending paint run before the pixel at (100, 100) is read.
  EXPECT_EQ(hl::ScreenPixel(dlg, 100, 100), RGB(20, 40, 60));
}

TEST_F(Dialogs, TemplateControlsArePlacedByTheirRecords) {
  // Constructed and created with the same template id, so GetDlgItem finds its two buttons.
  CBasicDialog dlg(kTemplateWithControls);
  ASSERT_TRUE(dlg.Create(kTemplateWithControls));
  dlg.LoadLayoutFile(Write(DialogLayout(kSection, Ctrl(2107, "StandardButton", "30,40,70,22") +
                                                      Ctrl(2108, "ShowTextCtrl", "30,70,70,22", 0) +
                                                      Ctrl(2109, "StandardButton", "30,100,70,22"))),
                     201, L"Standard");
  CWnd* button = dlg.GetDlgItem(2107);
  CWnd* label = dlg.GetDlgItem(2108);
  ASSERT_TRUE(button && label);
  CRect r;
  button->GetWindowRect(&r);
  dlg.ScreenToClient(&r);
  // The record moves template button 2107 from its template place to x 30, y 40, width 70, height
  // 22.
  EXPECT_EQ(r, CRect(30, 40, 100, 62));
  std::wstring text;
  button->GetWindowText(text);
  EXPECT_EQ(text, L"Text 2107");
  EXPECT_TRUE(button->IsWindowVisible());
  // 2108's record has CtrlShow 0, so the existing window is hidden.
  EXPECT_FALSE(label->IsWindowVisible());
  // One font per placed control (2109 has no window), sent to it.
  ASSERT_EQ(dlg.m_fonts.size(), 2u);
  EXPECT_EQ(button->SendMessage(WM_GETFONT), reinterpret_cast<LRESULT>(dlg.m_fonts[0]->GetSafeHandle()));
  // These dialogs place controls; they make none.
  EXPECT_TRUE(dlg.m_buttons.empty() && dlg.m_statics.empty());
  EXPECT_EQ(dlg.GetDlgItem(2109), nullptr);
}

TEST_F(Dialogs, ControlColoursComeFromTheLayout) {
  CBasicDialog dlg(kTemplateWithControls);
  ASSERT_TRUE(dlg.Create(kTemplateWithControls));
  dlg.LoadLayoutFile(Write(DialogLayout(kSection, Ctrl(2107, "StandardButton", "30,40,70,22"))), 201, L"Standard");
  HWND button = dlg.GetDlgItem(2107)->m_hWnd, other = dlg.GetDlgItem(2108)->m_hWnd;
  CClientDC dc(&dlg);
  dc.SetTextColor(RGB(1, 1, 1));
  // The text colour is reset to 1,1,1 before each message, so a change can only come from the
  // dialog's handler.
  dlg.SendMessage(WM_CTLCOLORBTN, reinterpret_cast<WPARAM>(dc.m_hDC), reinterpret_cast<LPARAM>(button));
  EXPECT_EQ(dc.GetTextColor(), RGB(11, 22, 33));
  dc.SetTextColor(RGB(1, 1, 1));
  dlg.SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc.m_hDC), reinterpret_cast<LPARAM>(other));
  EXPECT_NE(dc.GetTextColor(), RGB(11, 22, 33));  // no record for 2108

  // The dialog's own background: a brush of DialogBGColor, made once.
  LRESULT a = dlg.SendMessage(WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(dc.m_hDC), reinterpret_cast<LPARAM>(dlg.m_hWnd));
  LRESULT b = dlg.SendMessage(WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(dc.m_hDC), reinterpret_cast<LPARAM>(dlg.m_hWnd));
  EXPECT_EQ(a, b);
  ASSERT_NE(a, 0);
  CRect spot(0, 0, 3, 3);
  dc.FillRect(&spot, CBrush::FromHandle(reinterpret_cast<HBRUSH>(a)));
  // Filling with the returned brush and reading a pixel shows the brush has DialogBGColor.
  EXPECT_EQ(dc.GetPixel(1, 1), RGB(20, 40, 60));

  // Without a written colour the platform's default brush answers.
  CBasicDialog plain(kTemplateWithControls);
  ASSERT_TRUE(plain.Create(kTemplateWithControls));
  // The same section without DialogBGColor.
  std::string noColour = DialogLayout(
      "DialogBGPath=\"\" DlgPaintMode=\"2\" DlgTextOffSet=\"0,0\" DlgTextColor=\"0,0,0\" DialogFont=\"Tahoma\" "
      "DialogFontSize=\"12\" DialogPos=\"0,0,100,100\"",
      "");
  plain.LoadLayoutFile(Write(noColour), 201, L"Standard");
  LRESULT answer =
      plain.SendMessage(WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(dc.m_hDC), reinterpret_cast<LPARAM>(plain.m_hWnd));
  EXPECT_EQ(answer, reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_3DFACE)));
}

TEST_F(Dialogs, SizeChangesReachTheLayoutOnlyOnceItIsApplied) {
  CTrackingDlg dlg;
  ASSERT_TRUE(dlg.Create(kBasicDialogTemplate));
  CRect r;
  dlg.GetWindowRect(&r);
  // Before m_layoutApplied is set, a resize reaches no layout.
  dlg.MoveWindow(r.left, r.top, 300, 200);
  EXPECT_TRUE(dlg.resized.empty());
  dlg.m_layoutApplied = 1;
  dlg.MoveWindow(r.left, r.top, 310, 195);
  ASSERT_EQ(dlg.resized.size(), 1u);
  // 310 x 195 against the previous 300 x 200 gives the delta (10, -5).
  EXPECT_EQ(dlg.resized[0], CSize(10, -5));
  EXPECT_EQ(dlg.m_clientRect, CRect(0, 0, 310, 195));
}

TEST_F(Dialogs, TheRoundRegionCutsFiveByFiveCorners) {
  CBasicDialog dlg;
  ASSERT_TRUE(dlg.Create(kBasicDialogTemplate));
  Resize(dlg, 328, 245);
  // The window is 328 x 245 here. The expected region passes 329 x 246 to CreateRoundRectRgn, so
  // its outer edge matches the window.
  dlg.SetRoundRegion();
  CRgn shape, want;
  ASSERT_NE(Shape(dlg, shape), ERROR);
  want.CreateRoundRectRgn(0, 0, 329, 246, 5, 5);
  EXPECT_TRUE(EqualRgn(shape, want));
  EXPECT_FALSE(shape.PtInRegion(0, 0));
  EXPECT_TRUE(shape.PtInRegion(5, 5));
  EXPECT_TRUE(shape.PtInRegion(327, 120));
  EXPECT_TRUE(shape.PtInRegion(160, 244));
  // (327, 244) is the bottom-right pixel, inside the window but cut by the rounded corner. (328,
  // 120) lies just past the width.
  EXPECT_FALSE(shape.PtInRegion(327, 244));
  EXPECT_FALSE(shape.PtInRegion(328, 120));
}

// A bitmap 50 x 40: key runs at the top corners, a key pixel in row 34
// (cut) and one in row 35 (kept), a near-key pixel (kept).
TEST_F(Dialogs, TheBitmapRegionCutsKeyRunsOfTheFirst35RowsOnly) {
  // Pixels exactly equal to key are cut. Pixels differing from it in any channel, such as
  // (210,10,11) at (9,5), stay.
  const COLORREF key = RGB(210, 10, 10), ground = RGB(30, 60, 90);
  std::vector<COLORREF> px(50 * 40, ground);
  auto set = [&](int x, int y, COLORREF c) { px[y * 50 + x] = c; };
  // Row 0 gets 5 key pixels at each end, x 0..4 and 45..49. Row 1 gets x 0..1.
  for (int x = 0; x < 5; ++x) set(x, 0, key), set(49 - x, 0, key);
  for (int x = 0; x < 2; ++x) set(x, 1, key);
  set(20, 10, key), set(21, 10, key), set(23, 10, key);
  set(7, 34, key);
  set(8, 35, key);
  set(9, 5, RGB(210, 10, 11));
  set(10, 5, RGB(200, 5, 5));
  std::string bmp = File("region.bmp");
  WriteBmp(bmp, 50, 40, px);

  CBasicNoneBorderDlg dlg;
  // The bitmap path is set before Create, so the region exists from the start.
  dlg.SetRegionBitmapPath(Wide(bmp));
  ASSERT_TRUE(dlg.Create(kBasicDialogTemplate));
  Resize(dlg, 50, 40);
  CRgn shape;
  ASSERT_NE(Shape(dlg, shape), ERROR);
  // Row 10 has key pixels at 20, 21 and 23, so 22 stays as a gap between runs. (7,34) is cut and
  // (8,35) is kept, which shows only rows 0..34 are scanned. (50,20) is past the 50-pixel width.
  struct Case {
    int x, y;
    bool inside;
  } cases[] = {{0, 0, false},  {4, 0, false},  {5, 0, true},  {45, 0, false}, {44, 0, true},  {49, 0, false},
               {1, 1, false},  {2, 1, true},   {20, 10, false}, {21, 10, false}, {22, 10, true}, {23, 10, false},
               {7, 34, false}, {8, 35, true},  {9, 5, true},   {10, 5, true},   {25, 20, true},  {49, 39, true},
               {50, 20, false}};
  for (const Case& c : cases) EXPECT_EQ(shape.PtInRegion(c.x, c.y) != FALSE, c.inside) << c.x << "," << c.y;
  // The shipped background: runs of 5, 3, 2 and 1 pixels at both top corners.
  dlg.SetRegionBitmapPath(Picture("SearchDevice_BlackGround.bmp"));
  Resize(dlg, 328, 245);
  ASSERT_NE(Shape(dlg, shape), ERROR);
  const int runs[] = {5, 3, 2, 1};
  // For row y, x runs-1 is the last cut pixel on the left and x runs the first kept one. The right
  // side mirrors this, so in row 0 x 323 is cut and x 322 is kept.
  for (int y = 0; y < 4; ++y) {
    EXPECT_FALSE(shape.PtInRegion(runs[y] - 1, y)) << y;
    EXPECT_TRUE(shape.PtInRegion(runs[y], y)) << y;
    EXPECT_FALSE(shape.PtInRegion(328 - runs[y], y)) << y;
    EXPECT_TRUE(shape.PtInRegion(327 - runs[y], y)) << y;
  }
  // Row 4 has no run, so its first pixel is inside.
  EXPECT_TRUE(shape.PtInRegion(0, 4));
}

TEST_F(Dialogs, WithoutARegionBitmapTheShapeStaysAsItWas) {
  // Neither an empty path nor a file that does not exist gives a region, so GetWindowRgn answers
  // ERROR for both.
  for (const std::wstring& path : {std::wstring(), Wide(File("none.bmp"))}) {
    CBasicNoneBorderDlg dlg;
    dlg.SetRegionBitmapPath(path);
    ASSERT_TRUE(dlg.Create(kBasicDialogTemplate));
    Resize(dlg, 60, 40);
    CRgn shape;
    EXPECT_EQ(Shape(dlg, shape), ERROR);
    dlg.DestroyWindow();
  }
}

class Drag : public Dialogs {
 protected:
  void SetUp() override {
    Dialogs::SetUp();
    // The shared data folder points at the test folder, where InstallLayout puts the layout the
    // dialog reads on Create.
    data = std::make_unique<testsupport::ScopedEnv>("XDG_DATA_HOME", temp.path().c_str());
    // A label in the band and one below its edge.
    std::string layout = File("drag.xml");
    // Label 1 spans parent y 4..28 and crosses the band's lower edge. Label 2 starts at y 20.
    testsupport::WriteFile(layout, DialogLayout("DialogBGPath=\"\" DialogBGColor=\"20,40,60\" DlgPaintMode=\"2\" "
                                                "DlgTextOffSet=\"0,0\" DlgTextColor=\"0,0,0\" DialogFont=\"Tahoma\" "
                                                "DialogFontSize=\"12\" DialogPos=\"0,0,328,245\"",
                                                Ctrl(1, "ShowTextCtrl", "30,4,100,25") +
                                                    Ctrl(2, "ShowTextCtrl", "150,20,100,30")));
    dlg.layoutPath = InstallLayout(temp.path(), layout, "");
    ASSERT_TRUE(dlg.Create(kBasicDialogTemplate));
    hl::Pump();
  }
  // Presses at (x, y) of `wnd`, moves the mouse by (40, 30) and releases;
  // how far the dialog went.
  CSize DragBy(HWND wnd, int x, int y) {
    CRect before, after;
    dlg.GetWindowRect(&before);
    hl::MouseDown(wnd, x, y);
    hl::Pump();
    hl::MouseMove(wnd, x + 40, y + 30);
    hl::Pump();
    hl::MouseUp(wnd, x + 40, y + 30);
    hl::Pump();
    dlg.GetWindowRect(&after);
    // The rectangle was read before this move, so it cannot change the distance returned; the move
    // leaves the mouse away from the dialog before the next press.
    hl::MouseMove(dlg, 1, 100);  // away, with no button held
    hl::Pump();
    return CSize(after.left - before.left, after.top - before.top);
  }
  std::unique_ptr<testsupport::ScopedEnv> data;
  CSkinnedTestDlg dlg;
};

TEST_F(Drag, APressInTheTopBandMovesTheWindowUntilRelease) {
  // The band covers rows 0..27: a press at y 27 drags the full (40, 30), and one at y 28 leaves
  // the window still. Only the row matters, as x 5 and x 300 both drag.
  EXPECT_EQ(DragBy(dlg, 300, 27), CSize(40, 30));
  EXPECT_EQ(DragBy(dlg, 300, 28), CSize(0, 0));
  EXPECT_EQ(DragBy(dlg, 5, 0), CSize(40, 30));
  EXPECT_EQ(DragBy(dlg, 5, 200), CSize(0, 0));
}

TEST_F(Drag, APressOnAControlDragsWhenItLandsInTheParentsBand) {
  HWND inBand = dlg.GetLayoutStatic(1)->m_hWnd, below = dlg.GetLayoutStatic(2)->m_hWnd;
  // A child press is judged by its position in the parent. Label 1 starts at y 4, so child y 23 is
  // parent row 27 and child y 24 is row 28.
  EXPECT_EQ(DragBy(inBand, 10, 10), CSize(40, 30));   // parent y 14
  EXPECT_EQ(DragBy(inBand, 10, 23), CSize(40, 30));   // parent y 27
  EXPECT_EQ(DragBy(inBand, 10, 24), CSize(0, 0));     // parent y 28
  EXPECT_EQ(DragBy(below, 10, 10), CSize(0, 0));      // parent y 30
  // Label 2 starts at parent y 20, so only its child rows 0..7 fall in the band.
  EXPECT_EQ(DragBy(below, 10, 7), CSize(40, 30));     // parent y 27
}

}  // namespace
