// SPDX-License-Identifier: MIT
// The scripted runner in-process: when script lines take effect, clicks,
// typed-ahead keys, dumps and exit statuses, on a small program that waits
// for input the way the book's screens do.
#include <gtest/gtest.h>
#include <dirent.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/kit.h"
#include "platform/surface.h"
#include "tests/scratch_folder_test.h"

namespace {

// ---- the small program --------------------------------------------------------

constexpr int16_t pointer_colour = 2, mark_colour = 9, tally_colour = 1;
// Emptied when small_program starts, so after headless_run returns it holds the events of the
// latest run alone. The tests can read it because the program runs in their own process.
std::vector<std::string> g_log;
// What mouse_reset answered: 0 when the script said "mouse off", and then wait_for_input takes
// keys alone.
uint16_t g_mouse = 0;

// One finished wait. For a key, code is the key's byte and x and y stay 0. For a click, code is
// the button mask as mouse_get_state gave it (1 left, 2 right) and x, y is where the press was
// seen.
struct input_event {
    bool key;
    uint16_t code;
    int16_t x, y;
};

// One wait: a pointer pixel while waiting, a mark while a button is held,
// a waiting key wins over a click.
input_event wait_for_input() {
    // While drawn is true, the pixel at dx, dy shows the pointer and under keeps the colour it
    // covers. Each path that moves the pointer or leaves the wait has to put under back first, or
    // a stray pointer pixel stays in later dumps.
    bool drawn = false;
    int16_t dx = 0, dy = 0, under = 0;
    int16_t x = 0, y = 0;
    uint16_t buttons = 0;
    for (;;) {
        if (key_waiting()) break;
        // With no mouse there is no pointer to draw and no button to look at, so the wait rests
        // until a key comes.
        if (!g_mouse) {
            while (!key_waiting()) input_rest();
            break;
        }
        mouse_get_state(&x, &y, &buttons);
        if (buttons) {
            // The pointer has to go before under_mark is read. It sits on the clicked pixel, so
            // otherwise its own colour would be saved and put back as if it were the picture.
            if (drawn) put_pixel(1, under, dx, dy);
            drawn = false;
            int16_t under_mark = get_pixel(x, y);
            put_pixel(1, mark_colour, x, y);
            // mouse_get_state gives a mask but mouse_release_count wants a button number: 1
            // becomes 0, 2 becomes 1, and whatever else, such as 4, becomes 2.
            uint16_t button = buttons == 1 ? 0 : buttons == 2 ? 1 : 2;
            while (mouse_release_count(button) == 0) input_rest();
            // The mark goes before the next wait starts, which will save this same pixel under its
            // pointer. buttons still holds the mask read at the press, so the release does not
            // change what is returned.
            put_pixel(1, under_mark, x, y);
            break;
        }
        // A key may have come since the check at the top. Going round again leaves by that check,
        // without drawing or resting first.
        if (key_waiting()) continue;
        // A pointer that is missing or has moved is drawn, and then the loop reads the mouse again
        // instead of resting. It rests only once the screen agrees with the position just read,
        // which is why a dump taken at rest shows the pointer in its new place.
        if (!drawn || x != dx || y != dy) {
            if (drawn) put_pixel(1, under, dx, dy);
            under = get_pixel(x, y);
            put_pixel(1, pointer_colour, x, y);
            drawn = true;
            dx = x;
            dy = y;
        } else {
            input_rest();
        }
    }
    // Needed when a key ended the wait. The click path has already taken the pointer off and
    // cleared drawn.
    if (drawn) put_pixel(1, under, dx, dy);
    // Asked again after the loop because the loop that waits for a release does not look at keys.
    // A key typed while the button was held is returned here and the click is dropped.
    if (key_waiting()) {
        uint8_t c = read_key();
        // A first byte of 0 announces a two-byte key, and the second byte is its code. F1 comes as
        // 0, 59 and so is logged as 59, the same number as ';'.
        if (c == 0) c = read_key();
        return {true, c, 0, 0};
    }
    return {false, buttons, x, y};
}

// Keys tally along row 0 and clicks along row 1; 'q' ends with status 7.
void small_program() {
    g_log.clear();
    identify_adapter();
    set_mode_640x480();
    uint8_t palette[768] = {};
    // Three bytes to a colour, so colour 2 starts at byte 6. Colours 1 and 9 stay black like the
    // background, which does no harm because the tests compare pixel indexes and not what is seen.
    palette[3 * pointer_colour] = 63;
    palette[3 * pointer_colour + 1] = 1;
    palette[3 * pointer_colour + 2] = 32;
    load_palette(palette, 0, 255);
    // The reset comes before the ranges. The tests rely on both: the pointer starts at 320,240,
    // and a move to 5000,-3 ends at 630,0.
    g_mouse = mouse_reset();
    mouse_set_x_range(0, 630);
    mouse_set_y_range(0, 460);
    // The next free column in each tally row, so the number of coloured pixels in a row is the
    // number of events handled.
    int16_t keys = 0, clicks = 0;
    // Only 'q' leaves this loop from inside. A script that runs out first finds the program still
    // waiting, and the run then ends with status 3.
    for (;;) {
        input_event e = wait_for_input();
        if (e.key) {
            g_log.push_back("key " + std::to_string(e.code));
            // The key is logged before the exit and the tally comes after it, so a run ended by
            // 'q' has "key 113" in the log but no pixel for it.
            if (e.code == 'q') exit_program(7);
            put_pixel(1, tally_colour, keys++, 0);
        } else {
            g_log.push_back("click " + std::to_string(e.code) + " " + std::to_string(e.x) + "," + std::to_string(e.y));
            put_pixel(1, tally_colour, clicks++, 1);
        }
    }
}

// Reads keys only, echoing them to the console.
void echo_program() {
    for (;;) {
        uint8_t c = read_key();
        // Written before the test for 'q', so the closing 'q' is part of the console text too.
        console_write(&c, 1);
        if (c == 'q') exit_program(0);
    }
}

// ---- helpers ------------------------------------------------------------------

class Headless : public scratch_folder_test {
protected:
    // The platform's state outlives headless_run, and a test may compare it with the files after
    // the run. It is therefore reset here, between tests, and not when a run ends.
    void TearDown() override {
        scratch_folder_test::TearDown();
        platform::reset_state();
    }

    // A file that cannot be opened gives an empty string, the same as an empty file. Tests that
    // look into a dump check its size first or depend on pixel to throw.
    static std::string file(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // access follows links, so a link that leads nowhere counts as missing. Tests that ask about
    // the link itself use lstat.
    static bool exists(const std::string& name) { return access(name.c_str(), F_OK) == 0; }
    // Every name in the current folder, hidden ones too, sorted.
    static std::vector<std::string> names_here() {
        std::vector<std::string> names;
        DIR* d = opendir(".");
        if (!d) return names;
        while (dirent* e = readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
        closedir(d);
        // readdir promises no order, and the results are compared with lists written in sorted
        // order.
        std::sort(names.begin(), names.end());
        return names;
    }
    // An index dump is one byte per pixel, row after row, 640 to a row: pixel 30,40 is byte 40 *
    // 640 + 30 = 25630. at() throws on a dump that is too short, so a missing file fails the test
    // instead of reading past the end.
    static uint8_t pixel(const std::string& idx, int x, int y) {
        return static_cast<uint8_t>(idx.at(size_t(y) * 640 + size_t(x)));
    }

};

// ---- when lines take effect ---------------------------------------------------

TEST_F(Headless, DumpsAtRestShowThePointerWhereTheProgramDrawsIt) {
    headless_result r = headless_run("dump start\nmove 100 50\ndump moved\nmove 5000 -3\ndump clamped\n",
                                     small_program);
    // The script ran out while the program was still waiting for input.
    EXPECT_EQ(r.status, 3);
    std::string start = file("start.idx"), moved = file("moved.idx"), clamped = file("clamped.idx");
    // 640 * 480 pixels of one byte each.
    ASSERT_EQ(start.size(), 307200u);
    EXPECT_EQ(pixel(start, 320, 240), pointer_colour);  // the driver's reset centres it
    EXPECT_EQ(pixel(moved, 100, 50), pointer_colour);
    EXPECT_EQ(pixel(moved, 320, 240), 0);
    EXPECT_EQ(pixel(clamped, 630, 0), pointer_colour);  // the range the program set
}

// If press and release took effect together, mouse_get_state could find no button down and the
// click would be lost. The log shows both clicks with their buttons and places, so each press was
// held until the program saw it.
TEST_F(Headless, ClickReleasesOnlyAfterThePressWasRead) {
    headless_result r = headless_run("click 30 40\ndump after\nclick 50 60 right\n", small_program);
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(g_log, (std::vector<std::string>{"click 1 30,40", "click 2 50,60"}));
    std::string after = file("after.idx");
    EXPECT_EQ(pixel(after, 0, 1), tally_colour);
    EXPECT_EQ(pixel(after, 30, 40), pointer_colour);  // the next wait's pointer, the mark is gone
}

// The program rests inside its wait for the release, so "dump held" and "dump still" both find the
// mark. Key 'a' stays in the buffer until the button goes up, and then it is returned in place of
// the click.
TEST_F(Headless, HeldButtonRestsAndAKeyTypedMeanwhileWins) {
    headless_result r =
        headless_run("move 30 40\npress left\ndump held\nkey a\ndump still\nrelease left\ndump done\n", small_program);
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(pixel(file("held.idx"), 30, 40), mark_colour);
    EXPECT_EQ(pixel(file("still.idx"), 30, 40), mark_colour);
    EXPECT_EQ(g_log, (std::vector<std::string>{"key 97"}));
    EXPECT_EQ(pixel(file("done.idx"), 0, 0), tally_colour);
    // No click was tallied: the press gave way to the key.
    EXPECT_EQ(pixel(file("done.idx"), 0, 1), 0);
}

// Four names make six bytes: 97, then 0 59, then 0 80, then 59. The dump has to wait until the
// program has read them all and rests again.
TEST_F(Headless, TypedAheadKeysAreAllHandledBeforeTheNextLine) {
    headless_result r = headless_run("keys a f1 down ;\ndump typed\n", small_program);
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(g_log, (std::vector<std::string>{"key 97", "key 59", "key 80", "key 59"}));
    std::string typed = file("typed.idx");
    for (int x = 0; x < 4; ++x) EXPECT_EQ(pixel(typed, x, 0), tally_colour) << x;
    // Column 4 is empty, so the two-byte keys were counted once each.
    EXPECT_EQ(pixel(typed, 4, 0), 0);
}

// Status 7 is the program's own, given to exit_program, and not the 3 of a script that ran out.
TEST_F(Headless, ProgramStatusEndsTheRunAndLaterLinesAreNotCarriedOut) {
    headless_result r = headless_run("key q\ndump never\n", small_program);
    EXPECT_EQ(r.status, 7);
    EXPECT_FALSE(exists("never.idx"));
}

// Without a driver the program never asks for the mouse state, so nobody reads the press. The
// click must still finish, or the run would never reach "key q".
TEST_F(Headless, WithoutMouseDriverAClickStillEnds) {
    headless_result r = headless_run("mouse off\nclick 10 10\nmove 20 20\nkey q\n", small_program);
    EXPECT_EQ(r.status, 7);
    EXPECT_EQ(g_mouse, 0);
    EXPECT_EQ(g_log, (std::vector<std::string>{"key 113"}));
}

// echo_program never calls input_rest, so read_key on an empty buffer has to be a point where the
// next script lines take effect. Byte 105 is 'i', and the move between the keys leaves the text
// alone.
TEST_F(Headless, KeyReadOnAnEmptyBufferIsAtRest) {
    headless_result r = headless_run("key h\nbyte 105\nmove 3 3\nkeys space q\n", echo_program);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.console, "hi q");
    // Without a 'q' the script runs out inside read_key, which ends the run with 3 just as resting
    // does.
    EXPECT_EQ(headless_run("key h\n", echo_program).status, 3);
}

// Prints the three answers and exits without waiting for input, so scripts made of settings alone
// are enough to test it. Status 255 also shows that a large status comes through unchanged.
void report_adapter() {
    int16_t code = identify_adapter();
    int16_t mode = set_mode_640x480();
    uint16_t mouse = mouse_reset();
    std::string s = std::to_string(code) + " " + std::to_string(mode) + " " + std::to_string(mouse);
    console_print(s.c_str());
    delay_ms(60000);  // passes at once
    exit_program(255);
}

TEST_F(Headless, SettingsAnswerIdentificationAndMouseReset) {
    // Without settings the adapter code is 16 and a mouse is there. Adapter 0 also makes
    // set_mode_640x480 answer 0. The last row has a comment after the setting, an empty line and a
    // line of blanks, which are passed over.
    const struct {
        const char* script;
        const char* console;
    } rows[] = {
        {"", "16 1 65535"},
        {"adapter 0\n", "0 0 65535"},
        {"adapter 21\nmouse off\n", "21 1 0"},
        {"adapter 5 # a comment\n\n   \n", "5 1 65535"},
    };
    for (const auto& row : rows) {
        headless_result r = headless_run(row.script, report_adapter);
        EXPECT_EQ(r.status, 255) << row.script;
        EXPECT_EQ(r.console, row.console) << row.script;
    }
}

void returns_at_once() {}

// Returning counts as a normal end even though key 'a' was never read.
TEST_F(Headless, EntryThatReturnsEndsWithZero) { EXPECT_EQ(headless_run("key a\n", returns_at_once).status, 0); }

// ---- dumps --------------------------------------------------------------------

TEST_F(Headless, DumpFilesHoldIndexesSixBitDacAndRoundedColours) {
    headless_run("dump d\n", small_program);
    std::string idx = file("d.idx"), pal = file("d.pal");
    ASSERT_EQ(idx.size(), 307200u);
    ASSERT_EQ(pal.size(), 768u);
    // Colour 2 as small_program loaded it: 63, 1, 32, in the DAC's own range of 0 to 63 and not
    // scaled.
    EXPECT_EQ(pal.substr(6, 3), std::string("\x3f\x01\x20", 3));
    for (char c : pal) ASSERT_LE(static_cast<uint8_t>(c), 63);

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, "d.png"));
    EXPECT_EQ(image.width, 640u);
    EXPECT_EQ(image.height, 480u);
    // Read before format is overwritten below: at this point it still describes the file, which
    // must be in colour and not grey.
    EXPECT_EQ(image.format & PNG_FORMAT_FLAG_COLOR, unsigned(PNG_FORMAT_FLAG_COLOR));
    // Asks libpng for three bytes per pixel. PNG_IMAGE_SIZE works from this field, so it has to be
    // set before the buffer is made: 640 * 480 * 3 = 921600 bytes.
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
    // The screen's centre, where the untouched pointer stands, so this pixel has colour 2.
    const uint8_t* p = &rgb[(240 * 640 + 320) * 3];
    EXPECT_EQ(p[0], 255);  // 63
    EXPECT_EQ(p[1], 4);    // 1 * 255 / 63 = 4.05
    EXPECT_EQ(p[2], 130);  // 32 * 255 / 63 = 129.5
}

TEST_F(Headless, TwoRunsGiveTheSameOutputs) {
    const char* script = "move 7 8\ndump a\nclick 30 40\nkeys x y\ndump b\n";
    headless_result first = headless_run(script, small_program);
    // Read before the second run, which writes to the same six names. There is no reset between
    // the runs, so anything the first leaves behind and the second picks up would show as a
    // difference.
    std::string a = file("a.idx") + file("a.pal") + file("a.png"), b = file("b.idx") + file("b.pal") + file("b.png");
    headless_result second = headless_run(script, small_program);
    EXPECT_EQ(first.status, second.status);
    EXPECT_EQ(first.console, second.console);
    EXPECT_EQ(a, file("a.idx") + file("a.pal") + file("a.png"));
    EXPECT_EQ(b, file("b.idx") + file("b.pal") + file("b.png"));
}

// The run goes on past a dump it cannot write (later dumps may still be
// written), and its status says that not all of them were.
TEST_F(Headless, UnwritableDumpIsReportedWithItsLineAndTheRunEndsWithAStatusOfItsOwn) {
    // A folder under the dump's name: a file cannot be renamed over it.
    ASSERT_EQ(mkdir("taken.idx", 0755), 0);
    headless_result r = headless_run("dump ok\ndump no/such/dir/x\ndump taken\ndump later\nkey q\n", small_program);
    // 'q' would have ended this run with 7, but a failed dump outweighs the program's status.
    EXPECT_EQ(r.status, headless_output_failed);
    EXPECT_EQ(g_log, (std::vector<std::string>{"key 113"}));
    EXPECT_NE(r.error.find("line 2: cannot write no/such/dir/x.idx"), std::string::npos) << r.error;
    EXPECT_NE(r.error.find("line 3: cannot write taken.idx"), std::string::npos) << r.error;
    EXPECT_TRUE(exists("ok.png"));
    EXPECT_TRUE(exists("later.png"));
    struct stat st;
    ASSERT_EQ(lstat("taken.idx", &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // The full list shows more than the two failures: "dump taken" left no taken.pal or taken.png
    // once its first file failed, and no temporary file stayed.
    EXPECT_EQ(names_here(), (std::vector<std::string>{"later.idx", "later.pal", "later.png", "ok.idx", "ok.pal",
                                                       "ok.png", "taken.idx"}));
}

// A dump's name is replaced, whatever has it: a link is never followed (to
// a file or to where none is yet), a second name of a file (a hard link)
// keeps the file's bytes, and no temporary file is left.
TEST_F(Headless, DumpsReplaceWhatHasTheirNamesAndNeverWriteThroughIt) {
    // One case for each name of the dump: shot.idx links to a file, shot.pal links to nothing, and
    // shot.png is a second name of away/other.
    ASSERT_EQ(mkdir("away", 0755), 0);
    std::ofstream("away/victim", std::ios::binary) << "mine";
    std::ofstream("away/other", std::ios::binary) << "theirs";
    ASSERT_EQ(symlink("away/victim", "shot.idx"), 0);
    ASSERT_EQ(symlink("away/none", "shot.pal"), 0);
    ASSERT_EQ(link("away/other", "shot.png"), 0);
    headless_result r = headless_run("move 9 9\ndump shot\n", small_program);
    EXPECT_EQ(r.status, 3) << r.error;
    EXPECT_EQ(file("away/victim"), "mine");
    EXPECT_EQ(file("away/other"), "theirs");
    EXPECT_FALSE(exists("away/none"));
    for (const char* name : {"shot.idx", "shot.pal", "shot.png"}) {
        struct stat st;
        ASSERT_EQ(lstat(name, &st), 0) << name;
        EXPECT_TRUE(S_ISREG(st.st_mode)) << name;
        // One name only: the dump is a new file and no longer shares its bytes with away/other.
        EXPECT_EQ(st.st_nlink, 1u) << name;
    }
    // The script ends right after the dump, with the program at rest, so the platform's screen and
    // palette are still what the dump saw.
    EXPECT_EQ(file("shot.idx"), std::string(reinterpret_cast<const char*>(platform::screen()), 307200));
    EXPECT_EQ(file("shot.pal"), std::string(reinterpret_cast<const char*>(platform::dac()), 768));
    EXPECT_EQ(file("shot.png").substr(1, 3), "PNG");
    EXPECT_EQ(names_here(), (std::vector<std::string>{"away", "shot.idx", "shot.pal", "shot.png"}));
}

// A description is written like a dump: whole under its name, whatever had
// it replaced and never written through, a failure said with its line and
// the run's own status. Before the program says anything, the screen is in
// text mode.
TEST_F(Headless, DescriptionsAreWrittenWholeLikeDumps) {
    ASSERT_EQ(mkdir("away", 0755), 0);
    std::ofstream("away/victim", std::ios::binary) << "mine";
    ASSERT_EQ(symlink("away/victim", "said.txt"), 0);
    ASSERT_EQ(mkdir("taken.txt", 0755), 0);
    headless_result r = headless_run("describe said\ndescribe no/such/x\ndescribe taken\nkey q\n", small_program);
    // As with dumps, the failure status takes the place of the 7 that 'q' gives.
    EXPECT_EQ(r.status, headless_output_failed);
    EXPECT_NE(r.error.find("line 2: cannot write no/such/x.txt"), std::string::npos) << r.error;
    EXPECT_NE(r.error.find("line 3: cannot write taken.txt"), std::string::npos) << r.error;
    EXPECT_EQ(file("away/victim"), "mine");
    struct stat st;
    ASSERT_EQ(lstat("said.txt", &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    // Compared byte for byte, so this source has to stay in UTF-8.
    EXPECT_EQ(file("said.txt"), "Szöveges képernyő\n");
    EXPECT_EQ(names_here(), (std::vector<std::string>{"away", "said.txt", "taken.txt"}));
}

}  // namespace
