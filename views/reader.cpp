// SPDX-License-Identifier: MIT
#include "views/reader.h"

#include "content/book_data.h"
#include "content/content.h"
#include "content/export.h"
#include "platform/encoding.h"
#include "platform/key_codes.h"
#include "platform/kit.h"
#include "screen/input.h"
#include "screen/palette.h"
#include "screen/text.h"
#include "views/describe.h"
#include "views/exit_screen.h"
#include "views/help.h"
#include "views/page_counter.h"
#include "views/pictures.h"

namespace {

// The reader's clicks, in the order tried.
const hot_spot reader_hot_spots[] = {
    {1, right_strip, scan_right},
    {1, left_strip, scan_up},
    {1, back_button, key_esc},
    {1, reader_next_page_button, scan_right},
    {2, reader_next_page_button, scan_end},
    {1, reader_previous_page_button, scan_up},
    {2, reader_previous_page_button, scan_home},
    {1, exit_button, scan_f10},
    {1, help_button, scan_f1},
    {1, save_button, 's'},
    {1, info_button, 'i'},
};

// Shared by all nested readers. Only info pages opened from within a reader count; one opened from
// the menu starts at 0.
int info_depth = 0;

// Counts the open info pages; unwinds with the call, however it ends.
struct info_level {
    info_level() { ++info_depth; }
    ~info_level() { --info_depth; }
};

// Moves P back to the page break before it, or to 0.
void scan_back(const uint8_t* text, uint32_t& p) {
    while (text[p] != byte_page && p > 0) --p;
}

// Stops at 0 where the unsigned subtraction would wrap: back_by(1, 2) is 0.
uint32_t back_by(uint32_t p, uint32_t n) { return p > n ? p - n : 0; }

// scan_back stops on a page break, and the page begins one byte later; 0 is already the start of
// the text.
void finish_search(uint32_t& p) {
    if (p != 0) ++p;
}

// The picture that an inline index byte names; false when it names none.
bool inline_picture(uint8_t index_byte, uint32_t& offset, uint16_t& entry_index) {
    int16_t item = inline_picture_entry(index_byte);
    // offset and entry_index stay unset here, so the caller must test the result before using
    // them.
    if (item < 0) return false;
    offset = picture_item_offset(item);
    entry_index = static_cast<uint16_t>(item - first_picture_entry);
    return true;
}

}  // namespace

void read_article(const uint8_t* text, uint16_t L, int16_t left, int16_t top) {
    read_article_at(text, L, left, top, -1, 1);
}

// Each turn draws the page at p if redraw is set, then takes one event. After drawing, p stands
// just past the page's closing break, at the start of the next page; the movement keys all count
// on this.
void read_article_at(const uint8_t* text, uint16_t L, int16_t left, int16_t top, int16_t line, int16_t start_page) {
    if (L == 0) return;  // nothing to show, not even the byte that is only counted
    // Down, pressed that many times before the first input: the page comes
    // up exactly as walking there shows it.
    int32_t walk = start_page > 1 ? start_page - 1 : 0;
    // 32 bits wide because a long page can leave the 16-bit range: 2048 line ends alone add 32768
    // to y. Values are checked before they are narrowed.
    int32_t x = left, y = top;
    // Not reset between pages: a highlight left on carries into the next page drawn, so walking to
    // a page and jumping to it can give different colours.
    int16_t colour = colour_article;
    clear_work_area();
    const int16_t total = text_page_total(text, L);
    draw_page_total(total);
    int16_t page = 0;
    uint32_t p = 0;
    uint32_t page_start = 0;  // of the page on the screen
    bool redraw = true;
    bool shown = false;  // a page drawn that the platform has not heard of

    for (;;) {
        if (redraw) {
            // Paired with set_ui_colours after the loop, which sets the two article colours again
            // once the page is complete.
            black_colours(colour_article, colour_article_mark);
            draw_page_number(page + 1);
            clear_work_area();
            page_start = p;
            // Leaves out the last byte: with L = 10, bytes 0 to 8 are drawn.
            while (p + 1 < L && text[p] != byte_page) {
                uint8_t b = text[p];
                switch (b) {
                case byte_line_end:
                    x = left;
                    y += 16;
                    break;
                case byte_tab:
                    x += 24;
                    break;
                case byte_carriage_return:
                case byte_end_of_file:
                    break;
                case byte_highlight_on:
                    colour = colour_article_mark;
                    break;
                case byte_highlight_off:
                    colour = colour_article;
                    break;
                case byte_picture: {
                    // Steps to the index byte, which the ++p after the switch then passes, so it
                    // is never drawn as text even if it names no picture. The loop's p + 1 < L
                    // keeps this read inside the text.
                    ++p;
                    uint32_t offset;
                    uint16_t entry_index;
                    if (inline_picture(text[p], offset, entry_index) && x >= -32768 && x <= 32767 && y >= -32768 &&
                        y <= 32767)
                        show_picture_or_end(content_file_name, offset, static_cast<int16_t>(x),
                                            static_cast<int16_t>(y), 1, picture_threshold, 1, entry_index, 0);
                    break;
                }
                default:
                    // A glyph partly off the left or top edge is still drawn; x advances even for
                    // one that is skipped.
                    if (x > -8 && x < screen_width && y > -16 && y < screen_height)
                        draw_glyph(b, static_cast<int16_t>(x), static_cast<int16_t>(y), colour, -1);
                    x += 8;
                    break;
                }
                ++p;
            }
            set_ui_colours(colour_article, colour_article_mark);
            // Passes the break; on the last page p goes from L - 1 to L.
            ++p;
            shown = true;
        }
        redraw = false;

        uint8_t e;
        if (walk > 0) {
            --walk;
            e = scan_down;
        } else {
            // Pages passed while walking are not told: start_page 3 draws pages 1 and 2 in silence
            // and reports only page 3. A start_page past the end stops at the last page.
            if (shown) {
                if (line >= 0) reading_place(line, static_cast<int16_t>(page + 1));
                describe_reader_page(text, line, page, total);
            }
            shown = false;
            do {
                e = static_cast<uint8_t>(wait_input());
                if (click_x != 0 || click_y != 0)
                    e = apply_hot_spots(e, reader_hot_spots, sizeof reader_hot_spots / sizeof reader_hot_spots[0]);
            } while (!acts_on(reader_keys, e));
        }
        // Every page after the first is drawn from the origin set here.
        x = left;
        y = top;

        switch (e) {
        case key_esc:
            clear_page_counter();
            return;
        case scan_up:
        case scan_left:
            if (page > 0) {
                // p - 2 is the byte before the break that closed this page. The first scan finds
                // the break before this page, the second the one before the previous page. With
                // breaks at 2 and 5 and L = 9, the third page leaves p at 9: 7 scans to 5, 4 scans
                // to 2, and the second page starts at 3.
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
        case scan_right:
        case scan_down:
            if (page < total - 1) {
                // p already stands at the next page's start, so only the number changes.
                ++page;
                redraw = true;
            }
            break;
        case scan_home:
            if (page > 0) {
                p = 0;
                page = 0;
                redraw = true;
            }
            break;
        case scan_end:
            if (page != total - 1) {
                // L - 2 is the last drawn byte; scanning back from it finds the break that opens
                // the last page.
                p = back_by(L, 2);
                scan_back(text, p);
                finish_search(p);
                page = static_cast<int16_t>(total - 1);
                redraw = true;
            }
            break;
        case 'S':
        case 's':
            save_article(text, L);
            break;
        case scan_f1:
            show_help();
            // Drawing moved p on to the next page, so it returns to the start of the page that the
            // help covered.
            p = page_start;
            redraw = true;
            break;
        case 'i':
            // Each level keeps its own state on the stack; past a few levels
            // "i" is ignored so no key sequence can exhaust it.
            if (info_depth < max_info_depth) {
                clear_page_counter();
                {
                    // The inner block ends the level as soon as the info page closes. With
                    // max_info_depth 8, presses at depths 0 to 7 open one.
                    info_level level;
                    read_article(info_text, info_text_size, work_left, work_top);
                }
                // The nested reader left the info text's total; the redraw brings back only the
                // page number.
                draw_page_total(total);
                p = page_start;
                redraw = true;
            }
            break;
        case scan_f10:
            show_exit_screen();
        }
    }
}
