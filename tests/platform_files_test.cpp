// SPDX-License-Identifier: MIT
// Opening files without regard to case, the directory search by pattern, and
// the file services' handles over the disk, memory and a source of their own.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/backend.h"
#include "platform/file_source.h"
#include "platform/kit.h"
#include "tests/scratch_folder_test.h"

namespace {

// The helpers are static so that the lambdas in the tables, which capture nothing and turn into
// plain function pointers, can call them.
class Files : public scratch_folder_test {
protected:
    // Replaces what the name held. The stream is a temporary, so the file is written out and
    // closed by the end of the statement, before the services look at it.
    static void make(const std::string& name, const std::string& content) {
        std::ofstream(name, std::ios::binary) << content;
    }
    static std::string read_via(const char* name) {
        int16_t f = file_open(name);
        if (f == no_file) return "<none>";
        uint8_t buf[64];
        uint32_t n = file_read(f, buf, sizeof buf);
        file_close(f);
        return std::string(reinterpret_cast<const char*>(buf), n);
    }
    static std::set<std::string> search(const char* pattern) {
        std::set<std::string> found;
        dir_search s;
        for (int ok = find_first(pattern, &s); ok; ok = find_next(&s)) found.insert(s.name);
        find_close(&s);
        return found;
    }

};

TEST_F(Files, OpenFindsTheNameInAnyCaseExactNameFirst) {
    make("LUMEN#3.EXE", "book");
    // These three differ only in case, so the test needs a file system that keeps such names
    // apart.
    make("Notes.txt", "exact");
    make("NOTES.TXT", "upper");
    make("notes.txt", "lower");
    mkdir("Data.bin", 0755);  // a directory by the exact name does not count
    make("DATA.BIN", "data");
    mkdir("sub", 0755);
    make("sub/Inner.PCX", "inner");

    // An exact file name wins. "NoTeS.TxT" has none, so the smallest by bytes is taken:
    // "NOTES.TXT" comes before "Notes.txt" since 'O' is 0x4F and 'o' is 0x6F. "Data.bin" is a
    // folder and is passed over for "DATA.BIN".
    const struct {
        const char* name;
        const char* content;
    } rows[] = {
        {"lumen#3.exe", "book"},  {"LUMEN#3.EXE", "book"}, {"Lumen#3.Exe", "book"},
        {"Notes.txt", "exact"},   {"notes.txt", "lower"},  {"NoTeS.TxT", "upper"},  // smallest of the others
        {"data.bin", "data"},     {"Data.bin", "data"},    {"sub/inner.pcx", "inner"},
        {"lumen#3.ex", "<none>"}, {"missing", "<none>"},   {"sub/", "<none>"},
        {"nodir/x.txt", "<none>"}, {"", "<none>"},
    };
    for (const auto& r : rows) EXPECT_EQ(read_via(r.name), r.content) << r.name;
    EXPECT_EQ(file_open(nullptr), no_file);
}

// A file opened again reads as a new open would, whatever happened to its
// name since it was closed (the last file read is kept open in between).
TEST_F(Files, AFileOpenedAgainReadsWhatItsNameHoldsNow) {
    const struct {
        const char* what;
        void (*change)();
        const char* content;
    } rows[] = {
        {"nothing", [] {}, "first"},
        {"rewritten in place", [] { make("lumen#3.exe", "second"); }, "second"},
        {"replaced by another file",
         [] {
             // "third" is as long as "first", so the size alone would not show that another file
             // now has the name.
             make("other", "third");
             std::rename("other", "lumen#3.exe");
         },
         "third"},
        {"removed", [] { std::remove("lumen#3.exe"); }, "<none>"},
        {"a folder in its place",
         [] {
             std::remove("lumen#3.exe");
             mkdir("lumen#3.exe", 0755);
         },
         "<none>"},
        {"renamed away, another case left", [] {
             std::rename("lumen#3.exe", "elsewhere");
             make("LUMEN#3.EXE", "upper");
         },
         "upper"},
    };
    for (const auto& r : rows) {
        // Clears what the row before left. rmdir takes away a folder and fails on a file, which
        // make then overwrites; a folder left in place would stop make from writing.
        rmdir("lumen#3.exe");
        std::remove("LUMEN#3.EXE");
        make("lumen#3.exe", "first");
        // Besides checking the start, this read makes the file the one kept open, so the read
        // after the change meets it.
        ASSERT_EQ(read_via("lumen#3.exe"), "first") << r.what;
        r.change();
        EXPECT_EQ(read_via("lumen#3.exe"), r.content) << r.what;
    }
}

TEST_F(Files, SearchMatchesPrefixStarSuffixWithoutCaseAndReportsUpperCase) {
    // "Lm#03.Pcx" shows that the star may stand for nothing. "LM#035.PCX.BAK" has the suffix but
    // not at its end, and "XLM#036.PCX" the prefix but not at its start, so neither may match.
    for (const char* n : {"LM#031.PCX", "lm#0312.pcx", "Lm#03.Pcx", "LM#03.TXT", "LM#035.PCX.BAK", "XLM#036.PCX"})
        make(n, "x");
    mkdir("LM#039.PCX", 0755);
    EXPECT_EQ(search("LM#03*.PCX"), (std::set<std::string>{"LM#031.PCX", "LM#0312.PCX", "LM#03.PCX"}));
    EXPECT_EQ(search("lm#03*.txt"), (std::set<std::string>{"LM#03.TXT"}));
    EXPECT_EQ(search("LM#04*.PCX"), std::set<std::string>{});
    EXPECT_EQ(search("*.BAK"), (std::set<std::string>{"LM#035.PCX.BAK"}));
    EXPECT_EQ(search(std::string(100, '*').c_str()), std::set<std::string>{});  // longer than a pattern may be
    EXPECT_EQ(search(nullptr), std::set<std::string>{});
}

TEST_F(Files, SearchCanEndEarlyAndCloseTwice) {
    make("A1.TXT", "x");
    make("A2.TXT", "x");
    dir_search s;
    ASSERT_EQ(find_first("A*.TXT", &s), 1);
    // Closing in the middle of a search ends it: find_next then gives 0, and the same dir_search
    // can begin a new search.
    find_close(&s);
    find_close(&s);
    EXPECT_EQ(find_next(&s), 0);
    ASSERT_EQ(find_first("A*.TXT", &s), 1);
    ASSERT_EQ(find_next(&s), 1);
    EXPECT_EQ(find_next(&s), 0);
    EXPECT_EQ(find_next(&s), 0);
    find_close(&s);
}

}  // namespace

namespace {

class FileServices : public Files {
protected:
    // Handles are closed first, while the memory files and the source they may read from are still
    // set. What is cleared here outlives a single test, so leftovers would change the next one.
    void TearDown() override {
        platform::close_all_files();
        platform::clear_memory_files();
        platform::set_file_source(nullptr);
        Files::TearDown();
    }
    // Reads from the handle's present position until a read gives 0. With the default chunk, ten
    // bytes come as 3, 3, 3 and 1. chunk must not exceed the 16 bytes of buf.
    static std::string read_all(int16_t f, uint32_t chunk = 3) {
        std::string out;
        uint8_t buf[16];
        while (uint32_t n = file_read(f, buf, chunk)) out.append(reinterpret_cast<const char*>(buf), n);
        return out;
    }
};

TEST_F(FileServices, HandlesReadFromThePositionAndKeepToTheirKind) {
    std::ofstream("book.bin", std::ios::binary) << "0123456789";
    int16_t f = file_open("BOOK.BIN");
    ASSERT_NE(f, no_file);
    EXPECT_EQ(read_all(f), "0123456789");
    // Seeking past the end succeeds and reading there gives nothing. At 0xFFFFFFFF a 32-bit sum of
    // position and count would wrap: 0xFFFFFFFF + 3 is 2, back inside the file.
    const struct {
        uint32_t at;
        const char* rest;
    } seeks[] = {{0, "0123456789"}, {7, "789"}, {10, ""}, {4000000000u, ""}, {0xFFFFFFFFu, ""}};
    for (const auto& s : seeks) {
        ASSERT_EQ(file_seek(f, s.at), 1);
        EXPECT_EQ(read_all(f), s.rest) << s.at;
    }
    const uint8_t byte = 'x';
    EXPECT_EQ(file_write(f, &byte, 1), 0);  // a reading handle writes nothing
    EXPECT_EQ(file_place(f, "x.txt"), -1);
    file_close(f);
    file_close(f);
    const int16_t bad_handles[] = {no_file, f, static_cast<int16_t>(max_open_files), INT16_MAX};
    for (int16_t bad : bad_handles) {
        EXPECT_EQ(file_seek(bad, 0), 0) << bad;
        // The buffer is null, so the handle has to be refused before any byte is written.
        EXPECT_EQ(file_read(bad, nullptr, 1), 0u) << bad;
        file_close(bad);
    }

    // A fixed number open at once; a closed one frees its place.
    std::vector<int16_t> open;
    // f was closed above, so the full number of places is free; left open, it would make the last
    // of these opens fail.
    for (int i = 0; i < max_open_files; ++i) open.push_back(file_open("book.bin"));
    for (int16_t h : open) EXPECT_NE(h, no_file);
    EXPECT_EQ(file_open("book.bin"), no_file);
    file_close(open[3]);
    EXPECT_EQ(file_open("book.bin"), open[3]);
}

TEST_F(FileServices, ANewFileAppearsOnlyWhenPlacedAndNeverReplaces) {
    std::ofstream("taken.txt") << "old";
    int16_t w = file_create("taken.txt");
    ASSERT_NE(w, no_file);
    const uint8_t bytes[] = {'n', 'e', 'w'};
    EXPECT_EQ(file_write(w, bytes, sizeof bytes), 1);
    uint8_t b;
    EXPECT_EQ(file_read(w, &b, 1), 0u);  // a writing handle reads nothing
    // 0 means the name is taken. The handle and its bytes stay usable, so the same file can be
    // placed under another name next.
    EXPECT_EQ(file_place(w, "taken.txt"), 0);
    EXPECT_EQ(file_place(w, "free.txt"), 1);
    file_close(w);
    int16_t r = file_open("free.txt");
    EXPECT_EQ(read_all(r), "new");
    file_close(r);
    r = file_open("taken.txt");
    EXPECT_EQ(read_all(r), "old");
    file_close(r);

    w = file_create("gone.txt");  // closed unplaced: nothing is left
    EXPECT_EQ(file_write(w, bytes, sizeof bytes), 1);
    file_close(w);
    // The whole listing is compared, so a temporary file left behind would show as well.
    EXPECT_EQ(search("*"), (std::set<std::string>{"FREE.TXT", "TAKEN.TXT"}));
    EXPECT_EQ(file_create("missing/x.txt"), no_file);
    EXPECT_EQ(file_create(""), no_file);
}

TEST_F(FileServices, MemoryFilesComeFirstAndASourceServesTheRest) {
    std::ofstream("lumen#3.exe") << "disk";
    static const uint8_t memory[] = {'m', 'e', 'm'};
    platform::serve_from_memory("LUMEN#3.EXE", memory, sizeof memory);
    int16_t f = file_open("lumen#3.exe");
    EXPECT_EQ(read_all(f), "mem");
    file_close(f);
    platform::clear_memory_files();
    f = file_open("lumen#3.exe");
    EXPECT_EQ(read_all(f), "disk");
    file_close(f);

    // A source of its own: one name served, the rest passed to the disk.
    struct one_name_source : platform::file_source {
        std::vector<std::string> asked;
        struct reader : platform::file_reader {
            uint32_t read_at(uint32_t offset, uint8_t* out, uint32_t count) override {
                static const char text[] = "far away";
                uint32_t n = 0;
                // sizeof text - 1 is 8, leaving out the ending zero. After the seek to 4 the reads
                // give "awa", "y" and then 0 bytes, which ends read_all.
                for (; n < count && offset + n < sizeof text - 1; ++n) out[n] = static_cast<uint8_t>(text[offset + n]);
                return n;
            }
        };
        platform::file_reader* open_read(const char* name) override {
            asked.push_back(name);
            if (std::string(name) == "remote.bin") return new reader;
            return platform::disk_files().open_read(name);
        }
        // Adds one file and one folder to the disk's own list. The second argument of each marks a
        // folder, so "LM#0378.TXT" is found only with find_folders.
        bool list(const char* folder, void (*each)(const char*, bool, void*), void* context) override {
            each("LM#0377.TXT", false, context);
            each("LM#0378.TXT", true, context);
            return platform::disk_files().list(folder, each, context);
        }
        platform::file_writer* create(const char*) override { return nullptr; }
    } source;
    platform::set_file_source(&source);
    EXPECT_EQ(&platform::current_file_source(), &source);
    f = file_open("remote.bin");
    ASSERT_EQ(file_seek(f, 4), 1);
    EXPECT_EQ(read_all(f), "away");
    file_close(f);
    f = file_open("lumen#3.exe");
    EXPECT_EQ(read_all(f), "disk");
    file_close(f);
    EXPECT_EQ(source.asked, (std::vector<std::string>{"remote.bin", "lumen#3.exe"}));
    dir_search s;
    std::set<std::string> files, all;
    for (int ok = find_first("LM#03*.TXT", &s); ok; ok = find_next(&s)) files.insert(s.name);
    for (int ok = find_first("LM#03*.TXT", &s, find_folders); ok; ok = find_next(&s)) all.insert(s.name);
    EXPECT_EQ(files, std::set<std::string>{"LM#0377.TXT"});
    EXPECT_EQ(all, (std::set<std::string>{"LM#0377.TXT", "LM#0378.TXT"}));
    EXPECT_EQ(file_create("new.txt"), no_file);
}

}  // namespace

namespace {

// Runs `look` as a user whom permissions stop (root is made nobody for it).
template <class F>
void as_plain_user(F look) {
    // seteuid changes only the effective user, so the process can become root again; dropped is
    // true only if the change was made.
    bool dropped = geteuid() == 0 && seteuid(65534) == 0;
    look();
    if (dropped) {
        ASSERT_EQ(seteuid(0), 0);
    }
}

TEST_F(FileServices, ANameIsTakenByAnythingHoldingItInAnyCase) {
    make("LM#031.txt", "file");
    make("lm#032.TXT", "another case");
    ASSERT_EQ(symlink("/dev/null", "lm#033.TXT"), 0);  // neither file nor folder
    ASSERT_EQ(symlink("nowhere", "LM#034.TXT"), 0);
    ASSERT_EQ(mkdir("Lm#035.Txt", 0755), 0);
    // Opening a pipe to read waits for a writer, so a check by a blocking open would hang here.
    ASSERT_EQ(mkfifo("lm#036.txt", 0644), 0);
    make("A-Long-Name-Of-Many-Letters.TXT", "listed");  // more letters than are spelt one by one
    ASSERT_EQ(mkdir("sub", 0755), 0);
    make("sub/LM#038.TXT", "inside");
    // Only the folder named counts: "LM#031.txt" is here and not in sub, so "sub/LM#031.txt" is
    // free, and so is a name in a folder that does not exist.
    const struct {
        const char* name;
        int16_t taken;
    } rows[] = {
        {"LM#031.txt", 1}, {"LM#032.txt", 1}, {"LM#033.txt", 1}, {"lm#034.txt", 1}, {"LM#035.txt", 1},
        {"LM#036.txt", 1}, {"LM#037.txt", 0}, {"a-long-name-of-many-letters.txt", 1},
        {"a-long-name-of-many-letters.pcx", 0}, {"sub/lm#038.txt", 1}, {"sub/LM#031.txt", 0},
        {"nodir/LM#031.txt", 0},
    };
    for (const auto& r : rows) EXPECT_EQ(file_taken(r.name), r.taken) << r.name;
}

// What the folder holds now, whatever came or went since the last look:
// another reader's save in other capitals, a rename, a removal.
TEST_F(FileServices, ANameTakenOrFreedSinceTheLastLookIsSeen) {
    // This look comes before any change, so whatever is remembered of the folder says the name is
    // free. Each step then builds on the one before.
    EXPECT_EQ(file_taken("LM#039.txt"), 0);
    const struct {
        const char* what;
        void (*change)();
        int16_t taken;
    } steps[] = {
        {"made in other capitals", [] { make("lm#039.TXT", "theirs"); }, 1},
        {"the same once more in other capitals", [] { make("LM#039.TXT", "theirs too"); }, 1},
        {"one of the two removed", [] { unlink("lm#039.TXT"); }, 1},
        {"the other one renamed away", [] { rename("LM#039.TXT", "other.txt"); }, 0},
        {"renamed back", [] { rename("other.txt", "lm#039.txt"); }, 1},
        {"a folder in its place", [] { unlink("lm#039.txt"); mkdir("Lm#039.txt", 0755); }, 1},
        {"the folder gone", [] { rmdir("Lm#039.txt"); }, 0},
    };
    for (const auto& s : steps) {
        s.change();
        EXPECT_EQ(file_taken("LM#039.txt"), s.taken) << s.what;
    }
    // More changes at once than the kernel keeps notice of (16,384 by default).
    for (int i = 0; i < 9000; ++i) {
        // Each round makes and unlinks a file, at least two notices, so 9000 rounds give 18,000 or
        // more. The file made afterwards must still be seen.
        make("x" + std::to_string(i), "");
        unlink(("x" + std::to_string(i)).c_str());
    }
    make("lm#039.txt", "");
    EXPECT_EQ(file_taken("LM#039.TXT"), 1);
}

// A folder that may be entered but not listed: names are still found in
// any case, and the book opens its file by the credits' capital name.
TEST_F(FileServices, AFolderThatCannotBeListedStillOpensAndFindsNamesInAnyCase) {
    // Lets the plain user enter the scratch folder, without which nothing under it could be
    // reached.
    ASSERT_EQ(chmod(".", 0755), 0);
    ASSERT_EQ(mkdir("sealed", 0755), 0);
    make("sealed/lumen#3.exe", "book");
    make("sealed/LM#031.TXT", "saved");
    ASSERT_EQ(symlink("/dev/null", "sealed/lm#033.txt"), 0);
    ASSERT_EQ(symlink("nowhere", "sealed/Lm#034.Txt"), 0);
    ASSERT_EQ(mkdir("sealed/LM#035.TXT", 0755), 0);
    // 0311 lets everyone enter and nobody read, so names inside can be looked up one by one but
    // not listed.
    ASSERT_EQ(chmod("sealed", 0311), 0);
    as_plain_user([] {
        dir_search s;
        // Checks the premise: if listing works for this user, the checks below would show nothing
        // about a sealed folder.
        if (find_first("sealed/*", &s, find_folders) != 0) {
            find_close(&s);
            ADD_FAILURE() << "the folder can be listed";
            return;
        }
        EXPECT_EQ(read_via("sealed/lumen#3.exe"), "book");
        EXPECT_EQ(read_via("sealed/LUMEN#3.EXE"), "book");
        EXPECT_EQ(read_via("sealed/LUMEN#3.EX"), "<none>");
        for (const char* name : {"sealed/lm#031.txt", "sealed/LM#033.TXT", "sealed/LM#034.txt", "sealed/lm#035.txt"})
            EXPECT_EQ(file_taken(name), 1) << name;
        EXPECT_EQ(file_taken("sealed/LM#032.TXT"), 0);
    });
    chmod("sealed", 0755);
}

// The news of each new file, told by the file services to the backend.
struct news_item {
    std::string name;
    int16_t news;
    uint32_t detail;
    bool operator==(const news_item& o) const { return name == o.name && news == o.news && detail == o.detail; }
};
// Stands in the same namespace as news_item, where gtest finds it by argument lookup; a failed
// comparison then prints the fields instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const news_item& n) {
    return out << n.name << ": " << n.news << " (" << n.detail << ")";
}

class told_backend final : public platform::backend {
public:
    std::vector<news_item> told;
    int16_t identify_adapter() override { return 16; }
    bool enter_graphics() override { return true; }
    void enter_text() override {}
    void after_poll(platform::poll_kind) override {}
    bool wait_for_key() override { return false; }
    void console(const uint8_t*, size_t) override {}
    void file_news(const char* name, int16_t news, uint32_t detail) override { told.push_back({name, news, detail}); }
    void delay(uint16_t) override {}
};

TEST_F(FileServices, EachNewFileIsAnnouncedMadeOrNotOnce) {
    told_backend told;
    platform::set_backend(&told);
    const uint8_t bytes[] = {'x'};
    int16_t w = file_create("a.txt");
    EXPECT_EQ(file_write(w, bytes, 1), 1);
    make("a.txt", "taken");
    EXPECT_EQ(file_place(w, "a.txt"), 0);  // a name taken is no failure
    // The only news of this file, told under the name it was placed by and not the "a.txt" it was
    // created with.
    EXPECT_EQ(file_place(w, "b.txt"), 1);
    file_close(w);
    EXPECT_EQ(file_create("nodir/c.txt"), no_file);
    w = file_create("d.txt");
    // The news carries the name given to file_create, "d.txt", and not the place that failed.
    EXPECT_EQ(file_place(w, "nodir/d.txt"), -1);
    file_close(w);
    w = file_create("e.txt");  // given up by the program: its own news, if any
    file_close(w);
    atomic_file::pretend_file_system(false, false);
    w = file_create("f.txt");
    EXPECT_EQ(file_place(w, "f.txt"), -1);
    file_close(w);
    // The setting belongs to no object of this test and would outlast it unless put back.
    atomic_file::pretend_file_system(true, true);
    announce_file("g.txt", news_no_free_name, 10);
    platform::set_backend(nullptr);
    EXPECT_EQ(told.told, (std::vector<news_item>{{"b.txt", news_saved, 0},
                                                 {"nodir/c.txt", news_system_error, ENOENT},
                                                 {"d.txt", news_system_error, ENOENT},
                                                 {"f.txt", news_cannot_place, EOPNOTSUPP},
                                                 {"g.txt", news_no_free_name, 10}}));
    // Neither the files that failed nor the one given up leaves anything in the folder.
    EXPECT_EQ(search("*"), (std::set<std::string>{"A.TXT", "B.TXT"}));
}

}  // namespace
