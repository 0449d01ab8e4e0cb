// The window's decisions that need no window: keys to DOS bytes, typed text
// to the book's encoding, the scaled layout, window pixels back to the
// pointer, and text mode on the terminal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <SDL_keyboard.h>

#include "platform/sdl/keymap.h"
#include "platform/sdl/layout.h"
#include "platform/sdl/terminal.h"

namespace {

using namespace sdl_backend;

std::vector<int> bytes_of(const dos_key& k) { return std::vector<int>(k.bytes, k.bytes + k.count); }

TEST(WindowKeys, KeysGiveTheBytesOfADosKeyboard) {
    const uint16_t none = KMOD_NONE, shift = KMOD_LSHIFT, ctrl = KMOD_LCTRL, alt = KMOD_LALT, num = KMOD_NUM;
    const struct {
        SDL_Keycode key;
        uint16_t mod;
        std::vector<int> bytes;
    } rows[] = {
        {SDLK_RETURN, none, {13}},      {SDLK_KP_ENTER, num, {13}},     {SDLK_ESCAPE, none, {27}},
        {SDLK_BACKSPACE, none, {8}},    {SDLK_TAB, none, {9}},          {SDLK_F1, none, {0, 59}},
        {SDLK_F2, none, {0, 60}},       {SDLK_F10, none, {0, 68}},      {SDLK_HOME, none, {0, 71}},
        {SDLK_UP, none, {0, 72}},       {SDLK_PAGEUP, none, {0, 73}},   {SDLK_LEFT, none, {0, 75}},
        {SDLK_RIGHT, none, {0, 77}},    {SDLK_END, none, {0, 79}},      {SDLK_DOWN, none, {0, 80}},
        {SDLK_PAGEDOWN, none, {0, 81}}, {SDLK_INSERT, none, {0, 82}},   {SDLK_DELETE, none, {0, 83}},
        {SDLK_LEFT, ctrl, {0, 115}},    {SDLK_RIGHT, ctrl, {0, 116}},   {SDLK_F2, alt, {0, 105}},
        {SDLK_F2, KMOD_RALT, {0, 105}}, {SDLK_F1, shift, {0, 84}},      {SDLK_F10, ctrl, {0, 103}},
        {SDLK_UP, shift, {0, 72}},      {SDLK_ESCAPE, shift, {27}},     {SDLK_TAB, shift, {0, 15}},
        {SDLK_a, ctrl, {1}},            {SDLK_z, KMOD_RCTRL, {26}},     {SDLK_s, ctrl | shift, {19}},
        {SDLK_KP_8, none, {0, 72}},     {SDLK_KP_3, none, {0, 81}},     {SDLK_KP_PERIOD, none, {0, 83}},
    };
    for (const auto& r : rows) {
        dos_key k = key_to_dos(r.key, r.mod);
        EXPECT_EQ(bytes_of(k), r.bytes) << SDL_GetKeyName(r.key) << " mod " << r.mod;
        EXPECT_TRUE(k.consumed) << SDL_GetKeyName(r.key);
    }
}

TEST(WindowKeys, CharacterKeysAreLeftToTextInput) {
    const struct {
        SDL_Keycode key;
        uint16_t mod;
        bool consumed;
    } rows[] = {
        {SDLK_s, KMOD_NONE, false},          {SDLK_s, KMOD_LSHIFT, false},   {SDLK_SPACE, KMOD_NONE, false},
        {SDLK_KP_8, KMOD_NUM, false},        {SDLK_q, KMOD_RALT, false},     // AltGr types characters
        {SDLK_v, KMOD_LCTRL | KMOD_RALT, false},
        {SDLK_s, KMOD_LALT, true},           {SDLK_1, KMOD_LCTRL, true},     // nothing, and no text either
        {SDLK_F11, KMOD_NONE, false},
    };
    for (const auto& r : rows) {
        dos_key k = key_to_dos(r.key, r.mod);
        EXPECT_EQ(k.count, 0) << SDL_GetKeyName(r.key);
        EXPECT_EQ(k.consumed, r.consumed) << SDL_GetKeyName(r.key) << " mod " << r.mod;
    }
}

TEST(WindowKeys, TypedTextBecomesTheBooksEncoding) {
    const struct {
        const char* utf8;
        std::vector<uint8_t> bytes;
    } rows[] = {
        {"s", {'s'}},
        {" ", {' '}},
        {"\xc5\x91\xc5\xb1\xc5\x90\xc5\xb0", {0x93, 0x96, 0xA7, 0x98}},  // ő ű Ő Ű
        {"\xc3\xa1\xc3\xa9\xc3\xad\xc3\xb3\xc3\xb6\xc3\xba\xc3\xbc", {0xA0, 0x82, 0xA1, 0xA2, 0x94, 0xA3, 0x81}},
        {"\xe2\x82\xac", {}},          // the euro sign is not in the encoding
        {"a\xff\x80z", {'a', 'z'}},    // broken UTF-8 is skipped
        {"\xc5", {}},                  // cut short
        {"\xf0\x9f\x98\x80!", {'!'}},  // four bytes, no place in the encoding
        {"\t\x7f", {}},
    };
    for (const auto& r : rows) {
        uint8_t out[32];
        size_t n = text_to_dos(r.utf8, out, sizeof out);
        EXPECT_EQ(std::vector<uint8_t>(out, out + n), r.bytes) << r.utf8;
    }
    uint8_t two[2];
    EXPECT_EQ(text_to_dos("abcdef", two, sizeof two), 2u);
}

TEST(WindowLayout, LargestWholeScaleThatFitsCentred) {
    const struct {
        int w, h, scale, left, top;
    } rows[] = {
        {640, 480, 1, 0, 0},     {1280, 960, 2, 0, 0},    {1280, 1024, 2, 0, 32},   {1920, 1080, 2, 320, 60},
        {1919, 1440, 2, 319, 240}, {3840, 2160, 4, 640, 120}, {800, 600, 1, 80, 60},  {600, 400, 1, -20, -40},
    };
    for (const auto& r : rows) {
        view_layout l = fit_screen(r.w, r.h);
        EXPECT_EQ(l.scale, r.scale) << r.w << "x" << r.h;
        EXPECT_EQ(l.left, r.left) << r.w << "x" << r.h;
        EXPECT_EQ(l.top, r.top) << r.w << "x" << r.h;
    }
}

TEST(WindowLayout, WindowPixelsMapToThePointerWithinTheProgramsRange) {
    const view_layout l{2, 320, 60};
    const driver_range range{0, 630, 0, 460};
    const struct {
        int wx, wy, x, y;
    } rows[] = {
        {320, 60, 0, 0},      {321, 61, 0, 0},     {322, 62, 1, 1},     {519, 461, 99, 200},
        {319, 59, 0, 0},      {0, 0, 0, 0},        {-50, -50, 0, 0},    {1599, 1019, 630, 460},
        {1580, 980, 630, 460}, {1579, 979, 629, 459}, {5000, 300, 630, 120},
    };
    for (const auto& r : rows) {
        driver_point p = window_to_driver(r.wx, r.wy, l, range);
        EXPECT_EQ(p.x, r.x) << r.wx << "," << r.wy;
        EXPECT_EQ(p.y, r.y) << r.wx << "," << r.wy;
    }
    driver_point p = window_to_driver(700, 500, {1, 0, 0}, {100, 200, 300, 400});
    EXPECT_EQ(p.x, 200);
    EXPECT_EQ(p.y, 400);
    // Left of and above the screen rounds down, which shows when the range
    // goes below zero.
    p = window_to_driver(99, 97, {2, 100, 100}, {-10, 10, -10, 10});
    EXPECT_EQ(p.x, -1);
    EXPECT_EQ(p.y, -2);
}

TEST(WindowLayout, DrawingRepeatsEachPixelAndStaysInsideTheTarget) {
    std::vector<uint8_t> screen(640 * 480, 0);
    screen[0] = 1;
    screen[640 * 479 + 639] = 2;
    uint32_t colours[256] = {};
    colours[0] = 0x10;
    colours[1] = 0x11;
    colours[2] = 0x22;

    // Scale 2 with a border: the corner pixels land as 2x2 blocks, the border is untouched.
    const int w = 1300, h = 980;
    std::vector<uint32_t> target(size_t(w) * h, 0xDEAD);
    draw_scaled(screen.data(), colours, fit_screen(w, h), target.data(), w, h, w);
    auto at = [&](int x, int y) { return target[size_t(y) * w + size_t(x)]; };
    EXPECT_EQ(at(9, 9), 0xDEADu);
    EXPECT_EQ(at(10, 10), 0x11u);
    EXPECT_EQ(at(11, 11), 0x11u);
    EXPECT_EQ(at(12, 10), 0x10u);
    EXPECT_EQ(at(1288, 968), 0x22u);
    EXPECT_EQ(at(1289, 969), 0x22u);
    EXPECT_EQ(at(1290, 970), 0xDEADu);

    // A target smaller than the screen (a negative offset) gets the middle
    // part and nothing outside it; AddressSanitizer watches the bounds.
    std::vector<uint32_t> small(size_t(600) * 400, 0xDEAD);
    draw_scaled(screen.data(), colours, fit_screen(600, 400), small.data(), 600, 400, 600);
    for (uint32_t v : small) ASSERT_EQ(v, 0x10u);
}

TEST(WindowTerminal, ConsoleBytesBecomeUtf8WithZerosAsSpaces) {
    const uint8_t bytes[] = {'A', 0x93, '\n', 0x00, 0x00, 'z', 0x0D, 0x0A, 0x01, 0xDB};
    EXPECT_EQ(console_to_utf8(bytes, sizeof bytes), "A\xc5\x91\n  z\r\n\xe2\x98\xba\xe2\x96\x88");
}

}  // namespace
