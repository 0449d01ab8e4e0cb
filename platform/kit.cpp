// SPDX-License-Identifier: MIT
// The graphics kit, mouse driver, keyboard, console, delay and exit over an
// in-memory screen; the backend only shows it and brings the input, which
// reaches the driver and the keyboard buffer through platform/input_queue.
#include "platform/kit.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <utility>

#include "platform/backend.h"
#include "platform/file_source.h"
#include "platform/input_queue.h"
#include "platform/surface.h"

// Aligned: copies of a whole frame from an unaligned source are many times
// slower on some CPUs.
alignas(64) uint8_t kit_detail::screen[screen_width * screen_height];
bool kit_detail::graphics = false;
bool kit_detail::changed = false;

namespace platform {
namespace {

uint8_t (&g_screen)[screen_bytes] = kit_detail::screen;
alignas(64) uint8_t g_dac[dac_bytes];
bool& g_graphics = kit_detail::graphics;
bool& g_changed = kit_detail::changed;
int g_adapter = -1;  // -1: not identified yet

std::deque<uint8_t> g_keys;

constexpr int16_t default_max_x = screen_width - 1;
constexpr int16_t default_max_y = screen_height - 1;

struct mouse_driver_state {
    int16_t x = screen_width / 2, y = screen_height / 2;
    uint16_t buttons = 0;
    int16_t min_x = 0, max_x = default_max_x, min_y = 0, max_y = default_max_y;
    uint16_t releases[3] = {0, 0, 0};
};
mouse_driver_state g_mouse;

// Set when the input wait reports a pass that changed nothing; any input
// and every key read clear it.
bool g_resting = false;
// Counts inputs, so that a rest reported by a pass that input overtook (it
// came in during one of the pass's polls) is not taken as one.
uint64_t g_inputs = 0, g_inputs_seen = 0;

// The end of the program on its way to run_program; nothing else throws or
// catches it.
struct program_end {
    int status;
};
// How many run_program calls are under way (a test may run the program
// from inside a run).
int g_runs = 0;

class builtin_backend final : public backend {
public:
    int16_t identify_adapter() override { return 16; }
    bool enter_graphics() override { return true; }
    void enter_text() override {}
    void after_poll(poll_kind) override {}
    bool wait_for_key() override { return false; }
    void console(const uint8_t* bytes, size_t count) override { std::fwrite(bytes, 1, count, stdout); }
    void delay(uint16_t) override {}
};
builtin_backend g_builtin;
backend* g_backend = &g_builtin;

void apply_mode(uint8_t* p, int16_t mode, uint8_t c) {
    switch (mode) {
    case 0: break;
    case 1: *p = c; break;
    case 2: *p ^= c; break;
    case 3: *p |= c; break;
    default: *p &= c; break;
    }
}

void clamp_mouse() {
    g_mouse.x = clamp16(g_mouse.x, g_mouse.min_x, g_mouse.max_x);
    g_mouse.y = clamp16(g_mouse.y, g_mouse.min_y, g_mouse.max_y);
}

}  // namespace

void set_backend(backend* b) { g_backend = b ? b : &g_builtin; }
backend& current_backend() { return *g_backend; }

const uint8_t* screen() { return g_screen; }
const uint8_t* dac() { return g_dac; }
bool graphics_mode() { return g_graphics; }

bool take_screen_changed() {
    bool c = g_changed;
    g_changed = false;
    return c;
}

void reset_state() {
    std::memset(g_screen, 0, sizeof g_screen);
    std::memset(g_dac, 0, sizeof g_dac);
    g_graphics = false;
    g_changed = true;
    g_adapter = -1;
    g_keys.clear();
    g_mouse = mouse_driver_state{};
    g_resting = false;
    g_inputs = g_inputs_seen = 0;
    reset_input_queue();
    close_all_files();
}

void feed_keys(const uint8_t* bytes, size_t count) {
    if (!bytes || count == 0) return;
    g_keys.insert(g_keys.end(), bytes, bytes + count);
    note_input();
}

size_t keys_buffered() { return g_keys.size(); }

bool feed_mouse_move(int x, int y) {
    int16_t nx = clamp16(x, g_mouse.min_x, g_mouse.max_x);
    int16_t ny = clamp16(y, g_mouse.min_y, g_mouse.max_y);
    if (nx == g_mouse.x && ny == g_mouse.y) return false;
    g_mouse.x = nx;
    g_mouse.y = ny;
    note_input();
    return true;
}

void feed_mouse_button(int button, bool down) {
    if (button < 0 || button > 2) return;
    uint16_t bit = static_cast<uint16_t>(1u << button);
    if (down) {
        g_mouse.buttons |= bit;
    } else {
        g_mouse.buttons &= static_cast<uint16_t>(~bit);
        if (g_mouse.releases[button] < 0xFFFF) ++g_mouse.releases[button];
    }
    note_input();
}

mouse_snapshot mouse_state() {
    return {g_mouse.x, g_mouse.y, g_mouse.buttons, g_mouse.min_x, g_mouse.max_x, g_mouse.min_y, g_mouse.max_y};
}

int run_program(void (*entry)()) {
    struct run_scope {
        run_scope() { ++g_runs; }
        ~run_scope() { --g_runs; }
    } scope;
    try {
        entry();
    } catch (const program_end& e) {
        return e.status;
    }
    return 0;
}

void end_program(int status) {
    if (g_runs == 0) {
        // Only a backend's main runs the program; program code called bare
        // (a test's mistake) has nowhere to end to.
        std::fputs("lapozo: the program ended outside run_program\n", stderr);
        std::abort();
    }
    throw program_end{status};
}

bool at_rest() { return g_resting; }
void note_input() {
    g_resting = false;
    ++g_inputs;
}

}  // namespace platform

using namespace platform;

// ---- graphics kit -----------------------------------------------------------

int16_t identify_adapter() {
    int code = g_backend->identify_adapter();
    g_adapter = code < 0 ? 0 : code;
    return static_cast<int16_t>(g_adapter);
}

int16_t set_mode_640x480() {
    if (g_adapter < 0) identify_adapter();
    if (g_adapter == 0) return 0;
    std::memset(g_screen, 0, sizeof g_screen);
    if (!g_backend->enter_graphics()) return 0;
    g_graphics = true;
    g_changed = true;
    return 1;
}

void set_text_mode() {
    g_graphics = false;
    std::memset(g_screen, 0, sizeof g_screen);
    g_changed = true;
    g_backend->enter_text();
    // Whatever the graphics screen said is gone with it.
    screen_description text_mode{};
    text_mode.view = view_console;
    text_mode.title = text_mode.body = "";
    text_mode.selected = text_mode.line = -1;
    describe_screen(text_mode);
}

void put_row(int x, int y, const uint8_t* pixels, int count) {
    if (!g_graphics || y < 0 || y >= screen_height || count <= 0 || x >= screen_width) return;
    if (x < 0) {
        if (count <= -x) return;
        pixels -= x;
        count += x;
        x = 0;
    }
    if (count > screen_width - x) count = screen_width - x;
    // 16 bytes a step: what the compiler makes of a memcpy of a size it
    // knows to be small is slower than this for the short rows of pictures.
    uint8_t* to = &g_screen[y * screen_width + x];
    size_t n = static_cast<size_t>(count), k = 0;
    if (n >= 16) {
        for (; k + 16 <= n; k += 16) std::memcpy(to + k, pixels + k, 16);
        if (k < n) std::memcpy(to + n - 16, pixels + n - 16, 16);
    } else {
        for (; k < n; ++k) to[k] = pixels[k];
    }
    g_changed = true;
}

namespace {

typedef uint8_t v16 __attribute__((vector_size(16)));

// The least of n pixels (a multiple of 16), halves taken together.
template <int n>
v16 least_of(const uint8_t* p) {
    if constexpr (n == 16) {
        v16 v;
        std::memcpy(&v, p, 16);
        return v;
    } else {
        v16 a = least_of<n / 2>(p), b = least_of<n / 2>(p + n / 2);
        return a < b ? a : b;
    }
}

// From pixel k on, n at a step while all n are above t; returns where it
// stopped.
template <int n>
int while_above(const uint8_t* pixels, int k, int count, v16 t) {
    for (; k + n <= count; k += n) {
        v16 low = least_of<n>(pixels + k) <= t;
        uint64_t h[2];
        std::memcpy(h, &low, 16);
        if (h[0] | h[1]) break;
    }
    return k;
}

// How many of a row's leading pixels are above the threshold: 128, then 64,
// then 16 at a step (the least of a step against the threshold, one test for
// many pixels), the last few as the 16 that end the row, one at a time only
// from a step that holds a pixel at or below it.
int leading_above(const uint8_t* pixels, int count, int threshold) {
    int k = 0;
    if (threshold < 255 && count >= 16) {
        const v16 t = v16{} + static_cast<uint8_t>(threshold);
        k = while_above<128>(pixels, k, count, t);
        k = while_above<64>(pixels, k, count, t);
        k = while_above<16>(pixels, k, count, t);
        if (k > count - 16 && while_above<16>(pixels, count - 16, count, t) == count) k = count;
    }
    while (k < count && pixels[k] > threshold) ++k;
    return k;
}

}  // namespace

int put_row_above(int x, int y, const uint8_t* pixels, int count, int threshold) {
    if (count <= 0) return 0;
    if (threshold < 0) {
        put_row(x, y, pixels, count);
        return count;
    }
    // Tested first, then copied in one piece: a plain copy moves a row
    // faster than one interleaved with the tests.
    int k = leading_above(pixels, count, threshold);
    if (g_graphics && y >= 0 && y < screen_height && x >= 0 && count <= screen_width - x) {
        std::memcpy(&g_screen[y * screen_width + x], pixels, static_cast<size_t>(k));
        if (k > 0) g_changed = true;
    } else {
        put_row(x, y, pixels, k);
    }
    return k;
}

void get_row(int x, int y, uint8_t* pixels, int count) {
    if (count <= 0) return;
    std::memset(pixels, 0, static_cast<size_t>(count));
    if (y < 0 || y >= screen_height || x >= screen_width || count <= -x) return;
    int skip = x < 0 ? -x : 0;
    int n = count - skip < screen_width - (x + skip) ? count - skip : screen_width - (x + skip);
    std::memcpy(pixels + skip, &g_screen[y * screen_width + x + skip], static_cast<size_t>(n));
}

namespace {
constexpr kit_detail::bit_spread_table make_bit_spread() {
    kit_detail::bit_spread_table t{};
    for (int b = 0; b < 256; ++b)
        for (int k = 0; k < 8; ++k) t.bytes[b][k] = (b & (0x80 >> k)) ? 0xFF : 0x00;
    return t;
}
}  // namespace

// Constant-initialised: ready before any static constructor draws.
const kit_detail::bit_spread_table kit_detail::bit_spread = make_bit_spread();

void kit_detail::put_bits_clipped(int x, int y, const uint8_t* rows, int count, int16_t fg, int16_t bg) {
    const uint8_t f = static_cast<uint8_t>(fg), b = static_cast<uint8_t>(bg);
    const bool keep = bg == -1;
    bool wrote = false;
    for (int r = 0; r < count; ++r) {
        int64_t py = int64_t(y) + r;
        if (py < 0 || py >= screen_height) continue;
        for (int k = 0; k < 8; ++k) {
            int64_t px = int64_t(x) + k;
            if (px < 0 || px >= screen_width) continue;
            bool set = rows[r] & (0x80 >> k);
            if (!set && keep) continue;
            g_screen[py * screen_width + px] = set ? f : b;
            wrote = true;
        }
    }
    if (wrote) g_changed = true;
}

void fill_box(int16_t mode, int16_t colour, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    if (!g_graphics || mode == 0) return;
    int left = x1 < x2 ? x1 : x2, right = x1 < x2 ? x2 : x1;
    int top = y1 < y2 ? y1 : y2, bottom = y1 < y2 ? y2 : y1;
    if (left < 0) left = 0;
    if (top < 0) top = 0;
    if (right > screen_width - 1) right = screen_width - 1;
    if (bottom > screen_height - 1) bottom = screen_height - 1;
    if (left > right || top > bottom) return;
    uint8_t c = static_cast<uint8_t>(colour);
    for (int y = top; y <= bottom; ++y) {
        uint8_t* row = &g_screen[size_t(y) * screen_width];
        if (mode == 1) {
            std::memset(row + left, c, size_t(right - left + 1));
        } else {
            for (int x = left; x <= right; ++x) apply_mode(row + x, mode, c);
        }
    }
    g_changed = true;
}

int16_t load_palette(const uint8_t* table, int16_t first, int16_t last) {
    if (!table || first < 0 || last > 255 || last < first) return 0;
    for (int i = 3 * first; i < 3 * (last + 1); ++i) g_dac[i] = table[i] & 0x3F;
    g_changed = true;
    g_backend->palette_loaded();
    return 1;
}

// ---- mouse driver -----------------------------------------------------------

uint16_t mouse_reset() {
    if (!g_backend->mouse_driver()) return 0;
    uint16_t held = g_mouse.buttons;
    g_mouse = mouse_driver_state{};
    g_mouse.buttons = held;  // the buttons are where the hand holds them
    return 0xFFFF;
}

void mouse_set_x_range(int16_t min, int16_t max) {
    if (!g_backend->mouse_driver()) return;
    if (min > max) std::swap(min, max);
    g_mouse.min_x = min;
    g_mouse.max_x = max;
    clamp_mouse();
}

void mouse_set_y_range(int16_t min, int16_t max) {
    if (!g_backend->mouse_driver()) return;
    if (min > max) std::swap(min, max);
    g_mouse.min_y = min;
    g_mouse.max_y = max;
    clamp_mouse();
}

namespace {

// Every input poll has its answer: the input queue takes note first, then
// the backend may take in events.
void polled(poll_kind kind, bool driver, uint16_t buttons) {
    input_polled(kind, driver, buttons);
    g_backend->after_poll(kind);
}

}  // namespace

void mouse_get_state(int16_t* x, int16_t* y, uint16_t* buttons) {
    bool driver = g_backend->mouse_driver();
    int16_t px = driver ? g_mouse.x : 0, py = driver ? g_mouse.y : 0;
    uint16_t pb = driver ? g_mouse.buttons : 0;
    if (x) *x = px;
    if (y) *y = py;
    if (buttons) *buttons = pb;
    polled(poll_kind::mouse_state, driver, pb);
}

uint16_t mouse_release_count(uint16_t button) {
    static const poll_kind kinds[3] = {poll_kind::release_left, poll_kind::release_right, poll_kind::release_middle};
    bool driver = g_backend->mouse_driver();
    if (button > 2) {
        polled(poll_kind::release_other, driver, 0);
        return 0;
    }
    uint16_t n = driver ? g_mouse.releases[button] : 0;
    g_mouse.releases[button] = 0;
    polled(kinds[button], driver, 0);
    return n;
}

// ---- keyboard ---------------------------------------------------------------

int key_waiting() {
    int waiting = g_keys.empty() ? 0 : 1;
    polled(poll_kind::key_waiting, false, 0);
    return waiting;
}

uint8_t read_key() {
    while (g_keys.empty()) {
        uint64_t inputs = g_inputs;
        input_waits(true);
        if (!g_keys.empty()) break;
        // Something else went in (a click where only keys are read): what
        // waits behind it goes next, before the backend is asked for more.
        if (g_inputs != inputs) continue;
        if (!g_backend->wait_for_key()) {
            g_resting = false;
            return 0;
        }
    }
    uint8_t b = g_keys.front();
    g_keys.pop_front();
    g_resting = false;
    polled(poll_kind::key_read, false, 0);
    return b;
}

// ---- rest -------------------------------------------------------------------

void input_rest() {
    bool overtaken = g_inputs != g_inputs_seen;
    g_inputs_seen = g_inputs;
    if (overtaken) return;  // the pass may have missed it: one more pass first
    g_resting = true;
    input_waits(false);
    // What went in then is the input this rest waited for.
    if (g_resting) g_backend->rest();
    g_inputs_seen = g_inputs;  // what came during the rest, the next pass reads
}

// ---- the reader's place -----------------------------------------------------

int16_t start_place(int16_t* line, int16_t* page) {
    int16_t l = -1, p = 0;
    if (!g_backend->start_place(l, p)) return 0;
    if (line) *line = l;
    if (page) *page = p;
    return 1;
}

void reading_place(int16_t line, int16_t page) { g_backend->reading_place(line, page); }

// ---- what the screen says ---------------------------------------------------

void describe_screen(const screen_description& d) {
    if (g_backend->wants_descriptions()) g_backend->describe(d);
}

bool descriptions_wanted() { return g_backend->wants_descriptions(); }

// ---- console, time, exit ----------------------------------------------------

void console_write(const uint8_t* bytes, size_t count) {
    if (!bytes || count == 0) return;
    g_backend->console(bytes, count);
}

void console_print(const char* text) {
    if (!text) return;
    console_write(reinterpret_cast<const uint8_t*>(text), std::strlen(text));
}

void delay_ms(uint16_t ms) { g_backend->delay(ms); }

void exit_program(int status) { end_program(status); }
