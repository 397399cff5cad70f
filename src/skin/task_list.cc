#include "skin/task_list.h"

#include <algorithm>
#include <climits>

using namespace Gdiplus;

namespace {

constexpr UINT kVScrollId = 1001;
constexpr UINT kHScrollId = 1002;
constexpr UINT kTipId = 1003;
constexpr DWORD kVScrollStyle = 0x50020001;  // visible child, group start, vertical
constexpr DWORD kHScrollStyle = 0x50020000;

// The tip's timers: the rest before it shows, its life, the check that the
// mouse is still over a row.
constexpr UINT_PTR kTipArmTimer = 1;
constexpr UINT_PTR kTipLifeTimer = 2;
constexpr UINT_PTR kTipWatchTimer = 3;
constexpr UINT kTipArmDelay = 500;
constexpr UINT kTipLife = 5000;
constexpr UINT kTipWatchPeriod = 100;
constexpr int kTipBelowPoint = 21;
constexpr size_t kTipTextLimit = 1024;

// Posted to itself to lay the scroll bars out after the content changed.
constexpr UINT kRelayoutMessage = WM_USER + 1023;

// Where a row's texts and icon sit inside it.
constexpr int kTextTop = 8;
constexpr int kTextHeight = 16;
constexpr int kIconLeft = 10;
constexpr int kIconTop = 6;

constexpr int kPercentColumn = 6;
constexpr int kPercentValueColumn = 5;
constexpr int kStatusColumn = 2;

int ClampToInt(int64_t v) { return static_cast<int>(std::max<int64_t>(INT_MIN, std::min<int64_t>(INT_MAX, v))); }

// `v` within [0, limit] (a limit below 0 counts as 0).
int Inside(int64_t v, int64_t limit) {
  return static_cast<int>(std::max<int64_t>(0, std::min<int64_t>(v, std::max<int64_t>(0, limit))));
}

// A drawing coordinate: anything that far out of a buffer (at most 8192
// pixels a side) stays out of it when moved closer, and the sizes drawn
// with it (rows, icons, cells) stay far below this.
int Far(int64_t v) {
  constexpr int64_t kFar = 1 << 28;
  return static_cast<int>(std::max(-kFar, std::min(kFar, v)));
}

bool EndsWithPercent(const std::wstring& text) { return !text.empty() && text.back() == L'%'; }

// As much of a text as a box `width` pixels wide and `lines` lines high
// can show: every character is at least a pixel wide, so a line holds at
// most `width` of them and a longer text wraps the same way at any length.
// Laying out a few thousand characters of an unbroken run takes seconds,
// and a row's texts may be anything.
std::wstring Showable(const std::wstring& text, int64_t width, int64_t lines) {
  int64_t limit = (2 * std::max<int64_t>(0, width) + 16) * std::max<int64_t>(1, lines);
  return static_cast<int64_t>(text.size()) > limit ? text.substr(0, static_cast<size_t>(limit)) : text;
}

}  // namespace

// The rows' vertical geometry at one moment: which row is the only selected
// one (it may be taller), the heights and the scroll positions.
struct CShowTaskListCtrl::Geometry {
  int count = 0;
  int rowHeight = 1;       // never below 1, so that hit tests can divide
  int selectedHeight = 0;  // never below 0
  int sole = -1;           // the only selected row, or -1
  int headerHeight = 0;
  int vpos = 0;
  int hpos = 0;

  int64_t Top(int i) const {
    if (sole < 0 || i <= sole) return static_cast<int64_t>(i) * rowHeight;
    return selectedHeight + static_cast<int64_t>(i - 1) * rowHeight;
  }
  int Height(int i) const { return i == sole ? selectedHeight : rowHeight; }
  int64_t Total() const {
    return static_cast<int64_t>(count) * rowHeight + (sole >= 0 ? selectedHeight - rowHeight : 0);
  }
  // The row at content y (0 at the first row's top), not limited to the
  // rows there are; -1 above the first row.
  int64_t RowAtContent(int64_t y) const {
    if (y < 0) return -1;
    if (sole < 0) return y / rowHeight;
    int64_t soleTop = static_cast<int64_t>(rowHeight) * sole;
    if (y >= selectedHeight + soleTop) return (rowHeight + y - selectedHeight) / rowHeight;
    if (y < soleTop) return y / rowHeight;
    return sole;
  }
  // On-screen top of row i.
  int64_t ScreenTop(int i) const { return headerHeight + Top(i) - vpos; }
};

// What one paint of the rows shares.
struct CShowTaskListCtrl::RowPaint {
  GpGraphics* graphics = nullptr;
  Geometry geometry;
  std::vector<int> widths;
  CRect client;
  skin::GdipBrushPtr textBrush;
  skin::GdipBrushPtr selectedBrush;
  skin::GdipPenPtr linePen;
  skin::GdipFormatPtr cellFormat;
  skin::GdipFormatPtr percentFormat;
};

// ---- CShowTaskHeaderCtrl ---------------------------------------------------------------

void CShowTaskHeaderCtrl::DrawHeaderItems(CDC* dc) {
  skin::GdipGraphicsPtr graphics = skin::MakeSurface(dc);
  CRect client;
  GetClientRect(&client);
  Rect area{client.left, client.top, client.Width(), client.Height()};
  GpLineGradient* raw = nullptr;
  GdipCreateLineBrushFromRectI(&area, 0xFFA9BED3, 0xFFD9EAF6, LinearGradientModeVertical, WrapModeTile, &raw);
  skin::GdipBrushPtr gradient(raw);
  GdipFillRectangleI(graphics.get(), gradient.get(), area.X, area.Y, area.Width, area.Height);
  skin::DrawHeaderItemsShifted(graphics.get(), this, m_clipImage.get(), m_itemShift, -1, m_textFont.get(),
                               m_textColor);
}

void CShowTaskHeaderCtrl::SetClipImage(const std::wstring& path) {
  skin::LoadSizedImage(path, m_clipImage, m_clipWidth, m_clipHeight);
}

LRESULT CShowTaskHeaderCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK: {
      if (message == WM_MOUSEMOVE) skin::TrackMouseOnce(this, m_tracking);
      int x = GET_X_LPARAM(lParam) + m_itemShift;
      return DefWindowProc(message, wParam, MAKELPARAM(static_cast<WORD>(x), HIWORD(lParam)));
    }
    default:
      return CBasicHeaderCtrl::WindowProc(message, wParam, lParam);
  }
}

BOOL CShowTaskHeaderCtrl::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
  if (m_itemShift == 0 || wnd != this || hitTest != HTCLIENT || (GetStyle() & HDS_NOSIZING))
    return CBasicHeaderCtrl::OnSetCursor(wnd, hitTest, message);
  // Where the items are drawn, not where the header would look for them.
  CPoint p;
  ::GetCursorPos(&p);
  ScreenToClient(&p);
  HDHITTESTINFO hit{{p.x + m_itemShift, p.y}, 0, -1};
  if (HitTest(&hit) >= 0 && (hit.flags & HHT_ONDIVIDER)) {
    ::SetCursor(::LoadCursorW(nullptr, IDC_SIZEWE));
    return TRUE;
  }
  ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
  return TRUE;
}

void CShowTaskHeaderCtrl::OnMouseLeave() {
  m_tracking = 0;
  Invalidate(TRUE);
  CBasicHeaderCtrl::OnMouseLeave();
}

// ---- construction and creation -----------------------------------------------------------

CShowTaskListCtrl::CShowTaskListCtrl() : m_percentFont(skin::MakeFont(L"Arial", 11.0f)) {}

// The window goes first, while the header, bars and tip objects it owns
// still stand to hear of it.
CShowTaskListCtrl::~CShowTaskListCtrl() {
  if (m_hWnd) DestroyWindow();
}

void CShowTaskListCtrl::PreSubclassWindow() {
  CBasicDrawListCtrl::PreSubclassWindow();
  skin::SubclassListHeader(this, m_header);
}

int CShowTaskListCtrl::OnCreate(LPCREATESTRUCTW cs) {
  int result = CBasicDrawListCtrl::OnCreate(cs);
  if (result == -1) return result;
  skin::SubclassListHeader(this, m_header);
  CreateScrollBars();
  CreateTip();
  return result;
}

void CShowTaskListCtrl::CreateScrollBars() {
  CRect client;
  GetClientRect(&client);
  int vWidth = Inside(m_vScrollWidth, client.right), hHeight = Inside(m_hScrollHeight, client.bottom);
  m_vScroll.Create(kVScrollStyle, CRect(client.right - vWidth, 0, client.right, client.bottom), this, kVScrollId);
  m_vScroll.ShowWindow(SW_HIDE);
  m_hScroll.Create(kHScrollStyle, CRect(0, client.bottom - hHeight, client.right, client.bottom), this, kHScrollId);
  m_hScroll.ShowWindow(SW_HIDE);
}

void CShowTaskListCtrl::CreateTip() {
  m_tip.m_paintMode = SKIN_PAINT_BORDER | SKIN_PAINT_BGCOLOR;
  m_tip.m_bgColor = m_tipBGColor;
  m_tip.m_textColor = m_tipTextColor;
  m_tip.Create(L"ShowTextCtrl", nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), this, kTipId);
  m_tip.ShowWindow(SW_HIDE);
}

void CShowTaskListCtrl::OnDestroy() {
  CBasicDrawListCtrl::OnDestroy();
  if (m_tip.m_hWnd) m_tip.DestroyWindow();
}

void CShowTaskListCtrl::OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params) {
  // The platform's own bars stay off: this control shows bars of its own.
  DWORD style = GetStyle();
  if (style & (WS_VSCROLL | WS_HSCROLL))
    ::SetWindowLongW(m_hWnd, GWL_STYLE, static_cast<LONG>(style & ~(WS_VSCROLL | WS_HSCROLL)));
  CBasicDrawListCtrl::OnNcCalcSize(calcValidRects, params);
}

LRESULT CShowTaskListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kRelayoutMessage:
      m_relayoutPosted = false;
      LayoutScrollBars(false);
      InvalidateItems();
      return 0;
    case LVM_INSERTITEMW:
    case LVM_DELETEITEM:
    case LVM_DELETEALLITEMS:
    case LVM_SETITEMW:
    case LVM_SETITEMTEXTW:
    case LVM_SETITEMSTATE:
    case LVM_INSERTCOLUMNW:
    case LVM_DELETECOLUMN:
    case LVM_SETCOLUMNW:
    case LVM_SETCOLUMNWIDTH: {
      LRESULT result = CBasicDrawListCtrl::WindowProc(message, wParam, lParam);
      ContentChanged();
      return result;
    }
    case WM_NOTIFY: {
      // A column's width dragged in the header.
      LRESULT result = CBasicDrawListCtrl::WindowProc(message, wParam, lParam);
      auto* nm = reinterpret_cast<NMHDR*>(lParam);
      if (nm && nm->hwndFrom == m_header.m_hWnd && nm->code == HDN_ITEMCHANGEDW) ContentChanged();
      return result;
    }
    default:
      return CBasicDrawListCtrl::WindowProc(message, wParam, lParam);
  }
}

void CShowTaskListCtrl::ContentChanged() {
  InvalidateItems();
  if (m_relayoutPosted || !m_hWnd) return;
  m_relayoutPosted = PostMessage(kRelayoutMessage) != FALSE;
}

// ---- geometry ------------------------------------------------------------------------------

CShowTaskListCtrl::Geometry CShowTaskListCtrl::CurrentGeometry() const {
  Geometry g;
  g.count = m_hWnd ? GetItemCount() : 0;
  g.rowHeight = std::max(1, m_rowHeight);
  g.selectedHeight = std::max(0, m_selectedRowHeight);
  if (g.selectedHeight != g.rowHeight && g.count > 0) {
    // Only then does it matter which row is the only selected one.
    int first = GetNextItem(-1, LVNI_SELECTED);
    if (first >= 0 && GetNextItem(first, LVNI_SELECTED) < 0) g.sole = first;
  }
  g.headerHeight = m_headerHeight;
  g.vpos = ScrollPosition(m_vScroll);
  g.hpos = ScrollPosition(m_hScroll);
  return g;
}

int CShowTaskListCtrl::HitTestRow(int y) const {
  Geometry g = CurrentGeometry();
  int64_t row = g.RowAtContent(static_cast<int64_t>(y) + g.vpos - g.headerHeight);
  return row >= 0 && row < g.count ? static_cast<int>(row) : -1;
}

std::vector<int> CShowTaskListCtrl::ColumnWidths() const {
  CHeaderCtrl* header = GetHeaderCtrl();
  int count = header ? header->GetItemCount() : 0;
  std::vector<int> widths;
  for (int c = 0; c < count; ++c) widths.push_back(GetColumnWidth(c));
  return widths;
}

int CShowTaskListCtrl::HitTestColumn(int x) const {
  if (!m_hWnd) return -1;
  std::vector<int> widths = ColumnWidths();
  int64_t start = -static_cast<int64_t>(ScrollPosition(m_hScroll));
  for (size_t c = 0; c < widths.size(); ++c) {
    if (x >= start && x < start + widths[c]) return static_cast<int>(c);
    start += widths[c];
  }
  return -1;
}

CRect CShowTaskListCtrl::GetItemArea() const {
  CRect client;
  GetClientRect(&client);
  CRect area(0, Inside(m_headerHeight, client.bottom), client.right, client.bottom);
  if (m_vScroll.m_hWnd && m_vScroll.IsWindowVisible()) area.right -= Inside(m_vScrollWidth, client.right);
  if (m_hScroll.m_hWnd && m_hScroll.IsWindowVisible()) area.bottom -= Inside(m_hScrollHeight, client.bottom);
  area.bottom = std::max(area.top, area.bottom);
  return area;
}

int CShowTaskListCtrl::StatusFrame(const std::wstring& status, const std::wstring& column14,
                                   const std::wstring& column16) {
  if (status == L"R") return column16 == L"1" ? 4 : 0;
  if (status == L"W") return 2;
  if (status == L"S") return 1;
  if (status == L"C") return 5;
  if (status == L"P") return 6;
  if (status == L"E" || status == L"D") return 3;
  if (status == L"J") return 4;
  return column14.empty() ? -1 : 3;
}

std::wstring CShowTaskListCtrl::CellText(int row, int column) const {
  return CellText(row, column, column == kPercentColumn ? GetItemText(row, kStatusColumn) : std::wstring());
}

std::wstring CShowTaskListCtrl::CellText(int row, int column, const std::wstring& status) const {
  if (column == kPercentColumn && status == L"J") return GetItemText(row, kPercentValueColumn) + L"%";
  return GetItemText(row, column);
}

void CShowTaskListCtrl::InvalidateItems() {
  if (!m_hWnd) return;
  CRect area = GetItemArea();
  InvalidateRect(&area, TRUE);
}

// ---- selection -----------------------------------------------------------------------------

std::vector<int> CShowTaskListCtrl::SelectedRows() const {
  std::vector<int> rows;
  for (int i = GetNextItem(-1, LVNI_SELECTED); i >= 0; i = GetNextItem(i, LVNI_SELECTED)) rows.push_back(i);
  return rows;
}

void CShowTaskListCtrl::SelectOnly(int row) {
  for (int i : SelectedRows())
    if (i != row) SetItemState(i, 0, LVIS_SELECTED);
  if (row >= 0) SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
}

void CShowTaskListCtrl::SelectRange(int from, int to) {
  if (from > to) std::swap(from, to);
  for (int i : SelectedRows())
    if (i < from || i > to) SetItemState(i, 0, LVIS_SELECTED);
  for (int i = from; i <= to; ++i) SetItemState(i, LVIS_SELECTED, LVIS_SELECTED);
}

void CShowTaskListCtrl::ToggleRow(int row) {
  bool selected = (GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED) != 0;
  SetItemState(row, selected ? 0 : LVIS_SELECTED, LVIS_SELECTED);
}

CRect CShowTaskListCtrl::BandRect() const {
  CRect client;
  GetClientRect(&client);
  int x = std::max<int>(0, std::min<int>(m_mousePoint.x, client.right));
  int y = std::max<int>(m_headerHeight, std::min<int>(m_mousePoint.y, client.bottom));
  CRect band(std::min<int>(m_bandAnchor.x, x), std::min<int>(m_bandAnchor.y, y), std::max<int>(m_bandAnchor.x, x),
             std::max<int>(m_bandAnchor.y, y));
  return band;
}

// Adds the rows the band covers. A band starts where there is no row, so
// below the last one (or, without a header, above the first): the rows it
// covers are those between its top and its bottom.
void CShowTaskListCtrl::SelectRowsUnderBand(const CRect& band) {
  Geometry g = CurrentGeometry();
  for (int i = 0; i < g.count; ++i) {
    int64_t top = g.ScreenTop(i);
    int64_t bottom = top + g.Height(i);
    if (bottom > band.top && top < band.bottom) SetItemState(i, LVIS_SELECTED, LVIS_SELECTED);
  }
}

void CShowTaskListCtrl::OnLButtonDown(UINT flags, CPoint point) {
  SetCapture();
  if (GetFocus() != this) SetFocus();
  int row = HitTestRow(point.y);
  if (row < 0) {
    SelectOnly(-1);
    m_bandActive = 1;
    m_bandAnchor = point;
    m_mousePoint = point;
  } else if (flags & MK_SHIFT) {
    if (m_selectionAnchor < 0 || m_selectionAnchor >= GetItemCount()) m_selectionAnchor = row;
    SelectRange(m_selectionAnchor, row);
  } else if (flags & MK_CONTROL) {
    ToggleRow(row);
    m_selectionAnchor = row;
  } else {
    SelectOnly(row);
    m_selectionAnchor = row;
  }
  if (row >= 0) {
    // The platform's keys go on from here.
    SetItemState(row, LVIS_FOCUSED, LVIS_FOCUSED);
    SetSelectionMark(m_selectionAnchor);
  }
  InvalidateItems();
  UpdateWindow();
}

void CShowTaskListCtrl::OnLButtonUp(UINT, CPoint point) {
  // The band ends before the capture goes, which would cancel it.
  bool band = m_bandActive != 0;
  m_bandActive = 0;
  if (GetCapture() == this) ReleaseCapture();
  if (band) {
    m_mousePoint = point;
    SelectRowsUnderBand(BandRect());
  }
  InvalidateItems();
  UpdateWindow();
}

void CShowTaskListCtrl::OnCaptureChanged(CWnd* wnd) {
  // Another window took the mouse in the middle of a band: it is dropped.
  if (m_bandActive && wnd != this) {
    m_bandActive = 0;
    InvalidateItems();
  }
  CBasicDrawListCtrl::OnCaptureChanged(wnd);
}

void CShowTaskListCtrl::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  CBasicDrawListCtrl::OnKeyDown(key, repeat, flags);
  if (!m_hWnd) return;
  int mark = GetSelectionMark();
  if (mark >= 0) m_selectionAnchor = mark;
  ContentChanged();
}

void CShowTaskListCtrl::OnRButtonDown(UINT flags, CPoint point) {
  if (flags & (MK_SHIFT | MK_CONTROL)) return;
  int row = HitTestRow(point.y);
  if (row >= 0 && (GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED)) return;
  SelectOnly(row);
  InvalidateItems();
}

void CShowTaskListCtrl::OnRButtonUp(UINT, CPoint) {
  CWnd* parent = GetParent();
  if (parent) parent->SendMessage(WM_TASKLIST_RBUTTONUP, static_cast<WPARAM>(GetDlgCtrlID()), 0);
}

// ---- scrolling -----------------------------------------------------------------------------

int CShowTaskListCtrl::ScrollPosition(const CScrollBar& bar) const {
  return bar.m_hWnd ? bar.GetScrollPos() : 0;
}

int CShowTaskListCtrl::ClampedPosition(const CScrollBar& bar, int64_t pos) const {
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
  if (!bar.m_hWnd || !bar.GetScrollInfo(&si)) return 0;
  int64_t last = std::max<int64_t>(si.nMin, static_cast<int64_t>(si.nMax) - si.nPage);
  return ClampToInt(std::max<int64_t>(si.nMin, std::min<int64_t>(pos, last)));
}

void CShowTaskListCtrl::SetVerticalPosition(int64_t pos) {
  m_vScroll.SetScrollPos(ClampedPosition(m_vScroll, pos));
  InvalidateItems();
}

void CShowTaskListCtrl::SetHorizontalPosition(int64_t pos) {
  int clamped = ClampedPosition(m_hScroll, pos);
  m_hScroll.SetScrollPos(clamped);
  m_header.m_itemShift = clamped;
  Invalidate();
  if (m_header.m_hWnd) m_header.Invalidate();
  UpdateWindow();
}

void CShowTaskListCtrl::OnScrollBar(CScrollBar& bar, UINT code) {
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
  if (!bar.GetScrollInfo(&si)) return;
  int64_t pos = si.nPos;
  switch (code) {
    case SB_LINEUP: pos -= 1; break;
    case SB_LINEDOWN: pos += 1; break;
    case SB_PAGEUP: pos -= si.nPage; break;
    case SB_PAGEDOWN: pos += si.nPage; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: pos = si.nTrackPos; break;
    case SB_TOP: pos = si.nMin; break;
    case SB_BOTTOM: pos = si.nMax; break;
    default: return;
  }
  if (&bar == &m_vScroll) {
    SetVerticalPosition(pos);
  } else {
    SetHorizontalPosition(pos);
  }
}

void CShowTaskListCtrl::OnVScroll(UINT code, UINT, CWnd* bar) {
  if (bar && bar->m_hWnd == m_vScroll.m_hWnd) OnScrollBar(m_vScroll, code);
}

void CShowTaskListCtrl::OnHScroll(UINT code, UINT, CWnd* bar) {
  if (bar && bar->m_hWnd == m_hScroll.m_hWnd) OnScrollBar(m_hScroll, code);
}

BOOL CShowTaskListCtrl::OnMouseWheel(UINT, short delta, CPoint) {
  if (m_vScroll.m_hWnd && m_vScroll.IsWindowVisible()) {
    SetVerticalPosition(static_cast<int64_t>(ScrollPosition(m_vScroll)) - delta);
  } else if (m_hScroll.m_hWnd && m_hScroll.IsWindowVisible()) {
    SetHorizontalPosition(static_cast<int64_t>(ScrollPosition(m_hScroll)) - delta);
  }
  HideTip();
  InvalidateItems();
  return TRUE;
}

void CShowTaskListCtrl::OnSizeChanged(UINT type, int cx, int cy) {
  LayoutScrollBars(true);
  InvalidateItems();
  CBasicDrawListCtrl::OnSizeChanged(type, cx, cy);
}

// Which bars show, from the totals and the client size. Each need is 1
// (needed), 2 (needed only beside the other bar) or 3 (not needed).
void CShowTaskListCtrl::LayoutScrollBars(bool resetPositions) {
  if (!m_vScroll.m_hWnd || !m_hScroll.m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  Geometry g = CurrentGeometry();
  bool showV = false, showH = false;
  int64_t totalHeight = g.Total(), totalWidth = 0;
  if (g.count > 0) {
    int64_t height = client.Height() - static_cast<int64_t>(m_headerHeight);
    int vNeed = totalHeight > height ? 1 : totalHeight > height - m_hScrollHeight ? 2 : 3;
    for (int width : ColumnWidths()) totalWidth += width;
    int64_t width = client.Width();
    int hNeed = totalWidth > width ? 1 : totalWidth <= width - m_vScrollWidth ? 3 : 2;
    // Bars shown by (vertical need, horizontal need): both for (1, 1), (1, 2)
    // and (2, 1); the vertical one for (1, 3); the horizontal one for (3, 1).
    static const bool kShown[3][3][2] = {
        {{true, true}, {true, true}, {true, false}},
        {{true, true}, {false, false}, {false, false}},
        {{false, true}, {false, false}, {false, false}},
    };
    showV = kShown[vNeed - 1][hNeed - 1][0];
    showH = kShown[vNeed - 1][hNeed - 1][1];
  }
  int64_t vPage = static_cast<int64_t>(client.Height()) - m_hScrollHeight - m_headerHeight;
  int64_t hPage = static_cast<int64_t>(client.Width()) - m_vScrollWidth;
  struct BarSetup {
    CScrollBar* bar;
    int64_t total;
    int64_t page;
    bool show;
  } setups[] = {{&m_vScroll, totalHeight, vPage, showV}, {&m_hScroll, totalWidth, hPage, showH}};
  for (BarSetup& s : setups) {
    // A bar that does not show has nothing scrolled away.
    int pos = resetPositions || !s.show ? 0 : ScrollPosition(*s.bar);
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, ClampToInt(s.total),
                  static_cast<UINT>(std::max(0, ClampToInt(s.page))), pos, 0};
    s.bar->SetScrollInfo(&si, TRUE);
    if (!resetPositions && s.show) s.bar->SetScrollPos(ClampedPosition(*s.bar, pos));
  }
  m_header.m_itemShift = ScrollPosition(m_hScroll);
  // Placed inside the client area, whatever the sizes asked for.
  int vWidth = Inside(m_vScrollWidth, client.right), hHeight = Inside(m_hScrollHeight, client.bottom);
  int vTop = Inside(m_headerHeight, client.bottom);
  int vBottom = client.bottom - (showH ? hHeight : 0);
  m_vScroll.MoveWindow(client.right - vWidth, vTop, vWidth, std::max(0, vBottom - vTop));
  m_hScroll.MoveWindow(0, client.bottom - hHeight, client.right - (showV ? vWidth : 0), hHeight);
  m_vScroll.ShowWindow(showV ? SW_SHOWNA : SW_HIDE);
  m_hScroll.ShowWindow(showH ? SW_SHOWNA : SW_HIDE);
}

// ---- painting ------------------------------------------------------------------------------

void CShowTaskListCtrl::DrawList(CDC* dc) {
  skin::GdipGraphicsPtr graphics = skin::MakeSurface(dc);
  PaintBackground(GetParent(), this, graphics.get(), dc);
  graphics.reset();
  DrawListItems(dc);
  if (m_header.m_hWnd) m_header.CaptureParentBackground(dc, &m_header, this);
}

void CShowTaskListCtrl::DrawListItems(CDC* dc) {
  skin::GdipGraphicsPtr graphics = skin::MakeSurface(dc, SmoothingModeHighSpeed);
  RowPaint paint;
  paint.graphics = graphics.get();
  GetClientRect(&paint.client);
  skin::GdipBrushPtr background = skin::MakeSolidBrush(m_bgColor);
  int itemsTop = Inside(m_headerHeight, paint.client.bottom);
  GdipFillRectangleI(paint.graphics, background.get(), 0, itemsTop, paint.client.Width(),
                     paint.client.Height() - itemsTop);
  paint.geometry = CurrentGeometry();
  paint.widths = ColumnWidths();
  paint.textBrush = skin::MakeSolidBrush(m_textColor);
  paint.selectedBrush = skin::MakeSolidBrush(m_selectedRowColor);
  paint.linePen = skin::MakePen(m_rowLineColor);
  paint.cellFormat = skin::MakeStringFormat(StringAlignmentNear, StringAlignmentCenter, StringTrimmingEllipsisWord);
  paint.percentFormat = skin::MakeStringFormat(StringAlignmentCenter, StringAlignmentCenter, StringTrimmingNone);
  if (m_statusWidth == 0 || m_imageHeight == 0) MeasureBGImage(m_statusCount);
  int first = 0, last = -1;
  GetRowsToDraw(paint.graphics, &first, &last);
  for (int i = std::max(0, first); i <= last && i < paint.geometry.count; ++i) DrawRow(paint, i);
  if (m_bandActive) DrawBand(paint.graphics);
}

// The rows whose drawing reaches into the client area: a row draws a line
// a pixel above itself, and its texts and icon may stick out of it.
void CShowTaskListCtrl::GetRowsToDraw(GpGraphics* graphics, int* first, int* last) {
  Geometry g = CurrentGeometry();
  CRect client;
  GetClientRect(&client);
  int minHeight = std::min(g.rowHeight, g.selectedHeight);
  int64_t above = 1, below = std::max(0, kTextTop + kTextHeight - minHeight);
  if (m_bgImage) {
    above = std::max<int64_t>(above, -(static_cast<int64_t>(m_imageOrigin.y) + kIconTop));
    below = std::max<int64_t>(below, static_cast<int64_t>(m_imageOrigin.y) + kIconTop + m_imageHeight - minHeight);
  }
  // A percentage rectangle without a height is centred on its top: a line
  // of the percentage font either side of it covers a one-line text.
  REAL percentLine = 0;
  if (m_percentFont) GdipGetFontHeight(m_percentFont.get(), graphics, &percentLine);
  int64_t percentReach = m_percentSize.cy > 0 ? m_percentSize.cy : static_cast<int64_t>(percentLine) + 2;
  above = std::max<int64_t>(above, percentReach - m_percentOffset.y);
  below = std::max<int64_t>(below, static_cast<int64_t>(m_percentOffset.y) + percentReach - minHeight);
  int64_t contentTop = static_cast<int64_t>(g.vpos) - g.headerHeight;
  int64_t from = g.RowAtContent(std::max<int64_t>(0, contentTop - below)) - 1;
  int64_t to = g.RowAtContent(std::max<int64_t>(0, contentTop + client.Height() + above)) + 1;
  *first = ClampToInt(std::max<int64_t>(0, from));
  *last = ClampToInt(std::min<int64_t>(g.count - 1, to));
}

void CShowTaskListCtrl::DrawRow(RowPaint& paint, int row) {
  const Geometry& g = paint.geometry;
  int64_t top = g.ScreenTop(row);
  int width = paint.client.Width();
  if (GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED)
    GdipFillRectangleI(paint.graphics, paint.selectedBrush.get(), 0, Far(top), width, g.Height(row) - 1);
  GdipDrawLineI(paint.graphics, paint.linePen.get(), 0, Far(top - 1), width - 1, Far(top - 1));
  std::wstring status = GetItemText(row, kStatusColumn);
  DrawCells(paint, row, top, status);
  int frame = StatusFrame(status, GetItemText(row, 14), GetItemText(row, 16));
  if (frame >= 0) DrawStatusIcon(paint, top, frame);
}

void CShowTaskListCtrl::DrawCells(RowPaint& paint, int row, int64_t top, const std::wstring& status) {
  int hpos = paint.geometry.hpos;
  int64_t left = 0;
  for (size_t c = 0; c < paint.widths.size(); ++c) {
    int width = paint.widths[c];
    int64_t cellLeft = left;
    left += width;
    if (width <= 0) continue;
    int column = static_cast<int>(c);
    std::wstring text = CellText(row, column, status);
    if (column == kPercentColumn && EndsWithPercent(text)) {
      if (m_percentOffset.x >= width) continue;
      RectF box{static_cast<REAL>(cellLeft + m_percentOffset.x - hpos), static_cast<REAL>(top + m_percentOffset.y),
                static_cast<REAL>(m_percentSize.cx), static_cast<REAL>(m_percentSize.cy)};
      bool bounded = m_percentSize.cx > 0 && m_percentSize.cy > 0;
      std::wstring shown = bounded ? Showable(text, m_percentSize.cx, (m_percentSize.cy + 7) / 8)
                                   : Showable(text, paint.client.Width(), 1);
      GdipDrawString(paint.graphics, shown.c_str(), -1, m_percentFont.get(), &box, paint.percentFormat.get(),
                     paint.textBrush.get());
      continue;
    }
    int64_t x = cellLeft - hpos;
    if (x >= paint.client.right || x + width <= 0 || text.empty()) continue;  // nothing of it shows
    RectF box{static_cast<REAL>(x), static_cast<REAL>(top + kTextTop), static_cast<REAL>(width),
              static_cast<REAL>(kTextHeight)};
    std::wstring shown = Showable(text, width, 2);
    GdipDrawString(paint.graphics, shown.c_str(), -1, m_textFont.get(), &box, paint.cellFormat.get(),
                   paint.textBrush.get());
  }
}

void CShowTaskListCtrl::DrawStatusIcon(RowPaint& paint, int64_t top, int frame) {
  // A frame the strip does not have draws nothing.
  if (frame >= m_statusCount) return;
  DrawStatusFrameAt(paint.graphics, frame, Far(static_cast<int64_t>(m_imageOrigin.x) + kIconLeft - paint.geometry.hpos),
                    Far(m_imageOrigin.y + top + kIconTop));
}

void CShowTaskListCtrl::DrawBand(GpGraphics* graphics) {
  CRect band = BandRect();
  skin::GdipBrushPtr fill = skin::MakeSolidBrush(m_bandFillColor);
  skin::GdipPenPtr pen = skin::MakePen(m_bandBorderColor);
  GdipFillRectangleI(graphics, fill.get(), band.left, band.top, band.Width(), band.Height());
  GdipDrawRectangleI(graphics, pen.get(), band.left, band.top, band.Width(), band.Height());
}

// ---- mouse and tip ---------------------------------------------------------------------------

void CShowTaskListCtrl::OnMouseMove(UINT, CPoint point) {
  m_mousePoint = point;
  skin::TrackMouseOnce(this, m_mouseTracking);
  TipMouseMove(point);
  InvalidateItems();
  UpdateWindow();
}

void CShowTaskListCtrl::OnMouseLeave() {
  m_mousePoint = CPoint(-1, -1);
  m_tipArmPoint = CPoint(-1, -1);
  m_mouseTracking = 0;
  InvalidateItems();
}

void CShowTaskListCtrl::TipMouseMove(CPoint point) {
  CPoint cell(HitTestRow(point.y), HitTestColumn(point.x));
  if (cell.x < 0 || cell.y < 0) {
    if (m_tipVisible) {
      m_tipShown = 0;
      HideTip();
    }
    return;
  }
  if (cell != m_tipCell) {
    m_tipCell = cell;
    m_tipShown = 0;
    HideTip();
  }
  if (m_tipVisible) {
    SetTimer(kTipLifeTimer, kTipLife);
  } else {
    m_tipArmPoint = point;
    SetTimer(kTipArmTimer, kTipArmDelay);
  }
}

void CShowTaskListCtrl::OnTimer(UINT_PTR id) {
  switch (id) {
    case kTipArmTimer:
      TipArmTimer();
      break;
    case kTipLifeTimer:
      HideTip();
      break;
    case kTipWatchTimer:
      if (HitTestRow(m_mousePoint.y) < 0) HideTip();
      break;
    default:
      break;
  }
  CBasicDrawListCtrl::OnTimer(id);
}

void CShowTaskListCtrl::TipArmTimer() {
  KillTimer(kTipArmTimer);
  // (-1, -1) is no point: the mouse has left since the timer started.
  bool armed = m_tipArmPoint != CPoint(-1, -1);
  if (!armed || m_mousePoint != m_tipArmPoint || m_tipShown) return;
  m_tipVisible = 1;
  m_tipShown = 1;
  ShowTipFor(m_tipArmPoint);
  SetTimer(kTipLifeTimer, kTipLife);
  SetTimer(kTipWatchTimer, kTipWatchPeriod);
}

void CShowTaskListCtrl::ShowTipFor(CPoint point) {
  int row = HitTestRow(point.y), column = HitTestColumn(point.x);
  if (row < 0 || column < 0 || !m_tip.m_hWnd) return;
  std::wstring text = CellText(row, column);
  if (!CellCutsText(text, GetColumnWidth(column))) return;
  // A tip shows at most a screenful of a very long text.
  if (text.size() > kTipTextLimit) text = text.substr(0, kTipTextLimit) + L"\x2026";
  m_tip.SetFrameText(text, 3, 3);
  CSize size = m_tip.CalcTextExtent();
  // Below the point; kept inside the list, above the point when there is no
  // room below.
  CRect client;
  GetClientRect(&client);
  int x = std::max(0, std::min<int>(point.x, client.right - size.cx));
  int y = point.y + kTipBelowPoint;
  if (y + size.cy > client.bottom) y = std::max(0, static_cast<int>(point.y) - 2 - size.cy);
  m_tip.SetWindowPos(&CWnd::wndTop, x, y, size.cx, size.cy, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  m_tip.Invalidate();
}

// Whether the text, in the list's font and the column's width, needs two
// lines or more: the cell shows one and cuts the rest.
bool CShowTaskListCtrl::CellCutsText(const std::wstring& text, int columnWidth) {
  if (text.empty() || !m_textFont || columnWidth <= 0) return false;
  if (Showable(text, columnWidth, 1) != text) return true;  // more characters than a line can hold
  CClientDC dc(this);
  skin::GdipGraphicsPtr graphics = skin::MakeSurface(&dc);
  RectF layout{0, 0, static_cast<REAL>(columnWidth), 0};
  RectF box{};
  GdipMeasureString(graphics.get(), text.c_str(), -1, m_textFont.get(), &layout, nullptr, &box, nullptr, nullptr);
  REAL line = 0;
  GdipGetFontHeight(m_textFont.get(), graphics.get(), &line);
  return line > 0 && box.Height >= 2 * line;
}

void CShowTaskListCtrl::HideTip() {
  m_tipVisible = 0;
  KillTimer(kTipWatchTimer);
  KillTimer(kTipLifeTimer);
  if (m_tip.m_hWnd) m_tip.ShowWindow(SW_HIDE);
  InvalidateItems();
}
