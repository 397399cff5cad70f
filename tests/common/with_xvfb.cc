// Runs a command under a virtual X server of its own: with_xvfb [-s WxHxD]
// COMMAND [ARG...]. DISPLAY names the server; its exit status is the
// command's (127 when it cannot start, 1 when Xvfb cannot). For scripts
// (the x11 benchmark) that need the same start and stop as the tests.
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/xvfb.h"

extern char** environ;

int main(int argc, char** argv) {
  int first = 1;
  std::string screen = "1024x768x24";
  if (argc > 2 && std::strcmp(argv[1], "-s") == 0) {
    screen = argv[2];
    first = 3;
  }
  if (first < argc && std::strcmp(argv[first], "--") == 0) ++first;
  if (first >= argc) {
    std::fprintf(stderr, "usage: with_xvfb [-s WxHxD] COMMAND [ARG...]\n");
    return 2;
  }
  testsupport::VirtualDisplay server(false, screen);
  if (!server.ok()) {
    std::fprintf(stderr, "with_xvfb: %s\n", server.error().c_str());
    return 1;
  }
  setenv("DISPLAY", server.name().c_str(), 1);
  pid_t pid;
  if (posix_spawnp(&pid, argv[first], nullptr, nullptr, argv + first, environ) != 0) {
    std::fprintf(stderr, "with_xvfb: cannot start %s\n", argv[first]);
    return 127;
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  server.Stop();
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 128 + WTERMSIG(status);
}
