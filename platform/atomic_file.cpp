// SPDX-License-Identifier: MIT
#include "platform/atomic_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <ctime>

#include "platform/path.h"

namespace atomic_file {

namespace {

std::atomic<uint32_t> g_sequence{0};
// What place() may use; tests take them away (pretend_file_system).
std::atomic<bool> g_renames{true}, g_links{true};

constexpr char name_digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
constexpr size_t unique_length = 8;

// A name part that differs between processes and between calls in one.
std::string unique_part() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    uint64_t v = (uint64_t(uint32_t(getpid())) << 32) ^ uint64_t(t.tv_nsec) ^ (uint64_t(t.tv_sec) << 20) ^
                 (uint64_t(g_sequence.fetch_add(1)) * 0x9E3779B97F4A7C15ull);
    std::string s;
    for (size_t i = 0; i < unique_length; ++i) {
        s += name_digits[v % 36];
        v /= 36;
    }
    return s;
}

// Moves from to to unless to exists. 1 moved, 0 taken, -1 the system cannot
// do it this way (errno set), -2 another failure (errno set).
int rename_noreplace(const char* from, const char* to) {
#if defined(__linux__) && defined(SYS_renameat2)
    if (!g_renames) {
        errno = ENOSYS;
        return -1;
    }
    if (syscall(SYS_renameat2, AT_FDCWD, from, AT_FDCWD, to, 1u /* RENAME_NOREPLACE */) == 0) return 1;
    if (errno == EEXIST) return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return -2;
#elif defined(__EMSCRIPTEN__)
    // The page's file system lives in this one module's memory, and nothing
    // else runs while it looks: the look and the rename are one step.
    if (g_renames) {
        struct stat st;
        if (::lstat(to, &st) == 0) return 0;
        if (errno != ENOENT) return -2;
        return ::rename(from, to) == 0 ? 1 : -2;
    }
#else
    (void)from;
    (void)to;
#endif
    errno = ENOSYS;
    return -1;
}

int link_then_unlink(const char* from, const char* to) {
    if (!g_links) {
        errno = EPERM;
        return -1;
    }
    if (::link(from, to) == 0) {
        ::unlink(from);
        return 1;
    }
    if (errno == EEXIST) return 0;
    if (errno == EPERM || errno == ENOSYS || errno == EOPNOTSUPP || errno == EMLINK || errno == EXDEV) return -1;
    return -2;
}

// The bytes on the disk before the file gets its name, so that a crash
// cannot leave the name with less. A file system that cannot sync (EINVAL)
// has nothing to wait for.
bool sync_data(int fd) {
#if defined(__linux__)
    int r = ::fdatasync(fd);
#else
    int r = ::fsync(fd);
#endif
    return r == 0 || errno == EINVAL;
}

}  // namespace

bool begin(const char* target, new_file& f) {
    end(f);
    if (!target || !*target) {
        errno = EINVAL;
        return false;
    }
    std::string folder, base;
    split_path(target, folder, base);
    if (base.empty()) {
        errno = EISDIR;
        return false;
    }
    // Room for the added characters within a name's 255 bytes.
    if (base.size() > 200) base.resize(200);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string temp = folder + "." + base + "." + unique_part() + ".tmp";
        // O_EXCL: an existing name, a link (even one that leads nowhere)
        // included, fails instead of being opened.
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            // Held until the file is placed or given up: remove_leftover()
            // leaves a locked file alone.
            ::flock(fd, LOCK_EX | LOCK_NB);
            f.fd = fd;
            f.temp = temp;
            f.synced = false;
            return true;
        }
        if (errno != EEXIST) return false;
    }
    errno = EEXIST;
    return false;
}

bool write_all(new_file& f, const void* bytes, size_t count) {
    if (f.fd < 0) {
        errno = EBADF;
        return false;
    }
    const char* p = static_cast<const char*>(bytes);
    while (count > 0) {
        ssize_t n = ::write(f.fd, p, count);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        p += n;
        count -= size_t(n);
    }
    return true;
}

placed place(new_file& f, const char* target, bool replace) {
    if (f.temp.empty() || !target || !*target) {
        errno = EINVAL;
        return placed::failed;
    }
    if (f.fd >= 0 && !f.synced) {
        if (!sync_data(f.fd)) return placed::failed;
        f.synced = true;
    }
    // The file stays open (and locked) until it has its name.
    int r;
    if (replace) {
        r = ::rename(f.temp.c_str(), target) == 0 ? 1 : -2;
    } else {
        r = rename_noreplace(f.temp.c_str(), target);
        if (r == -1) r = link_then_unlink(f.temp.c_str(), target);
        if (r == -1) errno = EOPNOTSUPP;
    }
    if (r == 0) return placed::name_taken;
    if (r != 1) return placed::failed;
    f.temp.clear();
    int fd = f.fd;
    f.fd = -1;
    // Synced and named already: what close says changes nothing.
    if (fd >= 0) ::close(fd);
    return placed::done;
}

void end(new_file& f) {
    int saved = errno;
    if (f.fd >= 0) ::close(f.fd);
    f.fd = -1;
    if (!f.temp.empty()) ::unlink(f.temp.c_str());
    f.temp.clear();
    errno = saved;
}

placed write_new(const char* target, const void* bytes, size_t count, bool replace) {
    new_file f;
    if (!begin(target, f)) return placed::failed;
    placed p = write_all(f, bytes, count) ? place(f, target, replace) : placed::failed;
    end(f);
    return p;
}

bool is_temporary_name(const char* name) {
    if (!name) return false;
    size_t n = std::strlen(name);
    const size_t tail = 1 + unique_length + 4;  // ".XXXXXXXX.tmp"
    if (n < 2 + tail || name[0] != '.' || std::strcmp(name + n - 4, ".tmp") != 0 || name[n - tail] != '.')
        return false;
    for (size_t i = n - tail + 1; i < n - 4; ++i)
        if (!std::strchr(name_digits, name[i])) return false;
    return true;
}

bool remove_leftover(const char* path) {
    if (!path) return false;
    std::string folder, base;
    split_path(path, folder, base);
    if (!is_temporary_name(base.c_str())) return false;
    int fd = ::open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st, now;
    bool dead = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                std::time(nullptr) - st.st_mtime >= leftover_seconds && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    // Still the same file under the name: never another one put there since.
    bool removed = dead && ::lstat(path, &now) == 0 && now.st_dev == st.st_dev && now.st_ino == st.st_ino &&
                   ::unlink(path) == 0;
    ::close(fd);
    return removed;
}

void pretend_file_system(bool renames, bool links) {
    g_renames = renames;
    g_links = links;
}

}  // namespace atomic_file
