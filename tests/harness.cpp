// SPDX-License-Identifier: MIT
#include "tests/harness.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "app/app.h"
#include "platform/backend.h"
#include "screen/text.h"
#include "tests/scratch_folder.h"

namespace {

void write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Passes everything on to the backend it stands in front of.
class watching_backend final : public platform::backend {
  public:
    // Set by watch_run before the watcher is installed; every override calls through it without a
    // check, so it must not be null while the watcher is the current backend.
    platform::backend* inner = nullptr;
    run_watch watch;

    int16_t identify_adapter() override { return inner->identify_adapter(); }
    bool mouse_driver() override { return inner->mouse_driver(); }
    bool enter_graphics() override { return inner->enter_graphics(); }
    void enter_text() override { inner->enter_text(); }
    void palette_loaded() override {
        // The runner handles the new palette first, so the hook sees the state it leaves.
        inner->palette_loaded();
        if (watch.palette_loaded) watch.palette_loaded();
    }
    void after_poll(platform::poll_kind kind) override { inner->after_poll(kind); }
    void rest() override {
        if (watch.rest) watch.rest();
        inner->rest();
    }
    bool wait_for_key() override {
        // Waiting for a key counts as rest too, so one hook covers both ways of waiting, and it
        // runs before the runner acts on the wait.
        if (watch.rest) watch.rest();
        return inner->wait_for_key();
    }
    void console(const uint8_t* bytes, size_t count) override {
        if (watch.console) watch.console(bytes, count);
        inner->console(bytes, count);
    }
    void delay(uint16_t ms) override { inner->delay(ms); }
};

watching_backend g_watcher;

}  // namespace

void watch_run(const run_watch& watch) {
    // Called again while the watcher is in place, this keeps the old inner backend; taking the
    // current one would make the watcher its own inner and each call would recurse without end.
    if (&platform::current_backend() != &g_watcher) g_watcher.inner = &platform::current_backend();
    g_watcher.watch = watch;
    platform::set_backend(&g_watcher);
}

std::vector<uint8_t> run_result::file(const std::string& name) const {
    // A file that cannot be opened gives an empty vector, the same as an empty file; exists()
    // tells them apart.
    std::ifstream in(dir + "/" + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void run_result::keep() const {
    if (folder) folder->keep();
}

bool run_result::exists(const std::string& name) const { return std::ifstream(dir + "/" + name).good(); }

run_result run_in_folder(const std::string& script, void (*entry)(), bool with_book,
                         const std::vector<std::pair<std::string, std::vector<uint8_t>>>& files,
                         const headless_sinks& sinks) {
    run_result r;
    r.folder = std::make_shared<scratch_folder>("test");
    if (!r.folder->made()) std::abort();
    r.dir = r.folder->path();
    if (with_book) {
        std::string target = std::string(LAPOZO_BOOK_DIR) + "/lumen#3.exe";
        // A link spares copying the book for each run. Writing to that name goes through the link
        // to the built book, so `files` must not name it when with_book is true.
        if (symlink(target.c_str(), (r.dir + "/lumen#3.exe").c_str()) != 0) std::abort();
    }
    for (const auto& f : files) write_file(r.dir + "/" + f.first, f.second);
    char old[4096];
    // The current folder belongs to the whole process, so two runs must not overlap in threads.
    if (!getcwd(old, sizeof old) || chdir(r.dir.c_str()) != 0) std::abort();
    r.result = headless_run(script, entry, sinks);
    // Go back before the result is handed out: the run's folder is removed with its last copy.
    if (chdir(old) != 0) std::abort();
    return r;
}

run_result run_book(const std::string& script, const headless_sinks& sinks) {
    return run_in_folder(script, [] { lapozo_main(); }, true, {}, sinks);
}

const std::vector<uint8_t>& book_file() {
    static const std::vector<uint8_t> bytes = [] {
        std::ifstream in(std::string(LAPOZO_BOOK_DIR) + "/lumen#3.exe", std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }();
    return bytes;
}

uint32_t le32_at(const std::vector<uint8_t>& b, size_t o) {
    // Lowest byte first: 78 56 34 12 gives 0x12345678. The caller keeps offset + 3 inside the
    // vector. The top byte is widened before the shift because 0x80 or more would not fit a signed
    // int.
    return b[o] | b[o + 1] << 8 | b[o + 2] << 16 | uint32_t(b[o + 3]) << 24;
}

std::string glyphs_at(const std::vector<uint8_t>& screen, int x, int y, int cells, uint8_t colour, uint8_t mask) {
    std::string out;
    for (int cell = 0; cell < cells; ++cell) {
        uint8_t rows[16] = {};
        bool any = false;
        for (int r = 0; r < 16; ++r)
            for (int k = 0; k < 8; ++k)
                if (pixel(screen, x + 8 * cell + k, y + r) == colour) {
                    // Bit 7 is the leftmost pixel, the layout of the font's 16-byte glyphs, so
                    // rows compare directly with font_table.
                    rows[r] |= static_cast<uint8_t>(0x80 >> k);
                    any = true;
                }
        // Empty cells add nothing, so a blank followed by 5 reads as "5".
        if (!any) continue;
        char found = '?';
        for (char c : std::string("0123456789/"))
            if (std::equal(rows, rows + 16, font_table + 16 * static_cast<uint8_t>(c),
                           [mask](uint8_t a, uint8_t b) { return (a & mask) == (b & mask); }))
                found = c;
        out += found;
    }
    return out;
}

int highlighted_row(const std::vector<uint8_t>& screen) {
    // Row 0 covers y 48 to 63 and row 23 y 416 to 431. One pixel of colour 2 is enough, and the
    // topmost such row wins.
    for (int row = 0; row < 24; ++row)
        for (int y = 48 + 16 * row; y < 64 + 16 * row; ++y)
            for (int x = 152; x < 152 + 8 * 42; ++x)
                if (pixel(screen, x, y) == 2) return row;
    return -1;
}

std::string page_counter(const std::vector<uint8_t>& screen) {
    std::string number = glyphs_at(screen, 300, 454, 2, 3);
    // Clearing the number's cells takes the slash's leftmost column with it.
    std::string slash = glyphs_at(screen, 316, 453, 1, 3, 0x7F);
    std::string total = glyphs_at(screen, 324, 454, 2, 3);
    return number + slash + total;
}

std::string single_spaced(const std::string& words) {
    std::string out;
    bool gap = false;
    for (char c : words) {
        if (c == ' ' || c == '\n' || c == '\t' || c == '\r') {
            // A gap is only remembered here and written before the next word, so leading and
            // trailing space vanish: "  a \n b " gives "a b".
            gap = !out.empty();
            continue;
        }
        if (gap) out += ' ';
        gap = false;
        out += c;
    }
    return out;
}
