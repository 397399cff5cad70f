// A virtual X server of its own for scripts, started and stopped as the
// tests do (xvfb.h):
//   with_xvfb [-s WxHxD] [--display-file FILE] [COMMAND [ARG...]]
// With a command, runs it with DISPLAY set and ends with its exit status
// (127 when it cannot start). Without one, serves until SIGTERM, SIGINT or
// SIGHUP. FILE receives the display number once the server accepts
// connections. Either way the server is stopped with SIGTERM and waited
// for before with_xvfb ends; 1 when it cannot start.
#include <signal.h>
#include <spawn.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/process.h"
#include "common/xvfb.h"

extern char** environ;

namespace {

int Usage() {
  std::fprintf(stderr, "usage: with_xvfb [-s WxHxD] [--display-file FILE] [COMMAND [ARG...]]\n");
  return 2;
}

// Runs `argv` (or nothing) until it ends or a signal asks to stop; the
// command's exit status, 0 when stopped without one.
int Serve(char** argv, int signals) {
  pid_t pid = -1;
  if (argv) {
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK);
    int rc = posix_spawnp(&pid, argv[0], nullptr, &attr, argv, environ);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) {
      std::fprintf(stderr, "with_xvfb: cannot start %s: %s\n", argv[0], std::strerror(rc));
      return 127;
    }
  }
  for (;;) {
    signalfd_siginfo info;
    ssize_t n = read(signals, &info, sizeof info);
    if (n < 0 && errno == EINTR) continue;
    if (n != static_cast<ssize_t>(sizeof info)) return 1;
    if (info.ssi_signo != SIGCHLD) {
      // Asked to stop: the command first, then the server.
      if (pid <= 0) return 0;
      kill(pid, SIGTERM);
      continue;
    }
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, WNOHANG) == pid) {
      if (WIFEXITED(status)) return WEXITSTATUS(status);
      return 128 + WTERMSIG(status);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string screen = "1024x768x24";
  std::string displayFile;
  int first = 1;
  for (; first < argc; ++first) {
    std::string a = argv[first];
    if (a == "--") {
      ++first;
      break;
    }
    if ((a == "-s" || a == "--display-file") && first + 1 < argc) {
      (a == "-s" ? screen : displayFile) = argv[++first];
    } else if (!a.empty() && a[0] == '-') {
      return Usage();
    } else {
      break;
    }
  }
  // The signals that end the run are taken as events, never as death, so
  // that the server is always stopped properly.
  sigset_t set;
  sigemptyset(&set);
  for (int s : {SIGTERM, SIGINT, SIGHUP, SIGCHLD}) sigaddset(&set, s);
  sigprocmask(SIG_BLOCK, &set, nullptr);
  int signals = signalfd(-1, &set, SFD_CLOEXEC);
  if (signals < 0) {
    std::perror("with_xvfb: signalfd");
    return 1;
  }
  testsupport::VirtualDisplay server(false, screen);
  if (!server.ok()) {
    std::fprintf(stderr, "with_xvfb: %s\n", server.error().c_str());
    return 1;
  }
  setenv("DISPLAY", server.name().c_str(), 1);
  // Written whole under another name first, so that a reader never sees
  // it half written.
  std::string partial = displayFile + ".partial";
  if (!displayFile.empty() && (!testsupport::WriteFile(partial, server.name().substr(1) + "\n") ||
                               rename(partial.c_str(), displayFile.c_str()) != 0)) {
    std::fprintf(stderr, "with_xvfb: cannot write %s\n", displayFile.c_str());
    return 1;
  }
  int status = Serve(first < argc ? argv + first : nullptr, signals);
  server.Stop();
  return status;
}
