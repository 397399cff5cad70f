// The common controls on the headless backend: the list view's rows,
// selection, notifications, header and scrolling; the push button's click,
// reflection and owner drawing; the scroll bar's codes; the tooltip; and a
// picture of the device list as the main window shows it.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/controls/commctrl.h"
#include "platform/controls/controls.h"
#include "platform/controls/controls_internal.h"
#include "ui_fixture.h"

using namespace uitest;
namespace hl = platform::headless;

namespace {

// A parent that records the notifications and commands of its controls.
class CParent : public CWnd {
 public:
  // One recorded notification: its code and, for NM_CLICK, NM_DBLCLK and NM_RCLICK, the row taken
  // from NMITEMACTIVATE; every other code stores -2, which is neither a row (0 or more) nor the -1
  // of a click on empty space.
  struct Note {
    UINT code;
    int item;
  };
  // Kept in arrival order, which the tests compare element by element.
  std::vector<Note> notes;
  std::vector<int> commands;
  std::vector<std::pair<UINT, UINT>> scrolls;  // message, code

  // The rows of every note with the given code, oldest first; e.g. a click on row 1 then one on
  // empty space gives {1, -1} for NM_CLICK.
  std::vector<int> Codes(UINT code) const {
    std::vector<int> items;
    for (const Note& n : notes)
      if (n.code == code) items.push_back(n.item);
    return items;
  }

 protected:
  // Records every notification and returns FALSE with a result of 0, so the parent does not claim
  // it as handled.
  BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT* result) override {
    auto* nm = reinterpret_cast<NMHDR*>(lParam);
    int item = -2;
    if (nm->code == NM_CLICK || nm->code == NM_DBLCLK || nm->code == NM_RCLICK)
      item = reinterpret_cast<NMITEMACTIVATE*>(lParam)->iItem;
    notes.push_back({nm->code, item});
    *result = 0;
    return FALSE;
  }
  // Only BN_CLICKED commands are kept, as the control id from the low word of wParam.
  BOOL OnCommand(WPARAM wParam, LPARAM) override {
    if (HIWORD(wParam) == BN_CLICKED) commands.push_back(LOWORD(wParam));
    return TRUE;
  }
  void OnVScroll(UINT code, UINT, CWnd*) override { scrolls.push_back({WM_VSCROLL, code}); }
  void OnHScroll(UINT code, UINT, CWnd*) override { scrolls.push_back({WM_HSCROLL, code}); }
};

// Each test gets the common controls, a 13-pixel Tahoma font and the recording parent as its
// top-level window.
class Controls : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    InitCommonControls();
    // A negative height asks for a character height of 13; the font is shared by every list made
    // here and deleted in TearDown.
    font = CreateFontW(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma");
    Top(parent, 100, 100, 328, 245);
  }
  void TearDown() override {
    UiTest::TearDown();
    DeleteObject(font);
  }

  // The device list as the main window sets it up.
  void MakeList(CListCtrl& list, int rows = 0, DWORD style = LVS_REPORT) {
    // The device list's rectangle and id, 308 by 141 pixels inside the parent.
    ASSERT_TRUE(list.Create(WS_VISIBLE | WS_TABSTOP | style, RECT{10, 50, 318, 191}, &parent, 2105));
    list.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    // Extended style bits are added to those the list already has rather than replacing them.
    list.SetExtendedStyle(list.GetExtendedStyle() | 0x23);
    list.SetTextColor(RGB(6, 65, 105));
    list.InsertColumn(0, L"Host Name", LVCFMT_LEFT, 96);
    list.InsertColumn(1, L"IP Address", LVCFMT_CENTER, 122);
    list.InsertColumn(2, L"Device Type", LVCFMT_CENTER, 88);
    // Rows are inserted at index 0 from the highest number down, so row i ends up at index i; e.g.
    // rows = 3 inserts NAS-2, then NAS-1, then NAS-0, leaving NAS-0 on top.
    for (int i = rows - 1; i >= 0; --i) AddRow(list, i);
  }
  static void AddRow(CListCtrl& list, int i) {
    // Inserts an empty row at the top; its texts are then set on index 0, which is the new row.
    list.InsertItem(0, L"");
    list.SetItemText(0, 0, (L"NAS-" + std::to_wstring(i)).c_str());
    list.SetItemText(0, 1, (L"10.231.0." + std::to_wstring(10 + i)).c_str());
    list.SetItemText(0, 2, L"TravelNAS");
  }
  static std::vector<int> Selected(const CListCtrl& list) {
    std::vector<int> out;
    // Walks the selection with GetNextItem from -1 until it returns -1, which gives the indices in
    // ascending order.
    for (int i = list.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = list.GetNextItem(i, LVNI_SELECTED)) out.push_back(i);
    return out;
  }
  // The centre of a row, in the list's client coordinates.
  static POINT RowPoint(const CListCtrl& list, int row, int x = 40) {
    // x stays fixed (40 by default, inside the 96-pixel first column); y is the midpoint of the
    // row's bounds, e.g. top 20 and bottom 38 give 29.
    RECT r;
    list.GetItemRect(row, &r, LVIR_BOUNDS);
    return POINT{x, (r.top + r.bottom) / 2};
  }
  static void ClickRow(const CListCtrl& list, int row, int x = 40) {
    POINT p = RowPoint(list, row, x);
    // Click then Pump, so the parent's notification has arrived before the test checks it.
    hl::Click(list.m_hWnd, p.x, p.y);
    hl::Pump();
  }

  CParent parent;
  HFONT font = nullptr;
};

// ---- list view -------------------------------------------------------------------------

TEST_F(Controls, RowsInsertedAtTheTopGoAboveAndSelectionStaysWithItsRow) {
  CListCtrl list;
  MakeList(list);
  // Each name goes in at index 0, so after the loop D3 is on top and D1 at the bottom.
  for (const wchar_t* name : {L"D1", L"D2", L"D3"}) {
    ASSERT_EQ(list.InsertItem(0, L""), 0);
    ASSERT_TRUE(list.SetItemText(0, 0, name));
    list.SetItemText(0, 1, L"10.231.0.1");
  }
  EXPECT_EQ(list.GetItemCount(), 3);
  EXPECT_EQ(list.GetItemText(0, 0), L"D3");
  EXPECT_EQ(list.GetItemText(2, 0), L"D1");
  EXPECT_EQ(list.GetItemText(0, 1), L"10.231.0.1");
  EXPECT_EQ(list.GetItemText(0, 7), L"");  // a sub-item never set
  EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), -1);

  list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);  // D2
  // Inserting above D2 moves it from index 1 to 2, and its selected state moves with it.
  list.InsertItem(0, L"D4");
  EXPECT_EQ(list.GetItemText(2, 0), L"D2");
  EXPECT_EQ(Selected(list), std::vector<int>{2});
  EXPECT_EQ(list.GetItemState(2, LVIS_SELECTED), static_cast<UINT>(LVIS_SELECTED));

  // With several selected, the next-selected query from -1 gives the topmost.
  list.SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);
  EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 2);
  EXPECT_EQ(list.GetNextItem(2, LVNI_SELECTED), 3);
  EXPECT_EQ(list.GetNextItem(3, LVNI_SELECTED), -1);
  EXPECT_EQ(list.GetSelectedCount(), 2u);

  // Deleting row 2 (D2) shifts the other selected row from 3 to 2, so exactly one selected row
  // remains, at index 2.
  EXPECT_TRUE(list.DeleteItem(2));
  EXPECT_EQ(Selected(list), std::vector<int>{2});
  EXPECT_TRUE(list.DeleteAllItems());
  EXPECT_EQ(list.GetItemCount(), 0);
  EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), -1);
}

TEST_F(Controls, ClicksAndDoubleClicksNotifyTheParentAndSelect) {
  CListCtrl list;
  MakeList(list, 3);
  RECT last;
  list.GetItemRect(2, &last, LVIR_BOUNDS);
  // Ten pixels past the last row's bottom: inside the list but over no row.
  int below = last.bottom + 10;

  ClickRow(list, 1);
  EXPECT_EQ(parent.Codes(NM_CLICK), std::vector<int>{1});
  EXPECT_EQ(Selected(list), std::vector<int>{1});
  // The click also gives the list the keyboard focus.
  EXPECT_EQ(GetFocus(), list.m_hWnd);

  hl::Click(list.m_hWnd, 40, below);
  hl::Pump();
  // A click on empty space still notifies the parent, with row -1, and clears the selection.
  EXPECT_EQ(parent.Codes(NM_CLICK), (std::vector<int>{1, -1}));
  EXPECT_TRUE(Selected(list).empty());

  // The clock moves on between presses, so the double click below is timed apart from the earlier
  // clicks.
  hl::AdvanceClock(1000);
  POINT p = RowPoint(list, 2);
  hl::DoubleClick(list.m_hWnd, p.x, p.y);
  hl::Pump();
  EXPECT_EQ(parent.Codes(NM_DBLCLK), std::vector<int>{2});
  EXPECT_EQ(Selected(list), std::vector<int>{2});

  hl::AdvanceClock(1000);
  // The first press of each double click also counts as a click, so the two double clicks add two
  // NM_CLICK notes to the two single clicks: four in all.
  hl::DoubleClick(list.m_hWnd, 40, below);
  hl::Pump();
  EXPECT_EQ(parent.Codes(NM_DBLCLK), (std::vector<int>{2, -1}));
  EXPECT_TRUE(Selected(list).empty());
  // Every press is also a click of its own.
  EXPECT_EQ(parent.Codes(NM_CLICK).size(), 4u);
}

TEST_F(Controls, CtrlTogglesAndShiftSelectsARangeFromTheAnchor) {
  CListCtrl list;
  MakeList(list, 6);
  // A plain click on row 1 selects it alone and puts the anchor there.
  ClickRow(list, 1);
  hl::KeyDown(VK_CONTROL);
  // Ctrl adds row 3 to the selection and moves the anchor to it.
  ClickRow(list, 3);
  EXPECT_EQ(Selected(list), (std::vector<int>{1, 3}));
  hl::KeyUp(VK_CONTROL);
  // Shift-click replaces the selection with the range from the anchor, so row 1 is dropped: 3..5,
  // then 2..3.
  hl::KeyDown(VK_SHIFT);
  ClickRow(list, 5);  // from the anchor, the row clicked last
  EXPECT_EQ(Selected(list), (std::vector<int>{3, 4, 5}));
  ClickRow(list, 2);  // the anchor stays at 3
  EXPECT_EQ(Selected(list), (std::vector<int>{2, 3}));
  hl::KeyUp(VK_SHIFT);
  hl::KeyDown(VK_CONTROL);
  ClickRow(list, 3);  // toggled off
  hl::KeyUp(VK_CONTROL);
  EXPECT_EQ(Selected(list), std::vector<int>{2});
  hl::KeyDown(VK_CONTROL);
  ClickRow(list, 4);
  hl::KeyUp(VK_CONTROL);
  EXPECT_EQ(Selected(list), (std::vector<int>{2, 4}));
  // Ctrl on empty space keeps the selection; a plain click there clears it.
  RECT last;
  list.GetItemRect(5, &last, LVIR_BOUNDS);
  hl::KeyDown(VK_CONTROL);
  hl::Click(list.m_hWnd, 40, last.bottom + 5);
  hl::Pump();
  hl::KeyUp(VK_CONTROL);
  EXPECT_EQ(Selected(list), (std::vector<int>{2, 4}));
  // A single-selection list ignores both keys.
  list.DestroyWindow();
  CListCtrl single;
  // LVS_SINGLESEL with full-row select and three rows of "x".
  ASSERT_TRUE(single.Create(WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL, RECT{0, 0, 200, 100}, &parent, 7));
  single.SetExtendedStyle(LVS_EX_FULLROWSELECT);
  single.InsertColumn(0, L"A", LVCFMT_LEFT, 150);
  for (int i = 0; i < 3; ++i) single.InsertItem(i, L"x");
  ClickRow(single, 0);
  hl::KeyDown(VK_CONTROL);
  ClickRow(single, 2);
  hl::KeyUp(VK_CONTROL);
  // Ctrl-click on row 2 replaces row 0 instead of adding it.
  EXPECT_EQ(Selected(single), std::vector<int>{2});
}

TEST_F(Controls, TheKeyboardMovesTheSelectionAndScrollsToIt) {
  CListCtrl list;
  MakeList(list, 20);
  ClickRow(list, 0);
  // The page size follows from the font and the list's height, so the expected rows below are
  // computed from it rather than written as fixed numbers.
  int page = list.GetCountPerPage();
  ASSERT_GT(page, 2);
  struct Step {
    UINT vk;
    bool shift;
    std::vector<int> selected;
  };
  // Each step is a key, whether Shift is held, and the whole selection expected afterwards,
  // starting from row 0 selected by the click. The first PageDown goes to the last row shown, page
  // - 1; the second goes a page further, (page - 1) + (page - 1) = 2 * page - 2; e.g. a page of 7
  // gives 6, then 12, and PageUp returns to 6.
  std::vector<Step> steps = {
      {VK_DOWN, false, {1}},
      {VK_DOWN, true, {1, 2}},
      {VK_UP, false, {1}},
      {VK_END, false, {19}},
      {VK_HOME, false, {0}},
      {VK_NEXT, false, {page - 1}},   // to the last row shown
      {VK_NEXT, false, {2 * page - 2}},  // then a page on
      {VK_PRIOR, false, {page - 1}},
  };
  for (const Step& s : steps) {
    if (s.shift) hl::KeyDown(VK_SHIFT);
    hl::Key(s.vk);
    if (s.shift) hl::KeyUp(VK_SHIFT);
    hl::Pump();
    EXPECT_EQ(Selected(list), s.selected) << "key " << s.vk;
    // After every key the focused row must lie in the visible page, which checks that the list
    // scrolled to it.
    int focus = list.GetNextItem(-1, LVNI_FOCUSED);
    EXPECT_GE(focus, list.GetTopIndex());
    EXPECT_LT(focus, list.GetTopIndex() + page);
  }
  hl::Key(VK_END);
  hl::Pump();
  // End scrolls so that the last row sits at the bottom of the page: top index 20 - page, e.g. 13
  // for a page of 7.
  EXPECT_EQ(list.GetTopIndex(), 20 - page);
  // Keyboard selection tells the parent through LVN_ITEMCHANGED, not NM_CLICK.
  EXPECT_EQ(parent.Codes(NM_CLICK).size(), 1u);
  EXPECT_FALSE(parent.Codes(LVN_ITEMCHANGED).empty());
}

TEST_F(Controls, HeaderItemsFollowTheColumnsAndAZeroWidthColumnIsEmpty) {
  CListCtrl list;
  MakeList(list, 2);
  CHeaderCtrl* header = list.GetHeaderCtrl();
  ASSERT_NE(header, nullptr);
  // The header is a child of the list, not of the parent.
  EXPECT_EQ(::GetParent(header->m_hWnd), list.m_hWnd);
  EXPECT_EQ(header->GetItemCount(), 3);
  EXPECT_EQ(header->GetItemText(1), L"IP Address");
  RECT client;
  header->GetClientRect(&client);
  std::vector<std::pair<int, int>> spans;
  for (int i = 0; i < 3; ++i) {
    RECT r;
    ASSERT_TRUE(header->GetItemRect(i, &r));
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.bottom, client.bottom);
    spans.push_back({r.left, r.right});
  }
  // The spans are the running sums of the column widths 96, 122 and 88: 0-96, 96-218 and 218-306.
  EXPECT_EQ(spans, (std::vector<std::pair<int, int>>{{0, 96}, {96, 218}, {218, 306}}));
  RECT none;
  // An index past the last column fails and leaves the rectangle unset.
  EXPECT_FALSE(header->GetItemRect(3, &none));

  // Width 0 collapses column 1 to an empty span at 96, and column 2 slides left to start there.
  list.SetColumnWidth(1, 0);
  RECT zero, next;
  header->GetItemRect(1, &zero);
  header->GetItemRect(2, &next);
  EXPECT_EQ(zero.left, 96);
  EXPECT_EQ(zero.right, 96);
  EXPECT_EQ(next.left, 96);
  // Rows follow the columns too: the third cell now starts at 96.
  RECT cell;
  ASSERT_TRUE(list.GetSubItemRect(0, 2, LVIR_BOUNDS, cell));
  EXPECT_EQ(cell.left, 96);

  // Texts are cut to the caller's buffer.
  std::wstring longTitle(300, L'x');
  LVCOLUMNW c{};
  c.mask = LVCF_TEXT;
  c.pszText = &longTitle[0];
  list.SetColumn(0, &c);
  EXPECT_EQ(header->GetItemText(0, 256).size(), 256u);

  // A header change repaints the header.
  hl::Pump();
  // Pumping first empties the update region, so the check below sees only what SetColumnWidth
  // invalidated.
  RECT update;
  list.SetColumnWidth(0, 120);
  EXPECT_TRUE(::GetUpdateRect(header->m_hWnd, &update, FALSE));
}

// A header that takes nine tenths of the proposed height, as the skin's does.
class CScaledHeader : public CHeaderCtrl {
 public:
  // proposed and given stay -1 until the first HDM_LAYOUT; the test resets proposed to -1 to see
  // whether another layout happens.
  int proposed = -1;
  int given = -1;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message != HDM_LAYOUT) return CHeaderCtrl::WindowProc(message, wParam, lParam);
    // Default fills the HDLAYOUT first, so the height read next is the one the list proposes,
    // before this class changes it.
    LRESULT r = Default();
    auto* layout = reinterpret_cast<HDLAYOUT*>(lParam);
    proposed = layout->pwpos->cy;
    // Truncated toward zero: a proposed 20 gives 18, a proposed 19 gives int(17.1) = 17.
    given = static_cast<int>(0.9f * static_cast<float>(proposed));
    // The rows' rectangle top moves up by the height removed, so the rows start right under the
    // smaller header: with 20 proposed and 18 given, a top of 20 becomes 18.
    layout->prc->top = layout->prc->top - proposed + given;
    layout->pwpos->cy = given;
    return r;
  }
};

TEST_F(Controls, TheHeaderLayoutProposesAHeightASubclassMayChange) {
  CListCtrl list;
  MakeList(list, 3);
  CHeaderCtrl* plain = list.GetHeaderCtrl();
  RECT before;
  plain->GetWindowRect(&before);
  int height = before.bottom - before.top;
  // Proposed from the font: a little taller than a line of text.
  int line = platform::controls::FontHeight(font);
  EXPECT_GT(height, line);
  EXPECT_LT(height, 2 * line);
  RECT row0;
  list.GetItemRect(0, &row0, LVIR_BOUNDS);
  // The first row starts right under the header, at the header's height in the list's client
  // coordinates.
  EXPECT_EQ(row0.top, height);

  CScaledHeader scaled;
  // After subclassing, the list's header lookup returns this object for the same handle.
  ASSERT_TRUE(scaled.SubclassWindow(plain->m_hWnd));
  EXPECT_EQ(list.GetHeaderCtrl(), &scaled);
  list.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);  // lays the list out again
  EXPECT_EQ(scaled.proposed, height);
  // The same float arithmetic as the subclass, so the expected value truncates the same way.
  EXPECT_EQ(scaled.given, static_cast<int>(0.9f * height));
  RECT after;
  scaled.GetWindowRect(&after);
  EXPECT_EQ(after.bottom - after.top, scaled.given);
  list.GetItemRect(0, &row0, LVIR_BOUNDS);
  EXPECT_EQ(row0.top, scaled.given);
  // Two pixels below the shortened header lies on row 0, so the selection shows that hit testing
  // uses the moved row top.
  hl::Click(list.m_hWnd, 40, scaled.given + 2);
  hl::Pump();
  EXPECT_EQ(Selected(list), std::vector<int>{0});
  // A change of the columns asks again, so that a header whose factor was
  // set after the font is heard once its columns exist.
  for (bool insert : {true, false}) {
    // Reset so that only a layout caused by this column change sets it again.
    scaled.proposed = -1;
    if (insert) {
      list.InsertColumn(3, L"Firmware", LVCFMT_LEFT, 40);
    } else {
      list.DeleteColumn(3);
    }
    EXPECT_EQ(scaled.proposed, height) << insert;
  }
}

TEST_F(Controls, OverflowingRowsScrollWithTheWheelTheBarAndTheirMessages) {
  CListCtrl list;
  MakeList(list, 3);
  // SIF_ALL asks for every field; the zeros are overwritten by GetScrollInfo.
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
  HWND bar = platform::OwnScrollBar(list.m_hWnd, SB_VERT);
  ASSERT_NE(bar, nullptr);
  // Three rows fit, so the list's own bar exists but is hidden and WS_VSCROLL is off.
  EXPECT_FALSE(IsWindowVisible(bar));
  EXPECT_FALSE(list.GetStyle() & WS_VSCROLL);
  // AddRow inserts at the top, so rows 3..19 go above the first three; twenty rows overflow the
  // page and the bar appears.
  for (int i = 3; i < 20; ++i) AddRow(list, i);
  EXPECT_TRUE(IsWindowVisible(bar));
  EXPECT_TRUE(list.GetStyle() & WS_VSCROLL);
  ASSERT_TRUE(GetScrollInfo(list.m_hWnd, SB_VERT, &si));
  int page = list.GetCountPerPage();
  EXPECT_EQ(si.nMin, 0);
  // Range 0..19, one position per row, with the page equal to the rows shown.
  EXPECT_EQ(si.nMax, 19);
  EXPECT_EQ(static_cast<int>(si.nPage), page);
  // Rows and header make room for the bar.
  RECT barRect, headerRect, listRect;
  GetWindowRect(bar, &barRect);
  list.GetHeaderCtrl()->GetWindowRect(&headerRect);
  list.GetWindowRect(&listRect);
  EXPECT_EQ(barRect.right, listRect.right);
  // The bar sits at the list's right edge and the header stops at the bar's left edge.
  EXPECT_EQ(headerRect.right, barRect.left);

  std::wstring topText = list.GetItemText(0, 0);
  // One wheel notch of -120 scrolls down by three rows, and the scroll position follows the top
  // index.
  hl::Wheel(list.m_hWnd, 40, 60, -120);
  hl::Pump();
  EXPECT_EQ(list.GetTopIndex(), 3);
  EXPECT_EQ(GetScrollPos(list.m_hWnd, SB_VERT), 3);
  RECT row3;
  list.GetItemRect(3, &row3, LVIR_BOUNDS);
  RECT h;
  list.GetHeaderCtrl()->GetClientRect(&h);
  EXPECT_EQ(row3.top, h.bottom);  // row 3 is the first shown
  // What the screen shows at the first row is row 3's text colour on white,
  // not row 0's selection.
  hl::Wheel(list.m_hWnd, 40, 60, 120);
  hl::Pump();
  EXPECT_EQ(list.GetTopIndex(), 0);

  // The bar's own arrow and track.
  RECT bc;
  GetClientRect(bar, &bc);
  // Three pixels above the bar's bottom is on the lower arrow: one line down, top index 1.
  hl::Click(bar, bc.right / 2, bc.bottom - 3);
  hl::Pump();
  EXPECT_EQ(list.GetTopIndex(), 1);
  // bc.right is taken as the lower arrow's height, so this point is on the track just above it: a
  // page down, held to the last top index 20 - page; e.g. a page of 7 gives min(8, 13) = 8.
  hl::Click(bar, bc.right / 2, bc.bottom - bc.right - 3);
  hl::Pump();
  EXPECT_EQ(list.GetTopIndex(), std::min(1 + page, 20 - page));
  list.SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
  EXPECT_EQ(list.GetTopIndex(), 20 - page);
  EXPECT_EQ(GetScrollPos(list.m_hWnd, SB_VERT), 20 - page);
  list.SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);  // no further than the end
  EXPECT_EQ(list.GetTopIndex(), 20 - page);
  list.SendMessage(WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(list.GetTopIndex(), 0);
  // Back at the top, the first row's text is what it was before any scrolling.
  EXPECT_EQ(list.GetItemText(0, 0), topText);

  // Emptied, the bar goes again.
  list.DeleteAllItems();
  EXPECT_FALSE(IsWindowVisible(bar));
}

// A list that draws everything itself, with bars of its own: it removes the
// scroll-bar styles as the frame is calculated.
class COwnBarsList : public CListCtrl {
 protected:
  // Strips both scroll styles on every frame calculation, before the base computes the client
  // area.
  void OnNcCalcSize(BOOL calc, NCCALCSIZE_PARAMS* params) override {
    ModifyStyle(WS_VSCROLL | WS_HSCROLL, 0);
    CListCtrl::OnNcCalcSize(calc, params);
  }
};

TEST_F(Controls, AClassThatRemovesTheScrollStylesKeepsTheListsBarsHidden) {
  COwnBarsList list;
  MakeList(list, 20);
  HWND bar = platform::OwnScrollBar(list.m_hWnd, SB_VERT);
  EXPECT_FALSE(IsWindowVisible(bar));
  hl::Wheel(list.m_hWnd, 40, 60, -120);
  hl::Pump();
  // With the styles gone the wheel does not scroll: the top index stays 0.
  EXPECT_EQ(list.GetTopIndex(), 0);
  // The list still keeps the rows and the selection.
  list.SetItemState(4, LVIS_SELECTED, LVIS_SELECTED);
  EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 4);
}

class COwnerDrawnList : public CListCtrl {
 public:
  std::vector<std::pair<UINT, UINT>> drawn;  // row, state
  // Records row and state instead of drawing anything.
  void DrawItem(LPDRAWITEMSTRUCT di) override { drawn.push_back({di->itemID, di->itemState}); }
};

TEST_F(Controls, AnOwnerDrawnListDrawsOnlyTheRowsShown) {
  COwnerDrawnList list;
  MakeList(list, 0, LVS_REPORT | LVS_OWNERDRAWFIXED);
  // A thousand rows, of which only those on screen should get DrawItem.
  for (int i = 0; i < 1000; ++i) AddRow(list, i);
  list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
  hl::Pump();
  ASSERT_FALSE(list.drawn.empty());
  int page = list.GetCountPerPage();
  // At most one row beyond the page, which leaves room for a partly shown row at the bottom.
  EXPECT_LE(list.drawn.size(), static_cast<size_t>(page + 1));
  EXPECT_EQ(list.drawn.front().first, 0u);
  auto row1 = std::find_if(list.drawn.begin(), list.drawn.end(), [](auto& d) { return d.first == 1; });
  ASSERT_NE(row1, list.drawn.end());
  // Row 1, selected before the pump, is drawn with ODS_SELECTED.
  EXPECT_TRUE(row1->second & ODS_SELECTED);
}

// A parent that gives an empty list a text, as configured.
class CMarkupParent : public CParent {
 public:
  // text is what the parent offers, flags go into dwFlags, and asked counts the requests.
  std::wstring text;
  DWORD flags = 0;
  int asked = 0;

 protected:
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    auto* nm = reinterpret_cast<NMHDR*>(lParam);
    // Every other code goes to CParent, which records it.
    if (nm->code != LVN_GETEMPTYMARKUP) return CParent::OnNotify(wParam, lParam, result);
    ++asked;
    auto* markup = reinterpret_cast<NMLVEMPTYMARKUP*>(lParam);
    // Copies at most L_MAX_URL_LENGTH - 1 characters and puts the terminator after that count, so
    // a longer text is cut off inside szMarkup.
    text.copy(markup->szMarkup, std::min<size_t>(text.size(), L_MAX_URL_LENGTH - 1));
    markup->szMarkup[std::min<size_t>(text.size(), L_MAX_URL_LENGTH - 1)] = L'\0';
    markup->dwFlags = flags;
    *result = text.empty() ? FALSE : TRUE;
    return TRUE;
  }
};

// Where the list's rows area shows (nearly) its text colour: the leftmost
// and rightmost columns and the lowest row with such a pixel (-1: none).
struct TextInk {
  int left = -1, right = -1, bottom = -1;
};
// Scans every client pixel below the header, row by row.
TextInk InkOf(const CListCtrl& list) {
  CRect client, header;
  list.GetClientRect(&client);
  list.GetHeaderCtrl()->GetWindowRect(&header);
  TextInk ink;
  for (int y = header.Height(); y < client.bottom; ++y)
    for (int x = 0; x < client.right; ++x) {
      COLORREF c = hl::ScreenPixel(list.m_hWnd, x, y);
      // A pixel counts as ink when red is under 90, green under 130, blue under 170 and blue is
      // above red: the text colour RGB(6, 65, 105) passes (6 < 90, 65 < 130, 105 < 170, 105 > 6),
      // while white fails every bound.
      if (GetRValue(c) < 90 && GetGValue(c) < 130 && GetBValue(c) < 170 && GetBValue(c) > GetRValue(c)) {
        if (ink.left < 0 || x < ink.left) ink.left = x;
        ink.right = std::max(ink.right, x);
        ink.bottom = std::max(ink.bottom, y);
      }
    }
  return ink;
}

TEST_F(Controls, AnEmptyListShowsItsParentsTextWrappedAndOnlyWhileEmpty) {
  CMarkupParent markupParent;
  Top(markupParent, 100, 100, 328, 245);
  CListCtrl list;
  // Built by hand rather than by MakeList, so that its parent is the markup parent.
  ASSERT_TRUE(list.Create(WS_VISIBLE | LVS_REPORT, RECT{10, 50, 318, 191}, &markupParent, 2105));
  list.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  list.SetTextColor(RGB(6, 65, 105));
  list.InsertColumn(0, L"Host Name", LVCFMT_LEFT, 96);
  list.InsertColumn(1, L"IP Address", LVCFMT_CENTER, 122);
  list.InsertColumn(2, L"Device Type", LVCFMT_CENTER, 88);

  // No answer: an empty list as before.
  hl::Pump();
  // The empty list asks its parent while painting, even when the answer is no text.
  EXPECT_GT(markupParent.asked, 0);
  EXPECT_EQ(InkOf(list).right, -1);

  // A text four times the list's width wraps inside it, from the top left.
  markupParent.text = L"Nothing answered the search: a firewall may drop the answers of the devices on this "
                      L"network; allow incoming UDP on ports 67, 1900 and 1530-1730, then search again.";
  list.Invalidate();
  hl::Pump();
  TextInk left = InkOf(list);
  CRect client;
  list.GetClientRect(&client);
  EXPECT_GE(left.left, 0);
  // Left-aligned: the ink starts within the first 10 pixels.
  EXPECT_LT(left.left, 10);
  EXPECT_LT(left.right, client.right - 2);
  EXPECT_GT(left.bottom, 50) << "not wrapped onto several lines";

  // Centred on request.
  markupParent.text = L"short";
  markupParent.flags = EMF_CENTERED;
  list.Invalidate();
  hl::Pump();
  TextInk centred = InkOf(list);
  // The centred "short" stays within 40 pixels either side of the middle.
  EXPECT_GT(centred.left, client.right / 2 - 40);
  EXPECT_LT(centred.right, client.right / 2 + 40);

  // With a row the parent is not asked and its text is not drawn.
  AddRow(list, 0);
  markupParent.asked = 0;
  list.Invalidate();
  hl::Pump();
  EXPECT_EQ(markupParent.asked, 0);
  RECT row;
  list.GetItemRect(0, &row, LVIR_BOUNDS);
  EXPECT_LE(InkOf(list).bottom, row.bottom) << "something below the one row";
}

// ---- push button -----------------------------------------------------------------------

class COwnerButton : public CButton {
 public:
  std::vector<UINT> states;
  int taken = 0;
  bool takeClicks = false;
  // Records the state and checks that the DRAWITEMSTRUCT describes this button; rcItem.right is 80
  // because each button of this class in these tests is 80 pixels wide (90 - 10 and 180 - 100).
  void DrawItem(LPDRAWITEMSTRUCT di) override {
    states.push_back(di->itemState);
    EXPECT_EQ(di->CtlType, static_cast<UINT>(ODT_BUTTON));
    EXPECT_EQ(di->hwndItem, m_hWnd);
    EXPECT_EQ(di->rcItem.right, 80);
  }

 protected:
  // Makes every button of this class owner-drawn before the base sees it, whatever style Create
  // was given.
  void PreSubclassWindow() override {
    ModifyStyle(0, BS_OWNERDRAW);
    CButton::PreSubclassWindow();
  }
  // Counts every click; returning true keeps the click here, false lets the parent hear of it as
  // well.
  BOOL OnClicked() override {
    ++taken;
    return takeClicks;
  }
};

TEST_F(Controls, AClickReachesTheParentOnlyWhenTheButtonDoesNotTakeIt) {
  CButton plain;
  ASSERT_TRUE(plain.Create(L"Refresh", WS_VISIBLE | BS_PUSHBUTTON, RECT{10, 200, 90, 223}, &parent, 2108));
  COwnerButton taker;
  taker.takeClicks = true;
  ASSERT_TRUE(taker.Create(L"Check", WS_VISIBLE, RECT{100, 200, 180, 223}, &parent, 2110));
  hl::Click(plain.m_hWnd, 5, 5);
  hl::Click(taker.m_hWnd, 5, 5);
  hl::Pump();
  // Only the plain button's id reaches the parent; the taker counted its own click.
  EXPECT_EQ(parent.commands, std::vector<int>{2108});
  EXPECT_EQ(taker.taken, 1);
  // A press that ends outside is no click.
  hl::MouseDown(plain.m_hWnd, 5, 5);
  hl::MouseMove(plain.m_hWnd, 200, 5);
  hl::MouseUp(plain.m_hWnd, 200, 5);
  hl::Pump();
  EXPECT_EQ(parent.commands, std::vector<int>{2108});
  // The space key clicks the focused button; so does BM_CLICK.
  plain.SetFocus();
  hl::Key(VK_SPACE);
  hl::Pump();
  plain.Click();
  // The space key and Click each add one more BN_CLICKED: three in all.
  EXPECT_EQ(parent.commands, (std::vector<int>{2108, 2108, 2108}));
  // Disabled, it takes no click.
  plain.EnableWindow(FALSE);
  hl::Click(plain.m_hWnd, 5, 5);
  hl::Pump();
  EXPECT_EQ(parent.commands.size(), 3u);
}

TEST_F(Controls, AnOwnerDrawnButtonIsDrawnSelectedWhilePressedAndDisabledWhenDisabled) {
  COwnerButton button;
  ASSERT_TRUE(button.Create(L"Log In", WS_VISIBLE | BS_PUSHBUTTON, RECT{10, 200, 90, 223}, &parent, 2107));
  // BS_PUSHBUTTON's type bits are zero, so adding BS_OWNERDRAW makes owner-draw the button's type.
  EXPECT_EQ(button.GetStyle() & BS_TYPEMASK, static_cast<DWORD>(BS_OWNERDRAW));
  hl::Pump();
  ASSERT_FALSE(button.states.empty());
  EXPECT_FALSE(button.states.back() & ODS_SELECTED);
  hl::MouseDown(button.m_hWnd, 10, 10);
  hl::Pump();
  EXPECT_TRUE(button.states.back() & ODS_SELECTED);
  hl::MouseMove(button.m_hWnd, 200, 10);  // out: drawn up again
  hl::Pump();
  EXPECT_FALSE(button.states.back() & ODS_SELECTED);
  // Back over the button while still held: drawn selected again.
  hl::MouseMove(button.m_hWnd, 10, 10);
  hl::Pump();
  EXPECT_TRUE(button.states.back() & ODS_SELECTED);
  hl::MouseUp(button.m_hWnd, 10, 10);
  hl::Pump();
  EXPECT_FALSE(button.states.back() & ODS_SELECTED);
  // Released inside the button, so exactly one click reaches the parent.
  EXPECT_EQ(parent.commands, std::vector<int>{2107});
  button.EnableWindow(FALSE);
  hl::Pump();
  EXPECT_TRUE(button.states.back() & ODS_DISABLED);
  button.EnableWindow(TRUE);
  hl::Pump();
  EXPECT_FALSE(button.states.back() & ODS_DISABLED);
}

TEST_F(Controls, AnOwnerDrawnButtonIsNotRedrawnForTheMouseComingAndGoing) {
  COwnerButton button;
  ASSERT_TRUE(button.Create(L"Log In", WS_VISIBLE | BS_PUSHBUTTON, RECT{10, 200, 90, 223}, &parent, 2107));
  hl::Pump();
  size_t drawn = button.states.size();
  hl::MouseMove(button.m_hWnd, 10, 10);
  hl::Pump();
  hl::MouseMove(button.m_hWnd, 200, 10);
  hl::Pump();
  // Hovering in and out caused no DrawItem for the owner-drawn button.
  EXPECT_EQ(button.states.size(), drawn);
  // A plain push button shows the mouse over it.
  CButton plain;
  ASSERT_TRUE(plain.Create(L"Refresh", WS_VISIBLE | BS_PUSHBUTTON, RECT{100, 200, 180, 223}, &parent, 2108));
  hl::Pump();
  // A pixel of the plain button sampled before any hover, to compare with the same pixel after.
  COLORREF before = hl::ScreenPixel(plain.m_hWnd, 40, 3);
  hl::MouseMove(plain.m_hWnd, 10, 10);
  hl::Pump();
  EXPECT_NE(hl::ScreenPixel(plain.m_hWnd, 40, 3), before);
}

TEST_F(Controls, ButtonCheckStateHandCursorClassAndGroups) {
  CButton check;
  ASSERT_TRUE(check.Create(L"Auto", WS_VISIBLE | BS_AUTOCHECKBOX, RECT{10, 10, 100, 30}, &parent, 1));
  EXPECT_EQ(check.GetCheck(), BST_UNCHECKED);
  check.SetCheck(BST_CHECKED);
  EXPECT_EQ(check.GetCheck(), BST_CHECKED);
  // An auto check box toggles on each click: checked becomes unchecked.
  hl::Click(check.m_hWnd, 3, 3);
  hl::Pump();
  EXPECT_EQ(check.GetCheck(), BST_UNCHECKED);

  // A class made from the button's class information with the hand cursor.
  WNDCLASSW wc{};
  // Copies the system button class, so the new class behaves as a button with only the cursor
  // changed.
  ASSERT_TRUE(GetClassInfoW(nullptr, L"button", &wc));
  wc.lpszClassName = L"TestHandButton";
  wc.hCursor = LoadCursorW(nullptr, IDC_HAND);
  ASSERT_TRUE(AfxRegisterClass(&wc));
  CButton hand;
  ASSERT_TRUE(hand.CWnd::Create(L"TestHandButton", L"Go", WS_VISIBLE | BS_PUSHBUTTON, RECT{10, 40, 100, 60}, &parent, 2));
  hl::MouseMove(hand.m_hWnd, 5, 5);
  hl::Pump();
  EXPECT_EQ(hl::StateOf(parent.m_hWnd).cursor, 1);
  hl::Click(hand.m_hWnd, 5, 5);
  hl::Pump();
  // The check box's click and the hand button's both reached the parent: ids 1 and 2.
  EXPECT_EQ(parent.commands, (std::vector<int>{1, 2}));

  // Groups run from a WS_GROUP control to the next one.
  CButton r1, r2, r3, other;
  // r1 starts a group that r2 and r3 join; other starts a new group and so ends theirs.
  r1.Create(L"1", WS_VISIBLE | WS_GROUP | BS_AUTORADIOBUTTON, RECT{10, 70, 60, 90}, &parent, 11);
  r2.Create(L"2", WS_VISIBLE | BS_AUTORADIOBUTTON, RECT{60, 70, 110, 90}, &parent, 12);
  r3.Create(L"3", WS_VISIBLE | BS_AUTORADIOBUTTON, RECT{110, 70, 160, 90}, &parent, 13);
  other.Create(L"x", WS_VISIBLE | WS_GROUP | BS_PUSHBUTTON, RECT{160, 70, 210, 90}, &parent, 14);
  EXPECT_EQ(GetNextDlgGroupItem(parent.m_hWnd, r1.m_hWnd, FALSE), r2.m_hWnd);
  // The search wraps within the group: after r3 comes r1, and backwards from r1 comes r3.
  EXPECT_EQ(GetNextDlgGroupItem(parent.m_hWnd, r3.m_hWnd, FALSE), r1.m_hWnd);
  EXPECT_EQ(GetNextDlgGroupItem(parent.m_hWnd, r1.m_hWnd, TRUE), r3.m_hWnd);
  EXPECT_EQ(GetNextDlgGroupItem(parent.m_hWnd, other.m_hWnd, FALSE), other.m_hWnd);  // alone
  r2.ShowWindow(SW_HIDE);
  // The hidden r2 is skipped.
  EXPECT_EQ(GetNextDlgGroupItem(parent.m_hWnd, r1.m_hWnd, FALSE), r3.m_hWnd);
  r2.ShowWindow(SW_SHOW);
  hl::Click(r1.m_hWnd, 3, 3);
  hl::Click(r3.m_hWnd, 3, 3);
  hl::Pump();
  // Clicking r3 clears r1, since auto radio buttons uncheck the others in their group.
  EXPECT_EQ(r1.GetCheck(), BST_UNCHECKED);
  EXPECT_EQ(r3.GetCheck(), BST_CHECKED);
}

// ---- scroll bar ------------------------------------------------------------------------

TEST_F(Controls, TheScrollBarSendsLinePageThumbTopAndBottomCodes) {
  CScrollBar bar;
  ASSERT_TRUE(bar.Create(WS_VISIBLE | SBS_VERT, RECT{300, 10, 316, 210}, &parent, 1001));
  // Range 0..99 with a page of 20 and a requested position of 500, which is held at 99 - 20 + 1 =
  // 80.
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 20, 500, 0};
  bar.SetScrollInfo(&si);
  EXPECT_EQ(bar.GetScrollPos(), 80);  // the position stops at max - page + 1
  EXPECT_EQ(bar.GetScrollLimit(), 80);
  bar.SetScrollPos(0);
  using Codes = std::vector<std::pair<UINT, UINT>>;
  hl::Click(bar.m_hWnd, 8, 195);  // the lower arrow
  hl::Pump();
  // Each action ends with SB_ENDSCROLL after its own code.
  EXPECT_EQ(parent.scrolls, (Codes{{WM_VSCROLL, SB_LINEDOWN}, {WM_VSCROLL, SB_ENDSCROLL}}));
  parent.scrolls.clear();
  hl::Click(bar.m_hWnd, 8, 150);  // the track below the thumb
  hl::Pump();
  EXPECT_EQ(parent.scrolls, (Codes{{WM_VSCROLL, SB_PAGEDOWN}, {WM_VSCROLL, SB_ENDSCROLL}}));
  // Held on the arrow, it repeats.
  parent.scrolls.clear();
  // Held on the upper arrow while the clock moves 400 ms and then three times 60 ms; at least
  // three SB_LINEUP codes must arrive.
  hl::MouseDown(bar.m_hWnd, 8, 5);
  hl::Pump();
  hl::AdvanceClock(400);
  hl::Pump();
  for (int i = 0; i < 3; ++i) {
    hl::AdvanceClock(60);
    hl::Pump();
  }
  hl::MouseUp(bar.m_hWnd, 8, 5);
  hl::Pump();
  EXPECT_GE(std::count(parent.scrolls.begin(), parent.scrolls.end(), std::make_pair(UINT(WM_VSCROLL), UINT(SB_LINEUP))), 3);
  // Dragging the thumb tracks and ends with the position.
  parent.scrolls.clear();
  hl::MouseDown(bar.m_hWnd, 8, 30);
  hl::MouseMove(bar.m_hWnd, 8, 80);
  hl::Pump();
  SCROLLINFO track{sizeof(SCROLLINFO), SIF_TRACKPOS | SIF_POS, 0, 0, 0, 0, 0};
  bar.GetScrollInfo(&track, SIF_TRACKPOS | SIF_POS);
  EXPECT_GT(track.nTrackPos, 0);
  EXPECT_EQ(track.nPos, 0);  // the owner moves the bar, not the bar itself
  // Dragged far past the bar's end before the release.
  hl::MouseMove(bar.m_hWnd, 8, 400);
  hl::MouseUp(bar.m_hWnd, 8, 400);
  hl::Pump();
  ASSERT_GE(parent.scrolls.size(), 3u);
  EXPECT_EQ(parent.scrolls.front().second, static_cast<UINT>(SB_THUMBTRACK));
  // The drag sends SB_THUMBTRACK first and ends with SB_THUMBPOSITION, then SB_ENDSCROLL.
  EXPECT_EQ(parent.scrolls[parent.scrolls.size() - 2].second, static_cast<UINT>(SB_THUMBPOSITION));
  EXPECT_EQ(parent.scrolls.back().second, static_cast<UINT>(SB_ENDSCROLL));
  // Keys give top and bottom; a horizontal bar talks in WM_HSCROLL.
  parent.scrolls.clear();
  bar.SetFocus();
  hl::Key(VK_HOME);
  hl::Key(VK_END);
  hl::Pump();
  EXPECT_EQ(parent.scrolls, (Codes{{WM_VSCROLL, SB_TOP}, {WM_VSCROLL, SB_ENDSCROLL}, {WM_VSCROLL, SB_BOTTOM},
                                   {WM_VSCROLL, SB_ENDSCROLL}}));
  CScrollBar across;
  ASSERT_TRUE(across.Create(WS_VISIBLE | SBS_HORZ, RECT{10, 220, 210, 236}, &parent, 1002));
  // Range 0..10; x 195 of a 200-pixel-wide bar is on the right arrow.
  across.SetScrollRange(0, 10);
  parent.scrolls.clear();
  hl::Click(across.m_hWnd, 195, 8);
  hl::Pump();
  EXPECT_EQ(parent.scrolls.front(), std::make_pair(UINT(WM_HSCROLL), UINT(SB_LINERIGHT)));
}

TEST_F(Controls, AScrollBarRangeMayBeTheWhole32BitRange) {
  CScrollBar bar;
  ASSERT_TRUE(bar.Create(WS_VISIBLE | SBS_VERT, RECT{300, 10, 316, 210}, &parent, 1001));
  struct Case {
    int min, max;
    UINT page;
    int pos, limit;
  } cases[] = {
      {0, INT32_MAX, 100, INT32_MAX, INT32_MAX - 99},
      {INT32_MIN, INT32_MAX, 1000, INT32_MIN, INT32_MAX - 999},
      {INT32_MIN, INT32_MAX, 0, INT32_MAX, INT32_MAX},
  };
  // With a page, the limit is max - page + 1, e.g. INT32_MAX - 100 + 1 = INT32_MAX - 99; with page
  // 0 it is max itself. The position is held to the limit, and the second case spans
  // INT32_MIN..INT32_MAX, more than an int can hold as a difference.
  for (const Case& c : cases) {
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, c.min, c.max, c.page, c.pos, 0};
    bar.SetScrollInfo(&si);
    EXPECT_EQ(bar.GetScrollLimit(), c.limit) << c.min << ".." << c.max;
    EXPECT_EQ(bar.GetScrollPos(), std::min(c.pos, c.limit)) << c.min << ".." << c.max;
    SCROLLINFO got{sizeof(SCROLLINFO), SIF_PAGE, 0, 0, 0, 0, 0};
    bar.GetScrollInfo(&got, SIF_PAGE);
    // The page comes back as given, 0 included.
    EXPECT_EQ(got.nPage, c.page);
  }
}

// ---- tooltip -----------------------------------------------------------------------------

TEST_F(Controls, ATooltipShowsItsTextNearTheMouseAfterTheHoverTimeAndHidesOnLeave) {
  CButton drift;
  ASSERT_TRUE(drift.Create(L"?", WS_VISIBLE | BS_PUSHBUTTON, RECT{20, 20, 60, 40}, &parent, 2120));
  // Owned by the button, with TTS_NOPREFIX; its position and size are left to the tooltip.
  HWND tip = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, drift.m_hWnd, nullptr, nullptr, nullptr);
  ASSERT_NE(tip, nullptr);
  SendMessageW(tip, TTM_ACTIVATE, TRUE, 0);
  TOOLINFOW ti{};
  ti.cbSize = sizeof(ti);
  // uId is the tool window's handle (TTF_IDISHWND), and TTF_SUBCLASS has the tooltip watch the
  // button's mouse messages itself, so no relaying is needed.
  ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  ti.hwnd = drift.m_hWnd;
  ti.uId = reinterpret_cast<UINT_PTR>(drift.m_hWnd);
  std::wstring text = L"Search the network again";
  ti.lpszText = &text[0];
  ASSERT_TRUE(SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti)));
  EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
  EXPECT_FALSE(IsWindowVisible(tip));

  hl::MouseMove(drift.m_hWnd, 10, 10);
  hl::Pump();
  // 300 ms of hover is not enough; by 600 ms the tip shows.
  hl::AdvanceClock(300);
  hl::Pump();
  EXPECT_FALSE(IsWindowVisible(tip));
  hl::AdvanceClock(300);
  hl::Pump();
  ASSERT_TRUE(IsWindowVisible(tip));
  POINT cursor;
  GetCursorPos(&cursor);
  RECT r;
  GetWindowRect(tip, &r);
  // The tip sits no more than 32 pixels below the cursor and within 2 pixels of it horizontally.
  EXPECT_GE(r.top, cursor.y);
  EXPECT_LE(r.top, cursor.y + 32);
  EXPECT_NEAR(r.left, cursor.x, 2);
  wchar_t got[80] = {};
  ti.lpszText = got;
  // The text is read back through the same TOOLINFO into an 80-character buffer.
  SendMessageW(tip, TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&ti));
  EXPECT_EQ(std::wstring(got), text);
  // The button works as before under the tooltip's watch.
  hl::Click(drift.m_hWnd, 10, 10);
  hl::Pump();
  EXPECT_EQ(parent.commands, std::vector<int>{2120});
  EXPECT_FALSE(IsWindowVisible(tip));  // a press hides it

  // A new hover shows it again after 600 ms; moving onto the parent hides it at once.
  hl::MouseMove(drift.m_hWnd, 12, 10);
  hl::Pump();
  hl::AdvanceClock(600);
  hl::Pump();
  EXPECT_TRUE(IsWindowVisible(tip));
  hl::MouseMove(parent.m_hWnd, 200, 150);  // off the tool
  hl::Pump();
  EXPECT_FALSE(IsWindowVisible(tip));

  // Inactive, it shows nothing.
  SendMessageW(tip, TTM_ACTIVATE, FALSE, 0);
  hl::MouseMove(drift.m_hWnd, 10, 10);
  hl::Pump();
  hl::AdvanceClock(600);
  hl::Pump();
  EXPECT_FALSE(IsWindowVisible(tip));
  // The tool window outlives the tooltip, and the other way round.
  DestroyWindow(tip);
  hl::Click(drift.m_hWnd, 10, 10);
  hl::Pump();
  // The button still sends its command after the tooltip is destroyed: a second 2120.
  EXPECT_EQ(parent.commands.size(), 2u);
}

// ---- the picture -------------------------------------------------------------------------

// The border the skin draws around the device list: one pixel inside the
// window, in the layout's border colour.
class CBorderedList : public CListCtrl {
 protected:
  void OnNcCalcSize(BOOL calc, NCCALCSIZE_PARAMS* params) override {
    // The client area shrinks by one pixel on each side to leave room for the frame.
    InflateRect(&params->rgrc[0], -1, -1);
    CListCtrl::OnNcCalcSize(calc, params);
  }
  void OnNcPaint() override {
    HDC dc = ::GetWindowDC(m_hWnd);
    RECT r;
    GetWindowRect(&r);
    // Moves the window rectangle to the origin, the coordinates of the window DC.
    OffsetRect(&r, -r.left, -r.top);
    // The colour the picture test reads back at the list's edge.
    HBRUSH b = CreateSolidBrush(RGB(126, 157, 185));
    FrameRect(dc, &r, b);
    DeleteObject(b);
    ::ReleaseDC(m_hWnd, dc);
  }
};

class CDialogFace : public CParent {
 protected:
  // Fills the client with one flat colour, so the picture's background is fixed.
  BOOL OnEraseBkgnd(CDC* dc) override {
    RECT r;
    GetClientRect(&r);
    dc->FillSolidRect(&r, RGB(232, 238, 245));
    return TRUE;
  }
};

TEST_F(Controls, PictureOfTheDeviceListWithTwentyRows) {
  CDialogFace face;
  Top(face, 400, 100, 328, 245);
  CBorderedList list;
  ASSERT_TRUE(list.Create(WS_VISIBLE | LVS_REPORT, RECT{10, 50, 318, 191}, &face, 2105));
  list.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  list.SetExtendedStyle(list.GetExtendedStyle() | 0x23);
  list.SetTextColor(RGB(6, 65, 105));
  // Narrower than the main window's 96, 122 and 88, so that the columns fit
  // beside the vertical bar and no horizontal bar is needed.
  list.InsertColumn(0, L"Host Name", LVCFMT_LEFT, 90);
  list.InsertColumn(1, L"IP Address", LVCFMT_CENTER, 118);
  list.InsertColumn(2, L"Device Type", LVCFMT_CENTER, 82);
  const wchar_t* types[] = {L"TravelNAS", L"PocketDisk", L"AirStore"};
  for (int i = 19; i >= 0; --i) {
    list.InsertItem(0, L"");
    list.SetItemText(0, 0, (L"nas-" + std::wstring(i % 2 ? L"office-" : L"travel-") + std::to_wstring(i + 1)).c_str());
    list.SetItemText(0, 1, (L"192.168.8." + std::to_wstring(20 + i * 7)).c_str());
    list.SetItemText(0, 2, types[i % 3]);
  }
  list.SetFocus();
  // Row 1 is selected and focused and rows 3 and 4 are selected, so the picture shows a single
  // selected row and a block of two.
  list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  list.SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);
  list.SetItemState(4, LVIS_SELECTED, LVIS_SELECTED);
  hl::Pump();
  std::string path = std::string(LANSCOUT_BINARY_DIR) + "/tests/platform/listview.png";
  // Saved into the build tree; the pixel checks below read the screen, not this file.
  ASSERT_TRUE(hl::SavePng(face.m_hWnd, path));
  // The pixels the look promises: the border, the selection, the grid, the bar.
  EXPECT_EQ(hl::ScreenPixel(face.m_hWnd, 10, 120), RGB(126, 157, 185));
  RECT row1;
  list.GetItemRect(1, &row1, LVIR_BOUNDS);
  // Three pixels in and two below the row's top lies inside row 1's selection.
  EXPECT_EQ(hl::ScreenPixel(list.m_hWnd, 3, row1.top + 2), platform::controls::look::kSelection);
  // The row's bottom pixel line carries the grid.
  EXPECT_EQ(hl::ScreenPixel(list.m_hWnd, 40, row1.bottom - 1), platform::controls::look::kGrid);
  HWND bar = platform::OwnScrollBar(list.m_hWnd, SB_VERT);
  ASSERT_TRUE(IsWindowVisible(bar));
  RECT bc;
  GetClientRect(bar, &bc);
  // Two pixels in from the bar's right edge at mid height is track.
  EXPECT_EQ(hl::ScreenPixel(bar, bc.right - 2, bc.bottom / 2), platform::controls::look::kTrack);
}

}  // namespace
