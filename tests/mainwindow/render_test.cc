// lanscout-layout --render: the main window of each of the seven layouts a
// language selects, as the program draws it with three devices listed, the
// middle one selected and the countdown at 7. The pictures go to
// <build>/tests/mainwindow/window-<language>.png (docs/ holds copies); each
// is checked at points that only a finished window shows. At scale 1 the
// English window is the unscaled one pixel for pixel, and docs/window-en.png
// but for the glyph edges another rasterizer draws; at scale 2 it is
// twice the size with text and images drawn at that size, not doubled
// (window-en@2x.png, also in docs/). Also: the skin
// images are written to the working folder unless --root names another,
// and bad usage or an unwritable picture ends with status 2.
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>

#include "common/process.h"
#include "platform/kernel/textconv.h"
#include "platform/ui/gdiplus.h"

using testsupport::ProcessOptions;
using testsupport::ProcessResult;
using testsupport::RunProcess;

namespace {

const std::string kSource = LANSCOUT_SOURCE_DIR;
const std::string kTool = LANSCOUT_LAYOUT_TOOL;
const std::string kOut = std::string(LANSCOUT_BINARY_DIR) + "/tests/mainwindow";

class Picture {
 public:
  explicit Picture(const std::string& path) { Gdiplus::GdipCreateBitmapFromFile(Utf8ToWide(path).c_str(), &bitmap_); }
  ~Picture() { Gdiplus::GdipDisposeImage(bitmap_); }
  bool ok() const { return bitmap_ != nullptr; }
  UINT width() const {
    UINT w = 0;
    Gdiplus::GdipGetImageWidth(bitmap_, &w);
    return w;
  }
  UINT height() const {
    UINT h = 0;
    Gdiplus::GdipGetImageHeight(bitmap_, &h);
    return h;
  }
  Gdiplus::ARGB At(int x, int y) const {
    Gdiplus::ARGB p = 0;
    Gdiplus::GdipBitmapGetPixel(bitmap_, x, y, &p);
    return p;
  }

 private:
  Gdiplus::GpBitmap* bitmap_ = nullptr;
};

class Render : public ::testing::Test {
 protected:
  void SetUp() override {
    options.env = {{"XDG_DATA_HOME", data.path()}, {"DISPLAY", ""}, {"LANSCOUT_BACKEND", ""}};
  }
  ProcessResult Run(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {kTool};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProcess(argv, options);
  }
  testsupport::TempDir data;
  ProcessOptions options;
};

TEST_F(Render, TheSevenLanguagesAsTheProgramDrawsThem) {
  const char* languages[][2] = {{"en", "150-en"}, {"de", "160-de"}, {"fr", "161-fr"}, {"es", "165-es"},
                                {"it", "166-it"}, {"zh-Hans", "149-zh-Hans"}, {"zh-Hant", "151-zh-Hant"}};
  for (const auto& language : languages) {
    SCOPED_TRACE(language[0]);
    std::string out = kOut + "/window-" + language[0] + ".png";
    ProcessResult r = Run({"--render", out, kSource + "/resources/layouts/" + language[1] + ".xml"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "");
    Picture picture(out);
    ASSERT_TRUE(picture.ok());
    EXPECT_EQ(picture.width(), 328u);
    EXPECT_EQ(picture.height(), 245u);
    EXPECT_EQ(picture.At(0, 0) >> 24, 0u);       // the cut corner
    EXPECT_EQ(picture.At(164, 120) >> 24, 255u);  // the window itself
    // Three rows: text in each of them, none below, the middle one selected.
    auto inked = [&](int y) {
      for (int x = 14; x < 310; ++x)
        if ((picture.At(x, y) & 0xFFFFFF) != 0xFFFFFF && (picture.At(x, y) & 0xFFFFFF) != (picture.At(14, y) & 0xFFFFFF))
          return true;
      return false;
    };
    int header = 0;
    for (int y = 52; y < 90 && !header; ++y)
      if ((picture.At(50, y) & 0xFFFFFF) == 0xFFFFFF) header = y;
    ASSERT_GT(header, 0) << "no list below the header";
    EXPECT_NE(picture.At(12, header + 25) & 0xFFFFFF, 0xFFFFFFu) << "the middle row is not selected";
    EXPECT_EQ(picture.At(12, header + 8) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(picture.At(12, header + 90) & 0xFFFFFF, 0xFFFFFFu);
    bool rows = false;
    for (int y = header; y < header + 52 && !rows; ++y) rows = inked(y);
    EXPECT_TRUE(rows);
  }
  // The program's images are in the working folder now.
  struct stat st;
  EXPECT_EQ(stat((data.path() + "/lanscout/TesqaSearchTools/Picture/ButtonMax.png").c_str(), &st), 0);
}

// Scale 1, asked for or not, is one picture, pixel for pixel. It is also the
// picture of docs/window-en.png, drawn on Debian 12: where another FreeType
// or Pango draws the glyphs' edges a little otherwise (Debian 13: 7 % of the
// pixels), up to an eighth may differ, but a picture that is scaled, moved or
// laid out otherwise differs almost everywhere.
TEST_F(Render, ScaleOneIsThePictureOfA96DpiDisplayPixelForPixel) {
  Picture reference(kSource + "/docs/window-en.png");
  ASSERT_TRUE(reference.ok());
  std::vector<std::unique_ptr<Picture>> pictures;
  for (const char* scale : {"", "1", "1.0"}) {
    SCOPED_TRACE(scale);
    std::string out = kOut + "/window-en-scale-1-" + std::to_string(pictures.size()) + ".png";
    std::vector<std::string> args = {"--render", out};
    if (*scale) args.insert(args.end(), {"--scale", scale});
    args.push_back(kSource + "/resources/layouts/150-en.xml");
    ProcessResult r = Run(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    pictures.push_back(std::make_unique<Picture>(out));
    const Picture& picture = *pictures.back();
    ASSERT_TRUE(picture.ok());
    ASSERT_EQ(picture.width(), reference.width());
    ASSERT_EQ(picture.height(), reference.height());
    int differ = 0, unlike = 0;
    for (UINT y = 0; y < picture.height(); ++y)
      for (UINT x = 0; x < picture.width(); ++x) {
        differ += picture.At(x, y) != pictures.front()->At(x, y);
        unlike += picture.At(x, y) != reference.At(x, y);
      }
    EXPECT_EQ(differ, 0) << "pixels that differ from the render without --scale";
    EXPECT_LE(unlike, static_cast<int>(picture.width() * picture.height() / 8))
        << "pixels that differ from docs/window-en.png";
  }
}

TEST_F(Render, AtAScaleTheWindowHasThatManyPixelsAndItsTextIsDrawnAtThatSize) {
  struct Case {
    const char* scale;
    UINT width, height;
  } cases[] = {{"2", 656, 490}, {"1.5", 492, 368}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    std::string out = kOut + "/window-en@" + c.scale + "x.png";
    ProcessResult r = Run({"--render", out, "--scale", c.scale, kSource + "/resources/layouts/150-en.xml"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    Picture picture(out);
    ASSERT_TRUE(picture.ok());
    EXPECT_EQ(picture.width(), c.width);
    EXPECT_EQ(picture.height(), c.height);
    EXPECT_EQ(picture.At(0, 0) >> 24, 0u);                           // the cut corner
    EXPECT_EQ(picture.At(c.width - 1, 0) >> 24, 0u);
    EXPECT_EQ(picture.At(c.width / 2, c.height / 2) >> 24, 255u);  // the window itself
  }
  // At 2 every unit is 2 x 2 pixels; a picture drawn at 1 and enlarged
  // would make every such block one colour. Text, edges and images drawn at
  // the size make many of them mixed.
  Picture twice(kOut + "/window-en@2x.png");
  ASSERT_TRUE(twice.ok());
  int mixed = 0;
  for (UINT y = 0; y + 1 < twice.height(); y += 2)
    for (UINT x = 0; x + 1 < twice.width(); x += 2) {
      Gdiplus::ARGB p = twice.At(x, y);
      mixed += twice.At(x + 1, y) != p || twice.At(x, y + 1) != p || twice.At(x + 1, y + 1) != p;
    }
  EXPECT_GT(mixed, 2000);
  // The corners are cut as at scale 1, each unit a 2 x 2 block.
  Picture once(kSource + "/docs/window-en.png");
  ASSERT_TRUE(once.ok());
  for (int y = 0; y < 5; ++y)
    for (int x : {0, 1, 2, 3, 4, 5, 6, 321, 322, 323, 324, 325, 326, 327})
      for (int d = 0; d < 4; ++d)
        EXPECT_EQ(twice.At(2 * x + d % 2, 2 * y + d / 2) >> 24, once.At(x, y) >> 24) << x << "," << y;
}

TEST_F(Render, RootNamesTheFolderOfTheImagesAndNoImageIsWritten) {
  // A source tree's layout with the shipped images as the shared folder.
  testsupport::TempDir root;
  std::string pictures = root.path() + "/TesqaSearchTools/Picture";
  ASSERT_EQ(RunProcess({"mkdir", "-p", pictures}).exitCode, 0);
  ASSERT_EQ(RunProcess({"sh", "-c", "cp " + kSource + "/resources/picture/* " + pictures}).exitCode, 0);
  std::string out = root.path() + "/en.png";
  ProcessResult r = Run({"--root", root.path(), "--render", out, kSource + "/resources/layouts/150-en.xml"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  Picture picture(out);
  ASSERT_TRUE(picture.ok());
  EXPECT_EQ(picture.At(0, 0) >> 24, 0u);
  struct stat st;
  EXPECT_NE(stat((data.path() + "/lanscout/TesqaSearchTools").c_str(), &st), 0);
  // Without the images the window still comes out, with its warnings.
  testsupport::TempDir bare;
  r = Run({"--root", bare.path(), "--render", bare.path() + "/bare.png", kSource + "/resources/layouts/150-en.xml"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("no image file"), std::string::npos);
  EXPECT_TRUE(Picture(bare.path() + "/bare.png").ok());
}

TEST_F(Render, BadUsageAndUnwritablePicturesEndWithStatusTwo) {
  const std::string layout = kSource + "/resources/layouts/150-en.xml";
  struct Case {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"--render"}, "--render needs a file name"},
      {{"--render=", layout}, "--render needs a file name"},
      {{"--render", "x.png", layout, "202"}, "give only FILE"},
      {{"--render", data.path() + "/no/such/folder/x.png", layout}, "cannot write"},
      {{"--render", data.path() + "/x.png", data.path() + "/missing.xml"}, "cannot be read"},
      {{"--scale", "2", layout}, "--scale goes with --render"},
      {{"--render", "x.png", "--scale", "0.5", layout}, "--scale must be a number from 1 to 4"},
      {{"--render", "x.png", "--scale", "4.5", layout}, "--scale must be a number from 1 to 4"},
      {{"--render", "x.png", "--scale=two", layout}, "--scale must be a number from 1 to 4"},
      {{"--render", "x.png", "--scale"}, "--scale needs a number"},
  };
  for (const Case& c : cases) {
    ProcessResult r = Run(c.args);
    EXPECT_EQ(r.exitCode, 2) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

}  // namespace
