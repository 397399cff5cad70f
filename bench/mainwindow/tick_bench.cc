// The main window with 2000 devices in the store, headless: the countdown
// tick that lists them all in an emptied list, with the repaint that
// follows (goal: under 50 ms), and a tick that finds every device shown
// already (the work of each second of a countdown on a busy network).
// Discovery is not started: nothing leaves the process.
#include <benchmark/benchmark.h>
#include <string>

#include "common/work_folder.h"
#include "discovery/device_store.h"
#include "mainwindow/lanscout_dlg.h"
#include "platform/controls/commctrl.h"
#include "platform/drivers/headless/headless.h"

namespace {

namespace hl = platform::headless;

constexpr int kDevices = 2000;

void StoreDevices() {
  for (int i = 0; i < kDevices; ++i) {
    SearchDeviceInfo d = MakeSearchDeviceInfo();
    std::string n = std::to_string(i);
    SetDeviceText(d.szID, "BENCH-" + n);
    SetDeviceText(d.szIP, "10.20." + std::to_string(i / 250) + "." + std::to_string(i % 250 + 1));
    SetDeviceText(d.szHostName, "travel-nas-" + n);
    SetDeviceText(d.szProduct, "TravelNAS-2");
    d.nType = SEARCH_TYPE_RESPONSE;
    HandleDeviceReport(d, 0);
  }
}

struct Window {
  testsupport::ScratchDataHome data{LANSCOUT_SOURCE_DIR};
  CLanscoutDlg dlg;
  Window() {
    hl::Use();
    InitCommonControls();
    dlg.Create(IDD_LANSCOUT_DIALOG);
    hl::Pump();
    StoreDevices();
  }
  ~Window() {
    dlg.DestroyWindow();
    hl::Pump();
    GetDeviceStore().ClearDevices();
  }
};

void BM_TickListingAllDevices(benchmark::State& state) {
  Window w;
  CListCtrl* list = w.dlg.GetLayoutList(IDC_DEVICE_LIST);
  for (auto _ : state) {
    state.PauseTiming();
    list->DeleteAllItems();
    hl::Pump();
    state.ResumeTiming();
    w.dlg.UpdateDeviceList();
    hl::Pump();  // the window paints what the tick changed
  }
  if (list->GetItemCount() != kDevices) state.SkipWithError("not every device was listed");
}
BENCHMARK(BM_TickListingAllDevices)->Unit(benchmark::kMillisecond);

void BM_TickWithEveryDeviceShown(benchmark::State& state) {
  Window w;
  w.dlg.UpdateDeviceList();
  hl::Pump();
  for (auto _ : state) {
    w.dlg.UpdateDeviceList();
    hl::Pump();
  }
}
BENCHMARK(BM_TickWithEveryDeviceShown)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
