// lapozo-headless as other programs run it: arguments, the script from a
// file or standard input, console bytes on standard output, diagnostics on
// standard error, the exit status.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/scratch_folder.h"

namespace {

class HeadlessCli : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder_.made()); }

    // Runs the runner in the folder with the given arguments (and standard
    // input from the file "in" there); returns its exit status.
    int run(const std::string& args) {
        std::string cmd = "cd '" + dir_ + "' && '" LAPOZO_HEADLESS_EXE "' " + args + " <in >out 2>err";
        int rc = std::system(cmd.c_str());
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
    void put(const std::string& name, const std::string& content) {
        std::ofstream(dir_ + "/" + name, std::ios::binary) << content;
    }
    std::string get(const std::string& name) {
        std::ifstream in(dir_ + "/" + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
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

}  // namespace
