// The main window on the headless backend with the real device store (filled
// through its report handler, as the search workers fill it) and the
// virtual clock: the countdown with its notice and button states, the rows
// and their order, clicks, Log In (a recording xdg-open receives the
// address), My Storage, the ways the window ends, its title, layouts that
// lack controls, a second start of the real program, and bad input.
// Discovery is not started here.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <regex>
#include <thread>

#include "common/process.h"
#include "common/recorder.h"
#include "discovery/device_store.h"
#include "discovery/search_control.h"
#include "discovery/search_thread.h"
#include "mainwindow/window_fixture.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/textconv.h"
#include "platform/drivers/headless/headless.h"

using namespace mwtest;
using testsupport::CommandRecorder;
using testsupport::RecordedStart;
namespace hl = platform::headless;

namespace {

std::string NoticeText(CLanscoutDlg& dlg) {
  CBasicCtrl* notice = dlg.GetLayoutStatic(IDC_WAIT_NOTICE);
  return notice && notice->m_text ? WideToUtf8(*notice->m_text) : std::string("<none>");
}

bool NoticeShown(CLanscoutDlg& dlg) {
  CBasicCtrl* notice = dlg.GetLayoutStatic(IDC_WAIT_NOTICE);
  return notice && notice->IsWindowVisible();
}

// The enabled state and the drawn frame of Log In, Refresh and My Storage,
// as "+0" (enabled, normal frame) or "-3" (disabled, disabled frame).
std::string ButtonStates(CLanscoutDlg& dlg) {
  std::string states;
  for (int id : {IDC_LOG_IN, IDC_REFRESH, IDC_MY_STORAGE}) {
    CBasicButton* button = dlg.GetLayoutButton(id);
    if (!states.empty()) states += " ";
    states += button->IsWindowEnabled() ? "+" : "-";
    states += std::to_string(ShownButtonFrame(*button));
  }
  return states;
}

// The centre of a row in the list's client area.
CPoint RowPoint(CLanscoutDlg& dlg, int row) {
  CRect r;
  dlg.GetLayoutList(IDC_DEVICE_LIST)->GetItemRect(row, &r, LVIR_BOUNDS);
  return CPoint(r.left + 40, (r.top + r.bottom) / 2);
}

// A point of the list below its last row.
CPoint EmptyPoint(CLanscoutDlg& dlg) {
  CRect client;
  dlg.GetLayoutList(IDC_DEVICE_LIST)->GetClientRect(&client);
  return CPoint(60, client.bottom - 6);
}

void ClickRow(CLanscoutDlg& dlg, int row) {
  CPoint p = RowPoint(dlg, row);
  hl::Click(*dlg.GetLayoutList(IDC_DEVICE_LIST), p.x, p.y);
  hl::Pump();
}

void ClickButton(CLanscoutDlg& dlg, int id) {
  hl::Click(*dlg.GetLayoutButton(id), 20, 12);
  hl::Pump();
}

class MainWindow : public MainWindowTest {};

TEST_F(MainWindow, CountdownShowsTenToOneThenEndsWithTheStatesOfTheTable) {
  CLanscoutDlg dlg;
  Open(dlg);
  // Right after start-up: counting from 10, Close enabled, the rest disabled.
  EXPECT_EQ(NoticeText(dlg), "Searching new devices,please wait 10s...");
  EXPECT_TRUE(NoticeShown(dlg));
  EXPECT_TRUE(dlg.GetLayoutButton(IDC_CLOSE)->IsWindowEnabled());
  EXPECT_EQ(ButtonStates(dlg), "-3 -3 -3");
  EXPECT_EQ(dlg.m_countdown, 1);
  for (int second = 9; second >= 1; --second) {
    Tick();
    EXPECT_EQ(NoticeText(dlg), "Searching new devices,please wait " + std::to_string(second) + "s...");
    EXPECT_TRUE(NoticeShown(dlg)) << second;
    EXPECT_EQ(ButtonStates(dlg), "-3 -3 -3") << second;
    EXPECT_EQ(dlg.m_countdown, 11 - second);
  }
  // One second after 1: the notice goes, Refresh comes back, no timer is left.
  Tick();
  EXPECT_FALSE(NoticeShown(dlg));
  EXPECT_EQ(ButtonStates(dlg), "-3 +0 -3");
  EXPECT_TRUE(dlg.GetLayoutButton(IDC_CLOSE)->IsWindowEnabled());
  EXPECT_EQ(dlg.m_countdown, 1);
  EXPECT_EQ(hl::NextTimeout(), -1);

  // Refresh starts the next countdown from 10.
  ClickButton(dlg, IDC_REFRESH);
  EXPECT_EQ(NoticeText(dlg), "Searching new devices,please wait 10s...");
  EXPECT_TRUE(NoticeShown(dlg));
  EXPECT_EQ(ButtonStates(dlg), "-3 -3 -3");
}

// A search worker without a socket that counts the passes sent through it.
class PassCounter : public CSearchDeviceThread {
 public:
  int SendSearchCommand(const DhcpSearchPacket*) override {
    ++passes;
    return 0;
  }
  int passes = 0;
};

TEST_F(MainWindow, ASearchSendsItsPassesAtTheStartAndAtTheFirstAndThirdTick) {
  PassCounter counter;
  g_searchWorkers.push_back({std::string(), &counter});
  CLanscoutDlg dlg;
  Open(dlg);
  // Passes sent by the end of each second of the countdown; with nothing
  // dropped no further pass follows the one at 3 s.
  std::vector<int> sent = {counter.passes};
  for (int tick = 1; tick <= 10; ++tick) {
    Tick();
    sent.push_back(counter.passes);
  }
  EXPECT_EQ(sent, (std::vector<int>{1, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3}));
  Tick(3);
  EXPECT_EQ(counter.passes, 3);  // none between searches
  ClickButton(dlg, IDC_REFRESH);
  Tick(10);
  EXPECT_EQ(counter.passes, 6);
  g_searchWorkers.clear();
}

TEST_F(MainWindow, RowsComeOutNewestOnTopAndStayAsTheyWereUntilRefresh) {
  CLanscoutDlg dlg;
  Open(dlg);
  Report("D1", "10.1.0.1", "den", "NAS-1");
  Report("D2", "10.1.0.2", "car", "NAS-2");
  Report("D3", "10.1.0.3", "bag", "NAS-3");
  EXPECT_TRUE(Rows(dlg).empty());  // nothing before the first tick
  Tick();
  EXPECT_EQ(Rows(dlg), (std::vector<std::string>{"bag|10.1.0.3|NAS-3", "car|10.1.0.2|NAS-2", "den|10.1.0.1|NAS-1"}));

  // Two within one second: the later above; a replaced record and a
  // farewell leave their rows as they were.
  Report("D4", "10.1.0.4", "office", "NAS-4");
  Report("D5", "10.1.0.5", "travel", "NAS-5");
  Report("D2", "10.1.0.2", "car-renamed", "NAS-9");
  Report("D1", "10.1.0.1", "den", "NAS-1", SEARCH_TYPE_BYEBYE);
  Tick();
  std::vector<std::string> five = {"travel|10.1.0.5|NAS-5", "office|10.1.0.4|NAS-4", "bag|10.1.0.3|NAS-3",
                                   "car|10.1.0.2|NAS-2", "den|10.1.0.1|NAS-1"};
  EXPECT_EQ(Rows(dlg), five);
  EXPECT_EQ(GetDeviceStore().Snapshot().size(), 4u);

  // Up to the ninth tick rows come; a device stored after it waits for the
  // next search.
  Tick(7);
  EXPECT_EQ(dlg.m_countdown, 10);
  Report("D6", "10.1.0.6", "late", "NAS-6");
  Tick();
  EXPECT_EQ(Rows(dlg), five);
  EXPECT_FALSE(NoticeShown(dlg));

  // Refresh empties list and store; what answers the new search is listed
  // at the first tick, the device that said goodbye is gone.
  ClickButton(dlg, IDC_REFRESH);
  EXPECT_TRUE(Rows(dlg).empty());
  EXPECT_TRUE(GetDeviceStore().Snapshot().empty());
  Report("D6", "10.1.0.6", "late", "NAS-6");
  Report("D3", "10.1.0.3", "bag", "NAS-3");
  Report("D2", "10.1.0.2", "car-renamed", "NAS-9");
  Tick();
  EXPECT_EQ(Rows(dlg),
            (std::vector<std::string>{"car-renamed|10.1.0.2|NAS-9", "bag|10.1.0.3|NAS-3", "late|10.1.0.6|NAS-6"}));
}

TEST_F(MainWindow, ClicksOnRowsAndEmptySpaceSetLogInAndMyStorageAlsoDuringTheCountdown) {
  CLanscoutDlg dlg;
  Open(dlg);
  Report("D1", "10.1.0.1", "den", "NAS-1");
  Report("D2", "10.1.0.2", "car", "NAS-2");
  Tick();
  ClickRow(dlg, 1);
  EXPECT_EQ(dlg.GetSelectedRow(), 1);
  EXPECT_EQ(ButtonStates(dlg), "+0 -3 +0");  // Refresh waits for the countdown
  CPoint empty = EmptyPoint(dlg);
  hl::Click(*dlg.GetLayoutList(IDC_DEVICE_LIST), empty.x, empty.y);
  hl::Pump();
  EXPECT_EQ(dlg.GetSelectedRow(), -1);
  EXPECT_EQ(ButtonStates(dlg), "-3 -3 -3");
  ClickRow(dlg, 0);
  EXPECT_EQ(ButtonStates(dlg), "+0 -3 +0");
  // A row that comes during the countdown pushes the selected one down;
  // it stays selected, and the end of the countdown keeps the buttons.
  Report("D3", "10.1.0.3", "bag", "NAS-3");
  Tick(9);
  EXPECT_EQ(dlg.GetSelectedRow(), 1);
  EXPECT_EQ(ButtonStates(dlg), "+0 +0 +0");
}

TEST_F(MainWindow, LogInAndDoubleClickOpenExactlyTheRowsAddress) {
  CommandRecorder recorder({"xdg-open"});
  CLanscoutDlg dlg;
  Open(dlg);
  Report("D1", "10.1.0.1", "den", "NAS-1");
  Report("D2", "10.1.0.2", "car", "NAS-2");
  Report("D3", "192.168.100.254", "bag", "NAS-3");
  Tick();
  // A double-click opens the page while the Log In button is disabled.
  ASSERT_FALSE(dlg.GetLayoutButton(IDC_LOG_IN)->IsWindowEnabled());
  CPoint p = RowPoint(dlg, 0);
  hl::DoubleClick(*dlg.GetLayoutList(IDC_DEVICE_LIST), p.x, p.y);
  hl::Pump();
  std::vector<RecordedStart> starts = recorder.WaitForStarts(1);
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].args, std::vector<std::string>{"http://192.168.100.254"});
  EXPECT_EQ(starts[0].stdinTarget, "/dev/null");

  // On empty space it does nothing.
  recorder.Clear();
  CPoint empty = EmptyPoint(dlg);
  hl::DoubleClick(*dlg.GetLayoutList(IDC_DEVICE_LIST), empty.x, empty.y);
  hl::Pump();
  EXPECT_EQ(recorder.WaitForStarts(1, std::chrono::milliseconds(300)).size(), 0u);

  // Log In with rows 1 and 2 selected opens the topmost of them.
  ClickRow(dlg, 1);
  hl::KeyDown(VK_CONTROL);
  ClickRow(dlg, 2);
  hl::KeyUp(VK_CONTROL);
  ASSERT_EQ(dlg.GetLayoutList(IDC_DEVICE_LIST)->GetSelectedCount(), 2u);
  ClickButton(dlg, IDC_LOG_IN);
  starts = recorder.WaitForStarts(1);
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].args, std::vector<std::string>{"http://10.1.0.2"});
}

TEST_F(MainWindow, MyStorageOpensTheSelectedDevicesShare) {
  // The recorder stands in for every program My Storage may start.
  CommandRecorder recorder({"xdg-open", "gio", "umount"});
  testsupport::ScopedEnv noBus("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
  CLanscoutDlg dlg;
  Open(dlg);
  Report("D1", "10.1.0.1", "den", "NAS-1");
  Report("D2", "10.1.0.12", "car", "NAS-2");
  Tick();
  ClickRow(dlg, 1);
  ClickButton(dlg, IDC_MY_STORAGE);
  std::vector<RecordedStart> starts = recorder.WaitForStarts(1);
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].program, "xdg-open");
  EXPECT_EQ(starts[0].args, std::vector<std::string>{"smb://10.1.0.1/"});
}

TEST_F(MainWindow, EscapeTheCloseButtonAndACloseRequestEndTheRunButEnterDoesNot) {
  testsupport::ScopedEnv limit("LANSCOUT_HEADLESS_IDLE_LIMIT_MS", "20000");
  struct Case {
    const char* how;
    std::function<void(CLanscoutDlg&)> act;
    INT_PTR result;
  };
  const Case cases[] = {
      {"Escape", [](CLanscoutDlg&) { hl::Key(VK_ESCAPE); }, IDCANCEL},
      {"close button", [](CLanscoutDlg& d) { hl::Click(*d.GetLayoutButton(IDC_CLOSE), 5, 5); }, IDCANCEL},
      {"close request", [](CLanscoutDlg& d) { hl::CloseRequest(d.m_hWnd); }, IDCANCEL},
  };
  for (const Case& c : cases) {
    CLanscoutDlg dlg;
    hl::OnIdle([&] { c.act(dlg); });
    DWORD start = hl::Now();
    EXPECT_EQ(dlg.DoModal(), c.result) << c.how;
    EXPECT_LT(hl::Now() - start, kCountdownPeriodMs) << c.how << ": ended during the countdown";
    EXPECT_EQ(dlg.m_hWnd, nullptr) << c.how;
  }
  // Enter with nothing selected leaves the window as it is: only the
  // Escape after it ends the run.
  CLanscoutDlg dlg;
  hl::OnIdle([] { hl::Key(VK_RETURN); });
  hl::OnIdle([&] {
    EXPECT_TRUE(dlg.IsWindowVisible());
    hl::Key(VK_ESCAPE);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST_F(MainWindow, TheTitleIsVoyalinkWhateverTheLayoutSays) {
  std::string layout = testsupport::ReadFile(ShippedLayout("150-en.xml"));
  layout = std::regex_replace(layout, std::regex("DialogText=\"Voyalink\""), "DialogText=\"Geraetesuche\"");
  ASSERT_NE(layout.find("Geraetesuche"), std::string::npos);
  testsupport::WriteFile(File("renamed.xml"), layout);
  UseLayout(File("renamed.xml"));
  CLanscoutDlg dlg;
  Open(dlg);
  std::wstring title;
  dlg.GetWindowText(title);
  EXPECT_EQ(title, L"Voyalink");
  EXPECT_EQ(hl::StateOf(dlg).title, L"Voyalink");
  EXPECT_EQ(FindWindowW(nullptr, L"Voyalink"), dlg.m_hWnd);
  EXPECT_EQ(FindWindowW(nullptr, L"Geraetesuche"), nullptr);
}

TEST_F(MainWindow, ALayoutWithoutOneOfTheWorkingControlsShowsItsSkinAndDoesNothingElse) {
  testsupport::ScopedEnv limit("LANSCOUT_HEADLESS_IDLE_LIMIT_MS", "20000");
  std::string english = testsupport::ReadFile(ShippedLayout("150-en.xml"));
  for (int missing : {IDC_CLOSE, IDC_DEVICE_LIST, IDC_WAIT_NOTICE, IDC_LOG_IN, IDC_REFRESH, IDC_MY_STORAGE}) {
    SCOPED_TRACE(missing);
    std::string layout = std::regex_replace(
        english, std::regex("<CtrlInfo CtrlID=\"" + std::to_string(missing) + "\"[^>]*/>"), "");
    ASSERT_NE(layout, english);
    testsupport::WriteFile(File("without.xml"), layout);
    UseLayout(File("without.xml"));
    CommandRecorder recorder({"xdg-open", "gio", "umount"});
    GetDeviceStore().ClearDevices();
    Report("D1", "10.1.0.1", "den", "NAS-1");

    CLanscoutDlg dlg;
    Open(dlg);
    EXPECT_FALSE(dlg.IsLayoutReady());
    // The skin is there: the cut corners and the background image.
    EXPECT_EQ(hl::ScreenPixel(dlg, 0, 0), CLR_INVALID);
    EXPECT_EQ(hl::ScreenPixel(dlg, 4, 120), PicturePixel("SearchDevice_BlackGround.png", 4, 120));
    // No countdown: the store was not cleared, the notice keeps the
    // layout's text, no timer runs.
    EXPECT_EQ(GetDeviceStore().Snapshot().size(), 1u);
    if (missing != IDC_WAIT_NOTICE) {
      EXPECT_EQ(NoticeText(dlg), "Searching new devices,please wait…");
    }
    EXPECT_EQ(hl::NextTimeout(), -1);
    // Inert buttons (all enabled, as the layout made them).
    for (int id : {IDC_LOG_IN, IDC_REFRESH, IDC_MY_STORAGE})
      if (id != missing) ClickButton(dlg, id);
    EXPECT_EQ(GetDeviceStore().Snapshot().size(), 1u);
    EXPECT_EQ(hl::NextTimeout(), -1);
    EXPECT_TRUE(recorder.WaitForStarts(1, std::chrono::milliseconds(200)).empty());
    dlg.DestroyWindow();

    // The close button, if there is one, still ends the run.
    if (missing != IDC_CLOSE) {
      CLanscoutDlg modal;
      hl::OnIdle([&] { hl::Click(*modal.GetLayoutButton(IDC_CLOSE), 5, 5); });
      EXPECT_EQ(modal.DoModal(), IDCANCEL);
    }
  }
}

TEST_F(MainWindow, ASecondStartBringsTheWindowToTheFrontAlsoFromMinimised) {
  if (!testsupport::CanIsolateNetwork()) GTEST_SKIP() << "unshare -n is not permitted here";
  std::string runtime = temp.path() + "/run";
  mkdir(runtime.c_str(), 0700);
  testsupport::ScopedEnv runtimeEnv("XDG_RUNTIME_DIR", runtime.c_str());
  // This process plays the first instance: it holds the mutex and shows the
  // window; another window lies above it.
  HANDLE mutex = CreateMutexW(nullptr, TRUE, L"Voyalink");
  ASSERT_NE(mutex, nullptr);
  CLanscoutDlg dlg;
  Open(dlg);
  CWnd other;
  other.CreateEx(0, uitest::PlainClass(), L"other", WS_POPUP | WS_VISIBLE, 0, 0, 400, 400, nullptr, nullptr);
  hl::Pump();

  testsupport::ProcessOptions second;
  second.isolateNetwork = true;  // were it the first, it would search
  second.env = {{"XDG_RUNTIME_DIR", runtime}, {"XDG_DATA_HOME", temp.path() + "/second"},
                {"LANSCOUT_BACKEND", "headless"}, {"DISPLAY", ""}};
  second.timeout = std::chrono::seconds(20);
  for (bool minimised : {false, true}) {
    SCOPED_TRACE(minimised ? "minimised" : "behind another window");
    other.BringWindowToTop();
    if (minimised) hl::SetIconic(dlg, true);
    hl::Pump();
    ASSERT_NE(hl::StackingOrder().front(), dlg.m_hWnd);
    ASSERT_EQ(dlg.IsIconic(), minimised);

    std::atomic<bool> done{false};
    testsupport::ProcessResult result;
    std::thread start([&] {
      result = testsupport::RunProcess({std::string(LANSCOUT_BINARY_DIR) + "/lanscout"}, second);
      done = true;
    });
    while (!done) {  // the loop answers the second start's message
      hl::Pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    start.join();
    hl::Pump();
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_FALSE(dlg.IsIconic());
    EXPECT_EQ(hl::StackingOrder().front(), dlg.m_hWnd);
    EXPECT_FALSE(hl::StateOf(dlg).topmost);  // in the normal band again
    EXPECT_TRUE(hl::StateOf(dlg).visible);
  }
  other.DestroyWindow();
  CloseHandle(mutex);
}

TEST_F(MainWindow, BadDeviceTextsAndManyDevicesAreListedWithoutHarm) {
  CLanscoutDlg dlg;
  Open(dlg);
  // Control characters and bytes that are no UTF-8, in every text field.
  SearchDeviceInfo odd = Device("X1", "10.2.0.1", "a\tb\nc\x1b[31m\x7f", "\xff\xfe\x80\xc3");
  Report(odd);
  Report(Device("X2", "10.2.0.2", std::string(31, '\x01'), std::string(31, '\xe4')));
  Tick();
  std::vector<std::string> rows = Rows(dlg);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1], "a\tb\nc\x1b[31m\x7f|10.2.0.1|\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd");
  ClickRow(dlg, 0);
  hl::Pump();
  // What such rows look like (looked at, not compared).
  EXPECT_TRUE(hl::SavePng(dlg, std::string(LANSCOUT_BINARY_DIR) + "/tests/mainwindow/odd-texts.png"));

  // 2000 devices: all listed at the next tick, the last stored on top.
  for (int i = 0; i < 2000; ++i)
    Report("M" + std::to_string(i), "10.3." + std::to_string(i / 250) + "." + std::to_string(i % 250),
           "host-" + std::to_string(i), "NAS");
  Tick();
  rows = Rows(dlg);
  ASSERT_EQ(rows.size(), 2002u);
  EXPECT_EQ(rows[0], "host-1999|10.3.7.249|NAS");
  EXPECT_EQ(rows[1999], "host-0|10.3.0.0|NAS");
  EXPECT_EQ(rows[2000].substr(0, 1), "\x01");
  EXPECT_EQ(dlg.GetSelectedRow(), 2000);  // the selected row moved down with its device
  Report("M2000", "10.4.0.1", "one-more", "NAS");
  Tick();
  EXPECT_EQ(Rows(dlg).front(), "one-more|10.4.0.1|NAS");
  EXPECT_EQ(Rows(dlg).size(), 2003u);
}

TEST_F(MainWindow, ALayoutWithMissingImagesAndFontsStillWorks) {
  std::string layout = testsupport::ReadFile(ShippedLayout("150-en.xml"));
  layout = std::regex_replace(layout, std::regex("\\\\Picture\\\\[A-Za-z_]+\\.png"), "\\Picture\\gone.png");
  layout = std::regex_replace(layout, std::regex("(Font|FONT_NAME\" StringValue)=\"Tahoma\""),
                              "$1=\"No Such Face\"");
  testsupport::WriteFile(File("bare.xml"), layout);
  UseLayout(File("bare.xml"));
  CommandRecorder recorder({"xdg-open"});
  CLanscoutDlg dlg;
  Open(dlg);
  EXPECT_TRUE(dlg.IsLayoutReady());
  Report("D1", "10.1.0.1", "den", "NAS-1");
  Tick();
  ClickRow(dlg, 0);
  ClickButton(dlg, IDC_LOG_IN);
  std::vector<RecordedStart> starts = recorder.WaitForStarts(1);
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].args, std::vector<std::string>{"http://10.1.0.1"});
  Tick(9);
  EXPECT_FALSE(NoticeShown(dlg));
}

}  // namespace
