// The process-wide device store: every device the search workers heard of,
// in the order they were first heard, behind one lock. Indexes by address
// and by id sit beside the ordered list so that a report costs the same
// with ten devices as with ten thousand.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "discovery/device_info.h"

// The most records the store holds. A hostile or broken sender can name
// ever new addresses; beyond this many, new devices are not added (stored
// ones still update and leave).
#define SEARCH_MAX_DEVICES 10000

class CDeviceStore {
 public:
  CDeviceStore() = default;
  CDeviceStore(const CDeviceStore&) = delete;
  CDeviceStore& operator=(const CDeviceStore&) = delete;

  // An identical record only refreshes nReserved1/nReserved2 of the stored
  // one; a record with the same szIP replaces the stored one in place;
  // anything else is appended, unless the store is full.
  void AddOrUpdateDevice(const SearchDeviceInfo& rec);
  // Erases the first record (in store order) whose szID, as wide text,
  // equals `id` exactly.
  void RemoveDeviceById(const std::wstring& id);
  // Erases every record.
  void ClearDevices();
  // A copy of all records in store order, taken under the lock.
  std::vector<SearchDeviceInfo> Snapshot() const;
  // The number of records.
  size_t Count() const;

 private:
  struct Record;
  typedef std::list<Record>::iterator RecordRef;
  // The records with one id, by their place in the store order.
  typedef std::map<uint64_t, RecordRef> IdChain;
  struct Record {
    SearchDeviceInfo info;
    uint64_t order;       // grows with every append; the list is sorted by it
    std::wstring wideId;  // szID as wide text, the key of the id index
  };

  void IndexId(RecordRef r);
  void UnindexId(RecordRef r);

  std::list<Record> m_devices;                             // store order
  std::unordered_map<std::string, RecordRef> m_byAddress;  // szIP -> its one record
  std::unordered_map<std::wstring, IdChain> m_byId;        // wide szID -> its records
  uint64_t m_nextOrder = 0;
  bool m_fullNoted = false;
  mutable std::mutex m_lock;  // guards everything above
};

// The one store of the process, made on first use and never destroyed, so
// that a worker thread still running at process end never meets a
// destroyed store.
CDeviceStore& GetDeviceStore();

// Report handler: adds or updates on types 1 and 2, removes by id on type 4,
// ignores everything else. `nPort` (the reporting worker) is not used.
int HandleDeviceReport(const SearchDeviceInfo& info, int nPort);

// Start-up: switches the trace off, installs HandleDeviceReport as the report
// handler, asks every search pass to look for new local addresses, and
// starts the search workers. Returns 0.
int InitDeviceStore(CDeviceStore& store);

// True when the upper-cased vendor is one of the device models this tool is
// made for. Informational: the store keeps every device regardless.
bool IsKnownDeviceModel(const SearchDeviceInfo& info);
