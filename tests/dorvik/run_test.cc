// End-to-end runs of the dorvik program on small designs: its command line,
// the model tree and files it writes, what it prints and its exit status.
// Expected outputs are in expected/ (written from the file formats, with
// @DIR@ for the run's directory and @DB@ for the test database), patterns
// for FileCheck beside this file and in the folders of the areas they check.
#include <fcntl.h>
#include <signal.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "run_support.h"

namespace {

namespace fs = std::filesystem;
using kiv_test::Env;
using kiv_test::Outcome;
using kiv_test::read_file;
using kiv_test::replace_all;
using kiv_test::run_program;

const std::string kData = DORVIK_TEST_DATA;
const std::string kExpected = DORVIK_TEST_EXPECTED;
const std::string kChecks = DORVIK_TEST_CHECKS;
const std::string kDb = kData + "/db";

// The process sources of the test designs, as empty files below `dir`:
// <name>_srcs for functional runs, <name>_timed_TLM (where the estimator
// puts the annotated C) for timed ones.
void make_sources(const fs::path& dir) {
  const std::map<std::string, std::vector<std::string>> processes = {
      {"soc", {"cpuA/p0", "cpuA/p1", "hwB/p2"}},
      {"hw", {"h/k"}},
      {"buses", {"A/a1", "A/a2", "Q/p", "Q/q"}},
      {"e1", {"HW1/prod", "HW2/cons"}}};
  for (const auto& [design, leaves] : processes) {
    for (const char* tree : {"_srcs", "_timed_TLM"}) {
      for (const std::string& leaf : leaves) {
        const fs::path c_files = dir / (design + tree) / leaf / "c_files";
        fs::create_directories(c_files);
        std::ofstream(c_files / (fs::path(leaf).filename().string() + ".c"));
      }
    }
  }
}

class DorvikRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("dorvik_run_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    for (const char* file : {"soc.vyt", "soc_param.xml", "hw.vyt", "hw_param.xml", "buses.vyt",
                             "buses_timed_param.xml", "e1.vyt", "e1_param.xml"})
      fs::copy_file(kData + "/" + file, dir_ / file);
    make_sources(dir_);
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(dir_);
  }

  // A fresh folder under the test's own, named after the design file
  // `source`, holding a copy of the design's source tree when it has one.
  fs::path folder_with_sources_of(const fs::path& source) {
    const std::string name = source.stem().string();
    const fs::path work = dir_ / name;
    fs::create_directories(work);
    const fs::path sources = source.parent_path() / (name + "_srcs");
    if (fs::exists(sources))
      fs::copy(sources, work / (name + "_srcs"), fs::copy_options::recursive);
    return work;
  }

  // dorvik with the test database and SystemC path unless `env` changes them.
  Outcome run(const std::vector<std::string>& args, Env env = {}, const fs::path& cwd = {}) {
    env.emplace("KIV_DB_ROOT", kDb);
    env.emplace("KIV_SYSTEMC", "/usr");
    env.emplace("KIV_PROJECT_ROOT", dir_.string());
    Outcome outcome = run_program(DORVIK, args, cwd.empty() ? dir_ : cwd, env);
    replace_all(outcome.out, dir_.string(), "@DIR@");
    replace_all(outcome.out, kDb, "@DB@");
    return outcome;
  }

  // FileCheck's verdict on `file` against `checks` with `prefixes`.
  void file_check(const fs::path& file, const std::string& checks, const std::string& prefixes) {
    const Outcome check = run_program(
        FILECHECK,
        {kChecks + "/" + checks, "--check-prefixes=" + prefixes, "--input-file=" + file.string()},
        dir_, {});
    EXPECT_EQ(check.status, 0) << file << " against " << checks << ":\n"
                               << read_file(dir_ / "stderr.txt");
  }

  // Generated files left as temporaries below `model`.
  std::vector<std::string> temporaries(const fs::path& model) {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(model)) {
      if (entry.path().filename().string()[0] == '.') found.push_back(entry.path().string());
    }
    return found;
  }

  // Every file and link below `model` (relative path) with its bytes or
  // its target, and every directory (with an empty text).
  std::map<std::string, std::string> snapshot(const fs::path& model) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(model)) {
      const std::string path = fs::relative(entry.path(), model).string();
      if (entry.is_symlink())
        files[path] = "-> " + fs::read_symlink(entry.path()).string();
      else if (entry.is_regular_file())
        files[path] = read_file(entry.path());
      else
        files[path] = "";
    }
    return files;
  }

  // The hidden entries of the start directory: fresh model directories.
  std::vector<std::string> beside_models() {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(dir_))
      if (entry.path().filename().string()[0] == '.') found.push_back(entry.path().string());
    return found;
  }

  fs::path dir_;
};

struct CommandCase {
  std::vector<std::string> args;
  const char* out;
};

TEST_F(DorvikRun, CommandLineErrorsEndTheRunBeforeAnythingIsWritten) {
  std::ofstream(dir_ / "broken.vyt") << "<DESIGN name = \"soc\">\n<PE>\n</DESIGN>\n";
  const CommandCase cases[] = {
      {{}, "Error: need arguments\n"},
      {{"missing.vyt"}, "File does not exist\n"},
      {{"missing.vyt", "-x"}, "File does not exist\n"},
      {{"."}, "Error: cannot read design file .\n"},
      {{"soc.vyt", "-x"}, "error in your option. your option is -x\n"},
      {{"soc.vyt", "ta"}, "cannot open XML file\n"},
      {{"soc.vyt", "ta", "-pp"}, "error in option\n"},
      {{"soc.vyt", "ta", "-pp", "my-design_param.xml"}, "error in option\n"},
      {{"soc.vyt", "-pp", "sub-dir/soc_param.xml", "ta"}, "error in option\n"},
      {{"soc.vyt", "ta", "-pp", "absent_param.xml"}, "cannot open XML file\n"},
      {{"broken.vyt"}, "Error in .vyt file\nPlease check your .vyt file\n"},
  };
  for (const CommandCase& c : cases) {
    const Outcome outcome = run(c.args);
    std::string args;
    for (const std::string& arg : c.args) args += " " + arg;
    EXPECT_EQ(outcome.out, c.out) << "dorvik" << args;
    EXPECT_EQ(outcome.status, 1) << "dorvik" << args;
    EXPECT_FALSE(fs::exists(dir_ / "soc_functional_TLM")) << "dorvik" << args;
    EXPECT_FALSE(fs::exists(dir_ / "soc_timed_TLM/srcs")) << "dorvik" << args;
  }
}

TEST_F(DorvikRun, FunctionalModel) {
  // "-pp" without "ta": the parameter file is never opened.
  const Outcome outcome = run({"soc.vyt", "-pp", "absent_param.xml"});
  EXPECT_EQ(outcome.out, read_file(kExpected + "/soc_functional.out"));
  EXPECT_EQ(outcome.status, 0);
  const fs::path model = dir_ / "soc_functional_TLM";
  EXPECT_TRUE(fs::is_directory(model / "bin"));
  EXPECT_EQ(read_file(model / "incs/tlm.h"), read_file(kExpected + "/soc_tlm.h"));
  const std::string ubc_h = read_file(model / "incs/ubc.h");
  const std::string head = read_file(kExpected + "/soc_ubc_head.h");
  EXPECT_EQ(ubc_h.substr(0, head.size()), head);
  EXPECT_EQ(ubc_h.substr(ubc_h.size() - 11), "};\n\n#endif\n");
  file_check(model / "srcs/tlm.cc", "tlm_cc.check", "CHECK");
  file_check(model / "srcs/tlm.cc", "pe/pe_pass.check", "CHECK,FUNC");
  file_check(model / "srcs/ubc.cc", "bus/ubc_cc.check", "CHECK");
  file_check(model / "Makefile", "makefile.check", "CHECK,PLAIN");
  EXPECT_EQ(read_file(model / "srcs/tlm.cc").find("waitfor"), std::string::npos);
  EXPECT_EQ(temporaries(model), std::vector<std::string>{});

  // A second run writes the same bytes.
  const std::string tlm_cc = read_file(model / "srcs/tlm.cc");
  EXPECT_EQ(run({"soc.vyt"}).status, 0);
  EXPECT_EQ(read_file(model / "srcs/tlm.cc"), tlm_cc);
  EXPECT_EQ(read_file(model / "incs/ubc.h"), ubc_h);
}

TEST_F(DorvikRun, TimedModel) {
  // Options in any order; a later "-pp" replaces an earlier one.
  const Outcome outcome = run({"soc.vyt", "-pp", "absent_param.xml", "-pp", "soc_param.xml", "ta"});
  EXPECT_EQ(outcome.out, read_file(kExpected + "/soc_timed.out"));
  EXPECT_EQ(outcome.status, 0);
  const fs::path model = dir_ / "soc_timed_TLM";
  EXPECT_EQ(read_file(model / "incs/tlm.h"), read_file(kExpected + "/soc_tlm.h"));
  std::string head = read_file(kExpected + "/soc_ubc_head.h");
  head.insert(std::string("#ifndef UBC\n#define UBC\n\n").size(),
              read_file(kExpected + "/ubc_timing_prototypes.h"));
  EXPECT_EQ(read_file(model / "incs/ubc.h").substr(0, head.size()), head);
  file_check(model / "srcs/tlm.cc", "tlm_cc.check", "CHECK,TIMED");
  file_check(model / "srcs/tlm.cc", "pe/pe_pass.check", "CHECK,TIMED");
  file_check(model / "srcs/ubc.cc", "bus/ubc_cc.check", "CHECK");
  file_check(model / "Makefile", "makefile.check", "CHECK,RTOS");
  file_check(model / "srcs/tlm.cc", "stats/timing_callbacks.check", "CHECK,SOC");
}

TEST_F(DorvikRun, BusChannelClasses) {
  const Outcome functional = run({"buses.vyt"});
  ASSERT_EQ(functional.status, 0);
  EXPECT_NE(functional.out.find("Processing PE:Q\nWarning: PE Q is no PROCESSOR: its RTOS element "
                                "is not modelled\n"),
            std::string::npos)
      << functional.out;
  file_check(dir_ / "buses_functional_TLM/srcs/ubc.cc", "bus/buses.check", "CHECK,FUNC");
  const Outcome timed = run({"buses.vyt", "ta", "-pp", "buses_timed_param.xml"});
  ASSERT_EQ(timed.status, 0) << timed.out;
  file_check(dir_ / "buses_timed_TLM/srcs/ubc.cc", "bus/buses.check", "CHECK,TIMED");
}

TEST_F(DorvikRun, MemoryChannelFunctions) {
  // e1's bus is of a type of the bundled database.
  const Env bundled = {{"KIV_DB_ROOT", KIV_BUNDLED_DB}};
  ASSERT_EQ(run({"e1.vyt"}, bundled).status, 0);
  file_check(dir_ / "e1_functional_TLM/srcs/tlm.cc", "pe/memory_channels.check", "CHECK");
  ASSERT_EQ(run({"e1.vyt", "ta", "-pp", "e1_param.xml"}, bundled).status, 0);
  file_check(dir_ / "e1_timed_TLM/srcs/tlm.cc", "pe/memory_channels.check", "CHECK,TIMED");
}

// The RTOS library's root from the environment, holding what make and the
// shell would read, is written as one quoted word: make hands the shell the
// path as it is.
TEST_F(DorvikRun, RtosRootIsWrittenLiterally) {
  const std::string root = dir_.string() + "/kiv root $(touch PWNED) #'q";
  const Outcome outcome =
      run({"soc.vyt", "ta", "-pp", "soc_param.xml"}, {{"KIV_PROJECT_ROOT", root}});
  ASSERT_EQ(outcome.status, 0) << outcome.out;
  const fs::path model = dir_ / "soc_timed_TLM";
  EXPECT_NE(read_file(model / "Makefile")
                .find("\nKIV_ROOT = '" + dir_.string() + "/kiv root $$(touch PWNED) \\#'\\''q'\n"),
            std::string::npos);
  const Outcome commands = run_program("make", {"-n"}, model, {});
  EXPECT_EQ(commands.status, 0);
  EXPECT_NE(commands.out.find(" -L'" + dir_.string() + "/kiv root $(touch PWNED) #'\\''q'/lib "),
            std::string::npos)
      << commands.out;
  EXPECT_FALSE(fs::exists(model / "PWNED"));
}

TEST_F(DorvikRun, TimedModelWithoutProcessorsOrFifos) {
  const Outcome outcome = run({"hw.vyt", "ta", "-pp", "hw_param.xml"});
  EXPECT_EQ(outcome.status, 0) << outcome.out;
  const fs::path model = dir_ / "hw_timed_TLM";
  EXPECT_EQ(read_file(model / "incs/tlm.h"), "\n");
  file_check(model / "srcs/tlm.cc", "tlm_cc.check", "CHECK");
  file_check(model / "srcs/tlm.cc", "stats/timing_callbacks.check", "CHECK,HW");
  const std::string ubc_h = read_file(model / "incs/ubc.h");
  EXPECT_NE(ubc_h.find("#define P_ID_k\t(unsigned int) 0\n"), std::string::npos);
  EXPECT_NE(ubc_h.find("\n//other macros\n#define MAX_P\t1//max number of processes\n"),
            std::string::npos);
}

TEST_F(DorvikRun, TimedModelOfADesignPathWithADirectory) {
  fs::create_directories(dir_ / "sub");
  fs::copy_file(dir_ / "soc.vyt", dir_ / "sub/soc.vyt");
  const Outcome outcome = run({"sub/soc.vyt", "ta", "-pp", "soc_param.xml"});
  ASSERT_EQ(outcome.status, 0) << outcome.out;
  file_check(dir_ / "soc_timed_TLM/srcs/tlm.cc", "stats/end_statistics.check", "CHECK");
}

// Top binds a transducer interface only when it holds requests, and every
// connection of a PE in the order of the connections: hwB on two buses.
TEST_F(DorvikRun, TopBindsEachConnectionAndOnlyInterfacesWithRequests) {
  std::string design = read_file(dir_ / "soc.vyt");
  replace_all(design, "\t</TX>", "\t\t<TXIF name = \"i2\" bus = \"b\">\n\t\t</TXIF>\n\t</TX>");
  replace_all(design, "<CONN pe = \"hwB\" bus = \"c\" peRole = \"S\"/>\n",
              "<CONN pe = \"hwB\" bus = \"c\" peRole = \"S\"/>\n"
              "\t<CONN pe = \"hwB\" bus = \"b\" peRole = \"S\"/>\n");
  std::ofstream(dir_ / "soc.vyt") << design;
  const Outcome outcome = run({"soc.vyt"});
  ASSERT_EQ(outcome.status, 0) << outcome.out;
  const std::string tlm_cc = read_file(dir_ / "soc_functional_TLM/srcs/tlm.cc");
  EXPECT_NE(tlm_cc.find("\t\t//bus connections\n"
                        "\t\tt_instance->i0_port(*b_instance);\n"
                        "\t\tt_instance->i1_port(*c_instance);\n"
                        "\t\t//PE connections to the buses\n"
                        "\t\tcpuA_instance->bbusport(*b_instance);\n"
                        "\t\thwB_instance->cbusport(*c_instance);\n"
                        "\t\thwB_instance->bbusport(*b_instance);\n"
                        "\t\tmemM_instance->bbusport(*b_instance);\n"
                        "\t}\n"),
            std::string::npos)
      << tlm_cc;
}

// The statistics files are named after the design path up to the last "."
// of its file name, written as a literal whatever the path holds; the cycle
// file after the design's name.
TEST_F(DorvikRun, StatisticsFilesNamedAfterThePathCycleFileAfterTheDesign) {
  const struct {
    std::string path;
    std::string literal;  // of the PE statistics file in tlm.cc
  } cases[] = {
      {"board.vyt", R"("board.pe")"},
      {"d.x/board", R"("d.x/board.pe")"},
      {"we\"ird\\dir/board.v.yt", R"("we\"ird\\dir/board.v.pe")"},
  };
  for (const auto& c : cases) {
    fs::create_directories((dir_ / c.path).parent_path());
    fs::copy_file(dir_ / "soc.vyt", dir_ / c.path, fs::copy_options::overwrite_existing);
    const Outcome outcome = run({c.path, "ta", "-pp", "soc_param.xml"});
    ASSERT_EQ(outcome.status, 0) << c.path << "\n" << outcome.out;
    const std::string tlm_cc = read_file(dir_ / "soc_timed_TLM/srcs/tlm.cc");
    EXPECT_NE(tlm_cc.find("open_statistics_file(pie, " + c.literal + ");"), std::string::npos)
        << c.path;
    EXPECT_NE(tlm_cc.find("open_statistics_file(cycles, \"soc.cyc\");"), std::string::npos)
        << c.path;
  }
}

TEST_F(DorvikRun, TimedRunKeepsTheDirectoryTheEstimatorMade) {
  fs::create_directories(dir_ / "soc_timed_TLM/cpuA/p0/c_files");
  std::ofstream(dir_ / "soc_timed_TLM/cpuA/p0/c_files/p0.c") << "int p0(void) { return 0; }\n";
  const Outcome outcome = run({"soc.vyt", "ta", "-pp", "soc_param.xml"});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_NE(outcome.out.find("Generating Timed TLM\nPath to SystemC libraries = /usr\n"
                             "Could not create new output directory\nOutput directory:"),
            std::string::npos)
      << outcome.out;
  EXPECT_TRUE(fs::exists(dir_ / "soc_timed_TLM/cpuA/p0/c_files/p0.c"));
}

TEST_F(DorvikRun, FunctionalRunReplacesTheOldModelButFollowsNoLink) {
  fs::create_directories(dir_ / "soc_functional_TLM/srcs/old");
  std::ofstream(dir_ / "soc_functional_TLM/stale.txt") << "stale\n";
  EXPECT_EQ(run({"soc.vyt"}).status, 0);
  EXPECT_FALSE(fs::exists(dir_ / "soc_functional_TLM/stale.txt"));
  EXPECT_FALSE(fs::exists(dir_ / "soc_functional_TLM/srcs/old"));

  fs::remove_all(dir_ / "soc_functional_TLM");
  fs::create_directories(dir_ / "elsewhere");
  std::ofstream(dir_ / "elsewhere/keep.txt") << "keep\n";
  fs::create_directory_symlink(dir_ / "elsewhere", dir_ / "soc_functional_TLM");
  EXPECT_EQ(run({"soc.vyt"}).status, 0);
  EXPECT_TRUE(fs::exists(dir_ / "elsewhere/keep.txt"));
  EXPECT_FALSE(fs::is_symlink(dir_ / "soc_functional_TLM"));
  EXPECT_TRUE(fs::exists(dir_ / "soc_functional_TLM/srcs/tlm.cc"));
}

TEST_F(DorvikRun, InvalidDesignRemovesAndWritesNothing) {
  fs::create_directories(dir_ / "soc_functional_TLM");
  std::ofstream(dir_ / "soc_functional_TLM/keep.txt") << "keep\n";
  std::string design = read_file(dir_ / "soc.vyt");
  replace_all(design, "<CONN pe = \"hwB\" bus = \"c\"", "<CONN pe = \"hwB\" bus = \"nobus\"");
  replace_all(design, "fifo_size = \"100\"", "fifo_size = \"0x64\"");
  std::ofstream(dir_ / "soc.vyt") << design;
  const Outcome outcome = run({"soc.vyt"});
  EXPECT_EQ(outcome.out,
            "Initializing\n"
            "Generating functional TLM with no timing annotation\n"
            "Path to SystemC libraries = /usr\n"
            "ERROR: CONN 2 in DESIGN \"soc\", attribute bus: names no bus\n"
            "ERROR: CHFIFO \"f1\", attribute fifo_size: not a decimal number from 1 to "
            "2147483647\n"
            "ERROR: CHP2P \"c1\", attribute routes: its route r uses bus c, to which PE hwB of p2 "
            "has no connection\n");
  EXPECT_EQ(outcome.status, 1);
  EXPECT_TRUE(fs::exists(dir_ / "soc_functional_TLM/keep.txt"));
  EXPECT_FALSE(fs::exists(dir_ / "soc_functional_TLM/srcs"));
}

// An id table that numbers the processes otherwise than the model: the run
// stops in the validation pass, before the model directory gets any file.
TEST_F(DorvikRun, IdTableThatDisagreesWithTheDesignWritesNothing) {
  std::string param = read_file(dir_ / "soc_param.xml");
  replace_all(param, "<PROC_ID name = \"p0\"", "<PROC_ID name = \"p9\"");
  std::ofstream(dir_ / "soc_param.xml") << param;
  const Outcome outcome = run({"soc.vyt", "ta", "-pp", "soc_param.xml"});
  EXPECT_NE(outcome.out.find("ERROR: PROC_ID \"p9\", attribute name: no process directly under a "
                             "PE of the design\nERROR: LEAF \"p0\", attribute name: no PROC_ID of "
                             "the id table\n"),
            std::string::npos)
      << outcome.out;
  EXPECT_EQ(outcome.status, 1);
  EXPECT_FALSE(fs::exists(dir_ / "soc_timed_TLM/srcs"));
  EXPECT_FALSE(fs::exists(dir_ / "soc_timed_TLM/incs"));
}

TEST_F(DorvikRun, FileThatCannotBeWrittenLeavesTheOldFilesAndNoTemporaries) {
  ASSERT_EQ(run({"soc.vyt", "ta", "-pp", "soc_param.xml"}).status, 0);
  const fs::path model = dir_ / "soc_timed_TLM";
  std::ofstream(model / "srcs/tlm.cc") << "old\n";
  const Outcome outcome = run({"soc.vyt", "ta", "-pp", "soc_param.xml"},
                              {{"LD_PRELOAD", RENAME_FAULT},
                               {"DORVIK_FAULT_FILE", "/incs/tlm.h"},
                               {"DORVIK_FAULT_ERRNO", std::to_string(ENOSPC)},
                               {"ASAN_OPTIONS", "verify_asan_link_order=0"}});
  EXPECT_EQ(outcome.status, 1);
  // The file that failed lies in the new model's fresh directory.
  const std::string last_line = outcome.out.substr(
      outcome.out.rfind('\n', outcome.out.size() - 2) + 1);
  EXPECT_EQ(last_line.rfind("Error: could not write file @DIR@/.soc_timed_TLM.", 0), 0u)
      << outcome.out;
  EXPECT_NE(last_line.find("/incs/tlm.h: No space left on device\n"), std::string::npos)
      << outcome.out;
  EXPECT_EQ(read_file(model / "srcs/tlm.cc"), "old\n");
  EXPECT_EQ(temporaries(model), std::vector<std::string>{});
  EXPECT_EQ(beside_models(), std::vector<std::string>{});
}

// Whatever stops a run, the earlier model stays byte for byte; only a
// killed run leaves its fresh directory beside it, and the next run
// removes that.
struct StopCase {
  const char* what;
  int signal;
  bool timed;
};

const StopCase kStops[] = {
    {"a crash of a functional run", SIGSEGV, false},
    {"a kill of a functional run", SIGKILL, false},
    {"a crash of a timed run", SIGSEGV, true},
    {"a kill of a timed run", SIGKILL, true},
};

TEST_F(DorvikRun, StoppedRunLeavesTheEarlierModelAsItWas) {
  for (const StopCase& c : kStops) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> args =
        c.timed ? std::vector<std::string>{"soc.vyt", "ta", "-pp", "soc_param.xml"}
                : std::vector<std::string>{"soc.vyt"};
    const fs::path model = dir_ / (c.timed ? "soc_timed_TLM" : "soc_functional_TLM");
    ASSERT_EQ(run(args).status, 0);
    std::ofstream(model / "srcs/tlm.cc", std::ios::app) << "// the earlier model\n";
    std::ofstream(model / "tlm.o") << "an object of the earlier build\n";
    const std::map<std::string, std::string> before = snapshot(model);
    // Stopped when every source is written, as the Makefile is put in place.
    const Outcome outcome = run(args, {{"LD_PRELOAD", RENAME_FAULT},
                                       {"DORVIK_FAULT_FILE", "/Makefile"},
                                       {"DORVIK_FAULT_SIGNAL", std::to_string(c.signal)},
                                       {"ASAN_OPTIONS", "verify_asan_link_order=0"}});
    EXPECT_EQ(outcome.status, 128 + c.signal) << outcome.out;
    EXPECT_EQ(snapshot(model), before);
    EXPECT_EQ(beside_models().size(), c.signal == SIGKILL ? 1u : 0u);

    ASSERT_EQ(run(args).status, 0);
    EXPECT_EQ(beside_models(), std::vector<std::string>{});
    const std::map<std::string, std::string> after = snapshot(model);
    EXPECT_EQ(after.count("srcs/tlm.cc"), 1u);
    EXPECT_NE(after.at("srcs/tlm.cc"), before.at("srcs/tlm.cc"));
    // A timed model keeps what else lay in its directory: the estimator's
    // annotated C and the earlier build; a functional one is replaced whole.
    EXPECT_EQ(after.count("tlm.o"), c.timed ? 1u : 0u);
    if (c.timed) {
      EXPECT_EQ(after.at("cpuA/p0/c_files/p0.c"), before.at("cpuA/p0/c_files/p0.c"));
    }
  }
}

// One change of a shipped design that the validation pass refuses: the
// program names element and attribute, ends with status 1 and writes
// nothing.
struct RefusedChange {
  const char* what;
  const char* design;  // below examples/ or the test data
  const char* from;
  const char* to;
  const char* line;
};

const RefusedChange kRefused[] = {
    {"a route given twice", "demo/demo.vyt", "\t<ROUTE name = \"route_samples\"",
     "\t<ROUTE name = \"route_log\" srcpe = \"cpu0\" destpe = \"mem0\" busses = \"amba\"/>\n"
     "\t<ROUTE name = \"route_samples\"",
     "ERROR: ROUTE \"route_log\", attribute name: another ROUTE has this name"},
    {"a memory channel's route ending at its own PE", "demo/demo.vyt", "destpe = \"mem0\"",
     "destpe = \"cpu0\"",
     "ERROR: CHMEM \"log_W\", attribute routes: its route route_log ends at PE cpu0, but "
     "main_mem lies in PE mem0"},
    {"a PE without a connection to its route's bus", "demo/demo.vyt",
     "\t<CONN pe = \"cpu1\" bus = \"amba\" peRole = \"MS\" port = \"port0\"/>\n", "",
     "ERROR: CHP2P \"frames\", attribute routes: its route route_frames uses bus amba, to which "
     "PE cpu1 of consumer has no connection"},
    {"a route from a PE that does not exist", "demo/demo.vyt",
     "srcpe = \"cpu0\" destpe = \"cpu1\"", "srcpe = \"cpu9\" destpe = \"cpu1\"",
     "ERROR: ROUTE \"route_frames\", attribute srcpe: names no PE: cpu9"},
    {"a memory size that is no whole number", "demo/demo.vyt", "size = \"65536\"",
     "size = \"1.5\"",
     "ERROR: MEMORY \"main_mem\", attribute size: not a decimal or 0x number of bytes below 2^32"},
    {"a memory size past 32 bits", "demo/demo.vyt", "size = \"65536\"", "size = \"0x100000000\"",
     "ERROR: MEMORY \"main_mem\", attribute size: not a decimal or 0x number of bytes below 2^32"},
    {"a channel naming an interface its process does not have", "demo/demo.vyt",
     "interface1 = \"out\"", "interface1 = \"sc_main\"",
     "ERROR: CHP2P \"frames\", attribute interface1: names no INTERFACE of process producer: "
     "sc_main"},
    {"an interface removed that a channel names", "demo/demo.vyt",
     "\t\t\t<INTERFACE name = \"in\" type = \"Receive\" receive = \"recv_frame\"/>\n", "",
     "ERROR: CHP2P \"frames\", attribute interface2: names no INTERFACE of process consumer: in"},
    {"an interface named by a keyword", "demo/demo.vyt", "<INTERFACE name = \"logger\"",
     "<INTERFACE name = \"register\"",
     "ERROR: INTERFACE \"register\", attribute name: reserved (a C or C++ keyword)"},
    {"a channel function of SystemC's", "demo/demo.vyt", "send = \"send_frame\"",
     "send = \"sc_main\"", "ERROR: INTERFACE \"out\", attribute send: reserved (SystemC's prefix)"},
    {"a channel end naming a PE", "demo/demo.vyt", "proc2 = \"consumer\"", "proc2 = \"cpu1\"",
     "ERROR: CHP2P \"frames\", attribute proc2: names no process directly under a PE: cpu1"},
    {"a memory address that is no number", "demo/demo.vyt",
     "<MEMENTRY name = \"main_mem\" lowaddr = \"0x00010000\" highaddr = \"0x0001ffff\"/>",
     "<MEMENTRY name = \"main_mem\" lowaddr = \"0x00010000\" highaddr = \"0x-1\"/>",
     "ERROR: MEMENTRY \"main_mem\", attribute highaddr: not a decimal or 0x constant below 2^32"},
    {"a memory address nan", "demo/demo.vyt",
     "<MEMENTRY name = \"main_mem\" lowaddr = \"0x00010000\" highaddr = \"0x0001ffff\"/>",
     "<MEMENTRY name = \"main_mem\" lowaddr = \"nan\" highaddr = \"0x0001ffff\"/>",
     "ERROR: MEMENTRY \"main_mem\", attribute lowaddr: not a decimal or 0x constant below 2^32"},
    {"a memory entry without highaddr", "demo/demo.vyt",
     "<MEMENTRY name = \"main_mem\" lowaddr = \"0x00010000\" highaddr = \"0x0001ffff\"/>",
     "<MEMENTRY name = \"main_mem\" lowaddr = \"0x00010000\"/>",
     "ERROR: MEMENTRY \"main_mem\", attribute highaddr: missing"},
    {"a C file without .c", "demo/demo.vyt", "cfiles = \"producer.c\"", "cfiles = \"producer\"",
     "ERROR: LEAF \"producer\", attribute cfiles: the file producer is no .c file"},
    {"a C file that is a compiler option", "demo/demo.vyt", "cfiles = \"producer.c\"",
     "cfiles = \"-fsyntax-only producer.c\"",
     "ERROR: LEAF \"producer\", attribute cfiles: the file -fsyntax-only starts with -"},
    {"a point-to-point channel without name", "demo/demo.vyt", "<CHP2P name = \"frames\" ",
     "<CHP2P ", "ERROR: CHP2P 1 in DESIGN \"demo\", attribute name: missing"},
    {"a transducer missing a request of its route", "txp2p.vyt",
     "type = \"RECV\" srcprocs = \"pa\" destprocs = \"pb\" routes = \"r_ab\"",
     "type = \"RECV\" srcprocs = \"pa\" destprocs = \"pb\" routes = \"r_ba\"",
     "ERROR: CHP2P \"c_ab\", attribute routes: the transducer t has no interface on bus b with a "
     "RECV request from pa to pb for route r_ab"},
    {"a transducer FIFO partition given twice", "txp2p.vyt", "channels = \"c_ba\" size = \"40\"",
     "channels = \"c_ab\" size = \"40\"",
     "ERROR: PARTITION 2 in TXFIFO \"tf\", attribute channels: a second partition for the "
     "channel c_ab"},
    {"a transducer without name", "txp2p.vyt", "<TX name = \"t\">", "<TX>",
     "ERROR: TX 1 in DESIGN \"txp2p\", attribute name: missing"},
    {"a transducer interface without name", "txp2p.vyt", "<TXIF name = \"ia\" bus = \"a\">",
     "<TXIF bus = \"a\">", "ERROR: TXIF 1 in TX \"t\", attribute name: missing"},
    {"a request passed on to a master interface without its connections", "txmaster.vyt",
     "\t<CONN pe = \"t\" bus = \"b\" peRole = \"MS\" port = \"ib\"/>\n"
     "\t<CONN pe = \"t\" bus = \"b\" peRole = \"M\" port = \"ib\"/>\n",
     "", "ERROR: TXIF \"ib\", attribute bus: the transducer t has no connection to bus b"},
    {"a request passed on to a master interface with packets of another size", "txmaster.vyt",
     "<PKTENTRY chname = \"c_ab\" pktsizing = \"COMPILE_TIME\" pktsize = \"8\"/>",
     "<PKTENTRY chname = \"c_ab\" pktsizing = \"COMPILE_TIME\" pktsize = \"16\"/>",
     "ERROR: TXREQ \"qa_in\", attribute routes: passes the packets of the channel c_ab on from "
     "bus a (16 bytes) to bus b (8 bytes) unchanged, so they must be the same size"},
    {"a FIFO without its packet entry on a bus it crosses", "fifotx.vyt",
     "<PKTENTRY chname = \"f_t\" pktsizing = \"COMPILE_TIME\" pktsize = \"8\"/>", "",
     "ERROR: CHFIFO \"f_t\", attribute name: no packet size entry on bus b"},
    {"a PE without name holding a managed FIFO's writer", "fifos.vyt",
     "<PE name = \"HW1\" category", "<PE category",
     "ERROR: PE 1 in DESIGN \"fifos\", attribute name: missing"},
    {"the memory of a shared-memory FIFO without size", "fifos.vyt",
     "<MEMORY name = \"shm\" size = \"256\">", "<MEMORY name = \"shm\">",
     "ERROR: MEMORY \"shm\", attribute size: missing"},
    {"a transducer without a connection to the bus of its interface", "fifotx.vyt",
     "\t<CONN pe = \"t\" bus = \"b\" peRole = \"S\"/>\n", "",
     "ERROR: TXIF \"i0\", attribute bus: the transducer t has no connection to bus b"},
    {"compile options holding a word that is no option", "pingpong/pingpong.vyt",
     "tlm_compile_options = \"NONE\"", "tlm_compile_options = \"RD\"",
     "ERROR: DESIGN \"pingpong\", attribute tlm_compile_options: the word RD is no option "
     "(options begin with '-'); gcc would take it as an input file"},
    {"compile options NONE with a blank in front", "pingpong/pingpong.vyt",
     "tlm_compile_options = \"NONE\"", "tlm_compile_options = \" NONE\"",
     "ERROR: DESIGN \"pingpong\", attribute tlm_compile_options: the word NONE is no option "
     "(options begin with '-'); gcc would take it as an input file"},
    {"link options holding a number", "demo/demo.vyt", "tlm_link_options = \"NONE\"",
     "tlm_link_options = \"-lm 0x10ff\"",
     "ERROR: DESIGN \"demo\", attribute tlm_link_options: the word 0x10ff is no option "
     "(options begin with '-'); gcc would take it as an input file"},
    {"compile options ending in an option without its argument", "demo/demo.vyt",
     "tlm_compile_options = \"NONE\"", "tlm_compile_options = \"-O2 -I\"",
     "ERROR: DESIGN \"demo\", attribute tlm_compile_options: the last option -I lacks its "
     "argument"},
    {"process options that make would expand", "demo/demo.vyt", "cfiles = \"producer.c\">",
     "cfiles = \"producer.c\" copts = \"-O2 -D$(shell\">",
     "ERROR: LEAF \"producer\", attribute copts: the word -D$(shell holds $, which make or "
     "the shell would interpret"},
    {"process link options holding a file the linker does not take", "demo/demo.vyt",
     "cfiles = \"producer.c\">", "cfiles = \"producer.c\" lopts = \"-lm libm.txt\">",
     "ERROR: LEAF \"producer\", attribute lopts: the word libm.txt is no option (options begin "
     "with '-'); gcc would take it as an input file"},
    {"process link options naming a directory as an archive", "demo/demo.vyt",
     "cfiles = \"producer.c\">", "cfiles = \"producer.c\" lopts = \"-lm lib/.a\">",
     "ERROR: LEAF \"producer\", attribute lopts: the word lib/.a is no option (options begin "
     "with '-'); gcc would take it as an input file"},
    {"link options holding a lone -", "demo/demo.vyt", "tlm_link_options = \"NONE\"",
     "tlm_link_options = \"-lm -\"",
     "ERROR: DESIGN \"demo\", attribute tlm_link_options: the word - is no option; gcc would "
     "read standard input"},
    {"process options giving - as an option's argument", "demo/demo.vyt",
     "cfiles = \"producer.c\">", "cfiles = \"producer.c\" copts = \"-include -\">",
     "ERROR: LEAF \"producer\", attribute copts: the word - is no option; gcc would read "
     "standard input"},
    {"compile options naming an archive", "demo/demo.vyt", "tlm_compile_options = \"NONE\"",
     "tlm_compile_options = \"-O2 libcrc.a\"",
     "ERROR: DESIGN \"demo\", attribute tlm_compile_options: the word libcrc.a is no option "
     "(options begin with '-'); gcc would take it as an input file"},
};

TEST_F(DorvikRun, ChangedShippedDesignsAreRefusedBeforeAnythingIsWritten) {
  for (const RefusedChange& c : kRefused) {
    SCOPED_TRACE(c.what);
    const fs::path source = fs::path(c.design).has_parent_path()
                                ? fs::path(DORVIK_EXAMPLES) / c.design
                                : fs::path(kData) / c.design;
    const std::string name = source.stem().string();
    const fs::path work = folder_with_sources_of(source);
    std::string design = read_file(source);
    const std::size_t at = design.find(c.from);
    ASSERT_NE(at, std::string::npos) << c.from;
    design.replace(at, std::strlen(c.from), c.to);
    std::ofstream(work / (name + ".vyt")) << design;
    const Outcome outcome = run({name + ".vyt"}, {}, work);
    EXPECT_EQ(outcome.status, 1) << outcome.out;
    EXPECT_NE(outcome.out.find(std::string("\n") + c.line + "\n"), std::string::npos)
        << outcome.out;
    EXPECT_FALSE(fs::exists(work / (name + "_functional_TLM")));
    fs::remove_all(work);
  }
}

// Every attribute of some shipped designs taken away in turn: the program
// accepts the design or refuses it with status 1, never crashes.
TEST_F(DorvikRun, EveryAttributeMissingInTurnEndsWithAStatus) {
  const std::regex attribute(R"( [A-Za-z_]+ = "[^"]*")");
  for (const fs::path& source : {fs::path(DORVIK_EXAMPLES) / "demo/demo.vyt",
                                fs::path(kData) / "fifos.vyt", fs::path(kData) / "txp2p.vyt",
                                fs::path(kData) / "fifotx.vyt"}) {
    const std::string name = source.stem().string();
    const fs::path work = folder_with_sources_of(source);
    const std::string design = read_file(source);
    for (auto it = std::sregex_iterator(design.begin(), design.end(), attribute);
         it != std::sregex_iterator(); ++it) {
      std::ofstream(work / (name + ".vyt"))
          << design.substr(0, it->position()) + design.substr(it->position() + it->length());
      const Outcome outcome = run({name + ".vyt"}, {{"KIV_DB_ROOT", KIV_BUNDLED_DB}}, work);
      EXPECT_TRUE(outcome.status == 0 || outcome.status == 1)
          << name << " without" << it->str() << ": status " << outcome.status << "\n"
          << outcome.out;
    }
    fs::remove_all(work);
  }
}

// The design API writes memory sizes in hexadecimal too: the model gets the
// number, also where a size of at least 9 clears a FIFO's control bytes.
TEST_F(DorvikRun, HexadecimalMemorySize) {
  const fs::path demo = fs::path(DORVIK_EXAMPLES) / "demo";
  fs::copy(demo / "demo_srcs", dir_ / "demo_srcs", fs::copy_options::recursive);
  std::string design = read_file(demo / "demo.vyt");
  replace_all(design, "size = \"65536\"", "size = \"0x10000\"");
  std::ofstream(dir_ / "demo.vyt") << design;
  const Outcome outcome = run({"demo.vyt"}, {{"KIV_DB_ROOT", KIV_BUNDLED_DB}});
  ASSERT_EQ(outcome.status, 0) << outcome.out;
  const std::string tlm = read_file(dir_ / "demo_functional_TLM/srcs/tlm.cc");
  EXPECT_NE(tlm.find("\tunsigned char main_mem[65536];\n"), std::string::npos);
  EXPECT_NE(tlm.find("\t\tmemset(main_mem,0,9);\n"), std::string::npos);
  EXPECT_NE(tlm.find(" > 65536UL) {"), std::string::npos);
}

// A header in a process's h_files that its hfiles does not name: the
// estimator would build with it, the functional Makefile without; both
// runs refuse it.
TEST_F(DorvikRun, HeadersTheDesignDoesNotNameAreRefusedBothWays) {
  fs::create_directories(dir_ / "soc_srcs/cpuA/p0/h_files");
  std::ofstream(dir_ / "soc_srcs/cpuA/p0/h_files/extra.h") << "#define EXTRA 1\n";
  const std::string line =
      "\nERROR: LEAF \"p0\", attribute hfiles: does not name the header "
      "soc_srcs/cpuA/p0/h_files/extra.h\n";
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"soc.vyt"},
        std::vector<std::string>{"soc.vyt", "ta", "-pp", "soc_param.xml"}}) {
    const Outcome outcome = run(args);
    EXPECT_EQ(outcome.status, 1) << outcome.out;
    EXPECT_NE(outcome.out.find(line), std::string::npos) << outcome.out;
  }
  EXPECT_FALSE(fs::exists(dir_ / "soc_functional_TLM"));
  EXPECT_FALSE(fs::exists(dir_ / "soc_timed_TLM/srcs"));
}

TEST_F(DorvikRun, DatabaseRoot) {
  if (fs::exists(KIV_DB_DEFAULT_FILE)) GTEST_SKIP() << KIV_DB_DEFAULT_FILE << " exists here";
  const std::string unset_lines =
      "Environment variable KIV_DB_ROOT is not set\nUsing default value\nInitializing\n"
      "Generating functional TLM with no timing annotation\nPath to SystemC libraries = /usr\n"
      "Fail to load KIV DB :: " KIV_DB_DEFAULT_FILE "\n";
  for (const std::optional<std::string>& value :
       {std::optional<std::string>(), std::optional<std::string>("")}) {
    const Outcome outcome = run({"soc.vyt"}, {{"KIV_DB_ROOT", value}});
    EXPECT_EQ(outcome.out, unset_lines);
    EXPECT_EQ(outcome.status, 1);
  }
  // A relative root names a directory below the start directory.
  fs::copy(kDb, dir_ / "mydb", fs::copy_options::recursive);
  const Outcome outcome = run({"soc.vyt"}, {{"KIV_DB_ROOT", "mydb"}});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_NE(outcome.out.find("\n    file:@DIR@/mydb/kiv.qob\n"), std::string::npos) << outcome.out;
}

TEST_F(DorvikRun, EnvironmentTheMakefileNeeds) {
  // KIV_SYSTEMC unset: an empty path, then the Makefile's complaint before
  // anything is written.
  Outcome outcome = run({"soc.vyt"}, {{"KIV_SYSTEMC", std::nullopt}});
  EXPECT_EQ(outcome.out,
            "Initializing\nGenerating functional TLM with no timing annotation\n"
            "Path to SystemC libraries = \nEnvironment variable SYSTEMC not set.\n");
  EXPECT_EQ(outcome.status, 1);
  EXPECT_FALSE(fs::exists(dir_ / "soc_functional_TLM"));
  // A timed model with a processor links the RTOS library below
  // KIV_PROJECT_ROOT.
  outcome = run({"soc.vyt", "ta", "-pp", "soc_param.xml"}, {{"KIV_PROJECT_ROOT", std::nullopt}});
  EXPECT_NE(outcome.out.find("\nEnvironment variable KIV_PROJECT_ROOT not set"), std::string::npos)
      << outcome.out;
  EXPECT_EQ(outcome.status, 1);
  EXPECT_FALSE(fs::exists(dir_ / "soc_timed_TLM/srcs"));
}

TEST_F(DorvikRun, MissingSourcesAreNamed) {
  fs::remove(dir_ / "soc_srcs/hwB/p2/c_files/p2.c");
  fs::remove(dir_ / "soc_timed_TLM/cpuA/p1/c_files/p1.c");
  Outcome outcome = run({"soc.vyt"});
  EXPECT_NE(outcome.out.find("\nERROR: LEAF \"p2\", attribute cfiles: no file "
                             "soc_srcs/hwB/p2/c_files/p2.c\n"),
            std::string::npos)
      << outcome.out;
  EXPECT_EQ(outcome.status, 1);
  outcome = run({"soc.vyt", "ta", "-pp", "soc_param.xml"});
  EXPECT_NE(outcome.out.find("\nERROR: LEAF \"p1\", attribute cfiles: no file "
                             "soc_timed_TLM/cpuA/p1/c_files/p1.c\n"),
            std::string::npos)
      << outcome.out;
  EXPECT_EQ(outcome.status, 1);
  EXPECT_FALSE(fs::exists(dir_ / "soc_functional_TLM"));
  EXPECT_FALSE(fs::exists(dir_ / "soc_timed_TLM/srcs"));
}

TEST_F(DorvikRun, LongPaths) {
  // A start directory deeper than 100 characters and a design path longer
  // than 1000.
  const std::string part(200, 'd');
  const fs::path start = dir_ / part;
  fs::path design_dir;
  for (int i = 0; i < 6; ++i) design_dir /= part + std::to_string(i);
  fs::create_directories(start / design_dir);
  fs::copy_file(dir_ / "soc.vyt", start / design_dir / "soc.vyt");
  make_sources(start);
  const std::string design_path = (design_dir / "soc.vyt").string();
  ASSERT_GT(design_path.size(), 1000u);
  const Outcome outcome = run({design_path}, {}, start);
  EXPECT_EQ(outcome.status, 0) << outcome.out;
  EXPECT_TRUE(fs::exists(start / "soc_functional_TLM/srcs/tlm.cc"));
}

TEST_F(DorvikRun, CrashEndsWithTheSignalAndATrace) {
  const Outcome outcome =
      run({"soc.vyt"}, {{"LD_PRELOAD", MKDIR_FAULT}, {"ASAN_OPTIONS", "verify_asan_link_order=0"}});
  EXPECT_EQ(outcome.status, 128 + SIGSEGV);
  EXPECT_NE(outcome.out.find("Segmentation fault detected.\nSaving 'dump.log\nStack trace:\n"),
            std::string::npos)
      << outcome.out;
  const std::string dump = read_file(dir_ / "dump.log");
  EXPECT_NE(dump.find("mkdir"), std::string::npos) << dump;
  // Lines printed before the crash are not lost.
  EXPECT_EQ(outcome.out.rfind("Initializing\n", 0), 0u) << outcome.out;
  // The fresh directory of the model is gone.
  EXPECT_EQ(beside_models(), std::vector<std::string>{});
}

}  // namespace
