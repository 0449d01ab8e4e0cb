// SPDX-License-Identifier: MIT
#include "platform/sdl/window.h"

#include <SDL.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/backend.h"
#include "platform/book.h"
#include "platform/contrast.h"
#include "platform/dos_keys.h"
#include "platform/file_news.h"
#include "platform/fit.h"
#include "platform/input_queue.h"
#include "platform/sdl/keymap.h"
#include "platform/sdl/layout.h"
#include "platform/sdl/read_aloud.h"
#include "platform/sdl/reading_places.h"
#include "platform/sdl/screenshot.h"
#include "platform/sdl/speech.h"
#include "platform/sdl/terminal.h"
#include "platform/sdl/window_icon.h"
#include "platform/sdl/window_state.h"
#include "platform/sdl/x_errors.h"
#include "platform/surface.h"

namespace sdl_backend {
namespace {

// Without a terminal a text-mode key wait ends at once, as if Enter.
constexpr uint8_t no_terminal_key = 13;
// How long a busy program's drawing may wait for the screen before it is
// shown anyway; a program that comes to rest is shown at once.
constexpr uint32_t busy_show_ms = 16;

// Whether the terminal's last line of the book's text still lacks its end.
bool g_line_open = false;

void new_line_on_terminal() {
    if (!g_line_open) return;
    std::fputc('\n', stdout);
    std::fflush(stdout);
    g_line_open = false;
}

// A line of the reader's own on standard error, never glued to the end of
// the book's console text.
void note(const char* format, ...) {
    new_line_on_terminal();
    std::va_list args;
    va_start(args, format);
    std::fputs("lapozo: ", stderr);
    std::vfprintf(stderr, format, args);
    std::fputc('\n', stderr);
    va_end(args);
}

std::string current_folder() {
    char cwd[4096];
    return ::getcwd(cwd, sizeof cwd) ? cwd : ".";
}

bool shows_anything(const char* driver) {
    return driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}

// The SDL event that brings the end of an utterance from the speech
// service's thread to the window's.
uint32_t g_speech_event = 0;

void utterance_ended(int utterance) {
    if (g_speech_event == 0) return;
    SDL_Event e{};
    e.type = g_speech_event;
    e.user.code = utterance;
    SDL_PushEvent(&e);
}

class window final : public platform::backend {
public:
    int16_t identify_adapter() override { return video() ? 16 : 0; }

    bool enter_graphics() override {
        terminal_.restore();
        if (window_) return true;
        if (!video()) return false;
        open_window();
        if (!window_) {
            note("cannot open a window: %s", SDL_GetError());
            return false;
        }
        SDL_ShowCursor(SDL_DISABLE);
        SDL_StartTextInput();
        must_present_ = true;
        return true;
    }

    void enter_text() override {
        if (!window_) return;
        remember_window();
        window_closed(true);
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        surface_ = nullptr;
        SDL_PumpEvents();
        // Text mode begins on a clear screen: here, on a line of its own.
        new_line_on_terminal();
    }

    // The DAC is shown with the screen it belongs to, when the program
    // next rests (or, busy, within a refresh): nothing to wait for here.
    void palette_loaded() override {}

    void after_poll(platform::poll_kind kind) override {
        if (!window_) return;
        if (kind == platform::poll_kind::key_read) return;
        handle_pending_events();
        // A loop that polls without ever resting still gets its screen shown.
        if (platform::take_screen_changed()) must_present_ = true;
        if (must_present_) {
            uint32_t now = SDL_GetTicks();
            if (!pending_since_) pending_since_ = now ? now : 1;
            if (now - pending_since_ >= busy_show_ms) present();
        }
    }

    void rest() override {
        if (!window_) {
            text_mode_key();
            return;
        }
        while (platform::at_rest()) {
            handle_pending_events();
            if (!platform::at_rest()) break;
            show_now();
            remember_place();
            wait_for_event();
        }
    }

    // Returns after any event: the kit lets the pointer's reports through
    // while only keys are read, and asks again.
    bool wait_for_key() override {
        if (!window_) {
            text_mode_key();
            return true;
        }
        handle_pending_events();
        if (platform::keys_buffered() == 0 && platform::reports_waiting() == 0) {
            show_now();
            wait_for_event();
        }
        return true;
    }

    // The book shows no sign of its saves: each one, made or not, is said
    // on standard error, and so is a content file found wrong.
    void file_news(const char* name, int16_t news, uint32_t detail) override {
        note("%s", platform::file_news_sentence(name, current_folder(), news, detail).c_str());
    }

    bool start_place(int16_t& line, int16_t& page) override {
        if (start_.line < 0) return false;
        line = start_.line;
        page = start_.page;
        return true;
    }

    // The last page read is remembered under the edition the reader was
    // built with, so no page turn waits on hashing the content file; which
    // file is really in the folder matters only to --continue. It is written
    // once the page is shown and the book waits (or ends).
    void reading_place(int16_t line, int16_t page) override {
        std::string address = line < 0 ? std::string() : platform::address_of(line, page, false);
        if (address.empty()) return;
        if (remembered_ != address) unwritten_ = address;
    }

    void open_at(int16_t line, int16_t page) {
        start_.line = line;
        start_.page = page;
    }

    bool speak(std::string& why) {
        if (g_speech_event == 0) {
            uint32_t type = SDL_RegisterEvents(1);
            if (type == static_cast<uint32_t>(-1)) {
                why = "the window has no event left for speech";
                return false;
            }
            g_speech_event = type;
        }
        voice_ = open_speech_dispatcher(utterance_ended, why);
        // The start said why there is no speech; F11 need not say it again.
        said_no_speech_ = !voice_;
        if (!voice_) return false;
        // The page turn goes in behind whatever the reader did before it.
        reader_.reset(new read_aloud(*voice_, [] {
            platform::dos_key down = platform::dos_key_bytes(platform::dos_key_name::down, false, false, false);
            platform::report_keys(down.bytes, static_cast<size_t>(down.count));
        }));
        return true;
    }

    void high_contrast() {
        high_contrast_ = true;
        must_present_ = true;
    }

    // Only a reader that speaks asks for the screens' words.
    bool wants_descriptions() override { return reader_ != nullptr; }
    void describe(const screen_description& d) override {
        if (reader_) reader_->described(d);
    }

    void console(const uint8_t* bytes, size_t count) override {
        std::string text = console_to_utf8(bytes, count);
        if (text.empty()) return;
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
        g_line_open = text.back() != '\n';
    }

    void delay(uint16_t ms) override {
        uint32_t end = SDL_GetTicks() + ms;
        // Work that may use the book's own pause, as long as it lasts.
        while (pause_work_ && static_cast<int32_t>(end - SDL_GetTicks()) > 0 && pause_work_()) {
        }
        pause_work_ = nullptr;
        if (!window_) {
            uint32_t now = SDL_GetTicks();
            if (static_cast<int32_t>(end - now) > 0) SDL_Delay(end - now);
            return;
        }
        for (;;) {
            show_now();
            uint32_t now = SDL_GetTicks();
            if (static_cast<int32_t>(end - now) <= 0) break;
            SDL_Event e;
            if (SDL_WaitEventTimeout(&e, static_cast<int>(end - now))) handle(e);
        }
    }

    void use_pause(bool (*step)()) { pause_work_ = step; }

    // After the program's end: the voice's thread ended first, the place
    // remembered, the terminal as it was, the window remembered and closed,
    // SDL shut down.
    void close() {
        reader_.reset();
        voice_.reset();
        remember_place();
        terminal_.restore();
        if (window_) {
            remember_window();
            window_closed(true);
            SDL_DestroyWindow(window_);
        }
        window_ = nullptr;
        surface_ = nullptr;
        if (staging_) SDL_FreeSurface(staging_);
        staging_ = nullptr;
        new_line_on_terminal();
        std::fflush(stdout);
        if (video_ > 0) SDL_Quit();
        video_ = 0;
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
            note_x_errors_and_go_on();
            if (SDL_Init(SDL_INIT_VIDEO) != 0) {
                video_ = -1;
            } else if (!shows_anything(SDL_GetCurrentVideoDriver())) {
                // SDL falls back to drivers whose windows nobody sees.
                video_ = -1;
                SDL_QuitSubSystem(SDL_INIT_VIDEO);
            } else {
                video_ = 1;
            }
            if (video_ < 0) note("there is no display to open the book's window on.");
        }
        return video_ > 0;
    }

    void open_window() {
        state_path_ = window_state_path();
        window_state remembered;
        bool have = false;
        if (!state_path_.empty()) {
            std::string why;
            read_status r = read_window_state(state_path_, remembered, why);
            if (r == read_status::damaged) note("ignoring %s: %s", state_path_.c_str(), why.c_str());
            have = r == read_status::read;
        }
        SDL_Rect usable{0, 0, 1280, 960};
        int display = 0;
        if (have) {
            // The display under the remembered window, if it is still there.
            SDL_Point centre{remembered.x + remembered.width / 2, remembered.y + remembered.height / 2};
            for (int d = 0; d < SDL_GetNumVideoDisplays(); ++d) {
                SDL_Rect r;
                if (SDL_GetDisplayBounds(d, &r) == 0 && SDL_PointInRect(&centre, &r)) display = d;
            }
        }
        bool usable_known = SDL_GetDisplayUsableBounds(display, &usable) == 0;
        int w, h, x, y;
        if (have) {
            w = std::min(remembered.width, usable.w);
            h = std::min(remembered.height, usable.h);
            x = remembered.x;
            y = remembered.y;
            SDL_Rect wanted{x, y, w, h}, seen;
            if (!usable_known || !SDL_IntersectRect(&wanted, &usable, &seen)) {
                x = SDL_WINDOWPOS_CENTERED_DISPLAY(display);
                y = SDL_WINDOWPOS_CENTERED_DISPLAY(display);
            }
        } else {
            // Decorations are known only once the window is up; until then
            // assume a usual title bar, and correct it below.
            platform::screen_fit f = platform::fit_screen_to(usable.w, usable.h - assumed_title_bar);
            w = f.width;
            h = f.height;
            x = SDL_WINDOWPOS_CENTERED_DISPLAY(display);
            y = SDL_WINDOWPOS_CENTERED_DISPLAY(display);
        }
        w = std::max(w, platform::screen_width);
        h = std::max(h, platform::screen_height);
        // Shown only once it has its icon, so no desktop ever lists it without.
        window_closed(false);
        window_ = SDL_CreateWindow(platform::book_edition().title, x, y, w, h,
                                   SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
        if (!window_) return;
        SDL_SetWindowMinimumSize(window_, platform::screen_width, platform::screen_height);
        set_icon();
        SDL_ShowWindow(window_);
        if (!have && usable_known) {
            // The frame is known once the window manager has put it around
            // the window, which may be only after the first events.
            first_fit_until_ = SDL_GetTicks() + first_fit_ms;
            usable_ = usable;
            if (fit_first_window()) first_fit_until_ = 0;
        }
        note_normal_place();
        if (have && remembered.fullscreen) toggle_fullscreen();
        relayout();
    }

    // The first window takes the usable area, title bar and borders
    // included. False while the frame is not known.
    bool fit_first_window() {
        const SDL_Rect& usable = usable_;
        int top = 0, left = 0, bottom = 0, right = 0;
        if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) return false;
        bool framed = top || left || bottom || right;
        if (!framed && fit_done_) return false;
        fit_done_ = true;
        platform::screen_fit f = platform::fit_screen_to(usable.w - left - right, usable.h - top - bottom);
        int w = std::max(f.width, platform::screen_width), h = std::max(f.height, platform::screen_height);
        SDL_SetWindowSize(window_, w, h);
        SDL_SetWindowPosition(window_, usable.x + (usable.w - w - left - right) / 2 + left,
                              usable.y + (usable.h - h - top - bottom) / 2 + top);
        return framed;
    }

    void set_icon() {
        SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<uint8_t*>(window_icon_rgba), window_icon_side, window_icon_side, 32, window_icon_side * 4,
            SDL_PIXELFORMAT_RGBA32);
        if (!icon) return;
        SDL_SetWindowIcon(window_, icon);
        SDL_FreeSurface(icon);
    }

    // The size of the window's inside and the place of its frame, which is
    // what a new window is placed by.
    void note_normal_place() {
        int top = 0, left = 0;
        if (SDL_GetWindowBordersSize(window_, &top, &left, nullptr, nullptr) != 0) top = left = 0;
        SDL_GetWindowSize(window_, &normal_.width, &normal_.height);
        SDL_GetWindowPosition(window_, &normal_.x, &normal_.y);
        normal_.x -= left;
        normal_.y -= top;
    }

    void remember_place() {
        if (unwritten_.empty()) return;
        remembered_ = unwritten_;
        unwritten_.clear();
        if (places_path_.empty()) places_path_ = reading_places_path();
        std::string why;
        if (!places_path_.empty() &&
            !remember_reading_place(places_path_, platform::book_edition().hash, remembered_, why) &&
            !place_unwritable_) {
            note("cannot remember the page read in %s: %s", places_path_.c_str(), why.c_str());
            place_unwritable_ = true;
        }
    }

    void remember_window() {
        if (state_path_.empty() || !window_) return;
        if (!fullscreen_) note_normal_place();
        window_state s = normal_;
        s.fullscreen = fullscreen_;
        if (s.width <= 0 || s.height <= 0) return;
        std::string why;
        if (!write_window_state(state_path_, s, why))
            note("cannot remember the window in %s: %s", state_path_.c_str(), why.c_str());
    }

    void text_mode_key() {
        if (platform::keys_buffered() != 0) return;
        int c = terminal_.interactive() ? terminal_.read_byte(-1) : -1;
        uint8_t b = c < 0 ? no_terminal_key : static_cast<uint8_t>(c);
        platform::report_keys(&b, 1);
    }

    void wait_for_event() {
        SDL_Event e;
        if (SDL_WaitEvent(&e)) handle(e);
    }

    void show_now() {
        if (platform::take_screen_changed()) must_present_ = true;
        if (must_present_) present();
    }

    void handle_pending_events() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) handle(e);
    }

    void handle(const SDL_Event& e) {
        switch (e.type) {
        case SDL_QUIT:
            platform::end_program(0);
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) platform::end_program(0);
            if (first_fit_until_ && !fullscreen_) {
                if (fit_first_window() || static_cast<int32_t>(SDL_GetTicks() - first_fit_until_) > 0)
                    first_fit_until_ = 0;
            }
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
                surface_ = nullptr;
                relayout();
                must_present_ = true;
            }
            if ((e.window.event == SDL_WINDOWEVENT_MOVED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) &&
                !fullscreen_)
                note_normal_place();
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED) must_present_ = true;
            // Buttons let go in another window are never reported.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) platform::report_let_go();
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
            // Nor F11: it reads aloud.
            if (key == SDLK_F11) {
                if (!e.key.repeat) reading_key();
                drop_text_ = true;
                break;
            }
            key_press k = key_to_dos(key, mod);
            drop_text_ = k.consumed;
            if (k.key.count > 0) report_keys(k.key.bytes, static_cast<size_t>(k.key.count));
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
            if (n > 0) report_keys(bytes, n);
            break;
        }
        case SDL_MOUSEMOTION:
            platform::report_move(screen_x(e.motion.x), screen_y(e.motion.y));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            int button = e.button.button == SDL_BUTTON_LEFT    ? 0
                         : e.button.button == SDL_BUTTON_RIGHT ? 1
                         : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                : -1;
            if (button < 0) break;
            if (reader_ && e.type == SDL_MOUSEBUTTONDOWN) reader_->interrupted();
            platform::report_button(button, e.type == SDL_MOUSEBUTTONDOWN, screen_x(e.button.x), screen_y(e.button.y));
            break;
        }
        default:
            if (e.type == g_speech_event && g_speech_event != 0 && reader_) reader_->spoken(e.user.code);
            break;
        }
    }

    // The reader's own keys end a reading aloud (and so do clicks); the page
    // turns it makes itself do not.
    void report_keys(const uint8_t* bytes, size_t n) {
        if (reader_) reader_->interrupted();
        platform::report_keys(bytes, n);
    }

    void reading_key() {
        if (reader_) {
            reader_->toggle();
        } else if (!said_no_speech_) {
            note("%s reads aloud when the reader is started with --speak.", read_aloud_key_name);
            said_no_speech_ = true;
        }
    }

    // The screen pixel under a window pixel; the driver clamps it to its range.
    int screen_x(int wx) const { return platform::fit_to_screen_x(fit_, wx); }
    int screen_y(int wy) const { return platform::fit_to_screen_y(fit_, wy); }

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
        std::string err;
        std::string path = save_screenshot(current_folder(), platform::screen(), platform::dac(), err);
        if (path.empty())
            note("no screenshot: %s", err.c_str());
        else
            note("screenshot saved as %s", path.c_str());
    }

    void relayout() {
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        fit_ = platform::fit_screen_to(w, h);
    }

    void present() {
        must_present_ = false;
        pending_since_ = 0;
        SDL_Surface* s = SDL_GetWindowSurface(window_);
        if (!s) return;
        bool fresh = s != surface_ || s->w != surface_w_ || s->h != surface_h_;
        if (fresh) {
            surface_ = s;
            surface_w_ = s->w;
            surface_h_ = s->h;
            fit_ = platform::fit_screen_to(s->w, s->h);
        }
        uint8_t shown[768];
        platform::shown_colours(platform::dac(), high_contrast_, shown);
        bool direct = s->format->BytesPerPixel == 4;
        uint32_t colours[256];
        for (int i = 0; i < 256; ++i) {
            uint8_t r = shown[3 * i], g = shown[3 * i + 1], b = shown[3 * i + 2];
            colours[i] = direct ? SDL_MapRGB(s->format, r, g, b)
                                : (0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b));
        }
        uint32_t format = direct ? s->format->format : uint32_t(SDL_PIXELFORMAT_ARGB8888);
        bool smooth = platform::fit_is_smooth(fit_);
        if (direct && !smooth) {
            if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return;
            if (fresh) clear_rows(static_cast<uint32_t*>(s->pixels), s->w, s->h, s->pitch / 4);
            draw_scaled(platform::screen(), colours, {fit_.whole, fit_.left, fit_.top},
                        static_cast<uint32_t*>(s->pixels), s->w, s->h, s->pitch / 4);
            if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
        } else {
            // Enlarged by the whole factor without filtering, then resized
            // smoothly to the window (or converted, for an unusual format).
            int bw = smooth ? platform::screen_width * fit_.whole : s->w;
            int bh = smooth ? platform::screen_height * fit_.whole : s->h;
            if (!staging_ || staging_->w != bw || staging_->h != bh || staging_->format->format != format) {
                if (staging_) SDL_FreeSurface(staging_);
                staging_ = SDL_CreateRGBSurfaceWithFormat(0, bw, bh, 32, format);
                if (!staging_) return;
            }
            view_layout at = smooth ? view_layout{fit_.whole, 0, 0} : view_layout{fit_.whole, fit_.left, fit_.top};
            if (!smooth) clear_rows(static_cast<uint32_t*>(staging_->pixels), bw, bh, staging_->pitch / 4);
            draw_scaled(platform::screen(), colours, at, static_cast<uint32_t*>(staging_->pixels), bw, bh,
                        staging_->pitch / 4);
            if (fresh) SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
            if (smooth) {
                SDL_Rect to{fit_.left, fit_.top, fit_.width, fit_.height};
                if (!direct || SDL_SoftStretchLinear(staging_, nullptr, s, &to) != 0)
                    SDL_BlitScaled(staging_, nullptr, s, &to);
            } else {
                SDL_BlitSurface(staging_, nullptr, s, nullptr);
            }
        }
        SDL_UpdateWindowSurface(window_);
    }

    static void clear_rows(uint32_t* pixels, int w, int h, int pitch) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) pixels[size_t(y) * size_t(pitch) + size_t(x)] = 0;
    }

    // Most desktops' title bars are about this high.
    static constexpr int assumed_title_bar = 32;
    // How long after opening a frame that appears still makes the first
    // window fit again; later, a size is the user's own.
    static constexpr uint32_t first_fit_ms = 2000;
    SDL_Rect usable_{0, 0, 0, 0};
    uint32_t first_fit_until_ = 0;
    bool fit_done_ = false;

    int video_ = 0;  // 0 not tried, 1 there, -1 none
    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    SDL_Surface* staging_ = nullptr;
    int surface_w_ = 0, surface_h_ = 0;
    platform::screen_fit fit_;
    bool fullscreen_ = false;
    window_state normal_;  // size and place outside fullscreen
    std::string state_path_;
    bool must_present_ = false;
    uint32_t pending_since_ = 0;
    bool drop_text_ = false;
    terminal terminal_;
    bool (*pause_work_)() = nullptr;
    struct {
        int16_t line, page;
    } start_{-1, 0};
    std::string places_path_, remembered_, unwritten_;
    bool place_unwritable_ = false;
    std::unique_ptr<voice> voice_;
    std::unique_ptr<read_aloud> reader_;
    bool said_no_speech_ = false;
    bool high_contrast_ = false;
};

window& the_window() {
    static window w;
    return w;
}

}  // namespace

platform::backend& window_backend() { return the_window(); }

void use_the_pause(bool (*step)()) { the_window().use_pause(step); }

void open_at(int16_t line, int16_t page) { the_window().open_at(line, page); }

bool speak_aloud(std::string& why) { return the_window().speak(why); }

void show_in_high_contrast() { the_window().high_contrast(); }

void close_window() { the_window().close(); }

}  // namespace sdl_backend
