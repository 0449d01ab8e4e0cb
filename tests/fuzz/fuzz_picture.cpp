// show_picture on arbitrary content files: the input's first bytes pick the
// entry, the offset and the options; the rest is the file.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "content/picture.h"
#include "platform/headless/headless.h"
#include "tests/fuzz/scratch_folder.h"
#include "platform/kit.h"

namespace {

const uint8_t* input;
size_t input_size;

void draw() {
    set_mode_640x480();
    uint16_t entry = input[0] % 90;
    uint32_t offset = input[1] | input[2] << 8 | uint32_t(input[3] & 0x7F) << 16;
    int16_t x = static_cast<int16_t>(input[4] * 3 - 100), y = static_cast<int16_t>(input[5] * 2 - 50);
    uint8_t flags = input[6];
    show_picture("lumen#3.exe", offset, x, y, flags & 1, static_cast<int16_t>((flags >> 1) & 7), (flags >> 4) & 1, entry,
                 (flags >> 5) & 1);
    exit_program(0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool in_folder = [] {
        const std::string& dir = scratch_folder("picture");
        return !dir.empty() && chdir(dir.c_str()) == 0;
    }();
    if (!in_folder || size < 8) return 0;
    input = data;
    input_size = size;
    FILE* f = std::fopen("lumen#3.exe", "wb");
    if (!f) return 0;
    std::fwrite(data + 7, 1, size - 7, f);
    std::fclose(f);
    headless_run("", draw);
    return 0;
}
