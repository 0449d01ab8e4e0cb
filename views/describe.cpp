// SPDX-License-Identifier: MIT
#include "views/describe.h"

#include <cstring>

#include "content/book_data.h"
#include "content/model.h"
#include "platform/encoding.h"
#include "platform/kit.h"
#include "screen/input.h"
#include "screen/ui.h"

namespace {

// The frame's buttons, left to right as they stand: labels as the help
// page names what their keys do.
constexpr screen_button next_page_menu{"Lapozás jobbra", "pgdn"};
constexpr screen_button previous_page_menu{"Lapozás balra", "pgup"};
// The same labels as in the menu, but a text turns its pages with the arrow keys.
constexpr screen_button next_page_text{"Lapozás jobbra", "right"};
constexpr screen_button previous_page_text{"Lapozás balra", "left"};
constexpr screen_button leave_menu{"Kilépés a menüből", "esc"};
constexpr screen_button leave_text{"Kilépés a cikkből", "esc"};
constexpr screen_button leave_info{"Vissza", "esc"};
constexpr screen_button leave_picture{"Kilépés a képből", "esc"};
constexpr screen_button save{"Mentés", "s"};
constexpr screen_button help{"Súgó", "f1"};
constexpr screen_button info{"Információ", "i"};
constexpr screen_button leave_book{"Kilépés a programból", "f10"};
// The help page and the credits go on at any key.
constexpr screen_button close_help{"Vissza", "esc"};
constexpr screen_button go_on{"Tovább", "space"};

// The fullest frame is a middle page of a text: next, previous, leave, save, help, info and exit.
// Another button there needs a larger number.
constexpr int most_buttons = 7;

// The button where it stands on the frame: the pointer positions that click it.
screen_button at(screen_button b, const region& clicks) {
    region r = pointer_area(clicks);
    // An area whose x1 lies past its x2 is empty; the button then keeps its label and key but gets
    // no place.
    if (r.x1 <= r.x2) {
        b.x1 = r.x1;
        b.y1 = r.y1;
        b.x2 = r.x2;
        b.y2 = r.y2;
    }
    return b;
}

screen_description blank(uint8_t view) {
    screen_description d{};
    d.view = view;
    d.change = change_screen;
    d.title = "";
    d.body = "";
    // Zero is a real index for both, so -1 stands for none.
    d.selected = -1;
    d.line = -1;
    return d;
}

// A menu line's words: the book's bytes as UTF-8, the bytes that steer the
// menu left out, runs of spaces closed up. Returns the length written.
constexpr int line_words_size = 192;
// A space is only noted in gap and written before the next character, so spaces at either end
// vanish: "  ab   c " becomes "ab c" and returns 4.
int line_words(const char* line, char* out) {
    int n = 0;
    bool gap = false;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(line); *p; ++p) {
        if (*p == byte_heading || *p == byte_page) continue;
        if (*p == ' ') {
            gap = n > 0;
            continue;
        }
        const char* u = byte_to_utf8[*p];
        int k = static_cast<int>(std::strlen(u));
        // Stops before a character that would not fit whole, so UTF-8 is never cut in two and a
        // byte is left for the zero. At n = 190 with a gap, two more bytes make 193 and the loop
        // ends.
        if (n + (gap ? 1 : 0) + k >= line_words_size) break;
        if (gap) out[n++] = ' ';
        gap = false;
        std::memcpy(out + n, u, static_cast<size_t>(k));
        n += k;
    }
    out[n] = '\0';
    return n;
}

// True for an empty string too, so callers test for that first if it matters.
bool is_rule(const char* words) { return words[std::strspn(words, "-")] == '\0'; }

// The lines of the menu page told last, and which line each row became.
constexpr int most_rows = 64;
// Static because menu_told points into it and moves of the selection describe the same lines
// again; the next new page overwrites them.
char menu_words[most_rows][line_words_size];
screen_line menu_told[most_rows];
int16_t menu_row_line[most_rows];
int16_t menu_told_count = 0;
int16_t menu_page = 0, menu_pages = 0;

}  // namespace

void describe_credits(int16_t page) {
    if (!descriptions_wanted()) return;
    screen_description d = blank(view_credits);
    d.title = edition.title;
    // The first page goes out with its title only.
    if (page == 2) d.body = credits_words;
    d.buttons = &go_on;
    d.button_count = 1;
    d.page = page;
    d.pages = 2;
    describe_screen(d);
}

void describe_menu(const char* const* page_lines, int16_t per_page, int16_t page, int16_t pages, int16_t row,
                   uint8_t change) {
    if (!descriptions_wanted()) return;
    // Only a new screen reads page_lines and the page numbers. Other changes reuse what was
    // stored, so a page must first be described with change_screen.
    if (change == change_screen) {
        menu_told_count = 0;
        for (int16_t r = 0; r < per_page && r < most_rows; ++r) {
            // Rows without words keep -1. A heading, a rule and an article in rows 0 to 2 give 0,
            // -1 and 1.
            menu_row_line[r] = -1;
            const char* line = page_lines[r];
            if (static_cast<unsigned char>(line[0]) == byte_hidden_line) continue;  // not drawn
            // The words go straight into the next free slot; if the line is dropped the count
            // stands still and the slot is used again.
            char* w = menu_words[menu_told_count];
            if (line_words(line, w) == 0 || is_rule(w)) continue;
            // Looked up in the raw line, since line_words() has left the heading byte out.
            menu_told[menu_told_count] = {w, static_cast<uint8_t>(std::strchr(line, byte_heading) != nullptr)};
            menu_row_line[r] = menu_told_count++;
        }
        menu_page = page;
        menu_pages = pages;
    }
    screen_button buttons[most_buttons];
    int16_t n = 0;
    // Menu pages count from 1, unlike those of describe_reader_page().
    if (menu_page < menu_pages) buttons[n++] = at(next_page_menu, menu_next_page_button);
    if (menu_page > 1) buttons[n++] = at(previous_page_menu, menu_previous_page_button);
    buttons[n++] = at(leave_menu, back_button);
    buttons[n++] = at(help, help_button);
    buttons[n++] = at(info, info_button);
    buttons[n++] = at(leave_book, exit_button);
    screen_description d = blank(view_contents);
    d.change = change;
    d.title = edition.title;
    d.lines = menu_told;
    d.line_count = menu_told_count;
    d.selected = row >= 0 && row < most_rows ? menu_row_line[row] : -1;
    // The array is local, so the pointer holds only until describe_screen() returns.
    d.buttons = buttons;
    d.button_count = n;
    d.page = menu_page;
    d.pages = menu_pages;
    describe_screen(d);
}

void describe_reader_page(const uint8_t* text, int16_t line, int16_t page, int16_t pages) {
    if (!descriptions_wanted()) return;
    // A negative line means the information pages, which belong to no catalogue line.
    screen_description d = blank(line >= 0 ? view_text : view_info);
    if (line >= 0 && line < menu_line_count) {
        const catalogue_line& c = catalogue[line];
        d.title = c.title;
        d.line = line;
        // page counts within the article: with first_page 10, page 2 takes page_texts[12]. Other
        // kinds of line keep an empty body.
        if (c.kind == line_text && page >= 0 && page < c.pages) d.body = page_texts[c.first_page + page];
    } else if (text == info_text && page >= 0 && page < info_page_count) {
        // Recognised by the address of the text, not by its contents.
        d.body = info_page_words[page];
    }
    screen_button buttons[most_buttons];
    int16_t n = 0;
    // Pages count from 0 here: of four, page 3 is the last and gets no next button, and is told
    // below as 4 of 4.
    if (page < pages - 1) buttons[n++] = at(next_page_text, reader_next_page_button);
    if (page > 0) buttons[n++] = at(previous_page_text, reader_previous_page_button);
    buttons[n++] = at(line >= 0 ? leave_text : leave_info, back_button);
    buttons[n++] = at(save, save_button);
    buttons[n++] = at(help, help_button);
    buttons[n++] = at(info, info_button);
    buttons[n++] = at(leave_book, exit_button);
    d.buttons = buttons;
    d.button_count = n;
    d.page = static_cast<int16_t>(page + 1);
    d.pages = pages;
    describe_screen(d);
}

void describe_picture(int16_t line) {
    if (!descriptions_wanted()) return;
    // line indexes the catalogue directly, so the caller must pass a valid one.
    const catalogue_line& c = catalogue[line];
    screen_description d = blank(c.kind == line_portrait ? view_portrait : view_picture);
    d.title = c.title;
    d.line = line;
    const screen_button buttons[] = {at(leave_picture, back_button), at(save, save_button),
                                     at(leave_book, exit_button)};
    d.buttons = buttons;
    d.button_count = 3;
    describe_screen(d);
}

void describe_help() {
    if (!descriptions_wanted()) return;
    screen_description d = blank(view_help);
    d.body = help_words;
    // Passed without at(), so it names its key but no place to click.
    d.buttons = &close_help;
    d.button_count = 1;
    describe_screen(d);
}

void describe_exit() {
    if (!descriptions_wanted()) return;
    // No buttons are listed; the words alone describe this screen.
    screen_description d = blank(view_exit);
    d.body = exit_words;
    describe_screen(d);
}
