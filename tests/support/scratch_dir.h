// A test fixture that gives each test a fresh empty directory of its own
// and removes it when the test ends.
#ifndef KIV_TESTS_SCRATCH_DIR_H
#define KIV_TESTS_SCRATCH_DIR_H

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

namespace kiv_test {

class ScratchDir : public ::testing::Test {
 protected:
  void SetUp() override {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() /
           ("kiv_" + std::string(test->test_suite_name()) + "_" + test->name() + "_" +
            std::to_string(getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::filesystem::path dir_;
};

}  // namespace kiv_test

#endif  // KIV_TESTS_SCRATCH_DIR_H
