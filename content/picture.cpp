// SPDX-License-Identifier: MIT
#include "content/picture.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "content/content.h"
#include "platform/kit.h"

namespace {

constexpr uint32_t header_size = 128;
constexpr uint32_t palette_size = 768;
// Room behind the rows for the fixed-size stores of a run and the part of a
// run that belongs to the next row.
constexpr size_t row_slack = 128;

uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// Puts decoded rows on the screen: the clip once per row, the threshold and
// neighbour rule over the row's visible part.
class row_painter {
public:
    row_painter(int32_t x0, int32_t y0, int16_t threshold, bool neighbour)
        : x0_(x0), y0_(y0), threshold_(threshold), neighbour_(neighbour) {}

    // Pixels 0..count-1 of picture row i. Kept out of the decoding loop,
    // which then holds its state in registers.
    __attribute__((noinline)) void paint(uint32_t i, const uint8_t* row, uint32_t count) {
        int64_t y = int64_t(y0_) + i;
        if (y < 0 || y >= screen_height) return;
        int64_t lo = std::max<int64_t>(0, -int64_t(x0_)), hi = std::min<int64_t>(count, screen_width - int64_t(x0_));
        if (lo >= hi) return;
        int x = static_cast<int>(x0_ + lo), n = static_cast<int>(hi - lo);
        const uint8_t* src = row + lo;
        // Up to the first pixel at or below the threshold the row goes as it
        // is; the pixels of a picture's rows are above it, as a rule.
        int done = put_row_above(x, static_cast<int>(y), src, n, threshold_);
        if (done == n) return;
        // A pixel at or below the threshold takes the colour now on its
        // left (under the neighbour rule) or leaves the screen as it is.
        x += done;
        src += done;
        n -= done;
        out_.resize(static_cast<size_t>(n));
        get_row(x, static_cast<int>(y), out_.data(), n);
        uint8_t left = done > 0 ? src[-1]
                                : static_cast<uint8_t>(get_pixel(static_cast<int16_t>(x - 1), static_cast<int16_t>(y)));
        bool drawn = neighbour_;
        for (int k = 0; k < n; ++k) {
            if (src[k] > threshold_) {
                out_[k] = src[k];
                drawn = true;
            } else if (neighbour_) {
                out_[k] = left;
            }
            left = out_[k];
        }
        if (drawn) put_row(x, static_cast<int>(y), out_.data(), n);
    }

private:
    int32_t x0_, y0_;
    int16_t threshold_;
    bool neighbour_;
    std::vector<uint8_t> out_;
};

// The decoding loop: literals and runs from p on into out, until out
// reaches full or fewer than two bytes are left (a run's value byte is then
// missing or the last byte is a literal: fill's part). A literal is one
// store; a run is stored 8 bytes at a time into the room behind it, so the
// short runs of dithered pictures take one store. A leaf without calls, so
// that its state stays in registers; it starts on a 64-byte boundary, so
// that where its loop falls against the fetch blocks does not change with
// the code around it (that alone moves its time by a tenth or more).
__attribute__((noinline, aligned(64))) uint8_t* decode_runs(const uint8_t*& data, const uint8_t* last, uint8_t* out,
                                                            uint8_t* const full) {
    const uint8_t* p = data;
    while (p < last && out < full) {
        unsigned c = *p++;
        if (c < 0xC0) {
            *out++ = static_cast<uint8_t>(c);
            continue;
        }
        uint64_t v8 = *p++ * 0x0101010101010101ull;
        std::memcpy(out, &v8, 8);
        if (c > 0xC0 + 8)
            for (int s = 8; s < 64; s += 8) std::memcpy(out + s, &v8, 8);
        out += c & 0x3Fu;
    }
    data = p;
    return out;
}

// Decodes into `start` from byte j on until `size` bytes are there (the count
// returned is then size or more: what passes the end belongs to what comes
// next) or the data end (data == end).
uint32_t fill(const uint8_t*& data, const uint8_t* end, uint8_t* const start, uint32_t j, uint32_t size) {
    uint8_t* const full = start + size;
    // Two bytes left at least: a run's value byte is always there.
    const uint8_t* const last = end - 1;
    uint8_t* out = decode_runs(data, last, start + j, full);
    // The last byte: a literal, or a run whose value byte is missing.
    if (data == last && out < full) {
        if (*data < 0xC0) *out++ = *data;
        ++data;
    }
    return static_cast<uint32_t>(out - start);
}

// Rows are decoded a band at a time, one that stays in the first-level
// cache: the decoding loop then leaves off once per band, not once per row,
// and the rows are painted after their many small stores have settled.
constexpr uint32_t band_bytes = 16384;

// Run-length data into rows of `width` pixels, `height` rows at most.
void decode_rows(const uint8_t* p, const uint8_t* end, uint32_t width, uint32_t height, std::vector<uint8_t>& line,
                 row_painter& painter) {
    const uint32_t band = std::max<uint32_t>(1, band_bytes / width);
    line.resize(size_t(band) * width + row_slack);
    uint8_t* const rows = line.data();
    uint32_t i = 0, j = 0;
    for (;;) {
        const uint32_t n = std::min(band, height - i), size = n * width;
        j = fill(p, end, rows, j, size);
        uint32_t k = 0;
        for (; k < n && (k + 1) * width <= j; ++k) painter.paint(i + k, rows + size_t(k) * width, width);
        i += k;
        if (j < size) {
            // The data ended within row i.
            if (j > k * width) painter.paint(i, rows + size_t(k) * width, j - k * width);
            return;
        }
        if (i == height) return;
        // What a run put past the band starts the next one.
        j -= size;
        std::memmove(rows, rows + size, 64);
    }
}

// A picture that claims no width: the reader's loop then draws each literal
// or run as a row of its own, from the left edge.
void decode_unit_rows(const uint8_t* p, const uint8_t* end, uint32_t height, std::vector<uint8_t>& line,
                      row_painter& painter) {
    line.resize(64);
    for (uint32_t i = 0; i < height && p < end; ++i) {
        unsigned c = p[0], run = c >= 0xC0;
        if (p + run >= end) break;
        unsigned count = run ? (c & 0x3Fu) : 1u;
        std::memset(line.data(), run ? p[1] : c, 64);
        p += 1 + run;
        painter.paint(i, line.data(), count);
    }
}

}  // namespace

bool show_picture(const char* file_name, uint32_t offset, int16_t x, int16_t y, int16_t set_palette,
                  int16_t threshold, int16_t neighbour, uint16_t entry_index, int16_t centre) {
    int16_t f = file_open(file_name);
    if (f == no_file) return false;

    uint32_t entry = entry_index <= size_entries - 1 - first_picture_entry
                         ? size_table[first_picture_entry + entry_index]
                         : 0;
    // The whole item in one read, as the size table gives it, never what
    // its header claims; a picture only when the file holds all of it (its
    // palette comes last). An item too small to hold a header and a palette
    // is no picture. Kept between calls, so a picture costs no allocation
    // once one as large was shown.
    static std::vector<uint8_t> item, line;
    bool readable = entry >= header_size + palette_size + 1 && offset <= 0xFFFFFFFFu - entry && file_seek(f, offset);
    if (readable) {
        item.resize(entry);
        readable = file_read(f, item.data(), entry) == entry;
    }
    file_close(f);
    if (!readable) return true;
    const uint8_t* header = item.data();
    uint8_t palette[palette_size];
    std::memcpy(palette, item.data() + entry - palette_size, palette_size);

    uint16_t width = le16(header + 66);
    uint16_t height = static_cast<uint16_t>(le16(header + 10) - le16(header + 6) + 1);
    int32_t x0 = x, y0 = y;
    if (centre == 1) {
        x0 = screen_width / 2 - width / 2;
        y0 = screen_height / 2 - height / 2;
    }
    for (uint8_t& c : palette) c = static_cast<uint8_t>(c / 4);
    static const uint8_t black[palette_size] = {};
    load_palette(black, first_picture_colour, 255);

    // The pixel data: between the header and the palette's marker byte.
    const uint8_t* data = item.data() + header_size;
    const uint8_t* end = item.data() + entry - palette_size - 1;
    row_painter painter(x0, y0, threshold, neighbour == 1);
    if (height > 0 && width > 0)
        decode_rows(data, end, width, height, line, painter);
    else if (height > 0)
        decode_unit_rows(data, end, height, line, painter);
    if (set_palette == 1) load_palette(palette, first_picture_colour, 255);
    return true;
}
