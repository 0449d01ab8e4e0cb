// SPDX-License-Identifier: MIT
#include "platform/sdl/screenshot.h"

#include <dirent.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/png_encode.h"
#include "platform/surface.h"

namespace sdl_backend {
namespace {

constexpr const char* prefix = "lapozo-";
constexpr const char* suffix = ".png";
// Nine digits keep the number well inside 32 bits; longer names are not ours.
constexpr size_t max_digits = 9;
// Names taken by someone else between the scan and the create are skipped;
// this many in a row means something odd is going on in the folder.
constexpr int max_taken = 1000;

// The number of a name of the form lapozo-DIGITS.png, or -1.
long shot_number(const char* name) {
    size_t p = std::strlen(prefix), s = std::strlen(suffix), n = std::strlen(name);
    if (n <= p + s || n - p - s > max_digits) return -1;
    if (std::strncmp(name, prefix, p) != 0 || std::strcmp(name + n - s, suffix) != 0) return -1;
    long value = 0;
    for (size_t i = p; i < n - s; ++i) {
        if (name[i] < '0' || name[i] > '9') return -1;
        value = value * 10 + (name[i] - '0');
    }
    return value;
}

bool highest_number(const std::string& dir, long& highest, std::string& err) {
    highest = 0;
    DIR* d = ::opendir(dir.c_str());
    if (!d) {
        err = dir + ": " + std::strerror(errno);
        return false;
    }
    while (dirent* e = ::readdir(d)) {
        long n = shot_number(e->d_name);
        if (n > highest) highest = n;
    }
    ::closedir(d);
    return true;
}

bool write_png(FILE* f, const uint8_t* screen, const uint8_t* dac) {
    uint8_t palette[768];
    for (int i = 0; i < 768; ++i) palette[i] = platform::dac_to_8bit(dac[i]);
    std::vector<uint8_t> png = png_encode::indexed(platform::screen_width, platform::screen_height, screen, palette);
    return !png.empty() && std::fwrite(png.data(), 1, png.size(), f) == png.size();
}

}  // namespace

std::string save_screenshot(const std::string& dir, const uint8_t* screen, const uint8_t* dac, std::string& err) {
    long number = 0;
    if (!highest_number(dir, number, err)) return "";
    std::string base = dir.empty() || dir.back() == '/' ? dir : dir + "/";
    char name[32];
    std::snprintf(name, sizeof name, "%s%04ld%s", prefix, number + 1, suffix);
    std::string path = base + name;
    // Written whole under a temporary name, then given a free number: a name
    // that exists by then, whatever it is, is left alone.
    atomic_file::new_file f;
    if (!atomic_file::begin(path.c_str(), f)) {
        err = dir + ": " + std::strerror(errno);
        return "";
    }
    int fd = ::dup(f.fd);
    FILE* out = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
    if (!out && fd >= 0) ::close(fd);
    errno = 0;
    bool ok = out && write_png(out, screen, dac);
    int saved_errno = errno;
    if (out && std::fclose(out) != 0) {
        ok = false;
        saved_errno = errno;
    }
    if (!ok) {
        atomic_file::end(f);
        err = path + ": cannot be written" + (saved_errno ? std::string(" (") + std::strerror(saved_errno) + ")" : "");
        return "";
    }
    for (int tries = 0; tries < max_taken; ++tries) {
        std::snprintf(name, sizeof name, "%s%04ld%s", prefix, number + 1 + tries, suffix);
        path = base + name;
        atomic_file::placed r = atomic_file::place(f, path.c_str());
        if (r == atomic_file::placed::done) {
            atomic_file::end(f);
            return path;
        }
        if (r == atomic_file::placed::failed) {
            err = path + ": " + std::strerror(errno);
            atomic_file::end(f);
            return "";
        }
    }
    atomic_file::end(f);
    err = dir + ": no free screenshot name after " + std::to_string(max_taken) + " tries";
    return "";
}

}  // namespace sdl_backend
