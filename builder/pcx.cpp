// SPDX-License-Identifier: MIT
#include "builder/pcx.h"

#include <algorithm>

#include "builder/common.h"
#include "platform/kit.h"

namespace builder {

namespace {

// Writes palette pictures as PCX items of an exact byte size and reads such items back. The
// constructor cuts each row into runs of equal pixels and totals the fewest and the most bytes
// they can take. reaches() tests a size against those totals, and encode() hands the bytes above
// the smallest size to the runs, put_piece() turning a run's share into literals and shorter runs.
// read_pcx() checks the header, the palette marker and then the pixel data, and pcx_to_image()
// drops the pad column. Runs stop at 63 pixels because the length sits in the six bits below 0xC0.
constexpr int max_run = 63;

// The cheapest a piece of a run can be written in: one literal for a single
// pixel below 0xC0, otherwise one run.
size_t piece_min(uint8_t value, int length) { return (length == 1 && value < 0xC0) ? 1 : 2; }

// Writes `length` pixels of `value` in exactly `cost` bytes.
void put_piece(std::string& out, uint8_t value, int length, size_t cost) {
    auto runs = [&](int pixels, int count) {
        for (int k = 0; k < count; k++) {
            // Differences of rounded-down shares spread the pixels evenly and always add up to the
            // total: 10 pixels in 3 runs give 3, 3 and 4.
            int n = (k + 1) * pixels / count - k * pixels / count;
            out += static_cast<char>(0xC0 | n);
            out += static_cast<char>(value);
        }
    };
    // A literal of 0xC0 or more would read as a run length, so these values take two bytes per run
    // and the cost must be even.
    if (value >= 0xC0) {
        runs(length, static_cast<int>(cost / 2));
        return;
    }
    int literals, count;
    if (cost >= static_cast<size_t>(length)) {
        // Literals and runs of one pixel each.
        literals = 2 * length - static_cast<int>(cost);
        // Literals plus twice the runs must equal the cost: 5 pixels in 7 bytes are 3 literals and
        // 2 runs of one.
        count = length - literals;
    } else {
        // Fewer bytes than pixels: 10 pixels in 5 bytes are 1 literal and two runs sharing the
        // other 9, as 4 and 5.
        literals = static_cast<int>(cost % 2);
        count = static_cast<int>(cost / 2);
    }
    out.append(static_cast<size_t>(literals), static_cast<char>(value));
    runs(length - literals, count);
}

}  // namespace

pcx_encoder::pcx_encoder(const art::image& picture)
    : width_(picture.width), height_(picture.height), line_bytes_((picture.width + 1) & ~1),
      palette_(picture.palette) {
    // Width and height less one go into 16-bit header fields, and the loops below index the pixels
    // unchecked, so the sizes must agree first.
    if (width_ < 1 || height_ < 1 || width_ > 0xFFFF || height_ > 0xFFFF ||
        picture.pixels.size() != static_cast<size_t>(width_) * static_cast<size_t>(height_))
        fail("a picture of " + std::to_string(width_) + "x" + std::to_string(height_) + " with " +
             std::to_string(picture.pixels.size()) + " pixels cannot be encoded");
    for (int y = 0; y < height_; y++) {
        const uint8_t* row = picture.pixels.data() + static_cast<size_t>(y) * width_;
        int x = 0;
        while (x < line_bytes_) {
            uint8_t v = row[std::min(x, width_ - 1)];
            int n = 1;
            while (x + n < line_bytes_ && n < max_run && row[std::min(x + n, width_ - 1)] == v) n++;
            runs_.push_back(run{v, static_cast<uint8_t>(n)});
            // The dearest form is a run for every pixel: 10 equal pixels below 0xC0 take 2 to 20
            // bytes, which leaves room for 18 extra.
            size_t lo = piece_min(v, n), hi = 2 * static_cast<size_t>(n);
            min_data_ += lo;
            max_data_ += hi;
            (v < 0xC0 ? odd_room_ : even_room_) += hi - lo;
            x += n;
        }
    }
}

bool pcx_encoder::reaches(size_t size) const {
    if (size < smallest() || size > largest()) return false;
    // High runs grow two bytes at a time; one low run with room is enough to reach the odd sizes
    // too.
    return odd_room_ > 0 || (size - smallest()) % 2 == 0;
}

std::string pcx_encoder::encode(size_t size) const {
    if (!reaches(size)) {
        std::string why = "reachable: " + std::to_string(smallest()) + ".." + std::to_string(largest());
        if (size >= smallest() && size <= largest()) why += ", even steps only (every pixel is 0xC0 or more)";
        fail("a picture of " + std::to_string(width_) + "x" + std::to_string(height_) + " cannot be encoded in " +
             std::to_string(size) + " bytes (" + why + ")");
    }
    // Share the extra bytes out: runs of high values take even amounts, the
    // others whatever is left, which covers any odd remainder.
    size_t extra = size - smallest();
    // With 7 extra bytes and an even room of 4, the high runs take 4 and the low ones 3; with 3
    // extra and a room of 10, the split is 2 and 1.
    size_t even = std::min(even_room_, extra) & ~static_cast<size_t>(1);
    size_t odd = extra - even;

    std::string out(pcx_header_size, '\0');
    out[0] = 10;  // manufacturer
    out[1] = 5;   // version
    out[2] = 1;   // run-length encoding
    out[3] = 8;   // bits per pixel
    put_u16(out, 8, width_ - 1);
    put_u16(out, 10, height_ - 1);
    put_u16(out, 12, 72);
    put_u16(out, 14, 72);
    // The header has room for the first 16 colours only; the full palette follows the pixel data.
    for (int k = 0; k < 48; k++) out[16 + k] = static_cast<char>(palette_[k]);
    out[65] = 1;  // planes
    put_u16(out, 66, line_bytes_);
    put_u16(out, 68, 1);  // palette type
    put_u16(out, 70, screen_width);
    put_u16(out, 72, screen_height);
    out.reserve(size);
    for (const run& r : runs_) {
        size_t lo = piece_min(r.value, r.length), room = 2 * static_cast<size_t>(r.length) - lo;
        size_t& pool = r.value >= 0xC0 ? even : odd;
        // Earlier runs fill up first. Neither share exceeds the room of its runs, so both pools
        // are empty after the last one.
        size_t add = std::min(room, pool);
        pool -= add;
        put_piece(out, r.value, r.length, lo + add);
    }
    out += static_cast<char>(0x0C);
    out.append(reinterpret_cast<const char*>(palette_.data()), palette_.size());
    if (out.size() != size) fail("internal: picture encoded in " + std::to_string(out.size()) + " bytes, not " +
                                 std::to_string(size));
    return out;
}

bool read_pcx(const uint8_t* d, size_t size, pcx_picture& out, std::string& fault, size_t& fault_at) {
    auto bad = [&](size_t at, const std::string& what) {
        fault = what;
        fault_at = at;
        return false;
    };
    // From here on the header can be read in full, and the marker offset below cannot fall before
    // the end of the header.
    if (size < pcx_overhead)
        return bad(0, "only " + std::to_string(size) + " bytes, too short for a picture");
    struct field {
        size_t at;
        int bytes;
        uint32_t want;
        const char* name;
    };
    static const field fixed[] = {{0, 1, 10, "manufacturer"}, {1, 1, 5, "version"},     {2, 1, 1, "encoding"},
                                  {3, 1, 8, "bits per pixel"}, {4, 2, 0, "x minimum"}, {6, 2, 0, "y minimum"},
                                  {64, 1, 0, "reserved byte"}, {65, 1, 1, "colour planes"}, {68, 2, 1, "palette type"}};
    for (const field& f : fixed) {
        uint32_t v = f.bytes == 1 ? d[f.at] : get_u16(d + f.at);
        if (v != f.want)
            return bad(f.at, std::string(f.name) + " is " + std::to_string(v) + ", not " + std::to_string(f.want));
    }
    int width = static_cast<int>(get_u16(d + 8)) + 1;
    int height = static_cast<int>(get_u16(d + 10)) + 1;
    int bpl = static_cast<int>(get_u16(d + 66));
    if (width > screen_width || height > screen_height)
        return bad(8, std::to_string(width) + "x" + std::to_string(height) + " is larger than the screen");
    if (bpl != ((width + 1) & ~1))
        return bad(66, "bytes per line " + std::to_string(bpl) + " for a width of " + std::to_string(width));
    size_t marker = size - pcx_palette_size;
    if (d[marker] != 0x0C) return bad(marker, "no palette marker 0x0C before the palette");

    // The picture is filled in from here, before the pixel data are checked, so its contents count
    // only when the result is true.
    out.width = width;
    out.height = height;
    out.line_bytes = bpl;
    out.pixels.assign(static_cast<size_t>(bpl) * height, 0);
    std::copy(d + marker + 1, d + size, out.palette.begin());
    size_t i = pcx_header_size, px = 0, total = out.pixels.size();
    while (px < total) {
        if (i >= marker)
            return bad(i, "pixel data end after " + std::to_string(px) + " of " + std::to_string(total) + " pixels");
        uint8_t c = d[i];
        if (c >= 0xC0) {
            int n = c & 0x3F;
            if (n == 0) return bad(i, "a run of zero pixels");
            if (i + 1 >= marker) return bad(i, "a run without its value");
            size_t column = px % bpl;
            // At column 318 of a 320-byte line a run of 3 is refused. As the buffer holds whole
            // lines, this also keeps the fill inside it.
            if (column + n > static_cast<size_t>(bpl))
                return bad(i, "a run crosses the end of line " + std::to_string(px / bpl));
            std::fill_n(out.pixels.begin() + px, n, d[i + 1]);
            px += n;
            i += 2;
        } else {
            out.pixels[px++] = c;
            i++;
        }
    }
    // The pixel data must end exactly at the marker; leftover bytes are a fault even when the
    // picture is complete.
    if (i != marker) return bad(i, std::to_string(marker - i) + " bytes after the pixel data");
    return true;
}

art::image pcx_to_image(const pcx_picture& p) {
    art::image img;
    img.width = p.width;
    img.height = p.height;
    img.palette = p.palette;
    img.pixels.resize(static_cast<size_t>(p.width) * p.height);
    for (int y = 0; y < p.height; y++)
        std::copy_n(p.pixels.begin() + static_cast<size_t>(y) * p.line_bytes, p.width,
                    img.pixels.begin() + static_cast<size_t>(y) * p.width);
    return img;
}

}  // namespace builder
