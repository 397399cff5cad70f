// A picture of the skinned dialog built by the factory from the English
// layout with its real images and fonts: a few rows in the device list,
// Refresh hovered, Log In pressed, My Storage disabled. Written to
// skin.png in this test folder of the build (docs/skin.png is a copy), and
// checked at a few pixels that only a finished dialog shows.
#include <gtest/gtest.h>

#include "common/env.h"
#include "platform/controls/controls.h"
#include "skin/buttons.h"
#include "skin/lists.h"
#include "skin/skin_test_support.h"
#include "skin/skinned_dialog.h"

using namespace skintest;
namespace hl = platform::headless;

namespace {

const std::string kSource = LANSCOUT_SOURCE_DIR;

class SkinPicture : public SkinTest {
 protected:
  void SetUp() override {
    SkinTest::SetUp();
    RegisterSkinnedDialogTemplate();
    data = std::make_unique<testsupport::ScopedEnv>("XDG_DATA_HOME", temp.path().c_str());
  }
  std::unique_ptr<testsupport::ScopedEnv> data;
};

// The device list as the main window dresses it, with rows.
void DressList(CSkinnedTestDlg& dlg, const std::wstring& pictures) {
  auto* list = dynamic_cast<CStandardListCtrl*>(dlg.GetLayoutList(2105));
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

TEST_F(SkinPicture, TheEnglishDialogAsTheUserSeesIt) {
  CSkinnedTestDlg dlg;
  std::wstring relative = InstallLayout(temp.path(), kSource + "/resources/layouts/150-en.xml",
                                        kSource + "/resources/picture");
  std::wstring pictures = Wide(temp.path()) + L"/lanscout/TesqaSearchTools/Picture";
  dlg.SetRegionBitmapPath(pictures + L"/SearchDevice_BlackGround.bmp");
  dlg.layoutPath = relative;
  ASSERT_TRUE(dlg.Create(kBasicDialogTemplate));
  dlg.SetRoundRegion();
  DressList(dlg, pictures);
  CBasicButton* login = dlg.GetLayoutButton(2107);
  CBasicButton* refresh = dlg.GetLayoutButton(2108);
  CBasicButton* storage = dlg.GetLayoutButton(2109);
  ASSERT_TRUE(login && refresh && storage);
  storage->EnableWindow(FALSE);
  login->SendMessage(BM_SETSTATE, TRUE);  // drawn pressed
  hl::Pump();
  hl::MouseMove(*refresh, 40, 12);
  hl::Pump();
  hl::AdvanceClock(1);
  hl::Pump();

  std::string path = std::string(LANSCOUT_BINARY_DIR) + "/tests/skin/skin.png";
  ASSERT_TRUE(hl::SavePng(dlg, path));

  // The buttons' frames: pressed, hover and disabled, at a pixel of their
  // faces where the strip's frames differ.
  Gdiplus::GpBitmap* strip = nullptr;
  ASSERT_EQ(Gdiplus::GdipCreateBitmapFromFile(Picture("ButtonMax.png").c_str(), &strip), Gdiplus::Ok);
  auto frame = [&](int k, int x, int y) {
    Gdiplus::ARGB p = 0;
    Gdiplus::GdipBitmapGetPixel(strip, k * 79 + x, y, &p);
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  };
  EXPECT_EQ(hl::ScreenPixel(*login, 4, 20), frame(2, 4, 20));
  EXPECT_EQ(hl::ScreenPixel(*refresh, 4, 20), frame(1, 4, 20));
  EXPECT_EQ(hl::ScreenPixel(*storage, 4, 20), frame(3, 4, 20));
  Gdiplus::GdipDisposeImage(strip);
  // The cut top corners and the window's own background around them.
  EXPECT_EQ(hl::ScreenPixel(dlg, 0, 0), CLR_INVALID);
  EXPECT_NE(hl::ScreenPixel(dlg, 6, 4), CLR_INVALID);
}

}  // namespace
