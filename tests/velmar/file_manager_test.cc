// The directories of one process: names, the created output directory, and
// empty names.
#include <gtest/gtest.h>

#include <filesystem>

#include "FileManager.h"
#include "scratch_dir.h"

namespace {

namespace fs = std::filesystem;

class FileManagerTest : public kiv_test::ScratchDir {
 protected:
  void SetUp() override {
    ScratchDir::SetUp();
    saved_ = fs::current_path();
    fs::current_path(dir_);
  }
  void TearDown() override {
    fs::current_path(saved_);
    ScratchDir::TearDown();
  }
  fs::path saved_;
};

TEST_F(FileManagerTest, DirectoriesOfAProcess) {
  FileManager fm("", "", "");
  EXPECT_TRUE(fs::is_empty(dir_));
  fm.set_dir("sys", "cpu0", "p1");
  EXPECT_EQ(fm.get_src_fpath("f.c"), "sys_srcs/cpu0/p1/c_files/f.c");
  EXPECT_EQ(fm.get_output_fpath("f.c"), "sys_timed_TLM/cpu0/p1/c_files/f.c");
  EXPECT_EQ(fm.get_inc_path(), "sys_srcs/cpu0/p1/h_files/");
  EXPECT_TRUE(fs::is_directory("sys_timed_TLM/cpu0/p1/c_files"));
  EXPECT_FALSE(fs::exists("sys_srcs"));

  // A second call replaces the names; the first directory stays.
  fm.set_dir("sys", "cpu1", "q");
  EXPECT_EQ(fm.get_output_fpath("g.c"), "sys_timed_TLM/cpu1/q/c_files/g.c");
  EXPECT_TRUE(fs::is_directory("sys_timed_TLM/cpu0/p1/c_files"));
  EXPECT_TRUE(fs::is_directory("sys_timed_TLM/cpu1/q/c_files"));

  // An empty name empties the paths and creates nothing.
  fm.set_dir("sys", "", "p1");
  EXPECT_EQ(fm.get_src_fpath("f.c"), "");
  EXPECT_EQ(fm.get_output_fpath("f.c"), "");
  FileManager empty("other", "pe", "");
  EXPECT_EQ(empty.get_output_fpath("f.c"), "");
  EXPECT_FALSE(fs::exists("other_timed_TLM"));
}

// A design run puts the annotated C aside for the generator: the output
// directory lies below the given root, and the timed model directory is
// not touched.
TEST_F(FileManagerTest, OutputBelowTheRootTheRunSets) {
  FileManager::set_output_root("aside");
  FileManager fm("sys", "cpu0", "p1");
  FileManager::set_output_root("");
  EXPECT_EQ(fm.get_src_fpath("f.c"), "sys_srcs/cpu0/p1/c_files/f.c");
  EXPECT_EQ(fm.get_output_fpath("f.c"), "aside/cpu0/p1/c_files/f.c");
  EXPECT_TRUE(fs::is_directory("aside/cpu0/p1/c_files"));
  EXPECT_FALSE(fs::exists("sys_timed_TLM"));
  fm.set_dir("sys", "cpu0", "p1");
  EXPECT_EQ(fm.get_output_fpath("f.c"), "sys_timed_TLM/cpu0/p1/c_files/f.c");
}

}  // namespace
