/*
 * Builds the one-line notice that tells how to let the running executable bind a privileged UDP
 * port, with the path quoted for the shell, and prints it at most once.
 */
#include "discovery/port_notice.h"

#include <errno.h>
#include <limits.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

#include "support/messages.h"
#include "discovery/search_diagnosis.h"

std::string ShellWord(const std::string& text) {
  static const char kPlain[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/._-+,:@%=";
  // Empty text is quoted too and gives ''. "/opt/my tool" becomes '/opt/my tool', and "it's"
  // becomes 'it'\''s'.
  if (!text.empty() && text.find_first_not_of(kPlain) == std::string::npos) return text;
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

std::string RunningExecutablePath() {
  char path[PATH_MAX + 1];
  // readlink adds no terminating zero, so the string is built from the returned length.
  ssize_t n = readlink("/proc/self/exe", path, PATH_MAX);
  if (n <= 0) return std::string();
  return std::string(path, static_cast<size_t>(n));
}

std::string PrivilegedPortNotice(const std::string& program, int port, const std::string& executable) {
  // Without the path the command still names what to do, with a stand-in
  // for the part that could not be found.
  std::string command = "sudo setcap cap_net_bind_service=+ep " +
                        (executable.empty() ? std::string("<path of ") + program + ">" : ShellWord(executable));
  return TrPrintf("%s: cannot bind UDP port %d (permission denied), so the broadcast search is off; "
                  "to turn it on, run: %s",
                  program.c_str(), port, command.c_str());
}

void ReportPrivilegedPortDenied(int port) {
  static std::atomic<bool> reported{false};
  // exchange lets exactly one caller, across threads, see false and print.
  if (reported.exchange(true)) return;
  std::string line = PrivilegedPortNotice(program_invocation_short_name, port, RunningExecutablePath());
  NoteBroadcastPortDenied(line);
  std::fprintf(stderr, "%s\n", line.c_str());
}
