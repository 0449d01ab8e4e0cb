#include "platform/sdl/window.h"

#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/backend.h"
#include "platform/sdl/keymap.h"
#include "platform/sdl/layout.h"
#include "platform/sdl/screenshot.h"
#include "platform/sdl/terminal.h"
#include "platform/surface.h"

namespace sdl_backend {
namespace {

constexpr const char* window_title = "Hajnalcsillag - Szöveggyűjtemény";
// How long an idle poll sleeps in the event queue; short enough that a key
// is answered without delay one can see, long enough to cost no CPU.
constexpr uint32_t idle_wait_ms = 5;
// The keyboard buffer of a PC holds about 15 keys; beyond that typed keys
// (a held key's repeat) are lost rather than piling up.
constexpr size_t key_buffer_limit = 32;
// Without a terminal a text-mode key wait ends at once, as if Enter.
constexpr uint8_t no_terminal_key = 13;

bool shows_anything(const char* driver) {
    return driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}

class window final : public platform::backend {
public:
    int16_t identify_adapter() override { return video() ? 16 : 0; }

    bool enter_graphics() override {
        terminal_.restore();
        if (window_) return true;
        if (!video()) return false;
        SDL_Rect usable;
        int scale = 2;
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
            scale = fit_screen(usable.w, usable.h).scale;
        window_ = SDL_CreateWindow(window_title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   platform::screen_width * scale, platform::screen_height * scale,
                                   SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
        if (!window_) {
            std::fprintf(stderr, "lapozo: cannot open a window: %s\n", SDL_GetError());
            return false;
        }
        SDL_SetWindowMinimumSize(window_, platform::screen_width, platform::screen_height);
        SDL_ShowCursor(SDL_DISABLE);
        SDL_StartTextInput();
        SDL_DisplayMode mode;
        frame_ms_ = 16;
        if (SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0)
            frame_ms_ = static_cast<uint32_t>(1000 / mode.refresh_rate);
        if (frame_ms_ == 0) frame_ms_ = 1;
        relayout();
        must_present_ = true;
        return true;
    }

    void enter_text() override {
        if (!window_) return;
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        surface_ = nullptr;
        SDL_PumpEvents();
    }

    void palette_loaded() override {
        if (!window_) return;
        // The kit waits for the retrace before it writes the DAC: here that
        // means one presentation per display refresh, and always this one.
        uint32_t since = SDL_GetTicks() - last_present_;
        if (since < frame_ms_) SDL_Delay(frame_ms_ - since);
        handle_pending_events();
        present();
    }

    void after_poll(platform::poll_kind kind) override {
        if (kind == platform::poll_kind::key_read) return;
        if (!window_) {
            text_mode_poll();
            return;
        }
        if (kind == platform::poll_kind::mouse_state) {
            uint16_t seen = platform::mouse_state().buttons;
            unread_presses_ &= static_cast<uint16_t>(~seen);
            release_held_back(seen);
        }
        if (platform::at_rest()) release_held_back(0xFFFF);
        pump(platform::at_rest());
    }

    bool wait_for_key() override {
        if (!window_) {
            int c = terminal_.interactive() ? terminal_.read_byte(-1) : -1;
            uint8_t b = c < 0 ? no_terminal_key : static_cast<uint8_t>(c);
            platform::feed_keys(&b, 1);
            return true;
        }
        while (platform::keys_buffered() == 0) {
            release_held_back(0xFFFF);
            pump(true);
        }
        return true;
    }

    void console(const uint8_t* bytes, size_t count) override {
        std::string text = console_to_utf8(bytes, count);
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
    }

    void delay(uint16_t ms) override {
        uint32_t end = SDL_GetTicks() + ms;
        if (!window_) {
            SDL_Delay(ms);
            return;
        }
        for (;;) {
            uint32_t now = SDL_GetTicks();
            if (static_cast<int32_t>(end - now) <= 0) break;
            SDL_Event e;
            if (SDL_WaitEventTimeout(&e, static_cast<int>(end - now))) handle(e);
        }
    }

    [[noreturn]] void exit(int status) override {
        terminal_.restore();
        std::fflush(stdout);
        if (window_) SDL_DestroyWindow(window_);
        window_ = nullptr;
        if (video_ > 0) SDL_Quit();
        std::exit(status);
    }

private:
    bool video() {
        if (video_ == 0) {
            // Ctrl+C in the terminal should end the reader, not queue a quit
            // event no one reads in text mode.
            SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
            // The window surface without a renderer underneath was by far
            // the fastest path where there is no GPU.
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            if (SDL_Init(SDL_INIT_VIDEO) != 0) {
                video_ = -1;
                std::fprintf(stderr, "lapozo: no video device: %s\n", SDL_GetError());
            } else if (!shows_anything(SDL_GetCurrentVideoDriver())) {
                // SDL falls back to drivers whose windows nobody sees.
                video_ = -1;
                std::fprintf(stderr, "lapozo: no display to open a window on\n");
                SDL_QuitSubSystem(SDL_INIT_VIDEO);
            } else {
                video_ = 1;
            }
        }
        return video_ > 0;
    }

    void text_mode_poll() {
        if (!platform::at_rest()) return;
        if (!terminal_.interactive()) {
            if (platform::keys_buffered() == 0) platform::feed_keys(&no_terminal_key, 1);
            return;
        }
        int c = terminal_.read_byte(static_cast<int>(idle_wait_ms));
        if (c >= 0) {
            uint8_t b = static_cast<uint8_t>(c);
            platform::feed_keys(&b, 1);
        }
    }

    // Takes in what happened, shows what changed (at most once a refresh)
    // and, when the program only waits, sleeps in the event queue.
    void pump(bool idle) {
        handle_pending_events();
        if (platform::take_screen_changed()) must_present_ = true;
        uint32_t wait = idle ? idle_wait_ms : 0;
        if (must_present_) {
            uint32_t since = SDL_GetTicks() - last_present_;
            if (since >= frame_ms_) {
                present();
            } else if (idle) {
                wait = frame_ms_ - since;
            }
        }
        if (wait > 0) {
            SDL_Event e;
            if (SDL_WaitEventTimeout(&e, static_cast<int>(wait))) {
                handle(e);
                handle_pending_events();
            }
        }
    }

    void handle_pending_events() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) handle(e);
    }

    void handle(const SDL_Event& e) {
        switch (e.type) {
        case SDL_QUIT:
            exit(0);
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) exit(0);
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
                surface_ = nullptr;
                relayout();
                must_present_ = true;
            }
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED) must_present_ = true;
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // A button let go in another window is never reported; the
                // program's release wait would hold on until the next click.
                release_held_back(0xFFFF);
                uint16_t held = platform::mouse_state().buttons;
                for (int b = 0; b < 3; ++b)
                    if (held & (1u << b)) platform::feed_mouse_button(b, false);
            }
            break;
        case SDL_KEYDOWN: {
            SDL_Keycode key = e.key.keysym.sym;
            uint16_t mod = e.key.keysym.mod;
            if ((mod & KMOD_ALT) && (key == SDLK_RETURN || key == SDLK_KP_ENTER)) {
                if (!e.key.repeat) toggle_fullscreen();
                drop_text_ = true;
                break;
            }
            // The book never reads F12, so the window keeps it for itself.
            if (key == SDLK_F12) {
                if (!e.key.repeat) screenshot();
                drop_text_ = true;
                break;
            }
            dos_key k = key_to_dos(key, mod);
            drop_text_ = k.consumed;
            if (k.count > 0) feed(k.bytes, static_cast<size_t>(k.count));
            break;
        }
        case SDL_KEYUP:
            drop_text_ = false;
            break;
        case SDL_TEXTINPUT: {
            if (drop_text_) {
                drop_text_ = false;
                break;
            }
            uint8_t bytes[SDL_TEXTINPUTEVENT_TEXT_SIZE];
            size_t n = text_to_dos(e.text.text, bytes, sizeof bytes);
            if (n > 0) feed(bytes, n);
            break;
        }
        case SDL_MOUSEMOTION:
            move_pointer(e.motion.x, e.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            int button = e.button.button == SDL_BUTTON_LEFT    ? 0
                         : e.button.button == SDL_BUTTON_RIGHT ? 1
                         : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                : -1;
            if (button < 0) break;
            move_pointer(e.button.x, e.button.y);
            uint16_t bit = static_cast<uint16_t>(1u << button);
            if (e.type == SDL_MOUSEBUTTONDOWN) {
                release_held_back(bit);
                platform::feed_mouse_button(button, true);
                unread_presses_ |= bit;
            } else if (unread_presses_ & bit) {
                held_back_releases_ |= bit;
            } else {
                platform::feed_mouse_button(button, false);
            }
            break;
        }
        default:
            break;
        }
    }

    // The program sees a press only by reading the buttons while it lasts; a
    // quick tap (or a synthetic click) can be over before its next read, so
    // the release waits until the press has been read, or the program is
    // not looking at the mouse at all.
    void release_held_back(uint16_t buttons) {
        uint16_t now = held_back_releases_ & buttons;
        if (!now) return;
        held_back_releases_ &= static_cast<uint16_t>(~now);
        unread_presses_ &= static_cast<uint16_t>(~now);
        for (int b = 0; b < 3; ++b)
            if (now & (1u << b)) platform::feed_mouse_button(b, false);
    }

    void feed(const uint8_t* bytes, size_t n) {
        if (platform::keys_buffered() + n > key_buffer_limit) return;
        platform::feed_keys(bytes, n);
    }

    void move_pointer(int wx, int wy) {
        platform::mouse_snapshot m = platform::mouse_state();
        driver_point p = window_to_driver(wx, wy, layout_, {m.min_x, m.max_x, m.min_y, m.max_y});
        platform::feed_mouse_move(p.x, p.y);
    }

    void toggle_fullscreen() {
        fullscreen_ = !fullscreen_;
        SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        surface_ = nullptr;
        relayout();
        must_present_ = true;
    }

    // Into the folder the reader runs in, where the exports go too. The
    // book shows no messages of its own, so the outcome goes to stderr.
    void screenshot() {
        char cwd[4096];
        std::string dir = ::getcwd(cwd, sizeof cwd) ? cwd : ".";
        std::string err;
        std::string path = save_screenshot(dir, platform::screen(), platform::dac(), err);
        if (path.empty())
            std::fprintf(stderr, "lapozo: no screenshot: %s\n", err.c_str());
        else
            std::fprintf(stderr, "lapozo: screenshot %s\n", path.c_str());
    }

    void relayout() {
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        layout_ = fit_screen(w, h);
    }

    void present() {
        must_present_ = false;
        last_present_ = SDL_GetTicks();
        SDL_Surface* s = SDL_GetWindowSurface(window_);
        if (!s) return;
        bool fresh = s != surface_ || s->w != surface_w_ || s->h != surface_h_;
        if (fresh) {
            surface_ = s;
            surface_w_ = s->w;
            surface_h_ = s->h;
            layout_ = fit_screen(s->w, s->h);
        }
        const uint8_t* dac = platform::dac();
        uint32_t colours[256];
        bool direct = s->format->BytesPerPixel == 4;
        for (int i = 0; i < 256; ++i) {
            uint8_t r = platform::dac_to_8bit(dac[3 * i]), g = platform::dac_to_8bit(dac[3 * i + 1]),
                    b = platform::dac_to_8bit(dac[3 * i + 2]);
            colours[i] = direct ? SDL_MapRGB(s->format, r, g, b)
                                : (0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b));
        }
        if (direct) {
            if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return;
            if (fresh) clear_rows(static_cast<uint32_t*>(s->pixels), s->w, s->h, s->pitch / 4);
            draw_scaled(platform::screen(), colours, layout_, static_cast<uint32_t*>(s->pixels), s->w, s->h,
                        s->pitch / 4);
            if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
        } else {
            // An unusual window format: draw in 32 bits, let SDL convert.
            SDL_Surface* staging = SDL_CreateRGBSurfaceWithFormat(0, s->w, s->h, 32, SDL_PIXELFORMAT_ARGB8888);
            if (!staging) return;
            clear_rows(static_cast<uint32_t*>(staging->pixels), s->w, s->h, staging->pitch / 4);
            draw_scaled(platform::screen(), colours, layout_, static_cast<uint32_t*>(staging->pixels), s->w, s->h,
                        staging->pitch / 4);
            SDL_BlitSurface(staging, nullptr, s, nullptr);
            SDL_FreeSurface(staging);
        }
        SDL_UpdateWindowSurface(window_);
    }

    static void clear_rows(uint32_t* pixels, int w, int h, int pitch) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) pixels[size_t(y) * size_t(pitch) + size_t(x)] = 0;
    }

    int video_ = 0;  // 0 not tried, 1 there, -1 none
    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    int surface_w_ = 0, surface_h_ = 0;
    view_layout layout_;
    bool fullscreen_ = false;
    bool must_present_ = false;
    bool drop_text_ = false;
    uint16_t unread_presses_ = 0;
    uint16_t held_back_releases_ = 0;
    uint32_t last_present_ = 0;
    uint32_t frame_ms_ = 16;
    terminal terminal_;
};

}  // namespace

platform::backend& window_backend() {
    static window w;
    return w;
}

}  // namespace sdl_backend
