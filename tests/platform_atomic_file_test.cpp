// New files made whole or not at all, never through a link, never replacing.
#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "platform/atomic_file.h"
#include "tests/scratch_folder_test.h"

namespace {

using atomic_file::placed;

// Exercises atomic_file on real files, links and folders, then compares the complete folder
// listing, so a leftover working file fails a test as surely as a wrong result. The stepwise path
// is begin, write_all, place and end, with write_new doing the job in one call. Results are told
// apart as done, name_taken or failed. Names are relative and listings exact, so each test relies
// on the base fixture to start it in an empty current folder.
class AtomicFile : public scratch_folder_test {
protected:
    static void make(const std::string& name, const std::string& content) {
        std::ofstream(name, std::ios::binary) << content;
    }
    static std::string read(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        if (!in) return "<none>";
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Skips only "." and "..", so hidden leftovers are listed too. A folder that cannot be opened
    // gives the same empty set as an empty folder.
    static std::set<std::string> names(const std::string& folder = ".") {
        std::set<std::string> out;
        if (DIR* d = opendir(folder.c_str())) {
            while (dirent* e = readdir(d))
                if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") out.insert(e->d_name);
            closedir(d);
        }
        return out;
    }
    static bool is_link(const std::string& name) {
        struct stat st;
        // lstat looks at the entry itself; stat would follow the link and fail on a dangling one.
        return lstat(name.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
    }
};

TEST_F(AtomicFile, ANewNameGetsTheWholeFileAndNothingElseIsLeft) {
    ASSERT_EQ(mkdir("sub", 0755), 0);
    // Close to the usual limit of 255 bytes for one name, so a working name made by adding more
    // than five characters to the target would not fit.
    const std::string long_name(250, 'n');
    for (const std::string& target : {std::string("out.txt"), std::string("sub/in.txt"), long_name}) {
        EXPECT_EQ(atomic_file::write_new(target.c_str(), "bytes", 5), placed::done) << target;
        EXPECT_EQ(read(target), "bytes") << target;
    }
    EXPECT_EQ(names(), (std::set<std::string>{"out.txt", "sub", long_name}));
    EXPECT_EQ(names("sub"), std::set<std::string>{"in.txt"});
}

TEST_F(AtomicFile, ATakenNameIsNeverReplacedNorFollowed) {
    make("outside.txt", "mine");
    make("file.txt", "old");
    ASSERT_EQ(mkdir("folder.txt", 0755), 0);
    ASSERT_EQ(symlink("outside.txt", "link.txt"), 0);
    ASSERT_EQ(symlink("nowhere.txt", "dangling.txt"), 0);
    // A hard link shares its content with outside.txt, so writing into hard.txt in place would
    // show up there.
    ASSERT_EQ(link("outside.txt", "hard.txt"), 0);
    for (const char* target : {"file.txt", "folder.txt", "link.txt", "dangling.txt", "hard.txt"})
        EXPECT_EQ(atomic_file::write_new(target, "new", 3), placed::name_taken) << target;
    EXPECT_EQ(read("outside.txt"), "mine");
    EXPECT_EQ(read("file.txt"), "old");
    EXPECT_TRUE(is_link("link.txt"));
    EXPECT_TRUE(is_link("dangling.txt"));
    // Creating through the dangling link would have made this file.
    EXPECT_EQ(read("nowhere.txt"), "<none>");
    EXPECT_EQ(names(), (std::set<std::string>{"outside.txt", "file.txt", "folder.txt", "link.txt", "dangling.txt",
                                              "hard.txt"}));
}

TEST_F(AtomicFile, ATakenNameLeavesTheFileForAnotherName) {
    make("a.txt", "old");
    atomic_file::new_file f;
    ASSERT_TRUE(atomic_file::begin("a.txt", f));
    ASSERT_TRUE(atomic_file::write_all(f, "two", 3));
    // A refused place keeps the written bytes in f, so the caller can try b.txt without writing
    // them again.
    EXPECT_EQ(atomic_file::place(f, "a.txt"), placed::name_taken);
    EXPECT_EQ(atomic_file::place(f, "b.txt"), placed::done);
    atomic_file::end(f);
    // A second end on the same object must do no harm, and the object can then be used for another
    // begin.
    atomic_file::end(f);
    EXPECT_EQ(read("a.txt"), "old");
    EXPECT_EQ(read("b.txt"), "two");
    EXPECT_EQ(names(), (std::set<std::string>{"a.txt", "b.txt"}));

    // Ended unplaced: nothing stays.
    ASSERT_TRUE(atomic_file::begin("c.txt", f));
    ASSERT_TRUE(atomic_file::write_all(f, "x", 1));
    atomic_file::end(f);
    EXPECT_EQ(names(), (std::set<std::string>{"a.txt", "b.txt"}));
}

TEST_F(AtomicFile, ReplacingSwapsALinkItselfNotWhatItLeadsTo) {
    make("outside.txt", "mine");
    ASSERT_EQ(symlink("outside.txt", "shot.png"), 0);
    // The fourth argument allows replacing. The directory entry is what gets swapped, so shot.png
    // becomes a plain file while the link's old target keeps its content.
    EXPECT_EQ(atomic_file::write_new("shot.png", "png", 3, true), placed::done);
    EXPECT_FALSE(is_link("shot.png"));
    EXPECT_EQ(read("shot.png"), "png");
    EXPECT_EQ(read("outside.txt"), "mine");
}

TEST_F(AtomicFile, NoFolderOrNoNameMakesNothing) {
    // Mode 0555 lets the folder be listed but not written to, so the names("locked") check below
    // can still read it.
    ASSERT_EQ(mkdir("locked", 0555), 0);
    atomic_file::new_file f;
    for (const char* target : {"", "missing/x.txt", "sub/", "locked/x.txt"}) {
        if (std::string(target) == "locked/x.txt" && geteuid() == 0) continue;  // root writes anyway
        EXPECT_FALSE(atomic_file::begin(target, f)) << target;
        // A failed begin leaves fd at -1, and the write_all and place calls below must then fail
        // on that same unopened object.
        EXPECT_EQ(f.fd, -1) << target;
    }
    EXPECT_EQ(atomic_file::write_new(nullptr, "x", 1), placed::failed);
    EXPECT_FALSE(atomic_file::write_all(f, "x", 1));
    EXPECT_EQ(atomic_file::place(f, "x.txt"), placed::failed);
    EXPECT_EQ(names("locked"), std::set<std::string>{});
}

}  // namespace
