#include "views/menu.h"

#include <cstring>

#include "app/app.h"
#include "content/book_data.h"
#include "platform/kit.h"
#include "screen/input.h"
#include "screen/palette.h"
#include "screen/text.h"
#include "views/help.h"
#include "views/page_counter.h"
#include "views/reader.h"

namespace {

constexpr int16_t edge_max = 32767;

// Clicks on the frame's buttons and the edge strips, in the order tried.
const hot_spot menu_hot_spots[] = {
    {1, 624, edge_max, 31, 439, 81},  // right strip: next page
    {1, -edge_max, 5, 31, 439, 73},   // left strip: previous page
    {1, 12, 31, 448, 466, 81},        // next page
    {2, 12, 31, 448, 466, 79},        // last page
    {1, 80, 99, 447, 467, 73},        // previous page
    {2, 80, 99, 447, 467, 71},        // first page
    {1, 151, 171, 446, 467, 27},      // back
    {1, 392, 412, 445, 466, 59},      // help
    {1, 606, 626, 445, 466, 68},      // exit
    {1, 499, 519, 445, 466, 105},     // info page
};

bool contains(const char* line, unsigned char byte) { return std::strchr(line, static_cast<char>(byte)) != nullptr; }
bool is_heading(const char* line) { return contains(line, 0xEE); }

}  // namespace

int16_t run_menu(const char* const* lines, int16_t sel, int16_t per_page, int16_t rows, int16_t left,
                 int16_t top, int16_t last_page, int16_t fill, int16_t help) {
    clear_work_area();
    draw_page_total(last_page + 1);

    for (;;) {
        // A new page: the page length comes from the first line that ends a page.
        int16_t page_length = static_cast<int16_t>(per_page + 1);
        for (int16_t i = 0; i <= per_page; ++i)
            if (contains(lines[i], 0xEF)) {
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
            if (static_cast<unsigned char>(line[0]) == 0xFE) continue;
            draw_text(line, left, y, 1, 0, fill);
            y = static_cast<int16_t>(y + 16);
        }
        if (!selectable) exit_program(255);

        int16_t row = -1;
        for (int16_t r = r0; r < rows && row < 0; ++r)
            if (r >= 0 && !is_heading(page_lines[r])) row = r;
        for (int16_t r = static_cast<int16_t>(r0 - 1); r >= 0 && row < 0; --r)
            if (r < per_page && !is_heading(page_lines[r])) row = r;
        for (int16_t r = 0; r < per_page && row < 0; ++r)  // only for tables narrower than their pages
            if (!is_heading(page_lines[r])) row = r;
        auto draw_row = [&](int16_t r, int16_t colour) {
            draw_text(page_lines[r], left, static_cast<int16_t>(top + 16 * r), colour, 0, fill);
        };
        draw_row(row, 2);
        // To the nearest selectable row in `step`'s direction, up to `last`;
        // with none there the highlight stays.
        auto move_highlight = [&](int16_t step, int16_t last) {
            for (int16_t r = static_cast<int16_t>(row + step); step < 0 ? r >= last : r <= last;
                 r = static_cast<int16_t>(r + step))
                if (!is_heading(page_lines[r])) {
                    draw_row(row, 1);
                    row = r;
                    draw_row(row, 2);
                    return;
                }
        };

        bool new_page = false;
        while (!new_page) {
            uint8_t e = static_cast<uint8_t>(wait_input());
            if (click_x != 0 || click_y != 0) {
                if (e == 1 && 30 < click_x && click_x < 624 && left < click_x && click_x < left + 556 && top < click_y &&
                    click_y < top + 16 * rows) {
                    int16_t r = static_cast<int16_t>((click_y - top) / 16);
                    if (!is_heading(page_lines[r])) {
                        clear_page_counter();
                        return static_cast<int16_t>(page * per_page + r);
                    }
                    continue;
                }
                e = apply_hot_spots(e, menu_hot_spots, sizeof menu_hot_spots / sizeof menu_hot_spots[0]);
            }
            if (e == 77) e = 81;
            if (e == 75) e = 73;
            switch (e) {
            case 13:
                clear_page_counter();
                return static_cast<int16_t>(page * per_page + row);
            case 27:
                clear_page_counter();
                return -1;
            case 72:
            case 56:
                move_highlight(-1, 0);
                break;
            case 80:
            case 50:
                move_highlight(1, static_cast<int16_t>(page_length - 1));
                break;
            case 73:
                if (page > 0) {
                    sel = static_cast<int16_t>((page - 1) * per_page + row);
                    new_page = true;
                }
                break;
            case 81:
                if (page < last_page) {
                    sel = static_cast<int16_t>((page + 1) * per_page + row);
                    new_page = true;
                }
                break;
            case 71:
                if (page > 0) {
                    sel = 0;
                    new_page = true;
                }
                break;
            case 79:
                if (page < last_page) {
                    sel = static_cast<int16_t>(last_page * per_page);
                    new_page = true;
                }
                break;
            case 59:
                if (help == 1) {
                    show_help();
                    sel = static_cast<int16_t>(page * per_page + row);
                    new_page = true;
                }
                break;
            case 68:
                show_exit_screen();
            case 105:
                clear_page_counter();
                read_article(info_text, info_text_size, 15, 40);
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
