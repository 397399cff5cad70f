// The skinned dialog of the English layout, built as the main window
// builds itself, with its nine controls: applying the layout (reading the
// file, the dialog record, the factory making every control, the window's
// shape from its bitmap, the first full paint), and one full repaint of
// the dialog with every control (the buttons and labels take the
// background under them from it). Headless.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "common/process.h"
#include "platform/controls/commctrl.h"
#include "platform/drivers/headless/headless.h"
#include "skin/skinned_dialog.h"

namespace {

const std::string kSource = LANSCOUT_SOURCE_DIR;

// A shared shell folder of its own with the English layout and the skin
// images, for the life of the program.
struct Folder {
  testsupport::TempDir temp;
  std::wstring layout, pictures;
  Folder() {
    setenv("XDG_DATA_HOME", temp.path().c_str(), 1);
    layout = skintest::InstallLayout(temp.path(), kSource + "/resources/layouts/150-en.xml",
                                     kSource + "/resources/picture");
    std::string p = temp.path() + "/lanscout/TesqaSearchTools/Picture";
    pictures.assign(p.begin(), p.end());
    platform::headless::Use();
    InitCommonControls();
    skintest::RegisterSkinnedDialogTemplate();
  }
};

Folder& TheFolder() {
  static Folder folder;
  return folder;
}

std::unique_ptr<skintest::CSkinnedTestDlg> Open() {
  Folder& f = TheFolder();
  auto dlg = std::make_unique<skintest::CSkinnedTestDlg>();
  dlg->layoutPath = f.layout;
  dlg->SetRegionBitmapPath(f.pictures + L"/SearchDevice_BlackGround.bmp");
  dlg->Create(kBasicDialogTemplate);
  dlg->SetRoundRegion();
  return dlg;
}

void BM_ApplyEnglishLayout(benchmark::State& state) {
  size_t controls = 0;
  for (auto _ : state) {
    auto dlg = Open();
    dlg->UpdateWindow();  // the first full paint, dialog and controls
    state.PauseTiming();
    controls = dlg->m_buttons.size() + dlg->m_statics.size() + dlg->m_lists.size();
    if (dlg->paints != 1) state.SkipWithError("the dialog was not painted once");
    dlg->DestroyWindow();
    platform::headless::Pump();
    state.ResumeTiming();
  }
  state.counters["controls"] = static_cast<double>(controls);
}
BENCHMARK(BM_ApplyEnglishLayout)->Unit(benchmark::kMicrosecond);

void BM_RepaintSkinnedDialog(benchmark::State& state) {
  auto dlg = Open();
  skintest::DressDeviceList(*dlg, TheFolder().pictures);
  platform::headless::Pump();
  int before = dlg->paints;
  for (auto _ : state) {
    dlg->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  }
  if (dlg->paints - before != static_cast<int>(state.iterations())) state.SkipWithError("a repaint was missed");
  state.counters["controls"] =
      static_cast<double>(dlg->m_buttons.size() + dlg->m_statics.size() + dlg->m_lists.size());
  dlg->DestroyWindow();
  platform::headless::Pump();
}
BENCHMARK(BM_RepaintSkinnedDialog)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
