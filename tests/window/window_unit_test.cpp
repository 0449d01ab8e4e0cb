// SPDX-License-Identifier: MIT
// The window's decisions that need no window: keys to DOS bytes, typed text
// to the book's encoding, the enlarged screen, the remembered window, and
// text mode on the terminal. (Its mouse events reach the driver through the
// input queue every backend shares: tests/platform_input_queue_test.cpp.)
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include <string>
#include <vector>

#include <SDL_keyboard.h>

#include "platform/contrast.h"
#include "platform/sdl/keymap.h"
#include "platform/sdl/layout.h"
#include "platform/sdl/window_state.h"
#include "platform/sdl/x_errors.h"
#include "platform/surface.h"
#include "platform/sdl/terminal.h"
#include "tests/harness.h"
#include "tests/scratch_folder.h"

namespace {

using namespace sdl_backend;

std::vector<int> bytes_of(const platform::dos_key& k) { return std::vector<int>(k.bytes, k.bytes + k.count); }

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
        key_press k = key_to_dos(r.key, r.mod);
        EXPECT_EQ(bytes_of(k.key), r.bytes) << SDL_GetKeyName(r.key) << " mod " << r.mod;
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
        key_press k = key_to_dos(r.key, r.mod);
        EXPECT_EQ(k.key.count, 0) << SDL_GetKeyName(r.key);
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
    draw_scaled(screen.data(), colours, {2, 10, 10}, target.data(), w, h, w);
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
    draw_scaled(screen.data(), colours, {1, -20, -40}, small.data(), 600, 400, 600);
    for (uint32_t v : small) ASSERT_EQ(v, 0x10u);
}

// High contrast as the window shows an article page: the UI's colours
// brighter, the pictures' as they were, and a colour the program blacks
// (the page drawn out of sight) still black.
TEST(WindowLayout, HighContrastChangesOnlyTheColoursOfTheUiAndByColour) {
    run_result r = run_book("open 4\n");
    ASSERT_EQ(r.result.status, 3);
    std::vector<uint8_t> screen(platform::screen(), platform::screen() + 640 * 480);
    std::vector<uint8_t> dac(platform::dac(), platform::dac() + 768);
    uint8_t plain[768], high[768];
    platform::shown_colours(dac.data(), false, plain);
    platform::shown_colours(dac.data(), true, high);
    for (int i = 0; i < 768; ++i) ASSERT_EQ(plain[i], platform::dac_to_8bit(dac[i])) << i;
    for (int i = 3 * first_picture_colour; i < 768; ++i) ASSERT_EQ(high[i], plain[i]) << i;
    EXPECT_EQ(std::vector<uint8_t>(high, high + 3), std::vector<uint8_t>(3, 0));  // the background stays black
    for (int e = 1; e < first_picture_colour; ++e) {
        EXPECT_GE(platform::contrast_to_black(high + 3 * e), 12.0) << e;
        EXPECT_GT(platform::contrast_to_black(high + 3 * e), platform::contrast_to_black(plain + 3 * e)) << e;
    }
    // Entries of one colour show alike; text and its highlight stay apart.
    EXPECT_EQ(std::vector<uint8_t>(high + 3, high + 9), std::vector<uint8_t>(high + 12, high + 18));
    EXPECT_NE(std::vector<uint8_t>(high + 3, high + 6), std::vector<uint8_t>(high + 6, high + 9));

    // The page's text shows in the bright colour; blacked, it shows black.
    uint32_t colours[256];
    for (int i = 0; i < 256; ++i)
        colours[i] = uint32_t(high[3 * i]) << 16 | uint32_t(high[3 * i + 1]) << 8 | high[3 * i + 2];
    std::vector<uint32_t> shown(640 * 480);
    draw_scaled(screen.data(), colours, {1, 0, 0}, shown.data(), 640, 480, 640);
    size_t glyph = 0;
    while (glyph < screen.size() && screen[glyph] != 4) ++glyph;
    ASSERT_LT(glyph, screen.size());
    EXPECT_EQ(shown[glyph], colours[4]);
    for (size_t k = 0; k < screen.size(); ++k) ASSERT_EQ(shown[k], colours[screen[k]]) << k;
    for (int c = 12; c < 18; ++c) dac[c] = 0;
    uint8_t hidden[768];
    platform::shown_colours(dac.data(), true, hidden);
    EXPECT_EQ(std::vector<uint8_t>(hidden + 12, hidden + 18), std::vector<uint8_t>(6, 0));
}

TEST(WindowTerminal, ConsoleBytesBecomeUtf8WithZerosAsSpaces) {
    const uint8_t bytes[] = {'A', 0x93, '\n', 0x00, 0x00, 'z', 0x0D, 0x0A, 0x01, 0xDB};
    EXPECT_EQ(console_to_utf8(bytes, sizeof bytes), "A\xc5\x91\n  z\r\n\xe2\x98\xba\xe2\x96\x88");
}

// ---- the remembered window ---------------------------------------------------------

class WindowState : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder_.made()); }
    void write(const std::string& name, const std::string& text) {
        std::ofstream(dir_ + "/" + name, std::ios::binary) << text;
    }
    scratch_folder folder_{"window-state"};
    const std::string dir_ = folder_.path();
};

TEST_F(WindowState, WrittenFileReadsBackAndMakesItsFolders) {
    std::string path = dir_ + "/config/lapozo/window";
    window_state s;
    std::string why;
    EXPECT_EQ(read_window_state(path, s, why), read_status::missing);
    const window_state cases[] = {{1279, 959, 10, -20, false}, {640, 480, 0, 0, true}};
    for (const window_state& w : cases) {
        ASSERT_TRUE(write_window_state(path, w, why)) << why;
        window_state r;
        ASSERT_EQ(read_window_state(path, r, why), read_status::read) << why;
        EXPECT_EQ(r.width, w.width);
        EXPECT_EQ(r.height, w.height);
        EXPECT_EQ(r.x, w.x);
        EXPECT_EQ(r.y, w.y);
        EXPECT_EQ(r.fullscreen, w.fullscreen);
    }
    // Nothing but the file itself is left in the folder.
    EXPECT_EQ(std::system(("test $(ls -A '" + dir_ + "/config/lapozo' | wc -l) -eq 1").c_str()), 0);
}

TEST_F(WindowState, DamagedFilesAreRefusedWithAReason) {
    const char* good = "size 800 600\nposition 1 2\nfullscreen no\n";
    const struct {
        const char* what;
        std::string text;
    } rows[] = {
        {"empty", ""},
        {"a line missing", "size 800 600\nposition 1 2\n"},
        {"not a number", "size 800 six\nposition 1 2\nfullscreen no\n"},
        {"too large", "size 99999999 600\nposition 1 2\nfullscreen no\n"},
        {"zero", "size 0 600\nposition 1 2\nfullscreen no\n"},
        {"a word too many", "size 800 600 7\nposition 1 2\nfullscreen no\n"},
        {"not yes or no", "size 800 600\nposition 1 2\nfullscreen 1\n"},
        {"unknown line", std::string(good) + "colour blue\n"},
        {"binary", std::string("size \x01\xff\0 600\n", 13)},
        {"huge", std::string(good) + std::string(100000, '#')},
    };
    for (const auto& r : rows) {
        write("window", r.text);
        window_state s{1, 2, 3, 4, true};
        std::string why;
        EXPECT_EQ(read_window_state(dir_ + "/window", s, why), read_status::damaged) << r.what;
        EXPECT_FALSE(why.empty()) << r.what;
        EXPECT_EQ(s.width, 1) << r.what << ": left alone";
    }
    write("window", std::string("# a comment\n\n") + good);
    window_state s;
    std::string why;
    EXPECT_EQ(read_window_state(dir_ + "/window", s, why), read_status::read) << why;
    // A folder or a pipe in its place is refused without waiting on it.
    ASSERT_EQ(::mkdir((dir_ + "/folder").c_str(), 0700), 0);
    EXPECT_EQ(read_window_state(dir_ + "/folder", s, why), read_status::damaged);
    ASSERT_EQ(::mkfifo((dir_ + "/pipe").c_str(), 0600), 0);
    EXPECT_EQ(read_window_state(dir_ + "/pipe", s, why), read_status::damaged);
    // Where the folder cannot be made, writing fails with a reason.
    write("plain", "x");
    EXPECT_FALSE(write_window_state(dir_ + "/plain/lapozo/window", s, why));
    EXPECT_FALSE(why.empty());
}

TEST(WindowStatePath, ConfigHomeThenHomeAndNeverARelativeOne) {
    const char* old_config = std::getenv("XDG_CONFIG_HOME");
    const char* old_home = std::getenv("HOME");
    std::string saved_config = old_config ? old_config : "", saved_home = old_home ? old_home : "";
    const struct {
        const char* config;
        const char* home;
        const char* path;
    } rows[] = {
        {"/c", "/h", "/c/lapozo/window"},
        {nullptr, "/h", "/h/.config/lapozo/window"},
        {"relative", "/h", "/h/.config/lapozo/window"},
        {"", "/h", "/h/.config/lapozo/window"},
        {nullptr, nullptr, ""},
    };
    for (const auto& r : rows) {
        if (r.config) ::setenv("XDG_CONFIG_HOME", r.config, 1);
        else ::unsetenv("XDG_CONFIG_HOME");
        if (r.home) ::setenv("HOME", r.home, 1);
        else ::unsetenv("HOME");
        EXPECT_EQ(window_state_path(), r.path) << (r.config ? r.config : "(unset)");
    }
    if (old_config) ::setenv("XDG_CONFIG_HOME", saved_config.c_str(), 1);
    else ::unsetenv("XDG_CONFIG_HOME");
    if (old_home) ::setenv("HOME", saved_home.c_str(), 1);
    else ::unsetenv("HOME");
}

TEST(WindowXErrors, AWindowGoneIsNewsOnlyWhileTheReaderStillHasOne) {
    const int bad_window = 3, bad_alloc = 11;  // the X protocol's error codes
    sdl_backend::window_closed(false);
    EXPECT_TRUE(sdl_backend::worth_noting(bad_window));
    sdl_backend::window_closed(true);
    EXPECT_FALSE(sdl_backend::worth_noting(bad_window));  // late word on the window just destroyed
    EXPECT_TRUE(sdl_backend::worth_noting(bad_alloc));
    sdl_backend::window_closed(false);  // a window of its own again
    EXPECT_TRUE(sdl_backend::worth_noting(bad_window));
}

}  // namespace
