// SPDX-License-Identifier: MIT
// What every part of the book builder shares: the one error type that
// carries a message naming file and place, file access that never leaves a
// half-written file behind, UTF-8 source lines and the book's characters.
#ifndef LAPOZO_BUILDER_COMMON_H
#define LAPOZO_BUILDER_COMMON_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace builder {

// A fault in the sources or in a file: the command stops and prints the
// message, which already names the place.
struct error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A place in a source file. Lines and columns count from 1; column 0 (and
// line 0) are left out of the text.
struct place {
    std::string file;
    int line = 0;
    int column = 0;
    std::string str() const;
};

[[noreturn]] void fail(const place& where, const std::string& message);
[[noreturn]] void fail(const std::string& message);

// ---- files ------------------------------------------------------------------

bool file_exists(const std::string& path);
// Why `path` cannot be read as a file ("missing", "a folder, not a file",
// "a device, not a file" ...), or "" for a regular file.
std::string not_a_file(const std::string& path);
// The same words for a file type (st_mode).
std::string kind_of(unsigned mode);
// No file of a book comes near this; a larger one is refused unread.
constexpr uint64_t max_read_bytes = 256u << 20;
// The whole of a regular file, read up to the size it had when opened. An
// error names it when it cannot be read or is a folder, device or pipe.
std::string read_file(const std::string& path);
// The same handed on in pieces of at most 64 KiB, for files read once
// through: only a piece is held at a time.
void read_file_in_pieces(const std::string& path, const std::function<void(const char*, size_t)>& piece);
// An open regular file (refused as read_file refuses), for reading parts of
// it; closed when it goes.
class open_file {
  public:
    explicit open_file(const std::string& path);
    ~open_file();
    open_file(const open_file&) = delete;
    open_file& operator=(const open_file&) = delete;
    uint64_t size() const { return size_; }
    // `count` bytes from `offset`; false with `why` set when they are not all
    // there (the file was cut since it was opened) or cannot be read.
    bool read_at(uint64_t offset, size_t count, std::string& out, std::string& why) const;

  private:
    std::string path_;
    int fd_ = -1;
    uint64_t size_ = 0;
};
// Writes through a temporary name in the same folder and renames it into
// place, so that no reader ever sees a half-written file. Leaves the file
// untouched when it already holds exactly these bytes (builds stay
// incremental). Returns whether it wrote.
bool write_file_if_changed(const std::string& path, const std::string& bytes);
// A new file at `path`, made whole under a temporary name and then given the
// name only if nothing has it: a file, folder or link there stays as it was.
// On anything but done, `why` says what kept the file from being written.
enum class written { done, exists, failed };
written write_new_file(const std::string& path, const std::string& bytes, std::string& why);
std::string join_path(const std::string& dir, const std::string& name);

// ---- the book's folder ----------------------------------------------------------
// The sources are read from their folder only: a name written in them is
// relative to it, and a link may lead anywhere inside it but not out.

// Why a source's name, as written, does not name a file inside the book's
// folder (an absolute path, a ".." part), or "".
std::string name_outside_folder(const std::string& name);
// Stops, naming `where` (when it has a file) and `path`, when `path` exists
// and lies outside the folder `root` once its links are followed.
void check_inside_folder(const std::string& root, const std::string& path, const place& where);

// ---- source text --------------------------------------------------------------

struct source_line {
    int number = 0;       // 1-based line number in the file
    std::u32string text;  // decoded, without its line end
};

// Splits UTF-8 bytes into lines (LF or CR LF ends; a last line without an
// end counts). Bytes that are not UTF-8 stop with file:line:column.
std::vector<source_line> split_source(const std::string& file, const std::string& bytes);

std::string utf8(char32_t c);
std::string utf8(const std::u32string& s);
std::u32string decode_utf8(const std::string& s);  // for trusted strings (no errors)
std::u32string trim(const std::u32string& s);
bool is_blank(const std::u32string& s);

// The book's byte for a character of a text. Stops at characters that the
// encoding lacks, at control characters, and at characters whose byte would
// steer the reader instead of being drawn (ε ∩ ⌠ ⌡ · ■).
uint8_t text_byte(char32_t c, const place& where);
// The capital of a letter when the book's encoding has it (ő gives Ő, é É),
// otherwise the letter itself.
char32_t to_upper(char32_t c);
// The UTF-8 form of a byte string in the book's encoding.
std::string bytes_to_utf8(const std::string& bytes);

uint32_t crc32(const uint8_t* data, size_t size, uint32_t crc = 0);

// Little-endian access to byte strings.
void put_u16(std::string& s, size_t at, uint32_t v);
void put_u32(std::string& s, size_t at, uint32_t v);
uint32_t get_u16(const uint8_t* p);
uint32_t get_u32(const uint8_t* p);

}  // namespace builder

#endif
