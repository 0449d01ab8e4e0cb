// SPDX-License-Identifier: MIT
// File services: the program's handles over the chosen file source, the
// local disk as the default source, and files served from memory. The book's
// file system ignored case and reported names in upper case; Linux does
// neither, so both are done here.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/inotify.h>
#include <sys/vfs.h>
#endif

#include <climits>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/backend.h"
#include "platform/file_source.h"
#include "platform/kit.h"
#include "platform/path.h"

namespace {

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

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

// A folder as split_path gives it ("" the current one), as the system's
// calls take it.
const char* system_folder(const std::string& dir) { return dir.empty() ? "." : dir.c_str(); }

std::string join(const std::string& dir, const char* name) { return dir + name; }

// A name with up to this many letters has its every case tried one by one
// (1,024 looks at most); a longer one is looked for through the folder.
constexpr int max_case_letters = 10;

// Calls try_name(path) for each spelling of base that differs from it in case
// alone, in the order of the strings (capitals first), until one returns
// true; base itself is left out. false when the name has too many letters.
template <class F>
bool each_case_of(const std::string& dir, const std::string& base, bool* found, F try_name) {
    *found = false;
    size_t at[max_case_letters];
    int letters = 0;
    for (size_t i = 0; i < base.size(); ++i) {
        char c = base[i];
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
            if (letters == max_case_letters) return false;
            at[letters++] = i;
        }
    }
    std::string spelt = base;
    for (uint32_t mask = 0; mask < (1u << letters); ++mask) {
        // The first letter is the highest bit, and a clear bit a capital.
        for (int k = 0; k < letters; ++k) {
            char c = upper(base[at[k]]);
            spelt[at[k]] = (mask >> (letters - 1 - k)) & 1 ? static_cast<char>(c - 'A' + 'a') : c;
        }
        if (spelt != base && try_name(join(dir, spelt.c_str()))) {
            *found = true;
            return true;
        }
    }
    return true;
}

bool anything_at(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

#if defined(__linux__)
std::string upper_case(const char* name) {
    std::string s = name;
    for (char& c : s) c = upper(c);
    return s;
}

// The names of the folder the saves go to, kept up to date by the kernel's
// notice of every entry made, renamed or removed there (inotify): a save
// asks about a name without a look at the disk for each of its spellings.
// Only on local file systems, whose notices tell every change; a notice
// lost (the queue ran over) means a new look through the folder.
class watched_folder {
public:
    ~watched_folder() { drop(); }

    // 1 taken, 0 free, -1 not known this way.
    int taken(const std::string& dir, const std::string& base) {
        struct stat st;
        if (::stat(system_folder(dir), &st) != 0 || !S_ISDIR(st.st_mode)) return -1;
        bool same = st.st_dev == dev_ && st.st_ino == ino_;
        if (same && fd_ < 0) return -1;  // looked at already: not watchable
        if (!same || !catch_up()) {
            watch(dir, st);
            if (fd_ < 0) return -1;
        }
        return names_.count(upper_case(base.c_str())) ? 1 : 0;
    }

private:
    static bool local(long type) {
        switch (static_cast<unsigned long>(type)) {
        case 0xEF53:      // ext2, ext3, ext4
        case 0x01021994:  // tmpfs
        case 0x858458F6:  // ramfs
        case 0x58465342:  // xfs
        case 0x9123683E:  // btrfs
        case 0xF2F52010:  // f2fs
        case 0x4D44:      // vfat
        case 0x2011BAB0:  // exfat
        case 0x3153464A:  // jfs
            return true;
        default: return false;
        }
    }

    void watch(const std::string& dir, const struct stat& st) {
        drop();
        dev_ = st.st_dev;
        ino_ = st.st_ino;
        struct statfs fs;
        if (::statfs(system_folder(dir), &fs) != 0 || !local(fs.f_type)) return;
        fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd_ < 0) return;
        const uint32_t changes = IN_CREATE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_DELETE_SELF | IN_ONLYDIR;
        // The watch before the look: nothing made in between is missed.
        DIR* d = ::inotify_add_watch(fd_, system_folder(dir), changes) >= 0 ? ::opendir(system_folder(dir)) : nullptr;
        if (!d) {
            drop();
            return;
        }
        while (dirent* e = ::readdir(d))
            if (std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, "..")) ++names_[upper_case(e->d_name)];
        ::closedir(d);
    }

    // Takes in the notices since the last call; false when the names can no
    // longer be known from them.
    bool catch_up() {
        alignas(inotify_event) char buf[16384];
        for (;;) {
            ssize_t n = ::read(fd_, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return errno == EAGAIN;
            if (n == 0) return false;
            // A read takes whole notices while they fit: room left for the
            // longest means none was waiting beyond them.
            bool all = static_cast<size_t>(n) + sizeof(inotify_event) + NAME_MAX + 1 <= sizeof buf;
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
                at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
                if (e->mask & (IN_Q_OVERFLOW | IN_IGNORED | IN_DELETE_SELF)) return false;
                if (e->len == 0) continue;
                std::string name = upper_case(e->name);
                if (e->mask & (IN_CREATE | IN_MOVED_TO)) {
                    ++names_[name];
                } else if (e->mask & (IN_DELETE | IN_MOVED_FROM)) {
                    auto it = names_.find(name);
                    if (it != names_.end() && --it->second <= 0) names_.erase(it);
                }
            }
            if (all) return true;
        }
    }

    void drop() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        names_.clear();
    }

    int fd_ = -1;
    dev_t dev_ = 0;
    ino_t ino_ = 0;
    std::unordered_map<std::string, int> names_;  // upper-cased name: how many entries spell it
} g_watched;
#endif

// ---- the local disk -------------------------------------------------------

// The book opens its content file for every picture and page. The last
// file read stays open after its close, and an open of the same name takes
// it back while the name still leads to that file unchanged: the same
// device and inode (no other file can have them while this one is held
// open) and the same change time (a write, a rename, a chmod all set it).
// It then reads what a new open would read, for one stat in place of an
// open, a stat and a close.
struct kept_file {
    std::string path;
    int fd = -1;
    struct stat st {};
    ~kept_file() { drop(); }
    void drop() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
} g_kept;

bool same_file(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_ctim.tv_sec == b.st_ctim.tv_sec &&
           a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

class disk_reader final : public platform::file_reader {
public:
    disk_reader(int fd, const std::string& path, const struct stat& st) : fd_(fd), path_(path), st_(st) {}
    ~disk_reader() override {
        g_kept.drop();
        g_kept.path = path_;
        g_kept.fd = fd_;
        g_kept.st = st_;
    }
    uint32_t read_at(uint32_t offset, uint8_t* out, uint32_t count) override {
        uint32_t done = 0;
        while (done < count) {
            ssize_t n = ::pread(fd_, out + done, count - done, static_cast<off_t>(offset) + done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += static_cast<uint32_t>(n);
        }
        return done;
    }

private:
    int fd_;
    std::string path_;
    struct stat st_;
};

// The program writes in small blocks; they reach the disk in large ones.
class disk_writer final : public platform::file_writer {
public:
    ~disk_writer() override { atomic_file::end(file_); }
    bool begin(const char* name) { return atomic_file::begin(name, file_); }
    bool write(const uint8_t* bytes, uint32_t count) override {
        if (held_ + count > sizeof block_ && !flush()) return false;
        if (count >= sizeof block_) return atomic_file::write_all(file_, bytes, count);
        std::memcpy(block_ + held_, bytes, count);
        held_ += count;
        return true;
    }
    int place(const char* name) override {
        if (!flush()) return -1;
        switch (atomic_file::place(file_, name)) {
        case atomic_file::placed::done: return 1;
        case atomic_file::placed::name_taken: return 0;
        default: return -1;
        }
    }

private:
    bool flush() {
        uint32_t n = held_;
        held_ = 0;
        return n == 0 || atomic_file::write_all(file_, block_, n);
    }

    atomic_file::new_file file_;
    uint8_t block_[65536];
    uint32_t held_ = 0;
};

// A reader for a regular file; nullptr otherwise. `absent` tells whether
// the name holds no regular file at all (missing, a folder, a device), as
// opposed to one that could not be opened.
platform::file_reader* open_regular(const std::string& path, bool* absent = nullptr) {
    if (absent) *absent = false;
    if (g_kept.fd >= 0 && g_kept.path == path) {
        struct stat now;
        bool same = ::stat(path.c_str(), &now) == 0 && same_file(now, g_kept.st);
        int kept = same ? g_kept.fd : -1;
        if (same) g_kept.fd = -1;
        g_kept.drop();
        if (same) return new disk_reader(kept, path, now);
    }
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (absent) *absent = errno == ENOENT || errno == ENOTDIR || !is_regular_file(path);
        return nullptr;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (absent) *absent = true;
        ::close(fd);
        return nullptr;
    }
    return new disk_reader(fd, path, st);
}

class disk_source final : public platform::file_source {
public:
    platform::file_reader* open_read(const char* name) override {
        if (!name || !*name) return nullptr;
        // The exact name first: one open, no look at the folder.
        bool absent;
        if (platform::file_reader* r = open_regular(name, &absent)) return r;
        if (!absent) return nullptr;

        std::string dir, base;
        split_path(name, dir, base);
        if (base.empty()) return nullptr;
        DIR* d = ::opendir(system_folder(dir));
        if (!d) {
            // A folder that may be entered but not listed: its names can
            // still be opened, each case by itself.
            platform::file_reader* r = nullptr;
            bool found;
            each_case_of(dir, base, &found, [&r](const std::string& path) {
                r = open_regular(path);
                return r != nullptr;
            });
            return r;
        }
        // Of several names that differ only in case take the smallest, so the
        // choice does not depend on the directory's order.
        std::string best;
        while (dirent* e = ::readdir(d)) {
            if (!platform::same_file_name(e->d_name, base.c_str())) continue;
            if (!best.empty() && best <= e->d_name) continue;
            if (is_regular_file(join(dir, e->d_name))) best = e->d_name;
        }
        ::closedir(d);
        if (best.empty()) return nullptr;
        return open_regular(join(dir, best.c_str()));
    }

    bool list(const char* folder, void (*each)(const char*, bool, void*), void* context) override {
        std::string dir = folder ? folder : "";
        DIR* d = ::opendir(system_folder(dir));
        if (!d) return false;
        while (dirent* e = ::readdir(d)) {
            if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, "..")) continue;
            std::string path = join(dir, e->d_name);
            if (atomic_file::is_temporary_name(e->d_name) && atomic_file::remove_leftover(path.c_str())) continue;
            // The entry's own type where the folder gives it; a link is
            // followed to what it leads to.
            bool folder = e->d_type == DT_DIR, file = e->d_type == DT_REG;
            struct stat st;
            if ((e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) && ::stat(path.c_str(), &st) == 0) {
                folder = S_ISDIR(st.st_mode);
                file = S_ISREG(st.st_mode);
            }
            if (folder || file) each(e->d_name, folder, context);
        }
        ::closedir(d);
        return true;
    }

    bool taken(const char* name) override {
        std::string dir, base;
        split_path(name, dir, base);
        if (base.empty()) return true;
#if defined(__linux__)
        int known = g_watched.taken(dir, base);
        if (known >= 0) return known == 1;
#endif
        if (anything_at(name)) return true;
        bool found;
        if (each_case_of(dir, base, &found, anything_at)) return found;
        // Too many letters for every case: one look through the folder, by
        // the names alone (whatever an entry is, it holds its name).
        DIR* d = ::opendir(system_folder(dir));
        if (!d) return false;
        while (dirent* e = ::readdir(d))
            if (platform::same_file_name(e->d_name, base.c_str())) {
                found = true;
                break;
            }
        ::closedir(d);
        return found;
    }

    platform::file_writer* create(const char* name) override {
        if (!name || !*name) return nullptr;
        auto* w = new disk_writer;
        if (!w->begin(name)) {
            delete w;
            return nullptr;
        }
        return w;
    }
};

disk_source g_disk;
platform::file_source* g_source = &g_disk;

// ---- files in memory ---------------------------------------------------------

struct memory_file {
    std::string name;
    const uint8_t* bytes;
    size_t size;
};
std::vector<memory_file> g_memory;

class memory_reader final : public platform::file_reader {
public:
    memory_reader(const uint8_t* bytes, size_t size) : bytes_(bytes), size_(size) {}
    uint32_t read_at(uint32_t offset, uint8_t* out, uint32_t count) override {
        if (offset >= size_) return 0;
        size_t n = size_ - offset < count ? size_ - offset : count;
        if (n) std::memcpy(out, bytes_ + offset, n);
        return static_cast<uint32_t>(n);
    }

private:
    const uint8_t* bytes_;
    size_t size_;
};

const memory_file* memory_match(const char* name) {
    const memory_file* best = nullptr;
    for (const memory_file& m : g_memory) {
        if (m.name == name) return &m;
        if (platform::same_file_name(m.name.c_str(), name) && (!best || m.name < best->name)) best = &m;
    }
    return best;
}

// ---- the program's handles -----------------------------------------------------

struct slot {
    bool used = false;
    platform::file_reader* reader = nullptr;
    platform::file_writer* writer = nullptr;
    uint32_t position = 0;
    // A new file: the name it was made for, and the system's error number
    // of a write or placement that failed (0: none), told when it closes.
    std::string name;
    int failure = 0;
};

// What a failed save is told as.
int16_t news_of(int error) {
    switch (error) {
    case EROFS: return news_read_only;
    case EACCES:
    case EPERM: return news_no_permission;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return news_disk_full;
    case EOPNOTSUPP: return news_cannot_place;
    default: return news_system_error;
    }
}

void announce_failure(const char* name, int error) {
    platform::current_backend().file_news(name, news_of(error), static_cast<uint32_t>(error));
}
slot g_slots[max_open_files];

slot* slot_of(int16_t handle) {
    if (handle < 0 || handle >= max_open_files || !g_slots[handle].used) return nullptr;
    return &g_slots[handle];
}

int16_t take_slot(platform::file_reader* r, platform::file_writer* w) {
    for (int i = 0; i < max_open_files; ++i) {
        if (g_slots[i].used) continue;
        g_slots[i].used = true;
        g_slots[i].reader = r;
        g_slots[i].writer = w;
        g_slots[i].position = 0;
        return static_cast<int16_t>(i);
    }
    delete r;
    delete w;
    return no_file;
}

// ---- searches ----------------------------------------------------------------

struct search_state {
    std::vector<std::string> names;  // the matches, in the source's order
    size_t next = 0;
};

struct search_filter {
    const std::string* pattern;
    bool folders;
    search_state* state;
};

void collect(const char* name, bool folder, void* context) {
    auto* f = static_cast<search_filter*>(context);
    size_t n = std::strlen(name);
    if (n >= sizeof(dir_search::name)) return;
    if (folder && !f->folders) return;
    if (!matches(f->pattern->c_str(), name)) return;
    std::string upper_name(name);
    for (char& c : upper_name) c = upper(c);
    f->state->names.push_back(upper_name);
}

}  // namespace

namespace platform {

bool same_file_name(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (upper(*a) != upper(*b)) return false;
    return *a == *b;
}

bool file_source::taken(const char* name) {
    std::string dir, base;
    split_path(name, dir, base);
    struct look {
        const std::string* base;
        bool found;
    } l{&base, false};
    list(dir.c_str(),
         [](const char* entry, bool, void* context) {
             auto* c = static_cast<look*>(context);
             if (platform::same_file_name(entry, c->base->c_str())) c->found = true;
         },
         &l);
    return l.found;
}

void set_file_source(file_source* s) { g_source = s ? s : &g_disk; }
file_source& current_file_source() { return *g_source; }
file_source& disk_files() { return g_disk; }

void serve_from_memory(const char* name, const uint8_t* bytes, size_t size) {
    if (!name || !*name) return;
    for (memory_file& m : g_memory)
        if (m.name == name) {
            m.bytes = bytes;
            m.size = size;
            return;
        }
    g_memory.push_back({name, bytes, size});
}

void clear_memory_files() { g_memory.clear(); }

void close_all_files() {
    // A run that ended inside a save: nothing to tell any more.
    for (slot& s : g_slots) s.failure = 0;
    for (int i = 0; i < max_open_files; ++i) file_close(static_cast<int16_t>(i));
}

}  // namespace platform

int16_t file_open(const char* name) {
    if (!name || !*name) return no_file;
    platform::file_reader* r = nullptr;
    if (const memory_file* m = memory_match(name))
        r = new memory_reader(m->bytes, m->size);
    else
        r = g_source->open_read(name);
    if (!r) return no_file;
    return take_slot(r, nullptr);
}

int16_t file_seek(int16_t handle, uint32_t offset) {
    slot* s = slot_of(handle);
    if (!s || !s->reader) return 0;
    s->position = offset;
    return 1;
}

uint32_t file_read(int16_t handle, uint8_t* out, uint32_t count) {
    slot* s = slot_of(handle);
    if (!s || !s->reader || !out || count == 0) return 0;
    // Positions stay within 32 bits.
    if (count > 0xFFFFFFFFu - s->position) count = 0xFFFFFFFFu - s->position;
    uint32_t got = s->reader->read_at(s->position, out, count);
    if (got > count) got = count;
    s->position += got;
    return got;
}

void file_close(int16_t handle) {
    slot* s = slot_of(handle);
    if (!s) return;
    if (s->writer && s->failure) announce_failure(s->name.c_str(), s->failure);
    delete s->reader;
    delete s->writer;
    *s = slot{};
}

int16_t file_create(const char* name) {
    if (!name || !*name) return no_file;
    errno = 0;
    platform::file_writer* w = g_source->create(name);
    if (!w) {
        announce_failure(name, errno);
        return no_file;
    }
    int16_t handle = take_slot(nullptr, w);
    if (handle == no_file) announce_failure(name, EMFILE);
    else g_slots[handle].name = name;
    return handle;
}

int16_t file_write(int16_t handle, const uint8_t* bytes, uint32_t count) {
    slot* s = slot_of(handle);
    if (!s || !s->writer || (!bytes && count)) return 0;
    errno = 0;
    if (count == 0 || s->writer->write(bytes, count)) return 1;
    if (!s->failure) s->failure = errno ? errno : EIO;
    return 0;
}

int16_t file_place(int16_t handle, const char* name) {
    slot* s = slot_of(handle);
    if (!s || !s->writer || !name || !*name) return -1;
    errno = 0;
    int r = s->writer->place(name);
    if (r > 0) {
        s->failure = 0;
        platform::current_backend().file_news(name, news_saved, 0);
        return 1;
    }
    if (r < 0 && !s->failure) s->failure = errno ? errno : EIO;
    return static_cast<int16_t>(r == 0 ? 0 : -1);
}

int16_t file_taken(const char* name) {
    if (!name || !*name) return 1;
    return g_source->taken(name) ? 1 : 0;
}

void announce_file(const char* name, int16_t news, uint32_t detail) {
    platform::current_backend().file_news(name ? name : "", news, detail);
}

int find_first(const char* pattern, dir_search* s, uint16_t attributes) {
    if (!s) return 0;
    s->handle = nullptr;
    s->name[0] = '\0';
    s->pattern[0] = '\0';
    if (!pattern || std::strlen(pattern) >= sizeof s->pattern) return 0;
    std::strcpy(s->pattern, pattern);

    std::string dir, name_pattern;
    split_path(pattern, dir, name_pattern);
    if (name_pattern.empty()) return 0;
    auto* state = new search_state;
    search_filter filter{&name_pattern, (attributes & find_folders) != 0, state};
    if (!g_source->list(dir.c_str(), collect, &filter) || state->names.empty()) {
        delete state;
        return 0;
    }
    s->handle = state;
    return find_next(s);
}

int find_next(dir_search* s) {
    if (!s || !s->handle) return 0;
    auto* state = static_cast<search_state*>(s->handle);
    if (state->next >= state->names.size()) {
        find_close(s);
        return 0;
    }
    std::strcpy(s->name, state->names[state->next++].c_str());
    return 1;
}

void find_close(dir_search* s) {
    if (!s || !s->handle) return;
    delete static_cast<search_state*>(s->handle);
    s->handle = nullptr;
}
