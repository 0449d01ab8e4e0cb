// SPDX-License-Identifier: MIT
// Saved articles and pictures made readable today: `lapozo-book text` and
// `lapozo-book picture`, on small byte fixtures and on files the reader
// itself saved.
#include <gtest/gtest.h>

#include <sstream>

#include "builder/cli.h"
#include "tests/desktop/desktop_fixture.h"

namespace {

using desktop::scratch;

// Runs the `text` and `picture` commands in process through builder::run_tool and judges them by
// status, output and error text. Articles are checked first on short byte strings put into a
// scratch file, then on a file the headless runner has saved, where marks in the output are
// counted against bytes in the input. The picture test converts a saved PCX and compares the PNG
// with a dump of the screen it was saved from. Each test has its own scratch folder, and the
// runner must have finished there before the tool reads its files.
struct tool_run {
    int status;
    std::string out, err;
};

// The pointers in argv lead into the strings of args, so the program name goes in before the first
// pointer is taken and args stays unchanged until run_tool returns.
tool_run book_tool(std::vector<std::string> args) {
    args.insert(args.begin(), "lapozo-book");
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    std::ostringstream out, err;
    int status = builder::run_tool(static_cast<int>(argv.size()), argv.data(), nullptr, out, err);
    return {status, out.str(), err.str()};
}

// Uses EXPECT because ASSERT cannot stand in a function that returns a value; after a failed run
// the caller still compares whatever was printed.
std::string text_of(const std::string& bytes) {
    scratch dir;
    desktop::write(dir.file("LM#031.txt"), bytes);
    tool_run r = book_tool({"text", dir.file("LM#031.txt")});
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
}

TEST(SavedArticle, BytesOfTheBookBecomeReadableUtf8) {
    struct {
        const char* what;
        // A literal is split where the next character would be read as part of the hex escape:
        // "\xF4" "B" is two bytes, not one overlong escape. The row with zero bytes gives its
        // length, 8, since the string would otherwise end at the first zero.
        std::string bytes;
        // The expected text ends in one newline whether or not the bytes end in a line end. Spaces
        // before a line end or page break go, those after a page break stay.
        std::string text;
    } cases[] = {
        {"the Hungarian letters", "\xA0\x82\xA1\xA2\x94\x93\xA3\x81\x96 \x8F\x90\x8D\x95\x99\xA7\x97\x9A\x98",
         "áéíóöőúüű ÁÉÍÓÖŐÚÜŰ\n"},
        {"other letters and the photographs' box", "\x83\x85\x87\x8A\xA4 \xAE\xAF \xDA\xC4\xBF\xB3\xC0\xD9",
         "âàçèñ «» ┌─┐│└┘\n"},
        {"a centred title and a highlight", "     \xF4" "BEVEZET\x90S\xF5\r\negy \xF4kiemelt\xF5 sz\xA2",
         "     *BEVEZETÉS*\negy *kiemelt* szó\n"},
        {"a page break behind a line end", "els\x93 oldal  \r\n\xEFm\xA0sodik", "első oldal\n\fmásodik\n"},
        {"a page break inside a line", "v\x82ge   \xEF \xA3j", "vége\f új\n"},
        {"an asterisk of the text", "2 * 3", "2 \\* 3\n"},
        {"a tab, an end-of-file mark", "a\tb\x1A" "c", "a   bc\n"},
        {"an inline picture", "\xFA" "0 k\x82p", "{picture 0} kép\n"},
        {"the zero bytes that end the info page's export", std::string("v\x82ge\0\0\0\0", 8), "vége\n"},
        {"empty lines", "a\r\n\r\n\r\nb\r\n", "a\n\n\nb\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(text_of(c.bytes), c.text) << c.what;
}

// Status 1 means an input that could not be used, with its path in the message; status 2 means
// arguments that do not fit the command, here a missing input or a missing output name.
TEST(SavedArticle, WhatIsNotASavedFileGetsAMessage) {
    scratch dir;
    tool_run r = book_tool({"text", dir.file("LM#039.txt")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(dir.file("LM#039.txt") + ": cannot be read"), std::string::npos) << r.err;
    r = book_tool({"text", dir.path()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(dir.path() + ": a folder, not a file"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(book_tool({"text"}).status, 2);
    EXPECT_EQ(book_tool({"picture", "LM#031.pcx"}).status, 2);
}

// The introduction as the reader saves it: Hungarian letters, five
// highlighted runs, several pages.
TEST(SavedArticle, TheReadersOwnExportReadsAsTheBookShowsIt) {
    scratch dir;
    // The closing f10 leaves the book, which gives status 0; a script that runs out with the book
    // still open ends with 3.
    ASSERT_EQ(desktop::run_headless(dir.path(), "key space\nkey space\nkey enter\nkey s\nkey f10\n"), 0);
    std::string saved = desktop::read(dir.file("LM#031.txt"));
    ASSERT_GT(saved.size(), 1000u);
    tool_run r = book_tool({"text", dir.file("LM#031.txt")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(desktop::read(dir.file("LM#031.txt")), saved) << "the saved file itself stays as it is";

    const std::string& t = r.out;
    // Both searches meet only if nothing but spaces stands before the title's opening asterisk.
    EXPECT_EQ(t.find("*BEVEZETÉS*"), t.find_first_not_of(' ')) << t.substr(0, 200);
    EXPECT_NE(t.find("szöveggyűjtemény"), std::string::npos);
    size_t breaks = 0, lines = 0, stars = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        // Without the unsigned cast, UTF-8 bytes from 0x80 up could be negative and fail the
        // control byte check below.
        unsigned char c = static_cast<unsigned char>(t[i]);
        if (c == '\f') ++breaks;
        if (c == '\n') ++lines;
        // An asterisk of the text itself is written with a backslash before it, so only highlight
        // marks are counted.
        if (c == '*' && (i == 0 || t[i - 1] != '\\')) ++stars;
        EXPECT_TRUE(c >= 0x20 || c == '\n' || c == '\f') << "control byte " << int(c) << " at " << i;
    }
    size_t page_bytes = 0, line_ends = 0;
    for (size_t i = 0; i < saved.size(); ++i) {
        if (static_cast<unsigned char>(saved[i]) == 0xEF) ++page_bytes;
        if (saved.compare(i, 2, "\r\n") == 0) ++line_ends;
    }
    EXPECT_GT(page_bytes, 0u);
    EXPECT_EQ(breaks, page_bytes);
    // The text after the last saved line end gets a newline of its own, as "2 * 3" above has no
    // line end and gives one. The sum relies on the export not ending in a line end.
    EXPECT_EQ(lines, line_ends + 1);
    // Each highlighted run has an opening and a closing mark: 5 x 2 = 10.
    EXPECT_EQ(stars, 10u);
}

// A portrait saved in the picture view: the PNG holds the pixels and colours
// the view showed, without the pad column of an odd width.
TEST(SavedPicture, ThePngShowsWhatThePictureViewShowed) {
    scratch dir;
    ASSERT_EQ(desktop::run_headless(dir.path(), "key space\nkey space\nkey pgdn\nkey pgdn\nkey pgdn\nkey pgdn\n"
                                                "key pgdn\nkey enter\nkey s\nmove 2 2\ndump shown\nkey f10\n"),
              0);
    std::string pcx = desktop::read(dir.file("LM#031.pcx"));
    // A PCX header takes 128 bytes and the 256-colour palette at the end 769, a marker and 3 x
    // 256; the header reads below rely on this length.
    ASSERT_GT(pcx.size(), 128u + 769u);
    std::string png_path = dir.file("portrait.png");
    tool_run r = book_tool({"picture", dir.file("LM#031.pcx"), png_path});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(desktop::read(dir.file("LM#031.pcx")), pcx);

    auto u16 = [&](size_t at) { return int(uint8_t(pcx[at])) | int(uint8_t(pcx[at + 1])) << 8; };
    // PCX stores the last column and row, hence the + 1: a stored 198 means 199 pixels. Its line
    // length is even, so here 200.
    int width = u16(8) + 1, height = u16(10) + 1, line_bytes = u16(66);
    desktop::png_file png = desktop::read_png_file(png_path);
    ASSERT_EQ(png.fault, "");
    EXPECT_EQ(png.colour_type, PNG_COLOR_TYPE_PALETTE);
    ASSERT_EQ(png.width, width);
    ASSERT_EQ(png.height, height);
    ASSERT_EQ(png.palette.size(), 256u);

    std::string screen = desktop::read(dir.file("shown.idx")), dac = desktop::read(dir.file("shown.pal"));
    ASSERT_EQ(screen.size(), 640u * 480u);
    // The view centres the padded line, not the visible width: with 199 pixels in 200 bytes the
    // left edge is 320 - 100 = 220, while half of 199 would give 221.
    int x0 = 320 - line_bytes / 2, y0 = 240 - height / 2;
    size_t differ = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (uint8_t(screen[size_t(y0 + y) * 640 + size_t(x0 + x)]) !=
                png.pixels[size_t(y) * size_t(width) + size_t(x)])
                ++differ;
    EXPECT_EQ(differ, 0u);
    // Dividing by 4 takes an 8-bit PNG value back to the DAC's 6 bits: 255 gives 63, 130 gives 32.
    for (int i = 6; i < 256; ++i)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(png.palette[size_t(i)][size_t(c)] / 4, uint8_t(dac[size_t(3 * i + c)])) << "entry " << i;

    // Never over an existing file: not the PNG made before, not the saved picture.
    std::string before = desktop::read(png_path);
    r = book_tool({"picture", dir.file("LM#031.pcx"), png_path});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(png_path + ": exists already"), std::string::npos) << r.err;
    EXPECT_EQ(desktop::read(png_path), before);
    // Input and output are the same file here, so writing before the check would destroy the
    // source.
    r = book_tool({"picture", dir.file("LM#031.pcx"), dir.file("LM#031.pcx")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(desktop::read(dir.file("LM#031.pcx")), pcx);
    // Not a picture at all.
    r = book_tool({"picture", dir.file("console.out"), dir.file("console.png")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("console.out"), std::string::npos) << r.err;
    // A refused input must not leave an empty or partial PNG behind.
    EXPECT_FALSE(desktop::exists(dir.file("console.png")));
}

}  // namespace
