// The real program's start on a display, measured from outside: under a
// virtual X server of its own (Xvfb, no window manager) the program is
// started in an empty network namespace, again and again, and the time from
// its exec to its first painted frame (the skin's colour at a point of the
// window where nothing was drawn before) is taken; then, for one run, its
// resident memory once it has painted, and its wake-ups per second while
// idle after the search countdown. Goals: median under 60 ms, under 20 MB,
// 0 wake-ups. The start is measured twice: without an accessibility bus
// (the program only looks for one) and with one (a private session bus
// with at-spi-bus-launcher, when at-spi2-core is installed: the program
// loads the ATK bridge and registers on the bus before its window shows).
// Then at each display scale given (LANSCOUT_SCALE; default 1.5 and 2): the
// first frame of a window with that many more pixels, the 2x images loaded.
// Goal: median under 60 ms at 2.
//
//   mainwindow_start_probe [RUNS [SCALE...]]     (root: the namespace needs it)
//
// Google Benchmark's options (from scripts/bench) are ignored.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "common/process.h"
#include "common/xvfb.h"

namespace {

using Clock = std::chrono::steady_clock;

const std::string kProgram = std::string(LANSCOUT_BINARY_DIR) + "/lanscout";
// A point of the window that its first paint turns from nothing into the
// skin's background.
constexpr int kProbeX = 4, kProbeY = 120;

// Starts the program in a network namespace with nobody in it; the child
// ends without exec when it cannot have one, so the program never runs in
// the machine's own namespace.
pid_t StartProgram(const std::vector<std::string>& env) {
  std::vector<char*> envp;
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  char* argv[] = {const_cast<char*>(kProgram.c_str()), nullptr};
  pid_t pid = fork();
  if (pid == 0) {
    if (unshare(CLONE_NEWNET) != 0) _exit(126);
    int devnull = open("/dev/null", O_RDWR);
    dup2(devnull, 1), dup2(devnull, 2);
    execve(argv[0], argv, envp.data());
    _exit(127);
  }
  return pid;
}

void Stop(pid_t pid) {
  kill(pid, SIGTERM);
  int status;
  waitpid(pid, &status, 0);
}

// A helper process (the buses), its output thrown away.
pid_t StartHelper(const std::vector<std::string>& args, const std::vector<std::string>& env) {
  std::vector<char*> argv, envp;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    int devnull = open("/dev/null", O_RDWR);
    dup2(devnull, 1), dup2(devnull, 2);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  return pid;
}

bool WaitForSocket(const std::string& path) {
  for (int i = 0; i < 100; ++i) {
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// A session bus of the probe's own with the accessibility bus on it; the
// variables that lead the program there, or empty (with the reason) when
// the tools are missing.
struct AccessibilityBus {
  std::vector<pid_t> pids;
  std::vector<std::string> env;
  std::string missing;
  AccessibilityBus(const std::string& folder, const std::string& runtime, const std::string& display) {
    const std::string launcher = "/usr/libexec/at-spi-bus-launcher", daemon = "/usr/bin/dbus-daemon";
    if (access(launcher.c_str(), X_OK) != 0 || access(daemon.c_str(), X_OK) != 0) {
      missing = "at-spi2-core or dbus is not installed";
      return;
    }
    std::string session = "unix:path=" + folder + "/session-bus";
    pids.push_back(StartHelper({daemon, "--session", "--nofork", "--nopidfile", "--address=" + session}, {}));
    if (!WaitForSocket(folder + "/session-bus")) {
      missing = "the session bus did not start";
      return;
    }
    std::vector<std::string> busEnv = {"DISPLAY=" + display, "DBUS_SESSION_BUS_ADDRESS=" + session,
                                       "XDG_RUNTIME_DIR=" + runtime, "HOME=" + folder, "PATH=/usr/bin:/bin"};
    pids.push_back(StartHelper({launcher, "--launch-immediately"}, busEnv));
    if (!WaitForSocket(runtime + "/at-spi/bus_" + display.substr(display.find(':') + 1))) {
      missing = "at-spi-bus-launcher made no accessibility bus";
      return;
    }
    env = {"DBUS_SESSION_BUS_ADDRESS=" + session};
  }
  ~AccessibilityBus() {
    for (auto it = pids.rbegin(); it != pids.rend(); ++it) Stop(*it);
  }
};

// Waits for the program's window to map and for its first frame to show
// on a display of `scale`; the milliseconds since `start`, or -1.
double FirstFrame(Display* dpy, Clock::time_point start, double scale) {
  const int probeX = static_cast<int>(kProbeX * scale), probeY = static_cast<int>(kProbeY * scale);
  Window root = DefaultRootWindow(dpy);
  Window win = 0;
  auto deadline = start + std::chrono::seconds(10);
  while (!win && Clock::now() < deadline) {
    while (XPending(dpy)) {
      XEvent ev;
      XNextEvent(dpy, &ev);
      if (ev.type == MapNotify && ev.xmap.event == root) win = ev.xmap.window;
    }
    if (!win) std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  while (win && Clock::now() < deadline) {
    XImage* image = XGetImage(dpy, win, probeX, probeY, 1, 1, AllPlanes, ZPixmap);
    unsigned long pixel = image ? XGetPixel(image, 0, 0) : 0;
    if (image) XDestroyImage(image);
    if (pixel != 0) return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return -1;
}

long StatusField(const std::string& path, const char* field) {
  std::ifstream in(path);
  std::string line;
  size_t n = std::strlen(field);
  while (std::getline(in, line))
    if (line.compare(0, n, field) == 0) return std::atol(line.c_str() + n + 1);
  return -1;
}

// Context switches of every thread of the process: each is a wake-up.
long WakeUps(pid_t pid) {
  std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  long total = 0;
  if (DIR* d = opendir(tasks.c_str())) {
    while (dirent* e = readdir(d)) {
      if (e->d_name[0] == '.') continue;
      std::string status = tasks + "/" + e->d_name + "/status";
      total += StatusField(status, "voluntary_ctxt_switches:") + StatusField(status, "nonvoluntary_ctxt_switches:");
    }
    closedir(d);
  }
  return total;
}

struct Series {
  std::vector<double> times;
  long rss = -1, wakeups = -1;
  bool ok = true;
};

// `runs` starts of the program with `env` at display scale `scale`; memory
// and idle wake-ups of the last one when `settle`.
Series Measure(Display* dpy, std::vector<std::string> env, int runs, bool settle, double scale = 1.0) {
  Series series;
  if (scale != 1.0) env.push_back("LANSCOUT_SCALE=" + std::to_string(scale));
  for (int run = 0; run < runs; ++run) {
    XSync(dpy, True);
    Clock::time_point start = Clock::now();
    pid_t pid = StartProgram(env);
    double ms = FirstFrame(dpy, start, scale);
    if (ms < 0) {
      Stop(pid);
      series.ok = false;
      return series;
    }
    series.times.push_back(ms);
    if (settle && run == runs - 1) {
      // After the start has settled, then after the ten-second countdown.
      std::this_thread::sleep_for(std::chrono::milliseconds(1500));
      series.rss = StatusField("/proc/" + std::to_string(pid) + "/status", "VmRSS:");
      std::this_thread::sleep_for(std::chrono::seconds(10));
      long before = WakeUps(pid);
      std::this_thread::sleep_for(std::chrono::seconds(5));
      series.wakeups = WakeUps(pid) - before;
    }
    Stop(pid);
  }
  std::sort(series.times.begin(), series.times.end());
  return series;
}

void PrintTimes(const Series& series, const char* how) {
  const std::vector<double>& t = series.times;
  std::printf("exec to first painted frame under Xvfb %s, %zu runs: %.1f ms min, %.1f ms median, %.1f ms max"
              " (goal: median under 60 ms)\n",
              how, t.size(), t.front(), t[t.size() / 2], t.back());
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 15;
  std::vector<double> scales;
  bool first = true;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--benchmark", 11) == 0) continue;
    if (first) {
      runs = std::max(1, std::atoi(argv[i]));
      first = false;
    } else {
      scales.push_back(std::atof(argv[i]));
    }
  }
  if (scales.empty()) scales = {1.5, 2.0};
  if (geteuid() != 0) {
    std::printf("start probe: skipped (the program runs in a network namespace of its own, which needs root)\n");
    return 0;
  }
  testsupport::VirtualDisplay display(false);
  if (display.name().empty()) {
    std::printf("start probe: skipped (%s)\n", display.error().c_str());
    return 0;
  }
  Display* dpy = XOpenDisplay(display.name().c_str());
  if (!dpy) {
    std::printf("start probe: cannot open %s\n", display.name().c_str());
    return 1;
  }
  XSelectInput(dpy, DefaultRootWindow(dpy), SubstructureNotifyMask);
  XSync(dpy, True);

  testsupport::TempDir home;
  std::string runtime = home.path() + "/run";
  mkdir(runtime.c_str(), 0700);
  std::vector<std::string> env = {"DISPLAY=" + display.name(), "HOME=" + home.path(),
                                  "XDG_DATA_HOME=" + home.path() + "/data", "XDG_RUNTIME_DIR=" + runtime,
                                  "LANG=en_US.UTF-8", "PATH=/usr/bin:/bin"};
  Series plain = Measure(dpy, env, runs, true);
  if (!plain.ok) {
    std::printf("start probe: no painted window within 10 s\n");
    return 1;
  }
  PrintTimes(plain, "without an accessibility bus");
  std::printf("resident memory after the start: %.1f MB (goal: under 20 MB)\n", plain.rss / 1024.0);
  std::printf("wake-ups while idle after the countdown: %.1f per second (goal: 0)\n", plain.wakeups / 5.0);

  // The same with the desktop's accessibility bus running.
  AccessibilityBus bus(home.path(), runtime, display.name());
  if (!bus.missing.empty()) {
    std::printf("with an accessibility bus: skipped (%s)\n", bus.missing.c_str());
  } else {
    std::vector<std::string> busEnv = env;
    busEnv.insert(busEnv.end(), bus.env.begin(), bus.env.end());
    Series onBus = Measure(dpy, busEnv, runs, false);
    if (onBus.ok) {
      PrintTimes(onBus, "with an accessibility bus");
    } else {
      std::printf("with an accessibility bus: no painted window within 10 s\n");
    }
  }

  // The same without a bus at each display scale.
  for (double scale : scales) {
    Series scaled = Measure(dpy, env, runs, false, scale);
    if (!scaled.ok) {
      std::printf("at scale %.2g: no painted window within 10 s\n", scale);
      continue;
    }
    std::string how = "at scale " + std::to_string(scale).substr(0, 4);
    PrintTimes(scaled, how.c_str());
  }
  XCloseDisplay(dpy);
  return 0;
}
