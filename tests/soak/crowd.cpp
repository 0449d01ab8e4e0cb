// SPDX-License-Identifier: MIT
// The crowd: many readers in one folder, saving at the same time.
//
//   lapozo_crowd LAPOZO_HEADLESS BOOK_DIR [READERS]
//
// Each reader (default 20) runs lapozo-headless in the same folder on one of
// a few scripts that save an article three times and a picture three times.
// First every script runs alone, in a folder of its own, to learn the bytes
// its saves write. Then all readers start at once in the shared folder, and:
//   - every reader ends with status 0;
//   - the folder holds the book, one export per save and nothing else (no
//     temporary file), so no save was lost or replaced;
//   - the exports are exactly the bytes the scripts write alone, as many
//     of each as the readers saved: none spliced, cut or doubled.
// A reader still running after the time limit fails the run (and is ended).
#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/scratch_folder.h"

namespace {

constexpr int variants = 4;
constexpr int saves_per_kind = 3;
constexpr double time_limit_seconds = 300;

int failures = 0;
void fail(const std::string& what) {
    std::printf("FAIL: %s\n", what.c_str());
    ++failures;
}

std::string script_for(int v) {
    std::string s = "keys space space\nkeys end home\n";
    for (int i = 0; i < v; ++i) s += "key down\n";
    s += "key enter\nkeys s s s esc\nkeys home end\n";
    for (int i = 0; i < v; ++i) s += "key down\n";
    s += "key enter\nkeys s s s esc f10\n";
    return s;
}

// The folder's path; the run cannot go on without it.
const std::string& path_of(const scratch_folder& f) {
    if (!f.made()) {
        std::fprintf(stderr, "no scratch folder could be made\n");
        std::exit(2);
    }
    return f.path();
}

void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> names_in(const std::string& dir) {
    std::vector<std::string> out;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string n = e->d_name;
            if (n != "." && n != "..") out.push_back(n);
        }
        closedir(d);
    }
    return out;
}

pid_t start_reader(const std::string& exe, const std::string& dir, const std::string& script,
                   const std::string& log) {
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(120);
        if (!freopen(log.c_str(), "wb", stdout) || !freopen((log + ".err").c_str(), "wb", stderr)) _exit(121);
        execl(exe.c_str(), exe.c_str(), script.c_str(), static_cast<char*>(nullptr));
        _exit(122);
    }
    return pid;
}

// Waits for all; a reader past the deadline is ended and reported.
std::vector<int> wait_all(const std::vector<pid_t>& pids) {
    std::vector<int> status(pids.size(), -1);
    auto t0 = std::chrono::steady_clock::now();
    size_t left = pids.size();
    while (left > 0) {
        for (size_t i = 0; i < pids.size(); ++i) {
            if (status[i] != -1) continue;
            int st = 0;
            if (waitpid(pids[i], &st, WNOHANG) == pids[i]) {
                status[i] = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
                --left;
            }
        }
        double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (left > 0 && t > time_limit_seconds) {
            for (size_t i = 0; i < pids.size(); ++i)
                if (status[i] == -1) {
                    kill(pids[i], SIGKILL);
                    waitpid(pids[i], nullptr, 0);
                    status[i] = 999;
                    fail("reader " + std::to_string(i) + " still running after the time limit");
                }
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return status;
}

bool is_export(const std::string& n, const char* ext) {
    if (n.size() < 10 || n.compare(0, 5, "LM#03") != 0) return false;
    size_t dot = n.find('.');
    if (dot == 5 || n.substr(dot + 1) != ext) return false;
    for (size_t i = 5; i < dot; ++i)
        if (n[i] < '0' || n[i] > '9') return false;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s LAPOZO_HEADLESS BOOK_DIR [READERS]\n", argv[0]);
        return 2;
    }
    char full[4096];
    std::string exe = realpath(argv[1], full) ? full : argv[1];
    std::string book = std::string(realpath(argv[2], full) ? full : argv[2]) + "/lumen#3.exe";
    int readers = argc > 3 ? std::atoi(argv[3]) : 20;
    if (access(book.c_str(), R_OK) != 0 || readers < 1) {
        std::fprintf(stderr, "no built book at %s\n", book.c_str());
        return 2;
    }
    scratch_folder logs_folder("crowd");
    const std::string& logs = path_of(logs_folder);

    // Alone: what each script's saves write.
    std::map<std::string, int> expected;  // ".txt"/".pcx" + bytes -> copies
    std::string saved[variants][2];
    for (int v = 0; v < variants; ++v) {
        scratch_folder alone("crowd");
        const std::string& dir = path_of(alone);
        std::string script = logs + "/script" + std::to_string(v);
        write_file(script, script_for(v));
        if (symlink(book.c_str(), (dir + "/lumen#3.exe").c_str()) != 0) return 2;
        std::vector<int> st = wait_all({start_reader(exe, dir, script, logs + "/alone" + std::to_string(v))});
        if (st[0] != 0) fail("script " + std::to_string(v) + " alone ended with status " + std::to_string(st[0]));
        const char* exts[2] = {"txt", "pcx"};
        for (int k = 0; k < 2; ++k) {
            for (int n = 1; n <= saves_per_kind; ++n) {
                std::string bytes = read_file(dir + "/LM#03" + std::to_string(n) + "." + exts[k]);
                if (n == 1) saved[v][k] = bytes;
                if (bytes.empty() || bytes != saved[v][k])
                    fail("script " + std::to_string(v) + " alone did not save " + exts[k] + " " + std::to_string(n));
            }
        }
        if (names_in(dir).size() != 1 + 2 * saves_per_kind)
            fail("script " + std::to_string(v) + " alone left extra files");
    }
    if (failures) {
        logs_folder.keep();
        std::printf("kept: %s (logs)\n", logs.c_str());
        return 1;
    }

    // Together.
    scratch_folder shared("crowd");
    const std::string& dir = path_of(shared);
    if (symlink(book.c_str(), (dir + "/lumen#3.exe").c_str()) != 0) return 2;
    std::vector<pid_t> pids;
    for (int i = 0; i < readers; ++i) {
        int v = i % variants;
        expected["txt" + saved[v][0]] += saves_per_kind;
        expected["pcx" + saved[v][1]] += saves_per_kind;
        pids.push_back(start_reader(exe, dir, logs + "/script" + std::to_string(v),
                                    logs + "/reader" + std::to_string(i)));
    }
    std::vector<int> status = wait_all(pids);
    for (int i = 0; i < readers; ++i)
        if (status[i] != 0 && status[i] != 999)
            fail("reader " + std::to_string(i) + " ended with status " + std::to_string(status[i]) + ": " +
                 read_file(logs + "/reader" + std::to_string(i) + ".err").substr(0, 400));

    std::map<std::string, int> found;
    int exports = 0;
    for (const std::string& n : names_in(dir)) {
        if (n == "lumen#3.exe") continue;
        const char* ext = is_export(n, "txt") ? "txt" : is_export(n, "pcx") ? "pcx" : nullptr;
        if (!ext) {
            fail("a file that is no export: " + n);
            continue;
        }
        ++exports;
        found[ext + read_file(dir + "/" + n)] += 1;
    }
    int wanted = readers * 2 * saves_per_kind;
    if (exports != wanted) fail(std::to_string(exports) + " exports of " + std::to_string(wanted) + " saves");
    if (found != expected) {
        int strays = 0;
        for (const auto& f : found)
            if (!expected.count(f.first)) strays += f.second;
        fail("the exports are not the saves' bytes (" + std::to_string(strays) + " match no save)");
    }
    std::printf("%d readers, %d exports, %s\n", readers, exports, failures ? "FAILED" : "all whole and distinct");
    if (failures) {
        shared.keep();
        logs_folder.keep();
        std::printf("kept: %s (folder), %s (logs)\n", dir.c_str(), logs.c_str());
    }
    return failures ? 1 : 0;
}
