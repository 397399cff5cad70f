// Test helper: the skinned dialog of the English layout as a program of its
// own, on whatever display it is given, for the tests on a real X server.
//   skin_probe   loads the layout installed below $XDG_DATA_HOME/lanscout,
//                cuts its shape from the background bitmap, runs modally
//                and prints "ready" once shown, "down X Y" for a press on
//                the dialog, "move starts" and "move ends" around a move by
//                the caption band, and "closed" at the end
#include <cstdio>

#include "support/workfolder.h"
#include "platform/controls/commctrl.h"
#include "platform/ui/gdiplus.h"
#include "skin/skinned_dialog.h"

namespace {

void Say(const char* text) {
  std::printf("%s\n", text);
  std::fflush(stdout);
}

class CProbeDlg : public skintest::CSkinnedTestDlg {
 protected:
  BOOL OnInitDialog() override {
    CSkinnedTestDlg::OnInitDialog();
    SetRoundRegion();
    PostMessage(WM_USER);
    return TRUE;
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_USER) Say("ready");
    if (message == WM_ENTERSIZEMOVE) Say("move starts");
    if (message == WM_EXITSIZEMOVE) Say("move ends");
    if (message == WM_LBUTTONDOWN)
      std::printf("down %d %d\n", GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)), std::fflush(stdout);
    if (message == WM_USER) return 0;
    return CSkinnedTestDlg::WindowProc(message, wParam, lParam);
  }
};

}  // namespace

int main() {
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token;
  Gdiplus::GdiplusStartup(&token, &input, nullptr);
  InitCommonControls();
  skintest::RegisterSkinnedDialogTemplate();
  CProbeDlg dlg;
  dlg.layoutPath = L"\\TesqaSearchTools\\WndLayoutInfo.xml";
  dlg.SetRegionBitmapPath(GetShellFolderPath() + L"\\TesqaSearchTools\\Picture\\SearchDevice_BlackGround.bmp");
  dlg.DoModal();
  std::printf("closed\n");
  Gdiplus::GdiplusShutdown(token);
  return 0;
}
