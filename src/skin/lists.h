// The skinned list and header controls: the platform's report list view and
// its column header with a property frame each.
//
//   CBasicListCtrl       a list view with a frame; paint mode bit 1 gives it
//                        a flat one-pixel border in the frame's border
//                        colour (the client area shrinks by a pixel a side)
//     CStandardListCtrl  the device list: the platform draws the rows, the
//                        skin the border and the header (CStandardHeaderCtrl)
//     CBasicDrawListCtrl a list that draws everything itself, through an
//                        off-screen buffer (DrawList, DrawListItems)
//   CBasicHeaderCtrl     a header with a frame, drawn through an off-screen
//                        buffer, whose height is the proposed one scaled by
//                        m_heightFactor
//     CStandardHeaderCtrl  the device list's header: a background image,
//                        column separators and centred titles
//
// The task list and its header (task_list.h) build on CBasicDrawListCtrl
// and CBasicHeaderCtrl.
#pragma once

#include <string>

#include "platform/controls/controls.h"
#include "skin/drawing.h"
#include "skin/property_frame.h"

class CBasicListCtrl : public CListCtrl, public CBasicPropertyFrame {
 protected:
  // With the border bit the proposed client rectangle shrinks by one pixel
  // on every side, then the platform's own calculation runs.
  void OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params) override;
  // The border only; the platform's own frame is not drawn.
  void OnNcPaint() override;
};

class CBasicDrawListCtrl : public CBasicListCtrl {
 public:
  // The whole client area: the frame's layers are not drawn here, only
  // opaque white, then the items.
  virtual void DrawList(CDC* dc);
  // The rows; nothing here.
  virtual void DrawListItems(CDC* dc);
  // Keeps the client rectangle in m_clientRect.
  virtual void OnSizeChanged(UINT type, int cx, int cy);

 protected:
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnSize(UINT type, int cx, int cy) override;
};

class CBasicHeaderCtrl : public CHeaderCtrl, public CBasicPropertyFrame {
 public:
  // The frame's layers, then the items.
  virtual void DrawHeader(CDC* dc);
  // The items; nothing here.
  virtual void DrawHeaderItems(CDC* dc);

  // The header takes this share of the height the platform proposes for
  // it, truncated toward zero (the product is taken in double precision, so
  // that 0.9f of 20 pixels is 17, as 0.899999976 x 20 is).
  float m_heightFactor = 1.0f;

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  LRESULT OnLayout(HDLAYOUT* layout);
};

// The height a header takes of a proposed one: truncated toward zero, never
// below 0 (a negative or undefined factor gives 0) and never above
// `proposed` times a factor beyond the 16-bit range.
int ScaledHeaderHeight(float factor, int proposed);

namespace skin {

// Releases `image` and loads `path` into it, with its size (0 x 0 when the
// file cannot be read).
void LoadSizedImage(const std::wstring& path, GdipImagePtr& image, int32_t& width, int32_t& height);

// Draws every item of `header` (its separator at the item's right edge and
// its title), each moved left by `shift` pixels: the separator at natural
// size at (right - shift, top + separatorDy), the title in `font` and
// `brush`, centred both ways in (left - shift, top + 3, width, height - 3).
// A zero-width item is skipped; a failing item request ends the loop.
void DrawHeaderItemsShifted(Gdiplus::GpGraphics* graphics, CHeaderCtrl* header, Gdiplus::GpImage* separator,
                            int shift, int separatorDy, const Gdiplus::GpFont* font, Gdiplus::ARGB textColor);

// Lets `header` take over the list's header window, unless it has a window
// already or the list has no header (yet).
void SubclassListHeader(CListCtrl* list, CHeaderCtrl& header);

}  // namespace skin

class CStandardHeaderCtrl : public CBasicHeaderCtrl {
 public:
  // The background image stretched over the header (without its right 50
  // and bottom 5 pixels), then the items.
  void DrawHeaderItems(CDC* dc) override;
  // The column separator, drawn at each item's right edge.
  void SetClipImage(const std::wstring& path);

  skin::GdipImagePtr m_clipImage;
  int32_t m_clipWidth = 0;
  int32_t m_clipHeight = 0;
  int32_t m_itemShift = 0;  // pixels the separators and titles move left
  int32_t m_tracking = 0;   // hover and leave reports are requested

 protected:
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnMouseLeave() override;
};

class CStandardListCtrl : public CBasicListCtrl {
 public:
  // Destroys the window while its header object still stands.
  ~CStandardListCtrl() override;

  CStandardHeaderCtrl m_header;

 protected:
  int OnCreate(LPCREATESTRUCTW cs) override;
  // An attached list gets its header subclassed here, a created one in
  // OnCreate (its header exists only from then on).
  void PreSubclassWindow() override;
};
