// SPDX-License-Identifier: MIT
// New files that appear whole or not at all, and never through a link.
//
// The bytes go to a temporary file created exclusively beside the target
// (O_CREAT|O_EXCL with a unique name: a planted link or file at that name is
// never opened), are synced to the disk and only then moved to the target's
// name. The move replaces nothing unless asked to: a name that is already
// taken, by a file, a folder or a link, is left alone and reported. Where
// the file system can do that neither by a no-replace rename nor by a hard
// link, the file is refused (placed::failed, errno EOPNOTSUPP) rather than
// put under its name in two steps, which a crash between them would leave
// as an empty file there.
//
// The temporary file is locked while it is open. A process killed while
// making one leaves it behind; remove_leftover() takes such dead ones away.
//
// A leaf: POSIX calls only, no state of the kit, usable by the program's
// platform, the window's screenshots and the builder alike.
#ifndef LAPOZO_PLATFORM_ATOMIC_FILE_H
#define LAPOZO_PLATFORM_ATOMIC_FILE_H

#include <cstddef>
#include <string>

namespace atomic_file {

struct new_file {
    int fd = -1;          // open for writing while the file is being made
    std::string temp;     // its temporary path; empty once placed or removed
    bool synced = false;  // its bytes are on the disk (place() syncs once)
};

// Opens a fresh temporary file in the folder of `target` (a bare name: the
// current folder), named ".NAME.XXXXXX.tmp". Returns false with errno set when
// none can be made.
bool begin(const char* target, new_file& f);

// Writes all of the bytes; false (errno set) on a short or failed write.
bool write_all(new_file& f, const void* bytes, size_t count);

enum class placed { done, name_taken, failed };

// Syncs the file and gives it the target's name. Without `replace`, a taken
// name is left as it was (name_taken; the temporary file stays, so the
// caller may try another name or end()). With `replace`, the name is
// swapped in one step (a link there is replaced, never followed). The
// target must lie in the folder begin() was given. On failure errno tells
// why: EOPNOTSUPP when the file system offers no safe way to place it.
placed place(new_file& f, const char* target, bool replace = false);

// Closes the file and removes the temporary name if it was not placed.
// Harmless to call twice or after place().
void end(new_file& f);

// The whole sequence for bytes already in memory.
placed write_new(const char* target, const void* bytes, size_t count, bool replace = false);

// Whether a folder entry's name has the form of the temporary files begin()
// makes (".NAME.XXXXXXXX.tmp").
bool is_temporary_name(const char* name);

// Removes `path` when it is a temporary file of this form that nobody is
// making any more: a regular file (not a link), unlocked, and untouched for
// leftover_seconds (the moment between a file's creation and its lock is
// never mistaken for a dead one). True when it was removed.
constexpr int leftover_seconds = 10;
bool remove_leftover(const char* path);

// For tests: place() behaves as on a file system without no-replace renames
// (`renames` false) or without hard links (`links` false). Both true is the
// real behaviour.
void pretend_file_system(bool renames, bool links);

}  // namespace atomic_file

#endif
