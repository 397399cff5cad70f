// A picture of the skinned dialog built by the factory from the English
// layout with its real images and fonts: a few rows in the device list,
// Refresh hovered, Log In pressed, My Storage disabled. Written to
// skin.png in this test folder of the build (docs/skin.png is a copy), and
// checked at a few pixels that only a finished dialog shows.
#include <gtest/gtest.h>

#include "common/env.h"
#include "platform/controls/controls.h"
#include "skin/buttons.h"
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

TEST_F(SkinPicture, TheEnglishDialogAsTheUserSeesIt) {
  CSkinnedTestDlg dlg;
  std::wstring relative = InstallLayout(temp.path(), kSource + "/resources/layouts/150-en.xml",
                                        kSource + "/resources/picture");
  std::wstring pictures = Wide(temp.path()) + L"/lanscout/TesqaSearchTools/Picture";
  dlg.SetRegionBitmapPath(pictures + L"/SearchDevice_BlackGround.bmp");
  dlg.layoutPath = relative;
  ASSERT_TRUE(dlg.Create(kBasicDialogTemplate));
  dlg.SetRoundRegion();
  DressDeviceList(dlg, pictures);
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
