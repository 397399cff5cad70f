// Search control: starts the workers, runs search passes, carries reports to
// the device store one at a time, and stops the workers at shutdown.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include <boost/thread/mutex.hpp>

#include "discovery/device_info.h"

class CSearchDeviceThread;

struct SearchWorkerEntry {
  std::string name;  // local address of a per-address worker, "" otherwise
  CSearchDeviceThread* worker = nullptr;
};

typedef int (*DeviceReportHandler)(const SearchDeviceInfo& info, int nPort);

// Touched by the main thread only.
extern std::vector<SearchWorkerEntry> g_searchWorkers;
extern int g_nextCommandPort;
extern bool g_bUpdateCommandWorkers;
// Written once before the first worker starts.
extern std::atomic<DeviceReportHandler> g_pfnDeviceReport;
extern boost::mutex g_reportMutex;

// The per-address workers' ports, a fixed range that firewall definitions
// open: base ports 1530, 1550, ... up to the last base port, each with up to
// 20 retries above it, so no worker binds above SEARCH_LAST_COMMAND_PORT.
// After the last base port the next worker starts at the first again (the
// workers bind their own addresses, so equal ports do not collide).
#define SEARCH_FIRST_COMMAND_PORT 1530
#define SEARCH_COMMAND_PORT_STEP 20
#define SEARCH_LAST_COMMAND_BASE_PORT 1710
#define SEARCH_LAST_COMMAND_PORT (SEARCH_LAST_COMMAND_BASE_PORT + 20)

// The seconds, counted from its start, at which one search sends a pass.
// UDP answers come in one burst and the kernel drops those that find the
// receive buffer full; a device whose answer was dropped answers the next
// pass. The store takes repeated answers in place, so repeats cost no rows.
constexpr int kSearchPassSeconds[] = {0, 1, 3};
// Until this second, a search also sends a pass at every whole second that
// follows a partly lost pass (SearchPassPartlyLost), so that a loaded
// machine gets further chances and a calm one sends no more than the
// three. Answers to a pass at this second still reach the window's ninth
// and last listing tick.
constexpr int kSearchLastRetrySecond = 8;
// Whether `second` is one of kSearchPassSeconds.
bool IsSearchPassSecond(int second);
// Whether some worker's socket dropped datagrams for a full receive buffer
// since the last pass was sent.
bool SearchAnswersDropped();
// Whether the last pass was partly lost: answers were dropped since it was
// sent, and it found devices the store did not have, so that the answers
// dropped may well be of devices not found yet. (A pass that found nothing
// new lost repeats of known devices, whatever it dropped.)
bool SearchPassPartlyLost();
// Whether a search that started `second` whole seconds ago (1 and later;
// the pass at 0 is Refresh's) sends a pass now: at kSearchPassSeconds, and
// up to kSearchLastRetrySecond after a partly lost pass.
bool SearchPassDue(int second);

// Broadcast worker (port 67), group worker (port 1900) and one per-address
// worker per local IPv4 address. Sends nothing.
void StartSearchDevice();
// Starts per-address workers for addresses that have none yet.
void UpdateCommandWorkers();
// The IPv4 addresses of the interfaces that are up, not loopback and can
// broadcast (no point-to-point link such as a VPN tunnel), in the system's
// interface order.
void GetLocalIPList(std::vector<std::string>& out);
// One search pass with a fresh broadcast query. Returns 0.
int RefreshSearch();
// New addresses get workers; every worker forgets its last report, notes
// its socket's drops and sends its query; the store's size is noted too.
// Returns 0.
int SendSearchPass(const struct DhcpSearchPacket* packet);
// The report path of every worker, on the worker's thread: serialised by
// g_reportMutex, which is always taken before the store's lock.
void OnSearchDeviceFound(const SearchDeviceInfo& info, int nPort);
void StopSearchWorkers();
// Stops every worker, then writes the trace's exit line.
void ShutdownSearch();
