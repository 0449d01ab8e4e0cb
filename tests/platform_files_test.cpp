// Opening files without regard to case, and the directory search by pattern.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

#include "platform/kit.h"
#include "tests/scratch_folder_test.h"

namespace {

class Files : public scratch_folder_test {
protected:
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
    make("Notes.txt", "exact");
    make("NOTES.TXT", "upper");
    make("notes.txt", "lower");
    mkdir("Data.bin", 0755);  // a directory by the exact name does not count
    make("DATA.BIN", "data");
    mkdir("sub", 0755);
    make("sub/Inner.PCX", "inner");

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

TEST_F(Files, SearchMatchesPrefixStarSuffixWithoutCaseAndReportsUpperCase) {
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
