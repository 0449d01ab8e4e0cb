// lapozo-headless SCRIPT|-: the program under a script, on an in-memory
// screen. Console bytes go raw to standard output, the runner's own
// diagnostics to standard error; the exit status is the program's, 3 when the
// script ran out while the program waited, 2 for a bad script.
#include <cerrno>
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

// The whole script; false with errno set when it cannot be read.
bool read_all(const std::string& path, std::string& text) {
    FILE* f = path == "-" ? stdin : std::fopen(path.c_str(), "rb");
    if (!f) return false;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    bool ok = !std::ferror(f);
    int err = errno;
    if (f != stdin) std::fclose(f);
    errno = err;
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: lapozo-headless SCRIPT|-\n");
        return 2;
    }
    std::string path = argv[1];
    std::string text;
    if (!read_all(path, text)) {
        if (path == "-") std::fprintf(stderr, "lapozo-headless: cannot read the script from standard input\n");
        else std::fprintf(stderr, "lapozo-headless: cannot read %s: %s\n", path.c_str(), std::strerror(errno));
        return 2;
    }
    std::string label = path == "-" ? "standard input" : path;

    headless_sinks sinks;
    sinks.console = [](const uint8_t* bytes, size_t count) {
        std::fwrite(bytes, 1, count, stdout);
        std::fflush(stdout);
    };
    sinks.diagnostic = [&label](const std::string& message) {
        std::fprintf(stderr, "lapozo-headless: %s: %s\n", label.c_str(), message.c_str());
    };
    headless_result r = headless_run(text, run_program, sinks);
    std::fflush(stdout);
    return r.status;
}
