// The model Makefile end to end: what reaches it from the design and the
// environment is refused by dorvik with one line, or make and the shell take
// it literally; the link takes every option the design gives it. Models are
// generated, built with make and run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "run_support.h"

namespace {

namespace fs = std::filesystem;
using kiv_test::Env;
using kiv_test::Outcome;
using kiv_test::read_file;
using kiv_test::run_program;

const std::string kChecks = DORVIK_TEST_CHECKS;

// One hardware PE A with the processes p and q; each process's element
// text is given whole.
std::string design_text(const std::string& leaves, const std::string& link_options = "NONE") {
  return "<DESIGN name = \"m\" tlm_compile_options = \"NONE\" tlm_link_options = \"" +
         link_options + "\">\n\t<PE name = \"A\" category = \"CUSTOMHW\" type = \"HWACC\">\n" +
         leaves + "\t</PE>\n</DESIGN>\n";
}

std::string leaf(const std::string& name, const std::string& attributes) {
  return "\t\t<LEAF name = \"" + name + "\" category = \"HW\" " + attributes + ">\n\t\t</LEAF>\n";
}

class MakefileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("dorvik_makefile_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(dir_);
  }

  // Writes `text` into the source tree of m: m_srcs/A/<relative>.
  void source(const std::string& relative, const std::string& text) {
    const fs::path path = dir_ / "m_srcs/A" / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
  }

  Outcome dorvik(const std::string& design, Env env = {}) {
    std::ofstream(dir_ / "m.vyt") << design;
    env.emplace("KIV_DB_ROOT", KIV_BUNDLED_DB);
    env.emplace("KIV_SYSTEMC", "/usr");
    return run_program(DORVIK, {"m.vyt"}, dir_, env);
  }

  // make in the model, then the simulator: the lines its processes print.
  std::string build_and_run() {
    const fs::path model = dir_ / "m_functional_TLM";
    const Outcome made = run_program("make", {}, model, {}, dir_ / "make.err");
    EXPECT_EQ(made.status, 0) << made.out << read_file(dir_ / "make.err");
    if (made.status != 0) return "";
    const Outcome ran = run_program("timeout", {"60", "./tlm"}, model,
                                    {{"SYSTEMC_DISABLE_COPYRIGHT_MESSAGE", "1"}});
    EXPECT_EQ(ran.status, 0) << ran.out;
    std::string lines;
    std::istringstream out(ran.out);
    for (std::string line; std::getline(out, line);)
      if (line.rfind("p: ", 0) == 0 || line.rfind("q: ", 0) == 0) lines += line + "\n";
    return lines;
  }

  // Every entry below the test's folder whose name starts with "PWNED":
  // what a command run from a name would have made.
  std::vector<std::string> planted() {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(dir_))
      if (entry.path().filename().string().rfind("PWNED", 0) == 0)
        found.push_back(entry.path().string());
    return found;
  }

  fs::path dir_;
};

// A process's C or header file whose name make or the shell would read as
// more than a name. Each file exists; dorvik refuses it with one line before
// writing anything, and nothing is run.
struct NameCase {
  const char* name;
  const char* attribute;
  const char* reason;
};

const NameCase kNames[] = {
    {"a;date>PWNED;b.c", "cfiles", "holds ';'"},
    {"$(date>PWNED).c", "cfiles", "holds '$'"},
    {"`date>PWNED`.c", "cfiles", "holds '`'"},
    {"a#PWNED.c", "cfiles", "holds '#'"},
    {"a<PWNED.c", "cfiles", "holds '<'"},
    {"a&date>PWNED&.c", "cfiles", "holds '&'"},
    {"a|date>PWNED|.c", "cfiles", "holds '|'"},
    {"a\\PWNED.c", "cfiles", "holds '\\'"},
    {"a'PWNED'.c", "cfiles", "holds '''"},
    {"*PWNED?.c", "cfiles", "holds '*'"},
    {"~PWNED.c", "cfiles", "holds '~'"},
    {"a\tPWNED.c", "cfiles", "holds 0x09"},
    {"caf\xc3\xa9PWNED.c", "cfiles", "holds 0xc3"},
    {"-PWNED.c", "cfiles", "starts with -"},
    {"../outside.c", "cfiles", "is no path below the process's c_files or h_files folder"},
    {"lib//twice.c", "cfiles", "is no path below the process's c_files or h_files folder"},
    {"$(date>PWNED).h", "hfiles", "holds '$'"},
    {"cfg;date>PWNED.h", "hfiles", "holds ';'"},
};

TEST_F(MakefileTest, FileNamesMakeOrTheShellWouldReadAreRefused) {
  for (const NameCase& c : kNames) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_ / "m_srcs");
    const bool header = std::strcmp(c.attribute, "hfiles") == 0;
    source(std::string("p/") + (header ? "h_files/" : "c_files/") + c.name, "int p(void) { return 0; }\n");
    if (header) source("p/c_files/p.c", "int p(void) { return 0; }\n");
    const std::string attributes = header ? "cfiles = \"p.c\" hfiles = \"" + std::string(c.name) + "\""
                                          : "cfiles = \"" + std::string(c.name) + "\"";
    const Outcome outcome = dorvik(design_text(leaf("p", attributes)));
    EXPECT_EQ(outcome.status, 1) << outcome.out;
    const std::string line = std::string("ERROR: LEAF \"p\", attribute ") + c.attribute +
                             ": the file " + c.name + " " + c.reason;
    EXPECT_NE(outcome.out.find("\n" + line), std::string::npos) << outcome.out;
    EXPECT_FALSE(fs::exists(dir_ / "m_functional_TLM"));
    EXPECT_EQ(planted(), std::vector<std::string>{});
  }
}

// Link options of every form reach the link, compile options whose
// argument is the next word reach the compiler, and a file name of letters,
// digits and ". _ + -" builds as it is.
TEST_F(MakefileTest, LinkOptionsReachTheLink) {
  // Three libraries, each named by another form of link option.
  const fs::path libs = dir_ / "libs";
  fs::create_directories(libs / "inc");
  std::ofstream(libs / "inc/kivlibs.h") << "int alpha(void);\nint beta(void);\nint gamma_(void);\n";
  for (const auto& [library, function, value] :
       {std::tuple<const char*, const char*, int>{"alpha", "alpha", 11}, {"beta", "beta", 22},
        {"gamma", "gamma_", 33}}) {
    const std::string c = (libs / library).string() + ".c";
    std::ofstream(c) << "int " << function << "(void) { return " << value << "; }\n";
    const std::string object = (libs / library).string() + ".o";
    ASSERT_EQ(run_program("gcc", {"-c", c, "-o", object}, dir_, {}).status, 0);
    ASSERT_EQ(run_program("ar", {"rcs", (libs / ("lib" + std::string(library) + ".a")).string(),
                                 object},
                          dir_, {})
                  .status,
              0);
  }
  source("p/c_files/p-v1.2+x_y.c",
         "#include <stdio.h>\n#include <kivlibs.h>\n"
         "int p(void) { printf(\"p: alpha %d\\n\", alpha()); fflush(stdout); return 0; }\n");
  source("q/c_files/q.c",
         "#include <stdio.h>\nint beta(void);\nint gamma_(void);\nvoid exit_simulation(void);\n"
         "int q(void) { printf(\"q: beta %d gamma %d\\n\", beta(), gamma_()); fflush(stdout);\n"
         "  exit_simulation(); return 0; }\n");
  const std::string lib = libs.string();
  // p: a library by -L and -l, its header by -iprefix and -iwithprefix,
  // and options whose argument is the next word; q: a path to an archive
  // and an entry symbol; the design: -B, which the linker searches too.
  const std::string leaves =
      leaf("p", "cfiles = \"p-v1.2+x_y.c\" copts = \"-iprefix " + lib +
                    "/ -iwithprefix inc --param max-inline-insns-single=200 -aux-info p.aux\" "
                    "lopts = \"-L " + lib + " -lalpha\"") +
      leaf("q", "cfiles = \"q.c\" lopts = \"" + lib + "/libbeta.a -e _start\"");
  const Outcome outcome = dorvik(design_text(leaves, "-B " + lib + "/ -lgamma"));
  ASSERT_EQ(outcome.status, 0) << outcome.out;
  const Outcome check = run_program(
      FILECHECK,
      {kChecks + "/makefile.check", "--check-prefixes=LINK",
       "--input-file=" + (dir_ / "m_functional_TLM/Makefile").string()},
      dir_, {});
  EXPECT_EQ(check.status, 0) << read_file(dir_ / "stderr.txt");
  EXPECT_EQ(build_and_run(), "p: alpha 11\nq: beta 22 gamma 33\n");
  EXPECT_TRUE(fs::exists(dir_ / "m_functional_TLM/p.p-v1.2+x_y.o"));
}

// What users write builds: two processes each with a main.c (each
// process's objects are its own), a header folder holding files hfiles does
// not name (a header the C includes, an editor's backup), and option words
// written as on a shell command line: an include folder with a blank, a
// quoted "*", a quoted $ORIGIN in the linker's -rpath, a versioned shared
// library. make and the shell take every word literally.
TEST_F(MakefileTest, WhatUsersWriteBuilds) {
  const fs::path libs = dir_ / "libs";
  const fs::path folder = dir_ / "my headers";
  fs::create_directories(libs);
  fs::create_directories(folder);
  std::ofstream(folder / "answer.h") << "#define ANSWER_NAME \"answer\"\n";
  std::ofstream(libs / "x.c") << "int x_value(void) { return 5; }\n";
  ASSERT_EQ(run_program("gcc", {"-shared", "-fPIC", "-Wl,-soname,libx.so.1", "-o",
                                (libs / "libx.so.1").string(), (libs / "x.c").string()},
                        dir_, {})
                .status,
            0);
  source("p/c_files/main.c",
         "#include <stdio.h>\n#include <answer.h>\n#include \"extra.h\"\n"
         "int from_tlm_c(void);\n"
         "static int helper(void) { return VALUE; }\n"
         "int p(void) { printf(\"p: %s %d %d %d\\n\", ANSWER_NAME, helper(), EXTRA, from_tlm_c());"
         " fflush(stdout); return 0; }\n");
  // A file named like the model's own source, and one whose name starts
  // with "-" below a folder: both are compiled and linked as the process's.
  source("p/c_files/tlm.c", "int from_tlm_c(void) { return 7; }\n");
  source("q/c_files/src/-x.c", "int from_dash_c(void) { return 9; }\n");
  source("p/h_files/extra.h", "#define EXTRA 3\n");
  source("p/h_files/extra.h~", "an editor's backup\n");
  source("q/c_files/main.c",
         "#include <stdio.h>\nint x_value(void);\nint from_dash_c(void);\nvoid exit_simulation(void);\n"
         "static int helper(void) { return x_value(); }\n"
         "int q(void) { printf(\"q: %d %d\\n\", helper(), from_dash_c()); fflush(stdout); exit_simulation();"
         " return 0; }\n");
  const std::string leaves =
      leaf("p", "cfiles = \"main.c tlm.c\" copts = \"-I'" + folder.string() + "' -DVALUE='6*7'\"") +
      leaf("q", "cfiles = \"main.c src/-x.c\" lopts = \"-Wl,-rpath,'$ORIGIN/../libs' " +
                    (libs / "libx.so.1").string() + "\"");
  const Outcome outcome = dorvik(design_text(leaves));
  ASSERT_EQ(outcome.status, 0) << outcome.out;
  EXPECT_EQ(build_and_run(), "p: answer 42 3 7\nq: 5 9\n");
  EXPECT_TRUE(fs::exists(dir_ / "m_functional_TLM/p.main.o"));
  EXPECT_TRUE(fs::exists(dir_ / "m_functional_TLM/q.main.o"));
  EXPECT_EQ(read_file(dir_ / "m_srcs/A/p/h_files/extra.h~"), "an editor's backup\n");
  const Outcome dynamic = run_program("readelf", {"-d", "m_functional_TLM/tlm"}, dir_, {});
  EXPECT_NE(dynamic.out.find("$ORIGIN/../libs]"), std::string::npos) << dynamic.out;
  EXPECT_NE(dynamic.out.find("[libx.so.1]"), std::string::npos) << dynamic.out;
}

// A C file compiles to <process>.<base name>.o in the model directory: an
// object name of 255 bytes, the file system's limit, builds and runs; one
// byte more is refused in one line before anything is written.
TEST_F(MakefileTest, ObjectNamesFitTheFileSystem) {
  for (const std::size_t base : {std::size_t{251}, std::size_t{252}}) {
    SCOPED_TRACE(base);
    fs::remove_all(dir_ / "m_srcs");
    fs::remove_all(dir_ / "m_functional_TLM");
    const std::string file = std::string(base, 'c') + ".c";
    source("p/c_files/" + file,
           "#include <stdio.h>\nvoid exit_simulation(void);\n"
           "int p(void) { printf(\"p: ran\\n\"); fflush(stdout); exit_simulation(); return 0; }\n");
    const Outcome outcome = dorvik(design_text(leaf("p", "cfiles = \"" + file + "\"")));
    if (base == 251) {
      ASSERT_EQ(outcome.status, 0) << outcome.out;
      EXPECT_EQ(build_and_run(), "p: ran\n");
    } else {
      EXPECT_EQ(outcome.status, 1);
      EXPECT_NE(outcome.out.find("\nERROR: LEAF \"p\", attribute cfiles: the file " + file +
                                 " compiles to an object named <process>.<base name>.o of 256 "
                                 "bytes, past the file system's limit of 255\n"),
                std::string::npos)
          << outcome.out;
      EXPECT_FALSE(fs::exists(dir_ / "m_functional_TLM"));
    }
  }
}

// Paths from the environment go into the Makefile: one that make and the
// shell would read is written so that they take it as it is, one the
// Makefile cannot hold is refused.
TEST_F(MakefileTest, EnvironmentPathsAreTakenLiterally) {
  source("p/c_files/p.c",
         "#include <stdio.h>\nvoid exit_simulation(void);\n"
         "int p(void) { printf(\"p: ran\\n\"); fflush(stdout); exit_simulation(); return 0; }\n");
  const std::string design = design_text(leaf("p", "cfiles = \"p.c\""));
  const fs::path systemc = dir_ / "sc $(touch PWNED) `touch PWNED2` #'q\\#";
  fs::create_directories(systemc);
  fs::create_directory_symlink(fs::path(SYSTEMC_INCLUDE_DIR), systemc / "include");
  fs::create_directory_symlink("/usr/lib", systemc / "lib");
  const Outcome outcome = dorvik(design, {{"KIV_SYSTEMC", systemc.string()}});
  ASSERT_EQ(outcome.status, 0) << outcome.out;
  EXPECT_EQ(build_and_run(), "p: ran\n");
  EXPECT_EQ(planted(), std::vector<std::string>{});
  // The simulator finds SystemC where the Makefile's rpath says.
  const Outcome dynamic =
      run_program("readelf", {"-d", "m_functional_TLM/tlm"}, dir_, {});
  EXPECT_NE(dynamic.out.find(systemc.string() + "/lib]"), std::string::npos) << dynamic.out;

  struct Refused {
    const char* variable;
    const char* value;
    const char* line;
  };
  const Refused refused_paths[] = {
      {"KIV_SYSTEMC", "/opt/sc\n/x",
       "Environment variable KIV_SYSTEMC holds a line break, which would end its line in the "
       "model's Makefile."},
      {"KIV_SYSTEMC_INCS", "/opt/sc\r",
       "Environment variable KIV_SYSTEMC_INCS holds a line break, which would end its line in "
       "the model's Makefile."},
      {"KIV_SYSTEMC", "/opt/a,b",
       "Environment variable KIV_SYSTEMC holds a comma, which would split the linker's -rpath "
       "option in the model's Makefile."},
      {"KIV_SYSTEMC_LIBS", "/opt/a,b/lib",
       "Environment variable KIV_SYSTEMC_LIBS holds a comma, which would split the linker's "
       "-rpath option in the model's Makefile."},
  };
  for (const Refused& c : refused_paths) {
    SCOPED_TRACE(std::string(c.variable) + "=" + c.value);
    fs::remove_all(dir_ / "m_functional_TLM");
    const Outcome refused = dorvik(design, {{c.variable, c.value}});
    EXPECT_EQ(refused.status, 1) << refused.out;
    EXPECT_NE(refused.out.find(std::string("\n") + c.line + "\n"), std::string::npos)
        << refused.out;
    EXPECT_FALSE(fs::exists(dir_ / "m_functional_TLM"));
  }
  // Only the include directory stays out of -rpath: a comma there is sound.
  fs::remove_all(dir_ / "m_functional_TLM");
  EXPECT_EQ(dorvik(design, {{"KIV_SYSTEMC_INCS", "/opt/a,b/include"}}).status, 0);
}

}  // namespace
