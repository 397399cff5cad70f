// The main window from the keyboard alone, in its modal run on the headless
// backend (the dialog keyboard works only there): the focus order and what
// it skips, Tab and Shift+Tab, the arrow keys before any click, Space and
// Enter on buttons, Enter on a row (opens it, never ends the window),
// Escape, where the focus goes when its button is disabled, and the focus
// marks as the display shows them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/recorder.h"
#include "mainwindow/window_fixture.h"
#include "platform/drivers/headless/headless.h"

using namespace mwtest;
using testsupport::CommandRecorder;
using testsupport::RecordedStart;
namespace hl = platform::headless;

namespace {

// The focused control by its layout id, 0 for none, -1 for another window.
int FocusedId(CLanscoutDlg& dlg) {
  HWND focus = ::GetFocus();
  if (!focus) return 0;
  if (::GetParent(focus) != dlg.m_hWnd) return -1;
  return ::GetDlgCtrlID(focus);
}

// Runs the loop as the window's own run does: keys first offered to the
// dialog keyboard (PreTranslateMessage), the rest dispatched.
void DialogPump(CLanscoutDlg& dlg) {
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (dlg.m_hWnd && dlg.PreTranslateMessage(&msg)) continue;
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
}

void Press(CLanscoutDlg& dlg, UINT vk, bool shift = false) {
  if (shift) {
    hl::KeyDown(VK_SHIFT);
    DialogPump(dlg);
  }
  hl::Key(vk);
  DialogPump(dlg);
  if (shift) {
    hl::KeyUp(VK_SHIFT);
    DialogPump(dlg);
  }
}

// Tab (or Shift+Tab) `times` times; the ids focused after each press.
std::vector<int> TabWalk(CLanscoutDlg& dlg, int times, bool back) {
  std::vector<int> ids;
  for (int i = 0; i < times; ++i) {
    Press(dlg, VK_TAB, back);
    ids.push_back(FocusedId(dlg));
  }
  return ids;
}

COLORREF Rgb(int r, int g, int b) { return RGB(r, g, b); }

// The layouts' caption colour (the buttons' focus outline) and the list's
// row text colour (its focus outline).
const COLORREF kCaption = Rgb(244, 245, 247);
const COLORREF kRowText = Rgb(6, 65, 105);

// Whether a dotted outline in `color` runs along the top edge of `ring`
// (client coordinates of `hwnd`): dots on every other pixel from the
// corner, other colours between them.
bool DottedTopEdge(HWND hwnd, RECT ring, COLORREF color) {
  for (int x = ring.left; x < ring.right - 1; ++x) {
    bool dot = (x - ring.left) % 2 == 0;
    if ((hl::ScreenPixel(hwnd, x, ring.top) == color) != dot) return false;
  }
  return true;
}

bool DottedLeftEdge(HWND hwnd, RECT ring, COLORREF color) {
  // Counted from the bottom-left corner, where the round ends.
  int steps = 2 * (ring.right - ring.left) + (ring.bottom - ring.top) - 2;
  for (int y = ring.bottom - 2; y > ring.top; --y, ++steps) {
    bool dot = steps % 2 == 0;
    if ((hl::ScreenPixel(hwnd, ring.left, y) == color) != dot) return false;
  }
  return true;
}

RECT ButtonRing(CLanscoutDlg& dlg, int id) {
  CRect r;
  dlg.GetLayoutButton(id)->GetClientRect(&r);
  r.DeflateRect(2, 2);
  return r;
}

bool ShowsFocusOutline(CLanscoutDlg& dlg, int id) {
  HWND button = *dlg.GetLayoutButton(id);
  RECT ring = ButtonRing(dlg, id);
  return DottedTopEdge(button, ring, kCaption) && DottedLeftEdge(button, ring, kCaption);
}

// The list's row area below the header, in its client coordinates.
RECT RowArea(CLanscoutDlg& dlg) {
  CListCtrl* list = dlg.GetLayoutList(IDC_DEVICE_LIST);
  CRect client, header;
  list->GetClientRect(&client);
  list->GetHeaderCtrl()->GetWindowRect(&header);
  list->ScreenToClient(&header);
  return RECT{client.left, header.bottom, client.right, client.bottom};
}

class Keyboard : public MainWindowTest {
 protected:
  // A modal run driven by steps, each run when the loop would wait (after
  // the input of the step before has been handled).
  INT_PTR Run(CLanscoutDlg& dlg, std::vector<std::function<void()>> steps) {
    for (auto& step : steps) hl::OnIdle(std::move(step));
    return dlg.DoModal();
  }
};

TEST_F(Keyboard, EveryActionByKeysAloneWithTheFocusOrderSkippingDisabledButtons) {
  CommandRecorder recorder({"xdg-open", "gio", "umount"});
  testsupport::ScopedEnv noBus("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
  CLanscoutDlg dlg;
  Open(dlg);
  // At start the list has the focus; during the countdown only Close of
  // the buttons is enabled, so the walk is list, Close, list.
  EXPECT_EQ(FocusedId(dlg), IDC_DEVICE_LIST);
  EXPECT_EQ(TabWalk(dlg, 2, false), (std::vector<int>{IDC_CLOSE, IDC_DEVICE_LIST}));
  EXPECT_EQ(TabWalk(dlg, 2, true), (std::vector<int>{IDC_CLOSE, IDC_DEVICE_LIST}));
  Report("D1", "10.1.0.1", "den", "NAS-1");
  Report("D2", "10.1.0.2", "car", "NAS-2");
  Tick();

  // The first Down selects the top row without any click, and a selected
  // row enables Log In and My Storage as a click does.
  ASSERT_EQ(dlg.GetSelectedRow(), -1);
  Press(dlg, VK_DOWN);
  EXPECT_EQ(dlg.GetSelectedRow(), 0);
  EXPECT_TRUE(dlg.GetLayoutButton(IDC_LOG_IN)->IsWindowEnabled());
  EXPECT_TRUE(dlg.GetLayoutButton(IDC_MY_STORAGE)->IsWindowEnabled());
  Press(dlg, VK_DOWN);
  EXPECT_EQ(dlg.GetSelectedRow(), 1);

  // Enter on the list opens the selected row; the window stays.
  Press(dlg, VK_RETURN);
  std::vector<RecordedStart> starts = recorder.WaitForStarts(1);
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].args, std::vector<std::string>{"http://10.1.0.1"});
  EXPECT_TRUE(dlg.IsWindowVisible());
  recorder.Clear();

  // Refresh is still disabled: Log In, My Storage, Close, list, and back.
  EXPECT_EQ(TabWalk(dlg, 4, false), (std::vector<int>{IDC_LOG_IN, IDC_MY_STORAGE, IDC_CLOSE, IDC_DEVICE_LIST}));
  EXPECT_EQ(TabWalk(dlg, 2, true), (std::vector<int>{IDC_CLOSE, IDC_MY_STORAGE}));
  // Space on My Storage presses it.
  Press(dlg, VK_SPACE);
  starts = recorder.WaitForStarts(1);
  ASSERT_FALSE(starts.empty());
  EXPECT_EQ(starts.back().program, "xdg-open");
  EXPECT_EQ(starts.back().args, std::vector<std::string>{"smb://10.1.0.1/"});
  recorder.Clear();

  // Up in the list, then Tab to Log In and Enter.
  TabWalk(dlg, 2, false);  // Close, list
  Press(dlg, VK_UP);
  EXPECT_EQ(dlg.GetSelectedRow(), 0);
  EXPECT_EQ(TabWalk(dlg, 1, false), std::vector<int>{IDC_LOG_IN});
  Press(dlg, VK_RETURN);
  starts = recorder.WaitForStarts(1);
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].args, std::vector<std::string>{"http://10.1.0.2"});
  recorder.Clear();

  // The end of the countdown brings Refresh into the order.
  Tick(9);
  ASSERT_TRUE(dlg.GetLayoutButton(IDC_REFRESH)->IsWindowEnabled());
  EXPECT_EQ(TabWalk(dlg, 1, false), std::vector<int>{IDC_REFRESH});
  // Space on Refresh searches again: Refresh is disabled at once, and the
  // focus goes back to the list instead of nowhere.
  Press(dlg, VK_SPACE);
  EXPECT_FALSE(dlg.GetLayoutButton(IDC_REFRESH)->IsWindowEnabled());
  EXPECT_EQ(dlg.GetLayoutList(IDC_DEVICE_LIST)->GetItemCount(), 0);
  EXPECT_EQ(FocusedId(dlg), IDC_DEVICE_LIST);
  // A disabled button cannot be given the focus, nor pressed.
  dlg.GetLayoutButton(IDC_LOG_IN)->SetFocus();
  EXPECT_EQ(FocusedId(dlg), IDC_DEVICE_LIST);
  // Enter on the list with no row selected does nothing at all.
  Press(dlg, VK_RETURN);
  EXPECT_TRUE(dlg.IsWindowVisible());
  EXPECT_TRUE(recorder.WaitForStarts(1, std::chrono::milliseconds(300)).empty());
}

TEST_F(Keyboard, EnterOnASelectedRowOpensItAndTheRunGoesOn) {
  CommandRecorder recorder({"xdg-open"});
  CLanscoutDlg dlg;
  INT_PTR result = Run(dlg, {[] {
                               Report("D1", "10.1.0.7", "den", "NAS-1");
                               hl::AdvanceClock(kCountdownPeriodMs);  // the first tick lists it
                             },
                             [] { hl::Key(VK_DOWN); }, [] { hl::Key(VK_RETURN); },
                             [&] {
                               EXPECT_EQ(recorder.WaitForStarts(1).size(), 1u);
                               hl::Key(VK_ESCAPE);
                             }});
  EXPECT_EQ(result, IDCANCEL);
  std::vector<RecordedStart> starts = recorder.Starts();
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].args, std::vector<std::string>{"http://10.1.0.7"});
}

TEST_F(Keyboard, EnterOnTheFocusedCloseButtonAndEscapeEndTheRun) {
  struct Case {
    const char* how;
    std::vector<UINT> keys;
  };
  const Case cases[] = {
      {"Escape in the list", {VK_ESCAPE}},
      {"Enter on Close", {VK_TAB, VK_RETURN}},
      {"Space on Close", {VK_TAB, VK_SPACE}},
  };
  for (const Case& c : cases) {
    CLanscoutDlg dlg;
    std::vector<std::function<void()>> steps;
    for (UINT vk : c.keys) steps.push_back([vk] { hl::Key(vk); });
    EXPECT_EQ(Run(dlg, steps), IDCANCEL) << c.how;
    EXPECT_EQ(dlg.m_hWnd, nullptr) << c.how;
  }
}

TEST_F(Keyboard, FocusMarksFollowTheFocusInTheSkinsColours) {
  const std::string out = std::string(LANSCOUT_BINARY_DIR) + "/tests/mainwindow/";
  CLanscoutDlg dlg;
  Open(dlg);
  HWND list = *dlg.GetLayoutList(IDC_DEVICE_LIST);
  // The empty list with the focus: a dotted ring inside its row area.
  RECT area = RowArea(dlg);
  RECT ring = area;
  InflateRect(&ring, -1, -1);
  EXPECT_TRUE(DottedTopEdge(list, ring, kRowText));
  EXPECT_TRUE(DottedLeftEdge(list, ring, kRowText));
  EXPECT_TRUE(hl::SavePng(dlg, out + "focus-empty-list.png"));

  Report("D1", "10.1.0.1", "den", "NAS-1");
  Report("D2", "10.1.0.2", "car", "NAS-2");
  Tick(10);
  Press(dlg, VK_DOWN);
  // A focused row: the ring is around the row, no longer around the area.
  CRect row;
  dlg.GetLayoutList(IDC_DEVICE_LIST)->GetItemRect(0, &row, LVIR_BOUNDS);
  EXPECT_TRUE(DottedTopEdge(list, RECT{row.left, row.top, row.left + 200, row.bottom}, kRowText));
  EXPECT_NE(hl::ScreenPixel(list, ring.left, ring.bottom - 2), kRowText);
  EXPECT_NE(hl::ScreenPixel(list, ring.left, ring.bottom - 3), kRowText);
  EXPECT_TRUE(hl::SavePng(dlg, out + "focus-row.png"));
  // No button shows a mark while the list has the focus.
  for (int id : {IDC_LOG_IN, IDC_REFRESH, IDC_MY_STORAGE}) EXPECT_FALSE(ShowsFocusOutline(dlg, id)) << id;

  // Log In with the focus: the dotted outline inside, its frame still the
  // normal one; the row keeps its selection but loses its ring.
  Press(dlg, VK_TAB);
  EXPECT_TRUE(ShowsFocusOutline(dlg, IDC_LOG_IN));
  EXPECT_EQ(ShownButtonFrame(*dlg.GetLayoutButton(IDC_LOG_IN)), 0);
  EXPECT_FALSE(ShowsFocusOutline(dlg, IDC_REFRESH));
  EXPECT_FALSE(DottedTopEdge(list, RECT{row.left, row.top, row.left + 200, row.bottom}, kRowText));
  EXPECT_TRUE(hl::SavePng(dlg, out + "focus-log-in.png"));
  // Held Space: the pressed frame with the outline on it.
  hl::KeyDown(VK_SPACE);
  DialogPump(dlg);
  EXPECT_EQ(ShownButtonFrame(*dlg.GetLayoutButton(IDC_LOG_IN)), 2);
  EXPECT_TRUE(ShowsFocusOutline(dlg, IDC_LOG_IN));
  EXPECT_TRUE(hl::SavePng(dlg, out + "focus-log-in-pressed.png"));
  // Tab away while it is held: no click, the mark moves on.
  Press(dlg, VK_TAB);
  hl::KeyUp(VK_SPACE);
  DialogPump(dlg);
  EXPECT_EQ(ShownButtonFrame(*dlg.GetLayoutButton(IDC_LOG_IN)), 0);
  EXPECT_FALSE(ShowsFocusOutline(dlg, IDC_LOG_IN));
  EXPECT_TRUE(ShowsFocusOutline(dlg, IDC_REFRESH));

  // The close button is too small for an outline: it shows its hover frame
  // (red) while it has the focus, its normal one (light) otherwise.
  HWND close = *dlg.GetLayoutButton(IDC_CLOSE);
  const COLORREF hoverRed = PicturePixel("close.png", 11 + 1, 5);
  EXPECT_NE(hl::ScreenPixel(close, 1, 5), hoverRed);
  TabWalk(dlg, 2, false);  // My Storage, Close
  ASSERT_EQ(FocusedId(dlg), IDC_CLOSE);
  EXPECT_EQ(hl::ScreenPixel(close, 1, 5), hoverRed);
  EXPECT_TRUE(hl::SavePng(dlg, out + "focus-close.png"));
}

}  // namespace
