// The task list: a report list drawn wholly by the skin, for rows of tasks.
//
// The platform list view keeps the rows, their sub-item texts by column,
// the columns and the selection; CShowTaskListCtrl draws everything itself
// with fixed row heights (the only selected row may be taller), a status
// icon per row from the frame's state strip, percentage cells, its own
// scroll bars (ids 1001 and 1002, scrolled by pixels), a rubber band that
// selects the rows it covers, and a tip window (id 1003) that shows a cell's
// whole text when the cell cuts it. CShowTaskHeaderCtrl draws the header
// with a blue gradient and moves its titles with the horizontal scrolling.
//
// Columns with a meaning: 2 the status letter (see StatusFrame), 5 a
// percentage number, 6 the percentage cell ("J" rows show column 5 with a
// "%"), 14 and 16 flags that choose some icons.
//
// The parent hears of a released right button as WM_TASKLIST_RBUTTONUP with
// the control's id as wParam.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "skin/lists.h"
#include "skin/statics.h"

#define WM_TASKLIST_RBUTTONUP (WM_USER + 1022)

class CShowTaskHeaderCtrl : public CBasicHeaderCtrl {
 public:
  // A vertical gradient, then the separators and titles moved left by
  // m_itemShift.
  void DrawHeaderItems(CDC* dc) override;
  void SetClipImage(const std::wstring& path);

  skin::GdipImagePtr m_clipImage;
  int32_t m_clipWidth = 0;
  int32_t m_clipHeight = 0;
  int32_t m_itemShift = 0;
  int32_t m_tracking = 0;

  // The mouse meets the items where they are drawn: its x is moved by
  // m_itemShift before the header's own handling, so that a divider is
  // dragged and an item clicked where they show. A move also asks for the
  // mouse's hover and leave reports while m_tracking is 0.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  void OnMouseLeave() override;
  BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;
};

class CShowTaskListCtrl : public CBasicDrawListCtrl {
 public:
  CShowTaskListCtrl();
  ~CShowTaskListCtrl() override;

  void DrawList(CDC* dc) override;
  void DrawListItems(CDC* dc) override;
  // Lays the scroll bars out again (both back at 0) and repaints.
  void OnSizeChanged(UINT type, int cx, int cy) override;

  // The row at client y, or -1 (above the rows, below the last one).
  int HitTestRow(int y) const;
  // The column at client x, or -1.
  int HitTestColumn(int x) const;
  // The rows' area: the client area below the header less the visible bars.
  CRect GetItemArea() const;
  // The frame of the state strip that a row's status shows: by the letter
  // in column 2, with the flags of columns 14 and 16; -1 for no icon.
  static int StatusFrame(const std::wstring& status, const std::wstring& column14, const std::wstring& column16);
  // The text a cell shows: its sub-item text, or in column 6 of a "J" row
  // column 5's text followed by "%".
  std::wstring CellText(int row, int column) const;

  CShowTaskHeaderCtrl m_header;
  CShowTextCtrl m_tip;
  int32_t m_tipVisible = 0;  // a tip is up (or was due) for the cell
  int32_t m_tipShown = 0;    // the tip came for the current cell already
  CPoint m_tipCell{-1, -1};  // x the row, y the column
  CPoint m_tipArmPoint{-1, -1};
  CScrollBar m_vScroll;
  CScrollBar m_hScroll;
  int32_t m_rowHeight = 30;
  int32_t m_selectedRowHeight = 30;
  int32_t m_headerHeight = 20;
  int32_t m_vScrollWidth = 16;
  int32_t m_hScrollHeight = 16;
  CPoint m_mousePoint{-1, -1};
  int32_t m_mouseTracking = 0;
  skin::GdipFontPtr m_percentFont;
  CPoint m_percentOffset{0, 0};
  CSize m_percentSize{0, 0};
  Gdiplus::ARGB m_selectedRowColor = 0xFFE8F5FF;
  Gdiplus::ARGB m_rowLineColor = 0xFFF4F4F6;
  Gdiplus::ARGB m_bandFillColor = 0x96DAE9FD;
  Gdiplus::ARGB m_bandBorderColor = 0x96ADCFF8;
  Gdiplus::ARGB m_tipBGColor = 0xFFFEF5BD;
  Gdiplus::ARGB m_tipTextColor = 0xFF9B6912;
  int32_t m_selectionAnchor = -1;
  CPoint m_bandAnchor{-1, -1};
  int32_t m_bandActive = 0;

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  // The rows a paint draws: every row whose drawing reaches into the client
  // area (a paint that drew every row would show the same pixels).
  virtual void GetRowsToDraw(Gdiplus::GpGraphics* graphics, int* first, int* last);

  void PreSubclassWindow() override;
  int OnCreate(LPCREATESTRUCTW cs) override;
  void OnDestroy() override;
  void OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnMouseLeave() override;
  BOOL OnMouseWheel(UINT flags, short delta, CPoint screenPoint) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnRButtonDown(UINT flags, CPoint point) override;
  void OnRButtonUp(UINT flags, CPoint point) override;
  void OnCaptureChanged(CWnd* wnd) override;
  // The platform's keys (arrows, Home, End, Ctrl+A...) change the selection
  // its own way; the rows are drawn again after them.
  void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
  void OnVScroll(UINT code, UINT pos, CWnd* bar) override;
  void OnHScroll(UINT code, UINT pos, CWnd* bar) override;
  void OnTimer(UINT_PTR id) override;

 private:
  struct Geometry;
  struct RowPaint;

  Geometry CurrentGeometry() const;
  // The columns' widths, from the first.
  std::vector<int> ColumnWidths() const;
  // CellText with the row's status letter already read (a paint has it).
  std::wstring CellText(int row, int column, const std::wstring& status) const;
  void CreateScrollBars();
  void CreateTip();

  // Selection.
  std::vector<int> SelectedRows() const;
  void SelectOnly(int row);
  void SelectRange(int from, int to);
  void ToggleRow(int row);
  void SelectRowsUnderBand(const CRect& band);
  CRect BandRect() const;

  // Scrolling.
  void LayoutScrollBars(bool resetPositions);
  int ScrollPosition(const CScrollBar& bar) const;
  int ClampedPosition(const CScrollBar& bar, int64_t pos) const;
  void SetVerticalPosition(int64_t pos);
  void SetHorizontalPosition(int64_t pos);
  void OnScrollBar(CScrollBar& bar, UINT code);
  // Posts one request to lay the bars out again after the rows, columns or
  // selection changed (many changes in a row cost one layout).
  void ContentChanged();

  // Painting.
  void InvalidateItems();
  void DrawRow(RowPaint& paint, int row);
  void DrawCells(RowPaint& paint, int row, int64_t top, const std::wstring& status);
  void DrawStatusIcon(RowPaint& paint, int64_t top, int frame);
  void DrawBand(Gdiplus::GpGraphics* graphics);

  // The tip.
  void TipMouseMove(CPoint point);
  void TipArmTimer();
  void ShowTipFor(CPoint point);
  void HideTip();
  bool CellCutsText(const std::wstring& text, int columnWidth);

  bool m_relayoutPosted = false;
};
