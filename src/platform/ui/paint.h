// Inside the window layer: invalid areas, the repaint of a top-level
// window into its back buffer, and the presentation of what changed.
#pragma once

#include "platform/ui/window_impl.h"

namespace platform {

// Adds to the update region (client coordinates; null: the whole client
// area) and remembers the erase request.
void InvalidateImpl(WindowImpl* w, const Region* clientArea, bool erase);
// Invalidates, with erase, whatever the parent (or, for a top-level window,
// nothing) shows in `rectInParent`, including the siblings there.
void InvalidateUnder(WindowImpl* w, const RECT& rectInParent);
void InvalidateFrame(WindowImpl* w);
bool AnyPaintPending();
// Paints every window of the top-level window that needs it, in order, and
// presents what changed.
void PaintTopLevel(WindowImpl* top);
void PaintAll();
void PresentPending();
// The back buffer of a top-level window, made or resized to its size.
void EnsureBackBuffer(WindowImpl* top);

}  // namespace platform
