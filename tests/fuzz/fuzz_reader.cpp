// SPDX-License-Identifier: MIT
// The article reader on arbitrary texts and lengths, paged through with every
// key it knows: drawing, the backward page search, help and the info page.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/kit.h"
#include "screen/palette.h"
#include "tests/fuzz/memory_files.h"
#include "views/reader.h"

namespace {

std::vector<uint8_t> text;
std::string script;

void read() {
    set_mode_640x480();
    set_ui_palette();
    read_article(text.data(), static_cast<uint16_t>(text.size()), 15, 40);
    exit_program(0);
}

const char* const keys[] = {"down", "up", "end", "home", "right", "left", "f1", "x", "i", "esc", "G", "pgdn"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    // No content file, as in a folder without the book: an inline picture
    // or the info page's photograph ends the run with the picture error.
    content_file_from_memory(nullptr, 0);
    // The first byte picks the keys; the text is the rest, at most what the
    // main loop's buffer holds.
    size_t n = size - 1 < 30000 ? size - 1 : 30000;
    text.assign(data + 1, data + 1 + n);
    script = "mouse off\n";
    for (int i = 0; i < 12; ++i) script += std::string("key ") + keys[(data[0] + i * 5) % 12] + "\n";
    script += "key esc\nkey esc\nkey esc\n";
    headless_run(script, read);
    return 0;
}
