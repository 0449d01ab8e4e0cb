// SPDX-License-Identifier: MIT
#include "content/check.h"

#include <cstring>

#include "content/checksum.h"
#include "content/content.h"
#include "platform/kit.h"

namespace {

// The items' checksum the header gives, and how far check_content_items_step
// has come; items_next == 0 with items_pending false: nothing to check.
bool items_pending = false;
uint32_t items_expected = 0, items_crc = 0, items_next = 0;

uint32_t le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

bool byte_at(int16_t f, uint32_t offset) {
    uint8_t b;
    return file_seek(f, offset) == 1 && file_read(f, &b, 1) == 1;
}

// The file's length below `limit`, found by reads alone (the file services
// tell no sizes): every offset before it holds a byte, none from it on.
uint32_t length_below(int16_t f, uint32_t limit) {
    uint32_t low = 0, high = limit;
    while (low < high) {
        uint32_t middle = low + (high - low) / 2;
        if (byte_at(f, middle))
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

// What is wrong with the open file; -1 for nothing.
int16_t fault_of(int16_t f, uint32_t& detail) {
    if (!byte_at(f, content_file_size - 1)) {
        detail = length_below(f, content_file_size - 1);
        return news_book_short;
    }
    if (byte_at(f, content_file_size)) return news_book_long;
    static uint8_t header[content_header_size];
    if (file_seek(f, 0) != 1 || file_read(f, header, content_header_size) != content_header_size)
        return news_book_short;
    if (std::memcmp(header, content_magic, sizeof content_magic - 1) != 0) return news_book_foreign;
    if (content_crc32(header, header_self_crc_at) != le32(header + header_self_crc_at)) return news_book_damaged;
    bool ours = le32(header + header_version_at) == content_version &&
                le32(header + header_entries_at) == static_cast<uint32_t>(size_entries);
    for (int i = 0; ours && i < size_entries; ++i) ours = le32(header + header_sizes_at + 4 * i) == size_table[i];
    if (!ours) return news_book_other;
    items_expected = le32(header + header_crc_at);
    return -1;
}

}  // namespace

bool check_content_file() {
    items_pending = false;
    int16_t f = file_open(content_file_name);
    if (f == no_file) {
        announce_file(content_file_name, news_book_missing);
        return false;
    }
    uint32_t detail = 0;
    int16_t news = fault_of(f, detail);
    file_close(f);
    if (news >= 0) {
        announce_file(content_file_name, news, detail);
        return true;
    }
    items_pending = true;
    items_crc = 0;
    items_next = text_area_base;
    return true;
}

bool check_content_items_step() {
    if (!items_pending) return false;
    static uint8_t chunk[65536];
    constexpr uint32_t step_bytes = 16 * sizeof chunk;
    int16_t f = file_open(content_file_name);
    bool whole = f != no_file && file_seek(f, items_next) == 1;
    for (uint32_t done = 0; whole && done < step_bytes && items_next < content_file_size;) {
        uint32_t want = content_file_size - items_next;
        if (want > sizeof chunk) want = sizeof chunk;
        whole = file_read(f, chunk, want) == want;
        items_crc = content_crc32(chunk, want, items_crc);
        items_next += want;
        done += want;
    }
    file_close(f);
    if (whole && items_next < content_file_size) return true;
    items_pending = false;
    // A file that changed under the look (cut since the start) is the
    // start-up check's news, which the next start gives.
    if (whole && items_crc != items_expected) announce_file(content_file_name, news_book_damaged, 1);
    return false;
}
