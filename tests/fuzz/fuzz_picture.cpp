// SPDX-License-Identifier: MIT
// show_picture on arbitrary content files: the input's first bytes pick the
// entry, the offset and the options; the rest is the file.
#include <cstdint>

#include "content/picture.h"
#include "platform/headless/headless.h"
#include "platform/kit.h"
#include "tests/fuzz/memory_files.h"

namespace {

const uint8_t* input;
size_t input_size;

void draw() {
    set_mode_640x480();
    uint16_t entry = input[0] % 90;
    uint32_t offset = input[1] | input[2] << 8 | uint32_t(input[3] & 0x7F) << 16;
    int16_t x = static_cast<int16_t>(input[4] * 3 - 100), y = static_cast<int16_t>(input[5] * 2 - 50);
    uint8_t flags = input[6];
    show_picture("lumen#3.exe", offset, x, y, flags & 1, static_cast<int16_t>((flags >> 1) & 7), (flags >> 4) & 1,
                 entry, (flags >> 5) & 1);
    exit_program(0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 8) return 0;
    input = data;
    input_size = size;
    content_file_from_memory(data + 7, size - 7);
    headless_run("", draw);
    content_file_from_memory(nullptr, 0);  // the input is gone after this call
    return 0;
}
