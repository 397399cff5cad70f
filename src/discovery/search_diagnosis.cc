/*
 * Keeps the facts behind the explanation of an empty search: a count of received datagrams that
 * are not search requests, restarted for each search, and whether the broadcast worker's port was
 * denied, with the line it printed. The receive loop feeds the counter and the broadcast worker
 * the flag; CollectSearchFacts reads them together with the interface count and the store's size.
 * DiagnoseEmptySearch picks the first cause that holds, and DiagnosisText turns it into the user's
 * message. The notice line sits behind a mutex because it is written and read from different
 * calls.
 */
#include "discovery/search_diagnosis.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "support/messages.h"
#include "discovery/broadcast_search.h"
#include "discovery/device_store.h"
#include "discovery/local_address.h"
#include "discovery/multicast_search.h"
#include "discovery/search_control.h"

namespace {

// Atomic because every receive loop adds to it while the counters are also reset and read
// elsewhere.
std::atomic<long> g_datagrams{0};
// Set here and never cleared, so a denied port is reported for every later search too.
std::atomic<bool> g_portDenied{false};
std::mutex g_noticeLock;
std::string g_noticeLine;

// The length check keeps memcmp inside the datagram: anything shorter than the eight bytes of
// "M-SEARCH" cannot be a request.
bool IsSearchRequest(const char* data, int length) {
  static const char kRequest[] = "M-SEARCH";
  size_t n = sizeof(kRequest) - 1;
  return length >= static_cast<int>(n) && std::memcmp(data, kRequest, n) == 0;
}

}  // namespace

// A stored device silences every other cause. For example, {devices 0, denied false, interfaces 2,
// datagrams 5} passes each check and gives kNoDeviceAnswer.
SearchDiagnosis DiagnoseEmptySearch(const SearchFacts& facts) {
  if (facts.devices > 0) return SearchDiagnosis::kNone;
  if (facts.broadcastPortDenied) return SearchDiagnosis::kBroadcastPortDenied;
  if (facts.interfaces == 0) return SearchDiagnosis::kNoInterface;
  if (facts.datagrams == 0) return SearchDiagnosis::kNoAnswer;
  return SearchDiagnosis::kNoDeviceAnswer;
}

SearchFacts CollectSearchFacts() {
  SearchFacts facts;
  facts.broadcastPortDenied = g_portDenied.load();
  facts.interfaces = static_cast<int>(SearchInterfaceAddresses().size());
  facts.datagrams = g_datagrams.load();
  facts.devices = static_cast<long>(GetDeviceStore().Count());
  return facts;
}

// Only the datagram count restarts; the denied flag and its notice line stay.
void BeginSearchDiagnosis() { g_datagrams = 0; }

void NoteReceivedDatagram(const char* data, int length) {
  if (!data || length <= 0 || IsSearchRequest(data, length)) return;
  ++g_datagrams;
}

// The line and the flag are written under the lock that DiagnosisText takes, so the text never
// sees a half-written line.
void NoteBroadcastPortDenied(const std::string& noticeLine) {
  std::lock_guard<std::mutex> lock(g_noticeLock);
  g_noticeLine = noticeLine;
  g_portDenied = true;
}

std::string ReceivePortList() {
  return std::to_string(BROADCAST_SEARCH_LOCAL_PORT) + ", " + std::to_string(MULTICAST_SEARCH_PORT) + ", " +
         std::to_string(SEARCH_FIRST_COMMAND_PORT) + "-" + std::to_string(SEARCH_LAST_COMMAND_PORT);
}

std::string DiagnosisText(SearchDiagnosis diagnosis) {
  switch (diagnosis) {
    case SearchDiagnosis::kNone:
      return std::string();
    case SearchDiagnosis::kBroadcastPortDenied: {
      std::lock_guard<std::mutex> lock(g_noticeLock);
      return std::string(Tr("No device found.")) + "\n" + g_noticeLine;
    }
    case SearchDiagnosis::kNoInterface:
      return Tr("No device found: no network interface with an IPv4 address is up (VPN tunnels are not "
                "searched). Connect this computer to the local network and search again.");
    case SearchDiagnosis::kNoAnswer:
      // The firewall commands are appended as literals after the translated sentence, so they are
      // never translated.
      return TrPrintf("No device found: nothing answered the search. A firewall may be dropping the "
                      "answers; allow incoming UDP on ports %s:",
                      ReceivePortList().c_str()) +
             "\nfirewalld: " FIREWALLD_ENABLE_COMMAND "\nufw: " UFW_ENABLE_COMMAND;
    case SearchDiagnosis::kNoDeviceAnswer:
      return Tr("No device found: answers came in, but none of them was from a storage device. Check that "
                "the device is switched on and connected to this network, and search again.");
  }
  // Reached only for a value outside the enumeration.
  return std::string();
}
