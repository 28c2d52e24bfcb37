// The version line of design files and the writer behind it.
#include "design_files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "design_elements.h"
#include "reader_test_support.h"
#include "scratch_dir.h"

namespace fs = std::filesystem;

namespace {

// Each text goes into a new file numbered by count_, so the rows of one test cannot overwrite each
// other.
class DesignFiles : public kiv_test::ScratchDir {
 protected:
  std::string file_with(const std::string& text) {
    const fs::path file = dir_ / ("f" + std::to_string(count_++) + ".vyt");
    // The unnamed stream closes at the end of this statement, so the text is in the file before
    // the path is returned.
    std::ofstream(file) << text;
    return file.string();
  }
  int count_ = 0;
};

// A version runs from the first colon to the next " -->", or to the end of the characters that
// count. The _and_mo line has 38 characters and fits; the _and_more line has 40, so its last ">"
// is lost and the answer is "NONE". In the row starting "<!-- a -->" the early "-->" is enough,
// the colon is character 27, and the 12 characters left give "0.1.0b_abcde".
TEST_F(DesignFiles, VersionOfTheFirstLine) {
  struct Row {
    const char* first_lines;
    const char* version;
  } rows[] = {
      {"<!-- KIV API Version:0.1.0b -->\n<DESIGN/>\n", "0.1.0b"},
      {"<!-- KIV API Version:0.2 -->\n", "0.2"},
      {"<!-- KIV API Version:0.1.0b -->", "0.1.0b"},  // no line feed
      // Only 39 characters count.
      {"<!-- KIV API Version:0.1.0b --> trailing text\n", "0.1.0b"},
      {"<!-- KIV API Version:0.1.0b_and_mo -->\n", "0.1.0b_and_mo"},
      {"<!-- KIV API Version:0.1.0b_and_more -->\n", "NONE"},  // "-->" cut off
      {"<!-- a --> KIV API Version:0.1.0b_abcdefghij -->", "0.1.0b_abcde"},
      {"<!-- KIV API Version:0.1.0b-->\n", "0.1.0b-->"},  // "-->" but no " -->"
      {"<!-- KIV API Version 0.1.0b -->\n", "NONE"},      // no ":"
      {"<!-- KIV API Version:0.1.0b\n", "NONE"},          // no "-->"
      {"<DESIGN name=\"x\"/>\n<!-- a:b -->\n", "NONE"},   // second line
      {"", "NONE"},
      {"<!-- first: a --> b: c -->\n", " a"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.first_lines);
    EXPECT_EQ(read_file_version(file_with(row.first_lines).c_str()), row.version);
  }
  // Input that cannot be read gives the same "NONE" as a line without a version, so a caller
  // cannot tell the two apart.
  EXPECT_EQ(read_file_version(nullptr), "NONE");
  EXPECT_EQ(read_file_version((dir_ / "missing.vyt").c_str()), "NONE");
  EXPECT_EQ(read_file_version(dir_.c_str()), "NONE");  // a directory
}

TEST_F(DesignFiles, WriterPutsTheVersionLineFirst) {
  vyt::design tree;
  tree.set_name("demo");
  tree.set_board("DEVBOARD");
  const fs::path path = dir_ / "demo.vyt";
  // Old content shows that the writer replaces a file instead of adding to it.
  std::ofstream(path) << "old content\n";
  ASSERT_TRUE(write_design_file(&tree, path.string()));
  const std::string text = kiv_test::read_file(path);
  // Searching backwards from position 0 can match only at the very start, so this is a "starts
  // with" check.
  EXPECT_EQ(text.rfind("<!-- KIV API Version:0.1.0b -->\n<DESIGN", 0), 0u) << text;
  EXPECT_NE(text.find("name = \"demo\""), std::string::npos) << text;
  EXPECT_EQ(read_file_version(path.c_str()), KIV_API_VERSION);
  // Only the file itself is left: the temporary was renamed into place.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_NE(st.st_mode & S_IRGRP, 0u);  // not the temporary's private mode
}

TEST_F(DesignFiles, WriterFailureLeavesTheOldFile) {
  vyt::design tree;
  EXPECT_FALSE(write_design_file(&tree, (dir_ / "no_dir" / "x.vyt").string()));
  EXPECT_FALSE(write_design_file(nullptr, (dir_ / "x.vyt").string()));
  EXPECT_FALSE(fs::exists(dir_ / "x.vyt"));
  // A directory in the way: the rename fails, the temporary is removed.
  fs::create_directories(dir_ / "taken.vyt" / "inside");
  EXPECT_FALSE(write_design_file(&tree, (dir_ / "taken.vyt").string()));
  // The one entry is taken.vyt itself, as the iterator does not descend into it; a second would be
  // a leftover temporary.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

}  // namespace
