// SPDX-License-Identifier: MIT
// Files for the program's fuzz targets: the content file comes from memory,
// and nothing reaches the disk. Every other name is missing, no search finds
// anything and no new file can be made, so a run costs no system call and
// cannot leave a file behind, whatever the input makes the program do.
#ifndef LAPOZO_TESTS_FUZZ_MEMORY_FILES_H
#define LAPOZO_TESTS_FUZZ_MEMORY_FILES_H

#include <cstddef>
#include <cstdint>

#include "platform/file_source.h"

class no_disk final : public platform::file_source {
public:
    platform::file_reader* open_read(const char*) override { return nullptr; }
    bool list(const char*, void (*)(const char*, bool, void*), void*) override { return false; }
    platform::file_writer* create(const char*) override { return nullptr; }
};

// Installs the diskless source once; `bytes` (may be null) become the
// content file "lumen#3.exe" until the next call.
inline void content_file_from_memory(const uint8_t* bytes, size_t size) {
    static no_disk source;
    static bool installed = (platform::set_file_source(&source), true);
    (void)installed;
    platform::clear_memory_files();
    if (bytes) platform::serve_from_memory("lumen#3.exe", bytes, size);
}

#endif
