/*
 * Owns the list of search workers and drives them. StartSearchDevice creates the broadcast worker,
 * the group worker and one per-address worker per search interface. SendSearchPass adds workers
 * when asked, takes snapshots of the store size and the drop counters, and sends every worker's
 * search. SearchPassDue uses those snapshots to add passes when answers were lost. Found devices
 * go through OnSearchDeviceFound, which g_reportMutex serializes, to the installed handler.
 */
#include "discovery/search_control.h"

#include "support/trace.h"
#include "discovery/broadcast_search.h"
#include "discovery/device_store.h"
#include "discovery/local_address.h"
#include "discovery/multicast_search.h"

std::vector<SearchWorkerEntry> g_searchWorkers;
int g_nextCommandPort = SEARCH_FIRST_COMMAND_PORT;
bool g_bUpdateCommandWorkers = false;
std::atomic<DeviceReportHandler> g_pfnDeviceReport{nullptr};
boost::mutex g_reportMutex;

namespace {

// The store's size when the last pass was sent (main thread only).
size_t g_storeCountAtPass = 0;

}  // namespace

void StartSearchDevice() {
  g_bSearchStopping = false;

  // The two fixed workers have empty names, so no local address matches them in
  // UpdateCommandWorkers.
  CSearchDeviceThread* broadcast = new CSearchDeviceBroadcastThread();
  broadcast->InitWorkThread(nullptr, BROADCAST_SEARCH_LOCAL_PORT, false);
  g_searchWorkers.push_back({std::string(), broadcast});

  CSearchDeviceThread* group = new CSearchDeviceMulticastThread();
  group->InitWorkThread(nullptr, MULTICAST_SEARCH_PORT, false);
  g_searchWorkers.push_back({std::string(), group});

  UpdateCommandWorkers();
}

void UpdateCommandWorkers() {
  std::vector<std::string> addresses;
  GetLocalIPList(addresses);
  // Addresses that already have a worker are skipped, so repeated calls only add workers for new
  // addresses; workers whose address went away stay in the list.
  for (const std::string& address : addresses) {
    bool served = false;
    for (const SearchWorkerEntry& entry : g_searchWorkers) served = served || entry.name == address;
    if (served) continue;
    CSearchDeviceThread* worker = new CSearchDeviceMultiCommandThead();
    worker->InitWorkThread(address.c_str(), g_nextCommandPort, true);
    g_searchWorkers.push_back({address, worker});
    g_nextCommandPort += SEARCH_COMMAND_PORT_STEP;
    // Each new worker takes the next port step; after SEARCH_LAST_COMMAND_BASE_PORT the numbering
    // starts over at SEARCH_FIRST_COMMAND_PORT.
    if (g_nextCommandPort > SEARCH_LAST_COMMAND_BASE_PORT) g_nextCommandPort = SEARCH_FIRST_COMMAND_PORT;
  }
}

void GetLocalIPList(std::vector<std::string>& out) {
  out.clear();
  WriteLog("Get Current Local IP Info ");
  // The interfaces themselves, not the host name: on many systems the host
  // name resolves to a loopback address only.
  std::vector<LocalInterfaceAddress> all;
  std::string error;
  if (!ListInterfaceAddresses(all, error)) {
    WriteLog("Add To Mulitcast Group Error : %s   ", error.c_str());
    return;
  }
  for (const LocalInterfaceAddress& a : SearchInterfaceAddresses(all)) {
    out.push_back(a.address);
    WriteLog("Get Current Local IP, IP = %s  ", a.address.c_str());
  }
}

bool IsSearchPassSecond(int second) {
  for (int at : kSearchPassSeconds) {
    if (at == second) return true;
  }
  return false;
}

bool SearchAnswersDropped() {
  for (const SearchWorkerEntry& entry : g_searchWorkers) {
    // A restarted worker's new socket counts from 0 again.
    unsigned drops = entry.worker->ReceiveBufferDrops();
    // A nonzero counter that moved since the pass means answers were dropped; a restarted socket
    // back at 0 does not count.
    if (drops != entry.worker->m_dropsAtPass && drops > 0) return true;
  }
  return false;
}

// Extra passes are wanted only when this pass found new devices and some answers were dropped, so
// that more devices may still be unheard.
bool SearchPassPartlyLost() { return GetDeviceStore().Count() > g_storeCountAtPass && SearchAnswersDropped(); }

bool SearchPassDue(int second) {
  // Before second 1 no pass is sent; after kSearchLastRetrySecond only the fixed seconds send.
  if (second < 1) return false;
  if (IsSearchPassSecond(second)) return true;
  return second <= kSearchLastRetrySecond && SearchPassPartlyLost();
}

int RefreshSearch() {
  WriteLog("SendMessage : pdhcp is NULL ");
  DhcpSearchPacket packet = MakeDhcpSearchQuery();
  SendSearchPass(&packet);
  return 0;
}

int SendSearchPass(const DhcpSearchPacket* packet) {
  if (g_bUpdateCommandWorkers) UpdateCommandWorkers();
  // The snapshots are taken before any send, so everything heard afterwards counts toward this
  // pass.
  g_storeCountAtPass = GetDeviceStore().Count();
  for (const SearchWorkerEntry& entry : g_searchWorkers) {
    // For each worker, ResetLastDevice and the drop snapshot come before its send, so the answers
    // to that send are measured against them.
    entry.worker->ResetLastDevice();
    entry.worker->m_dropsAtPass = entry.worker->ReceiveBufferDrops();
    entry.worker->SendSearchCommand(packet);
  }
  return 0;
}

void OnSearchDeviceFound(const SearchDeviceInfo& info, int nPort) {
  WriteLog("Handle %d : Search %d Thread Find Device and wait for mutex  ", nPort, nPort);
  boost::mutex::scoped_lock lock(g_reportMutex);
  WriteLog("Handle %d : Search %d Thread Find Device have Mutex  ", nPort, nPort);
  SearchDeviceInfo copy = info;
  if (IsLogEnabled()) {  // no text copies per report while the trace is off
    std::string id = DeviceText(copy.szID), ip = DeviceText(copy.szIP);
    WriteLog("Handle %d : Search %d Thread Find Device ID : %s, IP : %s  ", nPort, nPort, id.c_str(), ip.c_str());
  }
  // The handler is read atomically, so one installed by another thread is seen; with none
  // installed the report is only traced.
  if (DeviceReportHandler handler = g_pfnDeviceReport.load()) handler(copy, nPort);
  WriteLog("Handle %d : Search %d Thread Find Device Success Handle  ", nPort, nPort);
}

void StopSearchWorkers() {
  // The flag is set before the workers exit, so a failing bind does not start another retry.
  g_bSearchStopping = true;
  for (const SearchWorkerEntry& entry : g_searchWorkers) entry.worker->ExitWorkThread();
}

void ShutdownSearch() {
  StopSearchWorkers();
  WriteLogExitLine();
}
