// Inside the list view: its columns, rows and state, and the parts of it
// that its sources share (layout and painting, rows and selection, the
// message handlers).
#pragma once

#include <string>
#include <vector>

#include "platform/controls/controls_internal.h"

namespace platform {
namespace controls {
namespace listview {

constexpr int kRowPad = 4;   // added to the font's height for a row
constexpr int kCellPad = 4;  // text inset in a cell
constexpr int kWheelLines = 3;

struct Column {
  std::wstring text;
  int width = 0;
  int fmt = LVCFMT_LEFT;
  int subItem = 0;
};

struct Row {
  std::vector<std::wstring> texts;  // by column
  UINT state = 0;
  LPARAM lParam = 0;
  int image = 0;
  int indent = 0;
};

struct ListView {
  HWND header = nullptr;
  HWND vbar = nullptr;
  HWND hbar = nullptr;
  std::vector<Column> columns;
  std::vector<Row> rows;
  HFONT font = nullptr;
  int rowHeight = 0;
  COLORREF textColor = CLR_DEFAULT;
  COLORREF textBkColor = CLR_NONE;
  COLORREF bkColor = look::kWindow;
  DWORD exStyle = 0;
  int focus = -1;
  int mark = -1;  // the anchor of range selection
  int top = 0;    // first row shown
  int hpos = 0;   // pixels scrolled to the right
  // Layout.
  int rowsTop = 0;
  WINDOWPOS headerPos{};
  bool layoutValid = false;
  bool inLayout = false;
  DWORD requestedBars = 0;
  bool vShown = false;
  bool hShown = false;
  RECT area{};  // the rows' area, client coordinates
  int page = 1;
  int wheelRest = 0;
  // A click in progress: NM_CLICK follows at the release.
  bool clickPending = false;
  bool rclickPending = false;
  NMITEMACTIVATE click{};
};

inline DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)); }
inline bool Report(HWND hwnd) { return (StyleOf(hwnd) & LVS_TYPEMASK) == LVS_REPORT; }
inline bool SingleSel(HWND hwnd) { return (StyleOf(hwnd) & LVS_SINGLESEL) != 0; }
inline int Count(const ListView* lv) { return static_cast<int>(lv->rows.size()); }
inline bool ValidRow(const ListView* lv, int i) { return i >= 0 && i < Count(lv); }

inline int TotalWidth(const ListView* lv) {
  int w = 0;
  for (const Column& c : lv->columns) w += c.width;
  return w;
}

inline int ColumnLeft(const ListView* lv, int col) {
  int x = 0;
  for (int i = 0; i < col; ++i) x += lv->columns[static_cast<size_t>(i)].width;
  return x;
}

inline int BarThickness() { return GetSystemMetrics(SM_CXVSCROLL); }

inline UINT KeyFlags() {
  UINT f = 0;
  if (GetKeyState(VK_MENU) < 0) f |= LVKF_ALT;
  if (GetKeyState(VK_CONTROL) < 0) f |= LVKF_CONTROL;
  if (GetKeyState(VK_SHIFT) < 0) f |= LVKF_SHIFT;
  return f;
}

// ---- layout, scrolling, hit testing, painting (listview_view.cc) ----
// Places the header, the bars and the rows' area; `full` asks the header
// for its height again.
void Layout(HWND hwnd, ListView* lv, bool full);
void InvalidateRows(HWND hwnd, ListView* lv);
void InvalidateRow(HWND hwnd, ListView* lv, int i);
void ScrollTo(HWND hwnd, ListView* lv, int top);
void ScrollHorzTo(HWND hwnd, ListView* lv, int x);
void EnsureVisible(HWND hwnd, ListView* lv, int i, bool partialOk);
int HitTest(HWND hwnd, const ListView* lv, POINT p, UINT* flags, int* subItem);
void FillActivate(HWND hwnd, const ListView* lv, NMITEMACTIVATE* nm, POINT p);
BOOL ItemRect(HWND hwnd, const ListView* lv, int row, int sub, int code, RECT* out);
void Paint(HWND hwnd, ListView* lv, HDC dc, const RECT& dirty);
LRESULT OnScroll(HWND hwnd, ListView* lv, bool vertical, UINT code);

// ---- rows, columns, states and selection (listview_items.cc) ----
void SetRowState(HWND hwnd, ListView* lv, int i, UINT state, UINT mask);
void SelectOnly(HWND hwnd, ListView* lv, int keep);
void SetFocusRow(HWND hwnd, ListView* lv, int i);
int NextItem(const ListView* lv, int start, UINT flags);
// The selection a press of the left button makes.
void PressSelect(HWND hwnd, ListView* lv, int row, UINT keys);
void KeyDown(HWND hwnd, ListView* lv, UINT vk);
void UpdateRowHeight(ListView* lv);
int InsertRow(HWND hwnd, ListView* lv, const LVITEMW* item);
BOOL DeleteRow(HWND hwnd, ListView* lv, int i);
BOOL DeleteAll(HWND hwnd, ListView* lv);
BOOL SetColumnWidth(HWND hwnd, ListView* lv, int col, int width);
int InsertColumn(HWND hwnd, ListView* lv, int at, const LVCOLUMNW* col);
BOOL DeleteColumn(HWND hwnd, ListView* lv, int at);
BOOL GetColumn(const ListView* lv, int at, LVCOLUMNW* col);
BOOL SetColumn(HWND hwnd, ListView* lv, int at, const LVCOLUMNW* col);
// The text of a row's sub-item (made on first use); null for a row or
// sub-item out of range.
std::wstring* TextOf(ListView* lv, int row, int sub);
BOOL GetItem(ListView* lv, LVITEMW* item);
BOOL SetItem(HWND hwnd, ListView* lv, const LVITEMW* item);
// What the header reports: a column's new width, a click, a double click
// on a divider.
LRESULT OnHeaderNotify(HWND hwnd, ListView* lv, NMHDR* nm);

}  // namespace listview
}  // namespace controls
}  // namespace platform
