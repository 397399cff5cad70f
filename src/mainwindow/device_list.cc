/*
 * Turns stored device records into list rows and keeps the window's device list in step with the
 * store. SetupDeviceListHeader styles the header from layout strings and adds the columns in
 * kDeviceListColumns order. FillDeviceList rebuilds every row from a store snapshot.
 * UpdateDeviceList, run on each countdown tick, adds only records whose IP text is not yet in
 * column 1. Each row goes in at the top, so a snapshot A, B, C shows C above B above A. Every
 * member that touches the list returns early unless IsLayoutReady holds.
 */
#include "mainwindow/device_list.h"

#include "discovery/device_store.h"
#include "layout/layout_value.h"
#include "mainwindow/lanscout_dlg.h"
#include "platform/controls/commctrl.h"
#include "platform/kernel/textconv.h"

// The entry order must match DeviceRow::texts: 0 host name, 1 IP address, 2 type. Widths are in
// pixels.
const DeviceListColumn kDeviceListColumns[kDeviceListColumnCount] = {
    {L"SEARCH_DEVICE_LIST_ITEM_NAME", LVCFMT_LEFT, 96},
    {L"SEARCH_DEVICE_LIST_ITEM_IP", LVCFMT_CENTER, 122},
    {L"SEARCH_DEVICE_LIST_ITEM_TYPE", LVCFMT_CENTER, 88},
};

DeviceListHeaderLook ReadHeaderLook(const std::wstring& fontName, const std::wstring& fontSize,
                                    const std::wstring& fontColor) {
  DeviceListHeaderLook look;
  look.fontName = fontName;
  look.fontSize = ParseLayoutInt(fontSize);
  // textColor starts at 0 from the struct's default, so a colour text with fewer than two commas
  // leaves it 0.
  ParseLayoutColor(fontColor, look.textColor);
  return look;
}

namespace {

// A device text as the list shows it: direction controls become U+FFFD, as
// invalid bytes do, so that they show and cannot reorder what the row says.
std::wstring ShownText(const char (&field)[SEARCH_DEVICE_TEXT_SIZE]) {
  return ShowDirectionControls(AnsiToWide(DeviceText(field)), L'\uFFFD');
}

}  // namespace

DeviceRow DeviceRowOf(const SearchDeviceInfo& record) {
  DeviceRow row;
  row.texts[0] = ShownText(record.szHostName);
  row.texts[1] = ShownText(record.szIP);
  row.texts[2] = ShownText(record.szProduct);
  return row;
}

std::vector<DeviceRow> RowsToAdd(const std::vector<SearchDeviceInfo>& snapshot,
                                 std::unordered_set<std::wstring>& shown) {
  std::vector<DeviceRow> rows;
  for (const SearchDeviceInfo& record : snapshot) {
    DeviceRow row = DeviceRowOf(record);
    // insert reports false for an address already present, so of two records sharing an IP only
    // the first in store order gets a row.
    if (shown.insert(row.ip()).second) rows.push_back(std::move(row));
  }
  return rows;
}

// ---- the window's list -------------------------------------------------------------------

namespace {

void InsertRowAtTop(CListCtrl* list, const DeviceRow& row) {
  // Index 0 puts the new row at the top. A negative result means the insert failed, and that row's
  // texts are then skipped.
  int index = list->InsertItem(0, L"");
  if (index < 0) return;
  for (int column = 0; column < kDeviceListColumnCount; ++column)
    list->SetItemText(index, column, row.texts[column].c_str());
}

}  // namespace

void CLanscoutDlg::SetupDeviceListHeader() {
  if (!IsLayoutReady()) return;
  CStandardListCtrl* list = m_pDeviceList;
  list->SetExtendedStyle(list->GetExtendedStyle() | kDeviceListExStyles);

  CStandardHeaderCtrl& header = list->m_header;
  std::wstring pictures = PictureFolder();
  header.SetBGImage(pictures + L"\\headerbackground.png", 1, 0, 0);
  header.SetClipImage(pictures + L"\\headerclip.png");
  DeviceListHeaderLook look = ReadHeaderLook(GetLayoutString(L"SEARCH_DEVICE_LIST_HEADER_FONT_NAME"),
                                             GetLayoutString(L"SEARCH_DEVICE_LIST_HEADER_FONT_SIZE"),
                                             GetLayoutString(L"SEARCH_DEVICE_LIST_HEADER_FONT_COLOR"));
  header.SetFrameFont(look.fontName, look.fontSize);
  header.SetFrameTextColor(look.textColor);
  header.m_heightFactor = kDeviceListHeaderHeightFactor;

  for (int i = 0; i < kDeviceListColumnCount; ++i) {
    const DeviceListColumn& column = kDeviceListColumns[i];
    list->InsertColumn(i, GetLayoutString(column.titleKey).c_str(), column.format, column.width);
  }
}

void CLanscoutDlg::FillDeviceList() {
  if (!IsLayoutReady()) return;
  m_pDeviceList->DeleteAllItems();
  for (const SearchDeviceInfo& record : GetDeviceStore().Snapshot()) InsertRowAtTop(m_pDeviceList, DeviceRowOf(record));
}

void CLanscoutDlg::UpdateDeviceList() {
  if (!IsLayoutReady()) return;
  CStandardListCtrl* list = m_pDeviceList;
  int count = list->GetItemCount();
  // An empty list, as Refresh leaves it, takes the full rebuild instead of the comparison.
  if (count == 0) {
    FillDeviceList();
    return;
  }
  std::vector<SearchDeviceInfo> snapshot = GetDeviceStore().Snapshot();
  // The addresses shown, once per tick, instead of a scan of every row for
  // every record.
  std::unordered_set<std::wstring> shown;
  // count plus snapshot size covers every address that RowsToAdd can add.
  shown.reserve(static_cast<size_t>(count) + snapshot.size());
  // Column 1 already holds ShownText output, the same form DeviceRowOf gives, so equal addresses
  // compare equal.
  for (int i = 0; i < count; ++i) shown.insert(list->GetItemText(i, 1));
  for (const DeviceRow& row : RowsToAdd(snapshot, shown)) InsertRowAtTop(list, row);
}

int CLanscoutDlg::GetSelectedRow() {
  if (!IsLayoutReady()) return -1;
  // Gives the first selected row, or -1 when none is selected.
  return m_pDeviceList->GetNextItem(-1, LVNI_SELECTED);
}

void CLanscoutDlg::ShowSelectionState() { SetControlState(GetSelectedRow() == -1 ? CS_NO_SELECTION : CS_ROW_SELECTED); }

void CLanscoutDlg::OnListClick(NMHDR*, LRESULT* result) {
  ShowSelectionState();
  if (result) *result = 0;
}

void CLanscoutDlg::OnListSelectionChanged(NMHDR* notify, LRESULT* result) {
  // Rows selected from the keyboard count as clicked ones: the arrow keys
  // enable Log In and My Storage as a click does.
  auto* change = reinterpret_cast<NMLISTVIEW*>(notify);
  // XOR of the old and new states keeps only the bits that changed, so focus-only changes are
  // ignored.
  if ((change->uChanged & LVIF_STATE) && ((change->uOldState ^ change->uNewState) & LVIS_SELECTED))
    ShowSelectionState();
  if (result) *result = 0;
}

void CLanscoutDlg::OnListDoubleClick(NMHDR*, LRESULT* result) {
  // OnOK acts only when a row is selected.
  OnOK();  // Log In for the selected row
  if (result) *result = 0;
}
