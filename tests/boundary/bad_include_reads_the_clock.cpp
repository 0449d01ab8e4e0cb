// SPDX-License-Identifier: MIT
// The clock: the book has no timers, only the platform's delay.
#include <chrono>

long fixture_now() { return static_cast<long>(std::chrono::steady_clock::now().time_since_epoch().count()); }
