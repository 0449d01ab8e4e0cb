// SPDX-License-Identifier: MIT
// The last page read, kept for `lapozo --continue`: where the file lives,
// what it holds across runs, and what continue offers when the book's file
// is another edition, the file is damaged, or nothing was read yet.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/sdl/reading_places.h"
#include "platform/sha256.h"
#include "tests/scratch_folder.h"

namespace {

using namespace sdl_backend;

// The whole file as raw bytes; a file that cannot be opened reads as an empty string.
std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The temporary stream closes at the end of the statement, so the bytes are on file before the
// next line looks at them. What the file held before is cut off.
void write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Runs with the current folder and environment set for the test, put back after.
class in_folder {
  public:
    explicit in_folder(const std::string& dir) {
        // A test in the wrong folder would touch files that are not its own, so failure ends the
        // whole run.
        if (!getcwd(old_, sizeof old_) || chdir(dir.c_str()) != 0) std::abort();
    }
    // Locals are destroyed in reverse order: declared after the scratch folder, this leaves that
    // folder before the folder's own destructor runs.
    ~in_folder() {
        if (chdir(old_) != 0) std::abort();
    }

  private:
    char old_[4096];
};

TEST(ReadingPlaces, TheFileLivesInTheUsersStateFolder) {
    const char* state = std::getenv("XDG_STATE_HOME");
    const char* home = std::getenv("HOME");
    // Copied because setenv may overwrite what getenv pointed to; afterwards the pointers only
    // tell whether a variable was set.
    std::string keep_state = state ? state : "", keep_home = home ? home : "";
    setenv("XDG_STATE_HOME", "/s", 1);
    setenv("HOME", "/h", 1);
    EXPECT_EQ(reading_places_path(), "/s/lapozo/places");
    // A relative folder would depend on where the reader was started, so it is passed over for the
    // one under HOME.
    setenv("XDG_STATE_HOME", "relative", 1);
    EXPECT_EQ(reading_places_path(), "/h/.local/state/lapozo/places");
    unsetenv("XDG_STATE_HOME");
    EXPECT_EQ(reading_places_path(), "/h/.local/state/lapozo/places");
    unsetenv("HOME");
    EXPECT_EQ(reading_places_path(), "");
    // No else is needed: both variables are unset by now, which is right for one that was unset at
    // the start.
    if (state) setenv("XDG_STATE_HOME", keep_state.c_str(), 1);
    if (home) setenv("HOME", keep_home.c_str(), 1);
}

TEST(ReadingPlaces, EachEditionKeepsItsLastPageNewestFirst) {
    scratch_folder d("places");
    std::string path = d.file("state/lapozo/places"), why;
    std::vector<reading_place_entry> got;
    EXPECT_EQ(read_reading_places(path, got, why), read_status::missing);
    ASSERT_TRUE(remember_reading_place(path, "aaaaaaaaaaaa", "42/3", why)) << why;
    ASSERT_TRUE(remember_reading_place(path, "bbbbbbbbbbbb", "kislexikon/5", why)) << why;
    // The second page of an edition replaces its first and moves it to the front, so two entries
    // remain, not three.
    ASSERT_TRUE(remember_reading_place(path, "aaaaaaaaaaaa", "42/4", why)) << why;
    ASSERT_EQ(read_reading_places(path, got, why), read_status::read) << why;
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].hash, "aaaaaaaaaaaa");
    EXPECT_EQ(got[0].address, "42/4");
    EXPECT_EQ(got[1].address, "kislexikon/5");
    struct stat st;
    ASSERT_EQ(stat(d.file("state/lapozo").c_str(), &st), 0);
    // The mask drops the file type bits; what remains must let in the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // A few editions are kept, the oldest go.
    for (int k = 0; k < 40; ++k) {
        char hash[13];
        // Padded to twelve digits, the length of a hash here: 39 becomes 000000000039, and the
        // thirteenth char is the terminator.
        std::snprintf(hash, sizeof hash, "%012d", k);
        ASSERT_TRUE(remember_reading_place(path, hash, "1", why));
    }
    ASSERT_EQ(read_reading_places(path, got, why), read_status::read);
    // 42 editions were remembered in all and sixteen stay; newest first, those are 39 down to 24.
    EXPECT_EQ(got.size(), 16u);
    EXPECT_EQ(got[0].hash, "000000000039");
    EXPECT_EQ(read(path).substr(0, 1), "#");
}

TEST(ReadingPlaces, ALinkOrADamagedFileIsReplacedNeverFollowed) {
    scratch_folder d("places");
    std::string path = d.file("places"), why;
    write(d.file("elsewhere"), "precious\n");
    ASSERT_EQ(symlink(d.file("elsewhere").c_str(), path.c_str()), 0);
    ASSERT_TRUE(remember_reading_place(path, "aaaaaaaaaaaa", "7", why)) << why;
    EXPECT_EQ(read(d.file("elsewhere")), "precious\n");
    struct stat st;
    // lstat looks at the name itself; stat would follow a link and report a regular file either
    // way.
    ASSERT_EQ(lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));

    std::vector<reading_place_entry> got;
    // Each line breaks the form in one way: a third word, a hash in capitals, no address, a hash
    // too short, a character no address has.
    for (const char* damaged : {"aaaaaaaaaaaa 42/3 more\n", "AAAAAAAAAAAA 42/3\n", "aaaaaaaaaaaa\n", "xyz 1\n",
                                "aaaaaaaaaaaa 42/3;rm\n"}) {
        write(path, damaged);
        EXPECT_EQ(read_reading_places(path, got, why), read_status::damaged) << damaged;
        EXPECT_NE(why.find("line 1"), std::string::npos) << damaged;
        // Remembering a page over a damaged file succeeds and starts afresh, so the new entry is
        // the only one.
        ASSERT_TRUE(remember_reading_place(path, "bbbbbbbbbbbb", "9", why));
        ASSERT_EQ(read_reading_places(path, got, why), read_status::read);
        ASSERT_EQ(got.size(), 1u) << damaged;
    }
    unlink(path.c_str());
    // A folder cannot be replaced the way a file or a link is, so here remembering has to fail.
    mkdir(path.c_str(), 0700);
    EXPECT_EQ(read_reading_places(path, got, why), read_status::damaged);
    EXPECT_FALSE(remember_reading_place(path, "bbbbbbbbbbbb", "9", why));
    EXPECT_FALSE(why.empty());
}

TEST(ReadingPlaces, ContinueOffersOnlyThePageOfTheBookInTheFolder) {
    scratch_folder d("places");
    in_folder here(d.path());
    const std::string book = "the bytes of a book";
    write("book.exe", book);
    // One more than the digits, for the terminating zero.
    char built[edition_hash_digits + 1];
    edition_hash(book.data(), book.size(), built);
    std::string path = d.file("places"), why;

    EXPECT_EQ(place_to_continue(path, "book.exe", built, why), "");
    EXPECT_EQ(why, "nothing to continue: no page of the book has been read here yet");
    ASSERT_TRUE(remember_reading_place(path, built, "44/3", why));
    EXPECT_EQ(place_to_continue(path, "book.exe", built, why), "44/3");

    // The book's file changed: another edition, whose page nobody read.
    write("book.exe", book + "!");
    // The places file still holds 44/3 for the first edition, but it is looked up by the hash of
    // the file as it is now.
    EXPECT_EQ(place_to_continue(path, "book.exe", built, why), "");
    EXPECT_EQ(why, "nothing to continue: the book's file book.exe has changed since its last page was read");
    // A page read in that other edition, but this reader is built for the first.
    char other[edition_hash_digits + 1];
    edition_hash((book + "!").data(), book.size() + 1, other);
    // Now both editions have a page, so the refusal can only come from the hash the reader was
    // built with.
    ASSERT_TRUE(remember_reading_place(path, other, "1", why));
    EXPECT_EQ(place_to_continue(path, "book.exe", built, why), "");
    EXPECT_EQ(why, "nothing to continue: the book's file book.exe is another edition than this reader's");

    // The book is still the other edition here, yet the damaged places file is the reason given.
    write(path, "garbage\n");
    EXPECT_EQ(place_to_continue(path, "book.exe", built, why), "");
    EXPECT_EQ(why.find("nothing to continue: " + path + " is not understood (line 1"), 0u) << why;
    // With both files gone, the missing book is reported rather than that nothing was read.
    unlink("book.exe");
    unlink(path.c_str());
    EXPECT_EQ(place_to_continue(path, "book.exe", built, why), "");
    EXPECT_EQ(why, "nothing to continue: the book's file book.exe cannot be read");
    // An empty path is what reading_places_path() gives without a HOME; that reason comes before
    // the missing book.
    EXPECT_EQ(place_to_continue("", "book.exe", built, why), "");
    EXPECT_NE(why.find("no home folder"), std::string::npos);
}

}  // namespace
