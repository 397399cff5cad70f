// Inside the window layer: the device context behind HDC (a memory context
// with its bitmap, or a context on a window's part of its top-level back
// buffer), its clip, and drawing into it with Cairo.
#pragma once

#include <cairo.h>

#include <memory>
#include <vector>

#include "platform/ui/gdi_objects.h"
#include "platform/ui/window_impl.h"

struct HDC__ {
  uint32_t magic = 0x48444321;
  enum Kind { kMemory, kWindow } kind = kMemory;
  HBITMAP bitmap = nullptr;  // memory contexts
  HWND hwnd = nullptr;       // window contexts
  bool windowArea = false;   // GetWindowDC
  bool paint = false;        // BeginPaint
  POINT base{};              // device position of the window's origin
  POINT viewport{};
  std::unique_ptr<platform::Region> baseClip;  // device coordinates; null: whole surface
  std::unique_ptr<platform::Region> userClip;  // device coordinates; null: none
  HBRUSH brush = nullptr;
  HPEN pen = nullptr;
  HFONT font = nullptr;
  COLORREF textColor = 0;
  COLORREF bkColor = 0xFFFFFF;
  int bkMode = OPAQUE;
  POINT current{};
  struct Saved {
    POINT viewport;
    std::unique_ptr<platform::Region> userClip;
    HBRUSH brush;
    HPEN pen;
    HFONT font;
    HBITMAP bitmap;
    COLORREF textColor, bkColor;
    int bkMode;
    POINT current;
  };
  std::vector<Saved> saved;
};

namespace platform {

bool IsLiveDC(HDC dc);
// How many device contexts exist.
size_t LiveDcCount();
// The surface the context draws into (null when its window is gone).
cairo_surface_t* DcSurface(HDC dc);
// The device position of the context's logical origin.
POINT DcOrigin(HDC dc);
// A Cairo context on the DC's surface, clipped, with the logical origin at
// (0, 0). Null when there is nothing to draw into. Destroy it after use.
cairo_t* DcBeginDraw(HDC dc);
// The DC's clip in device coordinates (the surface bounds when unclipped).
Region DcDeviceClip(HDC dc);
// Fills a rectangle of a context from DcBeginDraw with a colour.
void FillDeviceRect(cairo_t* cr, double x, double y, double w, double h, COLORREF c);
// A rectangle in the context's logical coordinates as a device region.
Region LogicalToDevice(HDC dc, const RECT& r);
// A window DC (client or whole window), optionally clipped to `paint`
// (top-level coordinates).
HDC MakeWindowDC(WindowImpl* w, bool windowArea, const Region* paint);
void ReleaseWindowDC(HDC dc);

}  // namespace platform
