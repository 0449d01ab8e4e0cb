// SPDX-License-Identifier: MIT
#include "platform/sdl/window_state.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "platform/path.h"

namespace sdl_backend {

namespace {

// A real file is a few dozen bytes; anything far larger is not ours.
constexpr size_t largest_file = 4096;
// A place may be negative, as on a screen left of the main one. The longest value allowed,
// -1048576, has eight characters, within the nine that whole_number takes.
constexpr int largest_side = 32768, farthest_place = 1 << 20;

// Takes an optional minus and decimal digits only, so "+5" and "5px" are refused. out is written
// only on success.
bool whole_number(const std::string& word, int lo, int hi, int& out) {
    // Nine characters, a minus included, keep the value below 1000000000, so strtol cannot
    // overflow even where long has 32 bits.
    if (word.empty() || word.size() > 9) return false;
    size_t i = word[0] == '-' ? 1 : 0;
    if (i == word.size()) return false;
    for (size_t j = i; j < word.size(); ++j)
        if (word[j] < '0' || word[j] > '9') return false;
    long v = std::strtol(word.c_str(), nullptr, 10);
    if (v < lo || v > hi) return false;
    out = static_cast<int>(v);
    return true;
}

}  // namespace

// Lines left empty are dropped but still counted: "# a", a blank line and "size 3 4" give one
// entry, number 3 with three words. Callers may therefore take words[0] unchecked.
std::vector<line_of_words> words_by_line(const std::string& text) {
    std::vector<line_of_words> out;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream in(line);
        line_of_words l{number, {}};
        for (std::string w; in >> w;) l.words.push_back(w);
        if (!l.words.empty()) out.push_back(l);
    }
    return out;
}

bool make_folders_for(const std::string& path) {
    std::string dir, name;
    split_path(path, dir, name);
    if (dir.size() < 2) return false;
    dir.pop_back();
    // Each prefix that ends before a slash is made in turn, then the whole: "/a/b" gives "/a",
    // then "/a/b". Starting at 1 keeps a leading slash from yielding an empty name.
    for (size_t i = 1; i <= dir.size(); ++i) {
        if (i < dir.size() && dir[i] != '/') continue;
        std::string part = dir.substr(0, i);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    // EEXIST also comes back when a plain file has the last folder's name, so only this stat tells
    // that it is a folder.
    struct stat st;
    return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string user_file_path(const char* xdg, const char* home_default, const char* name) {
    const char* base = std::getenv(xdg);
    if (base && base[0] == '/') return std::string(base) + "/lapozo/" + name;
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/" + home_default + "/lapozo/" + name;
    return "";
}

std::string window_state_path() { return user_file_path("XDG_CONFIG_HOME", ".config", "window"); }

read_status read_small_file(const std::string& path, size_t largest, std::string& text, std::string& why) {
    // Not blocking on a planted pipe, and only a plain file is read.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return read_status::missing;
        why = std::strerror(errno);
        return read_status::damaged;
    }
    // fstat looks at the file already open, so the checks hold for what is read below even if the
    // path is given to another file meanwhile.
    struct stat st;
    bool plain = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && size_t(st.st_size) <= largest;
    if (plain) {
        // One byte beyond the limit is asked for: with a limit of 4096, a file that grew after
        // fstat yields 4097 and is refused instead of being cut short.
        std::string buf(largest + 1, '\0');
        ssize_t n = ::read(fd, &buf[0], buf.size());
        if (n < 0 || size_t(n) > largest) plain = false;
        else text.assign(buf, 0, size_t(n));
    }
    ::close(fd);
    if (!plain) {
        why = "not a small plain file";
        return read_status::damaged;
    }
    return read_status::read;
}

read_status read_window_state(const std::string& path, window_state& s, std::string& why) {
    std::string text;
    read_status r = read_small_file(path, largest_file, text, why);
    if (r != read_status::read) return r;

    // Values gather here and reach s only after every check. A repeated key is accepted, and its
    // last line wins.
    window_state got;
    bool have_size = false, have_place = false, have_fullscreen = false;
    for (const line_of_words& l : words_by_line(text)) {
        const std::vector<std::string>& w = l.words;
        const std::string& key = w[0];
        // A missing word becomes "", which whole_number refuses, so "size 800" is damaged; a
        // fourth word fails the count below.
        std::string a = w.size() > 1 ? w[1] : "", b = w.size() > 2 ? w[2] : "";
        bool ok = w.size() <= 3;
        if (key == "size") {
            ok = ok && whole_number(a, 1, largest_side, got.width) && whole_number(b, 1, largest_side, got.height);
            have_size = true;
        } else if (key == "position") {
            ok = ok && whole_number(a, -farthest_place, farthest_place, got.x) &&
                 whole_number(b, -farthest_place, farthest_place, got.y);
            have_place = true;
        } else if (key == "fullscreen") {
            ok = ok && b.empty() && (a == "yes" || a == "no");
            got.fullscreen = a == "yes";
            have_fullscreen = true;
        } else {
            ok = false;
        }
        if (!ok) {
            why = "line " + std::to_string(l.number) + " is not understood";
            return read_status::damaged;
        }
    }
    if (!have_size || !have_place || !have_fullscreen) {
        why = "it lacks the size, the position or the fullscreen line";
        return read_status::damaged;
    }
    s = got;
    return read_status::read;
}

bool write_window_state(const std::string& path, const window_state& s, std::string& why) {
    if (!make_folders_for(path)) {
        why = "no folder for it";
        return false;
    }
    std::string text = "# lapozo's window, written when it closes\n";
    text += "size " + std::to_string(s.width) + " " + std::to_string(s.height) + "\n";
    text += "position " + std::to_string(s.x) + " " + std::to_string(s.y) + "\n";
    text += std::string("fullscreen ") + (s.fullscreen ? "yes" : "no") + "\n";

    // The new file lies beside the old one because rename cannot cross file systems; the process
    // number keeps two running readers apart.
    std::string temp = path + ".new-" + std::to_string(::getpid());
    // O_EXCL never opens an existing file, so a leftover of the same name makes the save fail with
    // the old state kept.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    bool ok = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    // close stands first in the condition so that the descriptor is released after a failed write
    // too.
    ok = ::close(fd) == 0 && ok;
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) {
        why = std::strerror(errno);
        ::unlink(temp.c_str());
    }
    return ok;
}

}  // namespace sdl_backend
