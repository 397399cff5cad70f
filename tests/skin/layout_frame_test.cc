// The layout frame and its factory: the English layout through a dialog
// built as the main window is (maps, creation order, the values handed to
// each control), records that create nothing, a second application,
// lookups and their misses, and the fonts it makes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cwchar>
#include <set>

#include "common/env.h"
#include "layout/layout_loader.h"
#include "skin/buttons.h"
#include "skin/layout_frame.h"
#include "skin/lists.h"
#include "skin/skin_test_support.h"
#include "skin/skinned_dialog.h"
#include "skin/statics.h"
#include "skin/task_list.h"

using namespace skintest;
namespace hl = platform::headless;

namespace {

const std::string kSource = LANSCOUT_SOURCE_DIR;

// Keys come back in the map's own iteration order, which the tests compare against ascending id
// lists.
std::vector<int32_t> Keys(const CBasicLayoutFrame::LayoutCtrlMap& map) {
  std::vector<int32_t> keys;
  for (const auto& entry : map) keys.push_back(entry.first);
  return keys;
}

// The ids of a window's children in creation order.
std::vector<int> ChildIds(HWND parent) {
  std::vector<int> ids;
  // Walks the first child and then each next sibling.
  for (HWND h = GetWindow(parent, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) ids.push_back(GetDlgCtrlID(h));
  return ids;
}

class Factory : public SkinTest {
 protected:
  void SetUp() override {
    SkinTest::SetUp();
    RegisterSkinnedDialogTemplate();
    // Redirects the shared data folder to the test folder, so InstallLayout's copy is the one read
    // and no user folder is touched.
    data = std::make_unique<testsupport::ScopedEnv>("XDG_DATA_HOME", temp.path().c_str());
  }
  // Installs `layoutFile` as the working folder's layout and opens the
  // dialog on it.
  void Open(const std::string& layoutFile) {
    // Create runs the layout, so the layout path has to be set first.
    dlg.layoutPath = InstallLayout(temp.path(), layoutFile, kSource + "/resources/picture");
    ASSERT_TRUE(dlg.Create(kBasicDialogTemplate));
    hl::Pump();
  }
  void OpenEnglish() { Open(kSource + "/resources/layouts/150-en.xml"); }
  // A layout file with these controls (a layouttest-style XML snippet).
  std::string Layout(const std::string& ctrls) {
    std::string path = File("layout.xml");
    testsupport::WriteFile(path,
                           "<WindowInformation><DialogInfo DialogID=\"201\" DialogText=\"T\" DialogDiscrip=\"\">"
                           "<Standard DialogBGPath=\"\" DialogBGColor=\"1,2,3\" DlgPaintMode=\"2\" "
                           "DlgTextOffSet=\"0,0\" DlgTextColor=\"0,0,0\" DialogFont=\"Tahoma\" DialogFontSize=\"12\" "
                           "DialogPos=\"0,0,200,150\">" +
                               ctrls + "</Standard></DialogInfo></WindowInformation>");
    return path;
  }
  // Each record has the same place and style. CtrlDiscrip is "tip <id>", and `extra` adds further
  // attributes.
  static std::string Ctrl(int id, const std::string& cls, const std::string& extra = "") {
    return "<CtrlInfo CtrlID=\"" + std::to_string(id) + "\" CtrlClass=\"" + cls +
           "\" CtrlStyle=\"WS_CHILD|WS_VISIBLE\" CtrlPos=\"10,10,40,20\" CtrlShow=\"5\" CtrlBGStatusCount=\"1\" "
           "CtrlBGPath=\"\" CtrlPaintMode=\"2\" CtrlBGColor=\"9,9,9\" CtrlBorderColor=\"0,0,0\" CtrlText=\"x\" "
           "CtrlTextOffSet=\"0,0\" CtrlTextColor=\"1,1,1\" CtrlFont=\"Tahoma\" CtrlFontSize=\"12\" CtrlPosType=\"3\" "
           "CtrlDiscrip=\"tip " + std::to_string(id) + "\" " + extra + "/>";
  }

  std::unique_ptr<testsupport::ScopedEnv> data;
  CSkinnedTestDlg dlg;
};

TEST_F(Factory, TheTableRunsTheLayoutClassesInTheirOrder) {
  // The factory's rows follow the class list of the layout records, so a
  // class the layout names has the same place in both.
  for (size_t i = 0; i < kLayoutCtrlFactorySize; ++i) {
    // order is 1-based: row i carries i + 1, and its class name equals entry i of the layout class
    // list.
    EXPECT_EQ(kLayoutCtrlFactory[i].order, static_cast<int>(i) + 1);
    EXPECT_STREQ(kLayoutCtrlFactory[i].className, kLayoutCtrlClasses[i]);
  }
}

TEST_F(Factory, TheEnglishLayoutFillsTheMapsClassByClass) {
  OpenEnglish();
  EXPECT_EQ(Keys(dlg.m_buttons), (std::vector<int32_t>{2103, 2107, 2108, 2109}));
  EXPECT_EQ(Keys(dlg.m_statics), (std::vector<int32_t>{2101, 2102, 2104, 2106}));
  EXPECT_EQ(Keys(dlg.m_lists), std::vector<int32_t>{2105});
  // Buttons come first, then statics. 2102 comes before 2101 because controls are made class by
  // class, in factory row order, not by id.
  EXPECT_EQ(ChildIds(dlg.m_hWnd), (std::vector<int>{2103, 2107, 2108, 2109, 2102, 2101, 2104, 2106, 2105}));
  // created counts layout applications; one Create applies it once.
  EXPECT_EQ(dlg.created, 1);

  EXPECT_TRUE(dynamic_cast<CStandardButton*>(dlg.GetLayoutButton(2107)));
  EXPECT_TRUE(dynamic_cast<CShowTextImageCtrl*>(dlg.GetLayoutStatic(2106)));
  EXPECT_TRUE(dynamic_cast<CShowImageCtrl*>(dlg.GetLayoutStatic(2101)));
  EXPECT_TRUE(dynamic_cast<CShowTextCtrl*>(dlg.GetLayoutStatic(2102)));
  EXPECT_TRUE(dynamic_cast<CStandardListCtrl*>(dlg.GetLayoutList(2105)));
  // Each lookup searches only its own map, so an id held by another map misses.
  EXPECT_EQ(dlg.GetLayoutButton(2105), nullptr);
  EXPECT_EQ(dlg.GetLayoutStatic(2107), nullptr);
  EXPECT_EQ(dlg.GetLayoutList(2107), nullptr);
  EXPECT_EQ(dlg.GetLayoutButton(9999), nullptr);

  // Windows of the record's class name, at the record's place.
  CBasicButton* login = dlg.GetLayoutButton(2107);
  // 64 wide characters hold the class names checked here.
  wchar_t cls[64];
  GetClassNameW(login->m_hWnd, cls, 64);
  EXPECT_STREQ(cls, L"StandardButton");
  EXPECT_EQ(login->GetStyle() & BS_TYPEMASK, static_cast<DWORD>(BS_OWNERDRAW));
  CRect r;
  login->GetWindowRect(&r);
  dlg.ScreenToClient(&r);
  // The width 79 and height 23 equal the button's m_statusWidth and m_imageHeight checked in the
  // next test.
  EXPECT_EQ(r, CRect(18, 210, 97, 233));
  EXPECT_TRUE(login->IsWindowVisible());
}

TEST_F(Factory, EachClassGetsTheValuesItsRowHandsOver) {
  OpenEnglish();
  CBasicButton* login = dlg.GetLayoutButton(2107);
  EXPECT_EQ(login->m_paintMode, 4);
  EXPECT_EQ(login->m_bgColor, 0xFFFFFFFFu);
  EXPECT_EQ(login->m_borderColor, 0xFF7E9DB9u);
  EXPECT_EQ(login->m_statusCount, 4);
  EXPECT_EQ(login->m_statusWidth, 79);
  EXPECT_EQ(login->m_imageHeight, 23);
  EXPECT_EQ(login->m_text.value_or(L"-"), L"Log In");
  EXPECT_EQ(login->m_textOffset, CPoint(0, 6));
  EXPECT_EQ(login->m_textColor, 0xFFF4F5F7u);
  EXPECT_TRUE(login->m_textFont);
  // Only a drift button gets a tooltip, as RecordsThatCreateNothingOrStayHidden shows.
  EXPECT_EQ(login->m_toolTip, nullptr);  // only drift buttons get one

  CBasicCtrl* logo = dlg.GetLayoutStatic(2101);  // an image: no text, font or colour handed over
  EXPECT_EQ(logo->m_imageWidth, 16);
  EXPECT_FALSE(logo->m_text.has_value());
  EXPECT_EQ(logo->m_textColor, 0xFF000000u);
  CBasicCtrl* title = dlg.GetLayoutStatic(2102);  // a text: no image
  EXPECT_FALSE(title->m_bgImage);
  EXPECT_EQ(title->m_text.value_or(L"-"), L"Voyalink");
  CBasicCtrl* notice = dlg.GetLayoutStatic(2106);
  EXPECT_EQ(notice->m_imageWidth, 224);
  EXPECT_EQ(notice->m_textOffset, CPoint(15, 1));
  EXPECT_EQ(notice->m_text.value_or(L"-"), L"Searching new devices,please wait\u2026");

  // The device list: its row font and colour go to the list view; the
  // frame keeps the border, which takes the outermost ring of pixels.
  auto* list = dynamic_cast<CStandardListCtrl*>(dlg.GetLayoutList(2105));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->m_paintMode, 1);
  EXPECT_EQ(list->m_borderColor, 0xFF7E9DB9u);
  EXPECT_FALSE(list->m_bgImage);
  EXPECT_EQ(list->GetTextColor(), RGB(6, 65, 105));
  ASSERT_FALSE(dlg.m_fonts.empty());
  // The list is the last control made (2105 ends ChildIds), so its font is the last one pushed to
  // m_fonts.
  EXPECT_EQ(list->GetFont()->GetSafeHandle(), dlg.m_fonts.back()->GetSafeHandle());
  EXPECT_EQ(list->GetHeaderCtrl(), &list->m_header);
  CRect client;
  list->GetClientRect(&client);
  EXPECT_EQ(client, CRect(0, 0, 306, 139));
}

TEST_F(Factory, ATaskListRecordMakesATaskListWithItsStrip) {
  // Record 30 names ShowTaskListCtrl exactly. Record 31 uses the lower-case name and creates
  // nothing.
  Open(Layout("<CtrlInfo CtrlID=\"30\" CtrlClass=\"ShowTaskListCtrl\" CtrlStyle=\"WS_CHILD|WS_VISIBLE|LVS_REPORT\" "
              "CtrlPos=\"5,5,150,100\" CtrlShow=\"5\" CtrlBGStatusCount=\"4\" "
              "CtrlBGPath=\"\\TesqaSearchTools\\Picture\\ButtonMax.png\" CtrlPaintMode=\"3\" "
              "CtrlBGColor=\"250,250,240\" CtrlBorderColor=\"126,157,185\" CtrlText=\"x\" CtrlTextOffSet=\"1,1\" "
              "CtrlTextColor=\"1,2,3\" CtrlFont=\"Tahoma\" CtrlFontSize=\"12\" CtrlDiscrip=\"\"/>" +
              Ctrl(31, "showtasklistctrl")));
  EXPECT_EQ(Keys(dlg.m_lists), std::vector<int32_t>{30});
  auto* list = dynamic_cast<CShowTaskListCtrl*>(dlg.GetLayoutList(30));
  ASSERT_NE(list, nullptr);
  // Four states come from CtrlBGStatusCount, and 79 is the width of each.
  EXPECT_EQ(list->m_statusCount, 4);
  EXPECT_EQ(list->m_statusWidth, 79);
  EXPECT_EQ(list->m_paintMode, 3);
  EXPECT_EQ(list->m_bgColor, 0xFFFAFAF0u);
  // Only the strip and the colours are handed over.
  EXPECT_FALSE(list->m_text.has_value());
  EXPECT_EQ(list->m_textColor, 0xFF000000u);
  EXPECT_EQ(list->GetHeaderCtrl(), &list->m_header);
  // The task list's children use ids 1001 for the vertical scroll bar, 1002 for the horizontal one
  // and 1003 for the tip.
  EXPECT_EQ(list->GetDlgItem(1001), &list->m_vScroll);
  EXPECT_EQ(list->GetDlgItem(1002), &list->m_hScroll);
  EXPECT_EQ(list->GetDlgItem(1003), &list->m_tip);
  EXPECT_FALSE(list->m_tip.IsWindowVisible());
  CRect client;
  list->GetClientRect(&client);
  // 150 x 100 minus a one-pixel ring on each side gives 148 x 98.
  EXPECT_EQ(client, CRect(0, 0, 148, 98));
}

TEST_F(Factory, RecordsThatCreateNothingOrStayHidden) {
  // Class names match exactly and with case: 11 (lower case) and 12 (extra suffix) make nothing.
  // 15 has only id, class, style, position and show, and is still made.
  Open(Layout(Ctrl(10, "StandardButton") + Ctrl(11, "standardbutton") +
              Ctrl(12, "StandardButtonX") + Ctrl(13, "ShowTextCtrl") + Ctrl(14, "DriftButton") +
              "<CtrlInfo CtrlID=\"15\" CtrlClass=\"StandardButton\" CtrlStyle=\"WS_CHILD|WS_VISIBLE\" "
              "CtrlPos=\"50,50,10,10\" CtrlShow=\"0\"/>"));
  // A drift button goes into the button map with the standard buttons.
  EXPECT_EQ(Keys(dlg.m_buttons), (std::vector<int32_t>{10, 14, 15}));
  EXPECT_EQ(Keys(dlg.m_statics), (std::vector<int32_t>{13}));
  // Creation order follows the factory rows: StandardButton (10, 15), then DriftButton (14), then
  // ShowTextCtrl (13).
  EXPECT_EQ(ChildIds(dlg.m_hWnd), (std::vector<int>{10, 15, 14, 13}));
  // CtrlShow 0: created, in the map, hidden.
  EXPECT_FALSE(dlg.GetLayoutButton(15)->IsWindowVisible());
  EXPECT_TRUE(dlg.GetLayoutButton(10)->IsWindowVisible());
  // A drift button's tooltip shows its description.
  CBasicButton* drift = dlg.GetLayoutButton(14);
  // The tooltip window exists and holds exactly one tool.
  ASSERT_TRUE(IsWindow(drift->m_toolTip));
  EXPECT_EQ(SendMessageW(drift->m_toolTip, TTM_GETTOOLCOUNT, 0, 0), 1);
}

TEST_F(Factory, ApplyingTheLayoutAgainLeavesOneSet) {
  OpenEnglish();
  HWND first = dlg.GetLayoutButton(2107)->m_hWnd;
  size_t children = ChildIds(dlg.m_hWnd).size();
  size_t fonts = dlg.m_fonts.size();
  // A second application destroys the first set of windows and fonts before making new ones.
  dlg.ApplyLayout();
  EXPECT_FALSE(IsWindow(first));
  EXPECT_TRUE(IsWindow(dlg.GetLayoutButton(2107)->m_hWnd));
  EXPECT_EQ(ChildIds(dlg.m_hWnd).size(), children);
  EXPECT_EQ(dlg.m_fonts.size(), fonts);
  // The count of windows and fonts is unchanged, and created rises to 2.
  EXPECT_EQ(dlg.created, 2);
  // The records themselves are kept; only the controls are made anew.
  EXPECT_EQ(dlg.m_layout.CtrlInfos.size(), 9u);
}

TEST_F(Factory, AnIdAlreadyInItsMapKeepsItsFirstControl) {
  OpenEnglish();
  CBasicButton* first = dlg.GetLayoutButton(2107);
  size_t children = ChildIds(dlg.m_hWnd).size();
  // Runs one class again over ids already in the button map.
  dlg.CreateLayoutCtrlsOfClass(L"StandardButton", &dlg);
  EXPECT_EQ(dlg.GetLayoutButton(2107), first);
  // The map still holds the same four buttons, and the first control under each id stays.
  EXPECT_EQ(dlg.m_buttons.size(), 4u);
  // The second controls went with their windows.
  EXPECT_EQ(ChildIds(dlg.m_hWnd).size(), children);
}

TEST_F(Factory, NoSharedFolderLoadsNothingAndCreatesNothing) {
  // A folder path the shell cannot give (longer than a path may be).
  std::string deep = temp.path() + "/" + std::string(300, 'd');
  // Restored when the test ends, as with the fixture's own ScopedEnv.
  testsupport::ScopedEnv unreachable("XDG_DATA_HOME", deep.c_str());
  dlg.layoutPath = L"\\TesqaSearchTools\\WndLayoutInfo.xml";
  ASSERT_TRUE(dlg.Create(kBasicDialogTemplate));
  hl::Pump();
  // With the folder unreachable, nothing is loaded: m_layout stays equal to a default
  // LayoutDialogInfo and no child is made.
  EXPECT_EQ(dlg.m_layout, LayoutDialogInfo());
  EXPECT_TRUE(dlg.m_buttons.empty() && dlg.m_statics.empty() && dlg.m_lists.empty());
  EXPECT_TRUE(ChildIds(dlg.m_hWnd).empty());
  // The layout still counts as applied.
  EXPECT_EQ(dlg.m_layoutApplied, 1);
}

TEST_F(Factory, LookupsAnswerCopiesAndTheirMisses) {
  OpenEnglish();
  LayoutCtrlInfo info;
  info.CtrlID = -7;
  info.CtrlText = L"untouched";
  // A miss answers 1 and leaves `info` exactly as it was.
  EXPECT_EQ(dlg.GetCtrlInfo(4242, info), 1);
  EXPECT_EQ(info.CtrlID, -7);
  EXPECT_EQ(info.CtrlText, L"untouched");
  // A hit answers 0 and fills `info` from the record.
  EXPECT_EQ(dlg.GetCtrlInfo(2108, info), 0);
  EXPECT_EQ(info.CtrlText, L"Refresh");
  info.CtrlText = L"changed";  // a copy: the record stays
  EXPECT_EQ(dlg.m_layout.CtrlInfos.at(2108).CtrlText, L"Refresh");

  EXPECT_EQ(dlg.GetLayoutString(L"SEARCH_DEVICE_LIST_ITEM_NAME"), L"Host Name");
  // String names match with case, and a miss answers an empty string.
  EXPECT_EQ(dlg.GetLayoutString(L"search_device_list_item_name"), L"");
  EXPECT_EQ(dlg.GetLayoutString(L"NO_SUCH_STRING"), L"");
}

// Values a layout may hold, at their extremes, for every class: the dialog
// is built and painted, and every window stays where a window can be.
TEST_F(Factory, ExtremeValuesBuildAndPaint) {
  // Positions include INT_MAX, INT_MIN, a value past 32 bits, zero size, sizes far beyond the
  // screen and negative sizes.
  const char* positions[] = {"2147483647,2147483647,2147483647,2147483647",
                             "-2147483648,-2147483648,99999999999,99999999999", "0,0,0,0", "10,10,100000,100000",
                             "-100000,-100000,200000,200000", "5,5,-30,-30"};
  const char* numbers[] = {"2147483647", "-2147483648", "0", "1000000", "-1"};
  std::string ctrls;
  int id = 1;
  // One record per class, position and number, with ids counting up from 1, so id - 1 is the
  // number of records.
  for (size_t c = 0; c < kLayoutCtrlFactorySize; ++c)
    for (const char* pos : positions)
      for (const char* n : numbers) {
        const wchar_t* name = kLayoutCtrlFactory[c].className;
        std::string cls(name, name + std::wcslen(name));
        ctrls += "<CtrlInfo CtrlID=\"" + std::to_string(id++) + "\" CtrlClass=\"" + cls +
                 "\" CtrlStyle=\"WS_CHILD|WS_VISIBLE\" CtrlPos=\"" + pos + "\" CtrlShow=\"5\" CtrlBGStatusCount=\"" +
                 n +
                 "\" CtrlBGPath=\"\\TesqaSearchTools\\Picture\\ButtonMax.png\" CtrlPaintMode=\"" + n +
                 "\" CtrlBGColor=\"9,9,9\" CtrlBorderColor=\"1,2,3\" CtrlText=\"Some text that wraps\" "
                 "CtrlTextOffSet=\"" + n + "," + n + "\" CtrlTextColor=\"1,1,1\" CtrlFont=\"" + std::string(40, 'F') +
                 "\" CtrlFontSize=\"" + n + "\" CtrlPosType=\"3\" CtrlDiscrip=\"tip\"/>";
      }
  std::string path = Layout(ctrls);
  std::string xml = testsupport::ReadFile(path);
  // Each replace assumes its text is present, as Layout writes it.
  auto replace = [&](const std::string& from, const std::string& to) { xml.replace(xml.find(from), from.size(), to); };
  replace("DialogPos=\"0,0,200,150\"", "DialogPos=\"-5,-5,2147483647,2147483647\"");
  replace("DialogFontSize=\"12\"", "DialogFontSize=\"2147483647\"");
  testsupport::WriteFile(path, xml);
  Open(path);
  dlg.UpdateWindow();
  CRect r;
  dlg.GetClientRect(&r);
  // A DialogPos of INT_MAX size leaves the client area at exactly the screen size.
  EXPECT_EQ(r, CRect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)));
  // Every record has a valid class and a unique id, so each one lands in a map.
  EXPECT_EQ(dlg.m_buttons.size() + dlg.m_statics.size() + dlg.m_lists.size(), static_cast<size_t>(id - 1));
  for (HWND h = GetWindow(dlg, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
    GetWindowRect(h, &r);
    dlg.ScreenToClient(&r);
    // Every child's left edge and width stay inside the skin limits, and no width is negative.
    ASSERT_LE(std::abs(r.left), skin::kMaxWindowCoordinate);
    ASSERT_LE(r.Width(), skin::kMaxWindowSide);
    ASSERT_GE(r.Width(), 0);
  }
  // Reading a valid pixel shows the dialog painted.
  EXPECT_NE(hl::ScreenPixel(dlg, 1, 1), CLR_INVALID);
}

TEST_F(Factory, ThousandsOfControlsBuildAndPaint) {
  std::string ctrls;
  // Ids 1..3000 are unique, so every record is made. Class is i modulo the factory size.
  for (int i = 1; i <= 3000; ++i) {
    const wchar_t* cls = kLayoutCtrlFactory[i % kLayoutCtrlFactorySize].className;
    // Positions stay inside the 200 x 150 dialog; for example i = 30 gives x 210 % 200 = 10 and y
    // 390 % 150 = 90.
    ctrls += "<CtrlInfo CtrlID=\"" + std::to_string(i) +
             "\" CtrlClass=\"" + std::string(cls, cls + std::wcslen(cls)) +
             "\" CtrlStyle=\"WS_CHILD|WS_VISIBLE\" CtrlPos=\"" + std::to_string(i * 7 % 200) + "," +
             std::to_string(i * 13 % 150) + ",20,12\" CtrlShow=\"5\" CtrlBGStatusCount=\"" + std::to_string(i % 9) +
             "\" CtrlBGPath=\"\\TesqaSearchTools\\Picture\\close.png\" CtrlPaintMode=\"" +
             std::to_string(i % 16) + "\" CtrlText=\"" + std::to_string(i) +
             "\" CtrlFont=\"Tahoma\" CtrlFontSize=\"12\"/>";
  }
  // The records omit colours, border and show, and are made anyway.
  Open(Layout(ctrls));
  dlg.UpdateWindow();
  EXPECT_EQ(dlg.m_buttons.size() + dlg.m_statics.size() + dlg.m_lists.size(), 3000u);
  EXPECT_EQ(ChildIds(dlg.m_hWnd).size(), 3000u);
  dlg.ApplyLayout();  // and once more, replacing them all
  EXPECT_EQ(ChildIds(dlg.m_hWnd).size(), 3000u);
}

TEST_F(Factory, EveryLayoutFontIsANewFontAndLongFacesAreCut) {
  CBasicLayoutFrame frame;
  CFont* a = frame.CreateLayoutFont(L"Tahoma", 13);
  CFont* b = frame.CreateLayoutFont(L"Tahoma", 13);
  ASSERT_TRUE(a && b);
  // Same face and size still give two distinct CFont objects and two GDI handles.
  EXPECT_NE(a, b);
  EXPECT_NE(a->GetSafeHandle(), b->GetSafeHandle());
  LOGFONTW desc{};
  ASSERT_TRUE(a->GetLogFont(&desc));
  // The size is stored as lfHeight unchanged, and weight 0 is the default.
  EXPECT_EQ(desc.lfHeight, 13);
  EXPECT_EQ(desc.lfWeight, 0);
  EXPECT_STREQ(desc.lfFaceName, L"Tahoma");

  std::wstring face(40, L'F');
  CFont* c = frame.CreateLayoutFont(face, 12);
  ASSERT_TRUE(c->GetSafeHandle());
  ASSERT_TRUE(c->GetLogFont(&desc));
  // A LOGFONT face holds 32 wide characters including the terminator, so a 40-character face keeps
  // its first 31.
  EXPECT_EQ(std::wstring(desc.lfFaceName), face.substr(0, 31));
  // Each of the three calls added one font.
  EXPECT_EQ(frame.m_fonts.size(), 3u);
  HGDIOBJ handle = c->GetSafeHandle();
  frame.ReleaseLayoutFonts();
  EXPECT_TRUE(frame.m_fonts.empty());
  // GetObjectType answers 0 once the handle's font has been deleted, so ReleaseLayoutFonts frees
  // the GDI objects as well as emptying the list.
  EXPECT_EQ(GetObjectType(handle), 0u);
}

}  // namespace
