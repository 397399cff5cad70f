/*
 * Builds the test dialog the way the program's main window is built: an empty registered template,
 * controls created by the layout factory, and a paint that spreads the background to buttons and
 * labels. Counters let tests see how often painting and control creation ran.
 * RegisterSkinnedDialogTemplate must run before a dialog is created from kBasicDialogTemplate.
 * DressDeviceList needs the layout already loaded.
 */
#include "skin/skinned_dialog.h"

#include "common/work_folder.h"

#include "skin/lists.h"

namespace skintest {

void RegisterSkinnedDialogTemplate() {
  DLGTEMPLATE_DESC desc{};
  desc.style = WS_POPUP | WS_VISIBLE | DS_SETFONT;
  desc.exStyle = WS_EX_APPWINDOW;
  desc.cx = 320;
  desc.cy = 200;
  desc.pointSize = 9;
  desc.faceName = L"MS Shell Dlg";
  platform::RegisterDialogTemplate(kBasicDialogTemplate, desc);
}

CSkinnedTestDlg::CSkinnedTestDlg() = default;

BOOL CSkinnedTestDlg::OnInitDialog() {
  CBasicNoneBorderDlg::OnInitDialog();
  // The base initialisation runs first, so the layout loads into the created window.
  if (!layoutPath.empty()) LoadLayout(layoutPath, 201, L"Standard");
  return TRUE;
}

void CSkinnedTestDlg::DrawDialog(CDC* dc) {
  ++paints;
  skin::GdipGraphicsPtr graphics = skin::MakeSurface(dc, Gdiplus::SmoothingModeAntiAlias);
  // The background is painted before it is copied, so each button and label receives the pixels
  // that lie under it.
  PaintBackground(GetParent(), this, graphics.get(), dc);
  CopyBackgroundToButtons(this, dc);
  CopyBackgroundToStatics(this, dc);
}

void CSkinnedTestDlg::CreateLayoutCtrls() {
  CBasicLayoutFrame::CreateLayoutCtrls();
  // The hook runs only after the factory's controls exist, so created counts completed runs of
  // this method.
  CreateAllLayoutCtrls(this);
  OnLayoutCtrlsCreated();
}

void CSkinnedTestDlg::OnLayoutCtrlsCreated() { ++created; }

void DressDeviceList(CSkinnedTestDlg& dlg, const std::wstring& pictures) {
  auto* list = dynamic_cast<CStandardListCtrl*>(dlg.GetLayoutList(2105));
  // A layout without control 2105, or with another kind of list there, leaves the dialog
  // untouched.
  if (!list) return;
  list->SetExtendedStyle(list->GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_SUBITEMIMAGES | LVS_EX_FULLROWSELECT);
  CStandardHeaderCtrl& header = list->m_header;
  header.SetBGImage(pictures + L"/headerbackground.png", 1, 0, 0);
  header.SetClipImage(pictures + L"/headerclip.png");
  header.SetFrameFont(dlg.GetLayoutString(L"SEARCH_DEVICE_LIST_HEADER_FONT_NAME"),
                      std::stoi(dlg.GetLayoutString(L"SEARCH_DEVICE_LIST_HEADER_FONT_SIZE")));
  header.SetFrameTextColor(RGB(244, 245, 247));
  header.m_heightFactor = 0.9f;
  list->InsertColumn(0, dlg.GetLayoutString(L"SEARCH_DEVICE_LIST_ITEM_NAME").c_str(), LVCFMT_LEFT, 96);
  list->InsertColumn(1, dlg.GetLayoutString(L"SEARCH_DEVICE_LIST_ITEM_IP").c_str(), LVCFMT_CENTER, 122);
  list->InsertColumn(2, dlg.GetLayoutString(L"SEARCH_DEVICE_LIST_ITEM_TYPE").c_str(), LVCFMT_CENTER, 88);
  struct Row {
    const wchar_t *host, *ip, *type;
  } rows[] = {{L"travel-nas", L"192.168.8.1", L"TravelNAS"},
              {L"office-disk", L"192.168.8.23", L"PocketDisk"},
              {L"airstore-2", L"192.168.8.47", L"AirStore"}};
  for (const Row& r : rows) {
    int i = list->InsertItem(list->GetItemCount(), r.host);
    list->SetItemText(i, 1, r.ip);
    list->SetItemText(i, 2, r.type);
  }
  list->SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
}

std::wstring InstallLayout(const std::string& root, const std::string& layoutFile, const std::string& pictureDir) {
  return testsupport::InstallWorkFolder(root, layoutFile, pictureDir);
}

}  // namespace skintest
