// Messages parsed per second by each protocol's parser, and by each receive
// handler with the report path and the store behind it.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "discovery/broadcast_search.h"
#include "discovery/device_store.h"
#include "discovery/multicast_search.h"
#include "discovery/search_control.h"

namespace {

std::string BroadcastAnswer() {
  DhcpSearchPacket p;
  std::memset(&p, 0, sizeof(p));
  p.op = DHCP_SEARCH_OP_ANSWER;
  p.type = 1;
  const char text[] = "id=KS-0001&host=kestrel-den&vendor=KESTR9&product=TravelNAS-2";
  std::memcpy(p.text, text, sizeof(text));
  return std::string(reinterpret_cast<const char*>(&p), sizeof(p));
}

std::string MulticastAnswer() {
  return "HTTP/1.1 200 OK\r\nST: urn:schemas-upnp-org:device:HomeNasDevice:1\r\n"
         "USN: uuid:5f1c-aa01::urn:schemas-upnp-org:device:HomeNasDevice:1\r\nCACHE-CONTROL: max-age=1800\r\n"
         "DATE: Fri, 11 Dec 2026 14:00:00 GMT\r\nSERVER: Linux/4.14 VELQ/2.0.4, UPnP/1.0, KESTR9/kestrel-car/TravelNAS-2/SD\r\n"
         "EXT: \r\nLOCATION: http://10.231.1.20:80/description.xml\r\n\r\n";
}

void BM_ParseBroadcastAnswer(benchmark::State& state) {
  std::string m = BroadcastAnswer();
  SearchDeviceInfo d;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ParseBroadcastAnswer(m.data(), m.size(), "10.231.1.10", d));
    benchmark::DoNotOptimize(d);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ParseBroadcastAnswer);

void BM_ParseMulticastMessage(benchmark::State& state) {
  std::string m = MulticastAnswer();
  SearchDeviceInfo d;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ParseMulticastMessage(m.c_str(), m.size(), "10.231.1.20", d));
    benchmark::DoNotOptimize(d);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ParseMulticastMessage);

// The whole handler: parse, repeat test, report mutex, store update. The
// cache is reset each time so that every message is reported.
template <class Worker>
void HandlerBench(benchmark::State& state, const std::string& m) {
  g_pfnDeviceReport = &HandleDeviceReport;
  GetDeviceStore().ClearDevices();
  Worker worker;
  for (auto _ : state) {
    worker.ResetLastDevice();
    worker.HandleReceive(m.c_str(), static_cast<int>(m.size()), "10.231.1.20");
  }
  state.SetItemsProcessed(state.iterations());
  GetDeviceStore().ClearDevices();
}

void BM_BroadcastHandleReceive(benchmark::State& state) {
  HandlerBench<CSearchDeviceBroadcastThread>(state, BroadcastAnswer());
}
BENCHMARK(BM_BroadcastHandleReceive);

void BM_MulticastHandleReceive(benchmark::State& state) {
  HandlerBench<CSearchDeviceMulticastThread>(state, MulticastAnswer());
}
BENCHMARK(BM_MulticastHandleReceive);

// A burst of new devices into an empty store, and the same answers again
// (each then finds its record and changes nothing): time per report.
void BM_StoreBurst(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  std::vector<SearchDeviceInfo> records;
  for (int n = 0; n < count; ++n) {
    SearchDeviceInfo d = MakeSearchDeviceInfo();
    std::string address = "10.231." + std::to_string(4 + n / 250) + "." + std::to_string(1 + n % 250);
    std::string name = "burst-" + std::to_string(n);
    SetDeviceText(d.szIP, address);
    SetDeviceText(d.szID, name);
    SetDeviceText(d.szHostName, name);
    SetDeviceText(d.szVendor, "KESTR9");
    SetDeviceText(d.szProduct, "TravelNAS");
    d.nType = SEARCH_TYPE_RESPONSE;
    records.push_back(d);
  }
  const bool repeat = state.range(1) != 0;
  CDeviceStore& store = GetDeviceStore();
  store.ClearDevices();
  if (repeat) {
    for (const SearchDeviceInfo& d : records) HandleDeviceReport(d, 67);
  }
  for (auto _ : state) {
    for (const SearchDeviceInfo& d : records) HandleDeviceReport(d, 67);
    if (!repeat) {
      state.PauseTiming();
      store.ClearDevices();
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(state.iterations() * count);
  store.ClearDevices();
}
BENCHMARK(BM_StoreBurst)->ArgNames({"devices", "repeat"})->Args({500, 0})->Args({5000, 0})->Args({5000, 1});

// Farewells of the last device of a full store: found through the id index.
void BM_StoreFarewell(benchmark::State& state) {
  CDeviceStore& store = GetDeviceStore();
  store.ClearDevices();
  SearchDeviceInfo d = MakeSearchDeviceInfo();
  d.nType = SEARCH_TYPE_RESPONSE;
  for (int n = 0; n < SEARCH_MAX_DEVICES; ++n) {
    SetDeviceText(d.szIP, "10.1." + std::to_string(n / 250) + "." + std::to_string(1 + n % 250));
    SetDeviceText(d.szID, "dev-" + std::to_string(n));
    store.AddOrUpdateDevice(d);
  }
  SearchDeviceInfo bye = d;
  bye.nType = SEARCH_TYPE_BYEBYE;
  for (auto _ : state) {
    HandleDeviceReport(bye, 67);  // removes the last device
    HandleDeviceReport(d, 67);    // and it comes back
  }
  state.SetItemsProcessed(state.iterations() * 2);
  store.ClearDevices();
}
BENCHMARK(BM_StoreFarewell);

}  // namespace

BENCHMARK_MAIN();
