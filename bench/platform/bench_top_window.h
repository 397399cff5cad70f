// For the control benchmarks: the headless backend, the common controls, and
// a visible borderless top-level window for the controls to live in.
#pragma once

#include "platform/controls/commctrl.h"
#include "platform/drivers/headless/headless.h"
#include "platform/ui/wnd.h"

namespace bench {

// Makes `top` a visible popup window of `width` x `height` at (0, 0), with
// the window colour as its background.
inline void CreateTopWindow(CWnd& top, int width, int height) {
  platform::headless::Use();
  InitCommonControls();
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = L"BenchTop";
  AfxRegisterClass(&wc);
  top.CreateEx(0, L"BenchTop", L"", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr, nullptr);
}

}  // namespace bench
