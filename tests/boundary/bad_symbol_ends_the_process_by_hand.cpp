// SPDX-License-Identifier: MIT
// The C library's process, environment and clock calls declared by hand
// under a name of the fixture's own: only the compiled object shows them.
// case: "exit"
// case: "_exit"
// case: "abort"
// case: "system"
// case: "popen"
// case: "getenv"
// case: "setenv"
// case: "time"
// case: "clock_gettime"
// case: "gettimeofday"
extern "C" int fixture_call() __asm__(CASE);

int fixture_reach() { return fixture_call(); }
