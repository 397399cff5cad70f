// A skinned dialog built as the program's main window builds itself, for
// the skin's tests, its benchmark, its fuzz target and its picture: a
// borderless dialog on an empty template whose every control comes from
// the layout through the factory, and whose paint hands each button and
// label the background under it. No test framework here.
#pragma once

#include <string>

#include "skin/basic_window.h"

namespace skintest {

// The empty template the dialog is built on: a visible popup with a
// taskbar button, as the main window's.
void RegisterSkinnedDialogTemplate();

class CSkinnedTestDlg : public CBasicNoneBorderDlg {
 public:
  CSkinnedTestDlg();
  // Loads `relativePath` (below the shared shell folder) in OnInitDialog;
  // empty loads nothing.
  std::wstring layoutPath;
  int paints = 0;
  int created = 0;  // runs of OnLayoutCtrlsCreated

  BOOL OnInitDialog() override;
  void DrawDialog(CDC* dc) override;
  void CreateLayoutCtrls() override;
  void OnLayoutCtrlsCreated() override;
};

// Dresses the device list (2105) as the main window does: the header's
// images, font, colour and height, the three columns with the layout's
// titles; then three rows, the second selected. `pictures` is the folder
// of the skin images.
void DressDeviceList(CSkinnedTestDlg& dlg, const std::wstring& pictures);

// Writes a shared shell folder under `root` as the program's start-up
// does: the layout file `layoutFile` (a path) as
// TesqaSearchTools/WndLayoutInfo.xml and the shipped skin images of
// `pictureDir` into TesqaSearchTools/Picture. Returns the relative layout
// path to hand to LoadLayout.
std::wstring InstallLayout(const std::string& root, const std::string& layoutFile, const std::string& pictureDir);

}  // namespace skintest
