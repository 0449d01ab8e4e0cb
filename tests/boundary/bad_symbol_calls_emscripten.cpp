// SPDX-License-Identifier: MIT
// The browser's runtime called without its header.
extern "C" void emscripten_sleep(unsigned ms);

void fixture_rest() { emscripten_sleep(1); }
