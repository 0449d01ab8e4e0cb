// SPDX-License-Identifier: MIT
// lapozo-headless as other programs run it: arguments, the script from a
// file or standard input, console bytes on standard output, diagnostics on
// standard error, the exit status; scripts that never end or are too long,
// dumps at names that are taken, and output that cannot be written.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/scratch_folder.h"

namespace {

class HeadlessCli : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder_.made()); }

    // Runs the runner in the folder with the given arguments (and standard
    // input from the file "in" there, output to "out" unless named); returns
    // its exit status, 124 when it had to be stopped after a minute.
    int run(const std::string& args, const std::string& out = "out") {
        std::string cmd = "cd '" + dir_ + "' && timeout 60 '" LAPOZO_HEADLESS_EXE "' " + args + " <in >" + out +
                          " 2>err";
        int rc = std::system(cmd.c_str());
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
    // The runner on SCRIPT with files limited to `limit` bytes: past it a
    // write fails (SIGXFSZ ignored) or the runner is killed there, in the
    // middle of a dump. Returns the wait status.
    int run_limited(const std::string& script, rlim_t limit, bool killed) {
        pid_t pid = fork();
        if (pid == 0) {
            if (chdir(dir_.c_str()) != 0) _exit(120);
            int out = open("out", O_WRONLY | O_CREAT | O_TRUNC, 0644),
                err = open("err", O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(121);
            rlimit r{limit, limit};
            if (setrlimit(RLIMIT_FSIZE, &r) != 0) _exit(122);
            signal(SIGXFSZ, killed ? SIG_DFL : SIG_IGN);
            execl(LAPOZO_HEADLESS_EXE, LAPOZO_HEADLESS_EXE, script.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = -1;
        waitpid(pid, &status, 0);
        return status;
    }
    void put(const std::string& name, const std::string& content) {
        std::ofstream(dir_ + "/" + name, std::ios::binary) << content;
    }
    std::string get(const std::string& name) {
        std::ifstream in(dir_ + "/" + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::vector<std::string> names() {
        std::vector<std::string> found;
        DIR* d = opendir(dir_.c_str());
        while (dirent* e = d ? readdir(d) : nullptr)
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") found.push_back(e->d_name);
        if (d) closedir(d);
        std::sort(found.begin(), found.end());
        return found;
    }
    // The built book in the folder, as the reader finds it.
    void link_book() {
        ASSERT_EQ(symlink(LAPOZO_BOOK_DIR "/lumen#3.exe", (dir_ + "/lumen#3.exe").c_str()), 0);
    }
    bool regular(const std::string& name) {
        struct stat st;
        return lstat((dir_ + "/" + name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
    }

    scratch_folder folder_{"cli"};
    const std::string dir_ = folder_.path();
};

TEST_F(HeadlessCli, ArgumentsAndUnreadableScriptsGiveStatusTwo) {
    put("in", "");
    EXPECT_EQ(run(""), 2);
    EXPECT_NE(get("err").find("usage"), std::string::npos);
    EXPECT_EQ(run("a b"), 2);
    EXPECT_EQ(run("missing.txt"), 2);
    EXPECT_NE(get("err").find("missing.txt"), std::string::npos);
    EXPECT_EQ(run("."), 2);
}

TEST_F(HeadlessCli, BadLineFromStandardInputIsNamedAndNothingRuns) {
    put("in", "dump first\n\nkey enter\nkye enter\n");
    EXPECT_EQ(run("-"), 2);
    EXPECT_NE(get("err").find("line 4"), std::string::npos) << get("err");
    EXPECT_EQ(get("out"), "");
    EXPECT_EQ(access((dir_ + "/first.idx").c_str(), F_OK), -1);
}

TEST_F(HeadlessCli, ConsoleBytesGoToStandardOutput) {
    put("in", "");
    put("script", "adapter 0\nkey enter\n");
    EXPECT_EQ(run("script"), 0);
    EXPECT_EQ(get("out").rfind("Sorry, unable to identify video card or it is not a SuperVGA video adapter.\n", 0), 0u)
        << get("out");
    EXPECT_EQ(get("err"), "");
}

// A script that never ends, or goes on past the bounds, is refused at the
// line where it does, quickly, with a short message and nothing run.
TEST_F(HeadlessCli, EndlessAndOversizedScriptsAreRefusedWithTheLineTheyReach) {
    put("in", "");
    EXPECT_EQ(run("/dev/zero"), 2);
    EXPECT_NE(get("err").find("/dev/zero: line 1: the line is longer than 4096 bytes"), std::string::npos)
        << get("err");
    EXPECT_LT(get("err").size(), 200u);

    std::string big;
    for (int i = 0; i < 4096; ++i) big += "# " + std::string(4093, '-') + "\n";  // 16 MiB exactly
    put("in", "dump first\n" + big);
    EXPECT_EQ(run("-"), 2);
    EXPECT_NE(get("err").find("standard input: line 4097: the script goes on past 16777216 bytes"), std::string::npos)
        << get("err");
    EXPECT_EQ(get("out"), "");
    EXPECT_FALSE(regular("first.idx"));

    put("in", "key a\nkey \x1b]0;owned\x07" + std::string(100000, 'A') + "\n");
    EXPECT_EQ(run("-"), 2);
    std::string err = get("err");
    EXPECT_NE(err.find("line 2: the line is longer than 4096 bytes"), std::string::npos) << err;
    put("in", "key a\nkey \x1b]0;owned\x07" + std::string(4000, 'A') + "\n");
    EXPECT_EQ(run("-"), 2);
    err = get("err");
    EXPECT_NE(err.find("line 2: unknown key name '\\x1b]0;owned\\x07AAAA"), std::string::npos) << err;
    EXPECT_LT(err.size(), 200u);
    EXPECT_EQ(err.find('\x1b'), std::string::npos);
}

// A pipe (or any name that is not a file) at a dump's name is replaced, not
// opened: opening it would wait for a reader that never comes.
TEST_F(HeadlessCli, APipeAtADumpsNameIsReplacedNotOpened) {
    link_book();
    put("in", "");
    put("script", "dump shot\n");
    ASSERT_EQ(mkfifo((dir_ + "/shot.idx").c_str(), 0644), 0);
    ASSERT_EQ(mkfifo((dir_ + "/shot.png").c_str(), 0644), 0);
    EXPECT_EQ(run("script"), 3) << get("err");
    for (const char* name : {"shot.idx", "shot.pal", "shot.png"}) ASSERT_TRUE(regular(name)) << name;
    EXPECT_EQ(get("shot.idx").size(), 307200u);
}

// A dump that fails (the disk is full) or is cut off (the runner killed)
// leaves the earlier dump of that name whole: the new one takes the name
// only once it is complete.
TEST_F(HeadlessCli, AFailedOrKilledDumpLeavesTheEarlierOneWhole) {
    link_book();
    put("in", "");
    put("first", "dump shot\n");
    ASSERT_EQ(run("first"), 3) << get("err");
    const std::string idx = get("shot.idx"), pal = get("shot.pal"), png = get("shot.png");
    ASSERT_EQ(idx.size(), 307200u);
    put("script", "key space\ndump shot\n");

    int status = run_limited("script", 100000, false);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 4) << get("err");
    EXPECT_NE(get("err").find("script: line 2: cannot write shot.idx: File too large"), std::string::npos)
        << get("err");
    EXPECT_EQ(get("shot.idx"), idx);
    EXPECT_EQ(get("shot.pal"), pal);
    EXPECT_EQ(get("shot.png"), png);
    EXPECT_EQ(names(), (std::vector<std::string>{"err", "first", "in", "lumen#3.exe", "out", "script", "shot.idx",
                                                  "shot.pal", "shot.png"}));

    status = run_limited("script", 100000, true);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
    EXPECT_EQ(get("shot.idx"), idx);
    EXPECT_EQ(get("shot.pal"), pal);
    EXPECT_EQ(get("shot.png"), png);
}

// Console bytes that cannot be written end the run with the status of
// output lost, said on standard error.
TEST_F(HeadlessCli, ConsoleBytesThatCannotBeWrittenGiveTheirOwnStatus) {
    put("in", "");
    put("script", "adapter 0\nkey enter\n");
    EXPECT_EQ(run("script", "/dev/full"), 4);
    EXPECT_NE(get("err").find("the console bytes cannot be written to standard output: No space left on device"),
              std::string::npos)
        << get("err");
    std::string cmd = "cd '" + dir_ + "' && { '" LAPOZO_HEADLESS_EXE "' script 2>err; echo $? >status; } | true";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_EQ(get("status"), "4\n") << get("err");
}

}  // namespace
