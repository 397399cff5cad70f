// What the window says besides the rows: the wait notice's countdown line
// fitted to its control, and the explanation the empty device list shows
// when a search found nothing.
#pragma once

#include <functional>
#include <string>

// The countdown line "<warning> <seconds>s..." as it fits `room` pixels on
// one line, `measure` giving a text's width: the whole line when it fits;
// else the warning cut at its end with an ellipsis ("…"), as long as still
// fits and between words where it has blanks, so that the countdown itself always shows; the countdown alone when
// not even the ellipsis fits.
std::wstring FitCountdownText(const std::wstring& warning, int seconds, float room,
                              const std::function<float(const std::wstring&)>& measure);
