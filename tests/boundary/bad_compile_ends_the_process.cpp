// SPDX-License-Identifier: MIT
// The process ended, or its environment read, past exit_program: the C
// library's calls, which <cstdlib> declares for every file. One case each
// (a macro from the command line would slip past the poison).
// case: 1
// case: 2
// case: 3
// case: 4
// case: 5
// case: 6
// case: 7
#include <cstdlib>

void fixture_leave() {
#if CASE == 1
    std::exit(1);
#elif CASE == 2
    std::_Exit(1);
#elif CASE == 3
    std::quick_exit(1);
#elif CASE == 4
    std::abort();
#elif CASE == 5
    std::atexit(nullptr);
#elif CASE == 6
    (void)std::system("true");
#elif CASE == 7
    (void)std::getenv("HOME");
#endif
}
