// The book in a web page: the in-memory screen shown on a canvas by the
// page's script (web/shell.js), keys and the mouse from emscripten's html5
// callbacks, text mode drawn with the book's font. The program's input wait
// yields to the browser whenever it reports rest, and waits there
// on a promise that input resolves, so an idle page costs next to nothing.
#include <emscripten.h>
#include <emscripten/html5.h>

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
EM_JS(void, js_input_came, (), { Web.inputCame(); });
EM_JS(void, js_canvas_box, (double* out), { Web.canvasBox(out); });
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
    }

    void rest() override {
        show_changes();
        js_wait_input(wait_timeout_ms);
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

web_backend::driver_point driver_point_at(long client_x, long client_y) {
    double box[4];  // left, top, width, height in page pixels
    js_canvas_box(box);
    platform::mouse_snapshot m = platform::mouse_state();
    bool graphics = platform::graphics_mode();
    return web_backend::page_to_driver(double(client_x) - box[0], double(client_y) - box[1], box[2], box[3],
                                       graphics ? platform::screen_width : web_backend::text_screen::width,
                                       graphics ? platform::screen_height : web_backend::text_screen::height,
                                       {m.min_x, m.max_x, m.min_y, m.max_y});
}

// The callbacks run while the program waits; what they feed it sees once it
// wakes. Returning true keeps the event from the browser.
EM_BOOL on_key(int, const EmscriptenKeyboardEvent* e, void*) {
    if (g_page.ended()) return EM_FALSE;
    unsigned mods = (e->shiftKey ? web_backend::mod_shift : 0u) | (e->ctrlKey ? web_backend::mod_ctrl : 0u) |
                    (e->altKey ? web_backend::mod_alt : 0u);
    char key[sizeof e->key + 1] = {};
    for (size_t i = 0; i < sizeof e->key; ++i) key[i] = e->key[i];
    web_backend::dos_key k = web_backend::key_to_dos(key, mods);
    g_page.feed_key(k);
    js_input_came();
    return k.swallow ? EM_TRUE : EM_FALSE;
}

EM_BOOL on_mouse(int type, const EmscriptenMouseEvent* e, void*) {
    if (g_page.ended()) return EM_FALSE;
    web_backend::driver_point p = driver_point_at(e->clientX, e->clientY);
    platform::feed_mouse_move(p.x, p.y);
    bool press = type == EMSCRIPTEN_EVENT_MOUSEDOWN;
    if (press || type == EMSCRIPTEN_EVENT_MOUSEUP) {
        // The page's buttons 0 left, 1 middle, 2 right; the driver's 0 left, 1 right, 2 middle.
        static const int driver_button[3] = {0, 2, 1};
        if (e->button < 3) platform::feed_mouse_button(driver_button[e->button], press);
    }
    js_input_came();
    return press ? EM_TRUE : EM_FALSE;  // a press selects no text and moves no focus
}

// The page lost the focus: buttons held then are let go, or a wait for their
// release would never end.
EM_BOOL on_blur(int, const EmscriptenFocusEvent*, void*) {
    if (g_page.ended()) return EM_FALSE;
    uint16_t held = platform::mouse_state().buttons;
    for (int b = 0; b < 3; ++b)
        if (held & (1u << b)) platform::feed_mouse_button(b, false);
    js_input_came();
    return EM_FALSE;
}

void listen() {
    const char* window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    emscripten_set_keydown_callback(window, nullptr, EM_TRUE, on_key);
    // On the whole window: the pointer stops at the screen's edge when the
    // mouse goes on over the border, as a driver's range makes it.
    emscripten_set_mousemove_callback(window, nullptr, EM_TRUE, on_mouse);
    emscripten_set_mousedown_callback(window, nullptr, EM_TRUE, on_mouse);
    emscripten_set_mouseup_callback(window, nullptr, EM_TRUE, on_mouse);
    emscripten_set_blur_callback(window, nullptr, EM_TRUE, on_blur);
}

}  // namespace

int main() {
    platform::set_backend(&g_page);
    g_page.start();
    listen();
    lapozo_main();
}
