/*
 * Owner-drawn skinned buttons built on the platform push button. RegisterSkinButtonClass clones
 * the push-button class under a new name with the hand cursor, and each concrete button registers
 * its name when it is constructed. CBasicButton keeps its own check state and hover flag and
 * repaints on each change. It paints each item through a buffer: the parent's background, the
 * frame that StateFrame picks, the text, then the focus outline. Check boxes and radio buttons
 * replace the click handling; check boxes also replace the frame choice and the text placement.
 */
#include "skin/buttons.h"

#include <set>

#include "platform/controls/commctrl.h"
#include "platform/kernel/app.h"
#include "platform/ui/shapes.h"
#include "skin/basic_window.h"
#include "skin/drawing.h"

using namespace Gdiplus;

// Copying the push button's class info keeps its window procedure, so the new class behaves as a
// push button; only the instance, name and cursor change. If the class cannot be found even after
// the common controls are set up, nothing is registered.
void RegisterSkinButtonClass(LPCWSTR className) {
  HINSTANCE instance = AfxGetInstanceHandle();
  WNDCLASSW wc{};
  if (!::GetClassInfoW(instance, WC_BUTTONW, &wc)) {
    // The push button comes with the common controls' standard set.
    INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&init);
    if (!::GetClassInfoW(instance, WC_BUTTONW, &wc)) return;
  }
  wc.hInstance = instance;
  wc.lpszClassName = className;
  wc.hCursor = ::LoadCursorW(nullptr, IDC_HAND);
  AfxRegisterClass(&wc);
}

// ---- CBasicButton ---------------------------------------------------------------------

CBasicButton::CBasicButton() = default;

void CBasicButton::PreSubclassWindow() {
  // Without BS_OWNERDRAW the system paints the button itself and DrawItem is never reached.
  ModifyStyle(0, BS_OWNERDRAW);
  CButton::PreSubclassWindow();
}

void CBasicButton::DrawItem(LPDRAWITEMSTRUCT item) { DrawButton(item); }

void CBasicButton::OnMouseMoveHook(UINT, CPoint) {}
void CBasicButton::OnMouseLeaveHook() {}
void CBasicButton::OnMouseHoverHook(UINT, CPoint) {}

// The check state never reaches the system button: BM_SETCHECK and BM_GETCHECK are answered from
// m_checked, so BM_GETCHECK answers only 0 or 1.
LRESULT CBasicButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case BM_SETCHECK:
      return OnSetCheck(wParam);
    case BM_GETCHECK:
      return m_checked;
  }
  return CButton::WindowProc(message, wParam, lParam);
}

LRESULT CBasicButton::OnSetCheck(WPARAM state) {
  // Indeterminate counts as checked; any other value unchecks.
  m_checked = state == BST_CHECKED || state == BST_INDETERMINATE ? 1 : 0;
  Invalidate(TRUE);
  return 0;
}

void CBasicButton::OnMouseMove(UINT flags, CPoint point) {
  skin::TrackMouseOnce(this, m_hover);
  OnMouseMoveHook(flags, point);
  CButton::OnMouseMove(flags, point);
}

void CBasicButton::OnMouseHover(UINT flags, CPoint point) {
  OnMouseHoverHook(flags, point);
  Invalidate(TRUE);
  CButton::OnMouseHover(flags, point);
}

void CBasicButton::OnMouseLeave() {
  m_hover = 0;
  OnMouseLeaveHook();
  Invalidate(TRUE);
  CButton::OnMouseLeave();
}

namespace {

// The frame of the normal, hover, pressed, disabled run for the item's
// state: disabled wins over pressed, pressed over hover. `focusAsHover`:
// the focus shows as hover (a button without room for the outline).
int PointerStateFrame(UINT itemState, int32_t hover, bool focusAsHover) {
  // Example: disabled and pressed gives 3; enabled, not pressed, focused and too small for the
  // outline gives 1.
  if (itemState & ODS_DISABLED) return 3;
  if (itemState & ODS_SELECTED) return 2;
  return hover || (focusAsHover && (itemState & ODS_FOCUS)) ? 1 : 0;
}

// The outline's inset from the button's edge and the smallest button side
// that leaves room for it around the caption.
constexpr int kFocusInset = 2;
constexpr int kFocusOutlineMinSide = 16;

}  // namespace

// Counts other than 2, 4 and 5 give -1, which means no frame. With 5 frames, a checked button
// shows frame 4 whatever the pointer does; an unchecked one falls through to the 4-frame choice.
int CBasicButton::StateFrame(UINT itemState) const {
  switch (m_statusCount) {
    case 2:
      return m_checked ? 1 : 0;
    case 5:
      if (m_checked) return 4;
      [[fallthrough]];
    case 4:
      return PointerStateFrame(itemState, m_hover, !HasRoomForFocusOutline());
    default:
      return -1;
  }
}

void CBasicButton::DrawButton(LPDRAWITEMSTRUCT item) {
  if (!item) return;
  skin::PaintBufferedOn(CDC::FromHandle(item->hDC), this, [this, item](CDC* dc) {
    skin::GdipGraphicsPtr graphics = skin::MakeSurface(dc);
    PaintBackground(GetParent(), this, graphics.get(), dc);
    DrawStatusFrame(graphics.get(), StateFrame(item->itemState));
    DrawButtonText(graphics.get(), item);
    // The GDI+ surface is released before the dotted outline is drawn with GDI on the same
    // context, so the outline goes on top of the finished GDI+ drawing.
    graphics.reset();
    DrawFocusMark(dc, item);
  });
}

bool CBasicButton::HasRoomForFocusOutline() const {
  CRect client;
  GetClientRect(&client);
  return client.Width() >= kFocusOutlineMinSide && client.Height() >= kFocusOutlineMinSide;
}

void CBasicButton::DrawFocusMark(CDC* dc, LPDRAWITEMSTRUCT item) const {
  if (!(item->itemState & ODS_FOCUS) || (item->itemState & ODS_DISABLED) || !HasRoomForFocusOutline()) return;
  CRect ring;
  GetClientRect(&ring);
  ring.DeflateRect(kFocusInset, kFocusInset);
  // Red, green and blue come from bits 16-23, 8-15 and 0-7 of the ARGB text colour and are
  // repacked for GDI; the alpha is dropped.
  COLORREF color = RGB((m_textColor >> 16) & 0xFF, (m_textColor >> 8) & 0xFF, m_textColor & 0xFF);
  platform::DottedOutline(dc->GetSafeHdc(), ring, color);
}

void CBasicButton::DrawButtonText(GpGraphics* graphics, LPDRAWITEMSTRUCT item) {
  DrawTextAtOffset(graphics, item, true);
}

void CBasicButton::DrawTextAtOffset(GpGraphics* graphics, LPDRAWITEMSTRUCT item, bool shiftWhenPressed) {
  if (!HasFrameText() || !item) return;
  skin::GdipBrushPtr brush = skin::MakeSolidBrush(m_textColor);
  RectF box = skin::MeasureText(graphics, *m_text, m_textFont.get(), RectF{0, 0, 0, 0});
  CRect client;
  GetClientRect(&client);
  int x = m_textOffset.x, y = m_textOffset.y;
  // Example: a client 80 wide and text 30.6 wide give (80 - 30) / 2 = 25, and 26 while pressed. An
  // offset of exactly 0 always means centred.
  if (x == 0) x = skin::CentredStart(client.Width(), box.Width);
  if (y == 0) y = skin::CentredStart(client.Height(), box.Height);
  if (shiftWhenPressed && (item->itemState & ODS_SELECTED)) {
    x = skin::SaturatedAdd(x, 1);
    y = skin::SaturatedAdd(y, 1);
  }
  skin::DrawText(graphics, *m_text, m_textFont.get(), RectF{REAL(x), REAL(y), 0, 0}, brush.get());
}

// ---- the concrete buttons -------------------------------------------------------------

CStandardButton::CStandardButton() { RegisterSkinButtonClass(L"StandardButton"); }

CDriftButton::CDriftButton() { RegisterSkinButtonClass(L"DriftButton"); }

CCheckBoxButton::CCheckBoxButton() { RegisterSkinButtonClass(L"CheckBoxButton"); }

int CCheckBoxButton::StateFrame(UINT itemState) const {
  switch (m_statusCount) {
    case 2:
      return m_checked ? 1 : 0;
    case 8:
      // Checked adds 4 to the pointer frame: checked and hovered gives 5, checked and disabled
      // gives 7.
      return (m_checked ? 4 : 0) + PointerStateFrame(itemState, m_hover, !HasRoomForFocusOutline());
    default:
      return -1;
  }
}

void CCheckBoxButton::DrawButtonText(GpGraphics* graphics, LPDRAWITEMSTRUCT item) {
  DrawTextAtOffset(graphics, item, false);
}

BOOL CCheckBoxButton::OnClicked() {
  // Each click flips the state; the parent gets notification code 0 and no control handle.
  m_checked = m_checked ? 0 : 1;
  Invalidate(TRUE);
  if (CWnd* parent = GetParent()) parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), 0), 0);
  return TRUE;
}

CRadioBoxButton::CRadioBoxButton() { RegisterSkinButtonClass(L"RadioBoxButton"); }

BOOL CRadioBoxButton::OnClicked() {
  m_checked = 1;
  Invalidate(TRUE);
  CWnd* parent = GetParent();
  if (!parent) return TRUE;
  // Walk the group from this button until the walk comes back; a walk
  // that starts from a button the group skips (a hidden one) never comes
  // back to it, so it also ends at the first window met twice.
  HWND dialog = parent->GetSafeHwnd();
  // Seeding the set with this button ends the walk when it comes back round, so this button is
  // never unchecked.
  std::set<HWND> met{m_hWnd};
  for (HWND h = ::GetNextDlgGroupItem(dialog, m_hWnd, FALSE); h && met.insert(h).second;
       h = ::GetNextDlgGroupItem(dialog, h, FALSE)) {
    DWORD style = static_cast<DWORD>(::GetWindowLongW(h, GWL_STYLE));
    if (style & 0x9) {
      ::SendMessageW(h, BM_SETCHECK, BST_UNCHECKED, 0);
      ::InvalidateRect(h, nullptr, TRUE);
    }
  }
  int id = GetDlgCtrlID();
  // The dialog is checked again after the synchronous sends of the walk; a zero id sends nothing.
  if (id != 0 && ::IsWindow(dialog)) parent->SendMessage(WM_RADIOBOX_CHECKED, static_cast<WPARAM>(id), 0);
  return TRUE;
}
