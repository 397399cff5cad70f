// The list view ("SysListView32") in report view: columns shown by a header
// child window, rows of sub-item texts with a selected and a focused state,
// selection with the mouse and the keyboard, and its own vertical and
// horizontal scroll bars (child "scrollbar" windows inside the client
// area). Vertical scrolling is by whole rows, horizontal by pixels.
//
// The bars are asked for through the window's WS_VSCROLL and WS_HSCROLL
// styles: the list sets the style it needs and lets the frame be
// recalculated; a bar shows only when its style is still set afterwards,
// so a class that removes the styles in WM_NCCALCSIZE (to draw bars of its
// own) keeps the list's bars hidden.
//
// This file holds the window procedure and its message handlers; the
// layout and painting are in listview_view.cc, the rows, columns and
// selection in listview_items.cc.
#include <algorithm>
#include <string>

#include "platform/controls/listview_internal.h"
#include "platform/kernel/textconv.h"

namespace platform {
namespace controls {
namespace listview {

namespace {

using Msg = Message<ListView>;

LRESULT OnNcCreate(const Msg& m) {
  UpdateRowHeight(m.state);
  return m.Default();
}

// The header and the two bars are child windows of the list.
LRESULT OnCreate(const Msg& m) {
  ListView* lv = m.state;
  HWND hwnd = m.hwnd;
  DWORD style = StyleOf(hwnd);
  DWORD hs = WS_CHILD | HDS_HORZ | HDS_FULLDRAG | HDS_HOTTRACK | ((style & LVS_NOSORTHEADER) ? 0 : HDS_BUTTONS);
  lv->header = CreateWindowExW(0, WC_HEADERW, L"", hs, 0, 0, 0, 0, hwnd, nullptr, nullptr, nullptr);
  lv->vbar = CreateWindowExW(0, WC_SCROLLBARW, L"", WS_CHILD | SBS_VERT, 0, 0, 0, 0, hwnd, nullptr, nullptr, nullptr);
  lv->hbar = CreateWindowExW(0, WC_SCROLLBARW, L"", WS_CHILD | SBS_HORZ, 0, 0, 0, 0, hwnd, nullptr, nullptr, nullptr);
  if (!lv->header || !lv->vbar || !lv->hbar) return -1;
  SetOwnScrollBar(hwnd, SB_VERT, lv->vbar);
  SetOwnScrollBar(hwnd, SB_HORZ, lv->hbar);
  Layout(hwnd, lv, true);
  return 0;
}

LRESULT OnNcDestroy(const Msg& m) {
  SetOwnScrollBar(m.hwnd, SB_VERT, nullptr);
  SetOwnScrollBar(m.hwnd, SB_HORZ, nullptr);
  return 0;
}

// The rows take their height from the font; the header gets it too.
LRESULT OnSetFont(const Msg& m) {
  UpdateRowHeight(m.state);
  if (m.state->header) SendMessageW(m.state->header, WM_SETFONT, m.wParam, m.lParam);
  Layout(m.hwnd, m.state, true);
  InvalidateRect(m.hwnd, nullptr, TRUE);
  return 0;
}

LRESULT OnResize(const Msg& m) {
  Layout(m.hwnd, m.state, true);
  InvalidateRect(m.hwnd, nullptr, TRUE);
  return 0;
}

LRESULT OnStyleChanged(const Msg& m) {
  if (!m.state->inLayout && m.wParam == static_cast<WPARAM>(GWL_STYLE)) return OnResize(m);
  return 0;
}

LRESULT OnFocus(const Msg& m) {
  InvalidateRows(m.hwnd, m.state);
  NMHDR nm{};
  Notify(m.hwnd, m.id == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS, &nm);
  return 0;
}

LRESULT OnNotify(const Msg& m) {
  auto* nm = reinterpret_cast<NMHDR*>(m.lParam);
  if (nm && m.state->header && nm->hwndFrom == m.state->header) return OnHeaderNotify(m.hwnd, m.state, nm);
  return 0;
}

LRESULT OnScrollBar(const Msg& m) {
  HWND from = reinterpret_cast<HWND>(m.lParam);
  bool vertical = m.id == WM_VSCROLL;
  if (from && from != (vertical ? m.state->vbar : m.state->hbar)) return 0;
  return OnScroll(m.hwnd, m.state, vertical, LOWORD(m.wParam));
}

// Whole notches scroll three rows (or three rows' height sideways); the
// rest of a notch is kept for the next turn of the wheel.
LRESULT OnWheel(const Msg& m) {
  ListView* lv = m.state;
  bool horizontal = m.id == WM_MOUSEHWHEEL || !lv->vShown;
  if (horizontal ? !lv->hShown : !lv->vShown) return m.Default();
  lv->wheelRest += GET_WHEEL_DELTA_WPARAM(m.wParam);
  int notches = lv->wheelRest / WHEEL_DELTA;
  lv->wheelRest -= notches * WHEEL_DELTA;
  if (m.id == WM_MOUSEHWHEEL) notches = -notches;
  if (horizontal) {
    ScrollHorzTo(m.hwnd, lv, lv->hpos - notches * kWheelLines * lv->rowHeight);
  } else {
    ScrollTo(m.hwnd, lv, lv->top - notches * kWheelLines);
  }
  return 0;
}

// A press selects (the right button keeps a selection it lands on); a
// double click reports itself at once, a single one at the release.
LRESULT OnButtonDown(const Msg& m) {
  ListView* lv = m.state;
  HWND hwnd = m.hwnd;
  if (GetFocus() != hwnd) SetFocus(hwnd);
  if (!IsWindow(hwnd)) return 0;
  POINT p = m.Point();
  UINT flags = 0;
  int sub = -1;
  int row = HitTest(hwnd, lv, p, &flags, &sub);
  UINT keys = static_cast<UINT>(m.wParam);
  bool right = m.id == WM_RBUTTONDOWN || m.id == WM_RBUTTONDBLCLK;
  if (right) {
    bool ctrl = keys & MK_CONTROL, shift = keys & MK_SHIFT;
    if (row >= 0 && !(lv->rows[static_cast<size_t>(row)].state & LVIS_SELECTED) && !ctrl && !shift) {
      PressSelect(hwnd, lv, row, 0);
    } else if (row >= 0) {
      SetFocusRow(hwnd, lv, row);
    } else if (!ctrl && !shift) {
      SelectOnly(hwnd, lv, -1);
    }
  } else {
    PressSelect(hwnd, lv, row, keys);
  }
  if (!IsWindow(hwnd)) return 0;
  NMITEMACTIVATE nm;
  FillActivate(hwnd, lv, &nm, p);
  if (m.id == WM_LBUTTONDBLCLK || m.id == WM_RBUTTONDBLCLK) {
    lv->clickPending = lv->rclickPending = false;
    Notify(hwnd, right ? NM_RDBLCLK : NM_DBLCLK, &nm.hdr);
    if (!right && IsWindow(hwnd) && nm.iItem >= 0) {
      NMITEMACTIVATE act = nm;
      Notify(hwnd, LVN_ITEMACTIVATE, &act.hdr);
    }
    return 0;
  }
  lv->click = nm;
  (right ? lv->rclickPending : lv->clickPending) = true;
  SetCapture(hwnd);
  return 0;
}

LRESULT OnButtonUp(const Msg& m) {
  ListView* lv = m.state;
  bool right = m.id == WM_RBUTTONUP;
  bool& pending = right ? lv->rclickPending : lv->clickPending;
  if (!pending) return 0;
  pending = false;
  if (GetCapture() == m.hwnd && !lv->clickPending && !lv->rclickPending) ReleaseCapture();
  NMITEMACTIVATE nm = lv->click;
  Notify(m.hwnd, right ? NM_RCLICK : NM_CLICK, &nm.hdr);
  return 0;
}

LRESULT OnCaptureChanged(const Msg& m) {
  if (reinterpret_cast<HWND>(m.lParam) != m.hwnd) m.state->clickPending = m.state->rclickPending = false;
  return 0;
}

// ---- list messages ----

LRESULT OnSetColor(const Msg& m, COLORREF ListView::*which, bool wholeWindow) {
  m.state->*which = static_cast<COLORREF>(m.lParam);
  if (wholeWindow) {
    InvalidateRect(m.hwnd, nullptr, TRUE);
  } else {
    InvalidateRows(m.hwnd, m.state);
  }
  return TRUE;
}

LRESULT OnGetItemText(const Msg& m) {
  auto* item = reinterpret_cast<LVITEMW*>(m.lParam);
  if (!item) return 0;
  std::wstring* t = TextOf(m.state, static_cast<int>(m.wParam), item->iSubItem);
  if (!t) {
    if (item->pszText && item->cchTextMax > 0) item->pszText[0] = L'\0';
    return 0;
  }
  return CopyTextOut(*t, item->pszText, item->cchTextMax);
}

LRESULT OnSetItemText(const Msg& m) {
  auto* item = reinterpret_cast<const LVITEMW*>(m.lParam);
  if (!item) return FALSE;
  std::wstring* t = TextOf(m.state, static_cast<int>(m.wParam), item->iSubItem);
  if (!t) return FALSE;
  *t = item->pszText && item->pszText != LPSTR_TEXTCALLBACKW ? item->pszText : L"";
  InvalidateRow(m.hwnd, m.state, static_cast<int>(m.wParam));
  return TRUE;
}

LRESULT OnGetItemState(const Msg& m) {
  int i = static_cast<int>(m.wParam);
  return ValidRow(m.state, i) ? (m.state->rows[static_cast<size_t>(i)].state & static_cast<UINT>(m.lParam)) : 0;
}

// Row -1 sets the state of every row (but not the focus, which is one).
LRESULT OnSetItemState(const Msg& m) {
  ListView* lv = m.state;
  auto* item = reinterpret_cast<const LVITEMW*>(m.lParam);
  if (!item) return FALSE;
  int i = static_cast<int>(static_cast<intptr_t>(m.wParam));
  if (i == -1) {
    for (int j = 0; j < Count(lv); ++j) SetRowState(m.hwnd, lv, j, item->state, item->stateMask & ~LVIS_FOCUSED);
    return TRUE;
  }
  if (!ValidRow(lv, i)) return FALSE;
  SetRowState(m.hwnd, lv, i, item->state, item->stateMask);
  return TRUE;
}

LRESULT OnGetSelectedCount(const Msg& m) {
  int n = 0;
  for (const Row& r : m.state->rows) n += (r.state & LVIS_SELECTED) ? 1 : 0;
  return n;
}

LRESULT OnSetSelectionMark(const Msg& m) {
  int old = m.state->mark;
  m.state->mark = ValidRow(m.state, static_cast<int>(m.lParam)) ? static_cast<int>(m.lParam) : -1;
  return old;
}

// LVM_GETITEMRECT and LVM_GETSUBITEMRECT: the rectangle's fields say which.
LRESULT OnGetItemRect(const Msg& m) {
  auto* r = reinterpret_cast<RECT*>(m.lParam);
  if (!r) return FALSE;
  int sub = m.id == LVM_GETSUBITEMRECT ? r->top : 0;
  return ItemRect(m.hwnd, m.state, static_cast<int>(m.wParam), sub, r->left, r);
}

LRESULT OnHitTestMessage(const Msg& m) {
  auto* info = reinterpret_cast<LVHITTESTINFO*>(m.lParam);
  if (!info) return -1;
  int sub = -1;
  info->iItem = HitTest(m.hwnd, m.state, info->pt, &info->flags, &sub);
  if (m.id == LVM_SUBITEMHITTEST) info->iSubItem = info->iItem >= 0 ? sub : -1;
  return info->iItem;
}

LRESULT OnEnsureVisible(const Msg& m) {
  if (!ValidRow(m.state, static_cast<int>(m.wParam))) return FALSE;
  EnsureVisible(m.hwnd, m.state, static_cast<int>(m.wParam), m.lParam != 0);
  return TRUE;
}

// Vertically by whole rows (at least one), sideways by pixels.
LRESULT OnScrollMessage(const Msg& m) {
  ListView* lv = m.state;
  int dx = static_cast<int>(static_cast<intptr_t>(m.wParam)), dy = static_cast<int>(m.lParam);
  if (dy) {
    int rows = dy / std::max(1, lv->rowHeight);
    if (rows == 0) rows = dy > 0 ? 1 : -1;
    ScrollTo(m.hwnd, lv, lv->top + rows);
  }
  if (dx) ScrollHorzTo(m.hwnd, lv, lv->hpos + dx);
  return TRUE;
}

LRESULT OnRedrawItems(const Msg& m) {
  for (int i = std::max(0, static_cast<int>(m.wParam)); i <= static_cast<int>(m.lParam) && i < Count(m.state); ++i)
    InvalidateRow(m.hwnd, m.state, i);
  return TRUE;
}

LRESULT OnSetExtendedStyle(const Msg& m) {
  ListView* lv = m.state;
  DWORD old = lv->exStyle;
  DWORD mask = m.wParam ? static_cast<DWORD>(m.wParam) : 0xFFFFFFFF;
  lv->exStyle = (old & ~mask) | (static_cast<DWORD>(m.lParam) & mask);
  if (old != lv->exStyle) InvalidateRows(m.hwnd, lv);
  return static_cast<LRESULT>(old);
}

LRESULT OnGetColumnWidth(const Msg& m) {
  int col = static_cast<int>(m.wParam);
  const auto& columns = m.state->columns;
  return col >= 0 && col < static_cast<int>(columns.size()) ? columns[static_cast<size_t>(col)].width : 0;
}

// The window's own messages.
LRESULT DispatchWindow(const Msg& m) {
  switch (m.id) {
    case WM_NCCREATE: return OnNcCreate(m);
    case WM_CREATE: return OnCreate(m);
    case WM_NCDESTROY: return OnNcDestroy(m);
    case WM_SETFONT: return OnSetFont(m);
    case WM_SIZE: return OnResize(m);
    case WM_STYLECHANGED: return OnStyleChanged(m);
    case WM_ENABLE: InvalidateRect(m.hwnd, nullptr, TRUE); return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: return OnFocus(m);
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_NOTIFY: return OnNotify(m);
    case WM_VSCROLL:
    case WM_HSCROLL: return OnScrollBar(m);
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL: return OnWheel(m);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK: return OnButtonDown(m);
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: return OnButtonUp(m);
    case WM_CAPTURECHANGED: return OnCaptureChanged(m);
    case WM_KEYDOWN: KeyDown(m.hwnd, m.state, static_cast<UINT>(m.wParam)); return 0;
  }
  return m.Default();
}

LRESULT Dispatch(const Msg& m) {
  ListView* lv = m.state;
  HWND hwnd = m.hwnd;
  int index = static_cast<int>(m.wParam);
  switch (m.id) {
    case LVM_GETBKCOLOR: return static_cast<LRESULT>(lv->bkColor);
    case LVM_SETBKCOLOR: return OnSetColor(m, &ListView::bkColor, true);
    case LVM_GETTEXTCOLOR: return static_cast<LRESULT>(lv->textColor);
    case LVM_SETTEXTCOLOR: return OnSetColor(m, &ListView::textColor, false);
    case LVM_GETTEXTBKCOLOR: return static_cast<LRESULT>(lv->textBkColor);
    case LVM_SETTEXTBKCOLOR: return OnSetColor(m, &ListView::textBkColor, false);
    case LVM_GETITEMCOUNT: return Count(lv);
    case LVM_INSERTITEMW: return InsertRow(hwnd, lv, reinterpret_cast<const LVITEMW*>(m.lParam));
    case LVM_DELETEITEM: return DeleteRow(hwnd, lv, index);
    case LVM_DELETEALLITEMS: return DeleteAll(hwnd, lv);
    case LVM_GETITEMW: return GetItem(lv, reinterpret_cast<LVITEMW*>(m.lParam));
    case LVM_SETITEMW: return SetItem(hwnd, lv, reinterpret_cast<const LVITEMW*>(m.lParam));
    case LVM_GETITEMTEXTW: return OnGetItemText(m);
    case LVM_SETITEMTEXTW: return OnSetItemText(m);
    case LVM_GETITEMSTATE: return OnGetItemState(m);
    case LVM_SETITEMSTATE: return OnSetItemState(m);
    case LVM_GETNEXTITEM:
      return NextItem(lv, static_cast<int>(static_cast<intptr_t>(m.wParam)), static_cast<UINT>(m.lParam));
    case LVM_GETSELECTEDCOUNT: return OnGetSelectedCount(m);
    case LVM_GETSELECTIONMARK: return lv->mark;
    case LVM_SETSELECTIONMARK: return OnSetSelectionMark(m);
    case LVM_GETITEMRECT:
    case LVM_GETSUBITEMRECT: return OnGetItemRect(m);
    case LVM_HITTEST:
    case LVM_SUBITEMHITTEST: return OnHitTestMessage(m);
    case LVM_ENSUREVISIBLE: return OnEnsureVisible(m);
    case LVM_SCROLL: return OnScrollMessage(m);
    case LVM_REDRAWITEMS: return OnRedrawItems(m);
    case LVM_GETTOPINDEX: return lv->top;
    case LVM_GETCOUNTPERPAGE: return lv->page;
    case LVM_GETHEADER: return reinterpret_cast<LRESULT>(lv->header);
    case LVM_GETEXTENDEDLISTVIEWSTYLE: return static_cast<LRESULT>(lv->exStyle);
    case LVM_SETEXTENDEDLISTVIEWSTYLE: return OnSetExtendedStyle(m);
    case LVM_INSERTCOLUMNW: return InsertColumn(hwnd, lv, index, reinterpret_cast<const LVCOLUMNW*>(m.lParam));
    case LVM_DELETECOLUMN: return DeleteColumn(hwnd, lv, index);
    case LVM_GETCOLUMNW: return GetColumn(lv, index, reinterpret_cast<LVCOLUMNW*>(m.lParam));
    case LVM_SETCOLUMNW: return SetColumn(hwnd, lv, index, reinterpret_cast<const LVCOLUMNW*>(m.lParam));
    case LVM_GETCOLUMNWIDTH: return OnGetColumnWidth(m);
    case LVM_SETCOLUMNWIDTH:
      return SetColumnWidth(hwnd, lv, index, static_cast<int>(static_cast<short>(LOWORD(m.lParam))));
  }
  return DispatchWindow(m);
}

}  // namespace

}  // namespace listview

LRESULT CALLBACK ListViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return RunControl<listview::ListView>(hwnd, message, wParam, lParam, listview::Dispatch, listview::Paint);
}

}  // namespace controls
}  // namespace platform
