// A fresh folder under /tmp for a fuzz target's files, removed with all it
// holds when the process ends, so that runs leave nothing behind.
#ifndef LAPOZO_TESTS_FUZZ_SCRATCH_FOLDER_H
#define LAPOZO_TESTS_FUZZ_SCRATCH_FOLDER_H

#include <ftw.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

inline const std::string& scratch_folder(const char* name) {
    static std::string dir;
    if (dir.empty()) {
        std::string t = std::string("/tmp/lapozo-fuzz-") + name + "-XXXXXX";
        if (!mkdtemp(&t[0])) return dir;
        dir = t;
        std::atexit([] {
            nftw(
                dir.c_str(),
                [](const char* path, const struct stat*, int, struct FTW*) { return std::remove(path); }, 16,
                FTW_DEPTH | FTW_PHYS);
        });
    }
    return dir;
}

#endif
