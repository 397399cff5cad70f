// The application object: single instance, working folder, discovery, the
// main window, and the shutdown of discovery when the window has closed.
#pragma once

#include "platform/kernel/app.h"

// The single-instance mutex; the running window is found by its title
// (LANSCOUT_WINDOW_TITLE, the same text).
#define LANSCOUT_INSTANCE_NAME L"Voyalink"

class CLanscoutApp : public CWinApp {
 public:
  CLanscoutApp();

  // Runs the whole program and returns FALSE, so that ExitInstance follows.
  BOOL InitInstance() override;
  int ExitInstance() override;

  HANDLE m_hMutex = nullptr;
};

extern CLanscoutApp theApp;
