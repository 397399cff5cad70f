// The skinned buttons: the state frame each state shows for strips of 2,
// 4, 5 and 8 frames (compared with the strip's own frame colours), the
// hover frame from the hover report, text placement with the pressed
// shift (compared pixel for pixel with the text drawn where it belongs),
// the check state, the clicks and group walks of check boxes and radio
// buttons, and the window class.
#include <gtest/gtest.h>

#include "platform/kernel/app.h"
#include "skin/buttons.h"
#include "skin/skin_test_support.h"

using namespace skintest;
namespace hl = platform::headless;

namespace {

// Frame k of the test strips is filled with kFrames[k].
const std::vector<COLORREF> kFrames = {RGB(200, 0, 0),   RGB(0, 200, 0),   RGB(0, 0, 200),   RGB(200, 200, 0),
                                       RGB(0, 200, 200), RGB(200, 0, 200), RGB(90, 90, 90),  RGB(250, 140, 0)};
const COLORREF kBlack = RGB(0, 0, 0);

// A parent that records the commands and radio reports it gets.
class CButtonParent : public CPatternParent {
 public:
  std::vector<std::pair<WPARAM, LPARAM>> commands, radios;

 protected:
  // What reaches the parent's own command handling (reflected
  // notifications that a button takes do not).
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    commands.push_back({wParam, lParam});
    return TRUE;
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_RADIOBOX_CHECKED) radios.push_back({wParam, lParam});
    return CPatternParent::WindowProc(message, wParam, lParam);
  }
};

// A plain child that counts the BM_SETCHECK it gets.
class CCheckCounter : public CWnd {
 public:
  int setChecks = 0;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == BM_SETCHECK) ++setChecks;
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

enum class State { Normal, Hover, Pressed, Disabled, DisabledHoverPressed };

class Buttons : public SkinTest {
 protected:
  void SetUp() override {
    SkinTest::SetUp();
    MakeParent(parent);
  }
  void TearDown() override {
    hl::MouseUp(parent, 1, 1);
    hl::MouseMove(parent, 1, 1);
    hl::Pump();
    SkinTest::TearDown();
  }
  // A strip of `frames` frames, 20 x 10 each.
  std::wstring Strip(int frames) {
    std::string path = File("strip" + std::to_string(frames) + ".bmp");
    WriteStrip(path, 20, 10, std::vector<COLORREF>(kFrames.begin(), kFrames.begin() + frames));
    return Wide(path);
  }
  void Make(CBasicButton& button, LPCWSTR cls, int id, RECT r, DWORD style = WS_CHILD | WS_VISIBLE) {
    ASSERT_TRUE(button.CreateEx(0, cls, nullptr, style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                                parent.m_hWnd, reinterpret_cast<HMENU>(static_cast<intptr_t>(id))));
  }
  // Brings the button into `state` with the mouse.
  void Enter(CBasicButton& button, State state) {
    if (state == State::Disabled || state == State::DisabledHoverPressed) button.EnableWindow(FALSE);
    if (state != State::Normal && state != State::Disabled) {
      hl::MouseMove(button, 5, 5);
      hl::Pump();
      hl::AdvanceClock(1);
      hl::Pump();
    }
    if (state == State::Pressed || state == State::DisabledHoverPressed) hl::MouseDown(button, 5, 5);
    hl::Pump();
    // The press gave the button the focus; the states are looked at without
    // the focus mark on top (the main window's keyboard tests look at that).
    if (::GetFocus() == button.m_hWnd) ::SetFocus(parent);
    hl::Pump();
  }
  CButtonParent parent;
};

TEST_F(Buttons, TheStateChoosesTheFrameOfTheStrip) {
  struct Case {
    bool checkBox;
    int frames;
    bool checked;
    State state;
    int frame;  // -1: no image
  } cases[] = {
      {false, 4, false, State::Normal, 0},    {false, 4, false, State::Hover, 1},
      {false, 4, false, State::Pressed, 2},   {false, 4, false, State::Disabled, 3},
      {false, 4, false, State::DisabledHoverPressed, 3}, {false, 4, true, State::Normal, 0},
      {false, 5, false, State::Hover, 1},     {false, 5, true, State::Normal, 4},
      {false, 5, true, State::Pressed, 4},    {false, 5, true, State::Disabled, 4},
      {false, 2, false, State::Hover, 0},     {false, 2, true, State::Pressed, 1},
      {false, 3, false, State::Normal, -1},   {false, 8, false, State::Normal, -1},
      {true, 8, false, State::Normal, 0},     {true, 8, false, State::Hover, 1},
      {true, 8, false, State::Pressed, 2},    {true, 8, false, State::DisabledHoverPressed, 3},
      {true, 8, true, State::Normal, 4},      {true, 8, true, State::Hover, 5},
      {true, 8, true, State::Pressed, 6},     {true, 8, true, State::DisabledHoverPressed, 7},
      {true, 2, true, State::Hover, 1},       {true, 2, false, State::Pressed, 0},
      {true, 4, false, State::Normal, -1},    {true, 5, true, State::Normal, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.checkBox ? "check box " : "button ") << c.frames << " frames, checked "
                                    << c.checked << ", state " << static_cast<int>(c.state));
    std::unique_ptr<CBasicButton> button;
    if (c.checkBox) button = std::make_unique<CCheckBoxButton>();
    else button = std::make_unique<CStandardButton>();
    button->SetBGImage(Strip(c.frames), c.frames, 2, 1);
    Make(*button, c.checkBox ? L"CheckBoxButton" : L"StandardButton", 2107, RECT{50, 50, 80, 64});
    if (c.checked) button->SendMessage(BM_SETCHECK, BST_CHECKED);
    Enter(*button, c.state);
    COLORREF want = c.frame < 0 ? kBlack : kFrames[c.frame];
    EXPECT_EQ(hl::ScreenPixel(*button, 2, 1), want);
    EXPECT_EQ(hl::ScreenPixel(*button, 21, 10), want);
    EXPECT_EQ(hl::ScreenPixel(*button, 22, 5), kBlack);  // the frame's width and no more
    EXPECT_EQ(hl::ScreenPixel(*button, 1, 5), kBlack);   // drawn at the origin
    hl::MouseUp(parent, 300, 200);
    hl::MouseMove(parent, 300, 200);
    hl::Pump();
  }
}

TEST_F(Buttons, TheHoverFrameComesWithTheHoverReportAndGoesWithTheMouse) {
  CStandardButton button;
  button.SetBGImage(Strip(4), 4, 0, 0);
  Make(button, L"StandardButton", 2107, RECT{50, 50, 80, 64});
  hl::Pump();
  hl::MouseMove(button, 5, 5);
  hl::Pump();
  EXPECT_EQ(hl::ScreenPixel(button, 5, 5), kFrames[0]);  // not yet: the report comes after 1 ms
  EXPECT_EQ(button.m_hover, 1);
  hl::AdvanceClock(1);
  hl::Pump();
  EXPECT_EQ(hl::ScreenPixel(button, 5, 5), kFrames[1]);
  hl::MouseMove(parent, 200, 200);
  hl::Pump();
  EXPECT_EQ(button.m_hover, 0);
  EXPECT_EQ(hl::ScreenPixel(button, 5, 5), kFrames[0]);
  // Coming back asks again.
  hl::MouseMove(button, 6, 6);
  hl::Pump();
  hl::AdvanceClock(1);
  hl::Pump();
  EXPECT_EQ(hl::ScreenPixel(button, 5, 5), kFrames[1]);
}

TEST_F(Buttons, TheShippedStripShowsItsOwnFramePixels) {
  // ButtonMax.png: four frames of 79 x 23. Each state shows the frame's
  // opaque pixels exactly.
  Gdiplus::GpBitmap* strip = nullptr;
  ASSERT_EQ(Gdiplus::GdipCreateBitmapFromFile(Picture("ButtonMax.png").c_str(), &strip), Gdiplus::Ok);
  for (State state : {State::Normal, State::Hover, State::Pressed, State::Disabled}) {
    int frame = static_cast<int>(state);
    SCOPED_TRACE(frame);
    CStandardButton button;
    button.SetBGImage(Picture("ButtonMax.png"), 4, 0, 0);
    EXPECT_EQ(button.m_statusWidth, 79);
    Make(button, L"StandardButton", 2107, RECT{18, 210, 97, 233});
    Enter(button, state);
    int compared = 0;
    for (int y = 0; y < 23; ++y)
      for (int x = 0; x < 79; ++x) {
        Gdiplus::ARGB p = 0;
        Gdiplus::GdipBitmapGetPixel(strip, frame * 79 + x, y, &p);
        if ((p >> 24) != 0xFF) continue;
        COLORREF want = RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
        ASSERT_EQ(hl::ScreenPixel(button, x, y), want) << x << "," << y;
        ++compared;
      }
    EXPECT_GT(compared, 1500);
    hl::MouseUp(parent, 300, 200);
    hl::MouseMove(parent, 300, 200);
    hl::Pump();
  }
  Gdiplus::GdipDisposeImage(strip);
}

// The pixels of a w x h area filled with `ground` and the frame's text
// drawn at (x, y) in its font and colour, as the button should show them.
std::vector<COLORREF> TextAt(const CBasicPropertyFrame& frame, int w, int h, COLORREF ground, int x, int y) {
  return DrawnPixels(w, h, ground, [&](Gdiplus::GpGraphics* g) {
    skin::GdipBrushPtr brush = skin::MakeSolidBrush(frame.m_textColor);
    skin::DrawText(g, *frame.m_text, frame.m_textFont.get(), Gdiplus::RectF{float(x), float(y), 0, 0}, brush.get());
  });
}

TEST_F(Buttons, TextSitsAtItsOffsetOrCentredAndShiftsWhilePressed) {
  const int w = 79, h = 23;
  struct Case {
    bool checkBox;
    CPoint offset;
    bool pressed;
  } cases[] = {{false, {0, 6}, false}, {false, {0, 6}, true},  {false, {5, 0}, false},
               {false, {5, 0}, true},  {false, {0, 0}, false}, {true, {0, 6}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.offset.x << "," << c.offset.y << (c.pressed ? " pressed" : "")
                                    << (c.checkBox ? " check box" : ""));
    std::unique_ptr<CBasicButton> button;
    if (c.checkBox) button = std::make_unique<CCheckBoxButton>();
    else button = std::make_unique<CStandardButton>();
    // Frames as large as the button: 4 for a button, 2 for a check box.
    int frames = c.checkBox ? 2 : 4;
    std::string strip = File("wide.bmp");
    WriteStrip(strip, w, h, std::vector<COLORREF>(kFrames.begin(), kFrames.begin() + frames));
    button->SetBGImage(Wide(strip), frames, 0, 0);
    button->SetFrameText(L"Log In", c.offset.x, c.offset.y);
    button->SetFrameFont(L"Tahoma", 12);
    button->SetFrameTextColor(RGB(244, 245, 247));
    Make(*button, c.checkBox ? L"CheckBoxButton" : L"StandardButton", 2107, RECT{18, 180, 18 + w, 180 + h});
    Enter(*button, c.pressed ? State::Pressed : State::Normal);

    CClientDC screen(button.get());
    skin::GdipGraphicsPtr g = skin::MakeSurface(&screen);
    Gdiplus::RectF box = skin::MeasureText(g.get(), L"Log In", button->m_textFont.get(), Gdiplus::RectF{0, 0, 0, 0});
    int x = c.offset.x ? c.offset.x : (w - static_cast<int>(box.Width)) / 2;
    int y = c.offset.y ? c.offset.y : (h - static_cast<int>(box.Height)) / 2;
    if (c.pressed && !c.checkBox) ++x, ++y;
    COLORREF ground = c.checkBox ? kFrames[0] : kFrames[c.pressed ? 2 : 0];
    EXPECT_EQ(ShownPixels(*button, w, h), TextAt(*button, w, h, ground, x, y));
    hl::MouseUp(parent, 300, 200);
    hl::MouseMove(parent, 300, 200);
    hl::Pump();
  }
}

TEST_F(Buttons, CheckStateFollowsSetCheck) {
  CStandardButton button;
  Make(button, L"StandardButton", 2107, RECT{50, 50, 80, 64});
  struct Case {
    WPARAM state;
    LRESULT checked;
  } cases[] = {{BST_CHECKED, 1}, {BST_UNCHECKED, 0}, {BST_INDETERMINATE, 1}, {3, 0}, {BST_PUSHED, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(button.SendMessage(BM_SETCHECK, c.state), 0);
    EXPECT_EQ(button.m_checked, c.checked) << c.state;
    EXPECT_EQ(button.SendMessage(BM_GETCHECK), c.checked) << c.state;
  }
}

TEST_F(Buttons, StandardAndDriftButtonClicksReachTheParentAsBnClicked) {
  CStandardButton standard;
  CDriftButton drift;
  Make(standard, L"StandardButton", 2108, RECT{50, 50, 80, 64});
  Make(drift, L"DriftButton", 2110, RECT{100, 50, 130, 64});
  hl::Click(standard, 5, 5);
  hl::Click(drift, 5, 5);
  hl::Pump();
  ASSERT_EQ(parent.commands.size(), 2u);
  EXPECT_EQ(parent.commands[0],
            std::make_pair(WPARAM(MAKEWPARAM(2108, BN_CLICKED)), reinterpret_cast<LPARAM>(standard.m_hWnd)));
  EXPECT_EQ(parent.commands[1],
            std::make_pair(WPARAM(MAKEWPARAM(2110, BN_CLICKED)), reinterpret_cast<LPARAM>(drift.m_hWnd)));
}

TEST_F(Buttons, ACheckBoxTogglesAndSendsAPlainCommand) {
  CCheckBoxButton box;
  Make(box, L"CheckBoxButton", 2120, RECT{50, 50, 80, 64});
  hl::Click(box, 5, 5);
  hl::Pump();
  EXPECT_EQ(box.m_checked, 1);
  hl::Click(box, 5, 5);
  hl::Pump();
  EXPECT_EQ(box.m_checked, 0);
  EXPECT_EQ(parent.commands, (std::vector<std::pair<WPARAM, LPARAM>>(2, {MAKEWPARAM(2120, 0), 0})));
}

TEST_F(Buttons, ARadioButtonChecksItselfUnchecksItsGroupAndReportsIt) {
  CRadioBoxButton r1, r2, r3, alone, zero, hidden;
  CCheckCounter plainInGroup, checkedAfterGroup;
  // Group one: hidden (first, with the group style), r1, r2, a plain
  // window, r3. Then `alone` in a group of its own, then `zero`.
  Make(hidden, L"RadioBoxButton", 2200, RECT{10, 10, 30, 20}, WS_CHILD | WS_GROUP);
  Make(r1, L"RadioBoxButton", 2201, RECT{10, 30, 30, 40});
  Make(r2, L"RadioBoxButton", 2202, RECT{10, 50, 30, 60});
  Child(plainInGroup, parent, 2203, RECT{10, 70, 30, 80});
  Make(r3, L"RadioBoxButton", 2204, RECT{10, 90, 30, 100});
  Make(alone, L"RadioBoxButton", 2205, RECT{10, 110, 30, 120}, WS_CHILD | WS_VISIBLE | WS_GROUP);
  Make(zero, L"RadioBoxButton", 0, RECT{10, 130, 30, 140}, WS_CHILD | WS_VISIBLE | WS_GROUP);
  for (CRadioBoxButton* r : {&r1, &r3, &alone}) r->SendMessage(BM_SETCHECK, BST_CHECKED);

  hl::Click(r2, 5, 5);
  hl::Pump();
  EXPECT_EQ(r2.m_checked, 1);
  EXPECT_EQ(r1.m_checked, 0);
  EXPECT_EQ(r3.m_checked, 0);
  EXPECT_EQ(alone.m_checked, 1);            // another group
  EXPECT_EQ(plainInGroup.setChecks, 0);     // not a button style
  EXPECT_EQ(parent.radios, (std::vector<std::pair<WPARAM, LPARAM>>{{2202, 0}}));
  EXPECT_TRUE(parent.commands.empty());     // the click itself stays with the button

  // Alone in its group: it unchecks nothing and still reports.
  hl::Click(alone, 5, 5);
  hl::Pump();
  EXPECT_EQ(r2.m_checked, 1);
  EXPECT_EQ(parent.radios.back(), (std::pair<WPARAM, LPARAM>{2205, 0}));
  // Id 0 reports nothing.
  size_t reports = parent.radios.size();
  hl::Click(zero, 5, 5);
  hl::Pump();
  EXPECT_EQ(zero.m_checked, 1);
  EXPECT_EQ(parent.radios.size(), reports);
  // A hidden one that the group walk never comes back to: the walk ends.
  hidden.SendMessage(BM_CLICK);
  EXPECT_EQ(hidden.m_checked, 1);
  EXPECT_EQ(r2.m_checked, 0);
  EXPECT_EQ(parent.radios.back(), (std::pair<WPARAM, LPARAM>{2200, 0}));
}

TEST_F(Buttons, TheClassesArePushButtonsWithTheHandCursor) {
  CStandardButton standard;
  CRadioBoxButton radio;
  CCheckBoxButton check;
  CDriftButton drift;
  WNDCLASSW button{};
  ASSERT_TRUE(GetClassInfoW(AfxGetInstanceHandle(), L"button", &button));
  for (LPCWSTR name : {L"StandardButton", L"RadioBoxButton", L"CheckBoxButton", L"DriftButton"}) {
    WNDCLASSW wc{};
    ASSERT_TRUE(GetClassInfoW(AfxGetInstanceHandle(), name, &wc)) << name;
    EXPECT_EQ(wc.lpfnWndProc, button.lpfnWndProc);
    EXPECT_EQ(wc.hCursor, LoadCursorW(nullptr, IDC_HAND));
  }
  Make(standard, L"StandardButton", 2107, RECT{50, 50, 80, 64});
  hl::MouseMove(standard, 5, 5);
  hl::Pump();
  EXPECT_EQ(hl::StateOf(parent.m_hWnd).cursor, 1);
}

}  // namespace
