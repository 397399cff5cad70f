// The worker framework on loopback sockets: receive loop, restart, port
// retry and exit. Nothing here sends beyond 127.0.0.1.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <random>

#include "discovery/device_store.h"
#include "discovery/multicast_search.h"
#include "test_support.h"

namespace {

using disc_test::TraceCapture;
using disc_test::WaitUntil;

// A per-address worker bound to 127.0.0.1 that records what it receives.
// With `gate` set, the handler of the first datagram waits for Open().
class Probe : public CSearchDeviceMultiCommandThead {
 public:
  // The receive thread runs on this object: it is let go and waited for
  // before the object goes, also when a test ends early.
  ~Probe() override {
    Open();
    ExitWorkThread();
    WaitUntil([] { return CSearchDeviceThread::RunningWorkThreads() == 0; });
  }
  void HandleReceive(const char* data, int length, const char* sender) override {
    std::unique_lock<std::mutex> lock(mutex);
    // One byte more than the length: the zero byte the loop promises.
    received.emplace_back(data, static_cast<size_t>(length) + 1);
    senders.emplace_back(sender);
    opened.wait(lock, [this] { return !gate; });
  }
  size_t Count() {
    std::lock_guard<std::mutex> lock(mutex);
    return received.size();
  }
  void Open() {
    std::lock_guard<std::mutex> lock(mutex);
    gate = false;
    opened.notify_all();
  }
  std::mutex mutex;
  std::condition_variable opened;
  bool gate = false;
  std::vector<std::string> received, senders;
};

int BindLoopback(int port) {
  int fd = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// `count` consecutive free loopback ports, held open until released.
struct PortRange {
  explicit PortRange(int count) {
    std::mt19937 random(static_cast<unsigned>(getpid()));
    for (int attempt = 0; attempt < 200 && fds.empty(); ++attempt) {
      base = 20000 + static_cast<int>(random() % 30000);
      for (int i = 0; i < count; ++i) {
        int fd = BindLoopback(base + i);
        if (fd < 0) {
          Release();
          break;
        }
        fds.push_back(fd);
      }
    }
  }
  ~PortRange() { Release(); }
  void Release() {
    for (int fd : fds) close(fd);
    fds.clear();
  }
  int base = 0;
  std::vector<int> fds;
};

void SendTo(int port, const std::string& bytes) {
  int fd = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof(a));
  close(fd);
}

bool PortIsFree(int port) {
  int fd = BindLoopback(port);
  if (fd < 0) return false;
  close(fd);
  return true;
}

TEST(Worker, DatagramsAreHandedOverWholeAndZeroEnded) {
  PortRange range(1);
  ASSERT_FALSE(range.fds.empty());
  range.Release();
  Probe probe;
  ASSERT_EQ(probe.InitWorkThread("127.0.0.1", range.base, false), 1);
  SendTo(range.base, std::string(1024, 'a'));
  SendTo(range.base, std::string(1500, 'b'));  // longer datagrams are cut to 1024
  ASSERT_TRUE(WaitUntil([&] { return probe.Count() == 2; }));
  EXPECT_EQ(probe.received[0], std::string(1024, 'a') + '\0');
  EXPECT_EQ(probe.received[1], std::string(1024, 'b') + '\0');
  EXPECT_EQ(probe.senders[0], "127.0.0.1");
  probe.ExitWorkThread();
  ASSERT_TRUE(WaitUntil([] { return CSearchDeviceThread::RunningWorkThreads() == 0; }));
}

TEST(Worker, AQueuedBurstIsHandedOverWholeZeroEndedAndInOrder) {
  PortRange range(1);
  range.Release();
  Probe probe;
  probe.gate = true;
  ASSERT_EQ(probe.InitWorkThread("127.0.0.1", range.base, false), 1);
  SendTo(range.base, "first");
  ASSERT_TRUE(WaitUntil([&] { return probe.Count() == 1; }));
  // Several receive calls' worth, queued while the thread is held: long
  // (cut), one-byte, empty and middling datagrams in turn, so that buffers
  // that held a long datagram are filled again with shorter ones.
  const int lengths[] = {1500, 1, 0, 300, 1024};
  std::vector<std::string> expected;
  for (int i = 0; i < 100; ++i) {
    std::string bytes(static_cast<size_t>(lengths[i % 5]), static_cast<char>('A' + i % 26));
    SendTo(range.base, bytes);
    if (!bytes.empty()) expected.push_back(bytes.substr(0, 1024) + '\0');
  }
  probe.Open();
  ASSERT_TRUE(WaitUntil([&] { return probe.Count() == expected.size() + 1; }));
  {
    std::lock_guard<std::mutex> lock(probe.mutex);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), probe.received.begin() + 1));
    for (const std::string& sender : probe.senders) EXPECT_EQ(sender, "127.0.0.1");
  }
  probe.ExitWorkThread();
  EXPECT_TRUE(WaitUntil([] { return CSearchDeviceThread::RunningWorkThreads() == 0; }));
}

TEST(Worker, EmptyDatagramIsDroppedAndTheAnswersQueuedBehindItStay) {
  TraceCapture trace;
  PortRange range(1);
  range.Release();
  Probe probe;
  // The first datagram holds the receive thread in its handler while an
  // empty datagram and an answer queue up behind it.
  probe.gate = true;
  ASSERT_EQ(probe.InitWorkThread("127.0.0.1", range.base, false), 1);
  SendTo(range.base, "first");
  ASSERT_TRUE(WaitUntil([&] { return probe.Count() == 1; }));
  SendTo(range.base, "");
  SendTo(range.base, "queued");
  probe.Open();
  ASSERT_TRUE(WaitUntil([&] { return probe.Count() == 2; }));
  EXPECT_EQ(probe.received[1], std::string("queued") + '\0');
  EXPECT_EQ(trace.Count("Reciver Socket Protocol Info, nReceive = 0"), 1);
  EXPECT_EQ(trace.Count("Null Info"), 0);
  EXPECT_EQ(trace.Count("Begin Search Device Work Thread"), 1);
  probe.ExitWorkThread();
  EXPECT_TRUE(WaitUntil([] { return CSearchDeviceThread::RunningWorkThreads() == 0; }));
}

TEST(Worker, FailedReceiveRestartsOnceOnTheSamePort) {
  TraceCapture trace;
  PortRange range(1);
  range.Release();
  Probe probe;
  ASSERT_EQ(probe.InitWorkThread("127.0.0.1", range.base, false), 1);
  ASSERT_TRUE(WaitUntil([&] { return trace.Count("Wait Reciver Socket Protocol Info") == 1; }));
  // A socket shut down under the blocked receive, without the stop flag:
  // the receive fails and the worker makes itself a new socket.
  ::shutdown(probe.m_socket.native_handle(), SHUT_RD);
  ASSERT_TRUE(WaitUntil([&] { return trace.Count("Begin Search Device Work Thread") == 2; }));
  SendTo(range.base, "after restart");
  ASSERT_TRUE(WaitUntil([&] { return probe.Count() == 1; }));
  EXPECT_EQ(probe.nPort, range.base);
  EXPECT_EQ(trace.Count("Reciver Socket Protocol Null Info, bExitSock = 0, bRetartSock = 0"), 1);
  EXPECT_TRUE(WaitUntil([] { return CSearchDeviceThread::RunningWorkThreads() == 1; }));
  probe.ExitWorkThread();
  EXPECT_TRUE(WaitUntil([] { return CSearchDeviceThread::RunningWorkThreads() == 0; }));
}

TEST(Worker, ExitWhileBlockedEndsTheThreadWithoutRestartAndFreesThePort) {
  TraceCapture trace;
  PortRange range(1);
  range.Release();
  Probe probe;
  ASSERT_EQ(probe.InitWorkThread("127.0.0.1", range.base, false), 1);
  ASSERT_TRUE(WaitUntil([&] { return trace.Count("Wait Reciver Socket Protocol Info") == 1; }));
  EXPECT_FALSE(PortIsFree(range.base));
  probe.ExitWorkThread();
  ASSERT_TRUE(WaitUntil([] { return CSearchDeviceThread::RunningWorkThreads() == 0; }));
  EXPECT_TRUE(PortIsFree(range.base));
  SendTo(range.base, "too late");
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(probe.Count(), 0u);
  EXPECT_EQ(trace.Count("Null Info"), 0);
  EXPECT_EQ(trace.Count("Begin Search Device Work Thread"), 1);
  EXPECT_EQ(trace.Count("Finish Search Device Work Thread"), 1);
}

TEST(Worker, ExitWithoutSocketOnlySetsTheFlag) {
  TraceCapture trace;
  CSearchDeviceMulticastThread never;
  never.nPort = 1900;
  EXPECT_EQ(never.ExitWorkThread(), 0);
  EXPECT_TRUE(never.bExitSock);
  EXPECT_FALSE(never.m_socket.is_open());
  EXPECT_EQ(trace.Count("SendThread 1900 : Exit Search Device Tread , bExitSock : 1  \r\n"), 1);
}

TEST(Worker, TakenPortMovesToTheNextOne) {
  PortRange range(2);
  ASSERT_FALSE(range.fds.empty());
  close(range.fds[1]);
  range.fds.pop_back();
  Probe probe;
  EXPECT_EQ(probe.InitWorkThread("127.0.0.1", range.base, true), 0);  // the first try failed
  EXPECT_EQ(probe.nPort, range.base + 1);
  EXPECT_EQ(probe.testCount, 1);
  SendTo(range.base + 1, "moved");
  EXPECT_TRUE(WaitUntil([&] { return probe.Count() == 1; }));
  probe.ExitWorkThread();
  EXPECT_TRUE(WaitUntil([] { return CSearchDeviceThread::RunningWorkThreads() == 0; }));
}

TEST(Worker, TwentyOneTakenPortsLeaveTheWorkerIdleForGood) {
  TraceCapture trace;
  PortRange range(22);
  ASSERT_EQ(range.fds.size(), 22u);
  Probe probe;
  probe.InitWorkThread("127.0.0.1", range.base, true);
  EXPECT_EQ(probe.testCount, 20);
  EXPECT_EQ(probe.nPort, range.base + 20);
  EXPECT_FALSE(probe.m_socket.is_open());
  EXPECT_EQ(CSearchDeviceThread::RunningWorkThreads(), 0);
  EXPECT_EQ(trace.Count(" : Create Search Device Work Thread Error"), 21);
  EXPECT_EQ(trace.Count("Test Create Search Device Work Thread, testCount = 20, port = " +
                        std::to_string(range.base + 20)), 1);
  // The count is never reset: a later creation gets no further tries.
  close(range.fds[21]);
  range.fds.pop_back();
  probe.CreateWorkThread();
  EXPECT_EQ(probe.nPort, range.base + 20);
  EXPECT_FALSE(probe.m_socket.is_open());
}

TEST(Worker, WithoutRetryAFailedCreationStaysOnItsPort) {
  PortRange range(1);
  ASSERT_FALSE(range.fds.empty());
  Probe probe;
  EXPECT_EQ(probe.InitWorkThread("127.0.0.1", range.base, false), 0);
  EXPECT_EQ(probe.nPort, range.base);
  EXPECT_EQ(probe.testCount, 0);
}

TEST(ReceiveBuffer, RequestFollowsTheSettingAndTheSystemLimit) {
  const struct {
    int configured;
    long rmemMax;
    int expected;
  } cases[] = {
      {0, 212992, 0},                                         // the system default
      {212992, 4194304, 212992},                              // a size asked for
      {SEARCH_RECEIVE_BUFFER_AUTO, 212992, 4 * 1024 * 1024},  // a stock limit: forced where permitted
      {SEARCH_RECEIVE_BUFFER_AUTO, 0, 4 * 1024 * 1024},       // the limit unreadable
      {SEARCH_RECEIVE_BUFFER_AUTO, 16 * 1024 * 1024, 16 * 1024 * 1024},
      {SEARCH_RECEIVE_BUFFER_AUTO, 2147483647L, SEARCH_MAX_RECEIVE_BUFFER},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SearchReceiveBufferRequest(c.configured, c.rmemMax), c.expected) << c.configured << " " << c.rmemMax;
  }
}

// The receive buffer the kernel reports for a new worker socket.
int WorkerReceiveBuffer(int configured) {
  const int saved = g_nSearchReceiveBufferSize.exchange(configured);
  PortRange range(1);
  range.Release();
  Probe probe;
  int size = 0;
  if (probe.InitWorkThread("127.0.0.1", range.base, false) == 1) {
    socklen_t length = sizeof(size);
    getsockopt(probe.m_socket.native_handle(), SOL_SOCKET, SO_RCVBUF, &size, &length);
  }
  probe.ExitWorkThread();
  g_nSearchReceiveBufferSize = saved;
  return size;
}

TEST(ReceiveBuffer, AutomaticSizeIsAtLeastWhatAnUnprivilegedProcessMayHave) {
  const long limit = ReadReceiveBufferLimit();
  ASSERT_GT(limit, 0);
  int fd = socket(AF_INET, SOCK_DGRAM, 0);
  int systemDefault = 0;
  socklen_t length = sizeof(systemDefault);
  getsockopt(fd, SOL_SOCKET, SO_RCVBUF, &systemDefault, &length);
  close(fd);
  // The kernel reports twice what it grants.
  const int automatic = WorkerReceiveBuffer(SEARCH_RECEIVE_BUFFER_AUTO);
  EXPECT_GE(automatic, 2 * std::min<long>(limit, SEARCH_FORCED_RECEIVE_BUFFER));
  EXPECT_GE(automatic, systemDefault);
  EXPECT_EQ(WorkerReceiveBuffer(0), systemDefault);
}

// A per-address worker that counts its search passes instead of sending.
class QuietProbe : public Probe {
 public:
  int SendSearchCommand(const DhcpSearchPacket*) override {
    ++sends;
    return 0;
  }
  int sends = 0;
};

// A device record with its own address.
SearchDeviceInfo Device(int n) {
  SearchDeviceInfo d = MakeSearchDeviceInfo();
  std::string ip = "10.0.0." + std::to_string(n);
  SetDeviceText(d.szIP, ip.c_str(), ip.size());
  d.nType = SEARCH_TYPE_RESPONSE;
  return d;
}

TEST(SearchPasses, FurtherPassesFollowOnlyAPassThatFoundDevicesAndLostAnswers) {
  ASSERT_TRUE(g_searchWorkers.empty());
  ASSERT_FALSE(g_bUpdateCommandWorkers);
  CDeviceStore& store = GetDeviceStore();
  store.ClearDevices();
  // The smallest buffer the kernel grants, so that a short burst overflows.
  const int saved = g_nSearchReceiveBufferSize.exchange(1);
  PortRange range(1);
  range.Release();
  QuietProbe probe;
  probe.gate = true;
  ASSERT_EQ(probe.InitWorkThread("127.0.0.1", range.base, false), 1);
  g_nSearchReceiveBufferSize = saved;
  g_searchWorkers.push_back({"127.0.0.1", &probe});
  auto due = [] {
    std::vector<int> seconds;
    for (int second = 0; second <= 10; ++second) {
      if (SearchPassDue(second)) seconds.push_back(second);
    }
    return seconds;
  };
  const std::vector<int> fixed = {1, 3}, retries = {1, 2, 3, 4, 5, 6, 7, 8};
  auto overflow = [&] {
    const unsigned before = probe.ReceiveBufferDrops();
    for (int i = 0; i < 200; ++i) SendTo(range.base, std::string(100, 'x'));
    return probe.ReceiveBufferDrops() > before;
  };

  SendSearchPass(nullptr);
  EXPECT_EQ(probe.sends, 1);
  store.AddOrUpdateDevice(Device(1));
  EXPECT_EQ(due(), fixed);  // found a device, dropped nothing

  SendTo(range.base, "held");
  ASSERT_TRUE(WaitUntil([&] { return probe.Count() == 1; }));
  ASSERT_TRUE(overflow());
  EXPECT_TRUE(SearchAnswersDropped());
  EXPECT_EQ(due(), retries);  // found a device and dropped answers

  SendSearchPass(nullptr);
  EXPECT_FALSE(SearchAnswersDropped());
  EXPECT_EQ(due(), fixed);  // nothing since the pass
  ASSERT_TRUE(overflow());
  store.AddOrUpdateDevice(Device(1));  // an answer of a known device
  EXPECT_EQ(due(), fixed);  // dropped answers, but found nothing new
  store.AddOrUpdateDevice(Device(2));
  EXPECT_EQ(due(), retries);

  g_searchWorkers.clear();
  store.ClearDevices();
  probe.Open();
  probe.ExitWorkThread();
  EXPECT_TRUE(WaitUntil([] { return CSearchDeviceThread::RunningWorkThreads() == 0; }));
}

TEST(Worker, TraceLinesKeepTheirFormats) {
  TraceCapture trace;
  PortRange range(1);
  range.Release();
  Probe probe;
  probe.InitWorkThread("127.0.0.1", range.base, false);
  std::string p = std::to_string(range.base);
  ASSERT_TRUE(WaitUntil([&] { return trace.Count("Wait Reciver Socket Protocol Info") == 1; }));
  probe.ExitWorkThread();
  ASSERT_TRUE(WaitUntil([] { return CSearchDeviceThread::RunningWorkThreads() == 0; }));
  std::string text = trace.Text();
  EXPECT_NE(text.find("SendThread " + p + " : Init Search Device Work Thread Value, strIP : 127.0.0.1, nPort : " + p +
                      "  *["),
            std::string::npos);
  EXPECT_NE(text.find("SendThread " + p + " : Create Search Device Work Thread   *["), std::string::npos);
  // The per-address worker's exit line has the stamp after the message.
  EXPECT_NE(text.find("SendThread " + p + " : Exit Search Device Tread , bExitSock : 1  *["), std::string::npos);
  EXPECT_NE(text.find("--]*SendThread " + p + " : Finish Search Device Work Thread  \r\n"), std::string::npos);
}

}  // namespace
