// The base classes that put the property frame onto platform windows:
//   CBasicCtrl           a custom child control (the labels and images
//                        derive from it);
//   CBasicDialog         a dialog whose look comes from a layout file;
//   CBasicNoneBorderDlg  a borderless dialog whose outline is cut from a
//                        bitmap.
// Each paints through an off-screen buffer (WM_PAINT) and leaves the erase
// message without erasing. A borderless dialog is moved with the mouse by
// pressing the left button in the top kCaptionBandHeight pixels of its
// client area, on the dialog itself or on a CBasicCtrl lying there: the
// press becomes WM_NCLBUTTONDOWN with HTCAPTION, which makes the platform
// move the window until the button is released.
//
// Beside them: the size tracking of controls and dialogs, and the mouse
// tracking that the buttons, headers and lists share.
#pragma once

#include <string>

#include "platform/ui/wnd.h"
#include "skin/layout_frame.h"
#include "skin/property_frame.h"

// Presses above this client y move a borderless dialog.
constexpr int kCaptionBandHeight = 28;
// The dialog template skinned dialogs are built on.
constexpr UINT kBasicDialogTemplate = 201;
// The colour that a borderless dialog's region bitmap marks as outside
// the window (red 210, green 10, blue 10), and the rows it is looked for in.
constexpr COLORREF kRegionKeyColor = RGB(210, 10, 10);
constexpr int kRegionScanRows = 35;

// The size tracking shared by controls and dialogs: once the layout is
// applied, OnParentResized hears the change of the client size since the
// last time; then the client rectangle is kept.
void TrackClientSize(CWnd* wnd, CBasicPropertyFrame* frame, int cx, int cy);

// The hover time the skinned windows ask the platform for, in milliseconds.
constexpr DWORD kSkinHoverTime = 1;

namespace skin {

// The mouse tracking of the buttons, headers and lists: while `tracking`
// is 0, sets it to 1 and asks for hover and leave reports of `wnd` with
// kSkinHoverTime; `tracking` keeps the request's result (0 when refused,
// so that the next move asks again).
void TrackMouseOnce(CWnd* wnd, int32_t& tracking);

}  // namespace skin

class CBasicCtrl : public CWnd, public CBasicPropertyFrame {
 public:
  CBasicCtrl();

  // Draws the whole control into `dc` (the paint's buffer); nothing here.
  virtual void DrawCtrl(CDC* dc);
  virtual void OnSizeChanged(UINT type, int cx, int cy);

  // Registers a window class of that name for custom controls: global,
  // the default window procedure, the arrow cursor and the window colour
  // as its background. False when it could not be registered (also when a
  // class of that name exists, which is then left as it is).
  static BOOL RegisterCtrlClass(HINSTANCE instance, LPCWSTR className);

  int32_t m_hover = 0;

 protected:
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnSize(UINT type, int cx, int cy) override;
  // A press in the parent's caption band drags the parent.
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnMouseLeave() override;
};

class CBasicDialog : public CDialog, public CBasicPropertyFrame, public CBasicLayoutFrame {
 public:
  explicit CBasicDialog(UINT templateId = kBasicDialogTemplate, CWnd* parent = nullptr);
  ~CBasicDialog() override;

  BOOL OnInitDialog() override;
  // Fills the client area with the dialog record's background colour.
  virtual void DrawDialog(CDC* dc);
  virtual void OnSizeChanged(UINT type, int cx, int cy);
  // Rounds the window's corners: a rounded-rectangle region over the
  // client area with corner ellipses of 5 x 5.
  virtual void SetRoundRegion();

  // The layout frame's load, after which the frame counts as laid out.
  void LoadLayout(const std::wstring& relativePath, int32_t dialogId, const std::wstring& section) override;
  // The dialog record onto this window: image, colours, paint mode, font,
  // text and title, and the size of DialogPos's right and bottom edges.
  void ApplyDialogInfo() override;
  // Places the template's controls by their records: moved, shown, given
  // their text and a font of the layout.
  void CreateLayoutCtrls() override;

 protected:
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnDestroy() override;
  // Controls of the layout get their CtrlTextColor; the dialog's own
  // background is the layout's DialogBGColor when the layout gives one.
  HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) override;

  CBrush m_bgBrush;  // made at the first CTLCOLOR_DLG that needs it
};

class CBasicNoneBorderDlg : public CBasicDialog {
 public:
  explicit CBasicNoneBorderDlg(UINT templateId = kBasicDialogTemplate, CWnd* parent = nullptr);

  // The bitmap whose key-coloured pixels in its top rows are cut from the
  // window at every size change; empty leaves the region alone.
  void SetRegionBitmapPath(const std::wstring& path) { m_regionBitmapPath = path; }
  // The window region from the bitmap, replacing the size tracking.
  void OnSizeChanged(UINT type, int cx, int cy) override;

  std::wstring m_regionBitmapPath;

 protected:
  void OnLButtonDown(UINT flags, CPoint point) override;
};
