// SPDX-License-Identifier: MIT
#include <cstring>

#include "app/app.h"
#include "content/book_data.h"
#include "content/content.h"
#include "content/export.h"
#include "content/model.h"
#include "platform/key_codes.h"
#include "platform/kit.h"
#include "screen/input.h"
#include "screen/palette.h"
#include "screen/text.h"
#include "views/describe.h"
#include "views/exit_screen.h"
#include "views/menu.h"
#include "views/page_counter.h"
#include "views/pictures.h"
#include "views/reader.h"

namespace {

uint8_t text_buffer[text_buffer_size];

const hot_spot picture_hot_spots[] = {
    {1, save_button, 's'},
    {1, back_button, key_esc},
    {1, exit_button, scan_f10},
};

// The contents: nine pages of 24 lines, every row clickable, F1 for help.
constexpr menu_layout contents_menu{24, 24, 152, 48, 8, 0, 1};

void clear_title_bar() { clear_region(title_bar); }

// Reads a text item and the byte after it. Whatever cannot be read is left as
// zero bytes, which draw as blanks: never a previous article's bytes. An
// item not wholly read is not saved (the byte after it is never saved).
uint16_t load_text_item(const catalogue_line& text) {
    uint32_t length = (text.size & 0xFFFFu) + 1;
    if (length > text_buffer_size) length = text_buffer_size;
    uint32_t got = 0;
    int16_t f = file_open(content_file_name);
    if (f != no_file) {
        if (file_seek(f, text.offset)) got = file_read(f, text_buffer, length);
        file_close(f);
    }
    std::memset(text_buffer + got, 0, length - got);
    unreadable_text = got + 1 < length ? text_buffer : nullptr;
    return static_cast<uint16_t>(length);
}

void run_picture_view(int16_t line) {
    const catalogue_line& shown = catalogue[line];
    reading_place(line, 1);
    describe_picture(line);
    for (;;) {
        uint8_t e = static_cast<uint8_t>(wait_input());
        if (click_x != 0 || click_y != 0)
            e = apply_hot_spots(e, picture_hot_spots, sizeof picture_hot_spots / sizeof picture_hot_spots[0]);
        if (!acts_on(picture_keys, e)) continue;
        if (e == 's' || e == 'S')
            save_picture(shown.entry, shown.offset);
        else if (e == scan_f10)
            show_exit_screen();
        else if (e == key_esc)
            return;
    }
}

}  // namespace

void run_main_loop(book_place start) {
    int16_t selection = 0;
    for (;;) {
        clear_work_area();
        draw_text(title_line, 203, title_bar.y1, colour_text, colour_background, 0);
        int16_t page = 1;
        if (start.line >= 0) {
            // As the menu leaves the screen when a line is chosen there.
            selection = start.line;
            page = start.page;
            start.line = -1;
            clear_page_counter();
        } else {
            reading_place(-1, 0);
            selection = run_menu(menu_lines, selection, contents_menu);
        }
        clear_title_bar();
        if (selection == -1) show_exit_screen();

        const char* line = menu_lines[selection];
        draw_text(line, static_cast<int16_t>(319 - 4 * static_cast<int16_t>(std::strlen(line))), title_bar.y1,
                  colour_text, colour_background, 0);
        const catalogue_line& chosen = catalogue[selection];
        if (chosen.kind == line_text) {
            uint16_t length = load_text_item(chosen);
            read_article_at(text_buffer, length, work_left, work_top, selection, page);
        } else if (chosen.kind != line_heading) {
            clear_work_area();
            show_picture_or_end(content_file_name, chosen.offset, work_left, work_top, 1, picture_threshold, 1,
                                static_cast<uint16_t>(chosen.entry - first_picture_entry), 1);
            run_picture_view(selection);
        }
        clear_title_bar();
    }
}
