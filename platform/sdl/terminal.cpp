// SPDX-License-Identifier: MIT
#include "platform/sdl/terminal.h"

#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include "platform/encoding.h"

namespace sdl_backend {

std::string console_to_utf8(const uint8_t* bytes, size_t count) {
    std::string out;
    out.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        uint8_t b = bytes[i];
        switch (b) {
        case 0x00: out += ' '; break;
        case 0x07: out += '\a'; break;
        case 0x08: out += '\b'; break;
        case 0x09: out += '\t'; break;
        case 0x0A: out += '\n'; break;
        case 0x0D: out += '\r'; break;
        default: out += byte_to_utf8[b]; break;
        }
    }
    return out;
}

namespace {

// File-wide because a signal handler receives only the signal's number. read_byte fills both as it
// goes raw; they hold nothing useful before that.
struct termios g_saved;
struct sigaction g_old_actions[4];
const int g_signals[4] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// A signal while the terminal is raw would leave it without echo.
void restore_and_reraise(int sig) {
    tcsetattr(STDIN_FILENO, TCSANOW, &g_saved);
    // The signal is blocked while its handler runs, so the raised one lands on return, meets the
    // default action and ends the process by that signal.
    signal(sig, SIG_DFL);
    raise(sig);
}

}  // namespace

bool terminal::interactive() const { return isatty(STDIN_FILENO) == 1; }

int terminal::read_byte(int timeout_ms) {
    if (!interactive()) return -1;
    if (!raw_) {
        if (tcgetattr(STDIN_FILENO, &g_saved) != 0) return -1;
        struct termios raw = g_saved;
        raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL);  // Enter gives 13, as on DOS
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        struct sigaction sa {};
        sa.sa_handler = restore_and_reraise;
        sigemptyset(&sa.sa_mask);
        // Handlers go in after g_saved is filled and before the terminal turns raw, so a signal at
        // any point finds settings to put back.
        for (int i = 0; i < 4; ++i) sigaction(g_signals[i], &sa, &g_old_actions[i]);
        tcsetattr(STDIN_FILENO, TCSANOW, &raw);
        raw_ = true;
    }
    struct pollfd p {};
    p.fd = STDIN_FILENO;
    p.events = POLLIN;
    int r = poll(&p, 1, timeout_ms);
    // A timeout, an interrupted poll and a hang-up without data all give -1; the terminal stays
    // raw until restore.
    if (r <= 0 || !(p.revents & POLLIN)) return -1;
    unsigned char c;
    if (read(STDIN_FILENO, &c, 1) != 1) return -1;
    return c;
}

void terminal::restore() {
    // Without this guard, a call before any read would apply a g_saved that was never filled.
    if (!raw_) return;
    tcsetattr(STDIN_FILENO, TCSANOW, &g_saved);
    for (int i = 0; i < 4; ++i) sigaction(g_signals[i], &g_old_actions[i], nullptr);
    raw_ = false;
}

}  // namespace sdl_backend
