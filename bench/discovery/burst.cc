// discovery_burst COUNT RECEIVE_BUFFER [SECONDS [PASS_SECONDS]]: starts
// discovery as the program does, with RECEIVE_BUFFER bytes asked for each
// socket (0: the system default; "program": what the program asks for), and
// waits until COUNT devices are in the store or SECONDS (default 3) have
// passed. Without PASS_SECONDS it runs one search pass. PASS_SECONDS lists
// the seconds at which to send the passes of one search ("0,1,3", or
// "window" for the passes the window sends); the run then lasts SECONDS
// whatever is listed, and counts what the store holds at its end (9 for the
// window's ninth and last listing tick). Prints one line:
//
//   listed=N last_ms=T drops=D datagrams=G cpu_us_per_datagram=C rcvbuf=B cpu_ms=P passes=S
//
// N devices listed, T ms from the search to the last device that arrived,
// D datagrams the kernel dropped for a full receive buffer (RcvbufErrors
// of /proc/net/snmp, which counts per network namespace), G datagrams
// received, C CPU time of the receive threads per received datagram, B the
// receive buffer the kernel gave the broadcast socket, P CPU time of the
// search (the receive threads, and the sending of all its passes), S passes
// sent.
//
// Run it only inside a namespace made for it (bench/discovery/burst.sh,
// passes.sh).
#include <sys/socket.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "process_counters.h"
#include "discovery/device_store.h"
#include "discovery/search_control.h"
#include "discovery/search_thread.h"

namespace {

// CPU time of every thread of the process but this one: the receive threads.
double WorkerCpu() { return CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - CpuSeconds(CLOCK_THREAD_CPUTIME_ID); }

// "0,1,3" as seconds; "window" for the window's passes, which are decided
// at each whole second (SearchPassDue) and so are not listed here.
std::vector<double> ParsePassSeconds(const std::string& text) {
  std::vector<double> seconds;
  if (text == "window") return {0.0};
  std::istringstream in(text);
  std::string item;
  while (std::getline(in, item, ',')) seconds.push_back(std::atof(item.c_str()));
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || !std::getenv("LANSCOUT_BENCH_NETNS")) {
    std::fprintf(stderr,
                 "usage: discovery_burst COUNT RECEIVE_BUFFER [SECONDS [PASS_SECONDS]]; started by "
                 "bench/discovery/burst.sh\n");
    return 2;
  }
  const size_t count = std::strtoul(argv[1], nullptr, 10);
  if (std::string(argv[2]) != "program") g_nSearchReceiveBufferSize = std::atoi(argv[2]);
  const double seconds = argc > 3 ? std::atof(argv[3]) : 3.0;
  const bool scheduled = argc > 4;
  const std::vector<double> passes = scheduled ? ParsePassSeconds(argv[4]) : std::vector<double>{0.0};
  const bool window = scheduled && std::string(argv[4]) == "window";
  int windowSecond = 0;

  InitDeviceStore(GetDeviceStore());
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // receive threads blocked in receive
  int rcvbuf = 0;
  socklen_t size = sizeof(rcvbuf);
  getsockopt(g_searchWorkers.front().worker->m_socket.native_handle(), SOL_SOCKET, SO_RCVBUF, &rcvbuf, &size);

  GetDeviceStore().ClearDevices();
  const long dropsBefore = UdpCounter("RcvbufErrors"), datagramsBefore = UdpCounter("InDatagrams");
  const double cpuBefore = WorkerCpu();
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  auto elapsed = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
  // This thread's share of the search: sending its passes (its polling of
  // the store is the benchmark's, not the search's).
  double passCpu = 0;
  auto Pass = [&] {
    const double before = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    RefreshSearch();
    passCpu += CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - before;
  };
  size_t listed = 0, sent = 0;
  auto last = start;
  while (elapsed() < seconds && (scheduled || listed < count)) {
    if (sent < passes.size() && elapsed() >= passes[sent]) {
      Pass();
      ++sent;
    }
    // The window's countdown ticks: a pass when one is due.
    if (window && elapsed() >= windowSecond + 1) {
      ++windowSecond;
      if (SearchPassDue(windowSecond)) {
        Pass();
        ++sent;
      }
    }
    size_t now = GetDeviceStore().Count();
    if (now != listed) {
      listed = now;
      last = Clock::now();
    }
    std::this_thread::sleep_for(std::chrono::microseconds(scheduled ? 5000 : 200));
  }
  // Answers of the burst that are still queued or in flight; a scheduled
  // run counts what its end shows.
  if (!scheduled) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const double cpu = WorkerCpu() - cpuBefore;
  const double searchCpu = cpu + passCpu;
  const long drops = UdpCounter("RcvbufErrors") - dropsBefore;
  const long datagrams = UdpCounter("InDatagrams") - datagramsBefore;
  listed = GetDeviceStore().Count();
  ShutdownSearch();

  std::printf(
      "listed=%zu last_ms=%.1f drops=%ld datagrams=%ld cpu_us_per_datagram=%.2f rcvbuf=%d cpu_ms=%.1f passes=%zu\n",
      listed, std::chrono::duration<double, std::milli>(last - start).count(), drops, datagrams,
      datagrams > 0 ? cpu * 1e6 / static_cast<double>(datagrams) : 0.0, rcvbuf, searchCpu * 1e3, sent);
  return 0;
}
