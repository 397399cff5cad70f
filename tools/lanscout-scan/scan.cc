// lanscout-scan: starts the search workers as the program does, runs search
// passes and prints what was found.
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "support/messages.h"
#include "support/trace.h"
#include "discovery/device_store.h"
#include "discovery/search_control.h"
#include "discovery/search_diagnosis.h"
#include "discovery/search_thread.h"
#include "scan_output.h"

namespace {

const char kUsage[] =
    "Usage: lanscout-scan [options]\n"
    "Finds the storage devices on the local network over both discovery protocols\n"
    "and prints them.\n"
    "\n"
    "  --passes N          search passes, one second apart (default: the window's,\n"
    "                      at 0, 1 and 3 s and up to 8 s after a pass whose\n"
    "                      answers were dropped for a full receive buffer;\n"
    "                      with --watch, one)\n"
    "  --seconds N         seconds to listen after the last pass that is always\n"
    "                      sent (the one at 3 s, or the last of --passes); default:\n"
    "                      until 10 s after the first pass, as the window's\n"
    "                      countdown; with --watch, seconds between search\n"
    "                      passes (default 10; 0: no more passes)\n"
    "  --json              one JSON object per device and line: id, ip, host,\n"
    "                      product, vendor, firmware, extra, type\n"
    "  --watch             keep running; print one line per added, changed or\n"
    "                      removed device until interrupted (Ctrl-C)\n"
    "  --trace FILE        append the discovery trace to FILE (its lines also go to\n"
    "                      standard output)\n"
    "  --receive-buffer N  receive buffer of each search socket in bytes\n"
    "                      (default: the largest the system allows; 0 keeps the\n"
    "                      system default)\n"
    "  --help              show this text\n"
    "  --version           show the version\n"
    "\n"
    "The broadcast search binds UDP port 67, which needs root or the capability\n"
    "cap_net_bind_service; without it only the multicast search runs.\n"
    "Exit status: 0 done, 2 bad arguments.\n";

// How long the default run listens, counted from its first pass: the
// window's countdown.
constexpr double kDefaultRunSeconds = 10;

struct Options {
  int passes = 0;       // 0: the window's passes (SearchPassDue)
  double seconds = -1;  // -1: until kDefaultRunSeconds after the first pass
  bool json = false;
  bool watch = false;
  std::string trace;
  long receiveBuffer = SEARCH_RECEIVE_BUFFER_AUTO;
};

std::atomic<bool> g_interrupted{false};
sigset_t g_stopSignals;

[[noreturn]] void BadArguments(const std::string& message) {
  std::fprintf(stderr, "lanscout-scan: %s %s\n", message.c_str(), Tr("(try --help)"));
  std::exit(2);
}

bool ParseNumber(const char* text, double max, double& out) {
  if (!text || !*text) return false;
  char* end = nullptr;
  errno = 0;
  double value = std::strtod(text, &end);
  if (errno != 0 || *end != '\0' || !(value >= 0) || value > max) return false;
  out = value;
  return true;
}

Options ParseArguments(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    std::string value;
    bool hasValue = false;
    if (size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
      hasValue = true;
    }
    auto next = [&]() -> std::string {
      if (hasValue) return value;
      if (i + 1 >= argc) BadArguments(TrPrintf("option %s needs a value", arg.c_str()));
      return argv[++i];
    };
    auto noValue = [&] {
      if (hasValue) BadArguments(TrPrintf("option %s takes no value", arg.c_str()));
    };
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      std::exit(0);
    } else if (arg == "--version") {
      std::printf("lanscout-scan %s\n", LANSCOUT_VERSION);
      std::exit(0);
    } else if (arg == "--json") {
      noValue();
      options.json = true;
    } else if (arg == "--watch") {
      noValue();
      options.watch = true;
    } else if (arg == "--passes") {
      std::string v = next();
      double n = 0;
      if (!ParseNumber(v.c_str(), 1000, n) || n < 1 || n != static_cast<int>(n)) {
        BadArguments(TrPrintf("--passes needs a whole number from 1 to 1000, not '%s'", v.c_str()));
      }
      options.passes = static_cast<int>(n);
    } else if (arg == "--seconds") {
      std::string v = next();
      if (!ParseNumber(v.c_str(), 86400, options.seconds)) {
        BadArguments(TrPrintf("--seconds needs a number of seconds from 0 to 86400, not '%s'", v.c_str()));
      }
    } else if (arg == "--trace") {
      options.trace = next();
      if (options.trace.empty() || options.trace.size() > 4095) BadArguments(Tr("--trace needs a file name"));
    } else if (arg == "--receive-buffer") {
      std::string v = next();
      double n = 0;
      if (!ParseNumber(v.c_str(), 1 << 30, n) || n != static_cast<long>(n)) {
        BadArguments(TrPrintf("--receive-buffer needs a number of bytes up to 1073741824, not '%s'", v.c_str()));
      }
      options.receiveBuffer = static_cast<long>(n);
    } else {
      BadArguments(TrPrintf("unknown argument '%s'", argv[i]));
    }
  }
  return options;
}

// Sleeps up to `seconds`, less when interrupted; false when interrupted.
bool Wait(double seconds) {
  using namespace std::chrono;
  auto end = steady_clock::now() + duration_cast<steady_clock::duration>(duration<double>(seconds));
  while (steady_clock::now() < end) {
    if (g_interrupted) return false;
    auto left = duration_cast<nanoseconds>(std::min<steady_clock::duration>(end - steady_clock::now(), milliseconds(50)));
    timespec timeout{0, static_cast<long>(left.count())};
    if (sigtimedwait(&g_stopSignals, nullptr, &timeout) > 0) g_interrupted = true;
  }
  return !g_interrupted;
}

std::string Clock() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof(text), "%H:%M:%S", &local);
  return text;
}

void Print(const std::string& text) {
  std::fputs(text.c_str(), stdout);
  std::fflush(stdout);
}

// The passes of one search. By default those of the window: one at once,
// then at the whole seconds SearchPassDue names; with --passes N, N passes
// one second apart.
class SearchSchedule {
 public:
  explicit SearchSchedule(int passes) : passes_(passes) {}
  // Sends the first pass.
  void Start() {
    start_ = std::chrono::steady_clock::now();
    second_ = 0;
    RefreshSearch();
  }
  // Sends the passes that are due by now.
  void Poll() {
    while (second_ < LastSecond() && Elapsed() >= second_ + 1) {
      ++second_;
      if (passes_ > 0 || SearchPassDue(second_)) RefreshSearch();
    }
  }
  double Elapsed() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  }
  // The second of the last pass that is always sent.
  int LastFixedSecond() const { return passes_ > 0 ? passes_ - 1 : kSearchPassSeconds[std::size(kSearchPassSeconds) - 1]; }

 private:
  int LastSecond() const { return passes_ > 0 ? passes_ - 1 : kSearchLastRetrySecond; }

  int passes_;
  int second_ = 0;
  std::chrono::steady_clock::time_point start_;
};

// One search: its passes, then listening until `listen` seconds after its
// last fixed pass (passes still due meanwhile are sent); false when
// interrupted.
bool Search(SearchSchedule& schedule, double listen) {
  schedule.Start();
  const double end = schedule.LastFixedSecond() + listen;
  for (;;) {
    double now = schedule.Elapsed();
    if (now >= end) return !g_interrupted;
    double nextSecond = std::floor(now) + 1;
    if (!Wait(std::min(nextSecond, end) - now)) return false;
    schedule.Poll();
  }
}

// Prints the changes of the store until interrupted, searching again with
// one pass every `interval` seconds (0: never). The watch itself searches
// again, so its searches are single passes.
void Watch(const Options& options) {
  const double interval = options.seconds >= 0 ? options.seconds : kDefaultRunSeconds;
  std::vector<SearchDeviceInfo> shown;
  auto nextPass = std::chrono::steady_clock::now() + std::chrono::duration<double>(interval);
  while (!g_interrupted) {
    std::vector<SearchDeviceInfo> now = GetDeviceStore().Snapshot();
    for (const DeviceChange& change : DiffDevices(shown, now)) {
      if (options.json) {
        Print(FormatJson(change.device, ChangeName(change.kind)) + "\n");
      } else {
        Print(FormatChangeLine(change, Clock()) + "\n");
      }
    }
    shown = std::move(now);
    // Later passes keep the list: a device stays until it says farewell.
    if (interval > 0 && std::chrono::steady_clock::now() >= nextPass) {
      RefreshSearch();
      nextPass = std::chrono::steady_clock::now() + std::chrono::duration<double>(interval);
    }
    Wait(0.1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  Options options = ParseArguments(argc, argv);

  // SIGINT and SIGTERM stay blocked in every thread (the receive threads
  // inherit the mask, so no blocked receive is interrupted) and are taken
  // by the waits of this thread.
  sigemptyset(&g_stopSignals);
  sigaddset(&g_stopSignals, SIGINT);
  sigaddset(&g_stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &g_stopSignals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  g_nSearchReceiveBufferSize = static_cast<int>(options.receiveBuffer);
  InitDeviceStore(GetDeviceStore());
  if (!options.trace.empty()) EnableLog(options.trace.c_str());

  if (options.watch && !options.json) {
    Print(Clock() + "  " + Tr("watching for devices; Ctrl-C ends") + "\n");
  }
  GetDeviceStore().ClearDevices();
  BeginSearchDiagnosis();
  SearchSchedule schedule(options.passes);

  int status = 0;
  if (options.watch) {
    RefreshSearch();
    for (int pass = 2; pass <= options.passes && Wait(1.0); ++pass) RefreshSearch();
    Watch(options);
  } else {
    const double listen = options.seconds >= 0 ? options.seconds
                                               : std::max(0.0, kDefaultRunSeconds - schedule.LastFixedSecond());
    if (!Search(schedule, listen)) status = 130;
    std::vector<SearchDeviceInfo> devices = GetDeviceStore().Snapshot();
    if (options.json) {
      for (const SearchDeviceInfo& d : devices) Print(FormatJson(d) + "\n");
    } else {
      Print(FormatTable(devices));
    }
    // No device is a result, not an error: the status stays 0, and stderr
    // says why, as the window does in its empty list.
    if (devices.empty() && status == 0) {
      std::string why = DiagnosisText(DiagnoseEmptySearch(CollectSearchFacts()));
      if (!why.empty()) std::fprintf(stderr, "%s\n", why.c_str());
    }
  }
  ShutdownSearch();
  return status;
}
