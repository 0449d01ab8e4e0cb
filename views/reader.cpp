#include "views/reader.h"

#include "app/app.h"
#include "content/book_data.h"
#include "content/content.h"
#include "content/export.h"
#include "content/picture.h"
#include "platform/kit.h"
#include "screen/input.h"
#include "screen/palette.h"
#include "screen/text.h"
#include "views/help.h"
#include "views/page_counter.h"

namespace {

constexpr int16_t edge_max = 32767;

// The reader's own rectangles; some differ by a pixel from the menu's.
const hot_spot reader_hot_spots[] = {
    {1, 624, edge_max, 31, 439, 77},  // right strip: next page
    {1, -edge_max, 5, 31, 439, 72},   // left strip: previous page
    {1, 151, 171, 446, 467, 27},      // back
    {1, 12, 31, 447, 466, 77},        // next page
    {2, 12, 31, 447, 466, 79},        // last page
    {1, 80, 99, 448, 467, 72},        // previous page
    {2, 80, 99, 448, 467, 71},        // first page
    {1, 606, 626, 445, 466, 68},      // exit
    {1, 392, 412, 445, 466, 59},      // help
    {1, 224, 244, 447, 467, 115},     // save
    {1, 499, 519, 445, 466, 105},     // info page
};

// Entries 4 and 5 only: black while a page is drawn, the text colours after.
const uint8_t dark_palette[768] = {};
const uint8_t text_palette[768] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 31, 38, 42, 62, 58, 6,
};

int info_depth = 0;

// Counts the open info pages; unwinds with the call, however it ends.
struct info_level {
    info_level() { ++info_depth; }
    ~info_level() { --info_depth; }
};

bool accepted(uint8_t e) {
    switch (e) {
    case 27: case 71: case 72: case 75: case 77: case 79: case 80: case 59: case 68: case 105: case 83: case 115:
        return true;
    default:
        return false;
    }
}

// Moves P back to the page break before it, or to 0.
void scan_back(const uint8_t* text, uint32_t& p) {
    while (text[p] != 0xEF && p > 0) --p;
}

uint32_t back_by(uint32_t p, uint32_t n) { return p > n ? p - n : 0; }

void finish_search(uint32_t& p) {
    if (p != 0) ++p;
}

// The picture that an inline index byte names; false when it names none.
bool inline_picture(uint8_t index_byte, uint32_t& offset, uint16_t& entry_index) {
    int16_t n = static_cast<int16_t>(static_cast<int8_t>(index_byte) + 32);
    int16_t item = static_cast<int16_t>(121 + n);
    if (n < 0 || item >= size_entries || size_table[item] == 0) return false;
    offset = picture_item_offset(item);
    entry_index = static_cast<uint16_t>(n + 1);
    return true;
}

}  // namespace

void read_article(const uint8_t* text, uint16_t L, int16_t left, int16_t top) {
    if (L == 0) return;  // nothing to show, not even the byte that is only counted
    int32_t x = left, y = top;
    int16_t colour = 4;
    clear_work_area();
    int16_t total = 1;
    for (uint32_t i = 0; i < L; ++i)
        if (text[i] == 0xEF) ++total;
    draw_page_total(total);
    int16_t page = 0;
    uint32_t p = 0;
    bool redraw = true;

    for (;;) {
        if (redraw) {
            load_palette(dark_palette, 4, 5);
            draw_page_number(page + 1);
            clear_work_area();
            while (p + 1 < L && text[p] != 0xEF) {
                uint8_t b = text[p];
                switch (b) {
                case 0x0A:
                    x = left;
                    y += 16;
                    break;
                case 0x09:
                    x += 24;
                    break;
                case 0x0D:
                case 0x1A:
                    break;
                case 0xF4:
                    colour = 5;
                    break;
                case 0xF5:
                    colour = 4;
                    break;
                case 0xFA: {
                    ++p;
                    uint32_t offset;
                    uint16_t entry_index;
                    if (inline_picture(text[p], offset, entry_index) && x >= -32768 && x <= 32767 && y >= -32768 &&
                        y <= 32767)
                        show_picture(content_file_name, offset, static_cast<int16_t>(x), static_cast<int16_t>(y), 1, 6,
                                     1, entry_index, 0);
                    break;
                }
                default:
                    if (x > -8 && x < 640 && y > -16 && y < 480)
                        draw_glyph(b, static_cast<int16_t>(x), static_cast<int16_t>(y), colour, -1);
                    x += 8;
                    break;
                }
                ++p;
            }
            load_palette(text_palette, 4, 5);
            ++p;
        }
        redraw = false;

        uint8_t e;
        do {
            e = static_cast<uint8_t>(wait_input());
            if (click_x != 0 || click_y != 0)
                e = apply_hot_spots(e, reader_hot_spots, sizeof reader_hot_spots / sizeof reader_hot_spots[0]);
        } while (!accepted(e));
        x = left;
        y = top;

        switch (e) {
        case 27:
            clear_page_counter();
            return;
        case 72:
        case 75:
            if (page > 0) {
                p = back_by(p, 2);
                scan_back(text, p);
                if (p > 0) {
                    --p;
                    scan_back(text, p);
                }
                finish_search(p);
                --page;
                redraw = true;
            }
            break;
        case 77:
        case 80:
            if (page < total - 1) {
                ++page;
                redraw = true;
            }
            break;
        case 71:
            if (page > 0) {
                p = 0;
                page = 0;
                redraw = true;
            }
            break;
        case 79:
            if (page != total - 1) {
                p = back_by(L, 2);
                scan_back(text, p);
                finish_search(p);
                page = static_cast<int16_t>(total - 1);
                redraw = true;
            }
            break;
        case 83:
        case 115:
            save_article(text, L);
            break;
        case 59:
            show_help();
            p = back_by(p, 5);
            scan_back(text, p);
            finish_search(p);
            redraw = true;
            break;
        case 105:
            // Each level keeps its own state on the stack; past a few levels
            // "i" is ignored so no key sequence can exhaust it.
            if (info_depth < max_info_depth) {
                clear_page_counter();
                {
                    info_level level;
                    read_article(info_text, info_text_size, 15, 40);
                }
                draw_page_total(total);
                p = back_by(p, 5);
                scan_back(text, p);
                finish_search(p);
                redraw = true;
            }
            break;
        case 68:
            show_exit_screen();
        }
    }
}
