#include "platform/atomic_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>

namespace atomic_file {

namespace {

std::atomic<uint32_t> g_sequence{0};

// A name part that differs between processes and between calls in one.
std::string unique_part() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    uint64_t v = (uint64_t(uint32_t(getpid())) << 32) ^ uint64_t(t.tv_nsec) ^ (uint64_t(t.tv_sec) << 20) ^
                 (uint64_t(g_sequence.fetch_add(1)) * 0x9E3779B97F4A7C15ull);
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string s;
    for (int i = 0; i < 8; ++i) {
        s += digits[v % 36];
        v /= 36;
    }
    return s;
}

void split(const char* target, std::string& folder, std::string& base) {
    std::string t = target;
    size_t slash = t.rfind('/');
    if (slash == std::string::npos) {
        folder.clear();
        base = t;
    } else {
        folder = t.substr(0, slash + 1);
        base = t.substr(slash + 1);
    }
}

// Moves from to to unless to exists. 1 moved, 0 taken, -1 the system cannot
// do it this way (errno set), -2 another failure (errno set).
int rename_noreplace(const char* from, const char* to) {
#if defined(__linux__) && defined(SYS_renameat2)
    if (syscall(SYS_renameat2, AT_FDCWD, from, AT_FDCWD, to, 1u /* RENAME_NOREPLACE */) == 0) return 1;
    if (errno == EEXIST) return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return -2;
#else
    (void)from;
    (void)to;
#endif
    errno = ENOSYS;
    return -1;
}

int link_then_unlink(const char* from, const char* to) {
    if (::link(from, to) == 0) {
        ::unlink(from);
        return 1;
    }
    if (errno == EEXIST) return 0;
    if (errno == EPERM || errno == ENOSYS || errno == EOPNOTSUPP || errno == EMLINK || errno == EXDEV) return -1;
    return -2;
}

// Where neither works (some file systems have no hard links): the name is
// claimed by an exclusive create and then taken over by the rename. The claim
// is opened for reading only: nothing is ever written through it.
int claim_then_rename(const char* from, const char* to) {
    int fd = ::open(to, O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return errno == EEXIST ? 0 : -2;
    ::close(fd);
    if (::rename(from, to) == 0) return 1;
    int saved = errno;
    ::unlink(to);
    errno = saved;
    return -2;
}

}  // namespace

bool begin(const char* target, new_file& f) {
    end(f);
    if (!target || !*target) {
        errno = EINVAL;
        return false;
    }
    std::string folder, base;
    split(target, folder, base);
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
            f.fd = fd;
            f.temp = temp;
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
    if (f.fd >= 0) {
        int fd = f.fd;
        f.fd = -1;
        if (::close(fd) != 0) return placed::failed;
    }
    if (replace) {
        if (::rename(f.temp.c_str(), target) != 0) return placed::failed;
        f.temp.clear();
        return placed::done;
    }
    int r = rename_noreplace(f.temp.c_str(), target);
    if (r == -1) r = link_then_unlink(f.temp.c_str(), target);
    if (r == -1) r = claim_then_rename(f.temp.c_str(), target);
    if (r == 1) {
        f.temp.clear();
        return placed::done;
    }
    return r == 0 ? placed::name_taken : placed::failed;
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

}  // namespace atomic_file
