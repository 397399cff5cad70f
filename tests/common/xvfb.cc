#include "common/xvfb.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace testsupport {

namespace {

// The display number Xvfb writes to `fd`, one line; -1 when it ends or
// says nothing within the time.
int ReadDisplayNumber(int fd, std::chrono::milliseconds timeout) {
  std::string line;
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (line.find('\n') == std::string::npos) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return -1;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    char buf[32];
    ssize_t n = read(fd, buf, sizeof(buf));
    if (n <= 0) return -1;
    line.append(buf, static_cast<size_t>(n));
  }
  return std::atoi(line.c_str());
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

VirtualDisplay::VirtualDisplay(bool windowManager) {
  int fds[2];
  if (pipe(fds) != 0) {
    error_ = "no pipe";
    return;
  }
  // Everything the child needs is made before the fork: after it, only
  // calls that are safe in a copy of a threaded process.
  std::string fd = std::to_string(fds[1]);
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    int devnull = open("/dev/null", O_RDWR);
    dup2(devnull, 0), dup2(devnull, 1), dup2(devnull, 2);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x600x24", "-nolisten", "tcp", "-br",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  if (pid < 0) {
    close(fds[0]);
    error_ = "fork failed";
    return;
  }
  serverPid_ = pid;
  int number = ReadDisplayNumber(fds[0], std::chrono::seconds(20));
  close(fds[0]);
  if (number < 0) {
    error_ = "Xvfb did not report a display";
    return;
  }
  name_ = ":" + std::to_string(number);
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

VirtualDisplay::~VirtualDisplay() {
  windowManager_.reset();
  if (serverPid_ > 0) {
    kill(serverPid_, SIGTERM);
    int status;
    while (waitpid(serverPid_, &status, 0) < 0 && errno == EINTR) {
    }
  }
}

}  // namespace testsupport
