#include "mainwindow/actions.h"

#include "discovery/device_store.h"
#include "discovery/search_control.h"
#include "mainwindow/lanscout_dlg.h"
#include "storage/my_storage.h"
#include "platform/kernel/launch.h"

std::wstring DevicePageAddress(const std::wstring& ip) { return L"http://" + ip; }

void OpenDevicePage(const std::wstring& ip) {
  ShellExecuteW(nullptr, L"open", DevicePageAddress(ip).c_str(), nullptr, nullptr, SW_SHOW);
}

void CLanscoutDlg::OnLogIn() {
  if (!IsLayoutReady()) return;
  int row = GetSelectedRow();
  if (row == -1) return;
  OpenDevicePage(m_pDeviceList->GetItemText(row, 1));
}

void CLanscoutDlg::OnRefresh() {
  if (!IsLayoutReady()) return;
  // The list and the store are emptied before the new search goes out, so
  // that no answer to it is thrown away with the old devices.
  ClearEmptyListText();
  m_pDeviceList->DeleteAllItems();
  GetDeviceStore().ClearDevices();
  BeginSearchDiagnosis();
  RefreshSearch();
  ShowCountdown(kCountdownTicks);
  SetControlState(CS_SEARCHING);
  SetTimer(IDT_SEARCH_COUNTDOWN, kCountdownPeriodMs, nullptr);
}

void CLanscoutDlg::RepeatSearchPass(int second) {
  if (SearchPassDue(second)) RefreshSearch();
}

void CLanscoutDlg::OnMyStorage() {
  int row = GetSelectedRow();
  if (row == -1) return;
  OpenMyStorage(m_pDeviceList->GetItemText(row, 1));
}
