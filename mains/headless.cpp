// SPDX-License-Identifier: MIT
// lapozo-headless SCRIPT|-: the program under a script, on an in-memory
// screen. Console bytes go raw to standard output, the runner's own
// diagnostics to standard error; the exit status is the program's, 3 when the
// script ran out while the program waited, 2 for a bad script, 4 when a dump
// or the console bytes could not be written.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/app.h"
#include "content/check.h"
#include "platform/headless/headless.h"

namespace {

// A short or damaged book is said on standard error first.
void run_program() {
    check_content_file();
    lapozo_main();
}

// Reads the script as it comes, never more of it than the bounds allow.
// Returns 0, or 2 after saying why on standard error.
int read_script(const std::string& path, const std::string& label, headless::script& script) {
    FILE* f = path == "-" ? stdin : std::fopen(path.c_str(), "rb");
    if (!f) {
        std::fprintf(stderr, "lapozo-headless: cannot read %s: %s\n", path.c_str(), std::strerror(errno));
        return 2;
    }
    headless::script_reader reader(script);
    static char buf[65536];
    size_t n;
    bool refused = false;
    while (!refused && (n = std::fread(buf, 1, sizeof buf, f)) > 0) refused = !reader.feed(buf, n);
    bool read_error = !refused && std::ferror(f);
    int err = errno;
    if (f != stdin) std::fclose(f);
    if (read_error) {
        if (path == "-") std::fprintf(stderr, "lapozo-headless: cannot read the script from standard input\n");
        else std::fprintf(stderr, "lapozo-headless: cannot read %s: %s\n", path.c_str(), std::strerror(err));
        return 2;
    }
    if (refused || !reader.finish()) {
        std::fprintf(stderr, "lapozo-headless: %s: %s\n", label.c_str(), reader.error().c_str());
        return 2;
    }
    return 0;
}

// Set once the console bytes could not all be written; said once.
bool g_console_failed = false;

void console_failed(int err) {
    g_console_failed = true;
    std::fprintf(stderr, "lapozo-headless: the console bytes cannot be written to standard output: %s\n",
                 std::strerror(err));
}

void write_console(const uint8_t* bytes, size_t count) {
    if (g_console_failed) return;
    bool ok = std::fwrite(bytes, 1, count, stdout) == count;
    ok = std::fflush(stdout) == 0 && ok;
    if (!ok) console_failed(errno);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: lapozo-headless SCRIPT|-\n");
        return 2;
    }
    // A reader of standard output that went away is a failed console write,
    // said and counted like any other, not a silent end.
    std::signal(SIGPIPE, SIG_IGN);
    std::string path = argv[1];
    std::string label = path == "-" ? "standard input" : path;
    headless::script script;
    if (read_script(path, label, script) != 0) return 2;

    headless_sinks sinks;
    sinks.console = write_console;
    sinks.diagnostic = [&label](const std::string& message) {
        std::fprintf(stderr, "lapozo-headless: %s: %s\n", label.c_str(), message.c_str());
    };
    headless_result r = headless_run(script, run_program, sinks);
    if (!g_console_failed && std::fflush(stdout) != 0) console_failed(errno);
    return g_console_failed ? headless_output_failed : r.status;
}
