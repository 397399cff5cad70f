// The skinned list and header: the border and the one-pixel shrink of the
// border bit, the header's height factor, its background taken from the
// image's top-left part, zero-width columns, and the header drawn by the
// skin whether the list is created or attached.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/controls/commctrl.h"
#include "skin/lists.h"
#include "skin/skin_test_support.h"

using namespace skintest;
namespace hl = platform::headless;

namespace {

const COLORREF kBorder = RGB(126, 157, 185);

class Lists : public SkinTest {
 protected:
  void SetUp() override {
    SkinTest::SetUp();
    MakeParent(parent);
    font = CreateFontW(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma");
  }
  void TearDown() override {
    SkinTest::TearDown();
    DeleteObject(font);
  }
  // The device list's place in the main window, with the layout's font.
  void MakeList(CStandardListCtrl& list, int paintMode) {
    list.m_paintMode = paintMode;
    list.SetBorderColor(kBorder);
    ASSERT_TRUE(list.Create(WS_VISIBLE | LVS_REPORT, RECT{10, 50, 318, 191}, &parent, 2105));
    list.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  }
  int HeaderHeight(CHeaderCtrl& header) {
    RECT r;
    header.GetWindowRect(&r);
    return r.bottom - r.top;
  }

  CPatternParent parent;
  HFONT font = nullptr;
};

TEST_F(Lists, OnlyTheBorderBitGivesTheBorderAndTheOnePixelShrink) {
  for (int mode : {0, 1, 2, 3, 8, 9}) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    bool border = (mode & SKIN_PAINT_BORDER) != 0;
    CStandardListCtrl list;
    MakeList(list, mode);
    list.InsertColumn(0, L"Host Name", LVCFMT_LEFT, 96);
    hl::Pump();
    CRect client;
    list.GetClientRect(&client);
    EXPECT_EQ(client.Width(), border ? 306 : 308);
    EXPECT_EQ(client.Height(), border ? 139 : 141);
    // The outermost ring, on each side, in the parent's coordinates.
    for (POINT p : {POINT{10, 120}, POINT{317, 120}, POINT{150, 50}, POINT{150, 190}}) {
      COLORREF c = hl::ScreenPixel(parent, p.x, p.y);
      if (border) {
        EXPECT_EQ(c, kBorder) << p.x << "," << p.y;
      } else {
        EXPECT_NE(c, kBorder) << p.x << "," << p.y;
      }
    }
    // The rows begin right inside it.
    POINT inner{border ? 11 : 10, 120};
    EXPECT_EQ(hl::ScreenPixel(parent, inner.x, inner.y), RGB(255, 255, 255));
    list.DestroyWindow();
  }
}

TEST_F(Lists, TheHeightFactorIsTakenInDoubleAndTruncated) {
  struct Case {
    float factor;
    int proposed;
    int height;
  } cases[] = {
      {0.9f, 19, 17}, {0.9f, 20, 17}, {0.9f, 21, 18}, {0.9f, 10, 8}, {1.0f, 20, 20}, {0.0f, 20, 0},
      {-0.5f, 20, 0}, {std::numeric_limits<float>::quiet_NaN(), 20, 0}, {1e30f, 20, 65536},
  };
  for (const Case& c : cases) EXPECT_EQ(ScaledHeaderHeight(c.factor, c.proposed), c.height) << c.factor << " x " << c.proposed;

  // Through the list: the header takes the scaled height of what the
  // platform proposes, and the rows begin below it.
  CStandardListCtrl plain;
  MakeList(plain, 1);
  plain.InsertColumn(0, L"Host Name", LVCFMT_LEFT, 96);
  int proposed = HeaderHeight(plain.m_header);
  ASSERT_GT(proposed, 10);

  CStandardListCtrl list;
  MakeList(list, 1);
  list.m_header.m_heightFactor = 0.9f;  // after the font, before the columns, as the main window does
  list.InsertColumn(0, L"Host Name", LVCFMT_LEFT, 96);
  list.InsertItem(0, L"nas-travel-1");
  hl::Pump();
  int scaled = ScaledHeaderHeight(0.9f, proposed);
  EXPECT_EQ(HeaderHeight(list.m_header), scaled);
  RECT row;
  list.GetItemRect(0, &row, LVIR_BOUNDS);
  EXPECT_EQ(row.top, scaled);
}

TEST_F(Lists, TheHeaderBackgroundIsStretchedFromItsTopLeftPartOnly) {
  // 249 x 17: the part 199 x 12 in one colour, the right 50 columns and the
  // bottom 5 rows in others that must never show.
  const COLORREF part = RGB(40, 88, 138), right = RGB(255, 0, 0), bottom = RGB(0, 255, 0);
  std::vector<COLORREF> px;
  for (int y = 0; y < 17; ++y)
    for (int x = 0; x < 249; ++x) px.push_back(x >= 199 ? right : y >= 12 ? bottom : part);
  std::string image = File("headerbackground.bmp");
  WriteBmp(image, 249, 17, px);
  CStandardListCtrl list;
  MakeList(list, 1);
  list.m_header.SetBGImage(Wide(image), 1, 0, 0);
  list.InsertColumn(0, L"", LVCFMT_LEFT, 96);
  hl::Pump();
  CRect header;
  list.m_header.GetClientRect(&header);
  ASSERT_GT(header.Width(), 199);
  ASSERT_GT(header.Height(), 12);
  int wrong = 0;
  for (int y = 0; y < header.Height(); ++y)
    for (int x = 0; x < header.Width(); ++x)
      if (hl::ScreenPixel(list.m_header, x, y) != part && ++wrong < 4)
        ADD_FAILURE() << x << "," << y << ": " << std::hex << hl::ScreenPixel(list.m_header, x, y);
  EXPECT_EQ(wrong, 0);
}

TEST_F(Lists, AZeroWidthColumnHasNeitherSeparatorNorTitle) {
  const COLORREF separator = RGB(255, 0, 255), white = RGB(255, 255, 255);
  std::string clip = File("clip.bmp");
  WriteBmp(clip, 2, 12, std::vector<COLORREF>(24, separator));
  struct Case {
    std::vector<int> widths;
    std::vector<int> separators;  // x of each separator expected
    bool titles;                  // some title shows
  } cases[] = {
      {{0, 60, 0, 80}, {60, 140}, false},
      {{40, 60, 40, 80}, {40, 100, 140, 220}, true},  // the same titles, shown
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.widths[0]);
    CStandardListCtrl list;
    MakeList(list, 1);
    list.m_header.m_paintMode = SKIN_PAINT_BGCOLOR;
    list.m_header.SetBGColor(white);
    list.m_header.SetClipImage(Wide(clip));
    list.m_header.SetFrameFont(L"DejaVu Sans", 12);
    list.m_header.SetFrameTextColor(RGB(0, 0, 0));
    const wchar_t* titles[] = {L"MMMM", L"", L"MMMM", L""};
    for (int i = 0; i < 4; ++i) list.InsertColumn(i, titles[i], LVCFMT_LEFT, c.widths[static_cast<size_t>(i)]);
    hl::Pump();
    CRect header;
    list.m_header.GetClientRect(&header);
    bool text = false;
    std::vector<int> found;
    for (int x = 0; x < header.Width(); ++x) {
      if (hl::ScreenPixel(list.m_header, x, 8) == separator && (found.empty() || found.back() != x - 1))
        found.push_back(x);
      for (int y = 0; y < header.Height(); ++y) {
        COLORREF p = hl::ScreenPixel(list.m_header, x, y);
        text = text || (p != white && p != separator);
      }
    }
    EXPECT_EQ(found, c.separators);
    EXPECT_EQ(text, c.titles);
    list.DestroyWindow();
  }
}

TEST_F(Lists, TheHeaderIsTheSkinsWhetherTheListIsCreatedOrAttached) {
  CStandardListCtrl created;
  MakeList(created, 1);
  EXPECT_EQ(created.GetHeaderCtrl(), &created.m_header);
  EXPECT_EQ(created.m_header.m_hWnd, reinterpret_cast<HWND>(created.SendMessage(LVM_GETHEADER)));

  auto plainList = [this] {
    return CreateWindowExW(0, WC_LISTVIEWW, L"", WS_CHILD | WS_VISIBLE | LVS_REPORT, 10, 50, 308, 141,
                           parent.m_hWnd, nullptr, nullptr, nullptr);
  };
  CListCtrl reference;
  ASSERT_TRUE(reference.SubclassWindow(plainList()));
  reference.InsertColumn(0, L"Host Name", LVCFMT_LEFT, 96);
  int proposed = HeaderHeight(*reference.GetHeaderCtrl());

  CStandardListCtrl attached;
  ASSERT_TRUE(attached.SubclassWindow(plainList()));
  EXPECT_EQ(attached.GetHeaderCtrl(), &attached.m_header);
  attached.m_header.m_heightFactor = 0.5f;
  attached.InsertColumn(0, L"Host Name", LVCFMT_LEFT, 96);
  EXPECT_EQ(HeaderHeight(attached.m_header), proposed / 2);
}

}  // namespace
