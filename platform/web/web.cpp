// The book in a web page: the in-memory screen shown on a canvas by the
// page's script (shell.js), input from the page's events, text mode drawn
// with the book's font. The program's polling loops yield to the browser
// whenever the program is at rest, and wait there on a promise that input
// resolves, so an idle page costs next to nothing.
#include <emscripten.h>

#include <cstdint>

#include "app/app.h"
#include "platform/backend.h"
#include "platform/surface.h"
#include "platform/web/input_map.h"
#include "platform/web/text_screen.h"

extern const uint8_t font_table[4096];

// The page's side, defined in shell.js (object Web).
EM_JS(void, js_show, (const uint8_t* pixels, int width, int height, const uint8_t* dac, int graphics), {
    Web.show(pixels, width, height, dac, graphics);
});
EM_JS(void, js_mark_changed, (), { Web.markChanged(); });
EM_JS(void, js_present_now, (), { Web.presentNow(); });
EM_JS(void, js_started, (), { Web.started(); });
EM_JS(void, js_ended, (int status), { Web.ended(status); });
EM_ASYNC_JS(void, js_wait_input, (int timeout_ms), { await Web.waitInput(timeout_ms); });
EM_ASYNC_JS(void, js_stay, (), { await new Promise(function() {}); });

namespace {

// An input event wakes the wait at once; the timeout only bounds a wait
// whose wake-up went missing.
constexpr int wait_timeout_ms = 500;
// About the keyboard buffer of a PC: a held key's repeat beyond it is lost
// rather than piling up.
constexpr size_t key_buffer_limit = 32;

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
        if (platform::at_rest()) js_wait_input(wait_timeout_ms);
    }

    bool wait_for_key() override {
        while (platform::keys_buffered() == 0) {
            show_changes();
            js_wait_input(wait_timeout_ms);
        }
        return true;
    }

    void console(const uint8_t* bytes, size_t count) override {
        text_.write(bytes, count);
        redraw_text();
    }

    void delay(uint16_t ms) override {
        show_changes();
        emscripten_sleep(ms);
    }

    [[noreturn]] void exit(int status) override {
        show_changes();
        ended_ = true;
        js_ended(status);
        // The page stays as the program left it; nothing runs any more.
        for (;;) js_stay();
    }

    void start() {
        enter_text();
        js_started();
    }

    bool ended() const { return ended_; }

    void feed_key(const web_backend::dos_key& k) {
        if (ended_ || k.count == 0) return;
        if (platform::keys_buffered() + size_t(k.count) > key_buffer_limit) return;
        platform::feed_keys(k.bytes, size_t(k.count));
    }

private:
    void show_changes() {
        if (platform::take_screen_changed() || text_changed_) js_mark_changed();
        text_changed_ = false;
    }

    void redraw_text() {
        text_.render(text_pixels_, font_table);
        text_changed_ = true;
    }

    web_backend::text_screen text_;
    alignas(64) uint8_t text_pixels_[web_backend::text_screen::width * web_backend::text_screen::height];
    bool text_changed_ = true;
    bool ended_ = false;
};

page g_page;

// Filled by the page before it calls web_key_down: the KeyboardEvent.key value.
char g_key_name[64];

web_backend::driver_point driver_point_at(double x, double y, double width, double height) {
    platform::mouse_snapshot m = platform::mouse_state();
    bool graphics = platform::graphics_mode();
    return web_backend::page_to_driver(x, y, width, height, graphics ? platform::screen_width : web_backend::text_screen::width,
                                       graphics ? platform::screen_height : web_backend::text_screen::height,
                                       {m.min_x, m.max_x, m.min_y, m.max_y});
}

}  // namespace

// Called by the page's event handlers while the program waits.
extern "C" {

EMSCRIPTEN_KEEPALIVE char* web_key_name() { return g_key_name; }

// Returns 1 when the book acts on the key and the page should keep it from
// the browser.
EMSCRIPTEN_KEEPALIVE int web_key_down(unsigned mods) {
    g_key_name[sizeof g_key_name - 1] = '\0';
    web_backend::dos_key k = web_backend::key_to_dos(g_key_name, mods);
    if (g_page.ended()) return 0;
    g_page.feed_key(k);
    return k.swallow ? 1 : 0;
}

// Positions relative to the canvas's top-left corner, with the canvas's shown
// size, all in page pixels.
EMSCRIPTEN_KEEPALIVE void web_mouse_move(double x, double y, double width, double height) {
    if (g_page.ended()) return;
    web_backend::driver_point p = driver_point_at(x, y, width, height);
    platform::feed_mouse_move(p.x, p.y);
}

// button: 0 left, 1 right, 2 middle.
EMSCRIPTEN_KEEPALIVE void web_mouse_button(int button, int down, double x, double y, double width, double height) {
    if (g_page.ended()) return;
    web_mouse_move(x, y, width, height);
    platform::feed_mouse_button(button, down != 0);
}

// The page lost the focus: buttons held then are let go, or a wait for their
// release would never end.
EMSCRIPTEN_KEEPALIVE void web_release_all() {
    if (g_page.ended()) return;
    uint16_t held = platform::mouse_state().buttons;
    for (int b = 0; b < 3; ++b)
        if (held & (1u << b)) platform::feed_mouse_button(b, false);
}

}  // extern "C"

int main() {
    platform::set_backend(&g_page);
    g_page.start();
    lapozo_main();
}
