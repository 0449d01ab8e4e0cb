// SPDX-License-Identifier: MIT
// The platform layer as the program sees it: the graphics kit's seven
// operations, the mouse driver's functions, keyboard, console, delay, exit and
// the file services. Program code includes this header and nothing of any
// backend; which backend answers these calls is decided when an executable is
// linked (window, headless runner, tests).
#ifndef LAPOZO_PLATFORM_KIT_H
#define LAPOZO_PLATFORM_KIT_H

#include <cstddef>
#include <cstdint>
#include <cstring>

// ---- graphics kit -----------------------------------------------------------

// The screen the kit draws on, in pixels; each holds a palette index.
constexpr int screen_width = 640, screen_height = 480;

// 0: no supported adapter; 1..20 a chipset family (16: VESA compatible).
int16_t identify_adapter();
// Enters 640x480 with 256 colours; the screen is cleared to index 0 and the
// DAC keeps its values. Returns 1, or 0 (staying in text mode) when no
// adapter was identified or the display cannot be opened.
int16_t set_mode_640x480();
// Back to 80x25 text mode; the screen is cleared and drawing is then dropped.
void set_text_mode();
// mode 1 replaces, 2 XORs, 3 ORs, 0 does nothing, any other ANDs; only the
// colour's low byte counts; pixels outside the screen are dropped.
inline void put_pixel(int16_t mode, int16_t colour, int16_t x, int16_t y);
// The pixel's index; 0 for positions off the screen.
inline int16_t get_pixel(int16_t x, int16_t y);
// Not the kit's own but its pixel operations a row at a time, for drawing
// that would otherwise test every pixel: count pixels from (x, y)
// rightwards, put as mode 1 (the part off the screen dropped) or read (0
// for positions off the screen).
void put_row(int x, int y, const uint8_t* pixels, int count);
void get_row(int x, int y, uint8_t* pixels, int count);
// put_row for the row's leading pixels above `threshold` (all of them when
// it is negative); returns how many that is. For pictures, whose rows
// seldom hold a pixel at or below it.
int put_row_above(int x, int y, const uint8_t* pixels, int count, int threshold);
// Not the kit's own either: a 1-bit mask as mode 1 pixels, for the font.
// count rows of 8 pixels from (x, y) downwards, bit 7 the leftmost; a set
// bit is put in fg, a clear one in bg, or left as it is when bg is -1.
// Clipped and dropped as put_pixel: the same pixels as one put_pixel each.
inline void put_bits(int x, int y, const uint8_t* rows, int count, int16_t fg, int16_t bg);
// Inclusive rectangle, corners in any order; modes and clipping as put_pixel.
void fill_box(int16_t mode, int16_t colour, int16_t x1, int16_t y1, int16_t x2, int16_t y2);
// Sets DAC entries first..last from table[3*first...], 6-bit values.
// Returns 1, or 0 without change when the range is invalid.
int16_t load_palette(const uint8_t* table, int16_t first, int16_t last);
// Not the kit's own: how the book shares the DAC. The entries below this
// one hold the UI's colours (screen/ui.h names them), the picture shown
// last has the rest; a backend that shows the UI its own way (in high
// contrast) goes by it.
constexpr int16_t first_picture_colour = 6;

// ---- mouse driver -----------------------------------------------------------

// Function 0: nonzero (0xFFFF) when a driver is installed, 0 otherwise. The
// driver centres the pointer (320, 240), widens its range to the whole
// screen and clears the release counts.
uint16_t mouse_reset();
// Functions 7 and 8: the range the pointer position is confined to (the
// bounds may come in either order); the pointer is moved into it.
void mouse_set_x_range(int16_t min, int16_t max);
void mouse_set_y_range(int16_t min, int16_t max);
// Function 3: position and button bits (1 left, 2 right, 4 middle).
void mouse_get_state(int16_t* x, int16_t* y, uint16_t* buttons);
// Function 6: releases of button (0 left, 1 right, 2 middle) since the
// previous call for it.
uint16_t mouse_release_count(uint16_t button);

// ---- keyboard ---------------------------------------------------------------

// Nonzero when a byte is waiting in the keyboard buffer.
int key_waiting();
// One byte without echo; waits for it. Extended keys give 0, then the scan code.
// Where no key can ever come (no keyboard at all) it gives 0 at once.
uint8_t read_key();

// ---- rest -------------------------------------------------------------------

// An input wait calls this after a pass of its loop in which nothing it read
// had changed and it drew nothing: the program has nothing to do until input
// comes. The platform may hold it here until then (a window sleeps, the
// scripted runner carries out its next lines); it may also return at once,
// and does so when input came in while the pass was under way.
void input_rest();

// ---- the reader's place --------------------------------------------------------

// Not the kit's own: the place a front end was asked to open the book at
// (an address on its command line, in a link, in a script), as a contents
// line and a page from 1. 0 for the book's own start (the credits, then
// the contents).
int16_t start_place(int16_t* line, int16_t* page);
// Not the kit's own either: where the reader is, told whenever the view
// changes page or view. line -1 is the contents (no place in a text); a
// text's line comes with its page from 1, a picture's with page 1. The help
// and info pages are no places: the place stays the page beneath them.
void reading_place(int16_t line, int16_t page);

// ---- what the screen says ------------------------------------------------------

// Not the kit's own: once a view has drawn a screen it tells the platform
// what the screen holds, in words and in the book's order, for screen
// readers, speech and the runner's descriptions. Every text is UTF-8 in
// the book's language; the pointers hold only for the call. A backend
// renders it its own way; platform/describe.h turns it into the one text
// form that every backend and test uses.
enum screen_view : uint8_t {
    view_console = 0,  // text mode before the book's screens or after them, nothing of the book's on it
    view_credits = 1,  // the credits pages: 1 the picture, 2 the introduction
    view_contents = 2,
    view_text = 3,      // a page of a text of the contents
    view_portrait = 4,
    view_picture = 5,   // an illustration
    view_help = 6,
    view_info = 7,      // a page of the info text
    view_exit = 8,      // the closing text in text mode
};
constexpr int screen_view_count = 9;

// What moved since the previous description: the whole screen, or only the
// highlight of the list (the rest as it was).
enum screen_change : uint8_t { change_screen = 0, change_selection = 1 };

struct screen_line {
    const char* words;
    uint8_t heading;  // a section's name, which cannot be chosen
};

// A button of the frame that acts on this screen, and the key it stands
// for, by the runner's key names ("pgdn", "esc", "f1", "i"); where it
// stands as the pointer positions (the mouse driver's coordinates,
// inclusive) whose click lands on it, so that a backend can help a finger
// that misses it by a little. All four 0 for a button with no place of
// its own (the credits and the help page go on at any key or click).
struct screen_button {
    const char* label;
    const char* key;
    int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct screen_description {
    uint8_t view;    // screen_view
    uint8_t change;  // screen_change
    const char* title;  // "" where the screen has none
    const char* body;   // the page's words, paragraphs a line each; "" where none
    const screen_line* lines;  // a list's lines in order (blank lines and rules left out)
    int16_t line_count;
    int16_t selected;  // the highlighted one of lines, -1 for none
    const screen_button* buttons;
    int16_t button_count;
    int16_t page, pages;  // the page (from 1) and how many: the page counter, the credits' two; 0 and 0 for none
    int16_t line;  // the contents line whose text or picture is shown, -1 for none
};

void describe_screen(const screen_description& d);
// Whether the platform listens: where it does not, the views need not put
// their descriptions together.
bool descriptions_wanted();

// ---- console (text mode) ----------------------------------------------------

// Bytes in the book's encoding; a line feed starts a new line.
void console_write(const uint8_t* bytes, size_t count);
void console_print(const char* text);

// ---- time and exit ----------------------------------------------------------

void delay_ms(uint16_t ms);
// Ends the program with the status, from whatever depth: the platform unwinds
// it back to the main of its backend, which closes what it holds and hands
// the status on.
[[noreturn]] void exit_program(int status);

// ---- files ------------------------------------------------------------------

// Files are reached through small handles (0 and up; -1 is none), which the
// platform serves from wherever its backend keeps them: the local disk, the
// network, memory. At most max_open_files are open at once.
constexpr int16_t no_file = -1;
constexpr int max_open_files = 8;

// Opens an existing file for reading by a name that the book's file system
// would match without regard to case: the exact name first, then any entry of
// the same directory whose name differs only in case (the smallest, so the
// choice does not depend on the directory's order). no_file if none.
int16_t file_open(const char* name);
// Sets the read position (from the start). 1, or 0 for a handle not open.
int16_t file_seek(int16_t handle, uint32_t offset);
// Up to count bytes from the read position, which moves past them; fewer at
// the end of the file, 0 there or on a failure.
uint32_t file_read(int16_t handle, uint8_t* out, uint32_t count);
// Closes a handle of either kind; harmless for no_file or a closed one.
void file_close(int16_t handle);

// Starts a new file. Its bytes are kept out of sight until file_place gives
// it a name in the folder of `name`; closing it unplaced leaves nothing.
int16_t file_create(const char* name);
// 1 when all the bytes were written, 0 otherwise.
int16_t file_write(int16_t handle, const uint8_t* bytes, uint32_t count);
// 1: the file now has the name; 0: the name is taken (nothing is ever
// replaced) and the handle may try another; -1: it failed.
int16_t file_place(int16_t handle, const char* name);
// 1 when anything holds the name in its folder under any case (a file, a
// folder, a link, whether it leads anywhere or not, a device), which the
// book's file system would take for the same name; 0 when it is free.
// Costs a few looks at single names, never a look through the folder.
int16_t file_taken(const char* name);

// Directory search by a pattern of the form PREFIX*SUFFIX ('*' any run of
// characters, '?' one), compared without regard to case. Names are reported
// in upper case, as the book's file system stores them. Files are found;
// folders too when the attribute mask holds find_folders.
constexpr uint16_t find_folders = 0x10;
struct dir_search {
    char name[256];       // the current match
    void* handle;         // the platform's own state
    char pattern[64];
};
// 1 and the first match in s->name, or 0 when nothing matches.
int find_first(const char* pattern, dir_search* s, uint16_t attributes = 0);
// 1 and the next match, or 0 (and the search is closed) at the end.
int find_next(dir_search* s);
// Ends a search early; harmless after find_first/find_next returned 0.
void find_close(dir_search* s);

// ---- announcements ------------------------------------------------------------

// What became of a file, told to the person reading: the book itself shows
// no sign of a save, made or failed, nor of a damaged content file, so the
// platform says it (the window on the terminal, the web page over the book
// or as a download, the scripted runner on standard error). The file
// services announce every file they place and every one they fail to make;
// the program announces what only it knows (a save it refuses, a content
// file it finds wrong). `detail` is the news's own number, 0 where none.
constexpr int16_t news_saved = 0;              // the file now stands whole under the name
constexpr int16_t news_read_only = 1;          // not saved: the folder is on a read-only file system
constexpr int16_t news_no_permission = 2;      // not saved: no permission to write in the folder
constexpr int16_t news_disk_full = 3;          // not saved: no room left on the disk (or in the quota)
constexpr int16_t news_cannot_place = 4;       // not saved: the file system could only put it there by replacing
constexpr int16_t news_system_error = 5;       // not saved: another failure; detail is the system's error number
constexpr int16_t news_source_unreadable = 6;  // not saved: what it would hold could not be read from the content file
constexpr int16_t news_no_free_name = 7;       // not saved: it and the next names are taken; detail: how many tried
constexpr int16_t news_book_missing = 8;       // the content file is not there
constexpr int16_t news_book_short = 9;         // the content file is cut short; detail: its length
constexpr int16_t news_book_long = 10;         // the content file is longer than the book's
constexpr int16_t news_book_foreign = 11;      // the content file lacks the header the builder writes
constexpr int16_t news_book_damaged = 12;      // its header (detail 0) or its items (detail 1) fail their checksum
constexpr int16_t news_book_other = 13;        // its header's size table is not the reader's: another book
void announce_file(const char* name, int16_t news, uint32_t detail = 0);

// ---- the pixel operations, inline ---------------------------------------------

// The program draws everything one pixel at a time; these two are defined here
// so that the drawing loops can inline them. The screen they reach belongs to
// the platform (platform/kit.cpp), and nothing else in the program names it.
namespace kit_detail {
extern uint8_t screen[screen_width * screen_height];
extern bool graphics;  // drawing is dropped in text mode
extern bool changed;   // the screen differs from what a backend last showed
// For each mask byte, the 8 pixels it covers: 0xFF where its bit is set, bit
// 7 first. Blending through it is bytewise, so the byte order of a word
// does not matter.
struct bit_spread_table {
    uint8_t bytes[256][8];
};
extern const bit_spread_table bit_spread;
// put_bits for a mask not wholly on the screen, pixel by pixel.
void put_bits_clipped(int x, int y, const uint8_t* rows, int count, int16_t fg, int16_t bg);
}  // namespace kit_detail

inline void put_pixel(int16_t mode, int16_t colour, int16_t x, int16_t y) {
    if (!kit_detail::graphics || mode == 0 || static_cast<uint16_t>(x) >= screen_width ||
        static_cast<uint16_t>(y) >= screen_height)
        return;
    uint8_t& p = kit_detail::screen[y * screen_width + x];
    uint8_t c = static_cast<uint8_t>(colour);
    switch (mode) {
    case 1: p = c; break;
    case 2: p ^= c; break;
    case 3: p |= c; break;
    default: p &= c; break;
    }
    kit_detail::changed = true;
}

// Inline as well: the reader draws some 1,800 glyphs a page.
inline void put_bits(int x, int y, const uint8_t* rows, int count, int16_t fg, int16_t bg) {
    if (!kit_detail::graphics || count <= 0) return;
    if (x < 0 || x > screen_width - 8 || y < 0 || y > screen_height - count) {
        kit_detail::put_bits_clipped(x, y, rows, count, fg, bg);
        return;
    }
    // Wholly on the screen: a row of 8 pixels blended at once.
    const uint64_t ones = 0x0101010101010101ull, fill = ones * static_cast<uint8_t>(fg);
    const bool keep = bg == -1;
    const uint64_t back = ones * static_cast<uint8_t>(bg);
    uint8_t* to = &kit_detail::screen[y * screen_width + x];
    bool wrote = false;
    for (int r = 0; r < count; ++r, to += screen_width) {
        uint8_t bits = rows[r];
        if (keep && bits == 0) continue;
        uint64_t mask, p;
        std::memcpy(&mask, kit_detail::bit_spread.bytes[bits], 8);
        if (keep)
            std::memcpy(&p, to, 8);
        else
            p = back;
        p = (p & ~mask) | (fill & mask);
        std::memcpy(to, &p, 8);
        wrote = true;
    }
    if (wrote) kit_detail::changed = true;
}

inline int16_t get_pixel(int16_t x, int16_t y) {
    if (static_cast<uint16_t>(x) >= screen_width || static_cast<uint16_t>(y) >= screen_height) return 0;
    return kit_detail::screen[y * screen_width + x];
}

#endif
