#include "content/picture.h"

#include "content/content.h"
#include "platform/kit.h"
#include "screen/palette.h"

namespace {

constexpr uint32_t header_size = 128;
constexpr uint32_t palette_size = 768;

// A small read buffer over the item's pixel data that never reads past the
// data's end, so a lying header costs at most the item's own bytes.
struct byte_stream {
    int16_t file;
    uint32_t left;  // bytes of pixel data not yet taken
    uint8_t buf[4096];
    size_t pos, len;

    int next() {
        if (pos == len) {
            if (left == 0) return -1;
            size_t want = left < sizeof buf ? left : sizeof buf;
            len = file_read(file, buf, static_cast<uint32_t>(want));
            pos = 0;
            if (len == 0) {
                left = 0;
                return -1;
            }
            left -= static_cast<uint32_t>(len);
        }
        return buf[pos++];
    }
};

uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

}  // namespace

void show_picture(const char* file_name, uint32_t offset, int16_t x, int16_t y, int16_t set_palette,
                  int16_t threshold, int16_t neighbour, uint16_t entry_index, int16_t centre) {
    int16_t f = file_open(file_name);
    if (f == no_file) {
        set_text_mode();
        console_print("FILE ERROR: PICTURE FILE NOT FOUND!!!\n");
        exit_program(0);
    }

    uint8_t header[header_size] = {};
    uint8_t palette[palette_size];
    uint32_t entry = entry_index <= size_entries - 1 - first_picture_entry
                         ? size_table[first_picture_entry + entry_index]
                         : 0;
    // An item too small to hold a header and a palette is no picture.
    bool readable = entry >= header_size + palette_size + 1 && offset <= 0xFFFFFFFFu - entry &&
                    file_seek(f, offset) && file_read(f, header, header_size) == header_size &&
                    file_seek(f, offset + entry - palette_size) &&
                    file_read(f, palette, palette_size) == palette_size && file_seek(f, offset + header_size);
    if (!readable) {
        file_close(f);
        return;
    }

    uint16_t width = le16(header + 66);
    uint16_t height = static_cast<uint16_t>(le16(header + 10) - le16(header + 6) + 1);
    int32_t x0 = x, y0 = y;
    if (centre == 1) {
        x0 = 320 - width / 2;
        y0 = 240 - height / 2;
    }
    for (uint8_t& c : palette) c = static_cast<uint8_t>(c / 4);
    black_picture_palette();

    byte_stream in{f, entry - header_size - palette_size - 1, {}, 0, 0};
    uint32_t i = 0, j = 0;
    auto plot = [&](uint8_t v) {
        int32_t px = x0 + static_cast<int32_t>(j), py = y0 + static_cast<int32_t>(i);
        if (px < 0 || px > 639 || py < 0 || py > 479) return;
        if (static_cast<int16_t>(v) > threshold)
            put_pixel(1, v, static_cast<int16_t>(px), static_cast<int16_t>(py));
        else if (neighbour == 1)
            put_pixel(1, get_pixel(static_cast<int16_t>(px - 1), static_cast<int16_t>(py)), static_cast<int16_t>(px),
                      static_cast<int16_t>(py));
    };
    while (i < height) {
        int c = in.next();
        if (c < 0) break;  // the data end before the rows do
        if (c >= 0xC0) {
            int v = in.next();
            if (v < 0) break;
            // A run that would reach past the last row stops there.
            for (int n = c & 0x3F; n > 0 && i < height; --n) {
                plot(static_cast<uint8_t>(v));
                if (++j == width) {
                    j = 0;
                    ++i;
                }
            }
        } else {
            plot(static_cast<uint8_t>(c));
            ++j;
        }
        if (j >= width) {
            j = 0;
            ++i;
        }
    }
    file_close(f);
    if (set_palette == 1) load_palette(palette, 6, 255);
}
