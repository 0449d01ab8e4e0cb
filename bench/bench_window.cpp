// SPDX-License-Identifier: MIT
// The window backend's cost of showing one frame (palette conversion, the
// scaled copy into the window surface, the update), under a real X display
// (Xvfb in bench/run), beside the same conversion and copy done plainly into
// memory at the same scale.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "content/book_data.h"
#include "content/content.h"
#include "content/picture.h"
#include "platform/backend.h"
#include "platform/kit.h"
#include "platform/fit.h"
#include "platform/sdl/window.h"
#include "platform/surface.h"
#include "screen/palette.h"
#include "screen/text.h"

namespace {

const std::string content_path = std::string(LAPOZO_BOOK_DIR) + "/lumen#3.exe";

// The first window fills the usable area; on the benchmark's screen that is
// a whole factor.
int window_scale() {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 2;
    return platform::fit_screen_to(usable.w, usable.h).whole;
}

// The reader's window showing an illustration and a line of text.
bool open_window() {
    platform::set_backend(&sdl_backend::window_backend());
    if (set_mode_640x480() != 1) return false;
    set_ui_palette();
    int k = 167;
    show_picture(content_path.c_str(), picture_item_offset(static_cast<int16_t>(k)), 15, 40, 1, 6, 1,
                 static_cast<uint16_t>(k - first_picture_entry), 1);
    draw_text(title_line, 203, 10, 1, 0, 0);
    return true;
}

void BM_window_frame(benchmark::State& state) {
    static const bool shown = open_window();
    if (!shown) {
        state.SkipWithError("no display to open a window on");
        return;
    }
    uint8_t dac[768];
    std::memcpy(dac, platform::dac(), sizeof dac);
    for (auto _ : state) {
        // A pause of no length shows what changed: what is timed is the frame.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        auto t0 = std::chrono::steady_clock::now();
        load_palette(dac, 0, 255);
        delay_ms(0);
        auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    int s = window_scale();
    state.SetLabel("window " + std::to_string(640 * s) + "x" + std::to_string(480 * s) + ", " +
                   SDL_GetCurrentVideoDriver());
}
BENCHMARK(BM_window_frame)->UseManualTime()->Iterations(150);

// The same frame converted through the palette and copied at the window's
// scale into a 32-bit buffer, without SDL.
void BM_window_frame_plain(benchmark::State& state) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_Init(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no video");
        return;
    }
    const int s = window_scale(), w = 640 * s, h = 480 * s;
    uint32_t* target = static_cast<uint32_t*>(std::aligned_alloc(64, size_t(w) * h * 4));
    const uint8_t* screen = platform::screen();
    const uint8_t* dac = platform::dac();
    for (auto _ : state) {
        uint32_t colours[256];
        for (int i = 0; i < 256; ++i)
            colours[i] = 0xFF000000u | uint32_t(platform::dac_to_8bit(dac[3 * i])) << 16 |
                         uint32_t(platform::dac_to_8bit(dac[3 * i + 1])) << 8 | platform::dac_to_8bit(dac[3 * i + 2]);
        for (int y = 0; y < 480; ++y) {
            uint32_t* row = target + size_t(y) * s * w;
            for (int x = 0; x < 640; ++x)
                for (int k = 0; k < s; ++k) row[x * s + k] = colours[screen[y * 640 + x]];
            for (int r = 1; r < s; ++r) std::memcpy(row + size_t(r) * w, row, size_t(w) * 4);
        }
        benchmark::DoNotOptimize(target);
        benchmark::ClobberMemory();
    }
    std::free(target);
}
BENCHMARK(BM_window_frame_plain);

}  // namespace

BENCHMARK_MAIN();
