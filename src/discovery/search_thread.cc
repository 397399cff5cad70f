/*
 * Implements the search worker base. Each worker owns one UDP socket; OpenBindAndStart opens and
 * binds it and starts a detached receive thread in WorkThreadProc. That thread receives in
 * batches, counts each non-empty datagram for the diagnosis and passes it to the virtual
 * HandleReceive. When the socket fails or is shut down, the thread either ends, if a stop was
 * asked for, or reopens the socket through CreateWorkThread. A global count of running receive
 * threads lets shutdown wait until no thread still uses its worker, and g_bSearchStopping refuses
 * any reopen after that.
 */
#include "discovery/search_thread.h"

#include <arpa/inet.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include <boost/bind/bind.hpp>
#include <boost/thread/thread.hpp>

#include "discovery/search_diagnosis.h"
#include "support/trace.h"

// Read each time a socket is created, so a change affects later sockets only.
std::atomic<int> g_nSearchReceiveBufferSize{SEARCH_RECEIVE_BUFFER_AUTO};
std::atomic<bool> g_bSearchStopping{false};

namespace {

// Raised in OpenBindAndStart before the thread exists, and lowered by that thread's
// RunningThreadCount as it returns.
std::atomic<int> g_runningThreads{0};

// A receive thread counts as running from the moment it is started (see
// OpenBindAndStart), not from when it is first scheduled: a wait for none
// to be running must not end before a thread that has yet to begin, whose
// worker would then be gone under it. It stops counting when it returns.
struct RunningThreadCount {
  ~RunningThreadCount() { --g_runningThreads; }
};

}  // namespace

using boost::asio::ip::udp;

// Worked values: 0 gives 0, 262144 gives 262144; automatic with rmemMax 212992 gives 4 MiB
// (4194304), and with rmemMax 128 MiB it is capped at 64 MiB.
int SearchReceiveBufferRequest(int configured, long rmemMax) {
  if (configured >= 0) return configured;
  long size = std::max<long>(SEARCH_FORCED_RECEIVE_BUFFER, rmemMax);
  return static_cast<int>(std::min<long>(size, SEARCH_MAX_RECEIVE_BUFFER));
}

// A missing file, an unparsable value or a negative value all give 0, which callers treat as an
// unknown limit.
long ReadReceiveBufferLimit() {
  FILE* file = std::fopen("/proc/sys/net/core/rmem_max", "r");
  if (!file) return 0;
  long limit = 0;
  if (std::fscanf(file, "%ld", &limit) != 1 || limit < 0) limit = 0;
  std::fclose(file);
  return limit;
}

void ApplySearchReceiveBuffer(int fd) {
  const int configured = g_nSearchReceiveBufferSize.load();
  // Zero keeps the system default, so no option is set at all.
  if (configured == 0) return;
  // The system's limit matters only to an automatic size.
  const long limit = configured < 0 ? ReadReceiveBufferLimit() : 0;
  const int size = SearchReceiveBufferRequest(configured, limit);
  // The forced request succeeds only for a process with CAP_NET_ADMIN; otherwise the code falls
  // through to the plain request.
  if (setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &size, sizeof(size)) == 0) return;
  if (configured < 0 && limit > 0) {
    // The kernel grants twice the request, capped at rmem_max; where the
    // system's default is larger than that, the default stays.
    int current = 0;
    socklen_t length = sizeof(current);
    // For example, with limit 212992 the plain request would give 425984 bytes; a socket that
    // already holds that much or more is left as it is.
    if (getsockopt(fd, SOL_SOCKET, SO_RCVBUF, &current, &length) == 0 &&
        2 * std::min<long>(size, limit) <= current) {
      return;
    }
  }
  // Explicit sizes always end here, and so does an automatic size when the limit is unknown or
  // when the request would enlarge the buffer.
  setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof(size));
}

// Each message points at its own sender address and at one iovec over its own data row, so a
// single recvmmsg fills every slot in place.
struct CSearchDeviceThread::ReceiveBatch {
  ReceiveBatch() {
    for (int i = 0; i < SEARCH_RECEIVE_BATCH; ++i) {
      parts[i].iov_base = data[i];
      parts[i].iov_len = SEARCH_DATAGRAM_MAX;
      messages[i] = mmsghdr{};
      messages[i].msg_hdr.msg_name = &from[i];
      messages[i].msg_hdr.msg_iov = &parts[i];
      messages[i].msg_hdr.msg_iovlen = 1;
    }
  }
  // Each datagram with room for the zero byte after it.
  char data[SEARCH_RECEIVE_BATCH][SEARCH_DATAGRAM_MAX + 1];
  sockaddr_in from[SEARCH_RECEIVE_BATCH];
  iovec parts[SEARCH_RECEIVE_BATCH];
  mmsghdr messages[SEARCH_RECEIVE_BATCH];
};

// The socket is only tied to the worker's io_service here; it is opened by OpenBindAndStart.
CSearchDeviceThread::CSearchDeviceThread() : m_lastDevice(MakeSearchDeviceInfo()), m_socket(m_ioService) {}

CSearchDeviceThread::~CSearchDeviceThread() { CloseSocket(); }

int CSearchDeviceThread::RunningWorkThreads() { return g_runningThreads.load(); }

udp::endpoint CSearchDeviceThread::LocalEndpoint(std::string& error) const {
  // An empty strIP binds every local address on nPort.
  if (strIP.empty()) return udp::endpoint(udp::v4(), static_cast<unsigned short>(nPort));
  boost::system::error_code ec;
  boost::asio::ip::address_v4 address = boost::asio::ip::make_address_v4(strIP, ec);
  // A malformed strIP is reported only through `error`.
  if (ec) error = ec.message();
  return udp::endpoint(address, static_cast<unsigned short>(nPort));
}

bool CSearchDeviceThread::OpenBindAndStart(const udp::endpoint& local, const std::function<void()>& prepare,
                                           std::string& error, boost::system::error_code* code) {
  // The lock is held throughout, so a StopReceiving or a restart cannot interleave with the
  // open-bind-start sequence.
  std::lock_guard<std::recursive_mutex> lock(m_stateLock);
  // Checked under the lock: once shutdown has begun, a restarting thread's CreateWorkThread fails
  // here and its worker stays closed.
  if (g_bSearchStopping) {
    error = "search is shut down";
    return false;
  }
  // Both flags are cleared before the new thread starts, so a stale stop does not end its loop at
  // once.
  bExitSock = false;
  bRetartSock = false;
  try {
    // A restart reuses the same socket object, so any previous descriptor is closed before it is
    // opened again.
    CloseSocket();
    m_socket.open(udp::v4());
    ApplySearchReceiveBuffer(m_socket.native_handle());
    if (prepare) prepare();
    m_socket.bind(local);
    // The thread is counted before it exists, as RunningThreadCount requires.
    ++g_runningThreads;
    try {
      boost::thread worker(boost::bind(&CSearchDeviceThread::WorkThreadProc, this));
      worker.detach();
    } catch (...) {
      // If the thread cannot be made, the count is undone; the rethrow reaches the catches below,
      // which close the socket.
      --g_runningThreads;
      throw;
    }
    return true;
  } catch (const boost::system::system_error& e) {
    error = e.code().message();
    if (code) *code = e.code();
  } catch (const std::exception& e) {
    error = e.what();
  }
  // Reached after either catch, which leaves the worker with no socket and no thread.
  CloseSocket();
  return false;
}

void CSearchDeviceThread::CloseSocket() {
  std::lock_guard<std::recursive_mutex> lock(m_stateLock);
  if (!m_socket.is_open()) return;
  // Errors are ignored, so closing never throws; the destructor closes through here too.
  boost::system::error_code ignored;
  m_socket.shutdown(udp::socket::shutdown_both, ignored);
  m_socket.close(ignored);
}

int CSearchDeviceThread::CreateWorkThread() {
  WriteLog("SendThread %d : Create Search Device Work Thread   ", nPort);
  std::string error;
  // Binds the wildcard address on nPort, not strIP.
  udp::endpoint local(udp::v4(), static_cast<unsigned short>(nPort));
  if (OpenBindAndStart(local, nullptr, error)) return 1;
  WriteLog("SendThread %d : Create Search Device Work Thread Error : %s   ", nPort, error.c_str());
  return 0;
}

int CSearchDeviceThread::InitWorkThread(const char* ip, int port, bool retry) {
  strIP = ip ? ip : "";
  nPort = port;
  bRetry = retry;
  WriteLog("SendThread %d : Init Search Device Work Thread Value, strIP : %s, nPort : %d  ", nPort, strIP.c_str(),
           nPort);
  return CreateWorkThread();
}

unsigned CSearchDeviceThread::ReceiveBufferDrops() {
  std::lock_guard<std::recursive_mutex> lock(m_stateLock);
  if (!m_socket.is_open()) return 0;
  uint32_t info[SK_MEMINFO_VARS] = {};
  socklen_t length = sizeof(info);
  // A reply too short to contain the drops entry counts as no drops.
  if (getsockopt(m_socket.native_handle(), SOL_SOCKET, SO_MEMINFO, info, &length) != 0 ||
      length <= SK_MEMINFO_DROPS * sizeof(uint32_t)) {
    return 0;
  }
  return info[SK_MEMINFO_DROPS];
}

void CSearchDeviceThread::StopReceiving() {
  std::lock_guard<std::recursive_mutex> lock(m_stateLock);
  // The flag is set before the close, so the loop woken by the close sees it and ends instead of
  // restarting.
  bExitSock = true;
  CloseSocket();
}

int CSearchDeviceThread::ExitWorkThread() {
  StopReceiving();
  WriteLogTime("SendThread %d : Exit Search Device Tread , bExitSock : %d  ", nPort, 1);
  return 0;
}

// The base worker sends nothing.
int CSearchDeviceThread::SendSearchCommand(const DhcpSearchPacket* packet) { return 0; }

void CSearchDeviceThread::ResetLastDevice() {
  std::lock_guard<std::mutex> lock(m_lastLock);
  m_lastDevice = MakeSearchDeviceInfo();
}

bool CSearchDeviceThread::StoreUnlessRepeat(const SearchDeviceInfo& rec, bool resetOnRepeat) {
  std::lock_guard<std::mutex> lock(m_lastLock);
  // The kind counts too: a device's farewell carries the same texts as its
  // last answer or announcement and must not be taken for a repeat of it.
  if (SameDeviceTexts(rec, m_lastDevice) && rec.nType == m_lastDevice.nType) {
    if (resetOnRepeat) m_lastDevice = MakeSearchDeviceInfo();
    return false;
  }
  m_lastDevice = rec;
  return true;
}

// The base worker ignores datagrams.
void CSearchDeviceThread::HandleReceive(const char* data, int length, const char* senderIP) {}

int CSearchDeviceThread::ReceiveDatagrams(ReceiveBatch& batch, bool& failed) {
  failed = false;
  for (;;) {
    for (mmsghdr& m : batch.messages) {
      // These fields are reset on every call because recvmmsg overwrites them for each message it
      // fills.
      m.msg_hdr.msg_namelen = sizeof(sockaddr_in);
      m.msg_hdr.msg_flags = 0;
      m.msg_len = 0;
    }
    // MSG_WAITFORONE blocks only until the first datagram, then takes whatever is already queued,
    // up to the batch size.
    int n = recvmmsg(m_socket.native_handle(), batch.messages, SEARCH_RECEIVE_BATCH, MSG_WAITFORONE, nullptr);
    if (n < 0 && errno == EINTR) continue;  // a signal, not a failure of the socket
    // Zero messages, or any error other than EINTR, counts as a failed socket.
    if (n <= 0) {
      failed = true;
      return 0;
    }
    for (int i = 0; i < n; ++i) {
      // A socket that was shut down also returns 0 bytes, but names no
      // sender; a datagram always does, even an empty one.
      if (batch.messages[i].msg_hdr.msg_namelen < sizeof(sockaddr_in)) {
        failed = true;
        // Datagrams before index i are still returned and delivered.
        return i;
      }
      // msg_len is at most SEARCH_DATAGRAM_MAX, and the row's extra byte holds this terminator
      // even for a full-length datagram.
      batch.data[i][batch.messages[i].msg_len] = '\0';
    }
    return n;
  }
}

void CSearchDeviceThread::DeliverDatagram(ReceiveBatch& batch, int i) {
  const int length = static_cast<int>(batch.messages[i].msg_len);
  WriteLog("SendThread %d : Reciver Socket Protocol Info, nReceive = %d  ", nPort, length);
  // An empty datagram is dropped like any other unusable one: the socket,
  // and the answers queued behind it, stay.
  if (length == 0) return;
  char sender[INET_ADDRSTRLEN] = "";
  // A sender that is not IPv4 leaves the text empty.
  if (batch.from[i].sin_family == AF_INET) inet_ntop(AF_INET, &batch.from[i].sin_addr, sender, sizeof(sender));
  WriteLog("SendThread %d : Recive Socket Protocol IP : %s, nLen : %d  ", nPort, sender, length);
  NoteReceivedDatagram(batch.data[i], length);  // for the empty list's explanation
  HandleReceive(batch.data[i], length, sender);
}

int CSearchDeviceThread::WorkThreadProc() {
  RunningThreadCount running;
  try {
    WriteLog("SendThread %d : Begin Search Device Work Thread  ", nPort);
    // The batch, about 33 KiB of rows and headers, is allocated once per thread on the heap rather
    // than on its stack.
    std::unique_ptr<ReceiveBatch> batch(new ReceiveBatch());
    while (!bExitSock) {
      WriteLog("SendThread %d : Wait Reciver Socket Protocol Info  ", nPort);
      bool failed = false;
      const int count = ReceiveDatagrams(*batch, failed);
      // The stop flag is checked for each datagram, so a stop during a batch drops the rest of it.
      for (int i = 0; i < count && !bExitSock; ++i) DeliverDatagram(*batch, i);
      if (!failed) continue;
      WriteLog("SendThread %d : Reciver Socket Protocol Info, nReceive = %d  ", nPort, 0);
      // A stop requested through StopReceiving closed the socket deliberately, so the loop ends
      // without restarting.
      if (bExitSock) break;
      WriteLog("SendThread %d : Reciver Socket Protocol Null Info, bExitSock = %d, bRetartSock = %d  ", nPort, 0,
               bRetartSock ? 1 : 0);
      // Any other failure marks a restart; the stop flag ends the loop.
      bExitSock = true;
      bRetartSock = true;
      break;
    }
    // CreateWorkThread counts the new thread before this one's count falls, so RunningWorkThreads
    // never reaches zero during a restart. If shutdown has begun, the reopen is refused and the
    // worker stays closed.
    if (bRetartSock) {
      ExitWorkThread();
      CreateWorkThread();
    }
    WriteLogTime("SendThread %d : Finish Search Device Work Thread  ", nPort);
  } catch (const std::exception& e) {
    WriteLog("SendThread %d : Create Socket Protocolt Server Error : %s  ", nPort, e.what());
  }
  return 0;
}
