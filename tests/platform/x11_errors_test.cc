// X errors that windows of other programs cause, on a virtual X server
// (Xvfb). A window can vanish between being listed and being looked at:
// while a walk over the desktop's windows runs (what My Storage does to
// find the file managers that show a device), the errors that brings are
// expected and silent, and the window reads as gone. A look at a vanished
// window outside a walk is still reported, once per kind. Skipped without
// Xvfb.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/stderr_capture.h"
#include "common/xvfb.h"
#include "platform/other_program.h"
#include "platform/ui/winuser.h"

using testsupport::OtherProgram;

using testsupport::CountOf;
using testsupport::StderrCapture;

namespace {

std::wstring ClassOf(HWND h) {
  wchar_t text[260] = {};
  GetClassNameW(h, text, 260);
  return text;
}

std::wstring TitleOf(HWND h) {
  wchar_t text[260] = {};
  GetWindowTextW(h, text, 260);
  return text;
}

// EnumWindows with a function.
void Walk(const std::function<void(HWND)>& visit) {
  EnumWindows(
      [](HWND h, LPARAM p) {
        (*reinterpret_cast<const std::function<void(HWND)>*>(p))(h);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&visit));
}

// One virtual display for the whole program: this process connects to it
// once, with its first window, and keeps the connection.
class X11Errors : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (std::system("command -v Xvfb >/dev/null") != 0) return;
    server = new testsupport::VirtualDisplay();
    if (!server->ok()) return;
    setenv("DISPLAY", server->name().c_str(), 1);
    unsetenv("LANSCOUT_BACKEND");
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = L"OwnErrors";
    RegisterClassW(&wc);
    own = CreateWindowExW(0, L"OwnErrors", L"own", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  }
  void SetUp() override {
    if (!server) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_TRUE(server->ok()) << server->error();
    ASSERT_TRUE(own);
    other = std::make_unique<OtherProgram>(server->name());
    ASSERT_TRUE(other->ok());
  }
  void TearDown() override { other.reset(); }

  static testsupport::VirtualDisplay* server;
  static HWND own;
  std::unique_ptr<OtherProgram> other;
};

testsupport::VirtualDisplay* X11Errors::server = nullptr;
HWND X11Errors::own = nullptr;

TEST_F(X11Errors, AListedWindowThatIsGoneIsLeftOutOfTheWalkSilently) {
  unsigned long gone = other->Create("nautilus", "share on \\\\10.0.0.2");
  unsigned long live = other->Create("nautilus", "share on \\\\10.0.0.1");
  other->Destroy(gone);
  other->SetClientList({gone, live});

  StderrCapture err;
  std::vector<std::wstring> seen;
  Walk([&](HWND h) {
    if (h != own) seen.push_back(ClassOf(h) + L"|" + TitleOf(h));
  });
  std::string said = err.Stop();
  EXPECT_EQ(seen, std::vector<std::wstring>{L"CabinetWClass|share on \\\\10.0.0.1"});
  EXPECT_EQ(CountOf(said, "X error"), 0u) << said;
  other->Destroy(live);
}

TEST_F(X11Errors, AWindowThatGoesWhileTheWalkLooksAtItReadsAsGoneAndSaysNothing) {
  unsigned long doomed = other->Create("nautilus", "share on \\\\10.0.0.1");
  other->SetClientList({doomed});

  // What My Storage's walk asks of each window, asked after the window
  // went between the listing and the look.
  struct Answers {
    bool visited = false;
    std::wstring cls, title;
    HWND child = nullptr;
    BOOL closed = TRUE;
  } a;
  StderrCapture err;
  Walk([&](HWND h) {
    if (h == own || a.visited) return;
    a.visited = true;
    other->Destroy(doomed);
    a.cls = ClassOf(h);
    a.title = TitleOf(h);
    a.child = FindWindowExW(h, nullptr, nullptr, nullptr);
    a.closed = PostMessageW(h, WM_CLOSE, 0, 0);
  });
  std::string said = err.Stop();
  EXPECT_TRUE(a.visited);
  EXPECT_EQ(a.cls, L"");
  EXPECT_EQ(a.title, L"");
  EXPECT_EQ(a.child, nullptr);
  EXPECT_FALSE(a.closed);
  EXPECT_EQ(CountOf(said, "X error"), 0u) << said;
}

TEST_F(X11Errors, ALookAtAGoneWindowOutsideAWalkIsReportedOncePerKind) {
  unsigned long w = other->Create("xterm", "a terminal");
  other->SetClientList({w});
  HWND h = FindWindowW(nullptr, L"a terminal");
  ASSERT_TRUE(h);
  other->Destroy(w);

  StderrCapture err;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(TitleOf(h), L"");
    EXPECT_EQ(ClassOf(h), L"");
  }
  std::string said = err.Stop();
  EXPECT_EQ(CountOf(said, "X error: BadWindow"), 1u) << said;
  EXPECT_EQ(CountOf(said, "X error"), CountOf(said, "\n")) << said;
}

}  // namespace
