// SPDX-License-Identifier: MIT
#include "app/app.h"
#include "content/book_data.h"
#include "content/content.h"
#include "platform/kit.h"
#include "screen/palette.h"
#include "screen/text.h"
#include "views/describe.h"
#include "views/pictures.h"

namespace {

// One whole key press: an extended key's two bytes are both taken.
void wait_key_press() {
    // Down, for example, arrives as 0 and then 80; the 80 left unread would answer the next wait
    // and skip the second credits page.
    if (read_key() == 0) read_key();
}

}  // namespace

void show_title_sequence() {
    show_frame();
    show_credits();
}

void show_frame() {
    show_picture_or_end(content_file_name, frame_offset, 0, 0, 1, 0, 0, frame_entry - first_picture_entry, 0);
}

void pass_credits() {
    black_picture_palette();
    clear_work_area();
    set_ui_palette();
}

// Shows a picture page, then a page of text lines, each held until a key. The second page is left
// standing; run_main_loop clears it on its first pass.
void show_credits() {
    black_picture_palette();
    show_picture_or_end(content_file_name_caps, credits_offset, work_left, work_top, 1, picture_threshold, 1,
                        credits_entry - first_picture_entry, 1);
    describe_credits(1);
    wait_key_press();
    pass_credits();
    // Rows are 16 apart from 104, so the third line is drawn at 136.
    for (int i = 0; i < credits_line_count; ++i)
        draw_text(credits_text[i], 30, static_cast<int16_t>(104 + 16 * i), colour_text, colour_background, 1);
    describe_credits(2);
    wait_key_press();
}
