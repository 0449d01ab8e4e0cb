// SPDX-License-Identifier: MIT
// SHA-256, for the edition's identity: the builder names an edition by the
// first 12 hex digits of its content file's hash, and the window hashes the
// content file in its folder to know which edition a remembered place
// belongs to. A leaf: no state, no allocation, no platform call.
#ifndef LAPOZO_PLATFORM_SHA256_H
#define LAPOZO_PLATFORM_SHA256_H

#include <cstddef>
#include <cstdint>

struct sha256_state {
    uint32_t h[8];
    uint64_t length;      // bytes hashed so far
    uint8_t block[64];    // the block being filled
    size_t filled;
};

void sha256_begin(sha256_state& s);
void sha256_add(sha256_state& s, const void* bytes, size_t count);
void sha256_end(sha256_state& s, uint8_t digest[32]);

// The digest's first `digits` hex digits (lower case, at most 64) and a
// closing zero into out.
void sha256_hex(const uint8_t digest[32], int digits, char* out);

// The edition's name: the first 12 hex digits of the bytes' SHA-256.
constexpr int edition_hash_digits = 12;
void edition_hash(const void* bytes, size_t count, char out[edition_hash_digits + 1]);

#endif
