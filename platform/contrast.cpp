// SPDX-License-Identifier: MIT
#include "platform/contrast.h"

#include <cmath>

#include "platform/surface.h"

namespace platform {
namespace {

double linear(uint8_t c) {
    double v = c / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double luminance(const uint8_t c[3]) { return 0.2126 * linear(c[0]) + 0.7152 * linear(c[1]) + 0.0722 * linear(c[2]); }

// Against black at least this: AAA asks 7 for text; the book's small glyphs
// get more.
constexpr double least_contrast = 12.0;

void brighten(uint8_t c[3]) {
    int top = c[0] > c[1] ? (c[0] > c[2] ? c[0] : c[2]) : (c[1] > c[2] ? c[1] : c[2]);
    if (top == 0) return;  // black stays black
    uint8_t full[3];
    for (int k = 0; k < 3; ++k) full[k] = static_cast<uint8_t>((c[k] * 255 + top / 2) / top);
    // Towards white in small steps until it is bright enough.
    for (int step = 0; step <= 32; ++step) {
        for (int k = 0; k < 3; ++k) c[k] = static_cast<uint8_t>(full[k] + (255 - full[k]) * step / 32);
        if (contrast_to_black(c) >= least_contrast) return;
    }
}

}  // namespace

double contrast_to_black(const uint8_t colour[3]) { return (luminance(colour) + 0.05) / 0.05; }

void shown_colours(const uint8_t* dac, bool high_contrast, uint8_t rgb[768]) {
    for (int i = 0; i < 768; ++i) rgb[i] = dac_to_8bit(dac[i]);
    if (!high_contrast) return;
    for (int e = 0; e < first_picture_colour; ++e) brighten(rgb + 3 * e);
}

}  // namespace platform
