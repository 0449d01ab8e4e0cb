// SPDX-License-Identifier: MIT
// New files made whole or not at all, never through a link, never replacing.
#include <gtest/gtest.h>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "platform/atomic_file.h"
#include "tests/scratch_folder_test.h"

namespace {

using atomic_file::placed;

// Gives each test a scratch folder to work in and helpers that look at names and contents there.
// Comparing the full set of names is how the tests notice a temporary file left behind.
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
    // Returned as a set, so the order in which the folder lists its names does not matter.
    static std::set<std::string> names(const std::string& folder = ".") {
        std::vector<std::string> all = folder_entries(folder);
        return std::set<std::string>(all.begin(), all.end());
    }
    static bool is_link(const std::string& name) {
        struct stat st;
        // lstat looks at the name itself; stat would follow the link and report on its target.
        return lstat(name.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
    }
};

TEST_F(AtomicFile, ANewNameGetsTheWholeFileAndNothingElseIsLeft) {
    ASSERT_EQ(mkdir("sub", 0755), 0);
    // The temporary form adds 14 characters to a name: two dots, eight characters and ".tmp". For
    // 250 letters that makes 264, more than the 255 bytes that common file systems allow, so the
    // temporary name cannot simply be built on the full target.
    const std::string long_name(250, 'n');
    for (const std::string& target : {std::string("out.txt"), std::string("sub/in.txt"), long_name}) {
        EXPECT_EQ(atomic_file::write_new(target.c_str(), "bytes", 5), placed::done) << target;
        EXPECT_EQ(read(target), "bytes") << target;
    }
    EXPECT_EQ(names(), (std::set<std::string>{"out.txt", "sub", long_name}));
    EXPECT_EQ(names("sub"), std::set<std::string>{"in.txt"});
}

// The dangling link is the telling case: a check that follows links would find nothing there and
// take the name to be free. hard.txt shares its bytes with outside.txt, so writing into it would
// change both.
TEST_F(AtomicFile, ATakenNameIsNeverReplacedNorFollowed) {
    make("outside.txt", "mine");
    make("file.txt", "old");
    ASSERT_EQ(mkdir("folder.txt", 0755), 0);
    ASSERT_EQ(symlink("outside.txt", "link.txt"), 0);
    ASSERT_EQ(symlink("nowhere.txt", "dangling.txt"), 0);
    ASSERT_EQ(link("outside.txt", "hard.txt"), 0);
    for (const char* target : {"file.txt", "folder.txt", "link.txt", "dangling.txt", "hard.txt"})
        EXPECT_EQ(atomic_file::write_new(target, "new", 3), placed::name_taken) << target;
    EXPECT_EQ(read("outside.txt"), "mine");
    EXPECT_EQ(read("file.txt"), "old");
    EXPECT_TRUE(is_link("link.txt"));
    EXPECT_TRUE(is_link("dangling.txt"));
    // The link's target was not created either, so nothing was written through it.
    EXPECT_EQ(read("nowhere.txt"), "<none>");
    EXPECT_EQ(names(), (std::set<std::string>{"outside.txt", "file.txt", "folder.txt", "link.txt", "dangling.txt",
                                              "hard.txt"}));
}

// The steps behind a new file: begin opens it under a temporary name, write_all fills it, place
// gives it its real name and end finishes with it. A name_taken answer keeps the bytes ready, so
// the caller can try another name without writing them again.
TEST_F(AtomicFile, ATakenNameLeavesTheFileForAnotherName) {
    make("a.txt", "old");
    atomic_file::new_file f;
    ASSERT_TRUE(atomic_file::begin("a.txt", f));
    ASSERT_TRUE(atomic_file::write_all(f, "two", 3));
    EXPECT_EQ(atomic_file::place(f, "a.txt"), placed::name_taken);
    EXPECT_EQ(atomic_file::place(f, "b.txt"), placed::done);
    atomic_file::end(f);
    // A second end must change nothing, and neither call may take away b.txt, which has been
    // placed.
    atomic_file::end(f);
    EXPECT_EQ(read("a.txt"), "old");
    EXPECT_EQ(read("b.txt"), "two");
    EXPECT_EQ(names(), (std::set<std::string>{"a.txt", "b.txt"}));

    // Ended unplaced: nothing stays.
    ASSERT_TRUE(atomic_file::begin("c.txt", f));
    // The same new_file can be used for another begin once it has been ended.
    ASSERT_TRUE(atomic_file::write_all(f, "x", 1));
    atomic_file::end(f);
    EXPECT_EQ(names(), (std::set<std::string>{"a.txt", "b.txt"}));
}

// The last argument, true, allows replacing. The new file takes over the name, so the link is gone
// and the file it led to keeps its bytes.
TEST_F(AtomicFile, ReplacingSwapsALinkItselfNotWhatItLeadsTo) {
    make("outside.txt", "mine");
    ASSERT_EQ(symlink("outside.txt", "shot.png"), 0);
    EXPECT_EQ(atomic_file::write_new("shot.png", "png", 3, true), placed::done);
    EXPECT_FALSE(is_link("shot.png"));
    EXPECT_EQ(read("shot.png"), "png");
    EXPECT_EQ(read("outside.txt"), "mine");
}

TEST_F(AtomicFile, NoFolderOrNoNameMakesNothing) {
    // A folder without write permission, so no temporary file can be made in it.
    ASSERT_EQ(mkdir("locked", 0555), 0);
    atomic_file::new_file f;
    // An empty name, a folder that does not exist, a path with no name after its slash, and a
    // folder closed to writing. Each must be refused at begin, before there is anything to clean
    // up.
    for (const char* target : {"", "missing/x.txt", "sub/", "locked/x.txt"}) {
        if (std::string(target) == "locked/x.txt" && geteuid() == 0) continue;  // root writes anyway
        EXPECT_FALSE(atomic_file::begin(target, f)) << target;
        // A failed begin leaves fd at -1, which marks the object as holding no file. The calls
        // below use it in that state and must fail without making anything.
        EXPECT_EQ(f.fd, -1) << target;
    }
    EXPECT_EQ(atomic_file::write_new(nullptr, "x", 1), placed::failed);
    EXPECT_FALSE(atomic_file::write_all(f, "x", 1));
    EXPECT_EQ(atomic_file::place(f, "x.txt"), placed::failed);
    EXPECT_EQ(names("locked"), std::set<std::string>{});
}

}  // namespace

namespace {

// The file system as some are: without no-replace renames, without hard
// links, or without both, forced through the placement's seam.
class AtomicFileFallbacks : public AtomicFile {
protected:
    void TearDown() override {
        // The pretence holds for the whole process, so it has to be undone even when a test fails
        // halfway, or later tests would run on the crippled file system.
        atomic_file::pretend_file_system(true, true);
        AtomicFile::TearDown();
    }
};

// A new name may be given by a rename that refuses to replace or by a hard link, and either is
// enough alone. With neither, write_new gives up instead of risking a file that is already there,
// whether the name is free or taken.
TEST_F(AtomicFileFallbacks, AnExistingFileKeepsItsBytesAndNothingIsLeftBehind) {
    const struct {
        const char* what;
        bool renames, links;
        bool places;  // a new name can still be given without risk to another file
    } ways[] = {
        {"without hard links", true, false, true},
        {"without no-replace renames", false, true, true},
        {"without either", false, false, false},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.what);
        atomic_file::pretend_file_system(w.renames, w.links);
        make("taken.txt", "old");
        // Cleared so that a value left from an earlier step cannot pass for the reason of this
        // failure.
        errno = 0;
        EXPECT_EQ(atomic_file::write_new("new.txt", "bytes", 5), w.places ? placed::done : placed::failed);
        if (!w.places) {
            EXPECT_EQ(errno, EOPNOTSUPP);
        }
        EXPECT_EQ(read("new.txt"), w.places ? "bytes" : "<none>");
        // With neither way at hand the answer is failed even for a taken name, so a caller cannot
        // count on name_taken here.
        EXPECT_EQ(atomic_file::write_new("taken.txt", "new", 3), w.places ? placed::name_taken : placed::failed);
        EXPECT_EQ(read("taken.txt"), "old");
        // Replacing is one rename on any file system.
        EXPECT_EQ(atomic_file::write_new("shot.png", "png", 3, true), placed::done);
        std::set<std::string> expected = {"taken.txt", "shot.png"};
        if (w.places) expected.insert("new.txt");
        EXPECT_EQ(names(), expected) << "no temporary file, no empty claim";
        // The next round needs new.txt to be free again. names() has already made its list, so
        // removing files does not disturb the loop.
        for (const std::string& n : names()) unlink(n.c_str());
    }
}

// Sets a name's times (a link's own) `seconds` into the past.
void backdate(const std::string& name, int seconds) {
    timespec past[2];
    clock_gettime(CLOCK_REALTIME, &past[0]);
    past[0].tv_sec -= seconds;
    past[1] = past[0];
    // A failed ASSERT leaves only this function and not the test that called it, which then goes
    // on with a name that is still young.
    ASSERT_EQ(utimensat(AT_FDCWD, name.c_str(), past, AT_SYMLINK_NOFOLLOW), 0) << name;
}

// The temporary name a process killed midway through making `target` left.
std::string killed_while_making(const char* target) {
    pid_t child = fork();
    if (child == 0) {
        atomic_file::new_file f;
        if (atomic_file::begin(target, f)) atomic_file::write_all(f, "part", 4);
        raise(SIGKILL);
        // Keeps the child from ever returning into the test program, where it would go on running
        // tests beside its parent.
        _exit(1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    std::string prefix = std::string(".") + target + ".";
    DIR* d = opendir(".");
    std::string found;
    while (dirent* e = readdir(d))
        if (std::string(e->d_name).compare(0, prefix.size(), prefix) == 0) found = e->d_name;
    closedir(d);
    return found;
}

TEST_F(AtomicFile, OnlyDeadTemporariesOfItsOwnFormAreRemoved) {
    // A few seconds past the age limit, so a backdated name is clearly old enough and age alone
    // cannot be what saves it.
    const int old = atomic_file::leftover_seconds + 5;
    std::string killed = killed_while_making("LM#031.txt");
    ASSERT_TRUE(atomic_file::is_temporary_name(killed.c_str())) << killed;
    backdate(killed, old);
    std::string just_killed = killed_while_making("LM#032.txt");  // the moment before a lock: too young
    // Held open by this process and backdated like a dead one. It must be kept all the same, so
    // age is not enough to call a file a leftover.
    atomic_file::new_file live;  // another reader's save under way, for long
    ASSERT_TRUE(atomic_file::begin("LM#033.txt", live));
    std::string live_name = live.temp;
    backdate(live_name, old);
    // Killed after the link that placed it, before its temporary name went.
    make("LM#034.txt", "whole");
    // Two names for one file, as when a link has placed it but the temporary name is still there.
    // Removing that name must leave the bytes under LM#034.txt.
    ASSERT_EQ(link("LM#034.txt", ".LM#034.txt.0000abcd.tmp"), 0);
    backdate(".LM#034.txt.0000abcd.tmp", old);
    // Not its own: a link of the same form, a folder, another program's file.
    make("victim.txt", "mine");
    ASSERT_EQ(symlink("victim.txt", ".LM#035.txt.0000abcd.tmp"), 0);
    ASSERT_EQ(mkdir(".LM#036.txt.0000abcd.tmp", 0755), 0);
    make("notes.tmp", "x");
    make(".notes.tmp", "x");
    for (const char* n :
         {".LM#035.txt.0000abcd.tmp", ".LM#036.txt.0000abcd.tmp", "notes.tmp", ".notes.tmp", "victim.txt"})
        backdate(n, old);

    // Offered every name in the folder, finished files included, so remove_leftover itself has to
    // decide what to spare. Just two go: the backdated file of the killed child and the spare name
    // of LM#034.txt.
    for (const std::string& n : names()) atomic_file::remove_leftover(n.c_str());
    EXPECT_EQ(names(), (std::set<std::string>{just_killed, live_name, "LM#034.txt", "victim.txt",
                                              ".LM#035.txt.0000abcd.tmp", ".LM#036.txt.0000abcd.tmp", "notes.tmp",
                                              ".notes.tmp"}));
    EXPECT_EQ(read("LM#034.txt"), "whole");
    EXPECT_EQ(read("victim.txt"), "mine");
    // The live one is placed as if nothing had happened.
    ASSERT_TRUE(atomic_file::write_all(live, "live", 4));
    EXPECT_EQ(atomic_file::place(live, "LM#033.txt"), placed::done);
    EXPECT_EQ(read("LM#033.txt"), "live");
}

// The form is a dot, the target's name, a dot, eight lower-case letters or digits, and ".tmp". A
// name that begin really made has to pass as well, or leftovers would never be recognised.
TEST_F(AtomicFile, TemporaryNamesAreKnownByTheirForm) {
    atomic_file::new_file f;
    ASSERT_TRUE(atomic_file::begin("LM#0312.txt", f));
    EXPECT_TRUE(atomic_file::is_temporary_name(f.temp.c_str())) << f.temp;
    atomic_file::end(f);
    // Each false row breaks the form in one place: no leading dot, an empty target, capital
    // letters, seven characters instead of eight, a longer ending, a dash for the second dot, and
    // nothing at all.
    const struct {
        const char* name;
        bool temporary;
    } rows[] = {
        {".a.0123abcz.tmp", true},     {".LM#031.txt.00000000.tmp", true}, {"a.0123abcz.tmp", false},
        {"..0123abcz.tmp", false},     {".a.0123ABCZ.tmp", false},         {".a.0123abc.tmp", false},
        {".a.0123abcz.tmpx", false},   {".a-0123abcz.tmp", false},         {"", false},
    };
    for (const auto& r : rows) EXPECT_EQ(atomic_file::is_temporary_name(r.name), r.temporary) << r.name;
}

}  // namespace
