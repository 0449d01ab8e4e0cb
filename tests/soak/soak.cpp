// SPDX-License-Identifier: MIT
// The soak: a long random session through lapozo-headless.
//
//   lapozo_soak LAPOZO_HEADLESS BOOK_DIR [EVENTS [SEED]]
//
// Generates a script of EVENTS (default 100000) random key presses and clicks,
// plus pointer moves, and runs it in a fresh folder. The keys are random but
// the session is not blind: a small model of the screens (menu, article,
// info page, picture, help, or a view it cannot tell apart) keeps every
// event from ending the program, counts the saves, and closes every view at
// the end. Then:
//   - the runner used up the whole script and stopped at rest (status 3),
//     printed nothing but the start-up line, said nothing on standard error
//     but one line naming each save, and, under AddressSanitizer, found no
//     leak;
//   - the last screen is the contents menu, as the model expects;
//   - the folder holds exactly one export per save, numbered without gaps,
//     each the exact bytes of an item of the book (an article, the info text
//     or a picture), and no temporary file;
//   - the resident memory did not grow over the run.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "content/book_data.h"
#include "content/content.h"
#include "tests/harness.h"
#include "tests/scratch_folder.h"
#include "views/reader.h"

namespace {

// ---- the session model --------------------------------------------------------

enum class screen { menu, article, info, picture, unknown_view, help };

struct point {
    int x, y;
};
struct rect {
    int x1, y1, x2, y2;  // pointer positions (driver coordinates) that hit a spot
};

// Pointer positions whose click lands on a button of the frame, worked back
// from the click offsets (+2, +1 in the middle of the screen).
const rect next_button = {11, 447, 29, 460}, prev_button = {78, 447, 97, 460}, back_button = {149, 446, 169, 460},
           save_button = {222, 446, 242, 460}, help_button = {390, 445, 410, 460},
           info_button = {497, 445, 517, 460}, exit_button = {604, 445, 624, 460};
const rect right_strip = {622, 28, 630, 434}, left_strip = {0, 28, 4, 434};
const rect title_area = {0, 0, 630, 20};          // no hot spot, no menu line
const rect work_area = {30, 50, 600, 420};        // text and pictures; menu lines in the menu
const rect bar_gap = {260, 447, 380, 460};        // between the buttons

class session {
public:
    explicit session(unsigned seed) : rng_(seed) {}

    std::vector<std::string> lines;
    long events = 0;
    // Saves in order: 't' text of a known article, 'i' the info text,
    // 'p' the known picture, 'T' an unknown article, 'P' an unknown picture,
    // '?' an unknown view (article or picture).
    std::string saves;
    long share[6] = {};  // steps taken on each screen

    screen top() const { return stack_.back(); }

    void start() {
        // Past the two credits pages, which read plain keys.
        key("space");
        key("space");
    }

    void step() {
        ++share[static_cast<int>(top())];
        int roll = pick(100);
        if (roll < 8) {
            move(random_point());
            return;
        }
        if (roll < 12 && top() != screen::help) {
            typed_ahead();
            return;
        }
        switch (top()) {
        case screen::menu: menu(); break;
        case screen::article:
        case screen::info: reader(); break;
        case screen::picture: picture(); break;
        case screen::unknown_view: unknown(); break;
        case screen::help: help(); break;
        }
    }

    // Closes every view; the session ends at rest in the menu.
    void finish() {
        while (top() != screen::menu) {
            if (top() == screen::help) key("x");
            else key("esc");
            pop();
        }
    }

private:
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    template <size_t N>
    const char* one_of(const char* const (&names)[N]) {
        return names[pick(static_cast<int>(N))];
    }
    point in(const rect& r) { return {r.x1 + pick(r.x2 - r.x1 + 1), r.y1 + pick(r.y2 - r.y1 + 1)}; }
    // Saves are rare: the numbering stays within three digits and the
    // picture exports within a few megabytes.
    bool rare() { return pick(8) == 0; }
    point random_point() { return {pick(631), pick(461)}; }

    void emit(const std::string& line, bool counts) {
        lines.push_back(line);
        if (counts) ++events;
    }
    void key(const std::string& name) { emit("key " + name, true); }
    void move(point p) { emit("move " + std::to_string(p.x) + " " + std::to_string(p.y), false); }
    void click(point p, const char* button = "left") {
        emit("click " + std::to_string(p.x) + " " + std::to_string(p.y) + " " + button, true);
    }
    void push(screen s) { stack_.push_back(s); }
    void pop() { stack_.pop_back(); }
    int info_depth() const {
        // Info pages opened from a reader; the menu's own does not count.
        int d = 0;
        for (size_t i = 1; i < stack_.size(); ++i)
            if (stack_[i] == screen::info && stack_[i - 1] != screen::menu) ++d;
        return d;
    }

    // Keys that do nothing on any screen (F10 and "D" end, Esc leaves).
    void neutral_key() {
        static const char* const names[] = {"a", "x", "z", "q", "1", "9", "tab", "space", "backspace", "f2", "f3",
                                            "f5", "f9", "ins", "ctrl-right", "ctrl-a", "!", "<", "~"};
        key(one_of(names));
    }
    void paging_key() {
        static const char* const names[] = {"up", "down", "left", "right", "home", "end",
                                            "H",  "P",    "K",    "M",     "G",    "O"};
        key(one_of(names));
    }
    void save_key() {
        static const char* const names[] = {"s", "S", "del", "ctrl-left"};
        key(one_of(names));
    }

    void typed_ahead() {
        // Several keys at once, each already waiting when the next wait starts.
        std::vector<std::string> names;
        int n = 2 + pick(4);
        for (int i = 0; i < n; ++i) {
            static const char* const moves[] = {"down", "up", "right", "left", "a", "pgdn", "pgup"};
            names.push_back(one_of(moves));
        }
        std::string line = "keys";
        for (const std::string& k : names) line += " " + k;
        lines.push_back(line);
        events += n;
    }

    void menu() {
        int r = pick(100);
        if (r < 50) {
            static const char* const names[] = {"up",   "down", "left", "right", "pgup", "pgdn", "home", "end", "2",
                                                "8",    "H",    "P",    "K",     "M",    "I",    "Q",    "G",   "O"};
            key(one_of(names));
        } else if (r < 60) {
            neutral_key();
            if (pick(3) == 0) key("s");  // no save in the menu
        } else if (r < 64) {
            key("enter");
            push(screen::unknown_view);
        } else if (r < 66) {
            for (const char* k : {"end", "home", "enter"}) key(k);
            push(screen::article);
        } else if (r < 68) {
            for (const char* k : {"home", "end", "enter"}) key(k);
            push(screen::picture);
        } else if (r < 70) {
            key(pick(2) ? "f1" : ";");
            push(screen::help);
        } else if (r < 72) {
            key(pick(2) ? "i" : "alt-f2");
            push(screen::info);
        } else if (r < 82) {
            static const rect* const spots[] = {&next_button, &prev_button, &right_strip, &left_strip};
            click(in(*spots[pick(4)]));
        } else if (r < 85) {
            click(in(pick(2) ? next_button : prev_button), "right");
        } else if (r < 86) {
            click(in(help_button));
            push(screen::help);
        } else if (r < 87) {
            click(in(info_button));
            push(screen::info);
        } else if (r < 94) {
            click(in(pick(2) ? title_area : bar_gap));
        } else {
            // Right and middle clicks choose nothing, wherever they land.
            click(random_point(), pick(2) ? "right" : "middle");
        }
    }

    void open_info() {
        if (info_depth() < max_info_depth) push(screen::info);
    }

    void reader() {
        bool info = top() == screen::info;
        int r = pick(1000);
        if (r < 3) {
            // Now and then "i" held down: the nesting runs into its bound.
            for (int i = 0; i < max_info_depth + 2; ++i) {
                key("i");
                open_info();
            }
            return;
        }
        r /= 10;
        if (r < 45) {
            paging_key();
        } else if (r < 54) {
            static const char* const names[] = {"pgup", "pgdn", "enter", "I", "Q", "2", "8"};
            if (pick(2)) key(one_of(names));
            else neutral_key();
        } else if (r < 57) {
            if (rare()) {
                save_key();
                saves += info ? 'i' : 't';
            } else {
                neutral_key();
            }
        } else if (r < 59) {
            key(pick(2) ? "f1" : ";");
            push(screen::help);
        } else if (r < 61) {
            key(pick(2) ? "i" : "alt-f2");
            open_info();
        } else if (r < 69) {
            key("esc");
            pop();
        } else if (r < 82) {
            static const rect* const spots[] = {&next_button, &prev_button, &right_strip, &left_strip};
            click(in(*spots[pick(4)]));
        } else if (r < 85) {
            click(in(pick(2) ? next_button : prev_button), "right");
        } else if (r < 86) {
            if (rare()) {
                click(in(save_button));
                saves += info ? 'i' : 't';
            } else {
                click(in(work_area));
            }
        } else if (r < 87) {
            click(in(help_button));
            push(screen::help);
        } else if (r < 88) {
            click(in(info_button));
            open_info();
        } else if (r < 90) {
            click(in(back_button));
            pop();
        } else {
            click(in(pick(2) ? work_area : title_area), pick(3) ? "left" : "right");
        }
    }

    void picture() {
        int r = pick(100);
        if (r < 50) {
            // Everything but save, Esc and the exit keys is ignored here.
            static const char* const names[] = {"up", "down", "f1", "i", "enter", "pgdn", "home", "alt-f2", ";"};
            if (pick(2)) key(one_of(names));
            else neutral_key();
        } else if (r < 54) {
            if (rare()) {
                save_key();
                saves += 'p';
            } else {
                neutral_key();
            }
        } else if (r < 62) {
            key("esc");
            pop();
        } else if (r < 64) {
            if (rare()) {
                click(in(save_button));
                saves += 'p';
            } else {
                click(in(bar_gap));
            }
        } else if (r < 68) {
            click(in(back_button));
            pop();
        } else {
            static const rect* const spots[] = {&next_button, &help_button, &info_button, &work_area, &right_strip};
            click(in(*spots[pick(5)]), pick(3) ? "left" : "right");
        }
    }

    // An article or a picture: only what both treat alike.
    void unknown() {
        int r = pick(100);
        if (r < 45) {
            paging_key();
        } else if (r < 60) {
            static const char* const names[] = {"pgup", "pgdn", "enter", "I", "Q", "2", "8"};
            if (pick(2)) key(one_of(names));
            else neutral_key();
        } else if (r < 63) {
            if (rare()) {
                save_key();
                saves += '?';
            } else {
                neutral_key();
            }
        } else if (r < 70) {
            key("esc");
            pop();
        } else if (r < 72) {
            click(in(back_button));
            pop();
        } else if (r < 73) {
            if (rare()) {
                click(in(save_button));
                saves += '?';
            } else {
                click(in(bar_gap));
            }
        } else {
            static const rect* const spots[] = {&next_button, &prev_button, &right_strip, &left_strip, &work_area};
            click(in(*spots[pick(5)]), pick(4) ? "left" : "right");
        }
    }

    // Any input closes the help page, the keys that end or leave elsewhere
    // included.
    void help() {
        int r = pick(100);
        if (r < 60) {
            static const char* const names[] = {"f10", "D", "esc", "i", "s", "f1", "down", "enter", "x"};
            key(one_of(names));
        } else if (r < 70) {
            click(in(exit_button));
        } else {
            click(random_point(), pick(2) ? "left" : "right");
        }
        pop();
    }

    std::mt19937 rng_;
    std::vector<screen> stack_{screen::menu};
};

// ---- running it ---------------------------------------------------------------

struct run_stats {
    int status = -1;
    double seconds = 0;
    std::vector<std::pair<double, long>> rss;  // (seconds since start, kB)
};

long rss_kb(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.compare(0, 6, "VmRSS:") == 0) return std::atol(line.c_str() + 6);
    return -1;
}

run_stats run(const std::string& exe, const std::string& dir) {
    run_stats s;
    auto t0 = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        // AddressSanitizer keeps freed blocks in a quarantine of up to 256 MB,
        // which would look like growth; a small one still catches reuse.
        std::string asan = getenv("ASAN_OPTIONS") ? getenv("ASAN_OPTIONS") : "";
        asan += std::string(asan.empty() ? "" : ":") + "quarantine_size_mb=1";
        setenv("ASAN_OPTIONS", asan.c_str(), 1);
        if (chdir(dir.c_str()) != 0) _exit(120);
        if (!freopen("stdout", "wb", stdout) || !freopen("stderr", "wb", stderr)) _exit(121);
        execl(exe.c_str(), exe.c_str(), "soak.script", static_cast<char*>(nullptr));
        _exit(122);
    }
    for (;;) {
        int status = 0;
        pid_t done = waitpid(pid, &status, WNOHANG);
        double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (done == pid) {
            s.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            s.seconds = t;
            return s;
        }
        long kb = rss_kb(pid);
        if (kb > 0) s.rss.emplace_back(t, kb);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

int failures = 0;
void fail(const std::string& what) {
    std::printf("FAIL: %s\n", what.c_str());
    ++failures;
}

// What each save may have written: article exports keep the item's bytes
// (CR LF line ends only); the info page's drops its line feeds.
std::map<std::string, char> export_forms(const std::string& content) {
    std::map<std::string, char> forms;
    for (int n = 0; n < first_picture_entry; ++n)
        if (size_table[n]) forms[content.substr(text_item_offset(static_cast<int16_t>(n)), size_table[n])] = 'T';
    forms[content.substr(text_item_offset(0), size_table[0])] = 't';
    std::string info;
    for (int i = 0; i + 1 < info_text_size; ++i)
        if (info_text[i] != 0x0A) info += static_cast<char>(info_text[i]);
    forms[info] = 'i';
    for (int k = first_picture_entry; k < 199; ++k)
        if (size_table[k]) forms[content.substr(picture_item_offset(static_cast<int16_t>(k)), size_table[k])] = 'P';
    forms[content.substr(picture_item_offset(193), size_table[193])] = 'p';
    return forms;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s LAPOZO_HEADLESS BOOK_DIR [EVENTS [SEED]]\n", argv[0]);
        return 2;
    }
    char full[4096];
    std::string exe = realpath(argv[1], full) ? full : argv[1];
    std::string book = realpath(argv[2], full) ? full : argv[2];
    long target = argc > 3 ? std::atol(argv[3]) : 100000;
    unsigned seed = argc > 4 ? static_cast<unsigned>(std::atol(argv[4])) : 20261220u;
    std::string content = read_file(book + "/lumen#3.exe");
    if (content.size() != content_file_size) {
        std::fprintf(stderr, "no built book in %s\n", book.c_str());
        return 2;
    }

    session s(seed);
    s.start();
    while (s.events < target) s.step();
    s.finish();
    long events = s.events;

    scratch_folder folder("soak");
    if (!folder.made()) return 2;
    const std::string& dir = folder.path();
    {
        std::ofstream script(dir + "/soak.script");
        script << "# soak, seed " << seed << "\n";
        for (const std::string& l : s.lines) script << l << "\n";
        script << "dump final\n";
    }
    std::string link = dir + "/lumen#3.exe", target_file = book + "/lumen#3.exe";
    if (symlink(target_file.c_str(), link.c_str()) != 0) return 2;

    std::printf("soak: %ld keys and clicks, %zu script lines, seed %u, in %s\n", events, s.lines.size(), seed,
                dir.c_str());
    std::printf("soak: steps in the menu %ld, article %ld, info page %ld, picture %ld, either view %ld, help %ld\n",
                s.share[0], s.share[1], s.share[2], s.share[3], s.share[4], s.share[5]);
    {
        std::map<char, int> n;
        for (char c : s.saves) ++n[c];
        std::printf("soak: %zu saves: article %d, info %d, picture %d, either view %d\n", s.saves.size(), n['t'],
                    n['i'], n['p'], n['?']);
    }
    std::fflush(stdout);
    run_stats r = run(exe, dir);
    std::printf("soak: ran %.1f s, status %d\n", r.seconds, r.status);

    // The whole script, at rest at its end, nothing printed but the start-up line.
    if (r.status != 3)
        fail("the runner ended with status " + std::to_string(r.status) + ", not 3 (at rest after the last line)");
    std::string err = read_file(dir + "/stderr"), out = read_file(dir + "/stdout");
    std::vector<std::string> saved_names;
    {
        const std::string said = "lapozo-headless: soak.script: saved ";
        size_t at = 0;
        for (size_t end; (end = err.find('\n', at)) != std::string::npos; at = end + 1) {
            std::string line = err.substr(at, end - at);
            if (line.compare(0, said.size(), said) == 0)
                saved_names.push_back(line.substr(said.size()));
            else
                fail("standard error: " + line.substr(0, 300));
        }
        if (at != err.size()) fail("standard error ends without a line end: " + err.substr(at, 300));
    }
    if (out != "VESA compatible SuperVGA card founded!") fail("console output: " + out.substr(0, 300));

    std::vector<uint8_t> final_screen;
    {
        std::string idx = read_file(dir + "/final.idx");
        final_screen.assign(idx.begin(), idx.end());
    }
    if (final_screen.size() != 640 * 480) {
        fail("no final dump");
    } else {
        std::string counter = page_counter(final_screen);
        if (counter.size() < 3 || counter.compare(counter.size() - 2, 2, "/9") != 0)
            fail("the last screen is not the contents menu (page counter \"" + counter + "\")");
    }

    // Exports: one per save, numbered 1.. without gaps, each an item's bytes.
    std::map<std::string, char> forms = export_forms(content);
    std::map<char, int> found, made;
    for (char c : s.saves) ++made[c];
    int texts = 0, pictures = 0;
    for (const char* ext : {"txt", "pcx"}) {
        int& n = ext[0] == 't' ? texts : pictures;
        for (;; ++n) {
            std::string name = dir + "/LM#03" + std::to_string(n + 1) + "." + ext;
            struct stat st;
            if (stat(name.c_str(), &st) != 0) break;
            auto f = forms.find(read_file(name));
            if (f == forms.end()) {
                fail(name + " holds no item of the book");
                continue;
            }
            ++found[f->second];
            if ((f->second == 'p' || f->second == 'P') != (ext[0] == 'p')) fail(name + " has the wrong kind");
        }
    }
    if (texts + pictures != static_cast<int>(s.saves.size()))
        fail(std::to_string(s.saves.size()) + " saves made " + std::to_string(texts) + " text and " +
             std::to_string(pictures) + " picture exports");
    if (saved_names.size() != s.saves.size())
        fail(std::to_string(s.saves.size()) + " saves named " + std::to_string(saved_names.size()) + " times");
    for (const std::string& n : saved_names) {
        struct stat st;
        if (lstat((dir + "/" + n).c_str(), &st) != 0) fail("the save named " + n + " is not there");
    }
    // Known saves found as themselves; unknown views split between the kinds.
    if (found['t'] < made['t'] || found['i'] != made['i'] || found['p'] < made['p'])
        fail("the exports do not match the saves of known views");
    if (texts < made['t'] + made['i'] || pictures < made['p'])
        fail("fewer exports of a kind than its known saves");
    int files = 0;
    for (const std::string& n : {std::string("stdout"), std::string("stderr"), std::string("soak.script"),
                                 std::string("lumen#3.exe"), std::string("final.idx"), std::string("final.pal"),
                                 std::string("final.png")}) {
        struct stat st;
        files += lstat((dir + "/" + n).c_str(), &st) == 0;
    }
    {
        std::string cmd = "ls -A '" + dir + "' | wc -l";
        FILE* p = popen(cmd.c_str(), "r");
        int all = 0;
        if (p && std::fscanf(p, "%d", &all) == 1 && all != files + texts + pictures)
            fail(std::to_string(all - files - texts - pictures) + " other files in the folder (temporary ones?)");
        if (p) pclose(p);
    }
    std::printf("soak: %d text and %d picture exports, as saved\n", texts, pictures);

    // Memory: what the runner holds once the session is under way must not grow.
    if (r.rss.size() >= 10) {
        double end = r.rss.back().first;
        // Past the script's parsing, which is done by then, against the end.
        long early = 0, late = 0;
        for (const auto& p : r.rss) {
            if (p.first >= end * 0.1 && p.first <= end * 0.2) early = std::max(early, p.second);
            if (p.first >= end * 0.5) late = std::max(late, p.second);
        }
        std::printf("soak: resident memory at most %ld kB at 10-20%% of the run, %ld kB in its second half\n", early,
                    late);
        if (late > early + early / 10 + 4096) fail("resident memory grew during the run");
    }

    if (failures == 0) {
        std::printf("soak: passed\n");
        return 0;
    }
    folder.keep();
    std::printf("soak: %d failures; the folder is kept: %s\n", failures, dir.c_str());
    return 1;
}
