// SPDX-License-Identifier: MIT
// A view reaching up into the program flow above it.
#include "app/app.h"

void fixture_restart() { run_main_loop(); }
