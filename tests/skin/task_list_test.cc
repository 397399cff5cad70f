// The task list: row geometry and hit tests (with a taller only selected
// row), selection by click, Shift, Ctrl, right button and rubber band, the
// scroll bars' need table and positions, the wheel, the horizontal shift of
// the header, the cell tip and its timers, percentage cells, status icons,
// drawing only the rows that show, and odd settings that must not crash;
// and a picture of a task list made by the factory from the gallery layout
// (tasklist.png in this test folder of the build; docs/tasklist.png is a
// copy).
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "common/env.h"
#include "platform/controls/commctrl.h"
#include "skin/skin_test_support.h"
#include "skin/skinned_dialog.h"
#include "skin/task_list.h"

using namespace skintest;
namespace hl = platform::headless;

namespace {

constexpr int kListId = 4001;
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kSelected = RGB(0xE8, 0xF5, 0xFF);
const COLORREF kRowLine = RGB(0xF4, 0xF4, 0xF6);

// A parent that records the task list's right-button reports.
class CTaskParent : public CWnd {
 public:
  std::vector<std::pair<WPARAM, LPARAM>> reports;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_TASKLIST_RBUTTONUP) {
      reports.emplace_back(wParam, lParam);
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

// A task list that draws every row, for comparison.
class CEveryRowTaskList : public CShowTaskListCtrl {
 protected:
  void GetRowsToDraw(Gdiplus::GpGraphics*, int* first, int* last) override {
    *first = 0;
    *last = GetItemCount() - 1;
  }
};

class TaskList : public SkinTest {
 protected:
  void SetUp() override {
    SkinTest::SetUp();
    Top(parent, 0, 0, 640, 480);
  }
  // A list of `rows` rows in a client area of w x h (no border), with
  // `columns` columns of `width` pixels each.
  void Make(CShowTaskListCtrl& list, int rows, int w = 300, int h = 260, int columns = 4, int width = 60) {
    ASSERT_TRUE(list.Create(WS_VISIBLE | WS_CHILD | LVS_REPORT, RECT{10, 10, 10 + w, 10 + h}, &parent, kListId));
    list.SetFrameFont(L"DejaVu Sans", 12);
    for (int c = 0; c < columns; ++c) list.InsertColumn(c, (L"Column " + std::to_wstring(c)).c_str(), LVCFMT_LEFT, width);
    for (int i = 0; i < rows; ++i) AddRow(list, i);
    hl::Pump();
  }
  static void AddRow(CShowTaskListCtrl& list, int i) {
    int at = list.InsertItem(list.GetItemCount(), (L"task-" + std::to_wstring(i)).c_str());
    list.SetItemText(at, 1, L"backup");
  }
  static std::vector<int> Selected(const CListCtrl& list) {
    std::vector<int> out;
    for (int i = list.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = list.GetNextItem(i, LVNI_SELECTED)) out.push_back(i);
    return out;
  }
  static void Click(CWnd& wnd, int x, int y, UINT key = 0) {
    if (key) hl::KeyDown(key);
    hl::Click(wnd.m_hWnd, x, y);
    if (key) hl::KeyUp(key);
    hl::Pump();
  }
  static bool Shown(const CWnd& wnd) { return wnd.m_hWnd && wnd.IsWindowVisible(); }

  CTaskParent parent;
};

// ---- geometry and hit tests --------------------------------------------------------------

TEST_F(TaskList, RowsAreThirtyPixelsBelowATwentyPixelHeader) {
  CShowTaskListCtrl list;
  Make(list, 3);
  struct Case {
    int y, row;
  } cases[] = {{19, -1}, {20, 0}, {49, 0}, {50, 1}, {79, 1}, {80, 2}, {109, 2}, {110, -1}, {-40, -1}};
  for (const Case& c : cases) EXPECT_EQ(list.HitTestRow(c.y), c.row) << c.y;
  // Clicks select the row they hit; one below the rows selects none.
  Click(list, 40, 49);
  EXPECT_EQ(Selected(list), std::vector<int>{0});
  Click(list, 40, 50);
  EXPECT_EQ(Selected(list), std::vector<int>{1});
  Click(list, 40, 110);
  EXPECT_EQ(Selected(list), std::vector<int>{});
  // Columns, from the left edge.
  struct Col {
    int x, column;
  } columns[] = {{0, 0}, {59, 0}, {60, 1}, {239, 3}, {240, -1}, {-1, -1}};
  for (const Col& c : columns) EXPECT_EQ(list.HitTestColumn(c.x), c.column) << c.x;
}

TEST_F(TaskList, TheOnlySelectedRowTakesItsOwnHeight) {
  CShowTaskListCtrl list;
  list.m_selectedRowHeight = 40;
  Make(list, 5);
  Click(list, 40, 55);  // row 1
  ASSERT_EQ(Selected(list), std::vector<int>{1});
  // Row 1 spans 50..89, rows after it start 10 pixels lower.
  struct Case {
    int y, row;
  } cases[] = {{49, 0}, {50, 1}, {89, 1}, {90, 2}, {119, 2}, {120, 3}, {179, 4}, {180, -1}};
  for (const Case& c : cases) EXPECT_EQ(list.HitTestRow(c.y), c.row) << c.y;
  // Its fill is one pixel less than its height; row 2's line lies above it.
  int x = 280;  // right of the columns
  EXPECT_EQ(hl::ScreenPixel(list, x, 50), kSelected);
  EXPECT_EQ(hl::ScreenPixel(list, x, 88), kSelected);
  EXPECT_EQ(hl::ScreenPixel(list, x, 89), kRowLine);
  EXPECT_EQ(hl::ScreenPixel(list, x, 90), kWhite);
  // With two rows selected every row is 30 pixels again.
  Click(list, 40, 145, VK_CONTROL);  // row 3, at 140..169 for now
  ASSERT_EQ(Selected(list), (std::vector<int>{1, 3}));
  EXPECT_EQ(list.HitTestRow(85), 2);
  EXPECT_EQ(hl::ScreenPixel(list, x, 79), kRowLine);
  EXPECT_EQ(hl::ScreenPixel(list, x, 80), kWhite);
}

// ---- selection -----------------------------------------------------------------------------

TEST_F(TaskList, ShiftSelectsFromTheAnchorAndCtrlToggles) {
  CShowTaskListCtrl list;
  Make(list, 7);
  auto rowY = [](int row) { return 20 + row * 30 + 10; };
  Click(list, 40, rowY(2));
  EXPECT_EQ(list.m_selectionAnchor, 2);
  Click(list, 40, rowY(5), VK_SHIFT);
  EXPECT_EQ(Selected(list), (std::vector<int>{2, 3, 4, 5}));
  EXPECT_EQ(list.m_selectionAnchor, 2);
  Click(list, 40, rowY(0), VK_SHIFT);  // the range turns around the anchor
  EXPECT_EQ(Selected(list), (std::vector<int>{0, 1, 2}));
  Click(list, 40, rowY(5), VK_CONTROL);
  EXPECT_EQ(Selected(list), (std::vector<int>{0, 1, 2, 5}));
  EXPECT_EQ(list.m_selectionAnchor, 5);
  Click(list, 40, rowY(1), VK_CONTROL);
  EXPECT_EQ(Selected(list), (std::vector<int>{0, 2, 5}));
  EXPECT_EQ(list.m_selectionAnchor, 1);
  Click(list, 40, rowY(6));
  EXPECT_EQ(Selected(list), std::vector<int>{6});
  // The platform's keys go on from the row clicked, and the rows show it.
  Click(list, 40, rowY(2));
  hl::Key(VK_DOWN);
  hl::Pump();
  EXPECT_EQ(Selected(list), std::vector<int>{3});
  hl::KeyDown(VK_SHIFT);
  hl::Key(VK_DOWN);
  hl::KeyUp(VK_SHIFT);
  hl::Pump();
  EXPECT_EQ(Selected(list), (std::vector<int>{3, 4}));
  EXPECT_EQ(list.m_selectionAnchor, 3);
  EXPECT_EQ(hl::ScreenPixel(list, 280, rowY(4)), kSelected);
  EXPECT_EQ(hl::ScreenPixel(list, 280, rowY(2)), kWhite);
  Click(list, 40, rowY(6), VK_SHIFT);
  EXPECT_EQ(Selected(list), (std::vector<int>{3, 4, 5, 6}));
  // Shift with no anchor yet starts it at the row clicked.
  list.DestroyWindow();
  CShowTaskListCtrl fresh;
  Make(fresh, 4);
  Click(fresh, 40, rowY(3), VK_SHIFT);
  EXPECT_EQ(Selected(fresh), std::vector<int>{3});
  EXPECT_EQ(fresh.m_selectionAnchor, 3);
}

TEST_F(TaskList, ARubberBandFromBelowTheRowsSelectsTheRowsItCovers) {
  CShowTaskListCtrl list;
  Make(list, 5);
  Click(list, 40, 35);  // row 0, cleared by the band's start
  hl::MouseDown(list.m_hWnd, 120, 200);
  hl::MouseMove(list.m_hWnd, 160, 85);  // into row 2 (80..109)
  hl::Pump();
  EXPECT_TRUE(list.m_bandActive);
  EXPECT_EQ(Selected(list), std::vector<int>{});
  // The band is drawn over the rows, partly transparent.
  COLORREF inside = hl::ScreenPixel(list, 140, 150);
  EXPECT_NE(inside, kWhite);
  EXPECT_GT(GetBValue(inside), GetRValue(inside));
  EXPECT_EQ(hl::ScreenPixel(list, 100, 150), kWhite);  // left of it
  hl::MouseUp(list.m_hWnd, 160, 85);
  hl::Pump();
  EXPECT_FALSE(list.m_bandActive);
  EXPECT_EQ(Selected(list), (std::vector<int>{2, 3, 4}));
  EXPECT_EQ(hl::ScreenPixel(list, 140, 150), kSelected);
  // A band that stays below the rows selects nothing.
  hl::MouseDown(list.m_hWnd, 120, 230);
  hl::MouseMove(list.m_hWnd, 60, 200);
  hl::MouseUp(list.m_hWnd, 60, 200);
  hl::Pump();
  EXPECT_EQ(Selected(list), std::vector<int>{});
}

TEST_F(TaskList, TheRightButtonSelectsAnUnselectedRowAndTellsTheParent) {
  CShowTaskListCtrl list;
  Make(list, 4);
  Click(list, 40, 35);
  Click(list, 40, 95, VK_CONTROL);
  ASSERT_EQ(Selected(list), (std::vector<int>{0, 2}));
  struct Case {
    int y;
    UINT key;
    std::vector<int> selected;
  } cases[] = {
      {35, 0, {0, 2}},        // a selected row keeps the selection
      {65, VK_CONTROL, {0, 2}},  // with Ctrl nothing changes
      {65, VK_SHIFT, {0, 2}},
      {65, 0, {1}},           // an unselected row is selected alone
      {200, 0, {}},           // below the rows: none
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    parent.reports.clear();
    if (c.key) hl::KeyDown(c.key);
    hl::Click(list.m_hWnd, 40, c.y, 3);
    if (c.key) hl::KeyUp(c.key);
    hl::Pump();
    EXPECT_EQ(Selected(list), c.selected);
    ASSERT_EQ(parent.reports.size(), 1u);
    EXPECT_EQ(parent.reports[0].first, static_cast<WPARAM>(kListId));
    EXPECT_EQ(parent.reports[0].second, 0);
  }
}

// ---- scroll bars ----------------------------------------------------------------------------

TEST_F(TaskList, TheBarsShowByTheNeedTable) {
  // A 300 x 200 client area: 180 pixels for rows below the header, 164
  // beside a horizontal bar; 300 for columns, 284 beside a vertical bar.
  struct Case {
    int rows, columnsWidth;
    bool vertical, horizontal;
  } cases[] = {
      {0, 400, false, false},  {5, 200, false, false}, {7, 200, true, false}, {5, 400, false, true},
      {6, 400, true, true},    {6, 290, false, false}, {7, 290, true, true},  {6, 200, false, false},
      {5, 290, false, false},  {7, 400, true, true},   {6, 284, false, false}, {7, 284, true, false},
      {5, 300, false, false},  {5, 301, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rows) + " rows, " + std::to_string(c.columnsWidth) + " wide");
    CShowTaskListCtrl list;
    Make(list, c.rows, 300, 200, 1, c.columnsWidth);
    list.MoveWindow(10, 10, 300, 201);  // a size change lays the bars out
    list.MoveWindow(10, 10, 300, 200);
    hl::Pump();
    EXPECT_EQ(Shown(list.m_vScroll), c.vertical);
    EXPECT_EQ(Shown(list.m_hScroll), c.horizontal);
    EXPECT_EQ(list.GetDlgItem(1001), &list.m_vScroll);
    EXPECT_EQ(list.GetDlgItem(1002), &list.m_hScroll);
    if (c.vertical && c.horizontal) {
      CRect v, h;
      list.m_vScroll.GetWindowRect(&v);
      list.m_hScroll.GetWindowRect(&h);
      list.ScreenToClient(&v);
      list.ScreenToClient(&h);
      EXPECT_EQ(v, CRect(284, 20, 300, 184));
      EXPECT_EQ(h, CRect(0, 184, 284, 200));
      SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
      list.m_vScroll.GetScrollInfo(&si);
      EXPECT_EQ(si.nMax, c.rows * 30);
      EXPECT_EQ(si.nPage, 164u);
      list.m_hScroll.GetScrollInfo(&si);
      EXPECT_EQ(si.nMax, c.columnsWidth);
      EXPECT_EQ(si.nPage, 284u);
    }
    list.DestroyWindow();
  }
}

TEST_F(TaskList, AResizeScrollsBackToTheTopAndLeftButNewRowsDoNot) {
  CShowTaskListCtrl list;
  Make(list, 20, 300, 200, 6, 80);
  ASSERT_TRUE(Shown(list.m_vScroll));
  ASSERT_TRUE(Shown(list.m_hScroll));
  hl::Wheel(list.m_hWnd, 50, 100, -WHEEL_DELTA);
  list.SendMessage(WM_HSCROLL, SB_PAGEDOWN, reinterpret_cast<LPARAM>(list.m_hScroll.m_hWnd));
  hl::Pump();
  EXPECT_EQ(list.m_vScroll.GetScrollPos(), 120);
  EXPECT_EQ(list.m_hScroll.GetScrollPos(), 196);  // 480 - 284
  EXPECT_EQ(list.m_header.m_itemShift, 196);
  EXPECT_EQ(list.HitTestRow(21), 4);  // 120 pixels scrolled away
  EXPECT_EQ(list.HitTestColumn(0), 2);
  // Rows added keep the place.
  AddRow(list, 20);
  hl::Pump();
  EXPECT_EQ(list.m_vScroll.GetScrollPos(), 120);
  EXPECT_EQ(list.m_hScroll.GetScrollPos(), 196);
  list.MoveWindow(10, 10, 320, 210);
  hl::Pump();
  EXPECT_EQ(list.m_vScroll.GetScrollPos(), 0);
  EXPECT_EQ(list.m_hScroll.GetScrollPos(), 0);
  EXPECT_EQ(list.m_header.m_itemShift, 0);
  // Rows added to a list that had room bring the bar they need.
  CShowTaskListCtrl small;
  Make(small, 2, 300, 200);
  EXPECT_FALSE(Shown(small.m_vScroll));
  for (int i = 2; i < 9; ++i) AddRow(small, i);
  hl::Pump();
  EXPECT_TRUE(Shown(small.m_vScroll));
  small.DeleteAllItems();
  hl::Pump();
  EXPECT_FALSE(Shown(small.m_vScroll));
}

TEST_F(TaskList, AScrolledHeaderTakesTheMouseWhereItsItemsShow) {
  CShowTaskListCtrl list;
  Make(list, 3, 300, 200, 6, 80);  // 480 wide
  list.SendMessage(WM_HSCROLL, SB_PAGEDOWN, reinterpret_cast<LPARAM>(list.m_hScroll.m_hWnd));
  ASSERT_EQ(list.m_header.m_itemShift, 196);
  // Column 3 ends at 320, shown at 124: its divider is dragged from there.
  HWND header = list.m_header.m_hWnd;
  hl::MouseDown(header, 124, 8);
  hl::MouseMove(header, 144, 8);
  hl::MouseUp(header, 144, 8);
  hl::Pump();
  EXPECT_EQ(list.GetColumnWidth(3), 100);
  EXPECT_EQ(list.GetColumnWidth(1), 80);
  // The rows follow the new width.
  EXPECT_EQ(list.HitTestColumn(140), 3);
  EXPECT_EQ(list.HitTestColumn(145), 4);
}

TEST_F(TaskList, TheWheelScrollsByItsDistanceWithinTheRange) {
  CShowTaskListCtrl list;
  Make(list, 20, 300, 200);  // 600 pixels of rows, a page of 164
  ASSERT_TRUE(Shown(list.m_vScroll));
  struct Case {
    int delta, pos;
  } cases[] = {{-WHEEL_DELTA, 120}, {-WHEEL_DELTA, 240}, {-3 * WHEEL_DELTA, 436}, {-WHEEL_DELTA, 436},
               {40, 396},           {5 * WHEEL_DELTA, 0}};
  for (const Case& c : cases) {
    hl::Wheel(list.m_hWnd, 50, 100, c.delta);
    hl::Pump();
    EXPECT_EQ(list.m_vScroll.GetScrollPos(), c.pos) << c.delta;
  }
  // Without a vertical bar the wheel moves the columns.
  list.DestroyWindow();
  CShowTaskListCtrl wide;
  Make(wide, 2, 300, 200, 5, 100);
  ASSERT_FALSE(Shown(wide.m_vScroll));
  ASSERT_TRUE(Shown(wide.m_hScroll));
  hl::Wheel(wide.m_hWnd, 50, 40, -WHEEL_DELTA);
  hl::Pump();
  EXPECT_EQ(wide.m_hScroll.GetScrollPos(), 120);
  EXPECT_EQ(wide.m_header.m_itemShift, 120);
  hl::Wheel(wide.m_hWnd, 50, 40, -2 * WHEEL_DELTA);
  hl::Pump();
  EXPECT_EQ(wide.m_hScroll.GetScrollPos(), 216);  // 500 - 284
}

TEST_F(TaskList, TheBarsCodesMoveByLinePageThumbAndEnds) {
  CShowTaskListCtrl list;
  Make(list, 20, 300, 200);
  HWND bar = list.m_vScroll.m_hWnd;
  struct Case {
    UINT code;
    int pos;
  } cases[] = {{SB_LINEDOWN, 1}, {SB_PAGEDOWN, 165}, {SB_LINEUP, 164}, {SB_BOTTOM, 436},
               {SB_PAGEUP, 272}, {SB_TOP, 0},        {SB_LINEUP, 0}};
  for (const Case& c : cases) {
    list.SendMessage(WM_VSCROLL, c.code, reinterpret_cast<LPARAM>(bar));
    EXPECT_EQ(list.m_vScroll.GetScrollPos(), c.pos) << c.code;
  }
}

// ---- the tip ---------------------------------------------------------------------------------

class TaskTip : public TaskList {
 protected:
  void SetUp() override {
    TaskList::SetUp();
    Make(list, 3, 300, 200, 4, 70);
    list.SetItemText(0, 3, L"ok");
    list.SetItemText(1, 3, L"copying the holiday pictures");
    list.SetItemText(2, 3, L"done");
    hl::Pump();
  }
  // Rests the mouse on (x, y) of the list and lets `ms` pass.
  void Rest(int x, int y, DWORD ms) {
    hl::MouseMove(list.m_hWnd, x, y);
    hl::Pump();
    Wait(ms);
  }
  void Wait(DWORD ms) {
    hl::AdvanceClock(ms);
    hl::Pump();
  }
  CShowTaskListCtrl list;
};

TEST_F(TaskTip, ACutCellShowsItsTextHalfASecondAfterTheMouseRestsForFiveSeconds) {
  Rest(230, 60, 499);
  EXPECT_FALSE(Shown(list.m_tip));
  Wait(1);
  ASSERT_TRUE(Shown(list.m_tip));
  EXPECT_EQ(*list.m_tip.m_text, L"copying the holiday pictures");
  EXPECT_EQ(list.m_tip.m_textOffset, CPoint(3, 3));
  CRect r;
  list.m_tip.GetWindowRect(&r);
  list.ScreenToClient(&r);
  CSize size = list.m_tip.CalcTextExtent();
  EXPECT_EQ(r.Size(), size);
  EXPECT_EQ(r.TopLeft(), CPoint(std::min(230, 300 - size.cx), 60 + 21));
  // It stays while the mouse moves inside the cell (each move restarts its
  // five seconds) and goes five seconds after the last.
  Wait(3000);
  Rest(232, 62, 4999);
  EXPECT_TRUE(Shown(list.m_tip));
  Wait(1);
  EXPECT_FALSE(Shown(list.m_tip));
  // Not again for the same cell, until the mouse has been elsewhere.
  Rest(231, 61, 600);
  EXPECT_FALSE(Shown(list.m_tip));
  Rest(100, 61, 600);
  Rest(231, 61, 500);
  EXPECT_TRUE(Shown(list.m_tip));
}

TEST_F(TaskTip, ACellThatFitsNeverShowsATip) {
  for (POINT p : {POINT{230, 35}, POINT{230, 95}, POINT{20, 60}}) {
    Rest(p.x, p.y, 600);
    EXPECT_FALSE(Shown(list.m_tip)) << p.x << "," << p.y;
    Rest(p.x + 1, p.y, 6000);
    EXPECT_FALSE(Shown(list.m_tip)) << p.x << "," << p.y;
  }
}

TEST_F(TaskTip, TheTipGoesWhenTheMouseLeavesTheRows) {
  // Below the rows, still in the list: at once.
  Rest(230, 60, 500);
  ASSERT_TRUE(Shown(list.m_tip));
  Rest(230, 150, 0);
  EXPECT_FALSE(Shown(list.m_tip));
  // Out of the list: within the watch's 100 ms.
  Rest(240, 62, 500);
  ASSERT_TRUE(Shown(list.m_tip));
  hl::MouseMove(parent.m_hWnd, 400, 300);
  hl::Pump();
  Wait(100);
  EXPECT_FALSE(Shown(list.m_tip));
  // And a rest that began just before the mouse left shows nothing.
  Rest(235, 60, 200);
  hl::MouseMove(parent.m_hWnd, 400, 300);
  hl::Pump();
  Wait(400);
  EXPECT_FALSE(Shown(list.m_tip));
}

TEST_F(TaskTip, AVisibleTipStaysInsideTheList) {
  list.SetItemText(2, 3, L"verifying the copied holiday pictures");
  Rest(275, 100, 500);
  ASSERT_TRUE(Shown(list.m_tip));
  CRect r, client;
  list.m_tip.GetWindowRect(&r);
  list.ScreenToClient(&r);
  list.GetClientRect(&client);
  CRect inside;
  EXPECT_TRUE(inside.IntersectRect(r, client) && inside == r)
      << r.left << "," << r.top << " " << r.right << "," << r.bottom;
  EXPECT_LT(r.left, 275);
}

// ---- cells and icons ------------------------------------------------------------------------

TEST_F(TaskList, APercentCellShowsColumnFiveWithAPercentSign) {
  CShowTaskListCtrl list;
  Make(list, 4, 500, 200, 8, 60);
  struct Case {
    const wchar_t *status, *value, *cell, *shown;
  } cases[] = {
      {L"J", L"42", L"ignored", L"42%"},
      {L"R", L"42", L"17%", L"17%"},
      {L"J", L"", L"", L"%"},
      {L"j", L"42", L"x", L"x"},
  };
  for (int i = 0; i < 4; ++i) {
    list.SetItemText(i, 2, cases[i].status);
    list.SetItemText(i, 5, cases[i].value);
    list.SetItemText(i, 6, cases[i].cell);
    EXPECT_EQ(list.CellText(i, 6), cases[i].shown) << i;
    EXPECT_EQ(list.CellText(i, 5), cases[i].value) << i;
  }
  // Any length of percentage number, shown (in part) without harm.
  std::wstring huge(20000, L'9');
  list.SetItemText(2, 5, huge.c_str());
  EXPECT_EQ(list.CellText(2, 6), huge + L"%");
  // The percentage text is drawn in its rectangle, and not at all when its
  // offset lies beyond the column.
  list.SetTextColor(RGB(0, 0, 0));
  list.m_textColor = 0xFF000000;
  auto inkInCell = [&](int row) {
    int ink = 0;
    for (int y = 20 + row * 30 + 1; y < 20 + row * 30 + 29; ++y)
      for (int x = 360; x < 420; ++x) ink += hl::ScreenPixel(list, x, y) != kWhite;
    return ink;
  };
  list.m_percentOffset = CPoint(4, 7);
  list.m_percentSize = CSize(52, 16);
  list.Invalidate();
  hl::Pump();
  EXPECT_GT(inkInCell(0), 0);
  list.m_percentOffset = CPoint(60, 7);
  list.Invalidate();
  hl::Pump();
  EXPECT_EQ(inkInCell(0), 0);
}

TEST_F(TaskList, EachStatusShowsItsFrameOfTheStrip) {
  struct Case {
    const wchar_t *status, *column14, *column16;
    int frame;
  } cases[] = {
      {L"R", L"", L"", 0}, {L"R", L"", L"1", 4}, {L"R", L"x", L"2", 0}, {L"W", L"", L"", 2},  {L"S", L"", L"", 1},
      {L"C", L"", L"", 5}, {L"P", L"", L"", 6},  {L"E", L"", L"", 3},   {L"J", L"", L"", 4},  {L"D", L"", L"", 3},
      {L"Q", L"x", L"", 3}, {L"Q", L"", L"1", -1}, {L"", L"", L"", -1},   {L"r", L"", L"", -1}, {L"RR", L"", L"", -1},
  };
  const std::vector<COLORREF> colours = {RGB(200, 0, 0), RGB(0, 200, 0), RGB(0, 0, 200), RGB(200, 200, 0),
                                         RGB(0, 200, 200), RGB(200, 0, 200), RGB(90, 90, 90)};
  std::string strip = File("status.bmp");
  WriteStrip(strip, 16, 16, colours);
  CShowTaskListCtrl list;
  list.SetBGImage(Wide(strip), 7, 0, 0);
  list.m_rowHeight = 24;
  Make(list, 0, 300, 440, 17, 16);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    EXPECT_EQ(CShowTaskListCtrl::StatusFrame(c.status, c.column14, c.column16), c.frame) << i;
    int row = list.InsertItem(static_cast<int>(i), L"");
    list.SetItemText(row, 2, c.status);
    list.SetItemText(row, 14, c.column14);
    list.SetItemText(row, 16, c.column16);
  }
  hl::Pump();
  for (size_t i = 0; i < std::size(cases); ++i) {
    int top = 20 + static_cast<int>(i) * 24;
    COLORREF want = cases[i].frame < 0 ? kWhite : colours[static_cast<size_t>(cases[i].frame)];
    EXPECT_EQ(hl::ScreenPixel(list, 10 + 8, top + 6 + 8), want) << i;
    EXPECT_EQ(hl::ScreenPixel(list, 10 + 15, top + 6 + 15), want) << i;
    EXPECT_EQ(hl::ScreenPixel(list, 10 + 16, top + 6 + 8), kWhite) << i;
  }
  // A strip with fewer frames than a status asks for draws no icon there.
  list.SetBGImage(Wide(strip), 3, 0, 0);
  list.Invalidate();
  hl::Pump();
  EXPECT_EQ(hl::ScreenPixel(list, 18, 20 + 6 * 24 + 14), kWhite);  // "P", frame 6
  EXPECT_NE(hl::ScreenPixel(list, 18, 20 + 4 * 24 + 14), kWhite);  // "S", frame 1
}

// ---- drawing only what shows -------------------------------------------------------------------

TEST_F(TaskList, DrawingOnlyTheRowsThatShowGivesTheSamePixelsAsDrawingEveryRow) {
  std::string strip = File("status.bmp");
  WriteStrip(strip, 16, 40, {RGB(200, 0, 0), RGB(0, 200, 0), RGB(0, 0, 200), RGB(200, 200, 0), RGB(9, 9, 9)});
  auto setUp = [&](CShowTaskListCtrl& list, int x) {
    // Icons taller than a row and reaching above it, percentage texts
    // above their rows, a taller only selected row.
    list.SetBGImage(Wide(strip), 5, 0, -18);
    list.m_selectedRowHeight = 44;
    list.m_percentOffset = CPoint(2, -9);
    list.m_percentSize = CSize(36, 20);
    ASSERT_TRUE(list.Create(WS_VISIBLE | WS_CHILD | LVS_REPORT, RECT{x, 10, x + 300, 250}, &parent, kListId));
    list.SetFrameFont(L"DejaVu Sans", 12);
    for (int c = 0; c < 7; ++c) list.InsertColumn(c, L"", LVCFMT_LEFT, 40);  // no horizontal bar
    const wchar_t* statuses[] = {L"R", L"S", L"W", L"E", L"J"};
    for (int i = 0; i < 300; ++i) {
      list.InsertItem(i, (L"task " + std::to_wstring(i)).c_str());
      list.SetItemText(i, 2, statuses[i % 5]);
      list.SetItemText(i, 5, std::to_wstring(i % 100).c_str());
    }
    list.SetItemState(150, LVIS_SELECTED, LVIS_SELECTED);
    hl::Pump();
  };
  CShowTaskListCtrl culled;
  CEveryRowTaskList every;
  setUp(culled, 0);
  setUp(every, 320);
  // Rows whose top lies just below the client area (2180: at its bottom
  // edge, 2775 and 4469: 5 pixels below) reach into it with their line,
  // icon and percentage text.
  for (int pos : {0, 2180, 2775, 4417, 4469, 8800}) {
    SCOPED_TRACE(pos);
    for (CShowTaskListCtrl* list : {static_cast<CShowTaskListCtrl*>(&culled), static_cast<CShowTaskListCtrl*>(&every)}) {
      list->m_vScroll.SetScrollPos(pos);
      list->Invalidate();
    }
    hl::Pump();
    ASSERT_EQ(culled.m_vScroll.GetScrollPos(), pos);
    ASSERT_EQ(every.m_vScroll.GetScrollPos(), pos);
    ASSERT_FALSE(Shown(culled.m_hScroll));
    int wrong = 0;
    for (int y = 20; y < 240; ++y)
      for (int x = 0; x < 284; ++x)
        if (hl::ScreenPixel(culled, x, y) != hl::ScreenPixel(every, x, y) && ++wrong < 4)
          ADD_FAILURE() << x << "," << y;
    EXPECT_EQ(wrong, 0);
  }
}

// ---- odd settings --------------------------------------------------------------------------------

TEST_F(TaskList, OddSettingsAndRowDataNeverBreakIt) {
  struct Case {
    int rowHeight, selectedHeight, headerHeight, barSize, statusCount;
  } cases[] = {
      {0, 0, 20, 16, 7},     {-30, -5, 20, 16, 0},  {30, 100000, 20, 16, 7},  {30, 30, -50, 16, 7},
      {30, 30, 1000, 16, 7}, {30, 30, 20, 0, 7},    {30, 30, 20, -16, 7},     {1, 1, 0, 400, 1},
      {std::numeric_limits<int>::max(), std::numeric_limits<int>::max(), std::numeric_limits<int>::max(), 16, 7},
  };
  std::string strip = File("status.bmp");
  WriteStrip(strip, 16, 16, {RGB(200, 0, 0), RGB(0, 200, 0)});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rowHeight);
    CShowTaskListCtrl list;
    list.m_rowHeight = c.rowHeight;
    list.m_selectedRowHeight = c.selectedHeight;
    list.m_headerHeight = c.headerHeight;
    list.m_vScrollWidth = list.m_hScrollHeight = c.barSize;
    list.SetBGImage(Wide(strip), c.statusCount, 0, 0);
    list.m_percentOffset = CPoint(std::numeric_limits<int>::min() / 2, std::numeric_limits<int>::max() / 2);
    Make(list, 0, 300, 200, 9, 40);
    const wchar_t* statuses[] = {L"R", L"J", L"", L"\x00e9\x4e2d", L"P"};
    for (int i = 0; i < 20; ++i) {
      list.InsertItem(i, std::wstring(static_cast<size_t>(i * 50), L'w').c_str());
      list.SetItemText(i, 2, statuses[i % 5]);
      list.SetItemText(i, 5, std::wstring(static_cast<size_t>(i * 100), L'5').c_str());
      list.SetItemText(i, 6 + i % 3, L"%");
    }
    list.MoveWindow(10, 10, 290, 190);
    hl::Pump();
    Click(list, 40, 60);
    Click(list, 40, 90, VK_SHIFT);
    hl::MouseDown(list.m_hWnd, 50, 180);
    hl::MouseMove(list.m_hWnd, 60, 5);
    hl::MouseUp(list.m_hWnd, 60, 5);
    hl::Click(list.m_hWnd, 45, 70, 3);
    hl::Wheel(list.m_hWnd, 50, 50, -WHEEL_DELTA);
    list.SendMessage(WM_HSCROLL, SB_BOTTOM, reinterpret_cast<LPARAM>(list.m_hScroll.m_hWnd));
    list.SendMessage(WM_VSCROLL, SB_BOTTOM, reinterpret_cast<LPARAM>(list.m_vScroll.m_hWnd));
    hl::MouseMove(list.m_hWnd, 100, 100);
    hl::Pump();
    hl::AdvanceClock(600);
    hl::Pump();
    for (int y : {-1000, 0, 19, 20, 100, 1000000})
      EXPECT_LT(list.HitTestRow(y), list.GetItemCount());
    list.DeleteAllItems();
    hl::Pump();
    list.DestroyWindow();
  }
}

// ---- the picture -----------------------------------------------------------------------------

// A task list as its owner dresses it: fonts, header, percentage cells,
// columns and a row of every status.
void DressTaskList(CShowTaskListCtrl& list, const std::wstring& pictures) {
  list.SetFrameFont(L"Tahoma", 12);
  list.SetFrameTextColor(RGB(40, 52, 66));
  list.m_percentOffset = CPoint(4, 7);
  list.m_percentSize = CSize(56, 16);
  list.m_header.SetFrameFont(L"Tahoma", 12);
  list.m_header.SetFrameTextColor(RGB(28, 56, 86));
  list.m_header.SetClipImage(pictures + L"/taskclip.png");
  struct Column {
    const wchar_t* title;
    int width;
  } columns[] = {{L"", 32},       {L"Name", 150}, {L"", 0},       {L"Size", 60},
                 {L"Speed", 70}, {L"", 0},       {L"Done", 64}, {L"Folder", 100}};
  for (int c = 0; c < 8; ++c) list.InsertColumn(c, columns[c].title, LVCFMT_LEFT, columns[c].width);
  struct Row {
    const wchar_t *status, *name, *size, *speed, *value, *done, *folder, *flag14, *flag16;
  } rows[] = {
      {L"R", L"Holiday pictures 2025.tar", L"1.2 GB", L"2.1 MB/s", L"", L"37%", L"/share/pictures", L"", L""},
      {L"R", L"Office laptop backup", L"48 GB", L"5.8 MB/s", L"", L"12%", L"/share/backup/laptop", L"", L"1"},
      {L"J", L"Music library", L"8.4 GB", L"3.3 MB/s", L"64", L"", L"/share/music", L"", L""},
      {L"W", L"Videos from the phone", L"3.1 GB", L"", L"", L"0%", L"/share/videos/phone", L"", L""},
      {L"S", L"Scanned documents", L"240 MB", L"", L"", L"25%", L"/share/documents", L"", L""},
      {L"P", L"Firmware 2.4.1", L"18 MB", L"", L"", L"80%", L"/share/firmware", L"", L""},
      {L"C", L"Travel guide.pdf", L"12 MB", L"", L"", L"100%", L"/share/books", L"", L""},
      {L"E", L"Camera card import", L"2.2 GB", L"", L"", L"failed", L"/share/pictures/camera", L"", L""},
      {L"D", L"Old drafts", L"96 MB", L"", L"", L"", L"/share/documents/drafts/2019 and older", L"", L""},
      {L"Q", L"Shared with guests", L"1.1 GB", L"", L"", L"", L"/share/guests", L"x", L""},
  };
  for (const Row& r : rows) {
    int i = list.InsertItem(list.GetItemCount(), L"");
    const wchar_t* texts[] = {L"", r.name, r.status, r.size, r.speed, r.value, r.done, r.folder};
    for (int c = 1; c < 8; ++c) list.SetItemText(i, c, texts[c]);
    list.SetItemText(i, 14, r.flag14);
    list.SetItemText(i, 16, r.flag16);
  }
}

TEST_F(TaskList, PictureOfAGalleryTaskListWithABandAndATip) {
  const std::string source = LANSCOUT_SOURCE_DIR;
  RegisterSkinnedDialogTemplate();
  testsupport::ScopedEnv data("XDG_DATA_HOME", temp.path().c_str());
  CSkinnedTestDlg dlg;
  dlg.layoutPath = InstallLayout(temp.path(), source + "/tests/skin/gallery/tasklist.xml",
                                 source + "/tests/skin/gallery/Picture");
  ASSERT_TRUE(dlg.Create(kBasicDialogTemplate));
  auto* list = dynamic_cast<CShowTaskListCtrl*>(dlg.GetLayoutList(3002));
  ASSERT_NE(list, nullptr);
  DressTaskList(*list, Wide(temp.path()) + L"/lanscout/TesqaSearchTools/Picture");
  hl::Pump();
  // A band dragged from below the rows up into them, the mouse resting on
  // a folder the cell cuts; the owner has selected the music library.
  hl::MouseDown(list->m_hWnd, 250, 338);
  hl::MouseMove(list->m_hWnd, 440, 275);
  hl::Pump();
  list->SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
  hl::AdvanceClock(500);
  hl::Pump();
  ASSERT_TRUE(list->m_bandActive);
  ASSERT_TRUE(Shown(list->m_tip));
  EXPECT_EQ(*list->m_tip.m_text, L"/share/documents/drafts/2019 and older");

  std::string path = std::string(LANSCOUT_BINARY_DIR) + "/tests/skin/tasklist.png";
  ASSERT_TRUE(hl::SavePng(dlg, path));
  // The border, the selected row, an icon of each kind, the header.
  CRect r;
  list->GetWindowRect(&r);
  dlg.ScreenToClient(&r);
  EXPECT_EQ(hl::ScreenPixel(dlg, r.left, r.top + 100), RGB(126, 157, 185));
  EXPECT_EQ(hl::ScreenPixel(*list, 200, 20 + 2 * 30 + 3), kSelected);
  EXPECT_EQ(hl::ScreenPixel(list->m_header, 3, 0), RGB(0xA9, 0xBE, 0xD3));
  for (int row = 0; row < 10; ++row) EXPECT_NE(hl::ScreenPixel(*list, 12, 20 + row * 30 + 14), kWhite) << row;
  // The band adds the rows it covers to the owner's selection.
  hl::MouseUp(list->m_hWnd, 440, 275);
  hl::Pump();
  EXPECT_EQ(Selected(*list), (std::vector<int>{2, 8, 9}));
}

}  // namespace
