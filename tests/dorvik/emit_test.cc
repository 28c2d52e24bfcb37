// The emission helper: substitutions in templates, and output files that
// appear only when committed, whatever ends the run.
#include "emit.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "design_text.h"

namespace {

namespace fs = std::filesystem;

// Template cases render into memory through this helper and compare the whole result. File cases
// work in a real directory, seeded with one old file, and check both what the target holds and how
// many entries remain. Cases that end the process run in a death-test child, so the parent can
// inspect what the child left on disk.
std::string printed(std::string_view tmpl, std::initializer_list<dorvik::Var> vars) {
  dorvik::StringSink sink;
  dorvik::Printer(sink).emit(tmpl, vars);
  return sink.text();
}

TEST(Printer, SubstitutesNamesAndKeepsBracesLiteral) {
  EXPECT_EQ(printed("class $n$ {\n\tint $n$_x; // $$5\n};\n", {{"n", "bus0"}}),
            "class bus0 {\n\tint bus0_x; // $5\n};\n");
  // The two middle dollars close $a$ and open $b$; they must not be taken for the $$ escape.
  EXPECT_EQ(printed("$a$$b$", {{"a", "x"}, {"b", "y"}}), "xy");
  // A value is never read as a template.
  EXPECT_EQ(printed("[$v$]", {{"v", "$v$ {}"}}), "[$v$ {}]");
  EXPECT_EQ(printed("no markers", {}), "no markers");
}

TEST(Printer, MarkerWithoutValueIsAFaultOfTheEmitter) {
  // The comma operator redirects output inside the child before printing starts, so the parent's
  // standard output is unaffected.
  EXPECT_EXIT((kiv_test::stdout_to_stderr(), printed("$missing$", {{"n", "x"}})),
              testing::ExitedWithCode(1), "in file emit\n MSG: \"a template names a value");
  EXPECT_EXIT((kiv_test::stdout_to_stderr(), printed("cost $5", {})), testing::ExitedWithCode(1),
              "unclosed \\$");
}

TEST(Printer, Hex32) {
  EXPECT_EQ(dorvik::hex32(0x100), "0x00000100");
  EXPECT_EQ(dorvik::hex32(0xffffffffUL), "0xffffffff");
  EXPECT_EQ(dorvik::hex32(0xABCDEF), "0x00abcdef");
}

class OutputFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep tests running in parallel out of each other's directory.
    dir_ = fs::temp_directory_path() /
           ("dorvik_emit_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    path_ = (dir_ / "out.h").string();
    std::ofstream(path_) << "old\n";
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string content() {
    std::ifstream in(path_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Counts direct entries only, out.h included, so 1 means that no temporary is left beside it.
  int files() { return static_cast<int>(std::distance(fs::directory_iterator(dir_), {})); }

  fs::path dir_;
  std::string path_;
};

TEST_F(OutputFileTest, CommitReplacesTheFile) {
  // The mask belongs to the whole process: it is fixed here so the permissions are predictable,
  // 0666 less 022 giving 0644, and restored below.
  const mode_t mask = umask(022);
  {
    dorvik::OutputFile out(path_);
    out.write("new ");
    EXPECT_EQ(content(), "old\n");
    out.write("text\n");
    out.commit();
  }
  umask(mask);
  EXPECT_EQ(content(), "new text\n");
  EXPECT_EQ(files(), 1);
  EXPECT_EQ(fs::status(path_).permissions(), fs::perms::owner_read | fs::perms::owner_write |
                                                 fs::perms::group_read | fs::perms::others_read);
}

TEST_F(OutputFileTest, UncommittedFileLeavesTheOldOneAndNoTemporary) {
  {
    dorvik::OutputFile out(path_);
    out.write("half");
  }
  EXPECT_EQ(content(), "old\n");
  EXPECT_EQ(files(), 1);
}

TEST_F(OutputFileTest, ExitBeforeCommitRemovesTheTemporary) {
  // std::exit destroys no heap object, so the temporary has to disappear without the destructor of
  // out running.
  EXPECT_EXIT(
      {
        auto* out = new dorvik::OutputFile(path_);  // never destroyed: the run ends
        out->write("half");
        std::exit(1);
      },
      testing::ExitedWithCode(1), "");
  EXPECT_EQ(content(), "old\n");
  EXPECT_EQ(files(), 1);
}

TEST_F(OutputFileTest, CommitOntoADirectoryNamesTheFile) {
  fs::remove(path_);
  // A file cannot replace a directory, so the commit fails; the nested one does not add to
  // files().
  fs::create_directories(fs::path(path_) / "inside");
  EXPECT_EXIT(
      {
        kiv_test::stdout_to_stderr();
        dorvik::OutputFile out(path_);
        out.commit();
      },
      testing::ExitedWithCode(1), "^Error: could not write file .*/out.h: Is a directory\n$");
  EXPECT_EQ(files(), 1);
}

TEST_F(OutputFileTest, MissingDirectoryNamesTheFile) {
  const std::string path = (dir_ / "nodir" / "x.h").string();
  EXPECT_EXIT((kiv_test::stdout_to_stderr(), dorvik::OutputFile(path)),
              testing::ExitedWithCode(1), "^Error: could not open file .*/nodir/x.h\n$");
}

}  // namespace
