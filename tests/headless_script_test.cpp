// SPDX-License-Identifier: MIT
// The runner's script: key names, every kind of bad line refused with its
// line number before the program starts, and the bounds of what is read.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/headless/script.h"
#include "platform/kit.h"
#include "tests/scratch_folder.h"

namespace {

// A single printable character stands for itself, and upper and lower case differ. Extended keys
// give two bytes, 0 and then a scan code, so "f1" is 0, 59 while ";" is the single byte 59.
TEST(HeadlessScript, KeyNamesGiveTheirBufferBytes) {
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } rows[] = {
        {"s", {'s'}},          {"S", {'S'}},          {";", {';'}},           {"~", {'~'}},
        {"!", {'!'}},          {"enter", {13}},       {"esc", {27}},          {"tab", {9}},
        {"backspace", {8}},    {"space", {32}},       {"ctrl-a", {1}},        {"f1", {0, 59}},
        {"f2", {0, 60}},       {"f9", {0, 67}},       {"f10", {0, 68}},       {"home", {0, 71}},
        {"up", {0, 72}},       {"pgup", {0, 73}},     {"left", {0, 75}},      {"right", {0, 77}},
        {"end", {0, 79}},      {"down", {0, 80}},     {"pgdn", {0, 81}},      {"ins", {0, 82}},
        {"del", {0, 83}},      {"ctrl-left", {0, 115}}, {"ctrl-right", {0, 116}}, {"alt-f2", {0, 105}},
    };
    for (const auto& r : rows) EXPECT_EQ(headless::key_bytes(r.name), r.bytes) << r.name;
    // An empty result means the name is unknown. Names are matched with their case, so "F1" and
    // "Enter" fail, and a single byte outside printable ASCII is no name either.
    for (const char* bad : {"", "F1", "Enter", "f11", "f0", "ctrl-b", "ab", "\x7f", "\xc3\xa9"})
        EXPECT_TRUE(headless::key_bytes(bad).empty()) << bad;
}

// Eleven commands give nine events, because adapter and mouse go into the settings. The text also
// mixes CRLF and LF line ends, a leading tab and a comment after the keys, none of which may
// change the result.
TEST(HeadlessScript, EventsKeepTheirOrderAndArguments) {
    headless::script s;
    std::string error;
    ASSERT_TRUE(headless::parse_script(
        "adapter 3\r\nmouse off\n\tkeys a down # typed\nmove -4 700\nclick 1 2\nclick 3 4 middle\n"
        "press right\nrelease left\nbyte 0\ndump x-1\ndescribe y\n",
        s, error))
        << error;
    EXPECT_EQ(s.settings.adapter, 3);
    EXPECT_FALSE(s.settings.mouse);
    ASSERT_EQ(s.events.size(), 9u);
    // The arguments are looked up through the script the event belongs to. One "keys" line is one
    // event holding the bytes of all its names: 'a', then 0, 80 for "down".
    EXPECT_EQ(s.bytes(s.events[0]), (std::vector<uint8_t>{'a', 0, 80}));
    // Settings lines are counted too, so this is the line's place in the text and not the event's
    // place in the list.
    EXPECT_EQ(s.events[0].line, 3);
    // Coordinates off the screen are kept as written. Reading the script does not clamp them; that
    // waits for the range the program sets.
    EXPECT_EQ(s.events[1].x, -4);
    EXPECT_EQ(s.events[1].y, 700);
    EXPECT_EQ(s.events[2].button, 0);  // left unless named
    EXPECT_EQ(s.events[3].button, 2);
    EXPECT_EQ(s.events[4].type, headless::event_type::press);
    EXPECT_EQ(s.events[4].button, 1);
    EXPECT_EQ(s.events[5].type, headless::event_type::release);
    // A byte of 0 is passed on alone, though it is only the first half of a two-byte key.
    EXPECT_EQ(s.bytes(s.events[6]), (std::vector<uint8_t>{0}));
    EXPECT_EQ(s.name(s.events[7]), "x-1");
    EXPECT_EQ(s.events[8].type, headless::event_type::describe);
    EXPECT_EQ(s.name(s.events[8]), "y");
}

// Cleared before each row and set only if the program starts, so a single wrongly accepted script
// is noticed.
bool g_ran = false;
void must_not_run() {
    g_ran = true;
    exit_program(0);
}

TEST(HeadlessScript, BadLinesAreRefusedWithTheirNumberBeforeAnythingRuns) {
    scratch_folder folder("script");
    ASSERT_TRUE(folder.made());
    // This test has no fixture, so it moves into the scratch folder itself and has to remember the
    // way back. Any file a script wrote would land in that folder.
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(folder.path().c_str()), 0);

    const struct {
        const char* script;
        int line;
        const char* says;
    } rows[] = {
        {"jump 3\n", 1, "unknown command 'jump'"},
        {"dump early\nkey\n", 2, "'key' takes one key name"},
        {"key a b\n", 1, "'key' takes one key name"},
        {"key F1\n", 1, "unknown key name 'F1'"},
        {"key #\n", 1, "'key' takes one key name"},
        {"keys\n", 1, "'keys'"},
        {"keys a nope b\n", 1, "unknown key name 'nope'"},
        {"\n\nbyte 256\n", 3, "'byte' takes one number 0..255"},
        {"byte -1\n", 1, "'byte'"},
        {"byte 0x10\n", 1, "'byte'"},
        {"adapter 300\n", 1, "'adapter' takes one number 0..255"},
        {"adapter\n", 1, "'adapter'"},
        {"key a\nadapter 0\n", 2, "before the first event"},
        {"dump x\nmouse off\n", 2, "before the first event"},
        {"mouse maybe\n", 1, "'mouse'"},
        {"open\n", 1, "'open' takes one address"},
        {"open 42 43\n", 1, "'open' takes one address"},
        {"key a\nopen 42/3\n", 2, "before the first event"},
        {"move 1\n", 1, "'move' takes X Y"},
        {"move 1 2 3\n", 1, "'move' takes X Y"},
        {"move a 2\n", 1, "whole-number coordinates"},
        {"move 99999 2\n", 1, "whole-number coordinates"},
        {"click 1 2 up\n", 1, "unknown button 'up'"},
        {"click 1\n", 1, "'click'"},
        {"press\n", 1, "'press' takes one button"},
        {"release both\n", 1, "unknown button 'both'"},
        {"dump\n", 1, "'dump' takes one name"},
        {"dump a b\n", 1, "'dump' takes one name"},
        {"describe\n", 1, "'describe' takes one name"},
        {"key a\ndescribe a b\n", 2, "'describe' takes one name"},
        {"key a\n\x01\n", 2, "unknown command"},
    };
    for (const auto& r : rows) {
        g_ran = false;
        headless_result res = headless_run(r.script, must_not_run);
        // Status 2 means that the script was refused. The program was not entered, which is why
        // the console has to be empty as well.
        EXPECT_EQ(res.status, 2) << r.script;
        EXPECT_FALSE(g_ran) << r.script;
        std::string where = "line " + std::to_string(r.line) + ":";
        // rfind with position 0 can match only at the start, so the message has to begin with the
        // line number.
        EXPECT_EQ(res.error.rfind(where, 0), 0u) << res.error;
        EXPECT_NE(res.error.find(r.says), std::string::npos) << res.error;
        EXPECT_TRUE(res.console.empty());
    }
    // That script's first line is good and its second is bad, so the whole script must be read
    // before its first line is carried out.
    EXPECT_NE(access("early.idx", F_OK), 0);  // the dump on line 1 never happened

    // Back out of the folder before removing it. rmdir refuses a folder that has anything in it,
    // so its success is the check.
    ASSERT_EQ(chdir(cwd), 0);
    ASSERT_EQ(rmdir(folder.path().c_str()), 0);  // still empty: nothing at all was written
}

// Whatever pieces the script comes in, the reader sees the same lines.
bool read_in_pieces(const std::string& text, size_t piece, headless::script& out, std::string& error) {
    headless::script_reader reader(out);
    bool ok = true;
    for (size_t at = 0; ok && at < text.size(); at += piece)
        ok = reader.feed(text.data() + at, std::min(piece, text.size() - at));
    ok = ok && reader.finish();
    error = reader.error();
    return ok;
}

TEST(HeadlessScript, LongLinesAndLongScriptsAreRefusedWithTheLineTheyReach) {
    // "key " and these bytes fill a line to the limit exactly: 4 + 4092 = 4096, the line end not
    // counted.
    const std::string longest(headless::max_line_bytes - 4, 'x');
    // Long lines up to exactly the most a script may have; the last one an
    // event.
    const size_t lines = headless::max_script_bytes / headless::max_line_bytes;
    std::string full;
    // Each of these lines takes 2 + 4092 + 1 + 1 = 4096 bytes with its line end, so 4095 of them
    // leave room for exactly one more.
    for (size_t i = 1; i < lines; ++i) full += "# " + longest + "x\n";
    // The 9 bytes taken off are "key a # " and the line end. The dashes fill the remaining 4087,
    // which brings the script to its limit to the byte.
    full += "key a # " + std::string(headless::max_script_bytes - full.size() - 9, '-') + "\n";
    const std::string over = full + "\n";
    const struct {
        std::string script;
        int line;        // 0: accepted
        const char* says;
    } rows[] = {
        {"key " + longest + "\n", 1, "unknown key name 'xxxx"},  // as long as a line may be
        {"key a\nkey " + longest + "x\n", 2, "the line is longer than 4096 bytes"},
        {"key a\n" + std::string(100000, '\0'), 2, "the line is longer than 4096 bytes"},
        {"# " + longest + "x\r\nkey a\n", 0, ""},  // a CR before the line end counts
        {"# " + longest + "xx\r\nkey a\n", 1, "the line is longer than 4096 bytes"},
        {full, 0, ""},
        {over, int(lines) + 1, "past 16777216 bytes"},
        {full + "key b\n", int(lines) + 1, "past 16777216 bytes"},
    };
    for (const auto& r : rows) {
        // Piece sizes that split lines in different places: at every byte, one byte short of the
        // line limit, many lines at once, and everything together. The verdict and the line number
        // must not depend on them.
        for (size_t piece : {size_t(1), size_t(4095), size_t(65536), r.script.size()}) {
            // The scripts near the size limit would need over sixteen million calls one byte at a
            // time. The row of 100000 zero bytes is still fed that way.
            if (piece == 1 && r.script.size() > 200000) continue;
            headless::script s;
            std::string error;
            bool ok = read_in_pieces(r.script, piece, s, error);
            std::string label = r.script.substr(0, 20) + " in pieces of " + std::to_string(piece);
            if (r.line == 0) {
                EXPECT_TRUE(ok) << label << ": " << error;
                continue;
            }
            EXPECT_FALSE(ok) << label;
            EXPECT_EQ(error.rfind("line " + std::to_string(r.line) + ": ", 0), 0u) << label << ": " << error;
            EXPECT_NE(error.find(r.says), std::string::npos) << label << ": " << error;
            // Bad lines here are thousands of bytes long, so a message may not carry the whole
            // word.
            EXPECT_LT(error.size(), 160u) << label;
        }
    }
    headless::script s;
    std::string error;
    ASSERT_EQ(full.size(), headless::max_script_bytes);
    ASSERT_TRUE(headless::parse_script(full, s, error)) << error;
    ASSERT_EQ(s.events.size(), 1u);
    EXPECT_EQ(s.bytes(s.events[0]), std::vector<uint8_t>{'a'});
    EXPECT_EQ(s.events[0].line, int(lines));
}

// Printable ASCII is shown as it is and other bytes as \x with two hex digits. The backslash is
// escaped as well, so a word that contains one cannot be taken for an escape. The cut comes after
// 64 bytes of the word, not of the shown text: 64 letters are shown whole, and 65 become 64 and
// "...".
TEST(HeadlessScript, MessagesQuoteAShortEscapedPieceOfTheWord) {
    const struct {
        std::string script;
        std::string shown;  // between the quotes
    } rows[] = {
        {"key F1\n", "F1"},
        {"key \x1b[2J\x07\n", "\\x1b[2J\\x07"},
        {"click 1 2 \xc3\xa9\n", "\\xc3\\xa9"},
        {"dump a\nback\\slash\n", "back\\x5cslash"},
        {"\x7f\n", "\\x7f"},
        {"key " + std::string(64, 'k') + "\n", std::string(64, 'k')},
        {"key " + std::string(65, 'k') + "\n", std::string(64, 'k') + "..."},
        {"key " + std::string(3000, '\x01') + "\n", [] {
             std::string s;
             // Four characters for each byte, so 64 bytes of the word show as 256 characters
             // before the dots.
             for (int i = 0; i < 64; ++i) s += "\\x01";
             return s + "...";
         }()},
    };
    for (const auto& r : rows) {
        headless::script s;
        std::string error;
        ASSERT_FALSE(headless::parse_script(r.script, s, error)) << r.shown;
        EXPECT_NE(error.find("'" + r.shown + "'"), std::string::npos) << error;
        // The whole message has to be printable, not just the quoted word, so nothing in a script
        // can send control bytes to a terminal through it.
        for (char c : error) EXPECT_TRUE(c >= ' ' && c < 0x7f) << error;
    }
}

}  // namespace
