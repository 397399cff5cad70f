// The list view's layout (header, scroll bars, the rows' area), scrolling,
// hit testing, item rectangles and painting.
#include <algorithm>
#include <climits>

#include "platform/controls/listview_internal.h"

namespace platform {
namespace controls {
namespace listview {

namespace {

// Moves or resizes the child only when its position in its parent's client area or its size
// differs, and shows or hides it only when its visibility differs. Unchanged children get no
// SetWindowPos or ShowWindow call at all. SW_SHOWNA shows the child without activating it.
void PlaceChild(HWND child, int x, int y, int cx, int cy, bool show) {
  RECT r;
  GetWindowRect(child, &r);
  POINT o{r.left, r.top};
  ScreenToClient(GetParent(child), &o);
  bool visible = (GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE) != 0;
  if (o.x != x || o.y != y || r.right - r.left != cx || r.bottom - r.top != cy)
    SetWindowPos(child, nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
  if (show != visible) ShowWindow(child, show ? SW_SHOWNA : SW_HIDE);
}

// Asks the header for its place (the rows start below what it answers).
void LayoutHeader(HWND hwnd, ListView* lv, const RECT& client) {
  // Both are reset before the early returns, so a list with no header or outside report view has
  // its rows start at 0 and a zero headerPos.cy, which Layout reads as "hide the header".
  lv->rowsTop = 0;
  lv->headerPos = WINDOWPOS{};
  if (!lv->header) return;
  if (!Report(hwnd) || (StyleOf(hwnd) & LVS_NOCOLUMNHEADER)) return;
  RECT r = client;
  WINDOWPOS pos{};
  HDLAYOUT layout{&r, &pos};
  // HDM_LAYOUT moves r.top down by the header's height, so the difference from client.top becomes
  // the rows' top, clamped to at least 0.
  if (SendMessageW(lv->header, HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(&layout))) {
    lv->headerPos = pos;
    lv->rowsTop = std::max<LONG>(0, r.top - client.top);
  }
}

// The column under x (content coordinates), or -1.
int ColumnAt(const ListView* lv, int x) {
  // Columns sit side by side from 0 in vector order, each covering [left, right). With widths 100
  // and 50, x = 100 is column 1 and x = 150 is -1. A zero-width column never matches.
  int left = 0;
  for (size_t i = 0; i < lv->columns.size(); ++i) {
    int right = left + lv->columns[i].width;
    if (x >= left && x < right) return static_cast<int>(i);
    left = right;
  }
  return -1;
}

}  // namespace

// ---- layout ------------------------------------------------------------------------

void Layout(HWND hwnd, ListView* lv, bool full) {
  // Guards against reentry, since the SetWindowPos with SWP_FRAMECHANGED below sends messages to
  // this window that can reach Layout again.
  if (lv->inLayout) return;
  lv->inLayout = true;
  RECT c;
  GetClientRect(hwnd, &c);
  // The header is asked again only for a full layout or after the layout was marked invalid; pass
  // changes below redo it on their own.
  if (full || !lv->layoutValid) LayoutHeader(hwnd, lv, c);
  lv->layoutValid = true;
  int bw = BarThickness();
  bool report = Report(hwnd);
  bool v = false, h = false;
  // Up to two passes, because changing the bars can change the client rectangle, which can change
  // which bars are needed and where the header goes.
  for (int pass = 0; pass < 2; ++pass) {
    long long totalH = static_cast<long long>(Count(lv)) * lv->rowHeight;
    int totalW = TotalWidth(lv);
    int availH = static_cast<int>(c.bottom) - lv->rowsTop;
    v = h = false;
    if (report && !(StyleOf(hwnd) & LVS_NOSCROLL)) {
      // With availH 200, totalH 210 and totalW 300 in a client 310 wide with bw 17: v is true,
      // then h is true since 300 > 293. When only h holds at first, its bar takes bw off the
      // height, so v is checked again: totalH 190 against 183 turns v on.
      v = totalH > availH;
      h = totalW > c.right - (v ? bw : 0);
      if (h && !v) v = totalH > availH - bw;
    }
    DWORD want = (v ? WS_VSCROLL : 0) | (h ? WS_HSCROLL : 0);
    // The wanted bars were already requested and written to the style, so the decision stands.
    if (want == lv->requestedBars) break;
    lv->requestedBars = want;
    DWORD style = StyleOf(hwnd);
    // The scroll bits are swapped in the style and SWP_FRAMECHANGED makes the window recompute its
    // frame, which may change the client rectangle read next.
    SetWindowLongW(hwnd, GWL_STYLE, static_cast<LONG>((style & ~(WS_VSCROLL | WS_HSCROLL)) | want));
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Messages sent during SetWindowPos may have destroyed the window.
    if (!IsWindow(hwnd)) return;
    RECT now;
    GetClientRect(hwnd, &now);
    // An unchanged client rectangle means the decision holds. Otherwise the loop decides again on
    // the new rectangle with the header laid out afresh.
    if (EqualRect(&now, &c)) break;
    c = now;
    LayoutHeader(hwnd, lv, c);
  }
  DWORD style = StyleOf(hwnd);
  // A bar counts as shown only if it was wanted and its style bit is still set after the frame
  // change.
  lv->vShown = v && (style & WS_VSCROLL);
  lv->hShown = h && (style & WS_HSCROLL);
  // The rows' area lies below the header and stops short of any shown bar. The next two lines keep
  // its height and width from going negative.
  lv->area = RECT{0, lv->rowsTop, c.right - (lv->vShown ? bw : 0), c.bottom - (lv->hShown ? bw : 0)};
  if (lv->area.bottom < lv->area.top) lv->area.bottom = lv->area.top;
  if (lv->area.right < 0) lv->area.right = 0;
  int areaH = lv->area.bottom - lv->area.top;
  int areaW = lv->area.right - lv->area.left;
  // Whole rows that fit, at least 1, with rowHeight 0 treated as 1. For example, 183 pixels at 20
  // per row gives 9.
  lv->page = std::max(1, areaH / std::max(1, lv->rowHeight));
  // With 50 rows and a page of 9, the last top is 41. Without a vertical bar the top is forced to
  // 0, and hpos below likewise.
  int maxTop = lv->vShown ? std::max(0, Count(lv) - lv->page) : 0;
  lv->top = std::max(0, std::min(lv->top, maxTop));
  int maxH = lv->hShown ? std::max(0, TotalWidth(lv) - areaW) : 0;
  lv->hpos = std::max(0, std::min(lv->hpos, maxH));

  if (lv->vbar) {
    // The range is 0..Count-1 with the page in rows, so the bar's highest position (Count - page)
    // matches maxTop. The horizontal bar does the same in pixels.
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, Count(lv) - 1),
                  static_cast<UINT>(lv->page), lv->top, 0};
    SetScrollInfo(lv->vbar, SB_CTL, &si, TRUE);
    // The vertical bar runs the full height beside the header and stops above the horizontal bar.
    // Paint fills the corner square.
    PlaceChild(lv->vbar, c.right - bw, 0, bw, c.bottom - (lv->hShown ? bw : 0), lv->vShown);
  }
  if (lv->hbar) {
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, TotalWidth(lv) - 1),
                  static_cast<UINT>(std::max(0, areaW)), lv->hpos, 0};
    SetScrollInfo(lv->hbar, SB_CTL, &si, TRUE);
    PlaceChild(lv->hbar, 0, c.bottom - bw, c.right - (lv->vShown ? bw : 0), bw, lv->hShown);
  }
  if (lv->header) {
    bool show = report && !(style & LVS_NOCOLUMNHEADER) && lv->headerPos.cy > 0;
    if (show) {
      // The header is shifted left by hpos and widened by the same amount, so its columns line up
      // with the scrolled cells while its right edge stays at the area's right.
      PlaceChild(lv->header, lv->headerPos.x - lv->hpos, lv->headerPos.y, areaW + lv->hpos, lv->headerPos.cy, true);
    } else {
      // A hidden header is still given a size, clamped to be non-negative.
      PlaceChild(lv->header, 0, 0, std::max(0, areaW), std::max(0, lv->headerPos.cy), false);
    }
  }
  lv->inLayout = false;
}

// Only the rows' area is invalidated; the header and bars are separate windows.
void InvalidateRows(HWND hwnd, ListView* lv) { InvalidateRect(hwnd, &lv->area, TRUE); }

void InvalidateRow(HWND hwnd, ListView* lv, int i) {
  // Rows top..top+page count as on screen; the extra one is the partly shown row below the last
  // whole one. With top 10 and page 9 that is rows 10..19.
  if (i < lv->top || i >= lv->top + lv->page + 1) return;
  int y = lv->area.top + (i - lv->top) * lv->rowHeight;
  RECT r{lv->area.left, y, lv->area.right, y + lv->rowHeight};
  RECT clip;
  // The row is clipped to the area, so a partly shown last row does not invalidate the strip
  // beneath it.
  if (IntersectRect(&clip, &r, &lv->area)) InvalidateRect(hwnd, &clip, TRUE);
}

// ---- scrolling ---------------------------------------------------------------------

void ScrollTo(HWND hwnd, ListView* lv, int top) {
  // The same bound as Layout. An unchanged top returns early, with no bar update and no repaint.
  int maxTop = lv->vShown ? std::max(0, Count(lv) - lv->page) : 0;
  top = std::max(0, std::min(top, maxTop));
  if (top == lv->top) return;
  lv->top = top;
  if (lv->vbar) SetScrollPos(lv->vbar, SB_CTL, top, TRUE);
  InvalidateRows(hwnd, lv);
}

void ScrollHorzTo(HWND hwnd, ListView* lv, int x) {
  int areaW = lv->area.right - lv->area.left;
  int maxH = lv->hShown ? std::max(0, TotalWidth(lv) - areaW) : 0;
  x = std::max(0, std::min(x, maxH));
  if (x == lv->hpos) return;
  lv->hpos = x;
  if (lv->hbar) SetScrollPos(lv->hbar, SB_CTL, x, TRUE);
  // The header follows the horizontal scroll the same way Layout places it, but only while it is
  // visible.
  if (lv->header && IsWindowVisible(lv->header))
    PlaceChild(lv->header, lv->headerPos.x - x, lv->headerPos.y, areaW + x, lv->headerPos.cy, true);
  InvalidateRows(hwnd, lv);
}

void EnsureVisible(HWND hwnd, ListView* lv, int i, bool partialOk) {
  if (!ValidRow(lv, i)) return;
  // A row above the top becomes the first row. A row at or past top+page becomes the last whole
  // row: with page 9 and i 25, the new top is 17.
  if (i < lv->top) {
    ScrollTo(hwnd, lv, i);
  } else if (i >= lv->top + lv->page) {
    int areaH = lv->area.bottom - lv->area.top;
    // The row is partly shown when it starts inside the area. With area height 183, row height 20,
    // top 10 and i 19: 180 < 183, so with partialOk nothing scrolls.
    bool partlyShown = (i - lv->top) * lv->rowHeight < areaH;
    if (!(partialOk && partlyShown)) ScrollTo(hwnd, lv, i - lv->page + 1);
  }
}

// ---- hit testing and item rectangles ---------------------------------------------------

int HitTest(HWND hwnd, const ListView* lv, POINT p, UINT* flags, int* subItem) {
  RECT c;
  GetClientRect(hwnd, &c);
  *subItem = -1;
  // Points outside the client area are sorted left, right, above and below in that order. ABOVE
  // also covers the header strip above the rows.
  if (p.x < 0) return *flags = LVHT_TOLEFT, -1;
  if (p.x >= c.right) return *flags = LVHT_TORIGHT, -1;
  if (p.y < lv->area.top) return *flags = LVHT_ABOVE, -1;
  if (p.y >= c.bottom) return *flags = LVHT_BELOW, -1;
  *flags = LVHT_NOWHERE;
  // Points in the bar strips or in any view other than report hit no row and keep LVHT_NOWHERE.
  if (p.x >= lv->area.right || p.y >= lv->area.bottom || !Report(hwnd)) return -1;
  // The row comes from y and the column from x shifted into content coordinates by hpos. subItem
  // is reported even when the row turns out invalid.
  int row = lv->top + (p.y - lv->area.top) / std::max(1, lv->rowHeight);
  int x = p.x + lv->hpos;
  int col = ColumnAt(lv, x);
  *subItem = col;
  if (!ValidRow(lv, row) || col < 0) return -1;
  bool fullRow = (lv->exStyle & LVS_EX_FULLROWSELECT) != 0;
  // Without full-row selection, only the first column counts as the item.
  if (!fullRow && col != 0) return -1;
  *flags = LVHT_ONITEMLABEL;
  return row;
}

void FillActivate(HWND hwnd, const ListView* lv, NMITEMACTIVATE* nm, POINT p) {
  *nm = NMITEMACTIVATE{};
  UINT flags = 0;
  int sub = -1;
  nm->iItem = HitTest(hwnd, lv, p, &flags, &sub);
  nm->iSubItem = std::max(0, sub);
  nm->ptAction = p;
  nm->uKeyFlags = KeyFlags();
  if (ValidRow(lv, nm->iItem)) {
    nm->uNewState = lv->rows[static_cast<size_t>(nm->iItem)].state;
    nm->lParam = lv->rows[static_cast<size_t>(nm->iItem)].lParam;
  }
}

BOOL ItemRect(HWND hwnd, const ListView* lv, int row, int sub, int code, RECT* out) {
  // Rectangles are in client coordinates and are not clipped: rows above the top get negative y.
  // With hpos 30, columns 100 and 50, area.top 24, row height 20 and row top+2, y is 64, bounds is
  // {-30,64,120,84} and the label ends at 70.
  if (!out || !ValidRow(lv, row)) return FALSE;
  int y = lv->area.top + (row - lv->top) * lv->rowHeight;
  int x0 = lv->area.left - lv->hpos;
  RECT bounds{x0, y, x0 + TotalWidth(lv), y + lv->rowHeight};
  RECT label = bounds;
  if (!lv->columns.empty()) label.right = label.left + lv->columns[0].width;
  // A subitem's rectangle is its own cell. Its icon rectangle has zero width at the cell's left,
  // as does the item's icon, since no icons are drawn.
  if (sub > 0) {
    if (sub >= static_cast<int>(lv->columns.size())) return FALSE;
    int left = x0 + ColumnLeft(lv, sub);
    *out = RECT{left, y, left + lv->columns[static_cast<size_t>(sub)].width, y + lv->rowHeight};
    if (code == LVIR_ICON) out->right = out->left;
    return TRUE;
  }
  switch (code) {
    case LVIR_BOUNDS: *out = bounds; break;
    case LVIR_ICON: *out = RECT{label.left, y, label.left, y + lv->rowHeight}; break;
    case LVIR_LABEL: *out = label; break;
    // The selectable part is the whole row under full-row selection, else the first column,
    // matching what Paint fills.
    case LVIR_SELECTBOUNDS: *out = (lv->exStyle & LVS_EX_FULLROWSELECT) ? bounds : label; break;
    default: return FALSE;
  }
  return TRUE;
}

// ---- painting ---------------------------------------------------------------------------------------

// The parent's text for an empty list, wrapped inside the row area less the
// cell padding, from the top; nothing when the parent does not answer.
void DrawEmptyMarkup(HWND hwnd, const ListView* lv, HDC dc) {
  NMLVEMPTYMARKUP markup{};
  // The parent fills the buffer. The last character is forced to a terminator so DrawTextW with -1
  // stops inside it.
  if (!Notify(hwnd, LVN_GETEMPTYMARKUP, &markup.hdr)) return;
  markup.szMarkup[L_MAX_URL_LENGTH - 1] = L'\0';
  RECT t = lv->area;
  InflateRect(&t, -kCellPad, 0);
  // Padding is taken from the sides and top only; the text wraps downward.
  t.top += kCellPad;
  if (t.right <= t.left || t.bottom <= t.top) return;
  UINT align = (markup.dwFlags & EMF_CENTERED) ? DT_CENTER : DT_LEFT;
  ::DrawTextW(dc, markup.szMarkup, -1, &t, align | DT_WORDBREAK | DT_NOPREFIX);
}

void Paint(HWND hwnd, ListView* lv, HDC dc, const RECT& dirty) {
  RECT c;
  GetClientRect(hwnd, &c);
  bool enabled = IsWindowEnabled(hwnd) != FALSE;
  // CLR_NONE paints the theme's window colour.
  COLORREF bk = lv->bkColor == CLR_NONE ? look::kWindow : lv->bkColor;
  RECT fill;
  if (IntersectRect(&fill, &dirty, &lv->area)) FillSolid(dc, fill, bk);
  // When both bars show, the square between them belongs to neither, so it is filled here with the
  // track colour.
  if (lv->vShown && lv->hShown) {
    int bw = BarThickness();
    FillSolid(dc, RECT{c.right - bw, c.bottom - bw, c.right, c.bottom}, look::kTrack);
  }
  // Background and corner are painted before this return, so an empty or non-report list still
  // gets them. fill becomes dirty ∩ area for the loops below.
  if (!Report(hwnd) || lv->rowHeight <= 0 || !IntersectRect(&fill, &dirty, &lv->area)) return;

  // The clip keeps text and lines inside the rows' area. SaveDC and RestoreDC undo the clip, and
  // the font is put back at the end.
  int saved = SaveDC(dc);
  IntersectClipRect(dc, lv->area.left, lv->area.top, lv->area.right, lv->area.bottom);
  HGDIOBJ oldFont = SelectObject(dc, FontOr(lv->font));
  SetBkMode(dc, TRANSPARENT);
  // Disabled gray wins over any set colour; CLR_DEFAULT means the theme's text colour.
  COLORREF text = !enabled ? look::kGrayText : lv->textColor == CLR_DEFAULT ? look::kText : lv->textColor;
  SetTextColor(dc, text);
  if (Count(lv) == 0) DrawEmptyMarkup(hwnd, lv, dc);
  bool focused = GetFocus() == hwnd;
  bool fullRow = (lv->exStyle & LVS_EX_FULLROWSELECT) != 0;
  bool grid = (lv->exStyle & LVS_EX_GRIDLINES) != 0;
  bool ownerDraw = (StyleOf(hwnd) & LVS_OWNERDRAWFIXED) != 0;
  int x0 = lv->area.left - lv->hpos;
  int totalW = TotalWidth(lv);
  // These are the rows overlapping fill, with the end rounded up. For area.top 24, row height 20,
  // top 10 and fill 50..90, first is 11 and last is 14, so rows 11..13 are drawn, and last never
  // exceeds Count.
  int first = lv->top + std::max(0, (fill.top - lv->area.top) / lv->rowHeight);
  int last = std::min(Count(lv), lv->top + (fill.bottom - lv->area.top + lv->rowHeight - 1) / lv->rowHeight);
  for (int i = first; i < last; ++i) {
    const Row& row = lv->rows[static_cast<size_t>(i)];
    int y = lv->area.top + (i - lv->top) * lv->rowHeight;
    RECT bounds{x0, y, x0 + totalW, y + lv->rowHeight};
    // For owner draw, the parent draws the whole row. The focus flag is set only while the list
    // itself has the focus. The parent may destroy the list while handling WM_DRAWITEM, hence the
    // check.
    if (ownerDraw) {
      DRAWITEMSTRUCT di{};
      di.CtlType = ODT_LISTVIEW;
      di.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
      di.itemID = static_cast<UINT>(i);
      di.itemAction = ODA_DRAWENTIRE;
      di.itemState = ((row.state & LVIS_SELECTED) ? ODS_SELECTED : 0) |
                     ((row.state & LVIS_FOCUSED) && focused ? ODS_FOCUS : 0) | (enabled ? 0 : ODS_DISABLED);
      di.hwndItem = hwnd;
      di.hDC = dc;
      di.rcItem = bounds;
      di.itemData = static_cast<ULONG_PTR>(row.lParam);
      if (HWND parent = GetParent(hwnd)) SendMessageW(parent, WM_DRAWITEM, di.CtlID, reinterpret_cast<LPARAM>(&di));
      if (!IsWindow(hwnd)) return;
      continue;
    }
    // What the selection and the focus outline cover: the row, or its first
    // column, above the grid line.
    RECT marked = bounds;
    if (!fullRow && !lv->columns.empty()) marked.right = marked.left + lv->columns[0].width;
    // The grid line takes the row's last pixel, so the selection and focus outline stop above it.
    if (grid) marked.bottom -= 1;
    if (row.state & LVIS_SELECTED) {
      FillSolid(dc, marked, focused ? look::kSelection : look::kSelectionInactive);
    } else if (lv->textBkColor != CLR_NONE && lv->textBkColor != CLR_DEFAULT) {
      FillSolid(dc, bounds, lv->textBkColor);
    }
    int left = x0;
    for (size_t col = 0; col < lv->columns.size(); ++col) {
      const Column& column = lv->columns[col];
      RECT cell{left, y, left + column.width, y + lv->rowHeight};
      left = cell.right;
      // left has already moved on, so skipping a cell that is zero width, outside fill or without
      // text still leaves the next cell in place.
      if (column.width <= 0 || cell.right <= fill.left || cell.left >= fill.right) continue;
      if (col >= row.texts.size() || row.texts[col].empty()) continue;
      RECT t = cell;
      InflateRect(&t, -kCellPad, 0);
      if (grid) t.bottom -= 1;
      // Nothing is drawn when the padding leaves no width.
      if (t.right <= t.left) continue;
      UINT align = (column.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_CENTER  ? DT_CENTER
                   : (column.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT ? DT_RIGHT
                                                                        : DT_LEFT;
      const std::wstring& s = row.texts[col];
      ::DrawTextW(dc, s.c_str(), static_cast<int>(s.size()), &t,
                  align | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    }
    if (grid) HLine(dc, x0, x0 + totalW, y + lv->rowHeight - 1, look::kGrid);
    if ((row.state & LVIS_FOCUSED) && focused) DottedOutline(dc, marked, text);
  }
  // The focus mark of a list with the focus but no focused row (an empty
  // one, say): the row area's inner edge, so that the focus never hides.
  if (focused && !ValidRow(lv, lv->focus)) {
    RECT ring = lv->area;
    InflateRect(&ring, -1, -1);
    DottedOutline(dc, ring, text);
  }
  if (grid && !ownerDraw) {
    // Vertical grid lines stop at the last row's bottom or the area's bottom. With 5 rows, top 0,
    // height 20 and area.top 24, that is 124. Each line lies on its column's last pixel.
    int bottom = std::min<int>(lv->area.bottom, lv->area.top + (Count(lv) - lv->top) * lv->rowHeight);
    int x = x0;
    for (const Column& column : lv->columns) {
      x += column.width;
      if (bottom > lv->area.top) VLine(dc, x - 1, lv->area.top, bottom, look::kGrid);
    }
  }
  SelectObject(dc, oldFont);
  RestoreDC(dc, saved);
}

LRESULT OnScroll(HWND hwnd, ListView* lv, bool vertical, UINT code) {
  HWND bar = vertical ? lv->vbar : lv->hbar;
  // Without a bar, si stays zeroed, so a thumb code scrolls to 0.
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
  if (bar) GetScrollInfo(bar, SB_CTL, &si);
  int pos = vertical ? lv->top : lv->hpos;
  // Vertically a line is one row and a page is the rows per page. Horizontally a line is one row
  // height in pixels and a page is the area's width.
  int page = vertical ? lv->page : std::max(1, static_cast<int>(lv->area.right - lv->area.left));
  int line = vertical ? 1 : std::max(1, lv->rowHeight);
  switch (code) {
    case SB_LINEUP: pos -= line; break;
    case SB_LINEDOWN: pos += line; break;
    case SB_PAGEUP: pos -= page; break;
    case SB_PAGEDOWN: pos += page; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: pos = si.nTrackPos; break;
    case SB_TOP: pos = 0; break;
    // Any value past the end works, because ScrollTo and ScrollHorzTo clamp to the last position.
    case SB_BOTTOM: pos = INT32_MAX / 2; break;
    // Other codes, SB_ENDSCROLL among them, change nothing.
    default: return 0;
  }
  if (vertical) {
    ScrollTo(hwnd, lv, pos);
  } else {
    ScrollHorzTo(hwnd, lv, pos);
  }
  return 0;
}

}  // namespace listview
}  // namespace controls
}  // namespace platform
