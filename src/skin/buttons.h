// Skinned buttons: platform push buttons switched to owner drawing. Each
// paints its background layers through its property frame, then the frame
// of its state-strip image that its state selects, then its text.
//
//   CBasicButton        hover tracking, check state, drawing
//     CStandardButton   "StandardButton": clicks reach the parent as
//                       WM_COMMAND / BN_CLICKED
//       CDriftButton    "DriftButton": the same, with a tooltip
//     CCheckBoxButton   "CheckBoxButton": a click toggles it and sends the
//                       parent a plain WM_COMMAND with its id
//     CRadioBoxButton   "RadioBoxButton": a click checks it, unchecks the
//                       rest of its group and sends WM_RADIOBOX_CHECKED
//
// State frames of the strip (m_statusCount frames side by side):
//   2 frames  unchecked, checked
//   4 frames  normal, hover, pressed, disabled
//   5 frames  as 4, then checked (which wins over the others)
//   8 frames  (check boxes) normal, hover, pressed, disabled, unchecked
//             then checked
// Any other count draws no image. The hover frame shows from the
// platform's hover report, 1 ms after the mouse comes in, until it leaves.
//
// Keyboard focus: an enabled button with the focus shows a dotted outline
// in its text colour, 2 pixels inside its edge (just clear of
// the caption's descenders). A button too small for
// that (under 16 pixels either way, the close button's 11 x 11) shows its
// hover frame instead, the skin's own way of saying "this one".
#pragma once

#include "platform/controls/controls.h"
#include "skin/property_frame.h"

// Sent by a radio button to its parent when a click checked it: wParam is
// its id, lParam 0.
#define WM_RADIOBOX_CHECKED (WM_USER + 1101)

class CBasicButton : public CButton, public CBasicPropertyFrame {
 public:
  CBasicButton();

  // Adds the owner-draw style before the platform's own subclassing.
  void PreSubclassWindow() override;
  void DrawItem(LPDRAWITEMSTRUCT item) override;

  virtual void OnMouseMoveHook(UINT flags, CPoint point);
  virtual void OnMouseLeaveHook();
  virtual void OnMouseHoverHook(UINT flags, CPoint point);
  // Draws the whole button into the item's context, through a buffer.
  virtual void DrawButton(LPDRAWITEMSTRUCT item);
  virtual void DrawButtonText(Gdiplus::GpGraphics* graphics, LPDRAWITEMSTRUCT item);

  // The state frame to draw for the item's state; -1 for none.
  virtual int StateFrame(UINT itemState) const;
  // The focus outline, when the item has the focus and the button has
  // room for it.
  void DrawFocusMark(CDC* dc, LPDRAWITEMSTRUCT item) const;
  // Whether the button is large enough for the focus outline.
  bool HasRoomForFocusOutline() const;

  int32_t m_hover = 0;
  int32_t m_checked = 0;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnMouseHover(UINT flags, CPoint point) override;
  void OnMouseLeave() override;
  // The text at its offset (0 centres it on that axis), one pixel further
  // right and down while pressed when `shiftWhenPressed`.
  void DrawTextAtOffset(Gdiplus::GpGraphics* graphics, LPDRAWITEMSTRUCT item, bool shiftWhenPressed);

 private:
  LRESULT OnSetCheck(WPARAM state);
};

class CStandardButton : public CBasicButton {
 public:
  CStandardButton();
};

class CDriftButton : public CStandardButton {
 public:
  CDriftButton();
};

class CCheckBoxButton : public CBasicButton {
 public:
  CCheckBoxButton();
  void DrawButtonText(Gdiplus::GpGraphics* graphics, LPDRAWITEMSTRUCT item) override;
  int StateFrame(UINT itemState) const override;

 protected:
  BOOL OnClicked() override;
};

class CRadioBoxButton : public CBasicButton {
 public:
  CRadioBoxButton();

 protected:
  BOOL OnClicked() override;
};

// Registers a window class that behaves as the platform's push button with
// the hand cursor, under `className`.
void RegisterSkinButtonClass(LPCWSTR className);
