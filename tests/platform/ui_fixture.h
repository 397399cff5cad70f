// Shared by the window-layer tests: the headless backend, a window class
// that records the messages it gets, and a fixture that leaves no window
// behind.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/drivers/headless/headless.h"
#include "platform/ui/winuser.h"
#include "platform/ui/wnd.h"

namespace uitest {

// The table is built once, on the first call. Messages not listed return null, and CRecorder does
// not log those.
inline const char* MessageName(UINT m) {
  static const std::map<UINT, const char*> names = {
      {WM_NCCREATE, "NCCREATE"},       {WM_NCCALCSIZE, "NCCALCSIZE"},   {WM_CREATE, "CREATE"},
      {WM_SIZE, "SIZE"},               {WM_MOVE, "MOVE"},               {WM_SHOWWINDOW, "SHOWWINDOW"},
      {WM_DESTROY, "DESTROY"},         {WM_NCDESTROY, "NCDESTROY"},     {WM_PAINT, "PAINT"},
      {WM_ERASEBKGND, "ERASEBKGND"},   {WM_NCPAINT, "NCPAINT"},         {WM_TIMER, "TIMER"},
      {WM_MOUSEMOVE, "MOUSEMOVE"},     {WM_LBUTTONDOWN, "LBUTTONDOWN"}, {WM_LBUTTONUP, "LBUTTONUP"},
      {WM_LBUTTONDBLCLK, "LBUTTONDBLCLK"}, {WM_RBUTTONDOWN, "RBUTTONDOWN"}, {WM_MOUSEHOVER, "MOUSEHOVER"},
      {WM_MOUSELEAVE, "MOUSELEAVE"},   {WM_MOUSEWHEEL, "MOUSEWHEEL"},   {WM_KEYDOWN, "KEYDOWN"},
      {WM_KEYUP, "KEYUP"},             {WM_CHAR, "CHAR"},               {WM_SETFOCUS, "SETFOCUS"},
      {WM_KILLFOCUS, "KILLFOCUS"},     {WM_ENABLE, "ENABLE"},           {WM_CLOSE, "CLOSE"},
      {WM_COMMAND, "COMMAND"},         {WM_CAPTURECHANGED, "CAPTURECHANGED"}, {WM_USER, "USER"},
      {WM_USER + 1, "USER+1"},         {WM_USER + 2, "USER+2"},         {WM_INITDIALOG, "INITDIALOG"},
  };
  auto it = names.find(m);
  return it == names.end() ? nullptr : it->second;
}

// A window object that writes "name:MESSAGE" for every message it knows.
class CRecorder : public CWnd {
 public:
  // The log is not owned and must outlive the window; the fixture's log member serves that role.
  CRecorder(std::vector<std::string>* log, std::string name) : log_(log), name_(std::move(name)) {}
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (const char* n = MessageName(message)) log_->push_back(name_ + ":" + n);
    // Only when a fill colour is set: paints the whole client area in that colour and stores the
    // update rectangle in lastPaint, so tests can check what was invalidated.
    if (message == WM_PAINT && fill_ != CLR_INVALID) {
      PAINTSTRUCT ps;
      HDC dc = ::BeginPaint(m_hWnd, &ps);
      lastPaint = ps.rcPaint;
      RECT r;
      ::GetClientRect(m_hWnd, &r);
      HBRUSH b = CreateSolidBrush(fill_);
      ::FillRect(dc, &r, b);
      DeleteObject(b);
      ::EndPaint(m_hWnd, &ps);
      return 0;
    }
    // Returning 1 marks the background as erased, since WM_PAINT covers the whole client area
    // anyway.
    if (message == WM_ERASEBKGND && fill_ != CLR_INVALID) return 1;
    return CWnd::WindowProc(message, wParam, lParam);
  }
  void Fill(COLORREF c) { fill_ = c; }
  RECT lastPaint{};

 private:
  std::vector<std::string>* log_;
  std::string name_;
  // CLR_INVALID means no fill, so paint and erase messages go to the default handling.
  COLORREF fill_ = CLR_INVALID;
};

inline const wchar_t* PlainClass() {
  // The static initializer registers both classes exactly once, on the first call. TestDouble is
  // the same class with CS_DBLCLKS and is meant to be passed as Child's cls.
  static bool registered = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = L"TestPlain";
    RegisterClassW(&wc);
    WNDCLASSW dbl = wc;
    dbl.style = CS_DBLCLKS;
    dbl.lpszClassName = L"TestDouble";
    RegisterClassW(&dbl);
    return true;
  }();
  (void)registered;
  return L"TestPlain";
}

// Destroys every top-level window and drains the loop after each test.
class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test stops if the headless backend cannot be selected. PlainClass is called here so the
    // classes exist before any Top or Child call.
    ASSERT_TRUE(platform::headless::Use());
    PlainClass();
  }
  void TearDown() override {
    // Only top-level windows are destroyed, and their children go with them. Pump then drains the
    // messages that destruction queued, so none reach the next test.
    for (HWND h : platform::headless::StackingOrder()) DestroyWindow(h);
    platform::headless::Pump();
  }
  HWND Top(CWnd& wnd, int x, int y, int w, int h, DWORD style = WS_POPUP | WS_VISIBLE) {
    wnd.CreateEx(0, PlainClass(), L"", style, x, y, w, h, nullptr, nullptr);
    return wnd.m_hWnd;
  }
  HWND Child(CWnd& wnd, CWnd& parent, int id, RECT r, DWORD style = WS_CHILD | WS_VISIBLE,
             const wchar_t* cls = nullptr) {
    // A child's ID is passed in the HMENU argument, following the Win32 convention for child
    // windows.
    wnd.CreateEx(0, cls ? cls : PlainClass(), L"", style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 parent.m_hWnd, reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)));
    return wnd.m_hWnd;
  }
  std::vector<std::string> log;
};

}  // namespace uitest
