// File services: the book's file system ignored case and reported names in
// upper case; Linux does neither, so both are done here.
#include <dirent.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "platform/kit.h"

namespace {

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool same_nocase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (upper(*a) != upper(*b)) return false;
    return *a == *b;
}

// '*' any run of characters, '?' one character; case is ignored.
bool matches(const char* pattern, const char* name) {
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name) {
        if (*pattern == '*') {
            star = pattern++;
            resume = name;
        } else if (*pattern && (*pattern == '?' || upper(*pattern) == upper(*name))) {
            ++pattern;
            ++name;
        } else if (star) {
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (*pattern == '*') ++pattern;
    return *pattern == '\0';
}

bool is_regular_file(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// "dir/name" splits into "dir/" and "name"; a bare name lives in ".".
void split_path(const std::string& path, std::string& dir, std::string& base) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        dir = ".";
        base = path;
    } else {
        dir = path.substr(0, slash + 1);
        base = path.substr(slash + 1);
    }
}

std::string join(const std::string& dir, const char* name) {
    if (dir == ".") return name;
    return dir + name;
}

struct search_state {
    DIR* dir = nullptr;
    std::string dir_path;
    std::string name_pattern;
};

}  // namespace

FILE* open_file_nocase(const char* name, const char* mode) {
    if (!name || !mode || !*name) return nullptr;
    if (is_regular_file(name)) return std::fopen(name, mode);

    std::string dir, base;
    split_path(name, dir, base);
    if (base.empty()) return nullptr;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return nullptr;
    // Of several names that differ only in case take the smallest, so the
    // choice does not depend on the directory's order.
    std::string best;
    while (dirent* e = ::readdir(d)) {
        if (!same_nocase(e->d_name, base.c_str())) continue;
        if (!best.empty() && best <= e->d_name) continue;
        if (is_regular_file(join(dir, e->d_name))) best = e->d_name;
    }
    ::closedir(d);
    if (best.empty()) return nullptr;
    return std::fopen(join(dir, best.c_str()).c_str(), mode);
}

int find_first(const char* pattern, dir_search* s) {
    if (!s) return 0;
    s->handle = nullptr;
    s->name[0] = '\0';
    s->pattern[0] = '\0';
    if (!pattern || std::strlen(pattern) >= sizeof s->pattern) return 0;
    std::strcpy(s->pattern, pattern);

    auto* state = new search_state;
    split_path(pattern, state->dir_path, state->name_pattern);
    state->dir = ::opendir(state->dir_path.c_str());
    if (!state->dir || state->name_pattern.empty()) {
        if (state->dir) ::closedir(state->dir);
        delete state;
        return 0;
    }
    s->handle = state;
    return find_next(s);
}

int find_next(dir_search* s) {
    if (!s || !s->handle) return 0;
    auto* state = static_cast<search_state*>(s->handle);
    while (dirent* e = ::readdir(state->dir)) {
        size_t n = std::strlen(e->d_name);
        if (n >= sizeof s->name) continue;
        if (!matches(state->name_pattern.c_str(), e->d_name)) continue;
        if (!is_regular_file(join(state->dir_path, e->d_name))) continue;
        for (size_t i = 0; i <= n; ++i) s->name[i] = upper(e->d_name[i]);
        return 1;
    }
    find_close(s);
    return 0;
}

void find_close(dir_search* s) {
    if (!s || !s->handle) return;
    auto* state = static_cast<search_state*>(s->handle);
    ::closedir(state->dir);
    delete state;
    s->handle = nullptr;
}
