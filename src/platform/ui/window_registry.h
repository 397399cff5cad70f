// Inside the window layer: this process's top-level windows in the
// per-user window registry (registry.h), and messages to the windows of
// other processes found there.
#pragma once

#include <vector>

#include "platform/ui/window_impl.h"

namespace platform {

// Keeps a top-level window's registry entry in step with its title (none
// for an empty title or a destroyed window).
void RegistryUpdate(WindowImpl* top);
// Descriptors the loop waits on for requests from other processes.
void RegistryPollFds(std::vector<int>& fds);
// Serves requests that have arrived, without waiting.
void RegistryService();
// Delivers a message to a window of another process; with `wait`, returns
// its answer (0 when it could not be delivered, *delivered false).
LRESULT RegistrySend(ExternalWindow* target, UINT message, WPARAM wParam, LPARAM lParam, bool wait,
                     bool* delivered);
// Finds a window of another process by title (and class, when given).
HWND RegistryFind(LPCWSTR className, LPCWSTR title);

}  // namespace platform
