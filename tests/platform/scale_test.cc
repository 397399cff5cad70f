// The device scale: where it comes from (Xft.dpi, GDK_SCALE,
// LANSCOUT_SCALE), the conversions at the display's boundary, and a window
// tree on a headless display of scale 2 and 1.5: the display's pixels carry
// the picture at that scale, input in display pixels lands on the unit
// drawn there, and the shape covers the same part of the window; and which
// images stand in at twice the size.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <string>

#include "platform/drivers/headless/headless.h"
#include "platform/ui/scale.h"
#include "platform/kernel/textconv.h"
#include "platform/ui/gdiplus.h"
#include "platform/ui/wingdi.h"
#include "ui_fixture.h"

namespace hl = platform::headless;
using platform::ChooseScale;

namespace {

TEST(Scale, TheDesktopsDpiThenGdkScaleThenLanscoutScale) {
  struct Case {
    const char *dpi, *gdk, *lanscout;
    double scale;
  } cases[] = {
      {nullptr, nullptr, nullptr, 1.0},
      {"96", nullptr, nullptr, 1.0},
      {"120", nullptr, nullptr, 1.25},
      {"144", nullptr, nullptr, 1.5},
      {"192", nullptr, nullptr, 2.0},
      {"288", nullptr, nullptr, 3.0},
      {"192.0", nullptr, nullptr, 2.0},
      {"72", nullptr, nullptr, 1.0},     // below 96: today's picture
      {"960", nullptr, nullptr, 4.0},    // capped
      {"dpi", nullptr, nullptr, 1.0},    // not a number
      {"-192", nullptr, nullptr, 1.0},
      {"", nullptr, nullptr, 1.0},
      {"96", "2", nullptr, 2.0},         // GDK_SCALE over Xft.dpi
      {"192", "1", nullptr, 1.0},
      {"192", "1.5", nullptr, 2.0},      // GDK_SCALE is whole or ignored
      {"192", "0", nullptr, 2.0},
      {"192", "9", nullptr, 2.0},
      {"192", "two", nullptr, 2.0},
      {"192", "2", "1.5", 1.5},          // LANSCOUT_SCALE over both
      {nullptr, nullptr, "3", 3.0},
      {"192", "2", "1", 1.0},
      {nullptr, nullptr, "4", 4.0},
      {"144", nullptr, "0.5", 1.5},      // out of range: ignored
      {"144", nullptr, "4.5", 1.5},
      {"144", nullptr, "1.5x", 1.5},
      {"144", nullptr, "nan", 1.5},
      {"144", nullptr, "inf", 1.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.dpi ? c.dpi : "-") + " " + (c.gdk ? c.gdk : "-") + " " + (c.lanscout ? c.lanscout : "-"));
    EXPECT_DOUBLE_EQ(ChooseScale(c.dpi, c.gdk, c.lanscout), c.scale);
  }
}

TEST(Scale, XftDpiIsReadFromTheResourceManagerString) {
  struct Case {
    const char* resources;
    std::string dpi;
  } cases[] = {
      {nullptr, ""},
      {"", ""},
      {"Xft.dpi:\t192\n", "192"},
      {"Xcursor.size:\t48\nXft.dpi:   144  \nXft.antialias:\t1\n", "144"},
      {"Xft.dpi:\t96\nXft.dpi:\t120", "120"},  // the last one counts
      {"*Xft.dpi:\t192\nXft.dpix:\t192\n", ""},  // other names
      {"Xft.antialias:\t1\n", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::XftDpiOf(c.resources), c.dpi) << (c.resources ? c.resources : "null");
}

// The display's side: a window of 328 x 245 units on a display of scale s.
class ScaledDisplay : public uitest::UiTest, public ::testing::WithParamInterface<double> {
 protected:
  void SetUp() override {
    platform::SetDeviceScale(GetParam());
    UiTest::SetUp();
  }
  void TearDown() override {
    UiTest::TearDown();
    platform::SetDeviceScale(1.0);
  }
  int Px(int units) const { return static_cast<int>(std::lround(units * GetParam())); }
};

TEST_P(ScaledDisplay, TheWindowIsItsSizeTimesTheScaleAndItsPicturesFillIt) {
  uitest::CRecorder top(&log, "T"), child(&log, "C");
  top.Fill(RGB(255, 0, 0));
  child.Fill(RGB(0, 0, 255));
  Top(top, 10, 20, 328, 245);
  Child(child, top, 7, RECT{100, 50, 200, 90});
  hl::Pump();
  RECT r = hl::StateOf(top).rect;  // in display pixels
  EXPECT_EQ(r.left, Px(10));
  EXPECT_EQ(r.top, Px(20));
  EXPECT_EQ(r.right - r.left, Px(328));
  EXPECT_EQ(r.bottom - r.top, Px(245));
  // The window layer still sees units.
  RECT units;
  GetWindowRect(top, &units);
  EXPECT_EQ(units.right - units.left, 328);
  EXPECT_EQ(units.bottom - units.top, 245);
  // The child's first and last units are blue, its neighbours red.
  EXPECT_EQ(hl::ScreenPixel(top, 100, 50), RGB(0, 0, 255));
  EXPECT_EQ(hl::ScreenPixel(top, 199, 89), RGB(0, 0, 255));
  EXPECT_EQ(hl::ScreenPixel(top, 99, 50), RGB(255, 0, 0));
  EXPECT_EQ(hl::ScreenPixel(top, 200, 89), RGB(255, 0, 0));
  EXPECT_EQ(hl::ScreenPixel(top, 327, 244), RGB(255, 0, 0));
}

TEST_P(ScaledDisplay, AClickLandsOnTheUnitDrawnUnderIt) {
  uitest::CRecorder top(&log, "T"), child(&log, "C");
  Top(top, 0, 0, 328, 245);
  Child(child, top, 7, RECT{100, 50, 200, 90});
  hl::Pump();
  log.clear();
  // The headless display converts the unit to its pixel and back, as the x11
  // display's pointer is converted: the message carries the unit.
  struct Case {
    int x, y;
    const char* target;
  } cases[] = {{100, 50, "C"}, {199, 89, "C"}, {99, 50, "T"}, {200, 60, "T"}, {150, 49, "T"}};
  for (const Case& c : cases) {
    log.clear();
    hl::MouseDown(top, c.x, c.y);
    hl::Pump();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), std::string(c.target) + ":LBUTTONDOWN") << c.x << "," << c.y;
    hl::MouseUp(top, c.x, c.y);
    hl::Pump();
  }
}

TEST_P(ScaledDisplay, TheShapeCoversTheSameUnits) {
  uitest::CRecorder top(&log, "T");
  top.Fill(RGB(0, 128, 0));
  Top(top, 0, 0, 100, 60);
  HRGN rgn = CreateRectRgn(0, 0, 100, 60);
  HRGN corner = CreateRectRgn(0, 0, 5, 1);
  CombineRgn(rgn, rgn, corner, RGN_XOR);
  DeleteObject(corner);
  SetWindowRgn(top, rgn, TRUE);
  hl::Pump();
  EXPECT_EQ(hl::ScreenPixel(top, 0, 0), CLR_INVALID);
  EXPECT_EQ(hl::ScreenPixel(top, 4, 0), CLR_INVALID);
  EXPECT_EQ(hl::ScreenPixel(top, 5, 0), RGB(0, 128, 0));
  EXPECT_EQ(hl::ScreenPixel(top, 0, 1), RGB(0, 128, 0));
}

// Which file an image comes from: "a.png" is the close button's strip (44
// units wide), "a@2x.png" the logo at twice the size (32 pixels, 16 units).
TEST(Scale, ImagesAtTwiceTheSizeStandInAboveOnePointFive) {
  char dir[] = "/tmp/lanscout-scale-XXXXXX";
  ASSERT_TRUE(mkdtemp(dir));
  const std::string source = std::string(LANSCOUT_SOURCE_DIR) + "/resources/picture/";
  const std::string plain = std::string(dir) + "/a.png", twice = std::string(dir) + "/a@2x.png";
  ASSERT_EQ(system(("cp " + source + "close.png " + plain + " && cp " + source + "logo@2x.png " + twice).c_str()), 0);
  struct Case {
    double scale;
    UINT width;
  } cases[] = {{1.0, 44}, {1.5, 44}, {1.51, 16}, {2.0, 16}, {3.0, 16}};
  for (const Case& c : cases) {
    platform::SetDeviceScale(c.scale);
    Gdiplus::GpBitmap* image = nullptr;
    ASSERT_EQ(Gdiplus::GdipCreateBitmapFromFile(Utf8ToWide(plain).c_str(), &image), Gdiplus::Ok);
    UINT width = 0;
    Gdiplus::GdipGetImageWidth(image, &width);
    EXPECT_EQ(width, c.width) << c.scale;
    Gdiplus::GdipDisposeImage(image);
  }
  platform::SetDeviceScale(1.0);
  unlink(plain.c_str());
  unlink(twice.c_str());
  rmdir(dir);
}

INSTANTIATE_TEST_SUITE_P(Scales, ScaledDisplay, ::testing::Values(1.0, 1.5, 2.0));

}  // namespace
