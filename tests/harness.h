// SPDX-License-Identifier: MIT
// Runs the program, or a routine of it, under the headless runner in a fresh
// folder holding the built book, and reads back what it left.
#ifndef LAPOZO_TESTS_HARNESS_H
#define LAPOZO_TESTS_HARNESS_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless/headless.h"

class scratch_folder;

struct run_result {
    std::string dir;  // the folder the run used, there while a copy of the result lives
    headless_result result;
    // Removes the folder when the last copy goes: thousands of runs must not
    // leave thousands of folders behind. keep() leaves it for a look.
    std::shared_ptr<scratch_folder> folder;
    void keep() const;

    std::vector<uint8_t> file(const std::string& name) const;
    bool exists(const std::string& name) const;
    // A dump's screen (640x480 indexes) and DAC (768 six-bit values).
    std::vector<uint8_t> screen(const std::string& dump) const { return file(dump + ".idx"); }
    std::vector<uint8_t> dac(const std::string& dump) const { return file(dump + ".pal"); }
};

// The folder is new and empty but for a link to the book's content file
// (unless with_book is false). `files` are (name, bytes) to put there first.
run_result run_in_folder(const std::string& script, void (*entry)(), bool with_book = true,
                         const std::vector<std::pair<std::string, std::vector<uint8_t>>>& files = {},
                         const headless_sinks& sinks = {});
// The whole program.
run_result run_book(const std::string& script, const headless_sinks& sinks = {});

// A look into a run from between the program and the runner, for what no
// dump shows: the entry function calls watch_run first (the runner has put
// its backend in place by then), and every call passes on to the runner.
struct run_watch {
    void (*palette_loaded)() = nullptr;                        // the DAC was just written
    void (*console)(const uint8_t*, size_t) = nullptr;         // before the bytes go out
    void (*rest)() = nullptr;                                  // the program waits for input
};
void watch_run(const run_watch& watch);

// The built content file, read once.
const std::vector<uint8_t>& book_file();
uint32_t le32_at(const std::vector<uint8_t>& bytes, size_t offset);

// The text of a page-counter-like run of glyphs drawn in `colour` in cells
// starting at (x, y): digits and '/' recognised from the font, '?' for a cell
// that holds something else, nothing for an empty cell.
// mask: the columns compared (bit 7 the leftmost).
std::string glyphs_at(const std::vector<uint8_t>& screen, int x, int y, int cells, uint8_t colour,
                      uint8_t mask = 0xFF);

// Row (0..23) of the contents menu drawn in colour 2, or -1.
int highlighted_row(const std::vector<uint8_t>& screen);

inline uint8_t pixel(const std::vector<uint8_t>& screen, int x, int y) { return screen[y * 640 + x]; }



// The page counter as drawn: "current/total", e.g. "10/21"; "" when blank.
std::string page_counter(const std::vector<uint8_t>& screen);

// Words with each run of white space as one space, trimmed: how speech's
// sentences, joined by spaces, read them back.
std::string single_spaced(const std::string& words);
#endif
