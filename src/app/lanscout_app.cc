#include "app/lanscout_app.h"

#include "support/language.h"
#include "support/workfolder.h"
#include "discovery/device_store.h"
#include "discovery/search_control.h"
#include "mainwindow/lanscout_dlg.h"
#include "platform/accessibility/accessibility.h"
#include "platform/controls/commctrl.h"
#include "platform/ui/gdiplus.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/msgbox.h"
#include "platform/kernel/textconv.h"
#include "platform/ui/winuser.h"

CLanscoutApp theApp;

// The drawing library's start-up token; it is never shut down.
ULONG_PTR g_gdiplusToken = 0;

CLanscoutApp::CLanscoutApp() : CWinApp(nullptr) {}

BOOL CLanscoutApp::InitInstance() {
  INITCOMMONCONTROLSEX controls = {sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);

  CWinApp::InitInstance();
  AfxEnableControlContainer();
  SetRegistryKey(L"应用程序向导生成的本地应用程序");

  m_hMutex = CreateMutexW(nullptr, TRUE, LANSCOUT_INSTANCE_NAME);
  if (!m_hMutex) {
    // A lock in the way (another user's file or link) is said, not obeyed.
    AfxMessageBox(AnsiToWide(platform::MutexProblem()).c_str(), MB_OK, 0);
    AfxPostQuitMessage(1);
    return FALSE;
  }
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    // Another instance runs: its window comes to the front (if it has one
    // yet), and this one ends without a trace.
    if (HWND running = FindWindowW(nullptr, LANSCOUT_WINDOW_TITLE))
      SendMessageW(running, WM_BRING_TO_FRONT, 0, 0);
    return FALSE;
  }

  Gdiplus::GdiplusStartupInput gdiplusInput;
  Gdiplus::GdiplusStartup(&g_gdiplusToken, &gdiplusInput, nullptr);

  if (!PrepareWorkFolder()) {
    AfxMessageBox(GetStartupFailureMessage(GetLanguageIndex()), MB_OK, 0);
    AfxPostQuitMessage(1);
    return FALSE;
  }

  // From here on the search workers receive on their own threads.
  InitDeviceStore(GetDeviceStore());

  // Screen readers see the window when the desktop's accessibility bus
  // runs; without one this only looks for it.
  platform::accessibility::StartAccessibility();

  // The window runs until it is closed; then ExitInstance stops discovery.
  CLanscoutDlg dlg;
  m_pMainWnd = &dlg;
  dlg.DoModal();
  m_pMainWnd = nullptr;
  platform::accessibility::StopAccessibility();
  return FALSE;
}

int CLanscoutApp::ExitInstance() {
  GetDeviceStore();
  ShutdownSearch();
  if (m_hMutex) {
    CloseHandle(m_hMutex);
    m_hMutex = nullptr;
  }
  return CWinApp::ExitInstance();
}
