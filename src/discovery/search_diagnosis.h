// Why a search found nothing. The search workers note what they receive,
// the broadcast worker notes a port it may not bind; when a search ends
// without a device, the window and lanscout-scan turn these facts into one
// explanation with what to do, most specific cause first.
#pragma once

#include <string>

enum class SearchDiagnosis {
  kNone,                 // devices were found, or nothing can be said
  kBroadcastPortDenied,  // port 67 could not be bound: the broadcast search is off
  kNoInterface,          // no broadcast-capable interface with an IPv4 address is up
  kNoAnswer,             // searches went out, nothing came back on any socket
  kNoDeviceAnswer,       // datagrams came back, none of them from a device
};

struct SearchFacts {
  bool broadcastPortDenied = false;
  int interfaces = 0;  // broadcast-capable interfaces that are up with an IPv4 address
  long datagrams = 0;  // datagrams received since the search began, search requests left out
  long devices = 0;    // devices in the store
};

// The first cause that holds, in the order of the enumeration; kNone when a
// device is stored.
SearchDiagnosis DiagnoseEmptySearch(const SearchFacts& facts);

// The facts now: the counters since BeginSearchDiagnosis, the interfaces,
// the store.
SearchFacts CollectSearchFacts();

// Starts counting for a new search (a Refresh, a run of lanscout-scan).
void BeginSearchDiagnosis();

// Called by the receive loop for every datagram, before any check. The
// search requests of this and other hosts (M-SEARCH) are not answers and
// are not counted.
void NoteReceivedDatagram(const char* data, int length);

// Called once the broadcast worker knows it may not bind its port, with the
// line that was printed on stderr.
void NoteBroadcastPortDenied(const std::string& noticeLine);

// The explanation in the user's language: a first sentence saying what is
// wrong, then what to do (commands on lines of their own). "" for kNone.
std::string DiagnosisText(SearchDiagnosis diagnosis);

// The UDP ports the program receives on, as a firewall must allow them:
// "67, 1900, 1530-1730".
std::string ReceivePortList();

// The commands that enable the shipped firewall definitions.
#define FIREWALLD_ENABLE_COMMAND "sudo firewall-cmd --permanent --add-service=lanscout && sudo firewall-cmd --reload"
#define UFW_ENABLE_COMMAND "sudo ufw allow Lanscout"
