// The task list with 10,000 rows of eight columns (status icons, a
// percentage column, one selected row), scrolled to the middle: a full
// repaint of the list with its header and bars, and a resize with the
// repaint it brings. Only the rows that show are drawn, so neither depends
// on the number of rows. Headless.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_top_window.h"
#include "platform/controls/commctrl.h"
#include "platform/drivers/headless/headless.h"
#include "skin/task_list.h"

namespace {

constexpr int kRows = 10000;

struct TaskList {
  CWnd top;
  CShowTaskListCtrl list;

  TaskList() {
    bench::CreateTopWindow(top, 640, 480);
    list.m_paintMode = 3;
    list.SetBorderColor(RGB(126, 157, 185));
    list.SetBGImage(std::wstring(LANSCOUT_SOURCE_DIR) + L"/tests/skin/gallery/Picture/taskstatus.png", 7, 0, 0);
    list.m_percentOffset = CPoint(6, 7);
    list.m_percentSize = CSize(48, 16);
    list.Create(WS_VISIBLE | WS_CHILD | LVS_REPORT, RECT{10, 10, 490, 310}, &top, 4001);
    const wchar_t* titles[] = {L"", L"Name", L"", L"Size", L"Speed", L"", L"Progress", L"Folder"};
    const int widths[] = {36, 120, 0, 60, 60, 0, 60, 160};
    for (int c = 0; c < 8; ++c) list.InsertColumn(c, titles[c], LVCFMT_LEFT, widths[c]);
    const wchar_t* statuses[] = {L"R", L"W", L"S", L"C", L"P", L"E", L"J", L"D"};
    for (int i = 0; i < kRows; ++i) {
      list.InsertItem(i, L"");
      list.SetItemText(i, 1, (L"holiday-pictures-" + std::to_wstring(i) + L".tar").c_str());
      list.SetItemText(i, 2, statuses[i % 8]);
      list.SetItemText(i, 3, L"1.2 GB");
      list.SetItemText(i, 4, L"3.4 MB/s");
      list.SetItemText(i, 5, std::to_wstring(i % 101).c_str());
      list.SetItemText(i, 7, L"/media/travel-nas/share/pictures");
    }
    list.SetItemState(kRows / 2 + 2, LVIS_SELECTED, LVIS_SELECTED);
    platform::headless::Pump();
    list.m_vScroll.SetScrollPos(kRows / 2 * list.m_rowHeight);
    list.Invalidate();
    platform::headless::Pump();
  }
  ~TaskList() {
    top.DestroyWindow();
    platform::headless::Pump();
  }
};

void BM_RepaintTenThousandRows(benchmark::State& state) {
  TaskList t;
  for (auto _ : state) t.list.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  state.counters["rows"] = t.list.GetItemCount();
}
BENCHMARK(BM_RepaintTenThousandRows)->Unit(benchmark::kMicrosecond);

void BM_ResizeTenThousandRows(benchmark::State& state) {
  TaskList t;
  int step = 0;
  for (auto _ : state) {
    // A size change lays the bars out again and repaints.
    int grow = (++step & 1) ? 20 : 0;
    t.list.MoveWindow(10, 10, 480 + grow, 300 + grow);
    t.list.UpdateWindow();
  }
  state.counters["rows"] = t.list.GetItemCount();
}
BENCHMARK(BM_ResizeTenThousandRows)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
