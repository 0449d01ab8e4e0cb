// SPDX-License-Identifier: MIT
// The book in a web page: the in-memory screen shown on a canvas by the
// page's script (web/shell.js), keys from emscripten's html5 callbacks, the
// pointer and touches handed in by the page, text mode drawn with the
// book's font. The program's input wait yields to the browser whenever it
// reports rest, and waits there
// on a promise that input resolves, so an idle page costs next to nothing.
#include "platform/web/page.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdint>
#include <string>

#include "platform/backend.h"
#include "platform/book.h"
#include "platform/contrast.h"
#include "platform/describe.h"
#include "platform/dos_keys.h"
#include "platform/fit.h"
#include "platform/input_queue.h"
#include "platform/json_text.h"
#include "platform/surface.h"
#include "platform/web/input_map.h"
#include "platform/web/text_screen.h"

// The page's side, defined in shell.js (object Web).
EM_JS(void, js_show, (const uint8_t* pixels, int width, int height, const uint8_t* dac, int graphics), {
    Web.show(pixels, width, height, dac, graphics);
});
EM_JS(void, js_mark_changed, (), { Web.markChanged(); });
EM_JS(void, js_present_now, (), { Web.presentNow(); });
EM_JS(void, js_started, (), { Web.started(); });
EM_JS(void, js_input_came, (), { Web.inputCame(); });
EM_JS(void, js_ended, (int status), { Web.ended(status); });
EM_JS(void, js_file_news, (const char* name, int news, uint32_t detail), {
    Web.fileNews(UTF8ToString(name), news, detail >>> 0);
});
EM_ASYNC_JS(void, js_wait_input, (int timeout_ms), { await Web.waitInput(timeout_ms); });
// The reader's place, for the page's address and what it remembers:
// Web.place(line, page, address, title, number, kind), with line -1 for the
// contents (address "", title "", number and kind 0); the address is
// qualified by the edition's hash, the title, number and kind are the
// catalogue's (content/model.h). Web.startAddress() gives the address the
// page was opened with ("" for the book's own start); one that names no page
// of this edition comes back through Web.addressRefused(address, status,
// reason in English, in Hungarian). Each is called only where the page
// defines it.
EM_JS(void, js_place, (int line, int page, const char* address, const char* title, int number, int kind), {
    if (typeof Web !== 'undefined' && Web.place)
        Web.place(line, page, UTF8ToString(address), UTF8ToString(title), number, kind);
});
EM_JS(int, js_start_address, (char* out, int size), {
    var a = typeof Web !== 'undefined' && Web.startAddress ? String(Web.startAddress() || "") : "";
    if (lengthBytesUTF8(a) >= size) a = "";
    stringToUTF8(a, out, size);
    return a.length;
});
EM_JS(void, js_address_refused, (const char* address, int status, const char* reason, const char* reason_hu), {
    if (typeof Web !== 'undefined' && Web.addressRefused)
        Web.addressRefused(UTF8ToString(address), status, UTF8ToString(reason), UTF8ToString(reason_hu));
});
// What the screen says, for the page's mirror of it for assistive
// technology and its speech: Web.describe(json), one object a description
// (platform/describe.h's description_json gives its fields). Called only
// where the page defines it.
EM_JS(void, js_describe, (const char* json), {
    if (typeof Web !== 'undefined' && Web.describe) Web.describe(UTF8ToString(json));
});

namespace {

// An input event wakes the wait at once; the timeout only bounds a wait
// whose wake-up went missing.
constexpr int wait_timeout_ms = 500;

class page final : public platform::backend {
public:
    int16_t identify_adapter() override { return 16; }

    bool enter_graphics() override {
        js_show(platform::screen(), platform::screen_width, platform::screen_height, platform::dac(), 1);
        return true;
    }

    void enter_text() override {
        text_.clear();
        redraw_text();
        js_show(text_pixels_, web_backend::text_screen::width, web_backend::text_screen::height,
                web_backend::text_screen::palette(), 0);
    }

    // The kit's retrace wait: the canvas gets every palette the DAC held.
    void palette_loaded() override {
        platform::take_screen_changed();
        js_present_now();
    }

    void after_poll(platform::poll_kind kind) override {
        if (kind == platform::poll_kind::key_read) return;
        show_changes();
    }

    void rest() override {
        show_changes();
        js_wait_input(wait_timeout_ms);
    }

    // Returns after any input: the kit lets the pointer's reports through
    // while only keys are read, and asks again.
    bool wait_for_key() override {
        show_changes();
        js_wait_input(wait_timeout_ms);
        return true;
    }

    bool start_place(int16_t& line, int16_t& page) override {
        char address[256];
        if (js_start_address(address, sizeof address) <= 0) return false;
        platform::address_reading r = platform::read_address(address);
        if (r.status != 0) {
            js_address_refused(address, r.status, r.reason, r.reason_hu);
            return false;
        }
        line = r.line;
        page = r.page;
        return true;
    }

    void reading_place(int16_t line, int16_t page) override {
        // A link copied from the address bar carries its edition.
        std::string address = platform::address_of(line, page, true);
        if (address.empty()) {
            js_place(-1, 0, "", "", 0, 0);
            return;
        }
        platform::contents_line_facts l = platform::contents_line(line);
        js_place(line, page, address.c_str(), l.title, l.number, l.kind);
    }

    bool wants_descriptions() override { return true; }
    void describe(const screen_description& d) override {
        // Where its buttons stand, for a finger that misses one by a little.
        places_ = 0;
        for (int16_t i = 0; d.buttons && i < d.button_count && places_ < max_places; ++i) {
            const screen_button& b = d.buttons[i];
            if (b.x1 || b.y1 || b.x2 || b.y2) place_[places_++] = {b.x1, b.y1, b.x2, b.y2};
        }
        js_describe(platform::description_json(d).c_str());
    }

    void console(const uint8_t* bytes, size_t count) override {
        text_.write(bytes, count);
        redraw_text();
    }

    // A save made is offered as a download, one not made is said over the
    // book; the page does both (shell.js).
    void file_news(const char* name, int16_t news, uint32_t detail) override { js_file_news(name, news, detail); }

    void delay(uint16_t ms) override {
        show_changes();
        emscripten_sleep(ms);
    }

    // After the program's end: the page shows it as the program left it,
    // and takes no more input.
    void end(int status) {
        show_changes();
        ended_ = true;
        js_ended(status);
    }

    void start() {
        enter_text();
        js_started();
    }

    bool ended() const { return ended_; }

    void feed_key(const platform::dos_key& k) {
        if (ended_ || k.count == 0) return;
        platform::report_keys(k.bytes, size_t(k.count));
    }

    void feed_pointer(int kind, int button, double x, double y) {
        if (ended_) return;
        web_backend::driver_point p = driver_point(x, y);
        if (kind == pointer_down || kind == pointer_up) {
            // The page's buttons 0 left, 1 middle, 2 right; the driver's 0 left, 1 right, 2 middle.
            static const int driver_button[3] = {0, 2, 1};
            if (button >= 0 && button < 3)
                platform::report_button(driver_button[button], kind == pointer_down, p.x, p.y);
        } else {
            platform::report_move(p.x, p.y);
        }
    }

    // A left click where the program reads the pointer, a key press where
    // it waits for a key alone (platform/input_queue.h decides).
    // `least` is the size in device pixels that a finger's target needs:
    // a tap that misses a button by less counts as that button.
    void tap(double x, double y, double least) {
        if (ended_) return;
        web_backend::driver_point p = driver_point(x, y);
        if (fit_.width > 0 && fit_.height > 0 && least > 0)
            p = web_backend::near_button(p, place_, places_, least * platform::screen_width / fit_.width,
                                         least * platform::screen_height / fit_.height);
        platform::report_tap(p.x, p.y);
    }

    // Buttons held when the page loses the focus are let go, or a wait for
    // their release would never end.
    void let_go() {
        if (!ended_) platform::report_let_go();
    }

    void set_fit(const platform::screen_fit& f) { fit_ = f; }
    const platform::screen_fit& fit() const { return fit_; }

    enum { pointer_move = 0, pointer_down = 1, pointer_up = 2 };

private:
    void show_changes() {
        if (platform::take_screen_changed() || text_changed_) js_mark_changed();
        text_changed_ = false;
    }

    void redraw_text() {
        text_.render(text_pixels_, platform::book_font());
        text_changed_ = true;
    }

    web_backend::driver_point driver_point(double x, double y) const {
        platform::mouse_snapshot m = platform::mouse_state();
        return web_backend::space_to_driver(fit_, x, y, {m.min_x, m.max_x, m.min_y, m.max_y});
    }

    static constexpr int max_places = 8;
    web_backend::button_place place_[max_places] = {};
    int places_ = 0;  // the buttons of the screen told last that have a place
    platform::screen_fit fit_;
    web_backend::text_screen text_;
    alignas(64) uint8_t text_pixels_[web_backend::text_screen::width * web_backend::text_screen::height];
    bool text_changed_ = true;
    bool ended_ = false;
};

page g_page;

// The callbacks run while the program waits; what they feed it sees once it
// wakes. Returning true keeps the event from the browser.
EM_BOOL on_key(int, const EmscriptenKeyboardEvent* e, void*) {
    if (g_page.ended()) return EM_FALSE;
    unsigned mods = (e->shiftKey ? web_backend::mod_shift : 0u) | (e->ctrlKey ? web_backend::mod_ctrl : 0u) |
                    (e->altKey ? web_backend::mod_alt : 0u);
    char key[sizeof e->key + 1] = {};
    for (size_t i = 0; i < sizeof e->key; ++i) key[i] = e->key[i];
    web_backend::key_press k = web_backend::key_to_dos(key, mods);
    g_page.feed_key(k.key);
    js_input_came();
    return k.swallow ? EM_TRUE : EM_FALSE;
}

EM_BOOL on_blur(int, const EmscriptenFocusEvent*, void*) {
    g_page.let_go();
    js_input_came();
    return EM_FALSE;
}

void listen() {
    const char* window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    emscripten_set_keydown_callback(window, nullptr, EM_TRUE, on_key);
    emscripten_set_blur_callback(window, nullptr, EM_TRUE, on_blur);
}

}  // namespace

// Called by the page (shell.js).
extern "C" {

// Fits the screen to a space of width x height device pixels; returns the
// whole factor, the left and top edge, the width and height. Pointer
// positions handed in later are in this space.
EMSCRIPTEN_KEEPALIVE const int* web_fit(int width, int height) {
    static int out[5];
    platform::screen_fit f = platform::fit_screen_to(width, height);
    g_page.set_fit(f);
    out[0] = f.whole;
    out[1] = f.left;
    out[2] = f.top;
    out[3] = f.width;
    out[4] = f.height;
    return out;
}

// A mouse or pen: kind 0 a move, 1 a press, 2 a release of the page's
// button; x, y in device pixels of the space. On the whole window, so the
// pointer stops at the screen's edge when the mouse goes on over the
// border, as a driver's range makes it.
EMSCRIPTEN_KEEPALIVE void web_pointer(int kind, int button, double x, double y) {
    g_page.feed_pointer(kind, button, x, y);
    js_input_came();
}

// A tap of a finger: a click, or a key press where the book reads no pointer.
// least: the size a finger's target needs, in device pixels (0: as it lands).
EMSCRIPTEN_KEEPALIVE void web_tap(double x, double y, double least) {
    g_page.tap(x, y, least);
    js_input_came();
}

// A button of the page's mirror of the screen: the key its description
// names, by the runner's key names ("pgdn", "esc", "f1", "i"), as if
// pressed. Returns 0 for a name it does not know.
EMSCRIPTEN_KEEPALIVE int web_press(const char* key) {
    platform::dos_key k = platform::dos_key_named(key);
    if (k.count == 0) return 0;
    g_page.feed_key(k);
    js_input_came();
    return 1;
}

// Words cut into the sentences speech reads (a JSON array of strings), as
// the descriptions' "speech" cuts them: for a text's page, whose words the
// page has from book.json.
EMSCRIPTEN_KEEPALIVE const char* web_sentences(const char* words) {
    static std::string out;
    out = json_strings(platform::speech_sentences(words ? words : ""));
    return out.c_str();
}

// The colours to show the screen in, 8-bit red, green, blue for each of the
// 256 entries of the DAC as it is now: its own, or (1) in high contrast as
// the window's --high-contrast shows them, for prefers-contrast: more. The
// DAC itself is not changed.
EMSCRIPTEN_KEEPALIVE const uint8_t* web_shown_colours(int high_contrast) {
    static uint8_t rgb[768];
    platform::shown_colours(platform::dac(), high_contrast != 0, rgb);
    return rgb;
}

// A horizontal swipe: 1 the finger moved left, 0 right.
EMSCRIPTEN_KEEPALIVE void web_swipe(int moved_left) {
    g_page.feed_key(web_backend::swipe_key(moved_left != 0));
    js_input_came();
}

}  // extern "C"

namespace web_backend {

platform::backend& page_backend() { return g_page; }

void start_page() {
    g_page.start();
    listen();
}

void end_page(int status) { g_page.end(status); }

}  // namespace web_backend
