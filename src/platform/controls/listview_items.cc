// The list view's rows and columns: inserting, deleting, texts and data,
// states with their notifications, the selection by mouse and keyboard,
// column widths and the header kept in step.
#include <algorithm>
#include <cwctype>

#include "platform/ui/accessibility.h"
#include "platform/controls/listview_internal.h"
#include "platform/kernel/textconv.h"

namespace platform {
namespace controls {
namespace listview {

namespace {

void NotifyChanged(HWND hwnd, ListView* lv, int i, UINT oldState, UINT newState) {
  NMLISTVIEW nm{};
  nm.iItem = i;
  nm.uNewState = newState;
  nm.uOldState = oldState;
  nm.uChanged = LVIF_STATE;
  nm.lParam = ValidRow(lv, i) ? lv->rows[static_cast<size_t>(i)].lParam : 0;
  if ((oldState ^ newState) & LVIS_SELECTED) NotifyAccessibility(AccessibleEvent::kListSelection, hwnd, i);
  if ((newState & ~oldState) & LVIS_FOCUSED) NotifyAccessibility(AccessibleEvent::kListFocusRow, hwnd, i);
  Notify(hwnd, LVN_ITEMCHANGED, &nm.hdr);
}

// Each row inside from..to, in either order, is selected, and unless keepOthers each selected row
// outside it is cleared. For example, anchor 5 and row 2 select rows 2 to 5. Every change goes
// through SetRowState, so each row that actually changes gets its own LVN_ITEMCHANGED, and rows
// already in the wanted state get none.
void SelectRange(HWND hwnd, ListView* lv, int from, int to, bool keepOthers) {
  if (from > to) std::swap(from, to);
  for (int j = 0; j < Count(lv); ++j) {
    bool in = j >= from && j <= to;
    if (in) {
      SetRowState(hwnd, lv, j, LVIS_SELECTED, LVIS_SELECTED);
    } else if (!keepOthers && (lv->rows[static_cast<size_t>(j)].state & LVIS_SELECTED)) {
      SetRowState(hwnd, lv, j, 0, LVIS_SELECTED);
    }
  }
}

// Copies the column's text, width and format into header item col; the header applies only the
// fields named in mask. col must be a valid column, since it is not checked. The text pointer
// refers to the column's own string and is used only during the SendMessageW.
void SyncHeaderItem(ListView* lv, int col, UINT mask) {
  if (!lv->header) return;
  const Column& c = lv->columns[static_cast<size_t>(col)];
  HDITEMW hdi{};
  hdi.mask = mask;
  hdi.pszText = const_cast<LPWSTR>(c.text.c_str());
  hdi.cxy = c.width;
  hdi.fmt = (c.fmt & LVCFMT_JUSTIFYMASK) | HDF_STRING;
  SendMessageW(lv->header, HDM_SETITEMW, static_cast<WPARAM>(col), reinterpret_cast<LPARAM>(&hdi));
}

// The previous object is selected back after measuring, so the context does not keep holding the
// font.
int TextWidth(HDC dc, const std::wstring& text, HFONT font) {
  HGDIOBJ old = SelectObject(dc, FontOr(font));
  SIZE s{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &s);
  SelectObject(dc, old);
  return s.cx;
}

// The result is the widest text of the column over all rows, plus the header's text in the
// header's font when useHeader is set, plus kCellPad on both sides. For example, a widest text of
// 60 gives 68, and no rows without the header give 8. Rows holding fewer texts than col + 1 are
// skipped.
int AutoWidth(const ListView* lv, int col, bool useHeader) {
  // Measured on one memory context for all rows: nothing is drawn.
  HDC dc = CreateCompatibleDC(nullptr);
  int w = 0;
  for (const Row& r : lv->rows)
    if (static_cast<size_t>(col) < r.texts.size()) w = std::max(w, TextWidth(dc, r.texts[static_cast<size_t>(col)], lv->font));
  if (useHeader) {
    HFONT hf = lv->header ? reinterpret_cast<HFONT>(SendMessageW(lv->header, WM_GETFONT, 0, 0)) : lv->font;
    w = std::max(w, TextWidth(dc, lv->columns[static_cast<size_t>(col)].text, hf));
  }
  DeleteDC(dc);
  return w + 2 * kCellPad;
}

// Ctrl with a click or with Space: the row's selection turned over.
void ToggleSelected(HWND hwnd, ListView* lv, int row) {
  bool selected = (lv->rows[static_cast<size_t>(row)].state & LVIS_SELECTED) != 0;
  SetRowState(hwnd, lv, row, selected ? 0 : LVIS_SELECTED, LVIS_SELECTED);
}

}  // namespace

// ---- states and notifications ------------------------------------------------------------

void SetRowState(HWND hwnd, ListView* lv, int i, UINT state, UINT mask) {
  // Only the focused, selected, cut and drop-highlighted bits can change; other bits in mask are
  // ignored. When the result equals the old state, nothing is repainted or notified.
  if (!ValidRow(lv, i)) return;
  mask &= LVIS_FOCUSED | LVIS_SELECTED | LVIS_CUT | LVIS_DROPHILITED;
  Row& row = lv->rows[static_cast<size_t>(i)];
  UINT old = row.state;
  UINT now = (old & ~mask) | (state & mask);
  if (now == old) return;
  // lv->focus is set to i before the old focus row is cleared. The nested call then finds that
  // lv->focus no longer names that row and skips the branch below, so only one row keeps
  // LVIS_FOCUSED and only one notification clears it.
  if ((now & LVIS_FOCUSED) && !(old & LVIS_FOCUSED)) {
    int previous = lv->focus;
    lv->focus = i;
    if (ValidRow(lv, previous) && previous != i) SetRowState(hwnd, lv, previous, 0, LVIS_FOCUSED);
    // Without a focused row the focus mark rings the whole row area.
    if (!ValidRow(lv, previous)) InvalidateRows(hwnd, lv);
  } else if (!(now & LVIS_FOCUSED) && (old & LVIS_FOCUSED) && lv->focus == i) {
    lv->focus = -1;
    InvalidateRows(hwnd, lv);
  }
  // With LVS_SINGLESEL, every other selected row is cleared before this row's state is stored.
  if ((now & LVIS_SELECTED) && !(old & LVIS_SELECTED) && SingleSel(hwnd)) {
    for (int j = 0; j < Count(lv); ++j)
      if (j != i && (lv->rows[static_cast<size_t>(j)].state & LVIS_SELECTED)) SetRowState(hwnd, lv, j, 0, LVIS_SELECTED);
  }
  // The nested calls above send notifications, and what handles them may remove rows, so the index
  // is checked again before it is written.
  if (!ValidRow(lv, i)) return;
  // The state is stored before the repaint and the notification, so a handler that reads it back
  // sees the new value.
  lv->rows[static_cast<size_t>(i)].state = now;
  InvalidateRow(hwnd, lv, i);
  NotifyChanged(hwnd, lv, i, old, now);
}

// Clearing runs first and selecting last; with keep -1 (or any invalid row) the whole selection is
// simply cleared.
void SelectOnly(HWND hwnd, ListView* lv, int keep) {
  for (int j = 0; j < Count(lv); ++j)
    if (j != keep && (lv->rows[static_cast<size_t>(j)].state & LVIS_SELECTED)) SetRowState(hwnd, lv, j, 0, LVIS_SELECTED);
  if (ValidRow(lv, keep)) SetRowState(hwnd, lv, keep, LVIS_SELECTED, LVIS_SELECTED);
}

void SetFocusRow(HWND hwnd, ListView* lv, int i) { SetRowState(hwnd, lv, i, LVIS_FOCUSED, LVIS_FOCUSED); }

// A row matches only if it has every wanted bit. With neither flag, want is 0 and the next row
// matches. The start row itself is skipped, but a negative start searching down begins at row 0.
// Searching up from a negative start finds nothing. For example, start 3 with LVNI_SELECTED and
// rows 4 and 6 selected gives 4.
int NextItem(const ListView* lv, int start, UINT flags) {
  UINT want = 0;
  if (flags & LVNI_SELECTED) want |= LVIS_SELECTED;
  if (flags & LVNI_FOCUSED) want |= LVIS_FOCUSED;
  int step = (flags & LVNI_ABOVE) ? -1 : 1;
  int i = start < 0 ? (step > 0 ? 0 : -1) : start + step;
  if (start < 0 && step < 0) return -1;
  for (; i >= 0 && i < Count(lv); i += step)
    if ((lv->rows[static_cast<size_t>(i)].state & want) == want) return i;
  return -1;
}

void PressSelect(HWND hwnd, ListView* lv, int row, UINT keys) {
  bool ctrl = (keys & MK_CONTROL) != 0, shift = (keys & MK_SHIFT) != 0;
  bool single = SingleSel(hwnd);
  // A press outside every row clears the selection, unless Ctrl or Shift is held.
  if (row < 0) {
    if (!ctrl && !shift) SelectOnly(hwnd, lv, -1);
    return;
  }
  // Shift selects from an anchor to the row: the mark, else the focused row, else the row itself.
  // Ctrl keeps the rows outside the range. The mark stays, so mark 2 and Shift-clicks on 7 and
  // then 4 select 2 to 7 and then 2 to 4. With LVS_SINGLESEL, Shift and Ctrl fall through to a
  // plain press.
  if (shift && !single) {
    int anchor = ValidRow(lv, lv->mark) ? lv->mark : ValidRow(lv, lv->focus) ? lv->focus : row;
    lv->mark = anchor;
    SelectRange(hwnd, lv, anchor, row, ctrl);
  } else if (ctrl && !single) {
    ToggleSelected(hwnd, lv, row);
    lv->mark = row;
  } else {
    SelectOnly(hwnd, lv, row);
    lv->mark = row;
  }
  // In every case the pressed row takes the focus and is scrolled fully into view.
  SetFocusRow(hwnd, lv, row);
  EnsureVisible(hwnd, lv, row, false);
}

// ---- keyboard ----------------------------------------------------------------------------------

void KeyDown(HWND hwnd, ListView* lv, UINT vk) {
  NMLVKEYDOWN nk{};
  nk.wVKey = static_cast<WORD>(vk);
  // LVN_KEYDOWN goes out for every key, even in an empty list. Its handler may destroy the window,
  // hence the IsWindow check.
  Notify(hwnd, LVN_KEYDOWN, &nk.hdr);
  if (!IsWindow(hwnd) || Count(lv) == 0) return;
  bool ctrl = GetKeyState(VK_CONTROL) < 0, shift = GetKeyState(VK_SHIFT) < 0;
  bool single = SingleSel(hwnd);
  int n = Count(lv);
  int cur = ValidRow(lv, lv->focus) ? lv->focus : -1;
  int target;
  switch (vk) {
    // With no focused row, Up and Down both go to row 0.
    case VK_UP: target = cur <= 0 ? 0 : cur - 1; break;
    case VK_DOWN: target = cur < 0 ? 0 : std::min(cur + 1, n - 1); break;
    case VK_HOME: target = 0; break;
    case VK_END: target = n - 1; break;
    case VK_PRIOR:
      // A focus inside the page but below its top goes to the page's top row, otherwise one page
      // minus one row up. For example, with top 10 and page 5, focus 12 goes to 10, and focus 10
      // goes to 6.
      target = (cur > lv->top && cur < lv->top + lv->page) ? lv->top : std::max(0, cur - (lv->page - 1));
      break;
    case VK_NEXT: {
      // For example, with top 10, page 5 and 100 rows, last is 14. Focus 11 goes to 14, focus 14
      // goes to 18, and no focus goes to 4.
      int last = std::min(n - 1, lv->top + lv->page - 1);
      target = (cur >= lv->top && cur < last) ? last : std::min(n - 1, std::max(cur, 0) + lv->page - 1);
      break;
    }
    // Space changes only the selection: it toggles the focused row with Ctrl in a multi-selection
    // list, otherwise it selects that row alone. The focus and the scroll position stay.
    case VK_SPACE:
      if (cur < 0) return;
      if (ctrl && !single) {
        ToggleSelected(hwnd, lv, cur);
      } else {
        SelectOnly(hwnd, lv, cur);
      }
      lv->mark = cur;
      return;
    // Ctrl+A selects every row, each with its own notification; a plain A is ignored.
    case 'A':
      if (ctrl && !single) {
        for (int j = 0; j < n; ++j) SetRowState(hwnd, lv, j, LVIS_SELECTED, LVIS_SELECTED);
      }
      return;
    default:
      return;
  }
  // The range replaces the whole selection, since keepOthers is false. The anchor falls back to
  // the old focus, then to the target.
  if (shift && !single) {
    int anchor = ValidRow(lv, lv->mark) ? lv->mark : cur >= 0 ? cur : target;
    lv->mark = anchor;
    SelectRange(hwnd, lv, anchor, target, false);
  } else if (ctrl && !single) {
    // The focus moves alone; Ctrl+Space selects.
  } else {
    SelectOnly(hwnd, lv, target);
    lv->mark = target;
  }
  // Every navigation key ends here: the target gets the focus and is scrolled fully into view.
  SetFocusRow(hwnd, lv, target);
  EnsureVisible(hwnd, lv, target, false);
}

// ---- rows and columns ----------------------------------------------------------------------------

void UpdateRowHeight(ListView* lv) { lv->rowHeight = FontHeight(lv->font) + kRowPad; }

int InsertRow(HWND hwnd, ListView* lv, const LVITEMW* item) {
  // Only the row's item (sub-item 0) can be inserted. Its texts start with one slot per column, at
  // least one.
  if (!item || item->iSubItem != 0) return -1;
  Row row;
  row.texts.resize(std::max<size_t>(1, lv->columns.size()));
  if ((item->mask & LVIF_TEXT) && item->pszText && item->pszText != LPSTR_TEXTCALLBACKW) row.texts[0] = item->pszText;
  if (item->mask & LVIF_PARAM) row.lParam = item->lParam;
  if (item->mask & LVIF_IMAGE) row.image = item->iImage;
  if (item->mask & LVIF_INDENT) row.indent = item->iIndent;
  UINT state = (item->mask & LVIF_STATE) ? (item->state & item->stateMask) : 0;
  // The position is clamped into 0..Count: for example, 50 with 3 rows gives 3, and a negative
  // value gives 0.
  int at = std::max(0, std::min(item->iItem, Count(lv)));
  DWORD style = StyleOf(hwnd);
  // A sorted style ignores iItem and scans for the first row that should follow the new one,
  // comparing case-insensitively through towlower. In both directions, equal texts keep the new
  // row after the existing ones.
  if (style & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) {
    bool asc = (style & LVS_SORTASCENDING) != 0;
    auto less = [](const std::wstring& a, const std::wstring& b) {
      return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                          [](wchar_t x, wchar_t y) { return std::towlower(x) < std::towlower(y); });
    };
    at = 0;
    while (at < Count(lv)) {
      const std::wstring& t = lv->rows[static_cast<size_t>(at)].texts[0];
      if (asc ? less(row.texts[0], t) : less(t, row.texts[0])) break;
      ++at;
    }
  }
  lv->rows.insert(lv->rows.begin() + at, std::move(row));
  // The focus and the mark are shifted so that they still name the same rows.
  if (lv->focus >= at) ++lv->focus;
  if (lv->mark >= at) ++lv->mark;
  Layout(hwnd, lv, false);
  InvalidateRows(hwnd, lv);
  NotifyAccessibility(AccessibleEvent::kListRows, hwnd);
  NMLISTVIEW nm{};
  nm.iItem = at;
  nm.lParam = lv->rows[static_cast<size_t>(at)].lParam;
  Notify(hwnd, LVN_INSERTITEM, &nm.hdr);
  // If the parent destroyed the window in its LVN_INSERTITEM handler, -1 is returned.
  if (!IsWindow(hwnd)) return -1;
  // The state is applied after the insert notification, so any LVN_ITEMCHANGED follows
  // LVN_INSERTITEM.
  if (state) SetRowState(hwnd, lv, at, state, item->stateMask);
  return at;
}

BOOL DeleteRow(HWND hwnd, ListView* lv, int i) {
  if (!ValidRow(lv, i)) return FALSE;
  NMLISTVIEW nm{};
  nm.iItem = i;
  nm.lParam = lv->rows[static_cast<size_t>(i)].lParam;
  // The parent is told before the row is erased, so the row's lParam is still valid. Its handler
  // may change the rows or destroy the window, hence the second check.
  Notify(hwnd, LVN_DELETEITEM, &nm.hdr);
  if (!IsWindow(hwnd) || !ValidRow(lv, i)) return FALSE;
  lv->rows.erase(lv->rows.begin() + i);
  // A deleted focus or mark becomes -1; one after the deleted row moves down by one.
  if (lv->focus == i) lv->focus = -1;
  else if (lv->focus > i) --lv->focus;
  if (lv->mark == i) lv->mark = -1;
  else if (lv->mark > i) --lv->mark;
  Layout(hwnd, lv, false);
  InvalidateRows(hwnd, lv);
  NotifyAccessibility(AccessibleEvent::kListRows, hwnd);
  return TRUE;
}

BOOL DeleteAll(HWND hwnd, ListView* lv) {
  // There is a single notification with iItem -1 and none per row. The scroll position also
  // returns to the top.
  NMLISTVIEW nm{};
  nm.iItem = -1;
  Notify(hwnd, LVN_DELETEALLITEMS, &nm.hdr);
  if (!IsWindow(hwnd)) return FALSE;
  const bool hadRows = !lv->rows.empty();
  lv->rows.clear();
  lv->focus = lv->mark = -1;
  lv->top = 0;
  Layout(hwnd, lv, false);
  InvalidateRows(hwnd, lv);
  // Emptying an empty list changes nothing a screen reader could tell.
  if (hadRows) NotifyAccessibility(AccessibleEvent::kListRows, hwnd);
  return TRUE;
}

BOOL SetColumnWidth(HWND hwnd, ListView* lv, int col, int width) {
  if (col < 0 || col >= static_cast<int>(lv->columns.size())) return FALSE;
  // The two autosize codes are replaced by measured widths, and other negative widths become 0.
  // Only the width is sent to the header.
  if (width == LVSCW_AUTOSIZE || width == LVSCW_AUTOSIZE_USEHEADER)
    width = AutoWidth(lv, col, width == LVSCW_AUTOSIZE_USEHEADER);
  lv->columns[static_cast<size_t>(col)].width = std::max(0, width);
  SyncHeaderItem(lv, col, HDI_WIDTH);
  Layout(hwnd, lv, false);
  InvalidateRows(hwnd, lv);
  return TRUE;
}

int InsertColumn(HWND hwnd, ListView* lv, int at, const LVCOLUMNW* col) {
  if (!col) return -1;
  at = std::max(0, std::min(at, static_cast<int>(lv->columns.size())));
  Column c;
  if ((col->mask & LVCF_TEXT) && col->pszText) c.text = col->pszText;
  if (col->mask & LVCF_WIDTH) c.width = std::max(0, col->cx);
  if (col->mask & LVCF_FMT) c.fmt = col->fmt;
  // Without LVCF_SUBITEM, the column's sub-item is its position.
  c.subItem = (col->mask & LVCF_SUBITEM) ? col->iSubItem : at;
  lv->columns.insert(lv->columns.begin() + at, c);
  // Each row's texts from at onward shift right, so every text stays under its column. Rows
  // holding fewer than at texts are left as they are.
  for (Row& r : lv->rows)
    if (static_cast<size_t>(at) <= r.texts.size()) r.texts.insert(r.texts.begin() + at, std::wstring());
  if (lv->header) {
    HDITEMW hdi{};
    hdi.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
    hdi.pszText = const_cast<LPWSTR>(c.text.c_str());
    hdi.cxy = c.width;
    hdi.fmt = (c.fmt & LVCFMT_JUSTIFYMASK) | HDF_STRING;
    SendMessageW(lv->header, HDM_INSERTITEMW, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&hdi));
  }
  // The header is asked for its place again whenever its items change, so
  // that a header class that scales its height is heard once the columns
  // exist.
  Layout(hwnd, lv, true);
  InvalidateRows(hwnd, lv);
  return at;
}

BOOL DeleteColumn(HWND hwnd, ListView* lv, int at) {
  if (at < 0 || at >= static_cast<int>(lv->columns.size())) return FALSE;
  lv->columns.erase(lv->columns.begin() + at);
  // Texts of later columns shift left with their columns.
  for (Row& r : lv->rows)
    if (static_cast<size_t>(at) < r.texts.size()) r.texts.erase(r.texts.begin() + at);
  if (lv->header) SendMessageW(lv->header, HDM_DELETEITEM, static_cast<WPARAM>(at), 0);
  Layout(hwnd, lv, true);
  InvalidateRows(hwnd, lv);
  return TRUE;
}

BOOL GetColumn(const ListView* lv, int at, LVCOLUMNW* col) {
  if (!col || at < 0 || at >= static_cast<int>(lv->columns.size())) return FALSE;
  const Column& c = lv->columns[static_cast<size_t>(at)];
  if (col->mask & LVCF_FMT) col->fmt = c.fmt;
  if (col->mask & LVCF_WIDTH) col->cx = c.width;
  if (col->mask & LVCF_SUBITEM) col->iSubItem = c.subItem;
  // iOrder is always the column's position, since the columns keep their order.
  if (col->mask & LVCF_ORDER) col->iOrder = at;
  if (col->mask & LVCF_TEXT) CopyTextOut(c.text, col->pszText, col->cchTextMax);
  return TRUE;
}

BOOL SetColumn(HWND hwnd, ListView* lv, int at, const LVCOLUMNW* col) {
  if (!col || at < 0 || at >= static_cast<int>(lv->columns.size())) return FALSE;
  Column& c = lv->columns[static_cast<size_t>(at)];
  UINT mask = 0;
  // mask gathers just the header fields that changed; the sub-item is not sent to the header. A
  // null text pointer leaves the text as it is.
  if ((col->mask & LVCF_TEXT) && col->pszText) c.text = col->pszText, mask |= HDI_TEXT;
  if (col->mask & LVCF_WIDTH) c.width = std::max(0, col->cx), mask |= HDI_WIDTH;
  if (col->mask & LVCF_FMT) c.fmt = col->fmt, mask |= HDI_FORMAT;
  if (col->mask & LVCF_SUBITEM) c.subItem = col->iSubItem;
  if (mask) SyncHeaderItem(lv, at, mask);
  Layout(hwnd, lv, false);
  InvalidateRows(hwnd, lv);
  return TRUE;
}

std::wstring* TextOf(ListView* lv, int row, int sub) {
  // Sub-items above 4095 are refused. Below that, the row's texts grow on demand, so even reading
  // a sub-item can lengthen a row. The pointer is good only until rows or texts are resized.
  if (!ValidRow(lv, row) || sub < 0 || sub > 4095) return nullptr;
  Row& r = lv->rows[static_cast<size_t>(row)];
  if (static_cast<size_t>(sub) >= r.texts.size()) r.texts.resize(static_cast<size_t>(sub) + 1);
  return &r.texts[static_cast<size_t>(sub)];
}

BOOL GetItem(ListView* lv, LVITEMW* item) {
  if (!item || !ValidRow(lv, item->iItem)) return FALSE;
  Row& r = lv->rows[static_cast<size_t>(item->iItem)];
  // A sub-item out of range fails the whole call, and the other fields are not filled in.
  if (item->mask & LVIF_TEXT) {
    std::wstring* t = TextOf(lv, item->iItem, item->iSubItem);
    if (!t) return FALSE;
    CopyTextOut(*t, item->pszText, item->cchTextMax);
  }
  if (item->mask & LVIF_STATE) item->state = r.state & item->stateMask;
  if (item->mask & LVIF_PARAM) item->lParam = r.lParam;
  if (item->mask & LVIF_IMAGE) item->iImage = r.image;
  if (item->mask & LVIF_INDENT) item->iIndent = r.indent;
  return TRUE;
}

BOOL SetItem(HWND hwnd, ListView* lv, const LVITEMW* item) {
  if (!item || !ValidRow(lv, item->iItem)) return FALSE;
  if (item->mask & LVIF_TEXT) {
    std::wstring* t = TextOf(lv, item->iItem, item->iSubItem);
    if (!t) return FALSE;
    *t = item->pszText && item->pszText != LPSTR_TEXTCALLBACKW ? item->pszText : L"";
  }
  Row& r = lv->rows[static_cast<size_t>(item->iItem)];
  if (item->mask & LVIF_PARAM) r.lParam = item->lParam;
  if (item->mask & LVIF_IMAGE) r.image = item->iImage;
  if (item->mask & LVIF_INDENT) r.indent = item->iIndent;
  InvalidateRow(hwnd, lv, item->iItem);
  // Only a text change is reported to accessibility.
  if (item->mask & LVIF_TEXT) NotifyAccessibility(AccessibleEvent::kListRows, hwnd);
  // The state is applied last, so the LVN_ITEMCHANGED it may send sees the row's other fields
  // already set.
  if (item->mask & LVIF_STATE) SetRowState(hwnd, lv, item->iItem, item->state, item->stateMask);
  return TRUE;
}

LRESULT OnHeaderNotify(HWND hwnd, ListView* lv, NMHDR* nm) {
  auto* hn = reinterpret_cast<NMHEADERW*>(nm);
  // A width the header reports, for example from dragging a divider, is stored as it is, clamped
  // at 0, and not sent back to the header.
  if (nm->code == HDN_ITEMCHANGEDW && hn->pitem && (hn->pitem->mask & HDI_WIDTH) && hn->iItem >= 0 &&
      hn->iItem < static_cast<int>(lv->columns.size())) {
    lv->columns[static_cast<size_t>(hn->iItem)].width = std::max(0, hn->pitem->cxy);
    Layout(hwnd, lv, false);
    InvalidateRows(hwnd, lv);
  } else if (nm->code == HDN_ITEMCLICKW) {
    // A header click becomes LVN_COLUMNCLICK with no row (iItem -1) and the column in iSubItem.
    NMLISTVIEW lvn{};
    lvn.iItem = -1;
    lvn.iSubItem = hn->iItem;
    Notify(hwnd, LVN_COLUMNCLICK, &lvn.hdr);
  } else if (nm->code == HDN_DIVIDERDBLCLICKW && hn->iItem >= 0) {
    // A double click on a divider fits the column to its widest text, the header's text included.
    // SetColumnWidth then sends the new width to the header.
    SetColumnWidth(hwnd, lv, hn->iItem, LVSCW_AUTOSIZE_USEHEADER);
  }
  return 0;
}

}  // namespace listview
}  // namespace controls
}  // namespace platform
