// Shared by the skin tests: the headless fixture with the common controls,
// a parent window that paints a pattern whose every pixel tells where it
// is, small BMP files written on the fly, and the paths of the shipped
// skin images.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "common/bmp_file.h"
#include "common/process.h"
#include "platform/ui_fixture.h"
#include "platform/ui/gdiplus.h"
#include "platform/ui/wnd.h"

namespace skintest {

// The pattern's colour at (x, y) of the parent's client area.
COLORREF Pattern(int x, int y);

// A top-level window that paints Pattern() over its whole client area.
class CPatternParent : public CWnd {
 protected:
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnPaint() override;
};

// A 24-bit BMP file of `w` x `h` pixels given row by row from the top.
using testsupport::WriteBmp;
// A strip of `frames` frames of `frameWidth` x `h` pixels, frame k filled
// with colours[k]; `extra` columns of colour `tail` follow the last frame.
void WriteStrip(const std::string& path, int frameWidth, int h, const std::vector<COLORREF>& colours,
                int extra = 0, COLORREF tail = 0);

std::wstring Wide(const std::string& path);

// What the display shows of a window's top-left w x h pixels, row by row.
std::vector<COLORREF> ShownPixels(HWND hwnd, int w, int h);
// The pixels of a w x h area filled with `ground` and then drawn on by
// `draw` through a GDI+ surface: what a control should show.
std::vector<COLORREF> DrawnPixels(int w, int h, COLORREF ground,
                                  const std::function<void(Gdiplus::GpGraphics*)>& draw);
// A shipped skin image, by file name.
std::wstring Picture(const char* name);

// The headless backend, the common controls and a temporary folder.
class SkinTest : public uitest::UiTest {
 protected:
  void SetUp() override;
  std::string File(const std::string& name) const { return temp.path() + "/" + name; }
  // Creates `parent` as a 328 x 245 top-level window at (100, 100).
  void MakeParent(CWnd& parent);

  testsupport::TempDir temp;
};

}  // namespace skintest
