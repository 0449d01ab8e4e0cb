// SPDX-License-Identifier: MIT
// lapozo_bench_saves [FOLDER [NAME]]: saving, end to end, in a scratch
// folder made under FOLDER (default /tmp), the book's real save path under
// the scripted runner. Prints one line a figure (only NAME's when given, for
// a profiler), "NAME MILLISECONDS", each the median of a few runs taken in
// turn with its reference:
//
//   session_4000        a session that opens the first article and saves it
//                       4,000 times (the runner started, then ended by F10)
//   session_0           the same session without the saves
//   plain_4000_synced   4,000 files of the same bytes by a plain loop of
//                       exclusive creates, each synced as a save is
//   plain_4000          the same loop without the syncs
//   one_save_empty      the session with one save, in an empty folder
//   one_save_past_top   the same with 2,000 exports numbered 32767 and up
//   one_save_links      the same with 4,000 dangling links at the next numbers
#include <fcntl.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/app.h"
#include "content/content.h"
#include "platform/headless/headless.h"
#include "tests/scratch_folder.h"

namespace {

std::string g_root = "/tmp";

double now_ms() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// A fresh folder beside the built book, made by `prepare`, then `work` timed
// with the folder current.
double timed_in_folder(const std::function<void()>& prepare, const std::function<void()>& work) {
    std::string dir = g_root + "/lapozo-bench-saves-XXXXXX";
    if (!mkdtemp(&dir[0])) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    char old[4096];
    if (!getcwd(old, sizeof old) || chdir(dir.c_str()) != 0) std::exit(1);
    if (symlink(LAPOZO_BOOK_DIR "/lumen#3.exe", "lumen#3.exe") != 0) std::exit(1);
    prepare();
    double t = now_ms();
    work();
    t = now_ms() - t;
    if (chdir(old) != 0) std::exit(1);
    std::system(("rm -rf '" + dir + "'").c_str());
    return t;
}

std::string session(int saves) {
    std::string s = "key space\nkey space\nkey enter\n";
    for (int i = 0; i < saves; ++i) s += "key s\n";
    return s + "key f10\n";
}

void run_session(const std::string& script) {
    headless_result r = headless_run(script, [] { lapozo_main(); });
    if (r.status != 0) {
        std::fprintf(stderr, "the session ended with status %d: %s\n", r.status, r.error.substr(0, 300).c_str());
        std::exit(1);
    }
}

// The first article as a save writes it: its item's bytes (CR LF already).
std::vector<uint8_t> article_bytes() {
    std::vector<uint8_t> bytes(size_table[0]);
    FILE* f = std::fopen(LAPOZO_BOOK_DIR "/lumen#3.exe", "rb");
    if (!f || std::fseek(f, static_cast<long>(text_item_offset(0)), SEEK_SET) != 0 ||
        std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size())
        std::exit(1);
    std::fclose(f);
    return bytes;
}

void plain_loop(int files, bool synced) {
    static const std::vector<uint8_t> bytes = article_bytes();
    for (int n = 1; n <= files; ++n) {
        std::string name = "LM#03" + std::to_string(n) + ".txt";
        int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
            (synced && fdatasync(fd) != 0) || close(fd) != 0)
            std::exit(1);
    }
}

void nothing() {}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) g_root = argv[1];
    const std::string many = session(4000), none = session(0), one = session(1);
    // Exports as the reader writes them, numbered from the top number on.
    auto past_top = [] {
        for (int n = 32767; n < 32767 + 2000; ++n)
            if (FILE* f = std::fopen(("LM#03" + std::to_string(n) + ".txt").c_str(), "wb")) std::fclose(f);
    };
    auto links = [] {
        for (int n = 1; n <= 4000; ++n)
            if (symlink("nowhere", ("LM#03" + std::to_string(n) + ".txt").c_str()) != 0) std::exit(1);
    };
    const std::string only = argc > 2 ? argv[2] : "";
    std::map<std::string, std::vector<double>> times;
    auto measure = [&](const char* name, const std::function<void()>& prepare, const std::function<void()>& work) {
        if (only.empty() || only == name) times[name].push_back(timed_in_folder(prepare, work));
    };
    for (int round = 0; round < 3; ++round) {
        measure("session_4000", nothing, [&] { run_session(many); });
        measure("session_0", nothing, [&] { run_session(none); });
        measure("plain_4000_synced", nothing, [] { plain_loop(4000, true); });
        measure("plain_4000", nothing, [] { plain_loop(4000, false); });
        measure("one_save_empty", nothing, [&] { run_session(one); });
        // The start-up scan stops at the top number: the saves look from 32767 on.
        measure("one_save_past_top", past_top, [&] { run_session(one); });
        measure("one_save_links", links, [&] { run_session(one); });
    }
    for (auto& [name, list] : times) {
        std::sort(list.begin(), list.end());
        std::printf("%s %.3f\n", name.c_str(), list[list.size() / 2]);
    }
}
