#include "discovery/device_store.h"

#include <cctype>
#include <cstring>
#include <iterator>

#include "support/trace.h"
#include "discovery/search_control.h"
#include "platform/kernel/textconv.h"

namespace {

std::string AddressKey(const SearchDeviceInfo& d) { return std::string(d.szIP, strnlen(d.szIP, sizeof(d.szIP))); }

}  // namespace

// The indexes give the same answers as walking the list: no two records
// share an address, so the first record that is identical to `rec` or has
// its address is the one record stored under that address; and the first
// record with an id is the one with the lowest order in that id's chain.

void CDeviceStore::IndexId(RecordRef r) {
  r->wideId = AnsiToWide(DeviceText(r->info.szID));
  m_byId[r->wideId].emplace(r->order, r);
}

void CDeviceStore::UnindexId(RecordRef r) {
  auto chain = m_byId.find(r->wideId);
  if (chain == m_byId.end()) return;
  chain->second.erase(r->order);
  if (chain->second.empty()) m_byId.erase(chain);
}

void CDeviceStore::AddOrUpdateDevice(const SearchDeviceInfo& rec) {
  bool noteFull = false;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    auto found = m_byAddress.find(AddressKey(rec));
    if (found != m_byAddress.end()) {
      RecordRef r = found->second;
      if (SameDeviceTexts(r->info, rec)) {
        r->info.nReserved1 = rec.nReserved1;
        r->info.nReserved2 = rec.nReserved2;
        return;
      }
      bool sameId = std::strncmp(r->info.szID, rec.szID, SEARCH_DEVICE_TEXT_SIZE) == 0;
      if (!sameId) UnindexId(r);
      r->info = rec;
      if (!sameId) IndexId(r);
      return;
    }
    if (m_devices.size() >= SEARCH_MAX_DEVICES) {
      noteFull = !m_fullNoted;
      m_fullNoted = true;
    } else {
      m_devices.push_back(Record{rec, m_nextOrder++, std::wstring()});
      RecordRef r = std::prev(m_devices.end());
      m_byAddress.emplace(AddressKey(rec), r);
      IndexId(r);
    }
  }
  // Written outside the lock: no call leaves the store while it is held.
  if (noteFull) {
    WriteLog("Device Store Full : %d devices, new devices are not added  ", SEARCH_MAX_DEVICES);
  }
}

void CDeviceStore::RemoveDeviceById(const std::wstring& id) {
  std::lock_guard<std::mutex> lock(m_lock);
  auto chain = m_byId.find(id);
  if (chain == m_byId.end()) return;
  RecordRef r = chain->second.begin()->second;
  chain->second.erase(chain->second.begin());
  if (chain->second.empty()) m_byId.erase(chain);
  m_byAddress.erase(AddressKey(r->info));
  m_devices.erase(r);
  if (m_devices.size() < SEARCH_MAX_DEVICES) m_fullNoted = false;
}

void CDeviceStore::ClearDevices() {
  std::lock_guard<std::mutex> lock(m_lock);
  m_devices.clear();
  m_byAddress.clear();
  m_byId.clear();
  m_fullNoted = false;
}

std::vector<SearchDeviceInfo> CDeviceStore::Snapshot() const {
  std::lock_guard<std::mutex> lock(m_lock);
  std::vector<SearchDeviceInfo> copy;
  copy.reserve(m_devices.size());
  for (const Record& r : m_devices) copy.push_back(r.info);
  return copy;
}

size_t CDeviceStore::Count() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_devices.size();
}

CDeviceStore& GetDeviceStore() {
  static CDeviceStore* store = new CDeviceStore();
  return *store;
}

int HandleDeviceReport(const SearchDeviceInfo& info, int nPort) {
  SearchDeviceInfo copy = info;
  switch (copy.nType) {
    case SEARCH_TYPE_RESPONSE:
    case SEARCH_TYPE_ALIVE:
      GetDeviceStore().AddOrUpdateDevice(copy);
      break;
    case SEARCH_TYPE_BYEBYE:
      GetDeviceStore().RemoveDeviceById(AnsiToWide(DeviceText(copy.szID)));
      break;
    default:
      break;
  }
  return 0;
}

int InitDeviceStore(CDeviceStore& store) {
  (void)store;  // the handler works on the one process-wide store
  DisableLog();
  g_pfnDeviceReport = &HandleDeviceReport;
  g_bUpdateCommandWorkers = true;
  StartSearchDevice();
  return 0;
}

bool IsKnownDeviceModel(const SearchDeviceInfo& info) {
  std::string vendor = DeviceText(info.szVendor);
  for (char& c : vendor) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return vendor == "KESTR9" || vendor == "QUAMB";
}
