#include "common/xvfb.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

extern char** environ;

namespace testsupport {

namespace {

constexpr auto kStartLimit = std::chrono::seconds(30);
constexpr auto kStopLimit = std::chrono::seconds(10);

// The display number Xvfb writes to `fd` once it is ready, as ":N"; ""
// when it ends or says nothing in time.
std::string ReadDisplay(int fd) {
  std::string text;
  auto deadline = std::chrono::steady_clock::now() + kStartLimit;
  while (text.find('\n') == std::string::npos) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return "";
    pollfd p{fd, POLLIN, 0};
    int rc = poll(&p, 1, static_cast<int>(left.count()));
    if (rc < 0 && errno == EINTR) continue;
    if (rc <= 0) return "";
    char buf[32];
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return "";
    text.append(buf, static_cast<size_t>(n));
  }
  text.resize(text.find('\n'));
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return "";
  return ":" + text;
}

// Starts Xvfb with the write end of `ready` as descriptor 3 (-displayfd
// 3), its output to /dev/null. Whatever the caller blocks or ignores, the
// server takes SIGTERM. -noreset: an X server resets itself whenever its
// last client leaves, and a client connecting meanwhile is refused, so a
// test polling with short-lived tools (xdotool, xprop) while its program
// starts would see that program fail to open the display.
int SpawnServer(int ready, const std::string& screen, std::string* error) {
  std::vector<std::string> args = {"Xvfb",       "-displayfd", "3",   "-screen", "0",
                                   screen,       "-nolisten",  "tcp", "-br",     "-noreset"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ready, 3);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none, stops;
  sigemptyset(&none);
  sigemptyset(&stops);
  for (int s : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&stops, s);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &stops);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, "Xvfb", &actions, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    *error = std::string("cannot start Xvfb: ") + std::strerror(rc);
    return -1;
  }
  return pid;
}

// Waits for the child up to `limit`; true when it was reaped.
bool WaitFor(int pid, std::chrono::milliseconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    int status;
    int rc = waitpid(pid, &status, WNOHANG);
    if (rc == pid || (rc < 0 && errno == ECHILD)) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// Whether a window manager has announced itself and what it supports
// (moving a window for its program among them).
bool WindowManagerRuns(const std::string& display, std::string* said = nullptr) {
  ProcessOptions o;
  o.env["DISPLAY"] = display;
  o.timeout = std::chrono::seconds(5);
  ProcessResult r = RunProcess({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK", "_NET_SUPPORTED"}, o);
  if (said) *said = r.out.substr(0, 200) + r.err;
  return r.out.find("window id") != std::string::npos && r.out.find("_NET_WM_MOVERESIZE") != std::string::npos;
}

}  // namespace

bool VirtualDisplay::ToolsInstalled(std::string* missing) {
  for (const char* tool : {"Xvfb", "openbox", "xprop", "xdotool"}) {
    if (RunProcess({"sh", "-c", std::string("command -v ") + tool + " >/dev/null"}).exitCode != 0) {
      if (missing) *missing = tool;
      return false;
    }
  }
  return true;
}

VirtualDisplay::VirtualDisplay(bool windowManager, const std::string& screen) {
  int ready[2];
  if (pipe2(ready, O_CLOEXEC) != 0) {
    error_ = std::string("pipe: ") + std::strerror(errno);
    return;
  }
  serverPid_ = SpawnServer(ready[1], screen, &error_);
  close(ready[1]);
  if (serverPid_ > 0) name_ = ReadDisplay(ready[0]);
  close(ready[0]);
  if (serverPid_ <= 0) return;
  if (name_.empty()) {
    error_ = "Xvfb did not report a display";
    Stop();
    return;
  }
  if (!windowManager) return;
  ProcessOptions o;
  o.env["DISPLAY"] = name_;
  o.timeout = std::chrono::minutes(10);
  windowManager_ = std::make_unique<Process>(std::vector<std::string>{"openbox", "--sm-disable"}, o);
  for (int i = 0; i < 200 && !WindowManagerRuns(name_); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  std::string said;
  if (!WindowManagerRuns(name_, &said)) {
    windowManager_->Kill();
    ProcessResult r = windowManager_->Wait();
    error_ = "openbox did not start on " + name_ + " (" + std::to_string(r.exitCode) + "): " + r.err +
             "; the root window has " + said;
  }
}

VirtualDisplay::~VirtualDisplay() { Stop(); }

void VirtualDisplay::Stop() {
  windowManager_.reset();
  if (serverPid_ <= 0) return;
  kill(serverPid_, SIGTERM);
  if (!WaitFor(serverPid_, kStopLimit)) {
    // A server that ignores SIGTERM: forced, and its display files go with it.
    kill(serverPid_, SIGKILL);
    WaitFor(serverPid_, kStopLimit);
    if (!name_.empty()) {
      std::string n = name_.substr(1);
      unlink(("/tmp/.X" + n + "-lock").c_str());
      unlink(("/tmp/.X11-unix/X" + n).c_str());
    }
  }
  serverPid_ = -1;
}

}  // namespace testsupport
