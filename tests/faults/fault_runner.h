// SPDX-License-Identifier: MIT
// The whole program in-process on the in-memory screen, driven like the
// scripted runner, except that between two inputs a step may change the
// world the program reads and writes: replace the content file, take away
// the folder's write permission, give it back.
#ifndef LAPOZO_TESTS_FAULTS_FAULT_RUNNER_H
#define LAPOZO_TESTS_FAULTS_FAULT_RUNNER_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/scratch_folder.h"

struct step {
    std::vector<uint8_t> keys;     // one key press (its bytes), or
    std::function<void()> action;  // something done while the program waits
};

// "end home enter" as three key presses, in the runner's key names.
std::vector<step> keys(const std::string& names);
step act(std::function<void()> action);
std::vector<step> operator+(std::vector<step> a, const std::vector<step>& b);
std::vector<step> operator+(std::vector<step> a, const step& b);

struct fault_run {
    int status = -1;      // the program's exit status; 3 when the steps ran out
    std::string console;  // text-mode output, raw
    std::string news;     // the file news told to the backend, a line each, as the runner says it
};

// Runs lapozo_main() in `dir` through the steps.
fault_run run_program(const std::string& dir, const std::vector<step>& steps);

// ---- folders and files ------------------------------------------------------

// A fresh folder holding a copy of the built content file (not a link, so
// that a test may cut or replace it). Removed by the destructor.
class book_folder : public scratch_folder {
public:
    explicit book_folder(bool with_book = true);
    // The folder's entries, sorted, "." and ".." left out.
    std::vector<std::string> names() const;
};

std::vector<uint8_t> read_bytes(const std::string& path);
void write_bytes(const std::string& path, const std::vector<uint8_t>& bytes);

// The built book's content file and the bytes of one of its items.
const std::vector<uint8_t>& content();
uint32_t item_offset(int entry);
std::vector<uint8_t> item_bytes(int entry);

#endif
