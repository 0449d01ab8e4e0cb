// SPDX-License-Identifier: MIT
#include "builder/gallery.h"

#include <algorithm>
#include <map>
#include <string>

#include "builder/art/canvas.h"

namespace builder {

namespace {

// Copies a set of indexed pictures into a grid of equal cells on one canvas, each plate centred
// across its cell under its number. The plates are walked three times: for the largest size, for
// the colours their pixels use, and for the copying. Between the last two, one palette is built
// for all of them. Building and copying apply the same mask to a colour, so a plate's pixel finds
// the slot made for it.
constexpr int columns = 8, gap = 12, label = 20;
constexpr int backdrop = 0, lettering = 1, first_colour = 2;

uint32_t rgb_of(const art::image& img, uint8_t index) {
    const uint8_t* c = &img.palette[3 * index];
    return (uint32_t(c[0]) << 16) | (uint32_t(c[1]) << 8) | c[2];
}

}  // namespace

art::image portrait_sheet(const std::vector<numbered_picture>& plates) {
    int cell_w = 2, cell_h = 2;
    for (const numbered_picture& p : plates) {
        cell_w = std::max(cell_w, p.picture->width);
        cell_h = std::max(cell_h, p.picture->height);
    }
    const int n = int(plates.size());
    // The lower bound of 1 keeps an empty list from dividing by zero. Ten plates give 8 columns
    // and (10 + 7) / 8 = 2 rows; three give 3 columns and 1 row.
    const int cols = std::max(1, std::min(columns, n)), rows = std::max(1, (n + cols - 1) / cols);
    int width = gap + cols * (cell_w + gap), height = gap + rows * (cell_h + label + gap);
    width += width % 2;
    art::canvas sheet(width, height, backdrop);
    sheet.set_color(backdrop, {40, 40, 44});
    sheet.set_color(lettering, {200, 200, 190});

    // Every colour the plates show, and as few bits of it as make them fit.
    std::map<uint32_t, int> used;
    for (const numbered_picture& p : plates) {
        bool shown[256] = {};
        for (const uint8_t v : p.picture->pixels) shown[v] = true;
        for (int v = 0; v < 256; ++v)
            if (shown[v]) used.emplace(rgb_of(*p.picture, uint8_t(v)), 0);
    }
    uint32_t mask = 0xFFFFFF;
    for (int drop = 0; drop < 8; ++drop) {
        // Each round clears one more low bit of every channel: with drop = 3, 0xFF becomes 0xF8.
        // The last round leaves one bit a channel, at most 8 colours, so the loop ends with a set
        // that fits.
        const uint8_t m = uint8_t(0xFF << drop);
        mask = (uint32_t(m) << 16) | (uint32_t(m) << 8) | m;
        std::map<uint32_t, int> merged;
        for (const auto& u : used) merged.emplace(u.first & mask, 0);
        if (merged.size() <= size_t(256 - first_colour)) break;
    }
    std::map<uint32_t, int> index;
    for (const auto& u : used) {
        const uint32_t key = u.first & mask;
        if (index.count(key)) continue;
        const int i = first_colour + int(index.size());
        index[key] = i;
        sheet.set_color(i, {uint8_t(key >> 16), uint8_t(key >> 8), uint8_t(key)});
    }

    for (int k = 0; k < n; ++k) {
        const art::image& img = *plates[size_t(k)].picture;
        const int x0 = gap + (k % cols) * (cell_w + gap) + (cell_w - img.width) / 2;
        const int y0 = gap + (k / cols) * (cell_h + label + gap);
        sheet.text_centered(x0 + img.width / 2, y0, std::to_string(plates[size_t(k)].entry), lettering);
        int to_sheet[256];
        for (int v = 0; v < 256; ++v) {
            const auto it = index.find(rgb_of(img, uint8_t(v)) & mask);
            // A palette entry that no pixel uses may have no slot; the backdrop only fills its
            // place in the table.
            to_sheet[v] = it == index.end() ? backdrop : it->second;
        }
        std::vector<uint8_t>& out = sheet.pixels();
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x)
                out[size_t(y0 + label + y) * width + x0 + x] = uint8_t(to_sheet[img.pixels[size_t(y) * img.width + x]]);
    }
    return sheet.to_image();
}

}  // namespace builder
