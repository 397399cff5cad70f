/*
 * Answers the program's own options before anything else runs. With no argument it returns -1 and
 * the caller goes on to start the window; "--help" or "-h" prints the usage text and "--version"
 * the version, both with status 0. More than one argument, or any other single argument, gets one
 * translated line on `err` and status 2.
 */
#include "app/command_line.h"

#include <cstring>

#include "support/messages.h"

namespace {

const char kUsage[] =
    "Usage: lanscout [--help | --version]\n"
    "Finds the portable network-storage devices on the local network and lists\n"
    "them by host name, IP address and device type in a small window, with\n"
    "Log In (the device's web page), My Storage (its share in the file manager)\n"
    "and Refresh. Only one copy runs: starting it again brings its window to the\n"
    "front.\n"
    "\n"
    "  --help     show this text\n"
    "  --version  show the version\n"
    "\n"
    "The broadcast search binds UDP port 67, which needs root or the capability\n"
    "cap_net_bind_service; without it only the multicast search runs.\n"
    "See lanscout(1).\n";

}  // namespace

int HandleCommandLine(int argc, char** argv, std::FILE* out, std::FILE* err) {
  if (argc < 2) return -1;
  const char* arg = argv[1];
  // Too many arguments are refused before argv[1] is looked at, so "--help extra" also ends with
  // status 2.
  if (argc > 2) {
    std::fprintf(err, "lanscout: %s %s\n", Tr("too many arguments"), Tr("(try --help)"));
  } else if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
    std::fputs(kUsage, out);
    return 0;
  } else if (std::strcmp(arg, "--version") == 0) {
    std::fprintf(out, "lanscout %s\n", LANSCOUT_VERSION);
    return 0;
  } else {
    std::fprintf(err, "lanscout: %s %s\n", TrPrintf("unknown argument '%s'", arg).c_str(), Tr("(try --help)"));
  }
  return 2;
}
