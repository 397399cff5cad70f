// Feeds arbitrary bytes to the layout loader three ways (from memory, from a
// file as the program reads it, and from a file through the layout check)
// and requires that all three give the same record and that the record is
// consistent. Then the record goes on through the skin as the main window
// takes it: a borderless dialog on the headless backend applies it (its
// own look, size and shape, every control made by the factory, with the
// shipped skin images where the paths name them) and paints once with all
// its controls. Crashes, hangs and leaks are the sanitizers' to find.

#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include <filesystem>

#include "layout/layout_loader.h"
#include "layout_check.h"
#include "platform/controls/commctrl.h"
#include "platform/kernel/textconv.h"
#include "platform/drivers/headless/headless.h"
#include "skin/skinned_dialog.h"

namespace {

std::string TempFile() {
  char path[] = "/tmp/lanscout-layout-fuzz-XXXXXX";
  int fd = mkstemp(path);
  if (fd < 0) abort();
  close(fd);
  static std::string made = path;
  atexit([] { unlink(made.c_str()); });
  return path;
}

bool WriteAll(const std::string& path, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

void Require(bool condition) {
  if (!condition) __builtin_trap();
}

// A folder whose TesqaSearchTools/Picture holds the shipped skin images, so
// that the layouts' image paths find them.
std::string PictureRoot() {
  namespace fs = std::filesystem;
  char dir[] = "/tmp/lanscout-skin-fuzz-XXXXXX";
  if (!mkdtemp(dir)) abort();
  static std::string made = dir;
  fs::create_directories(fs::path(made) / "TesqaSearchTools");
  fs::create_directory_symlink(fs::path(LANSCOUT_SOURCE_DIR) / "resources" / "picture",
                               fs::path(made) / "TesqaSearchTools" / "Picture");
  atexit([] { fs::remove_all(made); });
  return made;
}

void SetUpSkin() {
  platform::headless::Use();
  InitCommonControls();
  skintest::RegisterSkinnedDialogTemplate();
}

// The record applied by a skinned dialog as the main window applies its
// layout, and one paint of the dialog with every control.
void ThroughTheSkin(const uint8_t* data, size_t size) {
  static const std::string pictures = PictureRoot();
  static const std::wstring root = Utf8ToWide(pictures);
  static const bool ready = (SetUpSkin(), true);
  (void)ready;
  LayoutLoadOptions options;
  options.pathRoot = &root;
  skintest::CSkinnedTestDlg dlg;
  LoadLayoutInfoFromMemory(dlg.m_layout, data, size, 201, L"Standard", options);
  dlg.SetRegionBitmapPath(root + L"\\TesqaSearchTools\\Picture\\SearchDevice_BlackGround.bmp");
  if (!dlg.Create(kBasicDialogTemplate)) return;
  dlg.ApplyLayout();
  dlg.m_layoutApplied = 1;
  dlg.SetRoundRegion();
  dlg.UpdateWindow();
  dlg.DestroyWindow();
  platform::headless::Pump();
}

}  // namespace

// Font lookup keeps process-long caches in fontconfig and Pango's
// fontconfig map (patterns, font sets, a loader thread's state) that the
// leak checker finds unreferenced at times; they are the libraries' own,
// made once, and not what this target looks for.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n"
         "leak:libpangoft2-1.0.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = TempFile();
  static const std::wstring widePath = Utf8ToWide(path);
  static const std::wstring root = L"/nonexistent-root";
  LayoutLoadOptions options;
  options.pathRoot = &root;

  LayoutDialogInfo fromMemory;
  Require(LoadLayoutInfoFromMemory(fromMemory, data, size, 201, L"Standard", options) == 1);
  for (const auto& entry : fromMemory.CtrlInfos) Require(entry.first == entry.second.CtrlID);
  Require(fromMemory.DialogID == 0 || fromMemory.DialogID == 201);

  if (!WriteAll(path, data, size)) return 0;
  LayoutDialogInfo fromFile;
  Require(LoadLayoutInfo(fromFile, widePath, 201, L"Standard", options) == 1);
  Require(fromFile == fromMemory);

  LayoutCheck check = CheckLayoutFile(widePath, 201, L"Standard", root);
  Require(check.info == fromMemory);
  if (check.status == LayoutCheck::kUnreadable) Require(check.info == LayoutDialogInfo() && check.warnings.empty());
  if (check.status != LayoutCheck::kUnreadable) Require((check.status == LayoutCheck::kLoaded) == check.warnings.empty());
  std::string json = LayoutToJson(check.info).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  Require(!json.empty());

  ThroughTheSkin(data, size);
  return 0;
}
