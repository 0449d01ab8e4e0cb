// SPDX-License-Identifier: MIT
// Export numbering and the bytes of saved texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <time.h>

#include <fstream>

#include "content/book_data.h"
#include "content/content.h"
#include "content/export.h"
#include "platform/atomic_file.h"
#include "platform/kit.h"
#include "tests/harness.h"
#include "tests/scratch_folder.h"

namespace {

// Runs the export code as small programs inside a test folder and checks the files they leave.
// Each body is handed to run_in_folder, does its scans and saves and finishes through
// exit_program; the test then reads files, and often the exit status, from the run_result. Bodies
// capture nothing, so values beyond that one status pass in and out through globals such as these.
// A scan returns the number for the next save, and text_counter and picture_counter carry it from
// save to save.
int16_t scanned_pictures, scanned_texts;

void scan() {
    scanned_pictures = scan_export_number("LM#03*.PCX", "LM#03000.PCX");
    scanned_texts = scan_export_number("LM#03*.TXT", "LM#03000.TXT");
    exit_program(0);
}

TEST(Export, StartUpScanTakesTheHighestNumber) {
    struct scan_case {
        std::vector<std::string> files;
        int16_t pictures, texts;
    };
    std::vector<std::string> twelve;
    // Listed from 12 down to 1. As text, 9 sorts after 12, so a scan that kept the last name in
    // either order would miss the answer, 13.
    for (int i = 12; i >= 1; --i) twelve.push_back("LM#03" + std::to_string(i) + ".PCX");
    // The result is the highest number plus one, and 1 when no name carries a number. Case is
    // ignored, so lm#037.pcx gives 8. 99999 is held at 32767, the most an int16_t can carry. A
    // name with something before the prefix or a longer extension does not count.
    const scan_case cases[] = {
        {{}, 1, 1},
        {twelve, 13, 1},
        {{"LM#03000.PCX"}, 1, 1},
        {{"LM#03.PCX"}, 1, 1},
        {{"lm#037.pcx", "LM#03abc.PCX", "LM#034x.PCX", "LM#032.txt"}, 8, 3},
        {{"LM#031500.PCX"}, 1501, 1},
        {{"LM#0399999.PCX"}, 32767, 1},
        {{"XLM#039.PCX", "LM#039.PCXX"}, 1, 1},
    };
    for (const scan_case& c : cases) {
        std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
        // Only the names matter to the scan, so each file gets a single byte.
        for (const auto& f : c.files) files.push_back({f, {1}});
        run_in_folder("", scan, false, files);
        EXPECT_EQ(scanned_pictures, c.pictures) << (c.files.empty() ? "" : c.files[0]);
        EXPECT_EQ(scanned_texts, c.texts) << (c.files.empty() ? "" : c.files[0]);
    }
}

TEST(Export, ArticleLineEndsBecomeCrLfAndLoneLineFeedsVanish) {
    run_result r = run_in_folder("", [] {
        text_counter = 4;
        // A carriage return is saved as CR LF and a line feed is dropped, so CR LF comes out
        // unchanged, the LF between b and c disappears and the lone CR before d gains one. The
        // zero before the final x is saved like any other byte.
        static const uint8_t text[] = {'a', 0x0D, 0x0A, 'b', 0x0A, 'c', 0x0D, 'd', 0xEF, 0xF4, 0x00, 'x'};
        save_article(text, sizeof text);  // the last byte is only counted, never saved
        // A length of 1 leaves nothing to save, yet the empty file is made and uses up number 5,
        // so the counter ends at 6.
        save_article(text, 1);
        exit_program(text_counter);
    }, false);
    EXPECT_EQ(r.result.status, 6);
    EXPECT_EQ(r.file("LM#034.txt"),
              (std::vector<uint8_t>{'a', 0x0D, 0x0A, 'b', 'c', 0x0D, 0x0A, 'd', 0xEF, 0xF4, 0x00}));
    EXPECT_TRUE(r.exists("LM#035.txt"));
    EXPECT_TRUE(r.file("LM#035.txt").empty());
}

TEST(Export, AFailedSaveLeavesNoFileAndTheNumberGoesOn) {
    // A folder that came after the scan holds the next text's name: the save
    // takes the next free one instead, and the number goes on after it.
    run_result r = run_in_folder("", [] {
        mkdir("LM#031.txt", 0755);
        text_counter = 1;
        static const uint8_t text[] = {'h', 'i', 0};
        save_article(text, sizeof text);
        save_article(text, sizeof text);
        static uint8_t unread[] = {0, 0, 0};  // an item the content file did not give
        unreadable_text = unread;
        save_article(unread, sizeof unread);
        unreadable_text = nullptr;
        picture_counter = 1;
        save_picture(124, 0);  // no content file to copy from
        exit_program(picture_counter * 10 + text_counter);
    }, false);
    EXPECT_EQ(r.result.status, 25);
    EXPECT_EQ(r.file("LM#032.txt"), (std::vector<uint8_t>{'h', 'i'}));
    EXPECT_EQ(r.file("LM#033.txt"), (std::vector<uint8_t>{'h', 'i'}));
    EXPECT_FALSE(r.exists("LM#034.txt"));
    EXPECT_FALSE(r.exists("LM#031.pcx"));
    EXPECT_FALSE(r.exists(".LM#031.txt.part"));
    // Each save is told, made or not.
    const std::string unreadable = ": its bytes could not be read from the book's file, which is cut short, "
                                   "changed or gone";
    EXPECT_EQ(r.result.error, "saved LM#032.txt\nsaved LM#033.txt\ncould not save LM#034.txt" + unreadable +
                                  "\ncould not save LM#031.pcx" + unreadable);
}

TEST(Export, ASaveTriesABoundedNumberOfNamesThenSaysSo) {
    // Planted links hold the next ten thousand names: one save looks at them
    // all and gives up with a message; the next goes on after them.
    run_result r = run_in_folder("", [] {
        for (int n = 1; n <= 10000; ++n) {
            std::string name = "LM#03" + std::to_string(n) + ".txt";
            if (symlink("nowhere", name.c_str()) != 0) exit_program(90);
        }
        text_counter = 1;
        static const uint8_t text[] = {'t', 0};
        save_article(text, sizeof text);
        int16_t after_first = text_counter;
        save_article(text, sizeof text);
        exit_program(after_first == 10001 ? 0 : 1);
    }, false);
    EXPECT_EQ(r.result.status, 0);
    EXPECT_EQ(r.result.error, "could not save LM#031.txt: it and the 9999 names after it are all taken\n"
                              "saved LM#0310001.txt");
    EXPECT_EQ(r.file("LM#0310001.txt"), (std::vector<uint8_t>{'t'}));
}

TEST(Export, TheStartUpScanTakesAwayTemporariesOfKilledSaves) {
    run_result r = run_in_folder("", [] {
        for (const char* n : {".LM#031.txt.0000dead.tmp", ".LM#032.txt.0000live.tmp"})
            if (!std::ofstream(n)) exit_program(90);
        timespec past[2];
        clock_gettime(CLOCK_REALTIME, &past[0]);
        past[0].tv_sec -= atomic_file::leftover_seconds + 5;
        past[1] = past[0];
        if (utimensat(AT_FDCWD, ".LM#031.txt.0000dead.tmp", past, 0) != 0) exit_program(91);
        exit_program(scan_export_number("LM#03*.TXT", "LM#03000.TXT"));
    }, false);
    EXPECT_EQ(r.result.status, 1);
    EXPECT_FALSE(r.exists(".LM#031.txt.0000dead.tmp")) << "old, unlocked: dead";
    EXPECT_TRUE(r.exists(".LM#032.txt.0000live.tmp")) << "just made: perhaps another reader's";
}

}  // namespace

namespace {

TEST(Export, TheHighestNumberIsWrittenOnceARun) {
    run_result r = run_in_folder("", [] {
        text_counter = scan_export_number("LM#03*.TXT", "LM#03000.TXT");  // finds LM#0332766.TXT
        static const uint8_t first[] = {'a', 0}, second[] = {'b', 0};
        save_article(first, sizeof first);
        save_article(second, sizeof second);  // would replace the first: nothing is written
        exit_program(0);
    }, false, {{"LM#0332766.TXT", {'k'}}});
    // The second save must leave the first one's bytes alone, even though the counter can go no
    // higher than 32767.
    EXPECT_EQ(r.file("LM#0332767.txt"), (std::vector<uint8_t>{'a'}));
    EXPECT_EQ(r.file("LM#0332766.TXT"), (std::vector<uint8_t>{'k'}));
}

}  // namespace

namespace {

// What stands at a name a save could aim at, planted after the start-up scan
// by another reader, a leftover or a hostile hand, in the reader's folder
// "inner" beside the user's own file outside.txt.
struct planted {
    const char* what;
    // Called inside the run, after the counter is set and with inner as the current folder, so
    // relative names land there.
    void (*plant)();
    const char* saved_as;  // where the save must land
};

// Must point at the current case before run_in_folder starts, because the body reads it.
const planted* g_plant;

// The target is resolved from the folder that holds the link, so from inner it reaches the user's
// file one level up.
int link_to_outside(const char* name) { return symlink("../outside.txt", name); }

TEST(Export, ASaveNeverWritesThroughALinkNorReplacesWhatHoldsItsName) {
    const planted cases[] = {
        {"a link at the old temporary name", [] { link_to_outside(".LM#031.txt.part"); }, "LM#031.txt"},
        {"a hard link at the old temporary name", [] { link("../outside.txt", ".LM#031.txt.part"); }, "LM#031.txt"},
        {"a link at the export's name", [] { link_to_outside("LM#031.txt"); }, "LM#032.txt"},
        {"a dangling link at the export's name", [] { symlink("../nowhere.txt", "LM#031.txt"); }, "LM#032.txt"},
        {"another reader's save", [] { std::ofstream("LM#031.txt") << "theirs"; }, "LM#032.txt"},
        {"another reader's save in capitals", [] { std::ofstream("LM#031.TXT") << "theirs"; }, "LM#032.txt"},
        {"a folder at the export's name", [] { mkdir("LM#031.txt", 0755); }, "LM#032.txt"},
        {"a link to a device at the export's name in capitals", [] { symlink("/dev/null", "lm#031.TXT"); },
         "LM#032.txt"},
    };
    for (const planted& c : cases) {
        g_plant = &c;
        // The counter stands where the scan left it before the plant came.
        run_result r = run_in_folder("", [] {
            if (mkdir("inner", 0755) != 0 || chdir("inner") != 0) exit_program(90);
            text_counter = 1;
            g_plant->plant();
            static const uint8_t text[] = {'n', 'e', 'w', 0};
            save_article(text, sizeof text);
            exit_program(text_counter);
        }, false, {{"outside.txt", {'m', 'i', 'n', 'e'}}});
        EXPECT_EQ(r.file("outside.txt"), (std::vector<uint8_t>{'m', 'i', 'n', 'e'})) << c.what;
        EXPECT_FALSE(r.exists("nowhere.txt")) << c.what;
        struct stat st;
        ASSERT_EQ(lstat((r.dir + "/inner/" + c.saved_as).c_str(), &st), 0) << c.what;
        EXPECT_TRUE(S_ISREG(st.st_mode)) << c.what;
        EXPECT_EQ(r.file(std::string("inner/") + c.saved_as), (std::vector<uint8_t>{'n', 'e', 'w'})) << c.what;
        int saved_number = c.saved_as[5] - '0';
        EXPECT_EQ(r.result.status, saved_number + 1) << c.what;
    }
}

TEST(Export, LeftoversAtTheHighestNumberAndAboveAreNeverReplaced) {
    struct leftover_case {
        std::vector<std::string> leftovers;
        std::vector<std::string> saved_as;  // three saves in a row
    };
    // The scan returns 32767 in all three cases, and each save takes the first free number from
    // there. With 32767, 32768 and 32770 taken, the saves land on 32769, 32771 and 32772. A
    // leftover at 99999 lies far above and blocks none of them.
    const leftover_case cases[] = {
        {{"LM#0332767.txt"}, {"LM#0332768.txt", "LM#0332769.txt", "LM#0332770.txt"}},
        {{"LM#0399999.TXT"}, {"LM#0332767.txt", "LM#0332768.txt", "LM#0332769.txt"}},
        {{"LM#0332767.TXT", "LM#0332768.txt", "LM#0332770.txt"},
         {"LM#0332769.txt", "LM#0332771.txt", "LM#0332772.txt"}},
    };
    for (const leftover_case& c : cases) {
        std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
        for (const std::string& f : c.leftovers) files.push_back({f, {'o', 'l', 'd'}});
        run_result r = run_in_folder("", [] {
            text_counter = scan_export_number("LM#03*.TXT", "LM#03000.TXT");
            static const uint8_t a[] = {'a', 0}, b[] = {'b', 0}, c[] = {'c', 0};
            save_article(a, sizeof a);
            save_article(b, sizeof b);
            save_article(c, sizeof c);
            // The counter has to stay at 32767 although the files run past it, as an int16_t
            // cannot hold 32768.
            exit_program(text_counter == 32767 ? 0 : 1);
        }, false, files);
        EXPECT_EQ(r.result.status, 0) << c.leftovers[0];
        for (const std::string& f : c.leftovers)
            EXPECT_EQ(r.file(f), (std::vector<uint8_t>{'o', 'l', 'd'})) << f;
        for (size_t i = 0; i < c.saved_as.size(); ++i)
            EXPECT_EQ(r.file(c.saved_as[i]), (std::vector<uint8_t>{static_cast<uint8_t>('a' + i)}))
                << c.leftovers[0] << " save " << i;
    }
}

// Brings the picture scan out of the run, whose exit status already carries the text scan.
int16_t g_scanned_pictures;
constexpr int16_t picture_k = 124;

TEST(Export, FoldersNamedLikeExportsCountAndNoSaveVanishes) {
    // The start-up scan finds folders as the directory search does.
    run_result scanned = run_in_folder("", [] {
        mkdir("LM#035.PCX", 0755);
        mkdir("lm#037.txt", 0755);
        g_scanned_pictures = scan_export_number("LM#03*.PCX", "LM#03000.PCX");
        exit_program(scan_export_number("LM#03*.TXT", "LM#03000.TXT"));
    }, false);
    EXPECT_EQ(g_scanned_pictures, 6);
    EXPECT_EQ(scanned.result.status, 8);

    // A picture save beside a folder at its number lands on the next one.
    run_result r = run_in_folder("", [] {
        mkdir("LM#031.pcx", 0755);
        // The folder at 1 makes the scan return 2, so the picture is saved as 2 and the counter
        // ends at 3.
        picture_counter = scan_export_number("LM#03*.PCX", "LM#03000.PCX");
        save_picture(picture_k, picture_item_offset(picture_k));
        exit_program(picture_counter);
    });
    EXPECT_EQ(r.result.status, 3);
    // An empty item would make the byte comparison below prove nothing.
    ASSERT_GT(size_table[picture_k], 0u);
    const std::vector<uint8_t>& book = book_file();
    uint32_t at = picture_item_offset(picture_k);
    EXPECT_EQ(r.file("LM#032.pcx"),
              std::vector<uint8_t>(book.begin() + at, book.begin() + at + size_table[picture_k]));
}

}  // namespace

namespace {

struct export_file {
    // Wider than the counters, since exports can go past 32767; -1 marks a name without a plain
    // number.
    long number;
    std::string extension;  // lower case
    std::vector<uint8_t> bytes;
};

// The folder's exports by number; a name that starts like one but carries no
// plain number (a sign, say) is reported with number -1.
std::vector<export_file> exports_in(const run_result& r) {
    std::vector<export_file> found;
    DIR* d = opendir(r.dir.c_str());
    if (!d) return found;
    while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        // The prefix is compared in exact case, so an export saved as lm#03 would not be listed.
        if (name.compare(0, 5, "LM#03") != 0) continue;
        size_t dot = name.find('.');
        // Takes what stands between the five-character prefix and the first dot: LM#0332767.txt
        // gives 32767.
        std::string digits = name.substr(5, dot == std::string::npos ? std::string::npos : dot - 5);
        // Nine digits at most keep std::stol within a 32-bit long. A minus sign fails the digit
        // test, which is how a wrapped number would be noticed.
        bool plain = dot != std::string::npos && !digits.empty() && digits.size() <= 9 &&
                     digits.find_first_not_of("0123456789") == std::string::npos;
        std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
        for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        found.push_back({plain ? std::stol(digits) : -1, ext, r.file(name)});
    }
    closedir(d);
    // readdir gives no fixed order. Sorting by extension and then number puts the pictures before
    // the texts, as the test below expects by index.
    std::sort(found.begin(), found.end(), [](const export_file& a, const export_file& b) {
        return a.extension != b.extension ? a.extension < b.extension : a.number < b.number;
    });
    return found;
}

TEST(Export, SavesAtAndPastTheTopNumberKeepEveryExportAndNeverWrap) {
    // Three saves of each kind in a folder whose highest exports are 32766:
    // the first takes 32767; the later ones must neither wrap to a negative
    // number nor replace anything, and each keeps its own bytes.
    run_result r = run_in_folder("", [] {
        text_counter = scan_export_number("LM#03*.TXT", "LM#03000.TXT");
        picture_counter = scan_export_number("LM#03*.PCX", "LM#03000.PCX");
        static const uint8_t first[] = {'a', 0}, second[] = {'b', 0}, third[] = {'c', 0};
        save_article(first, sizeof first);
        save_article(second, sizeof second);
        save_article(third, sizeof third);
        save_picture(124, picture_item_offset(124));
        save_picture(125, picture_item_offset(125));
        save_picture(126, picture_item_offset(126));
        exit_program(0);
    }, true, {{"LM#0332766.TXT", {'k'}}, {"LM#0332766.PCX", {'q'}}});
    const auto& book = book_file();
    // Cuts an item's bytes straight out of the book, so a saved picture is compared with its
    // source.
    auto item = [&](int k) {
        return std::vector<uint8_t>(book.begin() + picture_item_offset(k),
                                    book.begin() + picture_item_offset(k) + size_table[k]);
    };
    auto found = exports_in(r);
    // Two planted files and six saves. This must stop the test on failure, because the lines below
    // index found and expected up to 7.
    ASSERT_EQ(found.size(), 8u);
    const std::vector<std::vector<uint8_t>> expected = {{'q'}, item(124), item(125), item(126),
                                                        {'k'}, {'a'},     {'b'},     {'c'}};
    for (size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(found[i].extension, i < 4 ? "pcx" : "txt") << i;
        EXPECT_GE(found[i].number, 32766) << i;  // never wrapped, never a sign
        EXPECT_TRUE(found[i].bytes == expected[i]) << found[i].number << "." << found[i].extension;
    }
    // Indexes 1 and 5 follow the planted 32766 of each kind, so they are the first saves.
    EXPECT_EQ(found[1].number, 32767);
    EXPECT_EQ(found[5].number, 32767);
}

}  // namespace

namespace {

bool is_temporary(const std::string& name) { return atomic_file::is_temporary_name(name.c_str()); }

// lapozo-headless on `script` in `dir`; killed the moment one of its saves
// shows a temporary file when `kill_in_a_save`. Returns whether it was.
bool run_runner(const std::string& dir, const char* script, bool kill_in_a_save) {
    pid_t child = fork();
    if (child == 0) {
        int null = open("/dev/null", O_WRONLY);
        if (chdir(dir.c_str()) != 0 || null < 0) _exit(120);
        dup2(null, 1);
        dup2(null, 2);
        execl(LAPOZO_HEADLESS_EXE, "lapozo-headless", script, static_cast<char*>(nullptr));
        _exit(121);
    }
    bool killed = false;
    for (int status; waitpid(child, &status, WNOHANG) == 0;) {
        if (kill_in_a_save && !killed) {
            std::vector<std::string> now = folder_entries(dir);
            if (std::any_of(now.begin(), now.end(), is_temporary)) {
                kill(child, SIGKILL);
                killed = true;
            }
        }
    }
    return killed;
}

// Readers killed in the middle of their saves: every name holds a whole
// export, and what they left is taken away once it is old, at the next start.
TEST(Export, SavesKilledMidwayLeaveNoPartOfAFileUnderItsName) {
    run_result r = run_in_folder("", [] { exit_program(0); });  // a folder beside the book
    std::ofstream(r.dir + "/saves.script") << "key space\nkey space\nkey enter\n" << [] {
        std::string s;
        for (int i = 0; i < 300; ++i) s += "key s\n";
        return s;
    }() << "key f10\n";
    std::ofstream(r.dir + "/start.script");
    const std::vector<uint8_t>& book = book_file();
    const std::vector<uint8_t> article(book.begin() + text_item_offset(0),
                                       book.begin() + text_item_offset(0) + size_table[0]);
    int kills = 0;
    for (int round = 0; round < 5; ++round) kills += run_runner(r.dir, "saves.script", true);
    for (const std::string& n : folder_entries(r.dir)) {
        if (n.compare(0, 5, "LM#03") == 0) {
            EXPECT_EQ(r.file(n), article) << n << " is not a whole export";
        }
    }
    std::vector<std::string> left = folder_entries(r.dir);
    left.erase(std::remove_if(left.begin(), left.end(), [](const std::string& n) { return !is_temporary(n); }),
               left.end());
    if (left.empty()) {
        // No kill came between a temporary's making and its placing: one more
        // reader killed there, by hand.
        pid_t child = fork();
        if (child == 0) {
            atomic_file::new_file f;
            if (chdir(r.dir.c_str()) == 0 && atomic_file::begin("LM#0399.txt", f)) raise(SIGKILL);
            _exit(1);
        }
        waitpid(child, nullptr, 0);
        left = folder_entries(r.dir);
        left.erase(std::remove_if(left.begin(), left.end(), [](const std::string& n) { return !is_temporary(n); }),
                   left.end());
        ASSERT_EQ(left.size(), 1u);
    }
    // Old enough to be no live reader's; the next start takes them away.
    for (const std::string& n : left) {
        timespec past[2];
        clock_gettime(CLOCK_REALTIME, &past[0]);
        past[0].tv_sec -= atomic_file::leftover_seconds + 5;
        past[1] = past[0];
        ASSERT_EQ(utimensat(AT_FDCWD, (r.dir + "/" + n).c_str(), past, 0), 0);
    }
    run_runner(r.dir, "start.script", false);
    std::vector<std::string> after = folder_entries(r.dir);
    EXPECT_EQ(std::count_if(after.begin(), after.end(), is_temporary), 0);
    EXPECT_GT(kills, 0);
}

}  // namespace
