// Anti-aliased shapes on a device context, in its logical coordinates,
// for controls that draw a smoother look than GDI's pixel-exact one (the
// common controls).
#pragma once

#include "platform/ui/wingdi.h"

namespace platform {

// The colour that draws nothing (the common controls' CLR_NONE).
constexpr COLORREF kNoColor = 0xFFFFFFFF;

// `border` kNoColor draws no outline, `fill` kNoColor no fill.
void RoundRect(HDC dc, const RECT& rect, double radius, COLORREF fill, COLORREF border);
void Ellipse(HDC dc, const RECT& rect, COLORREF fill, COLORREF border);
// A chevron pointing up, down, left or right (0..3), centred in `rect`.
void Chevron(HDC dc, const RECT& rect, int direction, COLORREF color);
// A check mark inside `rect`.
void CheckMark(HDC dc, const RECT& rect, COLORREF color);
// The keyboard focus mark: a one-pixel dotted outline on the edge pixels
// of `rect`, every other pixel in `color` starting at the top-left
// corner, the gaps untouched (unlike DrawFocusRect, which inverts).
void DottedOutline(HDC dc, const RECT& rect, COLORREF color);

}  // namespace platform
