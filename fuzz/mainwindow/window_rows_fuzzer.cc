// The main window fed device records made of arbitrary bytes, as the store
// holds them after any answer a network could send: texts with control
// characters and bytes that are no text, records that replace or remove
// others, Refresh in between. Each input is a sequence of records (a type
// byte, four bytes of the address, then the six other texts, each a length
// byte and its bytes); the window lists them at a countdown tick and paints.
// It must neither crash, nor list an address twice, nor show a direction
// control in a row. Headless; discovery is
// not started.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "../fuzz_input.h"
#include "common/work_folder.h"
#include "discovery/device_store.h"
#include "mainwindow/lanscout_dlg.h"
#include "platform/controls/commctrl.h"
#include "platform/drivers/headless/headless.h"

namespace {

namespace hl = platform::headless;

CLanscoutDlg* g_dlg = nullptr;

}  // namespace

// Fontconfig keeps the patterns of its caches behind offsets instead of
// pointers, so the leak checker cannot see that they are reachable; Pango's
// fontconfig font map holds on to them.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n"
         "leak:libpangoft2-1.0.so\n";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static testsupport::ScratchDataHome data(LANSCOUT_SOURCE_DIR);
  hl::Use();
  InitCommonControls();
  g_dlg = new CLanscoutDlg();
  g_dlg->Create(IDD_LANSCOUT_DIALOG);
  hl::Pump();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const uint8_t* p = data;
  const uint8_t* end = data + size;
  // Odd first byte: Refresh first (list and store emptied).
  if (p != end && (*p++ & 1)) {
    g_dlg->GetLayoutList(IDC_DEVICE_LIST)->DeleteAllItems();
    GetDeviceStore().ClearDevices();
  }
  while (p != end) {
    SearchDeviceInfo d = MakeSearchDeviceInfo();
    d.nType = *p++ % 6;
    // The address is what the protocols keep: a dotted IPv4 address (the
    // sender's, or a LOCATION host that is one).
    std::string ip;
    for (int i = 0; i < 4; ++i) ip += (i ? "." : "") + std::to_string(p != end ? *p++ : 0);
    SetDeviceText(d.szIP, ip);
    char (*texts[])[SEARCH_DEVICE_TEXT_SIZE] = {&d.szID, &d.szHostName, &d.szProduct, &d.szExtra, &d.szFirmware,
                                                &d.szVendor};
    for (auto* text : texts) SetDeviceText(*text, TakeText(p, end));
    HandleDeviceReport(d, 0);
  }
  g_dlg->UpdateDeviceList();
  hl::Pump();

  CListCtrl* list = g_dlg->GetLayoutList(IDC_DEVICE_LIST);
  std::set<std::wstring> addresses;
  for (int i = 0; i < list->GetItemCount(); ++i) {
    if (!addresses.insert(list->GetItemText(i, 1)).second) std::abort();
    // No direction control reaches a row, where it would reorder the text.
    for (int column = 0; column < 3; ++column)
      for (wchar_t c : std::wstring(list->GetItemText(i, column)))
        if (IsDirectionControl(c)) std::abort();
  }
  // Keep the list from growing without bound across inputs.
  if (list->GetItemCount() > 500) {
    list->DeleteAllItems();
    GetDeviceStore().ClearDevices();
  }
  return 0;
}
