// SPDX-License-Identifier: MIT
// The window references measured beside the reader:
//   reference window  opens a 640x480 window the way the reader does, shows
//                     one frame, prints the CLOCK_MONOTONIC time and ends
//   reference busy    the naive input loop: a window polled without pause
#include <SDL.h>
#include <time.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    const char* mode = argc > 1 ? argv[1] : "window";
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    // The reader's size: the largest whole multiple of 640x480 that fits.
    int scale = 1;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
        while (640 * (scale + 1) <= usable.w && 480 * (scale + 1) <= usable.h) ++scale;
    SDL_Window* w = SDL_CreateWindow("reference", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640 * scale,
                                     480 * scale, SDL_WINDOW_SHOWN);
    if (!w) return 1;
    SDL_Surface* s = SDL_GetWindowSurface(w);
    if (!s) return 1;
    SDL_FillRect(s, nullptr, 0);
    SDL_UpdateWindowSurface(w);
    if (std::strcmp(mode, "window") == 0) {
        timespec t;
        clock_gettime(CLOCK_MONOTONIC, &t);
        std::fprintf(stderr, "rest %ld.%09ld\n", static_cast<long>(t.tv_sec), t.tv_nsec);
    } else {
        for (bool run = true; run;) {
            SDL_Event e;
            while (SDL_PollEvent(&e))
                if (e.type == SDL_QUIT || e.type == SDL_KEYDOWN) run = false;
        }
    }
    SDL_DestroyWindow(w);
    SDL_Quit();
    return 0;
}
