// Inside the window layer: the class library's objects (CWnd, CDC and the
// drawing-object classes) as the layer sees them: the object a
// CWnd::Create call is creating, attaching objects to windows, and how long
// the temporary wrappers made by FromHandle live.
#pragma once

#include "platform/ui/window_impl.h"

namespace platform {

// The object a CWnd::Create call is creating, taken once by the window being
// created so that it receives every message from WM_NCCREATE on.
CWnd* TakePendingCWnd();
void SetPendingCWnd(CWnd* wnd);
void AttachCWnd(WindowImpl* w, CWnd* wnd);
// Drops the temporary wrapper of a handle that is going away.
void ForgetTemporaryWnd(HWND hwnd);

// Wrappers made by FromHandle (windows, device contexts, drawing objects)
// live until the loop is idle at a point where no code that may hold them
// still runs. A wrapper's level is where it was last handed out: the number
// of window procedures running and of modal runs. The loop idle inside a
// modal run that a handler started must keep what that handler got before
// the run; what handlers dispatched by the run got is free to go.
struct TempLevel {
  int depth = 0;
  int modalRuns = 0;
};
TempLevel CurrentTempLevel();
// A wrapper handed out again is kept at least as long as the new holder.
void HoldAtCurrentLevel(TempLevel& level);
// Whether a wrapper at `level` may be freed by the loop idle at `idle`.
bool Releasable(const TempLevel& level, const TempLevel& idle);
// Releases the wrappers that the loop idle at `idle` may free.
void FreeTemporaryObjects(const TempLevel& idle);
void FreeTemporaryWnds(const TempLevel& idle);

}  // namespace platform
