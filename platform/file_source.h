// SPDX-License-Identifier: MIT
// Where the program's files come from: the backend side of the file
// services in platform/kit.h. Never included by program code.
//
// The kit keeps the program's handles and positions; a source only opens,
// reads at an offset, lists a folder and makes new files. The default source
// is the local disk; a backend installs its own (the web page serves the
// content file over the network), and tests and fuzz targets serve named
// files from memory with serve_from_memory().
#ifndef LAPOZO_PLATFORM_FILE_SOURCE_H
#define LAPOZO_PLATFORM_FILE_SOURCE_H

#include <cstddef>
#include <cstdint>

namespace platform {

// A file open for reading.
class file_reader {
public:
    virtual ~file_reader() = default;
    // Up to count bytes from offset into out; fewer at the end, 0 at or past
    // it or on a failure.
    virtual uint32_t read_at(uint32_t offset, uint8_t* out, uint32_t count) = 0;
};

// A new file being written. It is visible under a name only once place()
// put it there; destroying an unplaced writer leaves nothing behind.
class file_writer {
public:
    virtual ~file_writer() = default;
    // false when the bytes could not all be written.
    virtual bool write(const uint8_t* bytes, uint32_t count) = 0;
    // Gives the finished file the name (in the folder it was created for):
    // 1 done, 0 the name is taken (by anything: nothing is replaced; the
    // writer stays usable for another name), -1 failed.
    virtual int place(const char* name) = 0;
};

class file_source {
public:
    virtual ~file_source() = default;
    // Opens an existing file by a name that the book's file system would
    // match without regard to case (the exact name first, then the smallest
    // of the others); nullptr if none.
    virtual file_reader* open_read(const char* name) = 0;
    // Calls each(name, is_folder, context) for every entry of the folder
    // ("" the current one, else ending in '/'), "." and ".." excepted.
    // false when the folder cannot be read. (The disk's listing also takes
    // away the temporary files that saves killed midway left there.)
    virtual bool list(const char* folder, void (*each)(const char* name, bool is_folder, void* context),
                      void* context) = 0;
    // Whether anything holds the name in its folder under any case
    // (file_taken in kit.h). By default a look through the folder's list.
    virtual bool taken(const char* name);
    // Starts a new file to be placed later under a name in the folder of
    // `name`; nullptr when none can be made.
    virtual file_writer* create(const char* name) = 0;
};

// Whether the book's file system takes the two names for one: the same but
// for case.
bool same_file_name(const char* a, const char* b);

// The source the kit calls; nullptr brings back the local disk.
void set_file_source(file_source* s);
file_source& current_file_source();
// The local disk, for sources that serve some names and pass on the rest.
file_source& disk_files();

// Opening `name` (matched without regard to case) gives the bytes given,
// before any source is asked; they must outlive the use. A second call for
// the same name replaces the bytes. Searches and new files still go to the
// current source. clear_memory_files() forgets them all.
void serve_from_memory(const char* name, const uint8_t* bytes, size_t size);
void clear_memory_files();

// Closes every handle the program left open (a run ended inside a file
// operation); reset_state() calls it.
void close_all_files();

}  // namespace platform

#endif
