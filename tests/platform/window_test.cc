// The window layer on the headless backend: the tree and its messages, the
// loop, painting, timers, modal runs, input, subclassing, z-order and the
// desktop queries.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/kernel/version.h"
#include "ui_fixture.h"

using namespace uitest;
namespace hl = platform::headless;

namespace {

// Keeps, in their logged order, the entries whose part after the first colon equals one of keep
// exactly. For "P:NCCREATE" the part is "NCCREATE", so keep {"CREATE"} drops it and keeps only
// "P:CREATE". An entry with no colon gives find npos, and npos + 1 wraps to 0, so the whole entry
// is compared.
std::vector<std::string> Only(const std::vector<std::string>& log, const std::vector<std::string>& keep) {
  std::vector<std::string> out;
  for (const std::string& e : log) {
    std::string m = e.substr(e.find(':') + 1);
    if (std::find(keep.begin(), keep.end(), m) != keep.end()) out.push_back(e);
  }
  return out;
}

using Windows = UiTest;

// Each logged entry carries the name given to its recorder, so the order of P and C entries shows
// which window got each message.
TEST_F(Windows, CreationAndDestructionSendTheirMessagesInOrder) {
  CRecorder parent(&log, "P"), child(&log, "C");
  HWND p = Top(parent, 10, 10, 200, 100);
  HWND c = Child(child, parent, 7, RECT{5, 5, 50, 30});
  ASSERT_TRUE(p && c);
  // The parent's whole sequence comes before the child's because Child is called only after Top
  // has returned.
  std::vector<std::string> created = {"P:NCCREATE", "P:NCCALCSIZE", "P:CREATE", "P:SIZE", "P:MOVE",
                                      "C:NCCREATE", "C:NCCALCSIZE", "C:CREATE", "C:SIZE", "C:MOVE"};
  EXPECT_EQ(Only(log, {"NCCREATE", "NCCALCSIZE", "CREATE", "SIZE", "MOVE"}), created);
  EXPECT_EQ(GetDlgItem(p, 7), c);
  EXPECT_EQ(GetDlgCtrlID(c), 7);
  EXPECT_EQ(GetParent(c), p);
  log.clear();
  // Only the parent is destroyed here; the child goes with it.
  EXPECT_TRUE(DestroyWindow(p));
  // WM_DESTROY from the parent down, WM_NCDESTROY from the children up.
  EXPECT_EQ(Only(log, {"DESTROY", "NCDESTROY"}),
            (std::vector<std::string>{"P:DESTROY", "C:DESTROY", "C:NCDESTROY", "P:NCDESTROY"}));
  EXPECT_FALSE(IsWindow(p));
  EXPECT_FALSE(IsWindow(c));
  // Destruction also clears the wrapper's handle.
  EXPECT_EQ(parent.m_hWnd, nullptr);
  // A new window never takes over a dead handle.
  CRecorder again(&log, "A");
  HWND a = Top(again, 0, 0, 10, 10);
  EXPECT_NE(a, p);
  EXPECT_FALSE(IsWindow(p));
}

// An OnCreate answer of -1 must make CreateEx fail and leave m_hWnd null.
class CFailingCreate : public CWnd {
 protected:
  int OnCreate(LPCREATESTRUCTW) override { return -1; }
};

TEST_F(Windows, CreateAnswerOfMinusOneMeansNoWindow) {
  CFailingCreate w;
  EXPECT_FALSE(w.CreateEx(0, PlainClass(), L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
  EXPECT_EQ(w.m_hWnd, nullptr);
  // A class name that was never registered gives no window and sets ERROR_CANNOT_FIND_WND_CLASS.
  EXPECT_EQ(CreateWindowExW(0, L"NoSuchClass", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
            nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANNOT_FIND_WND_CLASS));
}

TEST_F(Windows, ClassesAreNamedWithoutRegardToCaseAndKeepTheirCursor) {
  WNDCLASSW wc{};
  // The lowercase name still finds PlainClass's class, whose procedure is DefWindowProcW.
  ASSERT_TRUE(GetClassInfoW(nullptr, L"testplain", &wc));
  EXPECT_EQ(wc.lpfnWndProc, &DefWindowProcW);
  WNDCLASSW hand = wc;
  hand.lpszClassName = L"TestHand";
  hand.hCursor = LoadCursorW(nullptr, IDC_HAND);
  EXPECT_NE(RegisterClassW(&hand), 0);
  // Registering a name a second time gives 0, yet AfxRegisterClass on the next line still reports
  // success for the existing class.
  EXPECT_EQ(RegisterClassW(&hand), 0);  // already there
  EXPECT_TRUE(AfxRegisterClass(&hand));  // fine for the class library
  CWnd top;
  Top(top, 0, 0, 100, 100);
  CWnd child;
  ASSERT_TRUE(Child(child, top, 1, RECT{0, 0, 50, 50}, WS_CHILD | WS_VISIBLE, L"TestHand"));
  wchar_t name[64];
  // 8 is the length of "TestHand" without its terminator.
  EXPECT_EQ(GetClassNameW(child, name, 64), 8);
  EXPECT_STREQ(name, L"TestHand");
  hl::MouseMove(child, 10, 10);
  hl::Pump();
  // The top-level's display cursor follows the class of the window under the mouse, here the
  // child's TestHand class; over the parent's own area it goes back to 0.
  EXPECT_EQ(hl::StateOf(top).cursor, 1);  // hand
  hl::MouseMove(top, 80, 80);
  hl::Pump();
  EXPECT_EQ(hl::StateOf(top).cursor, 0);
}

TEST_F(Windows, GeometryShowAndEnable) {
  CRecorder top(&log, "T"), child(&log, "C");
  Top(top, 100, 50, 300, 200);
  Child(child, top, 1, RECT{10, 20, 60, 50}, WS_CHILD | WS_VISIBLE | WS_BORDER);
  RECT r;
  GetClientRect(child, &r);
  // The child's rectangle {10, 20, 60, 50} is 50 x 30; a one-pixel border on each side leaves 48 x
  // 28.
  EXPECT_EQ(r.right, 48);  // one-pixel border on each side
  EXPECT_EQ(r.bottom, 28);
  GetWindowRect(child, &r);
  // Screen position is the parent's origin plus the child's offset: 100 + 10 = 110 and 50 + 20 =
  // 70. The client origin lies one border pixel further in, at 111, 71.
  EXPECT_EQ(r.left, 110);
  EXPECT_EQ(r.top, 70);
  POINT p{0, 0};
  ClientToScreen(child, &p);
  EXPECT_EQ(p.x, 111);
  EXPECT_EQ(p.y, 71);
  log.clear();
  MoveWindow(child, 5, 6, 70, 40, TRUE);
  // Moving and resizing together sends WM_SIZE and then WM_MOVE, synchronously, with no Pump.
  EXPECT_EQ(Only(log, {"SIZE", "MOVE"}), (std::vector<std::string>{"C:SIZE", "C:MOVE"}));
  GetWindowRect(child, &r);
  // The new x of 5 lands at 100 + 5 = 105 on the screen.
  EXPECT_EQ(r.left, 105);
  EXPECT_EQ(r.right - r.left, 70);
  log.clear();
  ShowWindow(child, SW_HIDE);
  EXPECT_FALSE(IsWindowVisible(child));
  ShowWindow(child, SW_SHOW);
  EXPECT_TRUE(IsWindowVisible(child));
  EXPECT_EQ(Only(log, {"SHOWWINDOW"}), (std::vector<std::string>{"C:SHOWWINDOW", "C:SHOWWINDOW"}));
  log.clear();
  EXPECT_FALSE(EnableWindow(child, FALSE));  // it was enabled
  EXPECT_TRUE(EnableWindow(child, TRUE));    // it was disabled
  EXPECT_EQ(Only(log, {"ENABLE"}), (std::vector<std::string>{"C:ENABLE", "C:ENABLE"}));
  EXPECT_TRUE(SetWindowTextW(child, L"text"));
  wchar_t buf[8];
  // A count of 3 leaves room for two characters and the terminator; the return value is the number
  // of characters copied.
  EXPECT_EQ(GetWindowTextW(child, buf, 3), 2);  // cut to the buffer
  EXPECT_STREQ(buf, L"te");
}

// For each style pair, AdjustWindowRectEx grows {0, 0, 80, 40} by the frame that style adds. A
// window created at that size must then have an 80 x 40 client area. Child styles are given top as
// their parent because WS_CHILD needs one.
TEST_F(Windows, AdjustWindowRectGivesTheSizeWhoseClientAreaIsTheRectangle) {
  struct Case {
    DWORD style, exStyle;
  } cases[] = {{WS_POPUP, 0},
               {WS_POPUP | WS_BORDER, 0},
               {WS_POPUP | WS_CAPTION, 0},  // the window manager draws that frame
               {WS_POPUP, WS_EX_CLIENTEDGE},
               {WS_CHILD | WS_BORDER, 0},
               {WS_CHILD | WS_BORDER, WS_EX_STATICEDGE}};
  CWnd top;
  Top(top, 0, 0, 300, 200);
  for (const Case& c : cases) {
    // Names the failing style pair in hex.
    SCOPED_TRACE(testing::Message() << std::hex << c.style << " " << c.exStyle);
    RECT r{0, 0, 80, 40};
    ASSERT_TRUE(AdjustWindowRectEx(&r, c.style, FALSE, c.exStyle));
    HWND h = CreateWindowExW(c.exStyle, PlainClass(), L"", c.style | WS_VISIBLE, 0, 0, r.right - r.left,
                             r.bottom - r.top, (c.style & WS_CHILD) ? top.m_hWnd : nullptr, nullptr, nullptr,
                             nullptr);
    ASSERT_TRUE(h);
    RECT client;
    GetClientRect(h, &client);
    EXPECT_EQ(client.right, 80);
    EXPECT_EQ(client.bottom, 40);
    DestroyWindow(h);
  }
}

using Messages = UiTest;

// Logs every message through the recorder, then answers WM_USER with twice its wParam, so sending
// 21 gives 42.
class CAnswer : public CRecorder {
 public:
  using CRecorder::CRecorder;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    LRESULT r = CRecorder::WindowProc(message, wParam, lParam);
    return message == WM_USER ? static_cast<LRESULT>(wParam * 2) : r;
  }
};

TEST_F(Messages, SendRunsAtOncePostWaitsForTheLoop) {
  CAnswer w(&log, "W");
  Top(w, 0, 0, 10, 10);
  log.clear();
  // SendMessageW calls the procedure before it returns, so the entry is already in the log.
  EXPECT_EQ(SendMessageW(w, WM_USER, 21, 0), 42);
  EXPECT_EQ(log, (std::vector<std::string>{"W:USER"}));
  log.clear();
  EXPECT_TRUE(PostMessageW(w, WM_USER + 1, 0, 0));
  EXPECT_TRUE(PostMessageW(w, WM_USER + 2, 0, 0));
  // Posted messages sit in the queue until the loop runs; Pump then delivers them in the order
  // they were posted.
  EXPECT_TRUE(log.empty());
  hl::Pump();
  EXPECT_EQ(Only(log, {"USER+1", "USER+2"}), (std::vector<std::string>{"W:USER+1", "W:USER+2"}));
  // A message posted to a window that is gone is dropped.
  PostMessageW(w, WM_USER + 1, 0, 0);
  HWND h = w.m_hWnd;
  DestroyWindow(h);
  log.clear();
  hl::Pump();
  EXPECT_TRUE(Only(log, {"USER+1"}).empty());
}

// The other thread posts after 50 ms, so GetMessageW must block on an empty queue and wake when
// the post arrives.
TEST_F(Messages, PostFromAnotherThreadWakesAWaitingLoop) {
  CRecorder w(&log, "W");
  Top(w, 0, 0, 10, 10);
  // Drains the creation messages first, so the first message fetched is the one posted from the
  // thread.
  hl::Pump();
  HWND h = w.m_hWnd;
  std::thread poster([h] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    PostMessageW(h, WM_USER + 2, 0, 0);
  });
  MSG msg;
  ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 2));
  poster.join();
}

TEST_F(Messages, QuitEndsTheLoopWithItsCode) {
  PostQuitMessage(5);
  MSG msg;
  // WM_QUIT makes GetMessageW return FALSE and carries the code 5 in wParam.
  EXPECT_FALSE(GetMessageW(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.wParam, 5u);
}

using Paint = UiTest;

// One invalidation asks for an erase and one does not; they merge into a single paint, and the
// erase request is kept. The recorder's PAINT entry comes before ERASEBKGND, which shows the erase
// being sent while the paint is handled.
TEST_F(Paint, InvalidationsMergeIntoOneEraseAndOnePaint) {
  CRecorder w(&log, "W");
  Top(w, 0, 0, 100, 100);
  hl::Pump();
  log.clear();
  RECT first{10, 10, 20, 20};
  InvalidateRect(w, &first, TRUE);
  RECT second{30, 40, 50, 60};
  InvalidateRect(w, &second, FALSE);
  EXPECT_TRUE(log.empty());  // nothing before the loop runs
  hl::Pump();
  EXPECT_EQ(Only(log, {"ERASEBKGND", "PAINT"}), (std::vector<std::string>{"W:PAINT", "W:ERASEBKGND"}));
  log.clear();
  // With no erase requested, the paint comes without WM_ERASEBKGND.
  InvalidateRect(w, &second, FALSE);
  hl::Pump();
  EXPECT_EQ(Only(log, {"ERASEBKGND", "PAINT"}), (std::vector<std::string>{"W:PAINT"}));
  // UpdateWindow paints at once.
  log.clear();
  // UpdateWindow delivers the pending paint without Pump.
  InvalidateRect(w, nullptr, TRUE);
  UpdateWindow(w);
  EXPECT_EQ(Only(log, {"PAINT"}), (std::vector<std::string>{"W:PAINT"}));
}

// A paint handler that logs and keeps the rcPaint and fErase it was given, then fills the whole
// client area with its colour. CPaintDC is constructed before PAINT is logged, so any erase sent
// from the paint start is logged before PAINT.
class CPaintLog : public CWnd {
 public:
  CPaintLog(std::vector<std::string>* log, std::string name, COLORREF c) : log_(log), name_(name), color_(c) {}
  RECT lastPaint{};
  BOOL lastErase = FALSE;

 protected:
  // TRUE tells the paint that the background was erased here.
  BOOL OnEraseBkgnd(CDC*) override {
    log_->push_back(name_ + ":ERASEBKGND");
    return TRUE;
  }
  void OnPaint() override {
    CPaintDC dc(this);
    log_->push_back(name_ + ":PAINT");
    lastPaint = dc.m_ps.rcPaint;
    lastErase = dc.m_ps.fErase;
    RECT r;
    GetClientRect(&r);
    dc.FillSolidRect(&r, color_);
  }

 private:
  std::vector<std::string>* log_;
  std::string name_;
  COLORREF color_;
};

TEST_F(Paint, EraseComesBeforePaintAndTheRectIsTheMergedArea) {
  CPaintLog w(&log, "W", RGB(0, 0, 255));
  Top(w, 0, 0, 100, 100);
  hl::Pump();
  log.clear();
  RECT a{10, 10, 20, 20}, b{30, 40, 50, 60};
  InvalidateRect(w, &a, TRUE);
  InvalidateRect(w, &b, TRUE);
  hl::Pump();
  EXPECT_EQ(log, (std::vector<std::string>{"W:ERASEBKGND", "W:PAINT"}));
  // The merged area is the bounding box of {10, 10, 20, 20} and {30, 40, 50, 60}, which is {10,
  // 10, 50, 60}.
  EXPECT_EQ(w.lastPaint.left, 10);
  EXPECT_EQ(w.lastPaint.top, 10);
  EXPECT_EQ(w.lastPaint.right, 50);
  EXPECT_EQ(w.lastPaint.bottom, 60);
  EXPECT_FALSE(w.lastErase);  // the handler erased
  // (45, 45) lies in neither invalidated rectangle but inside their bounding box, so the whole
  // merged rectangle reaches the screen.
  EXPECT_EQ(hl::ScreenPixel(w, 45, 45), RGB(0, 0, 255));
}

// Without WS_CLIPCHILDREN, the parent's paint covers the child, so the child must be painted again
// afterwards. With the style, the parent leaves the child's area alone and the child gets no new
// paint.
TEST_F(Paint, AParentPaintedOverItsChildrenRepaintsThemUnlessItClipsThem) {
  struct Case {
    DWORD parentStyle;
    bool childRepainted;
  } cases[] = {{WS_POPUP | WS_VISIBLE, true}, {WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, false}};
  for (const Case& c : cases) {
    log.clear();
    CPaintLog parent(&log, "P", RGB(255, 0, 0)), child(&log, "C", RGB(0, 255, 0));
    Top(parent, 0, 0, 100, 100, c.parentStyle);
    Child(child, parent, 1, RECT{10, 10, 40, 40});
    hl::Pump();
    EXPECT_EQ(log, (std::vector<std::string>{"P:ERASEBKGND", "P:PAINT", "C:ERASEBKGND", "C:PAINT"}));
    log.clear();
    InvalidateRect(parent, nullptr, TRUE);
    hl::Pump();
    std::vector<std::string> expected{"P:ERASEBKGND", "P:PAINT"};
    if (c.childRepainted) expected.insert(expected.end(), {"C:ERASEBKGND", "C:PAINT"});
    EXPECT_EQ(log, expected);
    // Either way the screen shows the child on top of the parent.
    EXPECT_EQ(hl::ScreenPixel(parent, 20, 20), RGB(0, 255, 0));
    EXPECT_EQ(hl::ScreenPixel(parent, 60, 60), RGB(255, 0, 0));
    parent.DestroyWindow();
  }
}

// Fills a 500 x 500 square starting at -50, -50, far beyond any client area, so the test can check
// what clipping keeps.
class CPainter : public CWnd {
 public:
  explicit CPainter(COLORREF c) : color_(c) {}

 protected:
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnPaint() override {
    CPaintDC dc(this);
    // Far more than the client area: the child is clipped to its rectangle.
    dc.FillSolidRect(-50, -50, 500, 500, color_);
  }

 private:
  COLORREF color_;
};

TEST_F(Paint, ChildrenAreClippedToTheirRectanglesAndOnlyTheDirtyPartIsPresented) {
  CPainter parent(RGB(255, 255, 255)), child(RGB(0, 0, 0));
  Top(parent, 0, 0, 100, 100);
  Child(child, parent, 1, RECT{20, 20, 30, 30});
  hl::Pump();
  // Right and bottom edges are exclusive: the child {20, 20, 30, 30} covers pixels 20 to 29, so 19
  // and 30 show the parent.
  EXPECT_EQ(hl::ScreenPixel(parent, 19, 19), RGB(255, 255, 255));
  EXPECT_EQ(hl::ScreenPixel(parent, 20, 20), RGB(0, 0, 0));
  EXPECT_EQ(hl::ScreenPixel(parent, 29, 29), RGB(0, 0, 0));
  EXPECT_EQ(hl::ScreenPixel(parent, 30, 30), RGB(255, 255, 255));
  // Resets the counters so that only the child's repaint is counted.
  hl::ResetPresentCounts(parent);
  InvalidateRect(child, nullptr, FALSE);
  hl::Pump();
  platform::headless::NativeState s = hl::StateOf(parent);
  EXPECT_EQ(s.presents, 1);
  EXPECT_EQ(s.presentedPixels, 100);  // the child's 10 x 10 pixels, nothing more
  EXPECT_EQ(s.lastPresented.left, 20);
  EXPECT_EQ(s.lastPresented.bottom, 30);
}

using Timers = UiTest;

// Timers run on the backend's virtual clock, which moves only through AdvanceClock or a waiting
// loop. NextTimeout gives the milliseconds to the next due timer, or -1 when none is set.
TEST_F(Timers, FireOnTheVirtualClockAndNeverPileUp) {
  CRecorder w(&log, "W");
  Top(w, 0, 0, 10, 10);
  hl::Pump();
  EXPECT_EQ(hl::NextTimeout(), -1);  // nothing to wake for
  log.clear();
  EXPECT_EQ(SetTimer(w, 1, 1000, nullptr), 1u);
  EXPECT_EQ(hl::NextTimeout(), 1000);
  // 999 ms is one short of the 1000 ms period; the next millisecond makes the timer due.
  hl::AdvanceClock(999);
  hl::Pump();
  EXPECT_TRUE(Only(log, {"TIMER"}).empty());
  hl::AdvanceClock(1);
  hl::Pump();
  EXPECT_EQ(Only(log, {"TIMER"}).size(), 1u);
  log.clear();
  hl::AdvanceClock(5000);  // five periods late: one WM_TIMER
  hl::Pump();
  EXPECT_EQ(Only(log, {"TIMER"}).size(), 1u);
  EXPECT_TRUE(KillTimer(w, 1));
  // A timer that is already killed cannot be killed again.
  EXPECT_FALSE(KillTimer(w, 1));
  log.clear();
  hl::AdvanceClock(5000);
  hl::Pump();
  EXPECT_TRUE(Only(log, {"TIMER"}).empty());
  EXPECT_EQ(hl::NextTimeout(), -1);
}

// A GetMessageW with an empty queue moves the virtual clock straight to the next timer instead of
// sleeping. The clock therefore reads exactly 250 ms later. Other messages are dispatched until
// the WM_TIMER comes.
TEST_F(Timers, AWaitingLoopJumpsToTheNextTimer) {
  CRecorder w(&log, "W");
  Top(w, 0, 0, 10, 10);
  hl::Pump();
  DWORD start = hl::Now();
  SetTimer(w, 3, 250, nullptr);
  MSG msg;
  do {
    ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
    DispatchMessageW(&msg);
  } while (msg.message != WM_TIMER);
  EXPECT_EQ(hl::Now() - start, 250u);
  EXPECT_EQ(msg.wParam, 3u);
}

using Modal = UiTest;

// Builds on template 9001 from RegisterTestTemplate and sets the title the tests search for. A
// nonzero endByTimer starts a 3000 ms timer, and OnTimer then ends the dialog with endByTimer as
// its result.
class CTestDialog : public CDialog {
 public:
  CTestDialog() : CDialog(9001u) {}
  std::vector<std::string> events;
  UINT endByTimer = 0;

 protected:
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    events.push_back("init");
    SetWindowText(L"Test Dialog");
    if (endByTimer) SetTimer(1, 3000);
    return TRUE;
  }
  void OnTimer(UINT_PTR) override { EndDialog(static_cast<int>(endByTimer)); }
};

// Registers the description under 9001, the id CTestDialog passes to CDialog; it must run before
// DoModal or the template is unknown.
void RegisterTestTemplate() {
  DLGTEMPLATE_DESC t{};
  t.style = WS_POPUP | WS_VISIBLE | DS_SETFONT;
  t.exStyle = WS_EX_APPWINDOW;
  t.cx = 160;
  t.cy = 100;
  t.pointSize = 9;
  t.faceName = L"MS Shell Dlg";
  platform::RegisterDialogTemplate(9001, t);
}

TEST_F(Modal, TheRunEndsByEnterEscapeCloseRequestOrEndDialog) {
  RegisterTestTemplate();
  struct Case {
    const char* name;
    // Case 4 calls EndDialog directly from the idle callback, with no message queued for the loop.
    int how;  // 0 Enter, 1 Escape, 2 close request, 3 EndDialog from a timer, 4 EndDialog while the loop waits
    INT_PTR result;
  } cases[] = {{"enter", 0, IDOK},  {"escape", 1, IDCANCEL}, {"close", 2, IDCANCEL},
               {"timer", 3, 42},    {"outside the queue", 4, 43}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CTestDialog dlg;
    if (c.how == 3) dlg.endByTimer = 42;
    // The idle callback drives each case once the dialog is up. It looks the dialog up by the
    // title that OnInitDialog sets.
    hl::OnIdle([&] {
      HWND h = FindWindowW(nullptr, L"Test Dialog");
      ASSERT_TRUE(h);
      EXPECT_TRUE(IsWindowVisible(h));
      if (c.how == 0) hl::Key(VK_RETURN);
      if (c.how == 1) hl::Key(VK_ESCAPE);
      if (c.how == 2) hl::CloseRequest(h);
      // As a message from another process ends it: handled while the loop
      // waits, with nothing in the queue.
      if (c.how == 4) EndDialog(h, 43);
    });
    DWORD start = hl::Now();
    EXPECT_EQ(dlg.DoModal(), c.result);
    // OnInitDialog ran exactly once.
    EXPECT_EQ(dlg.events, (std::vector<std::string>{"init"}));
    EXPECT_EQ(dlg.m_hWnd, nullptr);
    EXPECT_FALSE(FindWindowW(nullptr, L"Test Dialog"));
    if (c.how == 3) {
      // The timer case jumps the virtual clock by exactly the 3000 ms timer period.
      EXPECT_EQ(hl::Now() - start, 3000u);
    }
  }
}

TEST_F(Modal, TheFontADialogMakesFromItsTemplateGoesWithIt) {
  RegisterTestTemplate();
  HWND d = CreateDialogParamW(nullptr, MAKEINTRESOURCEW(9001), nullptr, nullptr, 0);
  ASSERT_TRUE(d);
  // The template's DS_SETFONT makes the dialog create a font, which it returns through WM_GETFONT.
  HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageW(d, WM_GETFONT, 0, 0));
  EXPECT_EQ(GetObjectType(font), static_cast<DWORD>(OBJ_FONT));
  DestroyWindow(d);
  // GetObjectType gives 0 once the font has been deleted together with the dialog.
  EXPECT_EQ(GetObjectType(font), 0u);
}

// Runs a modal loop inside its handler of WM_USER, holding temporary
// wrappers from before the run.
class CNestedRun : public CWnd {
 public:
  // Window whose modal loop runs inside the handler; set before WM_USER is sent.
  CWnd* modal = nullptr;
  HBRUSH brush = nullptr;
  // True when the wrapper taken before the run still holds the brush and is still the one
  // FromHandle returns.
  bool kept = false;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message != WM_USER) return CWnd::WindowProc(message, wParam, lParam);
    // FromHandle gives a temporary wrapper, taken here before the modal run goes idle.
    CBrush* held = CBrush::FromHandle(brush);
    // Ends the loop from its idle step; the posted WM_NULL wakes the waiting loop so that it sees
    // the end.
    hl::OnIdle([this] {
      modal->EndModalLoop(0);
      modal->PostMessage(WM_NULL);
    });
    modal->RunModalLoop();
    kept = held->m_hObject == brush && CBrush::FromHandle(brush) == held;
    return 0;
  }
};

TEST_F(Modal, TemporaryWrappersOutliveAModalRunInsideAHandler) {
  CNestedRun w;
  CWnd modal;
  Top(w, 0, 0, 50, 50);
  Top(modal, 60, 0, 50, 50);
  hl::Pump();
  w.modal = &modal;
  w.brush = CreateSolidBrush(RGB(1, 2, 3));
  // The modal run goes idle (and tidies up) before the step ends it.
  w.SendMessage(WM_USER);
  EXPECT_TRUE(w.kept);
  DeleteObject(w.brush);
}

// 12345 has no registered template, so DoModal gives -1 without a dialog.
TEST_F(Modal, AnUnknownTemplateGivesMinusOne) {
  CDialog dlg(12345u);
  EXPECT_EQ(dlg.DoModal(), -1);
}

using Input = UiTest;

// Arms hover and leave tracking on the first move. Tracking stops with the leave message, so the
// flag is cleared there and the next move arms it again.
class CTracker : public CRecorder {
 public:
  using CRecorder::CRecorder;
  bool tracking = false;

 protected:
  void OnMouseMove(UINT flags, CPoint p) override {
    if (!tracking) {
      // Fields are size, flags, window and a hover time of 1 ms, which is why advancing the clock
      // by 1 brings WM_MOUSEHOVER.
      TRACKMOUSEEVENT t{sizeof t, TME_HOVER | TME_LEAVE, m_hWnd, 1};
      tracking = _TrackMouseEvent(&t) != FALSE;
    }
    CWnd::OnMouseMove(flags, p);
  }
  void OnMouseLeave() override {
    tracking = false;
    CWnd::OnMouseLeave();
  }
};

TEST_F(Input, HoverAfterItsTimeAndLeaveWhenTheMouseGoes) {
  CRecorder top(&log, "T");
  CTracker button(&log, "B");
  Top(top, 0, 0, 200, 100);
  Child(button, top, 1, RECT{10, 10, 60, 40});
  hl::Pump();
  log.clear();
  hl::MouseMove(button, 5, 5);
  hl::Pump();
  // Right after the move, the hover time has not yet passed.
  EXPECT_EQ(Only(log, {"MOUSEMOVE", "MOUSEHOVER", "MOUSELEAVE"}), (std::vector<std::string>{"B:MOUSEMOVE"}));
  hl::AdvanceClock(1);
  hl::Pump();
  EXPECT_EQ(Only(log, {"MOUSEHOVER"}), (std::vector<std::string>{"B:MOUSEHOVER"}));
  hl::AdvanceClock(100);
  hl::Pump();
  EXPECT_EQ(Only(log, {"MOUSEHOVER"}).size(), 1u);  // once per request
  log.clear();
  hl::MouseMove(top, 150, 50);
  hl::Pump();
  // The button's leave is delivered before the parent's move.
  EXPECT_EQ(Only(log, {"MOUSEMOVE", "MOUSELEAVE"}), (std::vector<std::string>{"B:MOUSELEAVE", "T:MOUSEMOVE"}));
  EXPECT_FALSE(button.tracking);
  // Leaving the whole window counts as well.
  hl::MouseMove(button, 5, 5);
  hl::Pump();
  log.clear();
  // The mouse leaving the top-level window reaches the child under it as a leave.
  hl::MouseLeave(top);
  hl::Pump();
  EXPECT_EQ(Only(log, {"MOUSELEAVE"}), (std::vector<std::string>{"B:MOUSELEAVE"}));
}

TEST_F(Input, TheCaptureGetsTheMouseEverywhere) {
  CRecorder top(&log, "T"), child(&log, "C");
  Top(top, 0, 0, 200, 100);
  Child(child, top, 1, RECT{10, 10, 60, 40});
  hl::Pump();
  SetCapture(child);
  EXPECT_EQ(GetCapture(), child.m_hWnd);
  log.clear();
  // (150, 80) lies outside the child's {10, 10, 60, 40}, but the capture sends the press to the
  // child.
  hl::MouseDown(top, 150, 80);
  hl::Pump();
  EXPECT_EQ(Only(log, {"LBUTTONDOWN"}), (std::vector<std::string>{"C:LBUTTONDOWN"}));
  log.clear();
  ReleaseCapture();
  // ReleaseCapture notifies the old holder at once, without Pump.
  EXPECT_EQ(Only(log, {"CAPTURECHANGED"}), (std::vector<std::string>{"C:CAPTURECHANGED"}));
  hl::MouseUp(top, 150, 80);
  hl::Pump();
  EXPECT_EQ(Only(log, {"LBUTTONUP"}), (std::vector<std::string>{"T:LBUTTONUP"}));
}

TEST_F(Input, DisabledWindowsGetNoClicks) {
  CRecorder top(&log, "T"), child(&log, "C");
  Top(top, 0, 0, 200, 100);
  Child(child, top, 1, RECT{10, 10, 60, 40});
  EnableWindow(child, FALSE);
  hl::Pump();
  log.clear();
  hl::Click(child, 5, 5);
  hl::Pump();
  // The parent under it gets the click.
  EXPECT_EQ(Only(log, {"LBUTTONDOWN", "LBUTTONUP"}), (std::vector<std::string>{"T:LBUTTONDOWN", "T:LBUTTONUP"}));
  log.clear();
  EnableWindow(top, FALSE);
  hl::Click(child, 5, 5);
  hl::Pump();
  // With the top-level disabled as well, nobody gets the click.
  EXPECT_TRUE(Only(log, {"LBUTTONDOWN", "LBUTTONUP"}).empty());
}

TEST_F(Input, DoubleClicksNeedTheClassStyleAndTheTime) {
  CRecorder top(&log, "T"), plain(&log, "P"), dbl(&log, "D");
  Top(top, 0, 0, 200, 100);
  Child(plain, top, 1, RECT{0, 0, 50, 50});
  // The TestDouble class is the one the test name ties to the double-click class style; the plain
  // child uses the default class.
  Child(dbl, top, 2, RECT{100, 0, 150, 50}, WS_CHILD | WS_VISIBLE, L"TestDouble");
  hl::Pump();
  log.clear();
  hl::DoubleClick(plain, 5, 5);
  hl::DoubleClick(dbl, 5, 5);
  hl::Pump();
  // On the plain class the second press is only another button-down; on TestDouble it becomes
  // WM_LBUTTONDBLCLK.
  EXPECT_EQ(Only(log, {"LBUTTONDOWN", "LBUTTONDBLCLK"}),
            (std::vector<std::string>{"P:LBUTTONDOWN", "P:LBUTTONDOWN", "D:LBUTTONDOWN", "D:LBUTTONDBLCLK"}));
  log.clear();
  hl::Click(dbl, 5, 5);
  // Presses more than the double-click time apart count as two single clicks, even on TestDouble.
  hl::AdvanceClock(GetDoubleClickTime() + 1);
  hl::Click(dbl, 5, 5);
  hl::Pump();
  EXPECT_EQ(Only(log, {"LBUTTONDOWN", "LBUTTONDBLCLK"}),
            (std::vector<std::string>{"D:LBUTTONDOWN", "D:LBUTTONDOWN"}));
}

TEST_F(Input, KeysGoToTheFocusedWindowAndTheWheelUpTheTree) {
  CRecorder top(&log, "T"), child(&log, "C");
  Top(top, 0, 0, 200, 100);
  Child(child, top, 1, RECT{0, 0, 50, 50});
  hl::Pump();
  log.clear();
  SetFocus(child);
  EXPECT_EQ(GetFocus(), child.m_hWnd);
  // Focus moves at once: the top-level loses it before the child gets it.
  EXPECT_EQ(Only(log, {"SETFOCUS", "KILLFOCUS"}), (std::vector<std::string>{"T:KILLFOCUS", "C:SETFOCUS"}));
  log.clear();
  hl::Key('A');
  hl::Pump();
  EXPECT_EQ(Only(log, {"KEYDOWN", "CHAR", "KEYUP"}), (std::vector<std::string>{"C:KEYDOWN", "C:CHAR", "C:KEYUP"}));
  log.clear();
  hl::Wheel(child, 5, 5, -WHEEL_DELTA);
  hl::Pump();
  // The wheel goes to the window under the mouse first and then to its parent.
  EXPECT_EQ(Only(log, {"MOUSEWHEEL"}), (std::vector<std::string>{"C:MOUSEWHEEL", "T:MOUSEWHEEL"}));
  hl::KeyDown(VK_SHIFT);
  hl::Click(child, 1, 1);
  hl::Pump();
  // While Shift is held, GetKeyState is negative because the high bit is set; after the key-up is
  // pumped it is 0.
  EXPECT_LT(GetKeyState(VK_SHIFT), 0);
  hl::KeyUp(VK_SHIFT);
  hl::Pump();
  EXPECT_EQ(GetKeyState(VK_SHIFT), 0);
}

// A press in the top 28 pixels is turned into a caption press, which starts moving the window with
// the mouse until the button is released.
class CDragBand : public CWnd {
 protected:
  void OnLButtonDown(UINT flags, CPoint p) override {
    if (p.y < 28) SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(p.x, p.y));
    CWnd::OnLButtonDown(flags, p);
  }
};

TEST_F(Input, ACaptionPressMovesTheWindowUntilRelease) {
  CDragBand top;
  Top(top, 100, 100, 200, 100);
  hl::Pump();
  hl::MouseDown(top, 10, 10);
  hl::MouseMove(top, 30, 25);
  hl::Pump();
  RECT r;
  GetWindowRect(top, &r);
  // The mouse went from (10, 10) to (30, 25), a move of 20 and 15, so the window goes from 100,
  // 100 to 120, 115.
  EXPECT_EQ(r.left, 120);
  EXPECT_EQ(r.top, 115);
  EXPECT_EQ(hl::StateOf(top).rect.left, 120);  // the display knows
  hl::MouseUp(top, 10, 10);
  hl::MouseMove(top, 50, 50);
  hl::Pump();
  GetWindowRect(top, &r);
  // After the release, further mouse moves leave the window where it is.
  EXPECT_EQ(r.left, 120);
  // Below the band nothing moves.
  hl::MouseDown(top, 10, 60);
  hl::MouseMove(top, 40, 80);
  hl::MouseUp(top, 40, 80);
  hl::Pump();
  GetWindowRect(top, &r);
  EXPECT_EQ(r.left, 120);
}

using Subclass = UiTest;

// Log for RawProc, which has no other way to reach the test's log; the test sets it before any
// message can arrive.
std::vector<std::string>* g_rawLog = nullptr;
// The window's own procedure: it logs button presses and answers WM_USER with 99, so the test can
// tell when a message reached it.
LRESULT RawProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_LBUTTONDOWN) g_rawLog->push_back("raw:LBUTTONDOWN");
  if (m == WM_USER) return 99;
  return DefWindowProcW(h, m, w, l);
}

class CSub : public CWnd {
 public:
  std::vector<std::string>* log = nullptr;
  bool presubclassed = false;

 protected:
  void PreSubclassWindow() override { presubclassed = true; }
  void OnLButtonDown(UINT flags, CPoint p) override {
    log->push_back("object:LBUTTONDOWN");
    CWnd::OnLButtonDown(flags, p);
  }
};

TEST_F(Subclass, TheObjectRunsFirstAndDefaultReachesTheWindowsOwnProcedure) {
  g_rawLog = &log;
  WNDCLASSW wc{};
  wc.lpfnWndProc = RawProc;
  wc.lpszClassName = L"TestRaw";
  RegisterClassW(&wc);
  CWnd top;
  Top(top, 0, 0, 100, 100);
  HWND raw = CreateWindowExW(0, L"TestRaw", L"", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, top, nullptr, nullptr,
                             nullptr);
  CSub sub;
  sub.log = &log;
  // SubclassWindow calls PreSubclassWindow and makes the object the permanent wrapper for the
  // existing handle.
  ASSERT_TRUE(sub.SubclassWindow(raw));
  EXPECT_TRUE(sub.presubclassed);
  EXPECT_EQ(CWnd::FromHandlePermanent(raw), &sub);
  hl::Click(raw, 5, 5);
  hl::Pump();
  // The object's handler logs first; its call to CWnd::OnLButtonDown passes the press on to
  // RawProc.
  EXPECT_EQ(log, (std::vector<std::string>{"object:LBUTTONDOWN", "raw:LBUTTONDOWN"}));
  EXPECT_EQ(sub.SendMessage(WM_USER), 99);  // unhandled: the original procedure
  sub.SetWindowText(L"kept");
  wchar_t buf[8];
  GetWindowTextW(raw, buf, 8);
  EXPECT_STREQ(buf, L"kept");
  // UnsubclassWindow gives back the handle; after it, clicks reach only RawProc.
  EXPECT_EQ(sub.UnsubclassWindow(), raw);
  log.clear();
  hl::Click(raw, 5, 5);
  hl::Pump();
  EXPECT_EQ(log, (std::vector<std::string>{"raw:LBUTTONDOWN"}));
  DestroyWindow(raw);
}

class CChildTakesClicks : public CWnd {
 public:
  int reflected = 0;
  // Takes BN_CLICKED commands reflected from the parent and sets the result to 0. Returning TRUE
  // stops the parent's OnCommand from seeing them; any other message is left to the parent.
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM, LRESULT* result) override {
    if (message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED) return FALSE;
    ++reflected;
    *result = 0;
    return TRUE;
  }
};

class CCommandParent : public CWnd {
 public:
  std::vector<int> commands;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM) override {
    commands.push_back(LOWORD(wParam));
    return TRUE;
  }
};

TEST_F(Subclass, ACommandIsFirstOfferedToTheControlThatSentIt) {
  CCommandParent top;
  Top(top, 0, 0, 100, 100);
  CChildTakesClicks taker;
  CWnd plain;
  Child(taker, top, 5, RECT{0, 0, 10, 10});
  Child(plain, top, 6, RECT{20, 0, 30, 10});
  // Control 5 takes the click back; control 6 is a plain CWnd that declines it; command 7 has no
  // control handle at all.
  top.SendMessage(WM_COMMAND, MAKEWPARAM(5, BN_CLICKED), reinterpret_cast<LPARAM>(taker.m_hWnd));
  top.SendMessage(WM_COMMAND, MAKEWPARAM(6, BN_CLICKED), reinterpret_cast<LPARAM>(plain.m_hWnd));
  top.SendMessage(WM_COMMAND, MAKEWPARAM(7, 0), 0);
  EXPECT_EQ(taker.reflected, 1);
  // Only 6 and 7 reach the parent: the command from 5 was taken by its sender.
  EXPECT_EQ(top.commands, (std::vector<int>{6, 7}));
}

// An object that deletes itself once its window is gone, as modeless
// windows do. Its storage outlives the object and is filled with a pattern
// when it is deleted, so that a write to the deleted object shows.
class CSelfDeleting : public CWnd {
 public:
  static unsigned char storage[];
  // Every instance shares the one static buffer, so only one object may exist at a time.
  static void* operator new(size_t) { return storage; }
  // Fills the storage with 0xA5 instead of freeing it, so any later write shows as a byte that
  // differs.
  static void operator delete(void* p) { std::memset(p, 0xA5, sizeof(CSelfDeleting)); }

 protected:
  // Deletes the object once its window is gone.
  void PostNcDestroy() override { delete this; }
};
alignas(CSelfDeleting) unsigned char CSelfDeleting::storage[sizeof(CSelfDeleting)];

TEST_F(Subclass, AnObjectDeletedByItsOwnCloseIsNotTouchedAfterwards) {
  auto* w = new CSelfDeleting;
  ASSERT_TRUE(w->CreateEx(0, PlainClass(), L"", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr));
  HWND h = w->m_hWnd;
  // WM_CLOSE's default destroys the window inside the object's handler.
  SendMessageW(h, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(h));
  size_t touched = 0;
  // Any byte other than 0xA5 means a write after the delete, or that the delete never ran, since
  // the constructor and window creation write into this storage.
  for (unsigned char b : CSelfDeleting::storage) touched += b != 0xA5;
  EXPECT_EQ(touched, 0u);
}

using ZOrder = UiTest;

TEST_F(ZOrder, TopmostAndBackPutsTheWindowOnTopOfTheNormalOnes) {
  CWnd a, b, c;
  Top(a, 0, 0, 10, 10);
  Top(b, 0, 0, 10, 10);
  Top(c, 0, 0, 10, 10);
  hl::Pump();
  // The window created last is at the front of the stacking order.
  EXPECT_EQ(hl::StackingOrder().front(), c.m_hWnd);
  int raises = hl::StateOf(a).raises;
  // What the main window does when a second instance starts.
  a.SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_TRUE(hl::StateOf(a).topmost);
  EXPECT_TRUE(GetWindowLongW(a, GWL_EXSTYLE) & WS_EX_TOPMOST);
  // Setting topmost and then clearing it leaves a at the front of the normal windows, raised and
  // active.
  a.SetWindowPos(&CWnd::wndNoTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_FALSE(hl::StateOf(a).topmost);
  EXPECT_EQ(hl::StackingOrder().front(), a.m_hWnd);
  EXPECT_GT(hl::StateOf(a).raises, raises);
  EXPECT_EQ(GetActiveWindow(), a.m_hWnd);
  RECT r;
  GetWindowRect(a, &r);
  EXPECT_EQ(r.right - r.left, 10);  // neither moved nor sized
}

using Desktop = UiTest;

TEST_F(Desktop, FindEnumerateAndTheVersion) {
  CWnd a, child;
  Top(a, 0, 0, 10, 10);
  a.SetWindowText(L"Finder Target");
  Child(child, a, 3, RECT{0, 0, 5, 5});
  child.SetWindowText(L"\\\\10.0.0.1 address");
  EXPECT_EQ(FindWindowW(nullptr, L"Finder Target"), a.m_hWnd);
  // The class name given to FindWindowW matches without regard to case; a wrong class name finds
  // nothing.
  EXPECT_EQ(FindWindowW(L"testplain", L"Finder Target"), a.m_hWnd);
  EXPECT_EQ(FindWindowW(L"Other", L"Finder Target"), nullptr);
  // With parent a, FindWindowExW lists a's children, starting after the given child; after the
  // only child there is none.
  EXPECT_EQ(FindWindowExW(a, nullptr, nullptr, nullptr), child.m_hWnd);
  EXPECT_EQ(FindWindowExW(a, child, nullptr, nullptr), nullptr);
  std::vector<HWND> seen;
  // The vector's address travels through the LPARAM; returning TRUE asks for every window.
  EnumWindows([](HWND h, LPARAM p) { reinterpret_cast<std::vector<HWND>*>(p)->push_back(h); return TRUE; },
              reinterpret_cast<LPARAM>(&seen));
  EXPECT_NE(std::find(seen.begin(), seen.end(), a.m_hWnd), seen.end());
  HWND handle = a.m_hWnd;
  // The default handling of the posted WM_CLOSE destroys the window once the pump delivers it.
  PostMessageW(handle, WM_CLOSE, 0, 0);
  hl::Pump();
  EXPECT_FALSE(IsWindow(handle));

  OSVERSIONINFOW v{};
  // GetVersionExW fails while dwOSVersionInfoSize is 0. Once the size is set, it reports 10.0 on
  // the NT platform, and the larger OSVERSIONINFOEXW reports a workstation.
  EXPECT_FALSE(GetVersionExW(&v));  // the size field is not set
  v.dwOSVersionInfoSize = sizeof v;
  ASSERT_TRUE(GetVersionExW(&v));
  EXPECT_EQ(v.dwMajorVersion, 10u);
  EXPECT_EQ(v.dwMinorVersion, 0u);
  EXPECT_EQ(v.dwPlatformId, static_cast<DWORD>(VER_PLATFORM_WIN32_NT));
  OSVERSIONINFOEXW ex{};
  ex.dwOSVersionInfoSize = sizeof ex;
  ASSERT_TRUE(GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&ex)));
  EXPECT_EQ(ex.wProductType, VER_NT_WORKSTATION);
}

}  // namespace
