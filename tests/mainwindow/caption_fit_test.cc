// Every caption of every shipped layout fits its control in the fonts this
// machine draws it with: button captions keep a margin to the button's
// edges, label texts stay on one line inside their control (the wait
// notice as the window fits it, its text cut with an ellipsis where it must
// be, so that every countdown from "10s..." to "1s..." shows), and the
// device list's column titles fit their columns. Measured exactly as the
// skin lays text out.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <sstream>

#include "layout/layout_loader.h"
#include "mainwindow/device_list.h"
#include "mainwindow/notices.h"
#include "mainwindow/window_fixture.h"
#include "platform/kernel/textconv.h"
#include "skin/drawing.h"

namespace {

const std::string kLayouts = std::string(LANSCOUT_SOURCE_DIR) + "/resources/layouts";

// Pixels a button's caption keeps from either edge (the strip's border and
// its rounded corners take two).
constexpr int kButtonMargin = 3;
// Pixels a column title keeps from either edge of its column (the
// separator takes one).
constexpr int kColumnMargin = 2;
// How far a label's line may reach below its control: the lowest pixels of
// the line hold only the descenders' tips (p, g, y), and the layouts give
// the list caption 15 pixels for a 12-pixel face two pixels down.
constexpr float kDescenderTip = 1.5f;

// Captions no face of the layout's size fits into the control the layout
// gives them: the layouts would have to change.
struct Unfittable {
  const char* file;
  int id;
  const char* why;
};
const Unfittable kUnfittable[] = {
    {"175-pl.xml", IDC_CLOSE, "a word on the 11 x 11 pixel close button"},
};

bool IsUnfittable(const std::string& file, int id) {
  for (const Unfittable& u : kUnfittable)
    if (file == u.file && id == u.id) return true;
  return false;
}

std::vector<std::string> ShippedLayouts() {
  std::vector<std::string> files;
  if (DIR* d = opendir(kLayouts.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string name = e->d_name;
      if (name.size() > 4 && name.compare(name.size() - 4, 4, ".xml") == 0) files.push_back(name);
    }
    closedir(d);
  }
  std::sort(files.begin(), files.end());
  return files;
}

class CaptionFit : public mwtest::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    dc.CreateCompatibleDC(nullptr);
    graphics = skin::MakeSurface(&dc, Gdiplus::SmoothingModeAntiAlias);
  }
  void TearDown() override {
    graphics.reset();
    dc.DeleteDC();
    MainWindowTest::TearDown();
  }
  // The laid-out size of one line of `text`, or nothing without a font.
  bool Measure(const std::wstring& text, const std::wstring& face, int size, Gdiplus::RectF* box) {
    skin::GdipFontPtr font = skin::MakeFont(face, static_cast<Gdiplus::REAL>(size));
    if (!font) return false;
    *box = skin::MeasureText(graphics.get(), text, font.get(), Gdiplus::RectF{0, 0, 0, 0});
    return true;
  }

  // The room of a label's line: its width less twice its x offset.
  static float Room(const LayoutCtrlInfo& c) {
    int x = c.CtrlTextOffSet.x == -1 ? 1 : c.CtrlTextOffSet.x;
    return static_cast<float>(skin::Span(c.CtrlPos.left, c.CtrlPos.right) - 2 * x);
  }
  // The wait notice's line as the window fits it.
  std::wstring FittedNotice(const LayoutDialogInfo& info, const LayoutCtrlInfo& c, int seconds) {
    skin::GdipFontPtr font = skin::MakeFont(c.CtrlFont, static_cast<Gdiplus::REAL>(c.CtrlFontSize));
    auto measure = [&](const std::wstring& text) {
      return skin::MeasureText(graphics.get(), text, font.get(), Gdiplus::RectF{0, 0, 0, 0}).Width;
    };
    return FitCountdownText(info.LookupString(L"SEARCH_DEVICE_WATI_TIME_WARNING"), seconds, Room(c), measure);
  }

  CDC dc;
  skin::GdipGraphicsPtr graphics;
};

TEST_F(CaptionFit, EveryCaptionOfEveryShippedLayoutFitsItsControl) {
  std::vector<std::string> files = ShippedLayouts();
  ASSERT_EQ(files.size(), 13u);
  std::ostringstream tightest;
  int notices = 0;
  for (const std::string& file : files) {
    LayoutDialogInfo info;
    LoadLayoutInfo(info, Utf8ToWide(kLayouts + "/" + file), 201, L"Standard");
    ASSERT_FALSE(info.CtrlInfos.empty()) << file;
    for (const auto& entry : info.CtrlInfos) {
      const LayoutCtrlInfo& c = entry.second;
      bool button = c.CtrlClass == L"StandardButton";
      bool label = c.CtrlClass == L"ShowTextCtrl" || c.CtrlClass == L"ShowTextImageCtrl";
      if (!(button || label) || IsUnfittable(file, c.CtrlID)) continue;
      std::wstring text = c.CtrlText;
      if (c.CtrlID == IDC_WAIT_NOTICE) {
        text = FittedNotice(info, c, 10);
        ++notices;
      }
      if (text.empty()) continue;
      std::string what = file + " " + std::to_string(c.CtrlID) + " \"" + WideToUtf8(text) + "\"";
      Gdiplus::RectF box;
      ASSERT_TRUE(Measure(text, c.CtrlFont, c.CtrlFontSize, &box)) << what << ": no font for " << WideToUtf8(c.CtrlFont);
      int width = skin::Span(c.CtrlPos.left, c.CtrlPos.right), height = skin::Span(c.CtrlPos.top, c.CtrlPos.bottom);
      int x = c.CtrlTextOffSet.x, y = c.CtrlTextOffSet.y;
      int room;
      if (button) {
        room = x == 0 ? width - 2 * kButtonMargin - skin::TruncToInt(box.Width)
                      : width - kButtonMargin - x - skin::TruncToInt(box.Width);
      } else {
        if (x == -1) x = 1;
        if (y == -1) y = 1;
        room = width - 2 * x - skin::TruncToInt(box.Width);  // the text wraps at width - 2x
        EXPECT_LE(y + box.Height, height + kDescenderTip) << what << ": taller than its control";
      }
      EXPECT_GE(room, 0) << what << ": " << -room << " px too wide (" << box.Width << " px in a " << width
                         << " px control)";
      if (button && room < 6) tightest << "  " << what << ": " << room << " px to spare\n";
    }
    // The list's column titles in the header's font.
    std::wstring face = info.LookupString(L"SEARCH_DEVICE_LIST_HEADER_FONT_NAME");
    int size = ReadHeaderLook(face, info.LookupString(L"SEARCH_DEVICE_LIST_HEADER_FONT_SIZE"), L"").fontSize;
    for (const DeviceListColumn& column : kDeviceListColumns) {
      std::wstring title = info.LookupString(column.titleKey);
      Gdiplus::RectF box;
      ASSERT_TRUE(Measure(title, face, size, &box)) << file << ": no header font";
      EXPECT_LE(box.Width + 2 * kColumnMargin, column.width) << file << " \"" << WideToUtf8(title) << "\"";
    }
  }
  EXPECT_EQ(notices, 13);
  std::cout << "tightest buttons:\n" << tightest.str();
}

// The seven languages of the window: every count of the countdown shows
// whole at the notice's end, the text before it cut only where the whole
// line does not fit (the Italian one), and never more than needed.
TEST_F(CaptionFit, TheCountdownShowsInEveryLanguage) {
  const char* const seven[] = {"150-en.xml", "160-de.xml", "161-fr.xml", "165-es.xml",
                               "166-it.xml", "149-zh-Hans.xml", "151-zh-Hant.xml"};
  int cut = 0;
  for (const char* file : seven) {
    LayoutDialogInfo info;
    LoadLayoutInfo(info, Utf8ToWide(kLayouts + "/" + file), 201, L"Standard");
    auto found = info.CtrlInfos.find(IDC_WAIT_NOTICE);
    ASSERT_NE(found, info.CtrlInfos.end()) << file;
    const LayoutCtrlInfo& c = found->second;
    std::wstring warning = info.LookupString(L"SEARCH_DEVICE_WATI_TIME_WARNING");
    ASSERT_FALSE(warning.empty()) << file;
    for (int seconds = 10; seconds >= 1; --seconds) {
      std::wstring countdown = L" " + std::to_wstring(seconds) + L"s...";
      std::wstring text = FittedNotice(info, c, seconds);
      std::string what = std::string(file) + " \"" + WideToUtf8(text) + "\"";
      ASSERT_GT(text.size(), countdown.size()) << what;
      EXPECT_EQ(text.substr(text.size() - countdown.size()), countdown) << what << ": the countdown is cut";
      Gdiplus::RectF box;
      ASSERT_TRUE(Measure(text, c.CtrlFont, c.CtrlFontSize, &box));
      EXPECT_LE(box.Width, Room(c)) << what << ": wider than its line";
      if (text == warning + countdown) continue;
      ++cut;
      EXPECT_EQ(text.find(L"\u2026"), text.size() - countdown.size() - 1) << what << ": no ellipsis before the count";
      // Cut after a whole word (or character, without blanks), and the
      // next one would not have fitted.
      std::wstring kept = text.substr(0, text.size() - countdown.size() - 1);
      ASSERT_LT(kept.size(), warning.size()) << what;
      ASSERT_EQ(warning.compare(0, kept.size(), kept), 0) << what << ": not the warning's start";
      bool words = warning.find(L' ') != std::wstring::npos;
      auto gap = [](wchar_t ch) { return ch == L' ' || ch == L',' || ch == L'\u3001' || ch == L'\uFF0C'; };
      size_t next = kept.size();
      while (next < warning.size() && gap(warning[next])) ++next;
      if (words) {
        while (next < warning.size() && warning[next] != L' ') ++next;
      } else {
        ++next;
      }
      if (words) {
        EXPECT_TRUE(warning[kept.size()] == L' ' || warning[kept.size()] == L',') << what << ": cut inside a word";
      }
      Gdiplus::RectF longer;
      Measure(warning.substr(0, next) + L"\u2026" + countdown, c.CtrlFont, c.CtrlFontSize, &longer);
      EXPECT_GT(longer.Width, Room(c)) << what << ": cut more than needed";
    }
  }
  EXPECT_GT(cut, 0) << "the Italian notice no longer needs cutting: the test has lost its case";
}

}  // namespace
