// SPDX-License-Identifier: MIT
// The scripted runner in-process: the program (or any entry function using
// only kit.h) runs under a script on the in-memory screen.
#ifndef LAPOZO_PLATFORM_HEADLESS_HEADLESS_H
#define LAPOZO_PLATFORM_HEADLESS_HEADLESS_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/headless/script.h"
#include "platform/kit.h"

// The status of a run whose output could not all be written: a dump, or (in
// lapozo-headless) the console bytes on standard output. It replaces the
// status the run would have ended with.
constexpr int headless_output_failed = 4;

struct headless_result {
    int status;
    std::string console;  // the console bytes, raw
    std::string error;    // the runner's own diagnostics
    // Where the program said the reader was (reading_place in kit.h), one
    // address a line as it changed: "42/3", "-" for the contents.
    std::string places;
    // What the screen said last (describe_screen in kit.h), in the text
    // form of platform/describe.h: what a `describe` line writes.
    std::string description;
};

// Parses the script (status 2 and the message on a bad line, before anything
// runs), then runs entry() under it in the current directory: dumps are
// written there, console bytes collected in .console. exit_program ends
// entry(); status 3 when the script is used up at rest; an entry that
// returns ends with 0. A dump that cannot be written is named in .error with
// its line and the run goes on, to end with headless_output_failed. The
// screen and DAC are left as the run ended, for inspection through
// platform/surface.h.
headless_result headless_run(const std::string& script, void (*entry)());

// The same with the console bytes and the diagnostics handed on as they come
// instead of collected.
struct headless_sinks {
    std::function<void(const uint8_t*, size_t)> console;
    std::function<void(const std::string&)> diagnostic;
    // Each description as the program gives it (describe_screen in kit.h).
    std::function<void(const screen_description&)> described;
    // Off: the runner takes no notice of what the screen says (as a backend
    // without descriptions), and a `describe` line writes the text mode's.
    bool descriptions = true;
};
headless_result headless_run(const std::string& script, void (*entry)(), const headless_sinks& sinks);
// The same on a script already read (see headless::script_reader).
headless_result headless_run(const headless::script& script, void (*entry)(), const headless_sinks& sinks);

#endif
