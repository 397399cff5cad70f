#include "render.h"

#include <filesystem>
#include <system_error>

#include "support/workfolder.h"
#include "discovery/device_store.h"
#include "layout/layout_loader.h"
#include "mainwindow/lanscout_dlg.h"
#include "platform/controls/commctrl.h"
#include "platform/kernel/shell.h"
#include "platform/drivers/headless/headless.h"

namespace {

namespace hl = platform::headless;

// The main window with its layout read from a file of the caller's choice
// and its images from another shared folder.
class CLayoutPreviewDlg : public CLanscoutDlg {
 public:
  CLayoutPreviewDlg(const std::wstring& layoutFile, const std::wstring& sharedFolder)
      : m_layoutFile(layoutFile), m_sharedFolder(sharedFolder) {
    SetRegionBitmapPath(PictureFolder() + L"\\SearchDevice_BlackGround.bmp");
  }

  void ParseLayoutFile(const std::wstring&, int32_t dialogId, const std::wstring& section) override {
    LayoutLoadOptions options;
    options.pathRoot = &m_sharedFolder;
    LoadLayoutInfo(m_layout, m_layoutFile, dialogId, section, options);
  }

 protected:
  std::wstring PictureFolder() const override { return m_sharedFolder + PICTURE_FOLDER_NAME; }

 private:
  std::wstring m_layoutFile;
  std::wstring m_sharedFolder;
};

struct SampleDevice {
  const char *id, *ip, *host, *product;
};
const SampleDevice kSampleDevices[] = {
    {"KS-0001", "192.168.1.10", "kestrel-den", "TravelNAS-2"},
    {"3c1e-0001", "192.168.1.20", "quamb-office", "QB-Mini"},
    {"3c1e-0003", "192.168.1.31", "orvelo-bag", "Pocket-S"},
};
constexpr int kTicksShown = 3;  // the countdown then shows 10 - 3 = 7
constexpr int kSelectedRow = 1;

void StoreSampleDevices() {
  for (const SampleDevice& d : kSampleDevices) {
    SearchDeviceInfo info = MakeSearchDeviceInfo();
    SetDeviceText(info.szID, d.id);
    SetDeviceText(info.szIP, d.ip);
    SetDeviceText(info.szHostName, d.host);
    SetDeviceText(info.szProduct, d.product);
    info.nType = SEARCH_TYPE_RESPONSE;
    HandleDeviceReport(info, 0);
  }
}

// A click on the middle of a row, as the user makes it.
void ClickRow(CLanscoutDlg& dlg, int row) {
  CListCtrl* list = dlg.GetLayoutList(IDC_DEVICE_LIST);
  CRect r;
  if (!list || !list->GetItemRect(row, &r, LVIR_BOUNDS)) return;
  hl::Click(*list, r.left + 30, (r.top + r.bottom) / 2);
  hl::Pump();
  hl::MouseLeave(dlg);
  hl::Pump();
}

}  // namespace

bool WriteWorkingSkinImages(std::string* error) {
  std::wstring pictures = GetPictureFolderPath();
  // Without a shared folder the picture path would start at the root of the
  // file system: nothing is created then.
  if (GetShellFolderPath().empty()) {
    *error = "cannot write the skin images to " + NativePath(pictures);
    return false;
  }
  std::error_code ec;
  std::filesystem::create_directories(NativePath(pictures), ec);
  if (!ExtractSkinImages()) {
    *error = "cannot write the skin images to " + NativePath(pictures);
    return false;
  }
  return true;
}

bool RenderMainWindow(const std::wstring& layoutFile, const std::wstring& sharedFolder, const std::string& pngPath,
                      std::string* error) {
  if (!hl::Use()) {
    *error = "the headless display cannot be used in this process";
    return false;
  }
  INITCOMMONCONTROLSEX controls = {sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);

  CLayoutPreviewDlg dlg(layoutFile, sharedFolder);
  dlg.Create(IDD_LANSCOUT_DIALOG);
  hl::Pump();
  StoreSampleDevices();
  for (int i = 0; i < kTicksShown; ++i) {
    hl::AdvanceClock(kCountdownPeriodMs);
    hl::Pump();
  }
  ClickRow(dlg, kSelectedRow);
  bool written = hl::SavePng(dlg, pngPath);
  dlg.DestroyWindow();
  hl::Pump();
  if (!written) *error = "cannot write " + pngPath;
  return written;
}
