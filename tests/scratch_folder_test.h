// SPDX-License-Identifier: MIT
// A test that runs in a new, empty folder of its own, removed afterwards.
#ifndef LAPOZO_TESTS_SCRATCH_FOLDER_TEST_H
#define LAPOZO_TESTS_SCRATCH_FOLDER_TEST_H

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "tests/scratch_folder.h"

// SetUp moves the whole process into the folder and TearDown moves it back, so a test body's
// relative paths resolve there and a derived class overriding either must call it.
class scratch_folder_test : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::make_unique<scratch_folder>();
        ASSERT_TRUE(folder_->made());
        dir_ = folder_->path();
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        old_cwd_ = cwd;
        ASSERT_EQ(chdir(dir_.c_str()), 0);
    }
    void TearDown() override {
        // Must come before the reset, which deletes the folder and would leave the process in a
        // removed directory.
        ASSERT_EQ(chdir(old_cwd_.c_str()), 0);
        folder_.reset();
    }

    std::unique_ptr<scratch_folder> folder_;
    std::string dir_, old_cwd_;
};

#endif
