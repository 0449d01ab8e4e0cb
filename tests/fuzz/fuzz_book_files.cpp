// SPDX-License-Identifier: MIT
// The builder's readers of built files on arbitrary bytes: `check` and
// `unpack` on content files, and the item readers behind them and behind
// `text` and `picture`.
//
// The first byte picks the form. Raw: the rest is one item, read as a text
// item, a saved article and a PCX picture. Content file: the rest is a short
// recipe (a few size-table entries, header choice, truncation) followed by
// the bytes of the items, laid out at the reader's fixed offsets, so that
// small inputs reach every check a real 8.8 MB file would.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "builder/book.h"
#include "builder/common.h"
#include "builder/contents.h"
#include "builder/inspect.h"
#include "builder/pcx.h"
#include "content/content.h"
#include "tests/scratch_folder.h"

namespace {

// Unpacked items land here; the folder goes when the process ends.
const scratch_folder& unpack_folder() {
    static scratch_folder folder("fuzz-unpack");
    return folder;
}

struct reader {
    const uint8_t* p;
    size_t n;
    uint8_t byte() { return n ? (--n, *p++) : 0; }
    uint32_t u16() { return byte() | uint32_t(byte()) << 8; }
};

void raw(const uint8_t* d, size_t n) {
    std::vector<uint32_t> sizes(size_entries, 1000);
    builder::check_text_item(d, n, sizes);
    std::string s(reinterpret_cast<const char*>(d), n);
    builder::text_item_to_source(s);
    // A saved article read a piece at a time gives what it gives whole.
    std::string whole = builder::export_to_utf8(s);
    std::ostringstream pieces;
    builder::export_writer w(pieces);
    size_t step = n ? d[0] % 7 + 1 : 1;
    for (size_t at = 0; at < n; at += step) w.feed(reinterpret_cast<const char*>(d) + at, std::min(step, n - at));
    w.finish();
    if (pieces.str() != whole) std::abort();
    builder::pcx_picture p;
    std::string why;
    size_t at = 0;
    if (builder::read_pcx(d, n, p, why, at)) {
        art::image img = builder::pcx_to_image(p);
        if (img.pixels.size() != size_t(img.width) * size_t(img.height)) std::abort();
    } else if (at > n) {
        std::abort();  // a fault reported past the end of what was read
    }
}

void content_file(reader in) {
    uint8_t flags = in.byte();
    int count = in.byte() % 8;
    std::vector<uint32_t> sizes(size_entries, 0);
    for (int k = 0; k < count; ++k) {
        int e = in.byte() % size_entries;
        uint32_t n = in.u16();
        // Picture entries may reach well past 64 KiB.
        if (e >= first_picture_entry && (flags & 4)) n *= 4;
        sizes[e] = n;
    }
    if (flags & 8) sizes.resize(in.byte() % 210);  // a table of the wrong length

    // The items at the offsets the reader computes.
    uint64_t end = text_area_base;
    for (size_t e = 0; e < sizes.size(); ++e) {
        if (e == first_picture_entry) end = picture_area_base;
        end += sizes[e];
    }
    if (end < text_area_base) end = text_area_base;
    std::string file(end, '\0');
    uint64_t at = text_area_base;
    size_t data_end = text_area_base;
    for (size_t e = 0; e < sizes.size(); ++e) {
        if (e == first_picture_entry) at = picture_area_base;
        for (uint32_t i = 0; i < sizes[e] && in.n; ++i) file[at + i] = static_cast<char>(in.byte());
        at += sizes[e];
        if (in.n) data_end = at;
    }
    if (flags & 1) {
        std::vector<uint32_t> table = sizes;
        table.resize(size_entries);
        std::string h = builder::make_header(
            table, builder::crc32(reinterpret_cast<const uint8_t*>(file.data()) + text_area_base,
                                  file.size() - text_area_base));
        file.replace(0, h.size(), h);
    }
    if (flags & 2) file.resize(data_end);  // cut where the input's bytes ran out
    if (flags & 16) file.resize(file.size() / 2);

    builder::check_content(file, sizes);
    if (flags & 32) {
        std::ostringstream report;
        try {
            builder::unpack_content(file, sizes, unpack_folder().path(), report);
        } catch (const builder::error&) {
            // The folder could not be made or a file not written: reported.
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    if (data[0] & 1) raw(data + 1, size - 1);
    else content_file(reader{data + 1, size - 1});
    return 0;
}
