// discovery_receive_rate PROTOCOL DEVICES ROUNDS ADDRESS FIRST_DEVICE: how
// many datagrams per second one receive thread takes, with the whole path
// behind it (parse, repeat test, report lock, store).
//
// A worker of PROTOCOL ("broadcast" or "ssdp") is bound to ADDRESS; its
// receive thread is held in its first handler while DEVICES answers, one
// from each of the local addresses FIRST_DEVICE, FIRST_DEVICE + 1, ..., are
// queued ROUNDS times on its socket (whose buffer is forced large enough to
// hold them all). The thread is then let go and the time until it has
// handled every queued answer is taken. A first drain of one round fills
// the store; the measured drain repeats known devices, as the later passes
// of a search do. Prints one line:
//
//   datagrams=G seconds=S per_second=R thread_cpu_us_per_datagram=C allocations_per_datagram=A drops=D
//
// Run it only inside a namespace made for it (bench/discovery/receive.sh):
// ADDRESS and the device addresses must be addresses of that namespace.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <new>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "discovery/broadcast_search.h"
#include "process_counters.h"
#include "discovery/device_store.h"
#include "discovery/local_address.h"
#include "discovery/multicast_search.h"
#include "discovery/search_control.h"
#include "discovery/search_thread.h"

// Every allocation of the process, counted: the measured drain should make
// none.
std::atomic<long> g_allocations{0};

void* operator new(size_t size) {
  ++g_allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace {

constexpr int kPort = 40067;

// Holds the receive thread in the handler while the gate is closed and
// counts what went through to the protocol's handler.
template <class Worker>
class GatedWorker : public Worker {
 public:
  void HandleReceive(const char* data, int length, const char* sender) override {
    if (closed_.load(std::memory_order_acquire)) {
      std::unique_lock<std::mutex> lock(mutex_);
      held_ = true;
      changed_.notify_all();
      changed_.wait(lock, [this] { return !closed_.load(); });
      held_ = false;
    }
    Worker::HandleReceive(data, length, sender);
    handled_.fetch_add(1, std::memory_order_release);
  }
  void Close() { closed_ = true; }
  void Open() {
    std::lock_guard<std::mutex> lock(mutex_);
    closed_ = false;
    changed_.notify_all();
  }
  // Waits until the thread is held inside the handler.
  bool WaitHeld() {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(5), [&] { return held_; });
  }
  long Handled() const { return handled_.load(std::memory_order_acquire); }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::atomic<bool> closed_{false};
  bool held_ = false;
  std::atomic<long> handled_{0};
};

// The broadcast worker binds the any-address; the per-address one binds
// the given address. Both handle what reaches kPort.
class BroadcastProbe : public GatedWorker<CSearchDeviceBroadcastThread> {};
class SsdpProbe : public GatedWorker<CSearchDeviceMultiCommandThead> {};

std::string Address(uint32_t hostOrder) {
  in_addr a{};
  a.s_addr = htonl(hostOrder);
  char text[INET_ADDRSTRLEN];
  inet_ntop(AF_INET, &a, text, sizeof(text));
  return text;
}

std::string BroadcastAnswer(int device) {
  DhcpSearchPacket p;
  std::memset(&p, 0, sizeof(p));
  p.op = DHCP_SEARCH_OP_ANSWER;
  p.type = SEARCH_TYPE_RESPONSE;
  std::snprintf(p.text, sizeof(p.text), "id=R-%d&host=rate-%d&vendor=KESTR9&product=TravelNAS", device, device);
  return std::string(reinterpret_cast<const char*>(&p), sizeof(p));
}

std::string SsdpAnswer(int device, const std::string& address) {
  char text[1024];
  std::snprintf(text, sizeof(text),
                "HTTP/1.1 200 OK\r\nCACHE-CONTROL: max-age=1800\r\nLOCATION: http://%s:80/desc.xml\r\n"
                "SERVER: Linux/5.10 VELQ/1.2, UPnP/1.0, KESTR9/rate-%d/TravelNAS/x\r\n"
                "ST: urn:schemas-upnp-org:device:HomeNasDevice:1\r\n"
                "USN: uuid:rate-%d::urn:schemas-upnp-org:device:HomeNasDevice:1\r\n\r\n",
                address.c_str(), device, device);
  return text;
}

struct Drain {
  long datagrams = 0;
  double seconds = 0, threadCpu = 0;
  long allocations = 0;
};

// Queues `rounds` answers of every device behind one held datagram, lets
// the thread go and times it until all are handled.
template <class Probe>
Drain QueueAndDrain(Probe& probe, int fd, const std::vector<std::string>& answers,
                    const std::vector<std::string>& sources, const sockaddr_in& to, int rounds) {
  auto send = [&](size_t i) {
    in_addr source{};
    inet_pton(AF_INET, sources[i].c_str(), &source);
    while (SendWithPacketInfo(fd, answers[i].data(), answers[i].size(), to, 0, source) < 0) usleep(100);
  };
  probe.Close();
  const long before = probe.Handled();
  send(0);  // the datagram the thread is held on
  probe.WaitHeld();
  for (int r = 0; r < rounds; ++r) {
    for (size_t i = 0; i < answers.size(); ++i) send(i);
  }
  const long target = before + 1 + rounds * static_cast<long>(answers.size());
  Drain d;
  d.datagrams = target - before - 1;
  const long allocationsBefore = g_allocations.load();
  const double cpuBefore = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
  const auto start = std::chrono::steady_clock::now();
  probe.Open();
  while (probe.Handled() < target &&
         std::chrono::steady_clock::now() - start < std::chrono::seconds(30)) {
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  d.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  d.threadCpu = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - cpuBefore;
  d.allocations = g_allocations.load() - allocationsBefore;
  d.datagrams = probe.Handled() - before - 1;
  return d;
}

template <class Probe>
int Run(const char* protocol, int devices, int rounds, const std::string& address, uint32_t first) {
  g_nSearchReceiveBufferSize = 256 * 1024 * 1024;  // forced: the whole queue fits
  g_pfnDeviceReport = &HandleDeviceReport;
  Probe probe;
  const bool bound = std::string(protocol) == "ssdp" ? probe.InitWorkThread(address.c_str(), kPort, false)
                                                     : probe.InitWorkThread(nullptr, kPort, false);
  if (!bound) {
    std::fprintf(stderr, "discovery_receive_rate: cannot bind port %d\n", kPort);
    return 1;
  }
  std::vector<std::string> answers, sources;
  for (int i = 0; i < devices; ++i) {
    sources.push_back(Address(first + static_cast<uint32_t>(i)));
    answers.push_back(std::string(protocol) == "ssdp" ? SsdpAnswer(i, sources.back()) : BroadcastAnswer(i));
  }
  int fd = socket(AF_INET, SOCK_DGRAM, 0);
  int big = 64 * 1024 * 1024;
  setsockopt(fd, SOL_SOCKET, SO_SNDBUFFORCE, &big, sizeof(big));
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(kPort);
  inet_pton(AF_INET, address.c_str(), &to.sin_addr);

  const long dropsBefore = UdpCounter("RcvbufErrors");
  QueueAndDrain(probe, fd, answers, sources, to, 1);  // fills the store
  Drain d = QueueAndDrain(probe, fd, answers, sources, to, rounds);
  const long drops = UdpCounter("RcvbufErrors") - dropsBefore;
  close(fd);
  probe.ExitWorkThread();
  // The probe goes with this frame: its receive thread must be gone first.
  while (CSearchDeviceThread::RunningWorkThreads() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::printf(
      "datagrams=%ld seconds=%.4f per_second=%.0f thread_cpu_us_per_datagram=%.3f allocations_per_datagram=%.3f "
      "drops=%ld stored=%zu\n",
      d.datagrams, d.seconds, d.datagrams / d.seconds, d.threadCpu * 1e6 / static_cast<double>(d.datagrams),
      static_cast<double>(d.allocations) / static_cast<double>(d.datagrams), drops, GetDeviceStore().Count());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6 || !std::getenv("LANSCOUT_BENCH_NETNS")) {
    std::fprintf(stderr,
                 "usage: discovery_receive_rate broadcast|ssdp DEVICES ROUNDS ADDRESS FIRST_DEVICE; started by "
                 "bench/discovery/receive.sh\n");
    return 2;
  }
  const std::string protocol = argv[1];
  const int devices = std::atoi(argv[2]), rounds = std::atoi(argv[3]);
  in_addr first{};
  if (devices < 1 || rounds < 1 || inet_pton(AF_INET, argv[5], &first) != 1) return 2;
  if (protocol == "ssdp") return Run<SsdpProbe>("ssdp", devices, rounds, argv[4], ntohl(first.s_addr));
  return Run<BroadcastProbe>("broadcast", devices, rounds, argv[4], ntohl(first.s_addr));
}
