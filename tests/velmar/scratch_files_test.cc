// The run's private directory: a link put in its place is never followed.
#include "ScratchFiles.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "run_support.h"
#include "scratch_dir.h"

namespace {

namespace fs = std::filesystem;

using ScratchFiles = kiv_test::ScratchDir;

// A link to a folder swapped in for the directory is not followed: the
// folder keeps what it holds. (In a child process: the directory is made
// once per process.)
TEST_F(ScratchFiles, ALinkInItsPlaceIsNotFollowed) {
  const fs::path folder = dir_ / "folder";
  fs::create_directories(folder / "sub");
  std::ofstream(folder / "keep.txt") << "keep\n";
  std::ofstream(folder / "sub/keep.txt") << "keep\n";
  EXPECT_EXIT(
      {
        setenv("TMPDIR", dir_.c_str(), 1);
        const std::string scratch = scratch_dir();
        fs::remove(scratch);
        fs::create_directory_symlink(folder, scratch);
        remove_scratch_files_now();
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
  EXPECT_EQ(kiv_test::read_file(folder / "keep.txt"), "keep\n");
  EXPECT_EQ(kiv_test::read_file(folder / "sub/keep.txt"), "keep\n");
}

}  // namespace
