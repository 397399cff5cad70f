// Inside the window layer: the message queue, timers, the modal run and
// the clock, as the rest of the layer uses them.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/ui/winuser.h"

namespace platform {

// The backend's clock in milliseconds (a steady clock before a backend
// runs).
uint64_t Now();
// Milliseconds of the steady clock since the process first asked.
uint64_t MonotonicClockMs();

void PostImpl(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool coalesceMove = false);
// How many messages wait in the queue.
size_t PostedCount();
void RemoveTimersOf(HWND hwnd);
// Wakes the loop from another thread.
void Wake();
// Runs the message loop of a modal run until `done` answers true; each
// message is first offered to `pretranslate`. FALSE when WM_QUIT ended it
// (the quit message is posted again for the outer loop).
bool RunModal(const std::function<bool()>& done, const std::function<bool(MSG*)>& pretranslate);
// What the loop does when it is about to wait: frees temporary wrappers
// and the records of destroyed windows.
void OnIdleCleanup();
// Hooks the window layer into the application object and the message box
// (idempotent).
void InstallWindowLayer();
// The time to the next timer or hover report, -1 when nothing is due.
int64_t NextWaitTimeoutMs();

}  // namespace platform
