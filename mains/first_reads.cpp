// SPDX-License-Identifier: MIT
// lapozo-first-reads BOOK [PART]: the span of the content file the program
// reads before it first waits for input (the frame and the credits picture),
// as "FIRST LAST" byte offsets. With PART, those bytes in whole blocks of
// 4096 (the page's unit) are written to PART as well: the web site serves
// them as a small file of their own, compressed, asked for together with the
// page, so the first screen waits for no request of its own and its bytes
// cross the link compressed. The program runs under the scripted runner with
// no input.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/app.h"
#include "platform/atomic_file.h"
#include "platform/file_source.h"
#include "platform/headless/headless.h"

namespace {

std::string g_book;
uint64_t g_first = UINT64_MAX, g_last = 0;

class recording_reader final : public platform::file_reader {
public:
    explicit recording_reader(platform::file_reader* r) : r_(r) {}
    ~recording_reader() override { delete r_; }
    uint32_t read_at(uint32_t offset, uint8_t* out, uint32_t count) override {
        uint32_t n = r_->read_at(offset, out, count);
        if (n > 0) {
            if (offset < g_first) g_first = offset;
            if (uint64_t(offset) + n - 1 > g_last) g_last = uint64_t(offset) + n - 1;
        }
        return n;
    }

private:
    platform::file_reader* r_;
};

// Every name the program opens is the book; there is no folder to search
// and nothing can be made.
class book_only final : public platform::file_source {
public:
    platform::file_reader* open_read(const char*) override {
        platform::file_reader* r = platform::disk_files().open_read(g_book.c_str());
        return r ? new recording_reader(r) : nullptr;
    }
    bool list(const char*, void (*)(const char*, bool, void*), void*) override { return false; }
    platform::file_writer* create(const char*) override { return nullptr; }
};

void run_program() { lapozo_main(); }

constexpr uint64_t block = 4096;

// Blocks first / block .. last / block of the book into `part`.
bool write_part(const char* part) {
    platform::file_reader* r = platform::disk_files().open_read(g_book.c_str());
    if (!r) return false;
    uint64_t from = g_first / block * block, to = (g_last / block + 1) * block;
    std::vector<uint8_t> bytes(static_cast<size_t>(to - from));
    uint32_t got = r->read_at(static_cast<uint32_t>(from), bytes.data(), static_cast<uint32_t>(bytes.size()));
    delete r;
    // The last block may be cut short by the end of the file.
    if (got == 0 || from + got < g_last + 1) return false;
    bytes.resize(got);
    return atomic_file::write_new(part, bytes.data(), bytes.size(), true) == atomic_file::placed::done;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: lapozo-first-reads BOOK [PART]\n");
        return 2;
    }
    g_book = argv[1];
    book_only source;
    platform::set_file_source(&source);
    headless_sinks quiet;
    quiet.console = [](const uint8_t*, size_t) {};
    quiet.diagnostic = [](const std::string& d) { std::fprintf(stderr, "lapozo-first-reads: %s\n", d.c_str()); };
    headless_result r = headless_run("", run_program, quiet);
    platform::set_file_source(nullptr);
    // 3: the program came to rest waiting for input, as it should.
    if (r.status != 3 || g_first > g_last) {
        std::fprintf(stderr, "lapozo-first-reads: the program did not reach its first screen (status %d)\n", r.status);
        return 1;
    }
    if (argc == 3 && !write_part(argv[2])) {
        std::fprintf(stderr, "lapozo-first-reads: cannot write %s\n", argv[2]);
        return 1;
    }
    std::printf("%llu %llu\n", static_cast<unsigned long long>(g_first), static_cast<unsigned long long>(g_last));
    return 0;
}
