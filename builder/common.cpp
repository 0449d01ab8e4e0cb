// SPDX-License-Identifier: MIT
#include "builder/common.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "content/checksum.h"
#include "platform/atomic_file.h"
#include "platform/encoding.h"

namespace builder {

// Gives the builder its shared ground: faults, file access, source text and little-endian numbers.
// Every read goes through open_regular, which admits only regular files of limited size, and then
// through read_fully, whether the caller wants the whole file, pieces of it or a range. Source
// bytes become numbered lines of code points in split_source, and text_byte later turns a code
// point into a byte of the book's encoding or refuses it. Most faults end in fail, which throws;
// read_at, write_new_file and name_outside_folder hand back a reason instead.
std::string place::str() const {
    std::string s = file;
    if (line > 0) s += ":" + std::to_string(line);
    if (line > 0 && column > 0) s += ":" + std::to_string(column);
    return s;
}

void fail(const place& where, const std::string& message) { throw error(where.str() + ": " + message); }

void fail(const std::string& message) { throw error(message); }

// ---- files ------------------------------------------------------------------

bool file_exists(const std::string& path) {
    // stat follows links, so a link to a regular file counts; any failure of stat, not just a
    // missing name, gives false.
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// An empty result means that the path is a regular file; otherwise the result is the reason, ready
// to be put into a message.
std::string not_a_file(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return errno == ENOENT ? "missing" : std::strerror(errno);
    if (S_ISREG(st.st_mode)) return "";
    return kind_of(st.st_mode);
}

std::string kind_of(unsigned mode) {
    if (S_ISDIR(mode)) return "a folder, not a file";
    if (S_ISFIFO(mode)) return "a pipe, not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device, not a file";
    if (S_ISSOCK(mode)) return "a socket, not a file";
    return "not a regular file";
}

namespace {

// Opens `path` for reading when it is a regular file no larger than a file
// of a book may be; otherwise stops with an error naming it.
int open_regular(const std::string& path, uint64_t& size) {
    // Only a regular file has a size to read up to: a device never ends and
    // a pipe may never answer (O_NONBLOCK keeps even the open from waiting).
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) fail(path + ": cannot be read (" + std::strerror(errno) + ")");
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        // close may change errno, so it is saved first.
        int e = errno;
        ::close(fd);
        fail(path + ": cannot be read (" + std::strerror(e) + ")");
    }
    // The kind and size are taken from the open descriptor, not from the path, so they belong to
    // the very file that will be read even if the name is replaced meanwhile.
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        fail(path + ": " + kind_of(st.st_mode));
    }
    // Tested before anything is read, because read_file reserves memory for the whole size at
    // once.
    if (static_cast<uint64_t>(st.st_size) > max_read_bytes) {
        ::close(fd);
        fail(path + ": " + std::to_string(st.st_size) + " bytes, more than any file of a book (" +
             std::to_string(max_read_bytes) + ")");
    }
    size = static_cast<uint64_t>(st.st_size);
    return fd;
}

// Up to `count` bytes at `offset`: how many there were, or -1 (errno set).
ssize_t read_fully(int fd, char* to, size_t count, uint64_t offset) {
    size_t got = 0;
    while (got < count) {
        // pread may return less than was asked for, so the loop goes on from what it has. It takes
        // its offset as an argument and leaves the descriptor's position alone, so reads do not
        // depend on earlier ones.
        ssize_t n = ::pread(fd, to + got, count - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        // The end of the file: the caller sees a count smaller than it asked for and decides what
        // that means.
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(got);
}

}  // namespace

std::string read_file(const std::string& path) {
    uint64_t size = 0;
    int fd = open_regular(path, size);
    std::string bytes(static_cast<size_t>(size), '\0');
    // A file that grows while read is taken at the size it had.
    ssize_t got = read_fully(fd, &bytes[0], bytes.size(), 0);
    int e = errno;
    ::close(fd);
    if (got < 0) fail(path + ": read error (" + std::strerror(e) + ")");
    // A file that shrank while it was read gives only the bytes that were there, not a tail of
    // zeros.
    bytes.resize(static_cast<size_t>(got));
    return bytes;
}

void read_file_in_pieces(const std::string& path, const std::function<void(const char*, size_t)>& piece) {
    uint64_t size = 0;
    int fd = open_regular(path, size);
    // Closes the descriptor on every way out, also when `piece` or fail throws.
    struct closer {
        int fd;
        ~closer() { ::close(fd); }
    } close_at_end{fd};
    // One buffer serves all calls: `piece` must use or copy the bytes before it returns, and must
    // not start another read in pieces itself.
    static char buf[65536];
    for (uint64_t at = 0; at < size;) {
        // A file of 150000 bytes comes as pieces of 65536, 65536 and 18928.
        size_t want = static_cast<size_t>(std::min<uint64_t>(sizeof buf, size - at));
        ssize_t got = read_fully(fd, buf, want, at);
        if (got < 0) fail(path + ": read error (" + std::strerror(errno) + ")");
        if (got == 0) break;  // cut while read: what there was
        piece(buf, static_cast<size_t>(got));
        at += static_cast<uint64_t>(got);
    }
}

// When open_regular throws, the object was never made and its destructor does not run;
// open_regular has by then closed what it opened.
open_file::open_file(const std::string& path) : path_(path) { fd_ = open_regular(path, size_); }

open_file::~open_file() { ::close(fd_); }

// Reports faults through `why` instead of throwing. `out` is already stretched to `count` bytes
// before the read, so after false its contents must not be used. A count of 0 succeeds without
// touching the file.
bool open_file::read_at(uint64_t offset, size_t count, std::string& out, std::string& why) const {
    out.assign(count, '\0');
    ssize_t got = count ? read_fully(fd_, &out[0], count, offset) : 0;
    if (got < 0) {
        why = std::string("read error (") + std::strerror(errno) + ")";
        return false;
    }
    if (static_cast<size_t>(got) < count) {
        why = "the file ends before the item does (cut while it was read)";
        return false;
    }
    return true;
}

// Returns whether the file was written. One that already holds the same bytes is left alone and
// keeps its modification time.
bool write_file_if_changed(const std::string& path, const std::string& bytes) {
    if (file_exists(path)) {
        try {
            if (read_file(path) == bytes) return false;
        } catch (const error&) {
            // unreadable: written anew below
        }
    }
    // The temporary file is made exclusively under a unique name, so that two
    // builds at once never write into each other's file and a link planted
    // at the name is never followed; the rename swaps the name in one step.
    if (atomic_file::write_new(path.c_str(), bytes.data(), bytes.size(), true) != atomic_file::placed::done)
        fail(path + ": cannot be written (" + std::strerror(errno) + ")");
    return true;
}

written write_new_file(const std::string& path, const std::string& bytes, std::string& why) {
    // The last argument is false here and true in write_file_if_changed: a name in use is reported
    // as taken instead of being replaced.
    switch (atomic_file::write_new(path.c_str(), bytes.data(), bytes.size(), false)) {
        case atomic_file::placed::done:
            return written::done;
        case atomic_file::placed::name_taken:
            why = "exists already";
            return written::exists;
        default:
            why = std::string("cannot be written (") + std::strerror(errno) + ")";
            return written::failed;
    }
}

std::string join_path(const std::string& dir, const std::string& name) {
    // An absolute name stands by itself and the folder is ignored.
    if (dir.empty() || (!name.empty() && name[0] == '/')) return name;
    if (dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

// ---- the book's folder ----------------------------------------------------------

std::string name_outside_folder(const std::string& name) {
    // Judges the spelling alone and never looks at the disk; check_inside_folder is the one that
    // follows links. An empty result means the name is acceptable.
    if (!name.empty() && name[0] == '/')
        return "\"" + name + "\" is an absolute path; name the file by its path inside the book's folder";
    for (size_t at = 0; at <= name.size();) {
        size_t end = name.find('/', at);
        if (end == std::string::npos) end = name.size();
        // Only a whole part between slashes counts: "a/../b" is refused, "a..b" is not.
        if (name.compare(at, end - at, "..") == 0)
            return "\"" + name +
                   "\" goes up out of its folder with \"..\"; name the file by its path inside the book's folder";
        at = end + 1;
    }
    return "";
}

void check_inside_folder(const std::string& root, const std::string& path, const place& where) {
    struct stat st;
    // lstat looks at the link itself, so a link that leads nowhere passes this test and is caught
    // by the empty real path below.
    if (::lstat(path.c_str(), &st) != 0) return;  // missing: the reader of it says so
    // With a null buffer realpath allocates the result, which must be freed, or returns null on
    // failure; free accepts null.
    char* real_root = ::realpath(root.c_str(), nullptr);
    char* real = ::realpath(path.c_str(), nullptr);
    std::string r = real_root ? real_root : "", p = real ? real : "";
    std::free(real_root);
    std::free(real);
    // A link that leads nowhere reads nothing; it is missing like any name.
    if (r.empty() || p.empty()) return;
    // The slash added to the root keeps neighbours apart: for /b/book, the path /b/book2/x does
    // not begin with "/b/book/". The root "/" needs its own test, since adding a slash would give
    // "//".
    if (p == r || r == "/" || p.compare(0, r.size() + 1, r + "/") == 0) return;
    std::string said = path + " leads out of the book's folder, to " + p + "; a source must lie inside the folder";
    if (where.file.empty()) fail(said);
    fail(where, said);
}

// ---- source text --------------------------------------------------------------

std::vector<source_line> split_source(const std::string& file, const std::string& bytes) {
    std::vector<source_line> lines;
    source_line cur;
    cur.number = 1;
    size_t i = 0, n = bytes.size();
    while (i < n) {
        unsigned char b = static_cast<unsigned char>(bytes[i]);
        // Both kinds of line end are taken. A carriage return without a newline stays in the text
        // as a character, which text_byte refuses.
        if (b == '\n' || (b == '\r' && i + 1 < n && bytes[i + 1] == '\n')) {
            i += (b == '\r') ? 2 : 1;
            lines.push_back(cur);
            cur.text.clear();
            cur.number++;
            continue;
        }
        char32_t c;
        int len;
        if (b < 0x80) {
            c = b;
            len = 1;
        } else if ((b & 0xE0) == 0xC0) {
            c = b & 0x1F;
            len = 2;
        } else if ((b & 0xF0) == 0xE0) {
            c = b & 0x0F;
            len = 3;
        } else if ((b & 0xF8) == 0xF0) {
            c = b & 0x07;
            len = 4;
        } else {
            len = 0;
            c = 0;
        }
        // A sequence cut off by the end of the input fails here, before its missing bytes are
        // looked at.
        bool ok = len > 0 && i + len <= n;
        for (int k = 1; ok && k < len; k++) {
            unsigned char cb = static_cast<unsigned char>(bytes[i + k]);
            if ((cb & 0xC0) != 0x80) ok = false;
            // Each following byte adds six bits: for C3 A9, 3 shifted by 6 is 192, and 0x29 makes
            // it 233, é.
            c = (c << 6) | (cb & 0x3F);
        }
        // Overlong forms and surrogates are not UTF-8 either.
        static const char32_t least[5] = {0, 0, 0x80, 0x800, 0x10000};
        // C0 80 would decode to 0 in two bytes, below the least value 0x80 for that length, and is
        // refused.
        if (ok && (c < least[len] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))) ok = false;
        // The column counts characters already decoded on this line, not bytes.
        if (!ok)
            fail(place{file, cur.number, static_cast<int>(cur.text.size()) + 1}, "not UTF-8 text");
        cur.text.push_back(c);
        i += len;
    }
    // A last line without a newline is kept, and a final newline adds no empty line: "a" and "a\n"
    // both give one line.
    if (!cur.text.empty()) lines.push_back(cur);
    return lines;
}

// Expects a valid code point and does not check it; 0xE9 becomes C3 A9.
std::string utf8(char32_t c) {
    std::string s;
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (c >> 18));
        s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

std::string utf8(const std::u32string& s) {
    std::string out;
    for (char32_t c : s) out += utf8(c);
    return out;
}

// Applies the checks of split_source, and its line rules too: "a\r\nb\n" comes back as "a\nb". Its
// faults carry no file name.
std::u32string decode_utf8(const std::string& s) {
    std::vector<source_line> lines = split_source("", s);
    std::u32string out;
    for (size_t i = 0; i < lines.size(); i++) {
        if (i) out += U'\n';
        out += lines[i].text;
    }
    return out;
}

// Strips only the plain space, so a line holding just a tab is not blank.
std::u32string trim(const std::u32string& s) {
    size_t a = 0, b = s.size();
    while (a < b && s[a] == U' ') a++;
    while (b > a && s[b - 1] == U' ') b--;
    return s.substr(a, b - a);
}

bool is_blank(const std::u32string& s) { return trim(s).empty(); }

static std::string describe(char32_t c) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
    // Control characters are named by code alone, so they never reach the message raw.
    if (c < 0x20 || c == 0x7F) return code;
    return "'" + utf8(c) + "' (" + code + ")";
}

uint8_t text_byte(char32_t c, const place& where) {
    // The tab must come before the general test for control characters, which would also catch it
    // but without the advice.
    if (c == U'\t') fail(where, "a tab; write spaces");
    if (c < 0x20 || c == 0x7F) fail(where, "control character " + describe(c));
    int b = unicode_to_byte(c);
    if (b < 0) {
        std::string hint;
        if (c == U'\u2018' || c == U'\u2019' || c == U'\u201C' || c == U'\u201D' || c == U'\u201E')
            hint = "; write \" or »…«";
        else if (c == U'\u2013' || c == U'\u2014')
            hint = "; write -";
        else if (c == U'\u2026')
            hint = "; write ...";
        fail(where, "no byte for " + describe(c) + " in the book's encoding" + hint);
    }
    // These characters do have a byte in the encoding, but in the text it would act as a mark, so
    // they are refused like those without one.
    switch (b) {
        case byte_heading: case byte_page: case byte_highlight_on: case byte_highlight_off: case byte_picture:
        case byte_hidden_line:
            fail(where, describe(c) + " cannot be written: its byte steers the reader");
        default:
            return static_cast<uint8_t>(b);
    }
}

char32_t to_upper(char32_t c) {
    char32_t u = c;
    if (c >= U'a' && c <= U'z')
        u = c - 0x20;
    else if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        u = c - 0x20;
    else if (c == U'ő' || c == U'ű')
        u = c - 1;
    // A capital that the book's encoding lacks is not used; the small letter stays, so a character
    // that could be written still can be. The ranges above leave out 0xF7, the division sign,
    // which has no capital.
    if (u != c && unicode_to_byte(u) < 0) return c;
    return u;
}

std::string bytes_to_utf8(const std::string& bytes) {
    std::string out;
    // The loop variable is unsigned so that bytes from 0x80 up index the table correctly.
    for (unsigned char b : bytes) out += byte_to_utf8[b];
    return out;
}

uint32_t crc32(const uint8_t* data, size_t size, uint32_t crc) { return content_crc32(data, size, crc); }

// Overwrites two bytes in place, low byte first: 0x1234 is stored as 34 12. The string must
// already reach past `at` + 1, and bits above the sixteenth are dropped.
void put_u16(std::string& s, size_t at, uint32_t v) {
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

// Needs four bytes already present at `at`; get_u32 reads the same order back.
void put_u32(std::string& s, size_t at, uint32_t v) {
    for (int k = 0; k < 4; k++) s[at + k] = static_cast<char>((v >> (8 * k)) & 0xFF);
}

uint32_t get_u16(const uint8_t* p) { return p[0] | (p[1] << 8); }

// Each byte is widened before the shift, because a byte from 0x80 up shifted by 24 would not fit a
// signed int.
uint32_t get_u32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace builder
