// SPDX-License-Identifier: MIT
#include "views/menu.h"

#include <cstring>

#include "content/book_data.h"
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
#include "views/reader.h"

namespace {

// Clicks on the frame's buttons and the edge strips, in the order tried.
const hot_spot menu_hot_spots[] = {
    {1, right_strip, scan_page_down},
    {1, left_strip, scan_page_up},
    {1, menu_next_page_button, scan_page_down},
    {2, menu_next_page_button, scan_end},
    {1, menu_previous_page_button, scan_page_up},
    {2, menu_previous_page_button, scan_home},
    {1, back_button, key_esc},
    {1, help_button, scan_f1},
    {1, exit_button, scan_f10},
    {1, info_button, 'i'},
};

// strchr also matches the terminator, so a byte of 0 would be found in every line.
bool contains(const char* line, unsigned char byte) { return std::strchr(line, static_cast<char>(byte)) != nullptr; }
bool is_heading(const char* line) { return contains(line, byte_heading); }

}  // namespace

// Each turn of the outer loop draws one page from `sel`; the inner loop handles input until a key
// sets a new `sel` and new_page. `lines` needs at least per_page + 1 entries, because the
// page-length scan reads up to lines[per_page].
int16_t run_menu(const char* const* lines, int16_t sel, const menu_layout& layout) {
    const int16_t per_page = layout.per_page, rows = layout.rows, left = layout.left, top = layout.top,
                  last_page = layout.last_page, fill = layout.fill, help = layout.help;
    clear_work_area();
    // Before the first draw_page_number, which clears its cell as wide as the digits counted here.
    draw_page_total(last_page + 1);

    for (;;) {
        // A new page: the page length comes from the first line that ends a page.
        int16_t page_length = static_cast<int16_t>(per_page + 1);
        for (int16_t i = 0; i <= per_page; ++i)
            if (contains(lines[i], byte_page)) {
                page_length = static_cast<int16_t>(i + 1);
                break;
            }
        int16_t page = static_cast<int16_t>(sel / page_length);
        int16_t r0 = static_cast<int16_t>(sel - page * per_page);
        const char* const* page_lines = lines + page * per_page;

        draw_page_number(page + 1);
        int16_t y = top;
        bool selectable = false;
        for (int16_t i = 0; i < per_page; ++i) {
            const char* line = page_lines[i];
            if (!is_heading(line)) selectable = true;
            // A hidden line takes no height, while draw_row and the click test put row r at top +
            // 16 * r; the two agree only for rows with no hidden line above them.
            if (static_cast<unsigned char>(line[0]) == byte_hidden_line) continue;
            draw_text(line, left, y, colour_text, colour_background, fill);
            y = static_cast<int16_t>(y + 16);
        }
        // With headings alone the searches below would leave row at -1, and draw_row would read
        // before the page.
        if (!selectable) exit_program(255);

        int16_t row = -1;
        // Takes r0 itself or the nearest selectable row below it; the next loop tries upwards. If
        // rows 0 and 1 are headings, r0 = 0 gives row 2. Once row is set, the later loops end at
        // once.
        for (int16_t r = r0; r < rows && row < 0; ++r)
            if (r >= 0 && !is_heading(page_lines[r])) row = r;
        for (int16_t r = static_cast<int16_t>(r0 - 1); r >= 0 && row < 0; --r)
            if (r < per_page && !is_heading(page_lines[r])) row = r;
        for (int16_t r = 0; r < per_page && row < 0; ++r)  // only for tables narrower than their pages
            if (!is_heading(page_lines[r])) row = r;
        auto draw_row = [&](int16_t r, int16_t colour) {
            draw_text(page_lines[r], left, static_cast<int16_t>(top + 16 * r), colour, colour_background, fill);
        };
        draw_row(row, colour_highlight);
        // Captures row by reference, so it must be called after row has changed. Pages are told
        // from 1, though counted here from 0.
        auto describe = [&](uint8_t change) {
            describe_menu(page_lines, per_page, static_cast<int16_t>(page + 1), static_cast<int16_t>(last_page + 1),
                          row, change);
        };
        describe(change_screen);
        // To the nearest selectable row in `step`'s direction, up to `last`;
        // with none there the highlight stays.
        auto move_highlight = [&](int16_t step, int16_t last) {
            // The end test follows the direction: down to `last` for step -1, up to it for step 1.
            // From row 4 with a heading in row 5, Down lands on row 6.
            for (int16_t r = static_cast<int16_t>(row + step); step < 0 ? r >= last : r <= last;
                 r = static_cast<int16_t>(r + step))
                if (!is_heading(page_lines[r])) {
                    // The old row is repainted while `row` still names it.
                    draw_row(row, colour_text);
                    row = r;
                    draw_row(row, colour_highlight);
                    describe(change_selection);
                    return;
                }
        };

        bool new_page = false;
        while (!new_page) {
            uint8_t e = static_cast<uint8_t>(wait_input());
            // For a click, e holds the click's code rather than a key; apply_hot_spots below turns
            // it into a key code, so clicks and keys share the switch.
            if (click_x != 0 || click_y != 0) {
                // The strict bounds keep r within 0 to rows - 1: with top 64, click_y 100 gives 36
                // / 16 = row 2. A click on a heading is swallowed here and never reaches the hot
                // spots.
                if (e == 1 && 30 < click_x && click_x < 624 && left < click_x && click_x < left + 556 &&
                    top < click_y && click_y < top + 16 * rows) {
                    int16_t r = static_cast<int16_t>((click_y - top) / 16);
                    if (!is_heading(page_lines[r])) {
                        clear_page_counter();
                        return static_cast<int16_t>(page * per_page + r);
                    }
                    continue;
                }
                e = apply_hot_spots(e, menu_hot_spots, sizeof menu_hot_spots / sizeof menu_hot_spots[0]);
            }
            // Tested before Right and Left are turned into page keys, so menu_keys has to list the
            // arrows themselves.
            if (!acts_on(menu_keys, e)) continue;
            if (e == scan_right) e = scan_page_down;
            if (e == scan_left) e = scan_page_up;
            switch (e) {
            case key_enter:
                clear_page_counter();
                return static_cast<int16_t>(page * per_page + row);
            case key_esc:
                clear_page_counter();
                return -1;
            case scan_up:
            case '8':
                move_highlight(-1, 0);
                break;
            case scan_down:
            case '2':
                move_highlight(1, static_cast<int16_t>(page_length - 1));
                break;
            case scan_page_up:
                if (page > 0) {
                    // Keeps the row across the page change: with 20 lines per page, row 5 of page
                    // 1 leads to sel 5. If a heading stands there, the row search moves off it.
                    sel = static_cast<int16_t>((page - 1) * per_page + row);
                    new_page = true;
                }
                break;
            case scan_page_down:
                if (page < last_page) {
                    sel = static_cast<int16_t>((page + 1) * per_page + row);
                    new_page = true;
                }
                break;
            case scan_home:
                if (page > 0) {
                    sel = 0;
                    new_page = true;
                }
                break;
            case scan_end:
                if (page < last_page) {
                    sel = static_cast<int16_t>(last_page * per_page);
                    new_page = true;
                }
                break;
            case scan_f1:
                if (help == 1) {
                    // The key that closes the help is dropped, not acted on here; the same line is
                    // then selected on a freshly drawn page.
                    show_help();
                    sel = static_cast<int16_t>(page * per_page + row);
                    new_page = true;
                }
                break;
            case scan_f10:
                // Never returns, so control cannot fall into the next case.
                show_exit_screen();
            case 'i':
                // The reader draws its own counter, so the menu's is cleared first and its total
                // put back afterwards; the number follows at the top of the outer loop.
                clear_page_counter();
                read_article(info_text, info_text_size, work_left, work_top);
                draw_page_total(last_page + 1);
                sel = static_cast<int16_t>(page * per_page + row);
                new_page = true;
                break;
            default:
                break;
            }
        }
        clear_work_area();
    }
}
