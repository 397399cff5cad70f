// The search worker base: one UDP socket, one detached receive thread, the
// stop and restart flags and the last-report cache. The concrete workers
// (broadcast, multicast group, per-address multicast) derive from it.
#pragma once

#include <netinet/in.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>

#include <boost/asio/io_service.hpp>
#include <boost/asio/ip/udp.hpp>

#include "discovery/device_info.h"

struct DhcpSearchPacket;

// Size every worker asks for as its socket's receive buffer, so that a burst
// of answers is not dropped by the kernel: a number of bytes, 0 to keep the
// system default, or SEARCH_RECEIVE_BUFFER_AUTO for the largest buffer the
// system allows. The kernel caps a request at net.core.rmem_max unless the
// process may force it (CAP_NET_ADMIN). Read when a socket is created.
extern std::atomic<int> g_nSearchReceiveBufferSize;
#define SEARCH_RECEIVE_BUFFER_AUTO (-1)
// What the automatic size forces where the process may pass rmem_max.
#define SEARCH_FORCED_RECEIVE_BUFFER (4 * 1024 * 1024)
// The automatic size never asks for more than this, whatever rmem_max says.
#define SEARCH_MAX_RECEIVE_BUFFER (64 * 1024 * 1024)

// The size to ask for: `configured` when positive, 0 (the system default)
// when 0, and for SEARCH_RECEIVE_BUFFER_AUTO (or any negative value) the
// larger of SEARCH_FORCED_RECEIVE_BUFFER and `rmemMax`, at most
// SEARCH_MAX_RECEIVE_BUFFER.
int SearchReceiveBufferRequest(int configured, long rmemMax);
// net.core.rmem_max, the most an unprivileged socket may ask for; 0 when
// it cannot be read.
long ReadReceiveBufferLimit();
// Gives the socket `fd` the receive buffer g_nSearchReceiveBufferSize asks
// for: forced past rmem_max where the process may do so, else the plain
// request, which the kernel caps at rmem_max. An automatic request never
// makes the buffer smaller than the one the socket already has.
void ApplySearchReceiveBuffer(int fd);

// Datagrams one receive call takes from a socket, so that one wake-up of a
// receive thread empties a queued burst with few system calls.
#define SEARCH_RECEIVE_BATCH 32
// The longest datagram a worker reads; longer ones are cut to this.
#define SEARCH_DATAGRAM_MAX 1024

class CSearchDeviceThread {
 public:
  CSearchDeviceThread();
  CSearchDeviceThread(const CSearchDeviceThread&) = delete;
  CSearchDeviceThread& operator=(const CSearchDeviceThread&) = delete;

  // The virtual operations, in their fixed order.
  virtual ~CSearchDeviceThread();
  // Opens and binds the socket and starts the receive thread: 1, or 0 after
  // a traced failure (the worker then has no socket and no thread).
  virtual int CreateWorkThread();
  // Stores the address (empty: any), port and retry flag, then creates.
  virtual int InitWorkThread(const char* ip, int port, bool retry);
  // Sets the stop flag and closes the socket, which wakes a blocked receive.
  virtual int ExitWorkThread();
  virtual int SendSearchCommand(const DhcpSearchPacket* packet);
  virtual void ResetLastDevice();
  // The receive loop, on the worker's own thread.
  virtual int WorkThreadProc();
  // One non-empty datagram; `data` has a zero byte after `length` bytes.
  virtual void HandleReceive(const char* data, int length, const char* senderIP);

  // Receive threads started and not yet returned from WorkThreadProc, over
  // all workers. A worker may be destroyed once its thread has been told to
  // stop (ExitWorkThread) and this has come down to the threads of the
  // workers that live on.
  static int RunningWorkThreads();

  // Datagrams the kernel dropped for a full receive buffer on this worker's
  // socket since the socket was made; 0 without a socket.
  unsigned ReceiveBufferDrops();
  // ReceiveBufferDrops when the last search pass was sent (main thread).
  unsigned m_dropsAtPass = 0;

  SearchDeviceInfo m_lastDevice;
  boost::asio::io_service m_ioService;
  boost::asio::ip::udp::socket m_socket;
  std::string strIP;
  int nPort = 1530;
  int testCount = 0;
  std::atomic<bool> bExitSock{false};
  std::atomic<bool> bRetartSock{false};
  bool bRetry = false;

 protected:
  // Creation steps shared by every class: clears the flags, opens the socket,
  // raises its receive buffer, runs `prepare` (socket options, group join),
  // binds `local` and starts the detached receive thread. On failure the
  // socket is closed and `error` holds the reason (and `code`, when given,
  // the system's error code).
  bool OpenBindAndStart(const boost::asio::ip::udp::endpoint& local,
                        const std::function<void()>& prepare, std::string& error,
                        boost::system::error_code* code = nullptr);
  // The address to bind: strIP, or any address when it is empty.
  boost::asio::ip::udp::endpoint LocalEndpoint(std::string& error) const;
  // The steps of ExitWorkThread before its trace: the stop flag, then the
  // socket closed.
  void StopReceiving();
  // Closes the socket; shutting it down first is what wakes a receive that
  // is blocked on it (closing alone does not on Linux).
  void CloseSocket();
  // Compares `rec` with m_lastDevice (seven texts and the report type) and
  // stores it when it differs (true). A repeat leaves the cache alone, or
  // resets it with `resetOnRepeat`.
  // Atomic with respect to ResetLastDevice on the main thread.
  bool StoreUnlessRepeat(const SearchDeviceInfo& rec, bool resetOnRepeat);

  // The receive loop's buffers, made once per receive thread: every receive
  // call fills them in place, so no datagram costs an allocation.
  struct ReceiveBatch;
  // One blocking receive call: waits for a datagram, then takes every one
  // already queued behind it, up to SEARCH_RECEIVE_BATCH. Returns how many
  // datagrams (possibly empty ones) `batch` holds; `failed` is set when the
  // receive failed or the socket was shut down or closed (after those).
  int ReceiveDatagrams(ReceiveBatch& batch, bool& failed);
  // Hands datagram `i` of `batch` to HandleReceive, with the loop's trace.
  void DeliverDatagram(ReceiveBatch& batch, int i);

  // Serialises creation, sending and closing between the main thread and a
  // restarting receive thread. Never held across a blocking receive.
  std::recursive_mutex m_stateLock;
  std::mutex m_lastLock;  // guards m_lastDevice
};

// Set by StopSearchWorkers: from then on no worker creates a socket again,
// so a receive thread that is restarting at that moment cannot bring its
// worker back after shutdown. Cleared by StartSearchDevice.
extern std::atomic<bool> g_bSearchStopping;
