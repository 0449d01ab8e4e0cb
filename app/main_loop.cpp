#include <cstdio>
#include <cstring>

#include "app/app.h"
#include "content/book_data.h"
#include "content/content.h"
#include "content/export.h"
#include "content/picture.h"
#include "platform/kit.h"
#include "screen/input.h"
#include "screen/palette.h"
#include "screen/text.h"
#include "views/menu.h"
#include "views/reader.h"

namespace {

uint8_t text_buffer[text_buffer_size];

const hot_spot picture_hot_spots[] = {
    {1, 224, 244, 447, 467, 115},  // save
    {1, 151, 171, 446, 467, 27},   // back
    {1, 606, 626, 445, 466, 68},   // exit
};

void clear_title_bar() { fill_box(1, 0, title_x1, title_y1, title_x2, title_y2); }

// Reads text item n and the byte after it. Whatever cannot be read is left as
// zero bytes, which draw as blanks: never a previous article's bytes.
uint16_t load_text_item(int16_t n) {
    uint32_t length = (size_table[n] & 0xFFFFu) + 1;
    if (length > text_buffer_size) length = text_buffer_size;
    size_t got = 0;
    if (FILE* f = open_file_nocase(content_file_name, "rb")) {
        if (std::fseek(f, static_cast<long>(text_item_offset(n)), SEEK_SET) == 0)
            got = std::fread(text_buffer, 1, length, f);
        std::fclose(f);
    }
    std::memset(text_buffer + got, 0, length - got);
    return static_cast<uint16_t>(length);
}

void run_picture_view(int16_t k, uint32_t offset) {
    for (;;) {
        uint8_t e = static_cast<uint8_t>(wait_input());
        if (click_x != 0 || click_y != 0)
            e = apply_hot_spots(e, picture_hot_spots, sizeof picture_hot_spots / sizeof picture_hot_spots[0]);
        if (e == 115 || e == 83)
            save_picture(k, offset);
        else if (e == 68)
            show_exit_screen();
        else if (e == 27)
            return;
    }
}

}  // namespace

void run_main_loop() {
    int16_t selection = 0;
    for (;;) {
        clear_work_area();
        draw_text(title_line, 203, 10, 1, 0, 0);
        selection = run_menu(menu_lines, selection, 24, 24, 152, 48, 8, 0, 1);
        clear_title_bar();
        if (selection == -1) show_exit_screen();

        const char* line = menu_lines[selection];
        draw_text(line, static_cast<int16_t>(319 - 4 * static_cast<int16_t>(std::strlen(line))), 10, 1, 0, 0);
        if (selection < first_picture_entry) {
            uint16_t length = load_text_item(selection);
            read_article(text_buffer, length, 15, 40);
        } else if (selection + 1 < size_entries) {
            clear_work_area();
            int16_t k = static_cast<int16_t>(selection + 1);
            uint32_t offset = picture_item_offset(k);
            show_picture(content_file_name, offset, 15, 40, 1, 6, 1, static_cast<uint16_t>(k - first_picture_entry), 1);
            run_picture_view(k, offset);
        }
        clear_title_bar();
    }
}
