// The x11 backend on a virtual X server (Xvfb): a borderless shaped window
// with a child control appears with its title, class and no-decoration
// hint, shows its cut corners, and a synthetic click reaches the child;
// the message box is a real window that Enter closes. Skipped when Xvfb or
// the X tools are missing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "common/stderr_capture.h"
#include "common/process.h"
#include "common/xvfb.h"
#include "platform/ui/gdiplus.h"
#include "platform/kernel/textconv.h"
#include "platform/ui/winuser.h"

using testsupport::Process;
using testsupport::ProcessOptions;
using testsupport::RunProcess;
using namespace Gdiplus;

using testsupport::CountOf;
using testsupport::StderrCapture;

namespace {

const std::string kProbe = std::string(LANSCOUT_BINARY_DIR) + "/tests/platform/window_probe";
const std::string kFrameWm = std::string(LANSCOUT_BINARY_DIR) + "/tests/platform/frame_wm";

bool Have(const std::string& program) {
  return RunProcess({"sh", "-c", "command -v " + program + " >/dev/null"}).exitCode == 0;
}

class X11 : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xprop", "xdotool", "import"})
      if (!Have(tool)) GTEST_SKIP() << tool << " is not installed";
    server = std::make_unique<testsupport::VirtualDisplay>();
    ASSERT_TRUE(server->ok()) << server->error();
    display = server->name();
    options.env["DISPLAY"] = display;
    options.env["LANSCOUT_BACKEND"] = "";
    // The pictures and positions below are at scale 1, whatever the
    // desktop running the tests asks for.
    options.env["GDK_SCALE"] = "";
    options.env["LANSCOUT_SCALE"] = "";
    options.env["XDG_RUNTIME_DIR"] = runtime.path();
    options.timeout = std::chrono::seconds(30);
    setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
  }
  std::string X(const std::vector<std::string>& argv) {
    return RunProcess(argv, options).out;
  }
  // The X window id of the first window with this name, or "" after 30 s.
  std::string WaitForWindow(const std::string& name) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
      std::string out = X({"xdotool", "search", "--name", name});
      if (!out.empty()) return out.substr(0, out.find('\n'));
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return "";
  }
  // What a program that should have shown a window said, for a failure.
  static std::string Said(Process& p) {
    p.Kill();
    testsupport::ProcessResult r = p.Wait();
    return "exit " + std::to_string(r.exitCode) + ", stdout: " + r.out + ", stderr: " + r.err;
  }

  std::string display;
  testsupport::TempDir runtime, shots;
  ProcessOptions options;
  std::unique_ptr<testsupport::VirtualDisplay> server;
};

TEST_F(X11, AShapedBorderlessWindowWithAChildTakesClicks) {
  Process probe({kProbe, "smoke"}, options);
  std::string id = WaitForWindow("Lanscout Smoke");
  ASSERT_FALSE(id.empty()) << Said(probe);
  std::string props = X({"xprop", "-id", id});
  EXPECT_NE(props.find("_NET_WM_NAME(UTF8_STRING) = \"Lanscout Smoke\""), std::string::npos) << props;
  EXPECT_NE(props.find("WM_CLASS(STRING) = \"lanscout\", \"lanscout\""), std::string::npos) << props;
  EXPECT_NE(props.find("_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = 0x2, 0x0, 0x0, 0x0, 0x0"), std::string::npos) << props;
  EXPECT_NE(props.find("_NET_WM_ICON(CARDINAL)"), std::string::npos);
  EXPECT_NE(props.find("_NET_WM_PID(CARDINAL)"), std::string::npos);

  // A screenshot: the corners are cut (the black root shows), the rest is
  // the window's blue, the child yellow.
  std::string shot = shots.path() + "/root.png";
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ASSERT_EQ(RunProcess({"import", "-window", "root", shot}, options).exitCode, 0);
  std::wstring wide(shot.begin(), shot.end());
  GpBitmap* image = nullptr;
  ASSERT_EQ(GdipCreateBitmapFromFile(wide.c_str(), &image), Ok);
  auto at = [&](int x, int y) {
    ARGB p = 0;
    GdipBitmapGetPixel(image, x, y, &p);
    return p & 0xFFFFFF;
  };
  const ARGB blue = 0x142878, yellow = 0xF0C828, black = 0;
  struct Case {
    int x, y;
    ARGB want;
  } cases[] = {{100, 80, black},  {104, 80, black},  {105, 80, blue},   {102, 81, black}, {100, 83, black},
               {100, 84, blue},   {427, 80, black},  {422, 80, blue},   {427, 84, blue},  {110, 90, blue},
               {210, 190, yellow}, {427, 324, blue}, {428, 200, black}};
  for (const Case& c : cases) EXPECT_EQ(at(c.x, c.y), c.want) << c.x << "," << c.y;
  GdipDisposeImage(image);

  EXPECT_EQ(RunProcess({"xdotool", "mousemove", "230", "200", "click", "1"}, options).exitCode, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  // The window manager's close request (WM_DELETE_WINDOW), here sent
  // through the registry as a second instance would.
  HWND h = nullptr;
  for (int i = 0; i < 100 && !h; ++i) {
    h = FindWindowW(nullptr, L"Lanscout Smoke");
    if (!h) std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  ASSERT_TRUE(h);
  PostMessageW(h, WM_CLOSE, 0, 0);
  testsupport::ProcessResult r = probe.Wait();
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.out.find("child down 30 20"), std::string::npos) << r.out << r.err;
}

TEST_F(X11, ClicksReachTheWindowWhereTheWindowManagerPutItWithoutTellingIt) {
  // The window manager frames the window at (0, 0), then moves the frame to
  // (300, 200); the window hears nothing of the move but its input.
  Process wm({kFrameWm, "300", "200"}, options);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  Process probe({kProbe, "smoke"}, options);
  ASSERT_FALSE(WaitForWindow("Lanscout Smoke").empty());
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  // The child lies at (100, 100) of the window.
  EXPECT_EQ(RunProcess({"xdotool", "mousemove", "430", "320", "click", "1"}, options).exitCode, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  HWND h = FindWindowW(nullptr, L"Lanscout Smoke");
  ASSERT_TRUE(h);
  PostMessageW(h, WM_CLOSE, 0, 0);
  testsupport::ProcessResult r = probe.Wait();
  EXPECT_NE(r.out.find("child down 30 20"), std::string::npos) << r.out << r.err;
  wm.Kill();
}

TEST_F(X11, InputIsTakenInTheOrderItCame) {
  Process probe({kProbe, "smoke"}, options);
  ASSERT_FALSE(WaitForWindow("Lanscout Smoke").empty()) << Said(probe);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  // A drag given while the loop is held: the moves before and after the
  // press must not be merged across it.
  EXPECT_EQ(RunProcess({"xdotool", "mousemove", "230", "200", "click", "3", "sleep", "0.3", "mousemove", "240", "205",
                        "mousedown", "1", "mousemove", "260", "215", "mouseup", "1"},
                       options)
                .exitCode,
            0);
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  HWND h = FindWindowW(nullptr, L"Lanscout Smoke");
  ASSERT_TRUE(h);
  PostMessageW(h, WM_CLOSE, 0, 0);
  testsupport::ProcessResult r = probe.Wait();
  size_t pause = r.out.find("child pause\n");
  ASSERT_NE(pause, std::string::npos) << r.out;
  EXPECT_EQ(r.out.substr(pause + 12), "child move 40 25\nchild down 40 25\nchild move 60 35\nchild up 60 35\n") << r.out;
}

TEST_F(X11, TheMessageBoxIsAWindowThatEnterCloses) {
  Process probe({kProbe, "message", "Failed to create the configuration file!"}, options);
  std::string id = WaitForWindow("window_probe");
  ASSERT_FALSE(id.empty()) << Said(probe);
  std::string props = X({"xprop", "-id", id});
  EXPECT_EQ(props.find("_MOTIF_WM_HINTS"), std::string::npos);  // it keeps the window manager's frame
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  // The box took the focus when it appeared: the key goes to it.
  EXPECT_EQ(RunProcess({"xdotool", "key", "Return"}, options).exitCode, 0);
  testsupport::ProcessResult r = probe.Wait();
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "dismissed\n");
  EXPECT_NE(r.err.find("Failed to create the configuration file!"), std::string::npos);
}

TEST_F(X11, ALostDisplayEndsTheProgramWithOneLine) {
  Process probe({kProbe, "smoke"}, options);
  ASSERT_FALSE(WaitForWindow("Lanscout Smoke").empty()) << Said(probe);
  server->Stop();
  testsupport::ProcessResult r = probe.Wait();
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "window_probe: lost the connection to the display \"" + display + "\"\n");
}

// Last: it connects this process to the display, which goes away with the
// fixture.
TEST_F(X11, OtherProgramsWindowsAreListedWithTheirClassAndCanBeAskedToClose) {
  Process manager({"xmessage", "-name", "nautilus", "-title", "share on \\\\10.0.0.1", "files"}, options);
  Process other({"xmessage", "-name", "xterm", "-title", "\\\\10.0.0.1 in a terminal", "text"}, options);
  ASSERT_FALSE(WaitForWindow("share on").empty()) << Said(manager);
  ASSERT_FALSE(WaitForWindow("in a terminal").empty()) << Said(other);
  StderrCapture err;
  setenv("DISPLAY", display.c_str(), 1);
  unsetenv("LANSCOUT_BACKEND");
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = L"OwnX11";
  RegisterClassW(&wc);
  HWND own = CreateWindowExW(0, L"OwnX11", L"own", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(own);
  struct Seen {
    HWND cabinet = nullptr, terminal = nullptr;
    int own = 0;
  } seen;
  EnumWindows(
      [](HWND h, LPARAM p) {
        auto* s = reinterpret_cast<Seen*>(p);
        wchar_t cls[260] = {}, title[260] = {};
        GetClassNameW(h, cls, 260);
        GetWindowTextW(h, title, 260);
        std::wstring c(cls), t(title);
        if (c == L"CabinetWClass" && t == L"share on \\\\10.0.0.1") s->cabinet = h;
        if (c == L"Xmessage" && t.find(L"terminal") != std::wstring::npos) s->terminal = h;
        if (c == L"OwnX11") ++s->own;
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&seen));
  ASSERT_TRUE(seen.cabinet);
  ASSERT_TRUE(seen.terminal);
  EXPECT_EQ(seen.own, 1);  // this process's window once, as its own
  EXPECT_EQ(FindWindowW(L"CabinetWClass", nullptr), seen.cabinet);
  EXPECT_TRUE(FindWindowExW(seen.cabinet, nullptr, nullptr, nullptr));  // its child windows
  EXPECT_TRUE(PostMessageW(seen.cabinet, WM_CLOSE, 0, 0));
  testsupport::ProcessResult closed = manager.Wait();
  EXPECT_NE(closed.exitCode, -1);  // it ended by itself
  // Its window is gone: every look at it is an X error of one kind, which
  // is reported once, and the answers are empty.
  wchar_t text[64] = L"x";
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(GetWindowTextW(seen.cabinet, text, 64), 0);
    EXPECT_EQ(GetClassNameW(seen.cabinet, text, 64), 0);
  }
  std::string said = err.Stop();
  EXPECT_EQ(CountOf(said, "X error: BadWindow"), 1u) << said;
  EXPECT_EQ(CountOf(said, "X error"), CountOf(said, "\n")) << said;
  EXPECT_TRUE(other.started());
  DestroyWindow(own);
  other.Kill();
}

}  // namespace
