/*
 * Helpers for the main window's tests. They build device reports and hand them to the real store
 * through HandleDeviceReport, read the device list back as "col0|col1|col2" text, and match a
 * button's screen pixel against sample pixels of ButtonMax.png. MainWindowTest points
 * XDG_DATA_HOME at its temporary folder before it installs a layout there and empties the store.
 * It clears the store again on teardown, before the environment override is released. Open creates
 * the dialog and pumps once, and Tick advances the virtual clock one countdown period per pump.
 */
#include "mainwindow/window_fixture.h"

#include "discovery/device_store.h"
#include "platform/kernel/textconv.h"
#include "platform/drivers/headless/headless.h"
#include "skin/skinned_dialog.h"

namespace hl = platform::headless;

namespace mwtest {

namespace {

// Resource root fixed at build time; every layout and picture path built below starts from it.
const std::string kSource = LANSCOUT_SOURCE_DIR;

}  // namespace

std::string ShippedLayout(const std::string& name) { return kSource + "/resources/layouts/" + name; }

SearchDeviceInfo Device(const std::string& id, const std::string& ip, const std::string& host,
                        const std::string& product, int type) {
  // Starts from MakeSearchDeviceInfo, so every field not set here keeps that function's value;
  // SetDeviceText fills each fixed-size text field from the string.
  SearchDeviceInfo d = MakeSearchDeviceInfo();
  SetDeviceText(d.szID, id);
  SetDeviceText(d.szIP, ip);
  SetDeviceText(d.szHostName, host);
  SetDeviceText(d.szProduct, product);
  d.nType = type;
  return d;
}

void Report(const SearchDeviceInfo& device) { HandleDeviceReport(device, 0); }

void Report(const std::string& id, const std::string& ip, const std::string& host, const std::string& product,
            int type) {
  Report(Device(id, ip, host, product, type));
}

std::vector<std::string> Rows(CLanscoutDlg& dlg) {
  std::vector<std::string> rows;
  CListCtrl* list = dlg.GetLayoutList(IDC_DEVICE_LIST);
  // A layout without IDC_DEVICE_LIST gives an empty vector rather than a failure, so a test sees
  // "no rows" instead of crashing.
  if (!list) return rows;
  for (int i = 0; i < list->GetItemCount(); ++i)
    rows.push_back(WideToUtf8(list->GetItemText(i, 0) + L"|" + list->GetItemText(i, 1) + L"|" +
                              list->GetItemText(i, 2)));
  return rows;
}

COLORREF PicturePixel(const char* name, int x, int y) {
  Gdiplus::GpBitmap* image = nullptr;
  // An unreadable or missing picture gives CLR_INVALID instead of a colour.
  if (Gdiplus::GdipCreateBitmapFromFile(skintest::Picture(name).c_str(), &image) != Gdiplus::Ok) return CLR_INVALID;
  Gdiplus::ARGB p = 0;
  Gdiplus::GdipBitmapGetPixel(image, x, y, &p);
  Gdiplus::GdipDisposeImage(image);
  // The 32-bit ARGB pixel is split into its red, green and blue bytes and alpha is dropped, e.g.
  // 0xFF102030 becomes RGB(0x10, 0x20, 0x30).
  return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

int ShownButtonFrame(HWND button) {
  // Sampled once per process: the point (k*79+4, 12) for k 0..3, that is x 4, 83, 162 and 241, the
  // same offset within each frame as the pixel read from the button below.
  static const std::vector<COLORREF> frames = [] {
    std::vector<COLORREF> colours;
    for (int k = 0; k < 4; ++k) colours.push_back(PicturePixel("ButtonMax.png", k * 79 + 4, 12));
    return colours;
  }();
  COLORREF shown = hl::ScreenPixel(button, 4, 12);
  // The first exact colour match wins; any colour matching none of the four samples gives -1.
  for (size_t k = 0; k < frames.size(); ++k)
    if (frames[k] == shown) return static_cast<int>(k);
  return -1;
}

void MainWindowTest::SetUp() {
  skintest::SkinTest::SetUp();
  // The override lives in data_ for the whole test and is released in TearDown, after the store
  // has been cleared.
  data_ = std::make_unique<testsupport::ScopedEnv>("XDG_DATA_HOME", temp.path().c_str());
  UseLayout(ShippedLayout("150-en.xml"));
  GetDeviceStore().ClearDevices();
}

void MainWindowTest::TearDown() {
  skintest::SkinTest::TearDown();
  // Cleared after the base teardown as well as in SetUp, so devices reported in one test are not
  // left in the store for the next.
  GetDeviceStore().ClearDevices();
  data_.reset();
}

void MainWindowTest::UseLayout(const std::string& layoutFile) {
  skintest::InstallLayout(temp.path(), layoutFile, kSource + "/resources/picture");
}

HWND MainWindowTest::Open(CLanscoutDlg& dlg) {
  // Create instead of a modal run, so the call returns and the test keeps control; the pump then
  // delivers the messages queued while the dialog was created.
  dlg.Create(IDD_LANSCOUT_DIALOG);
  hl::Pump();
  return dlg.m_hWnd;
}

void MainWindowTest::Tick(int ticks) {
  for (int i = 0; i < ticks; ++i) {
    // One kCountdownPeriodMs step followed by a pump per tick, so Tick(3) gives three separate
    // pumps, each after one more period.
    hl::AdvanceClock(kCountdownPeriodMs);
    hl::Pump();
  }
}

}  // namespace mwtest
