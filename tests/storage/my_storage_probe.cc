// Runs My Storage for one address, as the main window's button does, for
// the tests against real parts (Samba, GVfs, a file manager on a display):
//   my_storage_probe IP
// With a display it first makes a window of its own (hidden), as the
// program has its main window when the button is pressed. It waits a
// moment for the opener thread before it ends.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "storage/my_storage.h"
#include "platform/kernel/textconv.h"
#include "platform/ui/winuser.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: my_storage_probe IP\n");
    return 2;
  }
  HWND own = nullptr;
  if (std::getenv("DISPLAY") && *std::getenv("DISPLAY")) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = L"MyStorageProbe";
    RegisterClassW(&wc);
    own = CreateWindowExW(0, L"MyStorageProbe", L"my_storage_probe", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                          nullptr, nullptr);
  }
  auto start = std::chrono::steady_clock::now();
  OpenMyStorage(AnsiToWide(argv[1]));
  auto busy = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
  std::printf("my storage: %.1f ms\n", busy.count() / 1000.0);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  if (own) DestroyWindow(own);
  return 0;
}
