// SPDX-License-Identifier: MIT
// The book's encoding is kept as two hand-written tables, one per direction;
// they must stay each other's inverse.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/encoding.h"

namespace {

// The one code point of s, or -1 when it holds none, more, or a bad sequence.
int32_t only_code_point(const char* s) {
    if (!*s) return -1;
    int32_t cp = utf8_next(s);
    return *s ? -1 : cp;
}

TEST(Encoding, EveryPrintableByteComesBackFromItsCharacter) {
    for (int b = 0x20; b <= 0xFF; ++b) {
        if (b == 0x7F) continue;  // a control character in text, drawn as a house
        int32_t cp = only_code_point(byte_to_utf8[b]);
        ASSERT_GE(cp, 0x20) << "byte " << b << " is not one character";
        EXPECT_EQ(unicode_to_byte(static_cast<uint32_t>(cp)), b) << "byte " << b << " U+" << std::hex << cp;
    }
}

TEST(Encoding, EveryCharacterWithAByteIsThatBytesCharacter) {
    int mapped = 0;
    for (uint32_t cp = 0x20; cp <= 0xFFFF; ++cp) {
        int b = unicode_to_byte(cp);
        if (b < 0 || cp == 0x7F) continue;
        ++mapped;
        EXPECT_EQ(only_code_point(byte_to_utf8[b]), static_cast<int32_t>(cp)) << "U+" << std::hex << cp;
    }
    EXPECT_EQ(mapped, 0x100 - 0x20 - 1);  // one character for every printable byte, none twice
    for (uint32_t cp : {0x110000u, 0xFFFFFFFFu, 0x20ACu /* euro */, 0x2013u /* en dash */})
        EXPECT_EQ(unicode_to_byte(cp), -1) << std::hex << cp;
}

TEST(Encoding, ControlBytesStandForThemselvesAndShowAPicture) {
    EXPECT_STREQ(byte_to_utf8[0], "");
    for (int b = 1; b < 0x20; ++b) {
        EXPECT_EQ(unicode_to_byte(static_cast<uint32_t>(b)), b);
        EXPECT_GT(only_code_point(byte_to_utf8[b]), 0x7F) << "byte " << b;
    }
    EXPECT_EQ(unicode_to_byte(0x7F), 0x7F);
}

TEST(Encoding, HungarianLettersSitAtTheirPlaces) {
    const struct {
        const char* letter;
        int byte;
    } rows[] = {{"á", 0xA0}, {"é", 0x82}, {"í", 0xA1}, {"ó", 0xA2}, {"ö", 0x94}, {"ő", 0x93}, {"ú", 0xA3},
                {"ü", 0x81}, {"ű", 0x96}, {"Á", 0x8F}, {"É", 0x90}, {"Í", 0x8D}, {"Ó", 0x95}, {"Ö", 0x99},
                {"Ő", 0xA7}, {"Ú", 0x97}, {"Ü", 0x9A}, {"Ű", 0x98}};
    for (const auto& r : rows) {
        EXPECT_STREQ(byte_to_utf8[r.byte], r.letter);
        EXPECT_EQ(unicode_to_byte(static_cast<uint32_t>(only_code_point(r.letter))), r.byte) << r.letter;
    }
}

}  // namespace
