// SPDX-License-Identifier: MIT
// The checksum of the content file's header and items: CRC-32 with the
// polynomial of zlib and PNG. The builder writes it; the reader checks it.
// Header-only, so that both share the one definition.
#ifndef LAPOZO_CONTENT_CHECKSUM_H
#define LAPOZO_CONTENT_CHECKSUM_H

#include <cstddef>
#include <cstdint>

namespace checksum_detail {
struct crc_table {
    uint32_t entry[256];
    constexpr crc_table() : entry() {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            entry[i] = c;
        }
    }
};
inline constexpr crc_table crc{};
}  // namespace checksum_detail

// The checksum of size bytes, going on from the checksum of the bytes
// before them (0 for none).
inline uint32_t content_crc32(const uint8_t* data, size_t size, uint32_t crc = 0) {
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) crc = checksum_detail::crc.entry[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

#endif
