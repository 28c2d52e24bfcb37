// A test fixture that gives each test a fresh empty directory of its own
// and removes it when the test ends.
#ifndef KIV_TESTS_SCRATCH_DIR_H
#define KIV_TESTS_SCRATCH_DIR_H

#include <gtest/gtest.h>

#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace kiv_test {

class ScratchDir : public ::testing::Test {
 protected:
  void SetUp() override {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = "kiv_" + std::string(test->test_suite_name()) + "_" + test->name() + "_";
    for (char& c : name)
      if (c == '/') c = '_';  // parameterized tests' names hold slashes
    // mkdtemp makes a directory no other run has.
    std::string path = (std::filesystem::temp_directory_path() / (name + "XXXXXX")).string();
    ASSERT_NE(mkdtemp(path.data()), nullptr) << path << ": " << strerror(errno);
    dir_ = path;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::filesystem::path dir_;
};

// A scratch directory that is also HOME for the test (a design object makes
// its working directory there); HOME and the current directory come back
// when the test ends.
class ScratchHome : public ScratchDir {
 protected:
  void SetUp() override {
    ScratchDir::SetUp();
    saved_cwd_ = std::filesystem::current_path();
    const char* home = getenv("HOME");
    had_home_ = home != nullptr;
    saved_home_ = had_home_ ? home : "";
    setenv("HOME", dir_.c_str(), 1);
  }
  void TearDown() override {
    std::filesystem::current_path(saved_cwd_);
    if (had_home_) setenv("HOME", saved_home_.c_str(), 1); else unsetenv("HOME");
    ScratchDir::TearDown();
  }

 private:
  std::filesystem::path saved_cwd_;
  std::string saved_home_;
  bool had_home_ = false;
};

}  // namespace kiv_test

#endif  // KIV_TESTS_SCRATCH_DIR_H
