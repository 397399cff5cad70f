// discovery_burst COUNT RECEIVE_BUFFER [SECONDS]: starts discovery as the
// program does, with RECEIVE_BUFFER bytes asked for each socket (0: the
// system default; "program": what the program asks for), runs one search pass and waits until COUNT devices are
// in the store or SECONDS (default 3) have passed. Prints one line:
//
//   listed=N last_ms=T drops=D datagrams=G cpu_us_per_datagram=C rcvbuf=B
//
// N devices listed, T ms from the search to the last device that arrived,
// D datagrams the kernel dropped for a full receive buffer (RcvbufErrors
// of /proc/net/snmp, which counts per network namespace), G datagrams
// received, C CPU time of the receive threads per received datagram, B the
// receive buffer the kernel gave the broadcast socket.
//
// Run it only inside a namespace made for it (bench/discovery/burst.sh).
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

#include "discovery/device_store.h"
#include "discovery/search_control.h"
#include "discovery/search_thread.h"

namespace {

// A counter of the Udp lines of /proc/net/snmp ("Udp: InDatagrams ..." and
// the values below it).
long UdpCounter(const std::string& name) {
  std::ifstream in("/proc/net/snmp");
  std::string header, values;
  while (std::getline(in, header)) {
    if (header.rfind("Udp: ", 0) != 0) continue;
    std::getline(in, values);
    std::istringstream names(header), numbers(values);
    std::string key, value;
    while (names >> key && numbers >> value) {
      if (key == name) return std::atol(value.c_str());
    }
  }
  return -1;
}

double CpuSeconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// CPU time of every thread of the process but this one: the receive threads.
double WorkerCpu() { return CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - CpuSeconds(CLOCK_THREAD_CPUTIME_ID); }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || !std::getenv("LANSCOUT_BENCH_NETNS")) {
    std::fprintf(stderr, "usage: discovery_burst COUNT RECEIVE_BUFFER [SECONDS]; started by bench/discovery/burst.sh\n");
    return 2;
  }
  const size_t count = std::strtoul(argv[1], nullptr, 10);
  if (std::string(argv[2]) != "program") g_nSearchReceiveBufferSize = std::atoi(argv[2]);
  const double seconds = argc > 3 ? std::atof(argv[3]) : 3.0;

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
  RefreshSearch();
  size_t listed = 0;
  auto last = start;
  while (listed < count && Clock::now() - start < std::chrono::duration<double>(seconds)) {
    size_t now = GetDeviceStore().Count();
    if (now != listed) {
      listed = now;
      last = Clock::now();
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  // Answers of the burst that are still queued or in flight.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const double cpu = WorkerCpu() - cpuBefore;
  const long drops = UdpCounter("RcvbufErrors") - dropsBefore;
  const long datagrams = UdpCounter("InDatagrams") - datagramsBefore;
  listed = GetDeviceStore().Count();
  ShutdownSearch();

  std::printf("listed=%zu last_ms=%.1f drops=%ld datagrams=%ld cpu_us_per_datagram=%.2f rcvbuf=%d\n", listed,
              std::chrono::duration<double, std::milli>(last - start).count(), drops, datagrams,
              datagrams > 0 ? cpu * 1e6 / static_cast<double>(datagrams) : 0.0, rcvbuf);
  return 0;
}
