// The file layer on names a shell would misread: nothing it does may run a
// command, and a tree removal must never follow a link out of the tree.
#include "kivfs.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "reader_test_support.h"
#include "scratch_dir.h"

namespace fs = std::filesystem;

namespace {

const std::string kHostile = "q'\"$(touch PWNED)` ;-x";

// Runs each test inside its scratch directory root_.
class Kivfs : public kiv_test::ScratchDir {
 protected:
  void SetUp() override {
    ScratchDir::SetUp();
    root_ = dir_;
    saved_cwd_ = fs::current_path();
    fs::current_path(root_);
  }
  void TearDown() override {
    fs::current_path(saved_cwd_);
    ScratchDir::TearDown();
  }
  static void write(const fs::path& file, const std::string& text) {
    std::ofstream(file) << text;
  }
  static std::string read(const fs::path& file) { return kiv_test::read_file(file); }
  bool pwned() const { return fs::exists(root_ / "PWNED") || fs::exists("PWNED"); }

  fs::path root_;
  fs::path saved_cwd_;
};

TEST_F(Kivfs, TreeWithHostileNameAndLinkToOutside) {
  const fs::path outside = root_ / "outside";
  fs::create_directories(outside / "inner");
  write(outside / "inner" / "keep.c", "int keep;\n");

  const fs::path tree = root_ / kHostile;
  ASSERT_TRUE(kivfs::mkdir_p((tree / "a" / "b").string()));
  write(tree / "a" / "b" / "x.c", "int x;\n");
  write(tree / ".hidden", "h\n");
  fs::create_directory_symlink(outside, tree / "link");

  // Copy: links stay links, dot entries are skipped on request.
  const fs::path copy = root_ / (kHostile + "_copy");
  EXPECT_TRUE(kivfs::copy_entries(tree.string(), copy.string(), true));
  EXPECT_EQ(read(copy / "a" / "b" / "x.c"), "int x;\n");
  EXPECT_TRUE(fs::is_symlink(copy / "link"));
  EXPECT_EQ(fs::read_symlink(copy / "link"), outside);
  EXPECT_FALSE(fs::exists(copy / ".hidden"));
  // Copying again replaces files and links in place.
  write(tree / "a" / "b" / "x.c", "int y;\n");
  EXPECT_TRUE(kivfs::copy_entries(tree.string(), copy.string(), false));
  EXPECT_EQ(read(copy / "a" / "b" / "x.c"), "int y;\n");
  EXPECT_TRUE(fs::exists(copy / ".hidden"));

  // An entry that cannot be copied (a pipe; a file in the way of a
  // directory) is named, the rest is copied.
  ASSERT_EQ(mkfifo((tree / "pipe").c_str(), 0644), 0);
  const fs::path other = root_ / "other";
  ASSERT_TRUE(kivfs::mkdir_p(other.string()));
  write(other / "a", "file in the way\n");
  std::vector<std::string> failed;
  EXPECT_FALSE(kivfs::copy_entries(tree.string(), other.string(), true, &failed));
  std::sort(failed.begin(), failed.end());
  EXPECT_EQ(failed, (std::vector<std::string>{(tree / "a").string(), (tree / "pipe").string()}));
  EXPECT_TRUE(fs::is_symlink(other / "link"));

  // Removal takes the links, never what they point to.
  EXPECT_TRUE(kivfs::remove_tree(tree.string()));
  EXPECT_TRUE(kivfs::remove_tree(copy.string()));
  EXPECT_FALSE(fs::exists(tree));
  EXPECT_FALSE(fs::exists(copy));
  EXPECT_EQ(read(outside / "inner" / "keep.c"), "int keep;\n");
  EXPECT_FALSE(pwned());
}

TEST_F(Kivfs, RemoveTreeRefusesDangerousPaths) {
  fs::create_directory("rel");
  for (const char* path : {"", "/", "//", "rel", "./rel"}) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(kivfs::remove_tree(path));
  }
  EXPECT_TRUE(fs::exists("rel"));
  // A path that is already gone counts as removed; a file is removed too.
  EXPECT_TRUE(kivfs::remove_tree((root_ / "absent").string()));
  write(root_ / "plain", "p");
  EXPECT_TRUE(kivfs::remove_tree((root_ / "plain").string()));
  EXPECT_FALSE(fs::exists(root_ / "plain"));
}

// Every operation below a root on a copy whose folder "pe" links out of it:
// behind the link nothing changes, the link itself goes or moves as a link.
TEST_F(Kivfs, OperationsInsideNeverPassALink) {
  const fs::path outside = root_ / "outside";
  fs::create_directories(outside / "proc" / "c_files");
  write(outside / "proc" / "c_files" / "a.c", "int a;\n");
  const fs::path copy = root_ / "copy";
  fs::create_directories(copy / "own" / "proc");
  fs::create_directory_symlink(outside, copy / "pe");
  const std::string c = copy.string();
  struct Case {
    const char* what;
    bool (*run)(const std::string&);
    bool result;
  };
  const Case cases[] = {
      {"remove below", [](const std::string& r) { return kivfs::remove_inside(r, "pe/proc"); }, false},
      {"unlink below", [](const std::string& r) { return kivfs::unlink_inside(r, "pe/proc/c_files/a.c"); }, false},
      {"rename below", [](const std::string& r) { return kivfs::rename_inside(r, "pe/proc", "own/proc2"); }, false},
      {"rename into", [](const std::string& r) { return kivfs::rename_inside(r, "own/proc", "pe/proc2"); }, false},
      {"link below", [](const std::string& r) { return kivfs::symlink_inside(r, "pe/proc/c_files/a.c", "/x"); }, false},
      {"make below", [](const std::string& r) { return kivfs::mkdirs_inside(r, "pe/new/c_files"); }, false},
      {"climb out", [](const std::string& r) { return kivfs::remove_inside(r, "own/../../outside"); }, false},
      {"dir below", [](const std::string& r) { return kivfs::dir_inside(r, "pe/proc"); }, false},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.what);
    EXPECT_EQ(each.run(c), each.result);
    EXPECT_EQ(read(outside / "proc" / "c_files" / "a.c"), "int a;\n");
    EXPECT_FALSE(fs::exists(outside / "proc2") || fs::exists(outside / "new"));
    EXPECT_TRUE(fs::is_directory(copy / "own" / "proc"));
  }
  EXPECT_TRUE(kivfs::behind_link(c, "pe/proc"));
  EXPECT_FALSE(kivfs::behind_link(c, "pe"));
  EXPECT_TRUE(kivfs::dir_inside(c, "own/proc"));
  EXPECT_TRUE(kivfs::mkdirs_inside(c, "own/proc/c_files"));
  EXPECT_TRUE(kivfs::symlink_inside(c, "own/proc/c_files/a.c", "/x"));
  EXPECT_TRUE(kivfs::rename_inside(c, "pe", "pe2"));  // the link moves as the link
  EXPECT_TRUE(fs::is_symlink(copy / "pe2"));
  EXPECT_TRUE(kivfs::remove_inside(c, "pe2"));
  EXPECT_TRUE(kivfs::remove_inside(c, "own"));
  EXPECT_FALSE(fs::exists(copy / "pe2") || fs::exists(copy / "own"));
  EXPECT_EQ(read(outside / "proc" / "c_files" / "a.c"), "int a;\n");
}

TEST_F(Kivfs, MkdirPOnAFileFails) {
  write(root_ / "file", "f");
  EXPECT_FALSE(kivfs::mkdir_p((root_ / "file" / "sub").string()));
  EXPECT_TRUE(kivfs::mkdir_p((root_ / "new" / "deep").string()));
  EXPECT_TRUE(kivfs::mkdir_p((root_ / "new" / "deep").string()));  // already there
}

TEST_F(Kivfs, AbsPathAgainstCurrentDirectory) {
  const std::string cwd = fs::current_path().string();
  EXPECT_EQ(kivfs::abs_path("x/y.vyt"), cwd + "/x/y.vyt");
  EXPECT_EQ(kivfs::abs_path("/abs/y.vyt"), "/abs/y.vyt");
  EXPECT_EQ(kivfs::abs_path(""), cwd);
  EXPECT_EQ(kivfs::current_dir(), cwd);
  // Long paths are never truncated.
  std::string deep = cwd;
  for (int i = 0; i < 30; ++i) deep += "/" + std::string(200, 'd');
  EXPECT_EQ(kivfs::abs_path(deep), deep);
}

TEST_F(Kivfs, ValidComponent) {
  for (const char* good : {"demo", "a.b", "x_srcs", ".tmp_x_srcs", "a-b+c"}) {
    EXPECT_TRUE(kivfs::valid_component(good)) << good;
  }
  for (const char* bad : {"", ".", "..", "a/b", "a b", "a'b", "a\"b", "a\tb", "a\nb", "\x7f"}) {
    EXPECT_FALSE(kivfs::valid_component(bad)) << bad;
  }
}

TEST_F(Kivfs, RunArgvPassesNamesAsTheyAre) {
  const std::string log = (root_ / "run.log").string();
  EXPECT_EQ(kivfs::run_argv({"printf", "%s|", kHostile, "two words"}, log), 0);
  EXPECT_EQ(read(log), kHostile + "|two words|");
  EXPECT_FALSE(pwned());
  // Errors land in the log too; the exit status comes back.
  EXPECT_NE(kivfs::run_argv({"ls", "--", (root_ / "no such").string()}, log), 0);
  EXPECT_NE(read(log).find("no such"), std::string::npos);
  EXPECT_EQ(kivfs::run_argv({"false"}, ""), 1);
  EXPECT_EQ(kivfs::run_argv({"kiv-no-such-program"}, log), -1);
  EXPECT_EQ(kivfs::run_argv({}, log), -1);
}

TEST_F(Kivfs, RunArgvMakesTheExportArchive) {
  ASSERT_TRUE(kivfs::mkdir_p((root_ / "d_srcs" / "pe").string()));
  write(root_ / "d.vyt", "<DESIGN/>\n");
  write(root_ / "d_srcs" / "pe" / "a.c", "int a;\n");
  const std::string archive = (root_ / "d.tbz").string();
  EXPECT_EQ(kivfs::run_argv({"tar", "-c", "-v", "-h", "-j", "-f", archive, "--", "d.vyt", "d_srcs"},
                            (root_ / ".tmp_tar_log").string()),
            0);
  EXPECT_NE(read(root_ / ".tmp_tar_log").find("d_srcs/pe/a.c"), std::string::npos);
  EXPECT_GT(fs::file_size(archive), 0u);
}

}  // namespace
