// SPDX-License-Identifier: MIT
// 256-colour PCX picture items: an encoder that meets an exact byte size by
// how it splits runs and literals, and a strict reader for checking items.
#ifndef LAPOZO_BUILDER_PCX_H
#define LAPOZO_BUILDER_PCX_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "builder/art/art.h"

namespace builder {

constexpr size_t pcx_header_size = 128;
constexpr size_t pcx_palette_size = 769;  // 0x0C and 256 x (red, green, blue)
constexpr size_t pcx_overhead = pcx_header_size + pcx_palette_size;

class pcx_encoder {
  public:
    // An odd width gets a pad column, a copy of each row's last pixel, since
    // every line must hold an even number of bytes.
    explicit pcx_encoder(const art::image& picture);

    size_t smallest() const { return pcx_overhead + min_data_; }
    size_t largest() const { return pcx_overhead + max_data_; }
    bool reaches(size_t size) const;
    // The item in exactly `size` bytes; throws an error giving the reachable
    // range when it cannot be done.
    std::string encode(size_t size) const;

  private:
    struct run {
        uint8_t value;
        uint8_t length;  // 1..63: maximal runs are cut at 63 and at line ends
    };
    int width_, height_, line_bytes_;
    std::array<uint8_t, 768> palette_;
    std::vector<run> runs_;
    size_t min_data_ = 0, max_data_ = 0;
    size_t odd_room_ = 0;   // extra bytes runs of values below 0xC0 can take
    size_t even_room_ = 0;  // extra bytes runs of values 0xC0 and up can take (even steps)
};

// A picture item read back. check_pcx fills `fault` with the first thing
// that is wrong (and `fault_at` with its offset in the item) instead of
// throwing, so that damaged files are reported, never trusted.
struct pcx_picture {
    int width = 0;       // x maximum + 1
    int height = 0;      // y maximum + 1
    int line_bytes = 0;  // bytes per line
    std::vector<uint8_t> pixels;  // line_bytes x height
    std::array<uint8_t, 768> palette{};
};

bool read_pcx(const uint8_t* data, size_t size, pcx_picture& out, std::string& fault, size_t& fault_at);

// The picture without its pad column, as an art::image.
art::image pcx_to_image(const pcx_picture& p);

}  // namespace builder

#endif
