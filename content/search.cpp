// SPDX-License-Identifier: MIT
#include "content/search.h"

namespace {

// U+00C0..U+017F folded: the base letter in lower case; æ ð þ œ ĳ in lower
// case; × ÷ ß as they are.
constexpr uint16_t latin_fold[0x180 - 0xC0] = {
    0x0061, 0x0061, 0x0061, 0x0061, 0x0061, 0x0061, 0x00E6, 0x0063,  // U+00C0
    0x0065, 0x0065, 0x0065, 0x0065, 0x0069, 0x0069, 0x0069, 0x0069,  // U+00C8
    0x00F0, 0x006E, 0x006F, 0x006F, 0x006F, 0x006F, 0x006F, 0x00D7,  // U+00D0
    0x006F, 0x0075, 0x0075, 0x0075, 0x0075, 0x0079, 0x00FE, 0x00DF,  // U+00D8
    0x0061, 0x0061, 0x0061, 0x0061, 0x0061, 0x0061, 0x00E6, 0x0063,  // U+00E0
    0x0065, 0x0065, 0x0065, 0x0065, 0x0069, 0x0069, 0x0069, 0x0069,  // U+00E8
    0x00F0, 0x006E, 0x006F, 0x006F, 0x006F, 0x006F, 0x006F, 0x00F7,  // U+00F0
    0x006F, 0x0075, 0x0075, 0x0075, 0x0075, 0x0079, 0x00FE, 0x0079,  // U+00F8
    0x0061, 0x0061, 0x0061, 0x0061, 0x0061, 0x0061, 0x0063, 0x0063,  // U+0100
    0x0063, 0x0063, 0x0063, 0x0063, 0x0063, 0x0063, 0x0064, 0x0064,  // U+0108
    0x0064, 0x0064, 0x0065, 0x0065, 0x0065, 0x0065, 0x0065, 0x0065,  // U+0110
    0x0065, 0x0065, 0x0065, 0x0065, 0x0067, 0x0067, 0x0067, 0x0067,  // U+0118
    0x0067, 0x0067, 0x0067, 0x0067, 0x0068, 0x0068, 0x0068, 0x0068,  // U+0120
    0x0069, 0x0069, 0x0069, 0x0069, 0x0069, 0x0069, 0x0069, 0x0069,  // U+0128
    0x0069, 0x0069, 0x0133, 0x0133, 0x006A, 0x006A, 0x006B, 0x006B,  // U+0130
    0x006B, 0x006C, 0x006C, 0x006C, 0x006C, 0x006C, 0x006C, 0x006C,  // U+0138
    0x006C, 0x006C, 0x006C, 0x006E, 0x006E, 0x006E, 0x006E, 0x006E,  // U+0140
    0x006E, 0x006E, 0x006E, 0x006E, 0x006F, 0x006F, 0x006F, 0x006F,  // U+0148
    0x006F, 0x006F, 0x0153, 0x0153, 0x0072, 0x0072, 0x0072, 0x0072,  // U+0150
    0x0072, 0x0072, 0x0073, 0x0073, 0x0073, 0x0073, 0x0073, 0x0073,  // U+0158
    0x0073, 0x0073, 0x0074, 0x0074, 0x0074, 0x0074, 0x0074, 0x0074,  // U+0160
    0x0075, 0x0075, 0x0075, 0x0075, 0x0075, 0x0075, 0x0075, 0x0075,  // U+0168
    0x0075, 0x0075, 0x0075, 0x0075, 0x0077, 0x0077, 0x0079, 0x0079,  // U+0170
    0x0079, 0x007A, 0x007A, 0x007A, 0x007A, 0x007A, 0x007A, 0x0073,  // U+0178
};

constexpr uint32_t replacement = 0xFFFD;

// The code point at p (never past end), p moved past it; a byte that does
// not begin a whole sequence is U+FFFD and one byte long.
uint32_t next_code_point(const char*& p, const char* end) {
    uint8_t b = static_cast<uint8_t>(*p++);
    if (b < 0x80) return b;
    int more = b >= 0xF0 && b < 0xF5 ? 3 : b >= 0xE0 ? 2 : b >= 0xC2 && b < 0xE0 ? 1 : -1;
    if (more < 0 || end - p < more) return replacement;
    uint32_t c = b & (0x3F >> more);
    for (int i = 0; i < more; ++i) {
        uint8_t t = static_cast<uint8_t>(p[i]);
        if ((t & 0xC0) != 0x80) return replacement;
        c = c << 6 | (t & 0x3F);
    }
    if ((more == 2 && c < 0x800) || (more == 3 && (c < 0x10000 || c > 0x10FFFF)) || (c >= 0xD800 && c < 0xE000))
        return replacement;
    p += more;
    return c;
}

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

uint32_t fold_code_point(uint32_t c) {
    if (c >= 'A' && c <= 'Z') return c + 0x20;
    if (c >= 0xC0 && c < 0x180) return latin_fold[c - 0xC0];
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 0x20;
    return c;
}

int32_t find_folded(const char* text, uint32_t length, uint32_t from, const char* word, uint32_t word_length) {
    if (!text || !word || word_length == 0 || from >= length) return -1;
    const char* end = text + length;
    const char* word_end = word + word_length;
    const char* w = word;
    const uint32_t first = fold_code_point(next_code_point(w, word_end));
    const char* rest = w;
    for (const char* s = text + from; s < end;) {
        // Most of the text is ASCII that cannot begin a match: one byte
        // compared, nothing decoded.
        uint8_t b = static_cast<uint8_t>(*s);
        if (b < 0x80 && (b >= 'A' && b <= 'Z' ? b + 0x20u : b) != first) {
            ++s;
            continue;
        }
        const char* t = s;
        bool here = fold_code_point(next_code_point(t, end)) == first;
        for (w = rest; here && w < word_end;)
            here = t < end && fold_code_point(next_code_point(t, end)) == fold_code_point(next_code_point(w, word_end));
        if (here) return static_cast<int32_t>(s - text);
        next_code_point(s, end);
    }
    return -1;
}

int32_t match_query(const char* text, uint32_t length, const char* query) {
    if (!query) return -1;
    int32_t first = -1;
    bool any = false;
    for (const char* q = query; *q;) {
        while (*q && blank(*q)) ++q;
        const char* word = q;
        while (*q && !blank(*q)) ++q;
        if (q == word) break;
        int32_t at = find_folded(text, length, 0, word, static_cast<uint32_t>(q - word));
        if (at < 0) return -1;
        if (!any) first = at;
        any = true;
    }
    return any ? first : -1;
}
