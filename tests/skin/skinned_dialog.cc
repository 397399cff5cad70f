#include "skin/skinned_dialog.h"

#include <filesystem>

namespace skintest {

void RegisterSkinnedDialogTemplate() {
  DLGTEMPLATE_DESC desc{};
  desc.style = WS_POPUP | WS_VISIBLE | DS_SETFONT;
  desc.exStyle = WS_EX_APPWINDOW;
  desc.cx = 320;
  desc.cy = 200;
  desc.pointSize = 9;
  desc.faceName = L"MS Shell Dlg";
  platform::RegisterDialogTemplate(kBasicDialogTemplate, desc);
}

CSkinnedTestDlg::CSkinnedTestDlg() = default;

BOOL CSkinnedTestDlg::OnInitDialog() {
  CBasicNoneBorderDlg::OnInitDialog();
  if (!layoutPath.empty()) LoadLayout(layoutPath, 201, L"Standard");
  return TRUE;
}

void CSkinnedTestDlg::DrawDialog(CDC* dc) {
  ++paints;
  skin::GdipGraphicsPtr graphics = skin::MakeSurface(dc, Gdiplus::SmoothingModeAntiAlias);
  PaintBackground(GetParent(), this, graphics.get(), dc);
  CopyBackgroundToButtons(this, dc);
  CopyBackgroundToStatics(this, dc);
}

void CSkinnedTestDlg::CreateLayoutCtrls() {
  CBasicLayoutFrame::CreateLayoutCtrls();
  CreateAllLayoutCtrls(this);
  OnLayoutCtrlsCreated();
}

void CSkinnedTestDlg::OnLayoutCtrlsCreated() { ++created; }

std::wstring InstallLayout(const std::string& root, const std::string& layoutFile, const std::string& pictureDir) {
  namespace fs = std::filesystem;
  fs::path work = fs::path(root) / "lanscout" / "TesqaSearchTools";
  fs::create_directories(work / "Picture");
  fs::copy_file(layoutFile, work / "WndLayoutInfo.xml", fs::copy_options::overwrite_existing);
  if (!pictureDir.empty())
    for (const auto& entry : fs::directory_iterator(pictureDir))
      fs::copy_file(entry.path(), work / "Picture" / entry.path().filename(), fs::copy_options::overwrite_existing);
  return L"\\TesqaSearchTools\\WndLayoutInfo.xml";
}

}  // namespace skintest
