// Inside the window layer: what input keeps per window (capture, focus,
// the window under the mouse, hover tracking) and the move of a window by
// its caption.
#pragma once

#include <cstdint>

#include "platform/ui/window_impl.h"

namespace platform {

// Forgets every input state that names the window (it is going away).
void DropWindowInputState(WindowImpl* w);
bool StartMoveDrag(WindowImpl* top, POINT screen);
// When the next hover report is due (UINT64_MAX: none), and its delivery.
uint64_t NextHoverDue();
void FireHover(uint64_t now);

}  // namespace platform
