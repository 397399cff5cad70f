/*
 * Gives skinned windows their shared behaviour: controls and dialogs paint through
 * skin::PaintBuffered into the virtual DrawCtrl or DrawDialog, and each size message runs the base
 * handler, then the virtual OnSizeChanged. By default that reaches TrackClientSize, which reports
 * size deltas only after LoadLayout has set m_layoutApplied. A dialog's layout record reaches the
 * window through ApplyDialogInfo and CreateLayoutCtrls, and OnCtlColor reads the same records at
 * paint time. The borderless dialog instead rebuilds its window region from a bitmap at each size
 * change.
 */
#include "skin/basic_window.h"

#include <algorithm>
#include <cstdint>

#include "platform/kernel/app.h"

namespace {

// The caption-band press as the platform's move request: the press point
// packed as in the mouse message.
void StartCaptionDrag(CWnd* wnd, CPoint point) {
  // MAKELPARAM keeps the low 16 bits of each coordinate; SendMessage returns only once the message
  // has been handled.
  wnd->SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
}

}  // namespace

void TrackClientSize(CWnd* wnd, CBasicPropertyFrame* frame, int cx, int cy) {
  // m_clientRect still holds the previous client size here, so the span runs from old to new, e.g.
  // width 300 to cx 340.
  if (frame->m_layoutApplied)
    frame->OnParentResized(skin::Span(frame->m_clientRect.Width(), cx),
                           skin::Span(frame->m_clientRect.Height(), cy));
  // Must follow the report; recording first would make both ends of each span equal.
  wnd->GetClientRect(&frame->m_clientRect);
}

void skin::TrackMouseOnce(CWnd* wnd, int32_t& tracking) {
  if (tracking) return;
  tracking = 1;
  TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_HOVER | TME_LEAVE, wnd->m_hWnd, kSkinHoverTime};
  // Stays 1 only when the platform accepted the request.
  tracking = ::_TrackMouseEvent(&track) ? 1 : 0;
}

// ---- CBasicCtrl -----------------------------------------------------------------------

CBasicCtrl::CBasicCtrl() = default;

void CBasicCtrl::DrawCtrl(CDC*) {}

// The control is both the window that is measured and the frame that hears the change.
void CBasicCtrl::OnSizeChanged(UINT, int cx, int cy) { TrackClientSize(this, this, cx, cy); }

BOOL CBasicCtrl::RegisterCtrlClass(HINSTANCE instance, LPCWSTR className) {
  WNDCLASSW wc{};
  wc.style = CS_GLOBALCLASS;
  wc.lpfnWndProc = ::DefWindowProcW;
  wc.hInstance = instance;
  wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  // The Win32 convention for a system-colour brush: the colour index plus one, cast to HBRUSH.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1));
  wc.lpszClassName = className;
  return ::RegisterClassW(&wc) != 0;
}

void CBasicCtrl::OnPaint() {
  skin::PaintBuffered(this, [this](CDC* dc) { DrawCtrl(dc); });
}

// Claiming the erase keeps the background from being cleared before the buffered paint covers it.
BOOL CBasicCtrl::OnEraseBkgnd(CDC*) { return TRUE; }

void CBasicCtrl::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  OnSizeChanged(type, cx, cy);
}

void CBasicCtrl::OnLButtonDown(UINT flags, CPoint point) {
  if (CWnd* parent = GetParent()) {
    CPoint inParent = point;
    // The band is measured in the parent's client coordinates, so a control lower in the parent
    // never starts a drag.
    MapWindowPoints(parent, &inParent, 1);
    // The message receives the control-relative point, not inParent.
    if (inParent.y < kCaptionBandHeight) StartCaptionDrag(parent, point);
  }
  CWnd::OnLButtonDown(flags, point);
}

void CBasicCtrl::OnMouseLeave() {
  m_hover = 0;
  // Redraws the whole control without its hover look.
  Invalidate(TRUE);
  CWnd::OnMouseLeave();
}

// ---- CBasicDialog ---------------------------------------------------------------------

CBasicDialog::CBasicDialog(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}

CBasicDialog::~CBasicDialog() = default;

BOOL CBasicDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  // TRUE lets the platform give the first control the focus.
  return TRUE;
}

void CBasicDialog::DrawDialog(CDC* dc) {
  CRect client;
  GetClientRect(&client);
  dc->FillSolidRect(&client, m_layout.DialogBGColor);
}

void CBasicDialog::OnSizeChanged(UINT, int cx, int cy) { TrackClientSize(this, this, cx, cy); }

void CBasicDialog::SetRoundRegion() {
  CRect client;
  GetClientRect(&client);
  // The extra pixel is there because the region leaves out its right and bottom edges.
  HRGN region = ::CreateRoundRectRgn(0, 0, client.Width() + 1, client.Height() + 1, 5, 5);
  SetWindowRgn(region, TRUE);  // the window owns it from here
}

void CBasicDialog::LoadLayout(const std::wstring& relativePath, int32_t dialogId, const std::wstring& section) {
  CBasicLayoutFrame::LoadLayout(relativePath, dialogId, section);
  // From now on TrackClientSize passes size changes to OnParentResized.
  m_layoutApplied = 1;
}

void CBasicDialog::ApplyDialogInfo() {
  const LayoutDialogInfo& d = m_layout;
  SetBGImage(d.DialogBGPath, 1, 0, 0);
  SetBGColor(d.DialogBGColor);
  m_paintMode = d.DlgPaintMode;
  SetFrameFont(d.DialogFont, d.DialogFontSize);
  SetFrameTextColor(d.DlgTextColor);
  SetFrameText(d.DialogText, d.DlgTextOffSet.x, d.DlgTextOffSet.y);
  // The settings above go into the frame even without a window; the steps below need a handle.
  if (!m_hWnd) return;
  SetWindowText(d.DialogText);
  // The window keeps its place and takes the size of DialogPos's right
  // and bottom edges, up to the screen's size (no more of it could show).
  CRect r;
  GetWindowRect(&r);
  // max(1, …) keeps the cap at least 1 if the metric returns 0; if LayoutWindowSide gives 2000 on
  // a 1920-wide screen, the width becomes 1920.
  int width = std::min(skin::LayoutWindowSide(d.DialogPos.right), std::max(1, ::GetSystemMetrics(SM_CXSCREEN)));
  int height = std::min(skin::LayoutWindowSide(d.DialogPos.bottom), std::max(1, ::GetSystemMetrics(SM_CYSCREEN)));
  MoveWindow(r.left, r.top, width, height, TRUE);
}

void CBasicDialog::CreateLayoutCtrls() {
  CBasicLayoutFrame::CreateLayoutCtrls();
  if (!m_hWnd) return;
  for (const auto& entry : m_layout.CtrlInfos) {
    const LayoutCtrlInfo& info = entry.second;
    CWnd* child = GetDlgItem(info.CtrlID);
    // Records for IDs the template lacks are skipped.
    if (!child) continue;
    child->MoveWindow(skin::LayoutWindowRect(info.CtrlPos), TRUE);
    child->ShowWindow(info.CtrlShow);
    child->SetWindowText(info.CtrlText);
    child->SetFont(CreateLayoutFont(info.CtrlFont, info.CtrlFontSize), TRUE);
  }
}

void CBasicDialog::OnPaint() {
  skin::PaintBuffered(this, [this](CDC* dc) { DrawDialog(dc); });
}

BOOL CBasicDialog::OnEraseBkgnd(CDC*) { return TRUE; }

void CBasicDialog::OnSize(UINT type, int cx, int cy) {
  CDialog::OnSize(type, cx, cy);
  OnSizeChanged(type, cx, cy);
}

void CBasicDialog::OnDestroy() {
  // With the handle gone, a later CTLCOLOR_DLG would build the brush again.
  m_bgBrush.DeleteObject();
  CDialog::OnDestroy();
}

HBRUSH CBasicDialog::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  // The base brush remains the answer for every case not handled below.
  HBRUSH brush = CDialog::OnCtlColor(dc, wnd, ctlColor);
  if (wnd && dc) {
    // Looked up in place: this runs at every paint of every child.
    auto info = m_layout.CtrlInfos.find(wnd->GetDlgCtrlID());
    if (info != m_layout.CtrlInfos.end()) dc->SetTextColor(info->second.CtrlTextColor);
  }
  // An empty DialogBGColorText means the layout gave no colour. The brush keeps the colour it was
  // made with until the window is destroyed.
  if (ctlColor == CTLCOLOR_DLG && !m_layout.DialogBGColorText.empty()) {
    if (!m_bgBrush.GetSafeHandle()) m_bgBrush.CreateSolidBrush(m_layout.DialogBGColor);
    return m_bgBrush;
  }
  return brush;
}

// ---- CBasicNoneBorderDlg --------------------------------------------------------------

CBasicNoneBorderDlg::CBasicNoneBorderDlg(UINT templateId, CWnd* parent) : CBasicDialog(templateId, parent) {}

namespace {

// Whether the pixel at (x, y) of the bitmap selected into `dc` has the key
// colour. The bitmap's own pixels answer most cases at once: a pixel whose
// stored channels exceed the key's can be no key pixel (stored channels
// never exceed the colour they stand for); the rest is asked of the context.
bool IsKeyPixel(CDC& dc, const BITMAP& bits, int x, int y) {
  // The fast path reads the pixel memory as 32-bit words, red in bits 16–23 and blue in bits 0–7;
  // e.g. 0x00FF0000 has red 255, above 210, so it returns false at once.
  if (bits.bmBits && y < bits.bmHeight && x < bits.bmWidth) {
    const BYTE* row = static_cast<const BYTE*>(bits.bmBits) + static_cast<size_t>(y) * bits.bmWidthBytes;
    uint32_t p = reinterpret_cast<const uint32_t*>(row)[x];
    if (((p >> 16) & 0xFF) > GetRValue(kRegionKeyColor) || ((p >> 8) & 0xFF) > GetGValue(kRegionKeyColor) ||
        (p & 0xFF) > GetBValue(kRegionKeyColor))
      return false;
  }
  // GetPixel returns CLR_INVALID outside the bitmap, which never equals the key.
  return dc.GetPixel(x, y) == kRegionKeyColor;
}

// Removes from `region` every run of key-coloured pixels in the first rows
// of the bitmap selected into `dc`.
void CutKeyColourRuns(CRgn& region, CDC& dc, const BITMAP& bits) {
  int width = bits.bmWidth;
  // Only the top kRegionScanRows rows are scanned; rows below keep the region's full width.
  for (int y = 0; y < kRegionScanRows; ++y) {
    int x = 0;
    while (x < width) {
      while (x < width && !IsKeyPixel(dc, bits, x, y)) ++x;
      if (x >= width) break;
      int start = x;
      while (x < width && IsKeyPixel(dc, bits, x, y)) ++x;
      CRgn run;
      run.CreateRectRgn(start, y, x, y + 1);
      // Runs never overlap, so XOR removes each run lying inside the region; e.g. key pixels 0–3
      // in row 0 cut (0,0)–(4,1).
      region.CombineRgn(&region, &run, RGN_XOR);
    }
  }
}

}  // namespace

void CBasicNoneBorderDlg::OnSizeChanged(UINT, int, int) {
  // With no path or no window the current region stays as it is.
  if (m_regionBitmapPath.empty() || !m_hWnd) return;
  HBITMAP loaded = reinterpret_cast<HBITMAP>(
      ::LoadImageW(nullptr, m_regionBitmapPath.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
  if (!loaded) return;
  CBitmap bitmap;
  // The CBitmap now owns the loaded handle and deletes it when it goes out of scope.
  bitmap.Attach(loaded);
  BITMAP info{};
  bitmap.GetBitmap(&info);
  CClientDC windowDc(this);
  CDC dc;
  dc.CreateCompatibleDC(&windowDc);
  CBitmap* old = dc.SelectObject(&bitmap);

  CRect client;
  GetClientRect(&client);
  CRgn region;
  region.CreateRectRgnIndirect(&client);
  CutKeyColourRuns(region, dc, info);
  // Detach passes the region to the window, which owns it after SetWindowRgn.
  SetWindowRgn(static_cast<HRGN>(region.Detach()), TRUE);

  // The old bitmap is selected back before the memory context is destroyed, and that happens
  // before the bitmap is deleted.
  dc.SelectObject(old);
}

void CBasicNoneBorderDlg::OnLButtonDown(UINT flags, CPoint point) {
  // On the dialog itself the band is tested directly in its own client coordinates.
  if (point.y < kCaptionBandHeight) StartCaptionDrag(this, point);
  CBasicDialog::OnLButtonDown(flags, point);
}
