// SPDX-License-Identifier: MIT
// The window reader with one addition: when it first comes to rest (the
// credits page, waiting for a key) it prints the CLOCK_MONOTONIC time and
// ends. Started at a noted time, it gives the time from exec to a usable
// first page; everything before that moment is the real reader's code path.
// It also prints how long the book's own pause took, and how many palette
// loads there were and how long they took.
#include <time.h>

#include <cstdio>

#include "app/app.h"
#include "content/check.h"
#include "platform/backend.h"
#include "platform/sdl/window.h"
#include "platform/surface.h"

namespace {

class probe final : public platform::backend {
public:
    explicit probe(platform::backend& inner) : inner_(inner) {}
    int16_t identify_adapter() override { return inner_.identify_adapter(); }
    bool mouse_driver() override { return inner_.mouse_driver(); }
    bool enter_graphics() override { return inner_.enter_graphics(); }
    void enter_text() override { inner_.enter_text(); }
    // Each palette load waits for the display's refresh: counted and timed.
    void palette_loaded() override {
        double t0 = now();
        inner_.palette_loaded();
        palette_time_ += now() - t0;
        ++palettes_;
    }
    void after_poll(platform::poll_kind kind) override { inner_.after_poll(kind); }
    void rest() override {
        if (platform::graphics_mode()) rested();
        inner_.rest();
    }
    bool wait_for_key() override {
        if (platform::graphics_mode()) rested();
        return inner_.wait_for_key();
    }
    void console(const uint8_t* bytes, size_t count) override { inner_.console(bytes, count); }
    void file_news(const char* name, int16_t news, uint32_t detail) override { inner_.file_news(name, news, detail); }
    // The book's own pause after the adapter's name is timed apart.
    void delay(uint16_t ms) override {
        double t0 = now();
        inner_.delay(ms);
        paused_ += now() - t0;
    }

private:
    static double now() {
        timespec t;
        clock_gettime(CLOCK_MONOTONIC, &t);
        return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
    }
    [[noreturn]] void rested() {
        timespec t;
        clock_gettime(CLOCK_MONOTONIC, &t);
        std::fprintf(stderr, "rest %ld.%09ld\npaused %.6f\npalettes %d %.6f\n", static_cast<long>(t.tv_sec), t.tv_nsec,
                     paused_, palettes_, palette_time_);
        platform::end_program(0);
    }
    platform::backend& inner_;
    double paused_ = 0, palette_time_ = 0;
    int palettes_ = 0;
};

}  // namespace

int main() {
    static probe p(sdl_backend::window_backend());
    platform::set_backend(&p);
    // As the reader's main does.
    check_content_file();
    sdl_backend::use_the_pause(check_content_items_step);
    int status = platform::run_program(lapozo_main);
    sdl_backend::close_window();
    return status;
}
