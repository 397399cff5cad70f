// Inside the window layer: the process-wide state of the UI thread (the
// classes, the top-level windows, the message queue and timers, and what
// input has set: focus, activation, capture, the mouse).
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/ui/window_impl.h"

namespace platform {

struct Timer {
  HWND hwnd;
  UINT_PTR id;
  UINT elapse;
  TIMERPROC proc;
  uint64_t due;
};

struct MouseTrack {
  HWND hwnd = nullptr;
  DWORD flags = 0;  // TME_HOVER | TME_LEAVE
  DWORD hoverTime = 0;
  uint64_t hoverDue = 0;
  POINT hoverPoint{};  // screen
};

struct MoveDrag {
  HWND hwnd = nullptr;
  POINT start{};  // cursor, screen
  RECT startRect{};
};

struct UiState {
  std::thread::id uiThread;
  bool uiThreadSet = false;
  std::vector<std::shared_ptr<WindowClass>> classes;
  std::vector<WindowImpl*> tops;  // top-level windows, z-order, top first
  std::vector<std::unique_ptr<WindowImpl>> graveyard;
  int dispatchDepth = 0;  // window procedures running
  // The launch token of another process whose message is being handled
  // (see registry.h); empty otherwise.
  std::string activationToken;
  int modalRuns = 0;      // modal runs (RunModal) running

  // Queue.
  std::mutex queueLock;
  std::deque<MSG> posted;
  bool quitPosted = false;
  int quitCode = 0;
  std::vector<Timer> timers;
  UINT_PTR nextThreadTimerId = 0x7FFF0000;
  DWORD messageTime = 0;
  DWORD messagePos = 0;
  int sendDepth = 0;

  // Input.
  HWND focus = nullptr;
  HWND active = nullptr;
  HWND capture = nullptr;
  HWND under = nullptr;  // window under the mouse at the last event
  POINT cursor{};  // screen
  bool keyDown[256] = {};
  UINT lastKeyVk = 0;
  wchar_t lastKeyChar = 0;
  MouseTrack track;
  MoveDrag drag;
  struct {
    HWND hwnd = nullptr;
    UINT message = 0;
    uint64_t time = 0;
    POINT pt{};
  } lastClick;
  HCURSOR cursorShape = nullptr;

  // Statistics of the loop's waits, for the idle benchmark.
  uint64_t waits = 0;
  uint64_t wakeups = 0;
};

// Inline, as the look-ups of handles are: every message asks.
inline UiState& Ui() {
  static UiState* state = new UiState();
  return *state;
}
// True on the UI thread, and before it is known.
inline bool OnUiThread() {
  const UiState& ui = Ui();
  return !ui.uiThreadSet || ui.uiThread == std::this_thread::get_id();
}
// The calling thread becomes the UI thread unless one is known.
void NoteUiThread();

}  // namespace platform
