// A test that runs in a new, empty folder of its own, removed afterwards.
#ifndef LAPOZO_TESTS_SCRATCH_FOLDER_TEST_H
#define LAPOZO_TESTS_SCRATCH_FOLDER_TEST_H

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

class scratch_folder_test : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/lapozo-test-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        old_cwd_ = cwd;
        ASSERT_EQ(chdir(dir_.c_str()), 0);
    }
    void TearDown() override {
        ASSERT_EQ(chdir(old_cwd_.c_str()), 0);
        std::string cmd = "rm -rf '" + dir_ + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }

    std::string dir_, old_cwd_;
};

#endif
