// SPDX-License-Identifier: MIT
// The colours a backend shows the screen in: the DAC's own, or the high
// contrast that a reader may choose outside the book (the window's
// --high-contrast; the web page's prefers-contrast). Only what is shown
// changes: the program's DAC, the dumps and the layout stay as they are.
#ifndef LAPOZO_PLATFORM_CONTRAST_H
#define LAPOZO_PLATFORM_CONTRAST_H

#include <cstdint>

namespace platform {

// 8-bit red, green, blue for each of the 256 entries of a 6-bit DAC. In
// high contrast each UI entry's colour is shown at full brightness with its
// hue kept, lifted towards white where that is still dim, so that it
// stands out from black by at least 12 to 1: by colour, not by entry, so an
// entry the program has blacked (a page drawn out of sight) stays black and
// shows at once when its colour comes back. The pictures' entries keep
// their colours.
void shown_colours(const uint8_t* dac, bool high_contrast, uint8_t rgb[768]);

// The contrast of an 8-bit colour against black, as WCAG measures it (1 to 21).
double contrast_to_black(const uint8_t colour[3]);

}  // namespace platform

#endif
