// SPDX-License-Identifier: MIT
// The content file looked at before the book starts: cut short, too long,
// damaged or another book's, each said in one sentence naming the file; the
// book itself goes on as it would.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "content/check.h"
#include "content/checksum.h"
#include "content/layout.h"
#include "platform/kit.h"
#include "tests/harness.h"
#include "tests/scratch_folder.h"

namespace {

// Overwrites four bytes in place, lowest byte first: 0x11223344 at 8 puts 44 33 22 11 into b[8] to
// b[11]. The vector is not grown, so at + 4 must not pass its end.
void put_le32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k) b[at + k] = static_cast<uint8_t>(v >> (8 * k));
}

// The book's file with its header's own checksum made right again.
std::vector<uint8_t> resealed(std::vector<uint8_t> b) {
    // The checksum covers just the bytes before its own field, so storing it does not change what
    // it was taken over. Any change to the header has to come before this call.
    put_le32(b, header_self_crc_at, content_crc32(b.data(), header_self_crc_at));
    return b;
}

// Works on a copy, so the shared book stays whole for the next case. With xor, any non-zero mask
// is sure to change the byte, whatever it held.
std::vector<uint8_t> with_byte(std::vector<uint8_t> b, size_t at, uint8_t xor_with) {
    b[at] ^= xor_with;
    return b;
}

// Runs inside the folder made for each case. The item check goes in steps, repeated until one
// returns false; leaving earlier could miss damage late in the file.
void check_all() {
    check_content_file();
    while (check_content_items_step()) {
    }
    exit_program(0);
}

TEST(ContentCheck, EachFaultIsSaidInOneSentence) {
    const std::vector<uint8_t>& book = book_file();
    // The cases below rest on this size: they index up to the last byte, and the sentence with
    // 8830543 holds for a book of 8830544 bytes.
    ASSERT_EQ(book.size(), content_file_size);
    auto cut = [&](size_t n) { return std::vector<uint8_t>(book.begin(), book.begin() + n); };
    std::vector<uint8_t> longer = book;
    longer.push_back(0);
    const std::string file = "the book's file lumen#3.exe ";
    // The two cases at header_sizes_at + 4 * 7 flip the same bit in entry 7 of the size table.
    // Only resealing tells them apart: without it the header checksum fails first, and the table
    // is never blamed.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        std::string said;
    } cases[] = {
        {"whole", book, ""},
        {"empty", cut(0), file + "is cut short after 0 bytes: the articles and pictures past them show blank or "
                                 "not at all."},
        {"cut to 4 MB", cut(4000000), file + "is cut short after 4000000 bytes: the articles and pictures past "
                                             "them show blank or not at all."},
        {"one byte short", cut(content_file_size - 1),
         file + "is cut short after 8830543 bytes: the articles and pictures past them show blank or not at all."},
        {"one byte long", longer, file + "is longer than the book's: it is another book's, or damaged."},
        {"no header", with_byte(book, 0, 0x20),
         file + "does not begin with the header lapozo-book writes: it is another program's, or its start is "
                "damaged."},
        {"a header byte", with_byte(book, header_sizes_at + 4 * 7, 1),
         file + "is damaged: its header does not match its checksum."},
        {"another book's size table", resealed(with_byte(book, header_sizes_at + 4 * 7, 1)),
         file + "is another book's: its table of item sizes is not this reader's, so articles and pictures will "
                "show wrongly."},
        {"a byte of an item", with_byte(book, 5000000, 0x55),
         file + "is damaged: its articles and pictures do not match their checksum, so some will show wrongly."},
        {"the last byte", with_byte(book, content_file_size - 1, 0x01),
         file + "is damaged: its articles and pictures do not match their checksum, so some will show wrongly."},
    };
    for (const auto& c : cases) {
        run_result r = run_in_folder("", check_all, false, {{"lumen#3.exe", c.bytes}});
        EXPECT_EQ(r.result.status, 0) << c.what;
        // Compares all of the error output, so a second sentence would fail too, as would any word
        // about the whole book.
        EXPECT_EQ(r.result.error, c.said) << c.what;
    }
}

// The runner says it on standard error, before anything else; standard
// output carries the console bytes alone, and the book goes on as it would.
TEST(ContentCheck, TheRunnerSaysItOnStandardErrorFirst) {
    scratch_folder dir("check");
    ASSERT_TRUE(dir.made());
    const std::vector<uint8_t>& book = book_file();
    // The unnamed stream closes at the end of this statement, so the bytes are on disk before the
    // runner starts.
    std::ofstream(dir.file("lumen#3.exe"), std::ios::binary)
        .write(reinterpret_cast<const char*>(book.data()), 4000000);
    std::ofstream(dir.file("script"), std::ios::binary) << "key space\nkey space\nkey f10\n";
    std::string cmd = "cd '" + dir.path() + "' && '" LAPOZO_HEADLESS_EXE "' script >out 2>err";
    int rc = std::system(cmd.c_str());
    // system gives a wait status, whose exit code means something only after a normal exit.
    ASSERT_TRUE(WIFEXITED(rc));
    EXPECT_EQ(WEXITSTATUS(rc), 0);
    auto read = [&](const char* name) {
        std::ifstream in(dir.file(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(read("err"), "lapozo-headless: script: the book's file lumen#3.exe is cut short after 4000000 bytes: "
                           "the articles and pictures past them show blank or not at all.\n");
    // rfind from position 0 can match only at the very start, so this tests the prefix without
    // searching the rest.
    EXPECT_EQ(read("out").rfind("VESA compatible SuperVGA card founded!", 0), 0u) << read("out").substr(0, 100);
}

}  // namespace
