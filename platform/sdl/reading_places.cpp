// SPDX-License-Identifier: MIT
#include "platform/sdl/reading_places.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/atomic_file.h"
#include "platform/file_source.h"
#include "platform/sha256.h"

namespace sdl_backend {

namespace {

// A line is some 90 bytes; far more than the editions kept is not ours.
constexpr size_t largest_file = 8192;
// The count includes the entry being written, not just the old ones.
constexpr size_t editions_kept = 16;

// Exact length and lower case only: a hash in capitals makes its line, and with it the whole file,
// damaged.
bool edition_word(const std::string& w) {
    return w.size() == size_t(edition_hash_digits) && w.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// At most 79 characters, and no spaces, since a space parts the two words of a line.
bool address_word(const std::string& w) {
    return !w.empty() && w.size() < 80 &&
           w.find_first_not_of("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ-/") == std::string::npos;
}

}  // namespace

std::string reading_places_path() { return user_file_path("XDG_STATE_HOME", ".local/state", "places"); }

read_status read_reading_places(const std::string& path, std::vector<reading_place_entry>& entries,
                                std::string& why) {
    std::string text;
    read_status r = read_small_file(path, largest_file, text, why);
    if (r != read_status::read) return r;
    // Gathered apart and handed over only when every line is good, so entries is unchanged on any
    // failure.
    std::vector<reading_place_entry> got;
    for (const line_of_words& l : words_by_line(text)) {
        // The first word is taken before the count is checked, so each line from words_by_line
        // must have at least one.
        reading_place_entry e{l.words[0], l.words.size() > 1 ? l.words[1] : ""};
        if (l.words.size() != 2 || !edition_word(e.hash) || !address_word(e.address)) {
            why = "line " + std::to_string(l.number) + " is not understood";
            return read_status::damaged;
        }
        got.push_back(e);
    }
    entries = got;
    return read_status::read;
}

bool remember_reading_place(const std::string& path, const std::string& hash, const std::string& address,
                            std::string& why) {
    if (!make_folders_for(path)) {
        why = "no folder for it";
        return false;
    }
    std::vector<reading_place_entry> old;
    std::string ignored;
    read_reading_places(path, old, ignored);  // a damaged file is written anew
    std::string text = "# lapozo: the last page read in each edition of the book (HASH ADDRESS), newest first\n";
    text += hash + " " + address + "\n";
    size_t kept = 1;
    // kept starts at 1 for the line just added, and counts only entries of other editions, as &&
    // skips the count for the same hash. Of 16 others, the first 15 pass and the oldest is
    // dropped. Leaving out the same hash keeps one line for each edition.
    for (const reading_place_entry& e : old)
        if (e.hash != hash && kept++ < editions_kept) text += e.hash + " " + e.address + "\n";
    if (atomic_file::write_new(path.c_str(), text.data(), text.size(), true) != atomic_file::placed::done) {
        // Read straight after the failed write, before another call can change errno.
        why = std::strerror(errno);
        return false;
    }
    return true;
}

std::string edition_of_file(const char* name, std::string& why) {
    // The reader belongs to this function, which deletes it once the last block is read.
    platform::file_reader* r = platform::disk_files().open_read(name);
    if (!r) {
        why = "cannot be read";
        return "";
    }
    sha256_state s;
    sha256_begin(s);
    uint8_t block[65536];
    uint32_t at = 0, got;
    // Hashes block by block, so the book is never whole in memory. A file of 70000 bytes comes as
    // 65536, then 4464, then 0, which ends the loop.
    while ((got = r->read_at(at, block, sizeof block)) > 0) {
        sha256_add(s, block, got);
        at += got;
    }
    delete r;
    uint8_t digest[32];
    sha256_end(s, digest);
    // One more than the digits, for the closing zero that the conversion to a string needs.
    char hex[edition_hash_digits + 1];
    sha256_hex(digest, edition_hash_digits, hex);
    return hex;
}

// Returns the address to open, or an empty string with the reason in why.
std::string place_to_continue(const std::string& path, const char* content_file, const std::string& built_edition,
                              std::string& why) {
    if (path.empty()) {
        why = "nothing to continue: with no home folder no page read is remembered";
        return "";
    }
    std::vector<reading_place_entry> entries;
    std::string damage;
    read_status r = read_reading_places(path, entries, damage);
    // Only a damaged file ends it here. After any other failed read entries stays empty, which
    // leads to the "no page" answer at the end.
    if (r == read_status::damaged) {
        why = "nothing to continue: " + path + " is not understood (" + damage + ")";
        return "";
    }
    std::string unread;
    // Hashed from the file as it is now, so a book replaced since the last reading no longer
    // matches its old entry.
    std::string here = edition_of_file(content_file, unread);
    if (here.empty()) {
        why = std::string("nothing to continue: the book's file ") + content_file + " " + unread;
        return "";
    }
    for (const reading_place_entry& e : entries) {
        if (e.hash != here) continue;
        // Asked only once a place is found: a book of another edition without an entry gets one of
        // the answers below instead.
        if (here != built_edition) {
            why = std::string("nothing to continue: the book's file ") + content_file +
                  " is another edition than this reader's";
            return "";
        }
        return e.address;
    }
    // No entry matched: either there are none, or those there belong to other hashes.
    why = entries.empty() ? "nothing to continue: no page of the book has been read here yet"
                          : std::string("nothing to continue: the book's file ") + content_file +
                                " has changed since its last page was read";
    return "";
}

}  // namespace sdl_backend
