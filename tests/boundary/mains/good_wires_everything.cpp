// SPDX-License-Identifier: MIT
// A main may wire every layer together.
#include "app/app.h"
#include "content/check.h"
#include "platform/backend.h"
#include "platform/headless/headless.h"
#include "platform/sdl/window.h"

int fixture_main() {
    check_content_file();
    sdl_backend::open_at(0, 1);
    return platform::run_program(lapozo_main);
}
