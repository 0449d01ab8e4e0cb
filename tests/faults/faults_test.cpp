// SPDX-License-Identifier: MIT
// The reader against a damaged world: the content file missing, cut short or
// swapped while the reader runs, a folder it cannot write to, export names
// taken by folders, and a key sequence that nests the info page without end.
// Each run must end the way the program chose for that fault, never with a
// crash, an out-of-bounds access (the suite runs under the sanitizers), a
// partial export or a lost one.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "content/book_data.h"
#include "content/content.h"
#include "platform/surface.h"
#include "tests/faults/fault_runner.h"
#include "tests/harness.h"
#include "views/reader.h"

namespace {

// The menu lines the steps reach: "end home" always lands on line 0 and
// "home end" on the first line of the last page, whatever came before.
constexpr int article_line = 0, article_entry = 0;
constexpr int picture_line = 192, picture_entry = 193;

const std::vector<step> past_credits = keys("space space");
const std::vector<step> open_article = keys("end home enter");
const std::vector<step> open_picture = keys("home end enter");

bool is_heading(int line) { return std::strchr(menu_lines[line], '\xEE') != nullptr; }

std::string exit_screen() { return std::string(reinterpret_cast<const char*>(exit_text), exit_text_size); }

bool ends_with(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

const std::string picture_error = "FILE ERROR: PICTURE FILE NOT FOUND!!!\n";

// Pixels of the reader's text colours in the work area.
int text_pixels(const std::vector<uint8_t>& screen) {
    int n = 0;
    for (int y = 40; y <= 438; ++y)
        for (int x = 15; x <= 623; ++x) n += screen[y * 640 + x] == 4 || screen[y * 640 + x] == 5;
    return n;
}

step capture(std::vector<uint8_t>& into) {
    return act([&into] { into.assign(platform::screen(), platform::screen() + platform::screen_bytes); });
}

class Faults : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(is_heading(article_line));
        ASSERT_FALSE(is_heading(picture_line));
        ASSERT_EQ(content().size(), content_file_size) << "the built book";
    }
};

// ---- the content file ---------------------------------------------------------

TEST_F(Faults, MissingContentFileEndsWithThePictureMessage) {
    book_folder dir(false);
    fault_run r = run_program(dir.path(), past_credits + open_article + keys("f10"));
    EXPECT_EQ(r.status, 0);
    // The screen frame is the first picture start-up draws.
    EXPECT_TRUE(ends_with(r.console, picture_error)) << r.console;
    EXPECT_TRUE(dir.names().empty());
}

// A session over every kind of item with the file cut at one length: the
// reader shows what the bytes there allow, saves an article or a picture
// only when all of it could be read, and reaches the exit screen.
TEST_F(Faults, TruncatedContentFileAtManyLengths) {
    const uint32_t pic = item_offset(picture_entry), pic_end = pic + size_table[picture_entry];
    const uint32_t text = item_offset(article_entry), text_end = text + size_table[article_entry];
    const std::vector<uint32_t> lengths = {
        0, 1, 127, text - 1, text, text + 3000, text_end - 1, text_end, picture_area_base - 1,
        picture_area_base + 1000, pic + 500,
        pic_end - 1, pic_end, frame_offset + 200, credits_offset + 5000, content_file_size - 1, content_file_size,
    };
    for (uint32_t length : lengths) {
        SCOPED_TRACE("content file cut at " + std::to_string(length));
        book_folder dir;
        std::vector<uint8_t> cut(content().begin(), content().begin() + length);
        write_bytes(dir.file(content_file_name), cut);
        std::vector<uint8_t> page;
        fault_run r = run_program(dir.path(), past_credits + open_article + capture(page) +
                                                  keys("down s esc") + open_picture + keys("s s esc") +
                                                  keys("i end esc f10"));
        EXPECT_EQ(r.status, 0);
        EXPECT_TRUE(ends_with(r.console, exit_screen()));

        if (length <= text) {
            EXPECT_EQ(text_pixels(page), 0) << "an unreadable article shows blank bytes";
        }
        std::vector<std::string> expected = {content_file_name};
        const std::string unreadable = ": its bytes could not be read from the book's file";
        if (length >= text_end) {
            EXPECT_EQ(read_bytes(dir.file("LM#031.txt")), item_bytes(article_entry));
            expected.insert(expected.begin(), "LM#031.txt");
        } else {
            EXPECT_NE(r.news.find("could not save LM#031.txt" + unreadable), std::string::npos) << r.news;
        }
        if (length >= pic_end) {
            EXPECT_EQ(read_bytes(dir.file("LM#031.pcx")), item_bytes(picture_entry));
            EXPECT_EQ(read_bytes(dir.file("LM#032.pcx")), item_bytes(picture_entry));
            expected.insert(expected.begin(), {"LM#031.pcx", "LM#032.pcx"});
            std::sort(expected.begin(), expected.end());
        } else {
            EXPECT_NE(r.news.find("could not save LM#032.pcx" + unreadable), std::string::npos) << r.news;
        }
        EXPECT_EQ(dir.names(), expected) << "no partial article or picture, no temporary file left";
        // Each save told once: made, or not and why.
        size_t lines = 0;
        for (char c : r.news) lines += c == '\n';
        EXPECT_EQ(lines, 3u) << r.news;
    }
}

// The picture view reads one file; before its save and the next article the
// file is swapped. Every later read takes the new file as it is.
TEST_F(Faults, ContentFileReplacedBetweenTwoReads) {
    struct replacement {
        const char* what;
        std::function<void(const std::string&)> swap;
        bool picture_copied;  // the save finds the picture's bytes in the new file
        bool fatal;           // the info page's first picture ends the program
    };
    const size_t size = content().size();
    const std::vector<replacement> cases =
        {
            {"an empty file", [](const std::string& f) { write_bytes(f, {}); }, false, false},
            {"garbage of the same length",
             [size](const std::string& f) { write_bytes(f, std::vector<uint8_t>(size, 0xFF)); }, true, false},
            {"its first half",
             [size](const std::string& f) {
        write_bytes(f, std::vector<uint8_t>(content().begin(), content().begin() + size / 2));
             },
             item_offset(picture_entry) + size_table[picture_entry] <= size / 2, false},
            {"a folder",
             [](const std::string& f) {
        unlink(f.c_str());
        mkdir(f.c_str(), 0755);
             },
             false, true},
                                   {"nothing", [](const std::string& f) { unlink(f.c_str()); }, false, true},
                                   };
    for (const replacement& c : cases) {
        SCOPED_TRACE(std::string("replaced by ") + c.what);
        book_folder dir;
        std::string file = dir.file(content_file_name);
        std::vector<uint8_t> page;
        fault_run r = run_program(dir.path(), past_credits + open_picture + act([&] { c.swap(file); }) +
                                                  keys("s esc") + open_article + capture(page) + keys("s esc") +
                                                  keys("i esc f10"));
        EXPECT_EQ(r.status, 0);
        EXPECT_TRUE(ends_with(r.console, c.fatal ? picture_error : exit_screen())) << r.console.substr(0, 200);

        std::vector<uint8_t> now = read_bytes(file);  // empty for a folder or nothing
        const uint32_t article = item_offset(article_entry), article_end = article + size_table[article_entry];
        if (article_end <= now.size()) {
            EXPECT_EQ(read_bytes(dir.file("LM#031.txt")),
                      std::vector<uint8_t>(now.begin() + article, now.begin() + article_end));
        } else {
            EXPECT_FALSE(access(dir.file("LM#031.txt").c_str(), F_OK) == 0) << "no article of blanks";
        }
        if (c.picture_copied) {
            std::vector<uint8_t> from(now.begin() + item_offset(picture_entry),
                                      now.begin() + item_offset(picture_entry) + size_table[picture_entry]);
            EXPECT_EQ(read_bytes(dir.file("LM#031.pcx")), from);
        } else {
            EXPECT_FALSE(access(dir.file("LM#031.pcx").c_str(), F_OK) == 0) << "no partial picture";
        }
        for (const std::string& n : dir.names()) EXPECT_EQ(n.find(".part"), std::string::npos) << n;
    }
}

// A folder that may be entered but not listed: the book still opens its
// file by every name it uses, the credits' capital one included.
TEST_F(Faults, AFolderThatCannotBeListedStillShowsTheBook) {
    book_folder dir;
    ASSERT_EQ(chmod(dir.path().c_str(), 0311), 0);
    bool dropped = geteuid() == 0 && seteuid(65534) == 0;  // root lists any folder
    fault_run r = run_program(dir.path(), past_credits + open_picture + keys("esc f10"));
    if (dropped) {
        EXPECT_EQ(seteuid(0), 0);
    }
    chmod(dir.path().c_str(), 0755);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(ends_with(r.console, exit_screen())) << r.console.substr(0, 200);
}

// ---- exports ------------------------------------------------------------------

// Drops write permission for the current folder: the effective user becomes
// nobody where the tests run as root (whom permissions do not stop).
class unwritable {
public:
    explicit unwritable(const std::string& dir) : dir_(dir) {
        chmod(dir_.c_str(), 0555);
        if (geteuid() == 0 && seteuid(65534) == 0) dropped_ = true;
    }
    ~unwritable() { restore(); }
    bool holds() const {
        std::string probe = dir_ + "/probe";
        FILE* f = std::fopen(probe.c_str(), "wb");
        if (!f) return true;
        std::fclose(f);
        std::remove(probe.c_str());
        return false;
    }
    void restore() {
        if (dropped_ && seteuid(0) == 0) dropped_ = false;
        chmod(dir_.c_str(), 0755);
    }

private:
    std::string dir_;
    bool dropped_ = false;
};

TEST_F(Faults, UnwritableFolderWritesNothingAndTheCountersGoOn) {
    book_folder dir;
    chmod(dir.file(content_file_name).c_str(), 0644);
    chmod(dir.path().c_str(), 0755);
    unwritable lock(dir.path());
    if (!lock.holds()) GTEST_SKIP() << "this user can write to any folder";

    fault_run r = run_program(dir.path(), past_credits + open_article + keys("s esc") + open_picture + keys("s") +
                                              act([&] { lock.restore(); }) + keys("s esc") + open_article +
                                              keys("s esc f10"));
    lock.restore();
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(ends_with(r.console, exit_screen()));
    // The failed saves used up number 1 of each kind, and said so.
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"LM#032.pcx", "LM#032.txt", content_file_name}));
    EXPECT_EQ(r.news, "could not save LM#031.txt: there is no permission to write in the folder\n"
                      "could not save LM#031.pcx: there is no permission to write in the folder\n"
                      "saved LM#032.pcx\n"
                      "saved LM#032.txt\n");
    EXPECT_EQ(read_bytes(dir.file("LM#032.pcx")), item_bytes(picture_entry));
    EXPECT_EQ(read_bytes(dir.file("LM#032.txt")), item_bytes(article_entry));
}

TEST_F(Faults, ExportNameTakenByAFolder) {
    book_folder dir;
    // The start-up scan counts folders as the search finds them, and no save
    // ever goes into one or vanishes.
    ASSERT_EQ(mkdir(dir.file("LM#031.txt").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(dir.file("LM#031.pcx").c_str(), 0755), 0);
    fault_run r = run_program(dir.path(), past_credits + open_article + keys("s s esc") + open_picture +
                                              keys("s s esc f10"));
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(ends_with(r.console, exit_screen()));
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"LM#031.pcx", "LM#031.txt", "LM#032.pcx", "LM#032.txt",
                                                     "LM#033.pcx", "LM#033.txt", content_file_name}));
    struct stat st;
    for (const char* folder : {"LM#031.txt", "LM#031.pcx"}) {
        ASSERT_EQ(stat(dir.file(folder).c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode)) << folder;
        EXPECT_EQ(rmdir(dir.file(folder).c_str()), 0) << folder << " must stay an empty folder";
    }
    for (const char* name : {"LM#032.txt", "LM#033.txt"})
        EXPECT_EQ(read_bytes(dir.file(name)), item_bytes(article_entry)) << name;
    for (const char* name : {"LM#032.pcx", "LM#033.pcx"})
        EXPECT_EQ(read_bytes(dir.file(name)), item_bytes(picture_entry)) << name;
}

// ---- the info page's nesting ----------------------------------------------------

// "i" pressed a hundred times, one by one and typed ahead: the info page
// opens itself only so deep, and exactly that many Esc presses lead back.
TEST_F(Faults, HammeringTheInfoPage) {
    std::string hundred;
    for (int i = 0; i < 100; ++i) hundred += "key i\n";
    std::string typed_ahead = "keys";
    for (int i = 0; i < 100; ++i) typed_ahead += " i";
    typed_ahead += "\n";
    auto escapes = [](int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += "key esc\n";
        return s;
    };
    const std::string credits = "key space\nkey space\n";
    const std::string article = "key end\nkey home\nkey enter\n";

    for (const std::string& hammer : {hundred, typed_ahead}) {
        // From an article: max_info_depth levels, each Esc closes one.
        run_result r = run_book(credits + article + "dump article\n" + hammer + escapes(max_info_depth - 1) +
                                "dump inner\nkey esc\ndump back\nkey esc\ndump menu\nkey esc\n");
        EXPECT_EQ(r.result.status, 0) << "the last Esc leaves the menu";
        EXPECT_TRUE(ends_with(r.result.console, exit_screen()));
        std::string counter = page_counter(r.screen("article"));
        ASSERT_FALSE(counter.empty());
        EXPECT_EQ(page_counter(r.screen("inner")), "1/6");
        EXPECT_EQ(page_counter(r.screen("back")), counter);
        EXPECT_EQ(r.screen("back"), r.screen("article"));
        EXPECT_EQ(page_counter(r.screen("menu")), "1/9");

        // From the menu the first info page is no nesting yet: one Esc more.
        run_result m = run_book(credits + hammer + escapes(max_info_depth) + "dump inner\nkey esc\ndump menu\n");
        EXPECT_EQ(m.result.status, 3);
        EXPECT_EQ(page_counter(m.screen("inner")), "1/6");
        EXPECT_EQ(page_counter(m.screen("menu")), "1/9");
    }
}

}  // namespace
