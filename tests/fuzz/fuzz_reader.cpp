// The article reader on arbitrary texts and lengths, paged through with every
// key it knows: drawing, the backward page search, help and the info page.
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "tests/fuzz/scratch_folder.h"
#include "platform/kit.h"
#include "screen/palette.h"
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
    static bool in_folder = [] {
        const std::string& dir = scratch_folder("reader");
        return !dir.empty() && chdir(dir.c_str()) == 0;
    }();
    if (!in_folder || size < 2) return 0;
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
