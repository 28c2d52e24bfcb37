// End-to-end runs of the dorvik program on small designs: its command line,
// the model tree and files it writes, what it prints and its exit status.
// Expected outputs are in expected/ (written from the file formats, with
// @DIR@ for the run's directory and @DB@ for the test database), patterns
// for FileCheck beside this file and in the folders of the areas they check.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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
// The status of a run that `timeout` ended at its limit.
constexpr int kEndedAtLimit = 124;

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

  // A folder with the sources of the shipped design `design` (below
  // examples/ or the test data) and the design with `from` replaced by `to`,
  // as <name>.vyt; `name` gets the design's name. Fails the test when the
  // design has no `from`.
  fs::path changed_copy(const std::string& design, const char* from, const char* to,
                        std::string& name) {
    const fs::path source = fs::path(design).has_parent_path()
                                ? fs::path(DORVIK_EXAMPLES) / design
                                : fs::path(kData) / design;
    name = source.stem().string();
    const fs::path work = folder_with_sources_of(source);
    std::string text = read_file(source);
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, std::strlen(from), to);
    std::ofstream(work / (name + ".vyt")) << text;
    return work;
  }

  // dorvik with the test database and SystemC path unless `env` changes them.
  // With a `limit` (seconds), a safety net for a run that would wait for
  // ever, the run is ended there and its status is kEndedAtLimit.
  Outcome run(const std::vector<std::string>& args, Env env = {}, const fs::path& cwd = {},
              int limit = 0) {
    env.emplace("KIV_DB_ROOT", kDb);
    env.emplace("KIV_SYSTEMC", "/usr");
    env.emplace("KIV_PROJECT_ROOT", dir_.string());
    std::vector<std::string> argv = args;
    if (limit > 0) argv.insert(argv.begin(), {"--kill-after=30", std::to_string(limit), DORVIK});
    Outcome outcome = run_program(limit > 0 ? "timeout" : DORVIK, argv, cwd.empty() ? dir_ : cwd, env);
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
      const std::string path = entry.path().lexically_relative(model).string();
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
      {{"soc.vyt", "ta", "-pp", "soc_param.xml", "-ac"}, "error in option\n"},
      {{"soc.vyt", "-ac", "soc_srcs"}, "error in option\n"},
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

// The timed model holds the folder of each PE's annotated C beside its own
// entries, and writes a processor's RTOS header under the working name
// .rtos_<PE>.h.XXXXXX: a PE name that meets an entry of the model
// directory, or that makes a file name past 255 bytes, is refused in one
// line before anything is written; the longest processor name that fits
// is generated.
TEST_F(DorvikRun, TimedModelPeNamesFitTheModelDirectory) {
  const struct {
    const char* from;
    std::string to;
    std::string line;  // empty: generated
  } cases[] = {
      {"hwB", "tlm",
       "ERROR: PE \"tlm\", attribute name: the timed model directory holds tlm of its own, where "
       "the folder of the PE's annotated C would go"},
      {"hwB", "incs",
       "ERROR: PE \"incs\", attribute name: the timed model directory holds incs of its own, "
       "where the folder of the PE's annotated C would go"},
      {"cpuA", std::string(241, 'c'),
       "ERROR: PE \"" + std::string(241, 'c') +
           "\", attribute name: the working name of its RTOS header, .rtos_<PE>.h.XXXXXX, has "
           "256 bytes, past the file system's limit of 255"},
      {"cpuA", std::string(240, 'c'), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.to);
    const fs::path work = dir_ / "renamed";
    fs::create_directories(work);
    for (const char* file : {"soc.vyt", "soc_param.xml"}) {
      std::string text = read_file(dir_ / file);
      replace_all(text, std::string("\"") + c.from + "\"", "\"" + c.to + "\"");
      std::ofstream(work / file) << text;
    }
    fs::copy(dir_ / "soc_timed_TLM", work / "soc_timed_TLM", fs::copy_options::recursive);
    fs::rename(work / "soc_timed_TLM" / c.from, work / "soc_timed_TLM" / c.to);
    const std::map<std::string, std::string> before = snapshot(work / "soc_timed_TLM");
    const Outcome outcome = run({"soc.vyt", "ta", "-pp", "soc_param.xml"}, {}, work);
    if (c.line.empty()) {
      EXPECT_EQ(outcome.status, 0) << outcome.out;
      EXPECT_TRUE(fs::is_regular_file(work / "soc_timed_TLM/incs" / ("rtos_" + c.to + ".h")));
    } else {
      EXPECT_EQ(outcome.status, 1);
      EXPECT_NE(outcome.out.find("\n" + c.line + "\n"), std::string::npos) << outcome.out;
      EXPECT_EQ(snapshot(work / "soc_timed_TLM"), before);
    }
    fs::remove_all(work);
  }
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

  // What the old model held, also below the folders the new model has too,
  // is carried over into the next one; the generated files are new.
  const fs::path model = dir_ / "soc_timed_TLM";
  const std::map<std::string, std::string> kept = {
      {"bin/tlm", "the earlier build\n"},
      {"srcs/notes.txt", "the user's notes\n"},
      {"incs/extra/own.h", "#define OWN 1\n"},
      {"tlm.o", "an object\n"}};
  for (const auto& [path, text] : kept) {
    fs::create_directories((model / path).parent_path());
    std::ofstream(model / path) << text;
  }
  fs::create_symlink("../srcs/notes.txt", model / "incs/notes.link");
  std::ofstream(model / "srcs/tlm.cc") << "old\n";
  ASSERT_EQ(run({"soc.vyt", "ta", "-pp", "soc_param.xml"}).status, 0);
  const std::map<std::string, std::string> after = snapshot(model);
  for (const auto& [path, text] : kept) {
    ASSERT_EQ(after.count(path), 1u) << path;
    EXPECT_EQ(after.at(path), text) << path;
  }
  EXPECT_EQ(after.at("incs/notes.link"), "-> ../srcs/notes.txt");
  EXPECT_NE(after.at("srcs/tlm.cc"), "old\n");
  EXPECT_EQ(beside_models(), std::vector<std::string>{});
}

// With "-ac DIR" a timed run takes the process C from DIR (where the
// estimator put it) into the new model; the earlier model's files stay
// until the commit, and a run that misses a file of DIR changes nothing.
TEST_F(DorvikRun, TimedRunTakesTheAnnotatedCOfItsDirectory) {
  const fs::path model = dir_ / "soc_timed_TLM";
  ASSERT_EQ(run({"soc.vyt", "ta", "-pp", "soc_param.xml"}).status, 0);
  std::ofstream(model / "cpuA/p0/c_files/p0.c") << "old\n";
  std::ofstream(model / "tlm.o") << "an object\n";
  const fs::path annotated = dir_ / "annotated";
  for (const char* leaf : {"cpuA/p0", "cpuA/p1"}) {
    fs::create_directories(annotated / leaf / "c_files");
    std::ofstream(annotated / leaf / "c_files" / (fs::path(leaf).filename().string() + ".c"))
        << "new " << leaf << "\n";
  }
  const std::vector<std::string> args = {"soc.vyt", "ta", "-pp", "soc_param.xml", "-ac",
                                         annotated.string()};
  const std::map<std::string, std::string> before = snapshot(model);
  Outcome outcome = run(args);
  EXPECT_EQ(outcome.status, 1);
  EXPECT_NE(outcome.out.find("ERROR: LEAF \"p2\", attribute cfiles: no file @DIR@/annotated/hwB/p2/"
                             "c_files/p2.c\n"),
            std::string::npos)
      << outcome.out;
  EXPECT_EQ(snapshot(model), before);

  fs::create_directories(annotated / "hwB/p2/c_files");
  std::ofstream(annotated / "hwB/p2/c_files/p2.c") << "new hwB/p2\n";
  outcome = run(args);
  ASSERT_EQ(outcome.status, 0) << outcome.out;
  const std::map<std::string, std::string> after = snapshot(model);
  for (const char* leaf : {"cpuA/p0", "cpuA/p1", "hwB/p2"})
    EXPECT_EQ(after.at(std::string(leaf) + "/c_files/" + fs::path(leaf).filename().string() + ".c"),
              std::string("new ") + leaf + "\n");
  EXPECT_EQ(after.at("tlm.o"), "an object\n");
  EXPECT_TRUE(fs::exists(annotated / "cpuA/p0/c_files/p0.c"));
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

// The environment of a run on a file system that cannot exchange two names
// (the swap steps the old model aside first), or of a plain run.
Env exchange_env(bool exchange) {
  if (exchange) return {};
  return {{"LD_PRELOAD", RENAME_FAULT},
          {"DORVIK_NO_EXCHANGE", "1"},
          {"ASAN_OPTIONS", "verify_asan_link_order=0"}};
}

// `env` with the rename of a path ending in `file` stopped by `signal`
// (after the rename when `after`).
Env with_fault(Env env, const std::string& file, int signal, bool after = false) {
  env["LD_PRELOAD"] = RENAME_FAULT;
  env["ASAN_OPTIONS"] = "verify_asan_link_order=0";
  env["DORVIK_FAULT_FILE"] = file;
  env["DORVIK_FAULT_SIGNAL"] = std::to_string(signal);
  if (after) env["DORVIK_FAULT_AFTER"] = "1";
  return env;
}

// Whatever stops a run, the earlier model stays byte for byte; only a
// killed run leaves its fresh directory beside it, and the next run
// removes that. Also where names cannot be exchanged.
struct StopCase {
  const char* what;
  int signal;
  bool timed;
  bool exchange;
};

const StopCase kStops[] = {
    {"a crash of a functional run", SIGSEGV, false, true},
    {"a kill of a functional run", SIGKILL, false, true},
    {"a crash of a timed run", SIGSEGV, true, true},
    {"a kill of a timed run", SIGKILL, true, true},
    {"a kill of a functional run without rename-exchange", SIGKILL, false, false},
    {"a crash of a timed run without rename-exchange", SIGSEGV, true, false},
    {"a kill of a timed run without rename-exchange", SIGKILL, true, false},
    // The stop signals a user or timeout sends, and velmar passes on, end
    // a run as a crash does.
    {"SIGTERM to a timed run without rename-exchange", SIGTERM, true, false},
    {"SIGINT to a functional run without rename-exchange", SIGINT, false, false},
    {"SIGHUP to a timed run without rename-exchange", SIGHUP, true, false},
    {"SIGTERM to a functional run", SIGTERM, false, true},
};

TEST_F(DorvikRun, StoppedRunLeavesTheEarlierModelAsItWas) {
  for (const StopCase& c : kStops) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> args =
        c.timed ? std::vector<std::string>{"soc.vyt", "ta", "-pp", "soc_param.xml"}
                : std::vector<std::string>{"soc.vyt"};
    const fs::path model = dir_ / (c.timed ? "soc_timed_TLM" : "soc_functional_TLM");
    const Env env = exchange_env(c.exchange);
    ASSERT_EQ(run(args, env).status, 0);
    std::ofstream(model / "srcs/tlm.cc", std::ios::app) << "// the earlier model\n";
    std::ofstream(model / "tlm.o") << "an object of the earlier build\n";
    const std::map<std::string, std::string> before = snapshot(model);
    // Stopped when every source is written, as the Makefile is put in place.
    const Outcome outcome = run(args, with_fault(env, "/Makefile", c.signal));
    EXPECT_EQ(outcome.status, 128 + c.signal) << outcome.out;
    EXPECT_EQ(snapshot(model), before);
    EXPECT_EQ(beside_models().size(), c.signal == SIGKILL ? 1u : 0u);

    ASSERT_EQ(run(args, env).status, 0);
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

// Without rename-exchange the old model steps aside before the new one
// takes its name. A run stopped between the two renames: a crash or a stop
// signal (SIGTERM, SIGINT, SIGHUP) puts the old model back at once; after a kill the next run puts it back before it
// checks the design (so also a run that refuses the design), and never
// removes it.
TEST_F(DorvikRun, OldModelSetAsideByAStoppedRunIsPutBack) {
  for (const StopCase& c : kStops) {
    if (c.exchange) continue;
    SCOPED_TRACE(c.what);
    const fs::path model = dir_ / (c.timed ? "soc_timed_TLM" : "soc_functional_TLM");
    const std::string timed_args[] = {"ta", "-pp", "soc_param.xml"};
    auto args = [&](const std::string& design) {
      std::vector<std::string> all = {design};
      if (c.timed) all.insert(all.end(), std::begin(timed_args), std::end(timed_args));
      return all;
    };
    const Env env = exchange_env(false);
    ASSERT_EQ(run(args("soc.vyt"), env).status, 0);
    std::ofstream(model / "tlm.o") << "an object of the earlier build\n";
    const std::map<std::string, std::string> before = snapshot(model);

    const Outcome stopped = run(args("soc.vyt"), with_fault(env, "/old", c.signal, true));
    EXPECT_EQ(stopped.status, 128 + c.signal) << stopped.out;
    if (c.signal == SIGKILL) {
      EXPECT_FALSE(fs::exists(fs::symlink_status(model)));
      std::string refused = read_file(dir_ / "soc.vyt");
      replace_all(refused, "fifo_size = \"100\"", "fifo_size = \"0x64\"");
      std::ofstream(dir_ / "refused.vyt") << refused;
      EXPECT_EQ(run(args("refused.vyt"), env).status, 1);
      EXPECT_EQ(beside_models().size(), 1u);
    }
    ASSERT_TRUE(fs::exists(model));
    EXPECT_EQ(snapshot(model), before);

    ASSERT_EQ(run(args("soc.vyt"), env).status, 0);
    EXPECT_EQ(beside_models(), std::vector<std::string>{});
    EXPECT_EQ(snapshot(model).count("tlm.o"), c.timed ? 1u : 0u);
  }
}

// A run's pending directory is marked by its file "lock", which the run
// holds locked (flock) while it lives. The next run removes only such
// directories whose lock is free, in their exact form; everything else
// beside the model is the user's, also a backup named like one.
struct BesideCase {
  const char* entry;
  const char* what;  // "left" for what a killed run left, "user" for a user's folder,
                     // "user lock" for one holding a "lock" of the mark's length,
                     // "live" for a run's directory locked elsewhere, "file", "link",
                     // "fifo" for a user's folder whose "lock" is a named pipe
  bool removed;
};

const BesideCase kBeside[] = {
    {".soc_functional_TLM.20261217.bak", "user", false},
    {".soc_functional_TLM.1.abcdef", "user", false},
    {".soc_functional_TLM.5.Qw12er", "user lock", false},
    {".soc_functional_TLM.1.abcdef.bak", "left", false},
    {".soc_functional_TLM.x1.abcdef", "left", false},
    {".soc_functional_TLM.1.abcde", "left", false},
    {".soc_functional_TLM.2.abcdef", "file", false},
    {".soc_functional_TLM.3.abcdef", "link", false},
    // A run in another pid namespace: its number is no process here.
    {".soc_functional_TLM.4194999.Zz09aB", "live", false},
    {".soc_functional_TLM.4194998.Zz09aB", "left", true},
    // Opening a named pipe for reading would wait for a writer.
    {".soc_functional_TLM.5.abcdef", "fifo", false},
    {".soc_timed_TLM.6.abcdef", "fifo", false},
};

TEST_F(DorvikRun, LeftoverSweepRemovesOnlyStoppedRunsOwnDirectories) {
  ASSERT_EQ(run({"soc.vyt"}, with_fault({}, "/Makefile", SIGKILL)).status, 128 + SIGKILL);
  ASSERT_EQ(beside_models().size(), 1u);
  const fs::path left = dir_ / "left";
  fs::rename(beside_models()[0], left);
  std::vector<int> locks;
  for (const BesideCase& c : kBeside) {
    const fs::path entry = dir_ / c.entry;
    const std::string what = c.what;
    if (what == "user" || what == "user lock") {
      fs::create_directories(entry);
      std::ofstream(entry / "notes.txt") << "mine\n";
      // 40 bytes, as long as a run's mark, but not the mark.
      if (what == "user lock") std::ofstream(entry / "lock") << "a lock of my own, forty bytes long: ok.\n";
    } else if (what == "file") {
      std::ofstream(entry) << "mine\n";
    } else if (what == "link") {
      fs::create_directory_symlink("left", entry);
    } else if (what == "fifo") {
      fs::create_directories(entry);
      ASSERT_EQ(mkfifo((entry / "lock").c_str(), 0600), 0);
    } else {
      fs::copy(left, entry, fs::copy_options::recursive);
    }
    if (what == "live") {
      const int fd = open((entry / "lock").c_str(), O_RDONLY);
      ASSERT_GE(fd, 0);
      ASSERT_EQ(flock(fd, LOCK_EX), 0);
      locks.push_back(fd);
    }
  }
  // Both kinds of run finish; the timed one looks for a model set aside
  // before it checks the design. A run that opened a named pipe would wait
  // for a writer for ever: each runs with a limit no normal run reaches.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"soc.vyt"}, {"soc.vyt", "ta", "-pp", "soc_param.xml"}}) {
    const Outcome swept = run(args, {}, {}, 600);
    EXPECT_NE(swept.status, kEndedAtLimit) << "dorvik blocked on the pipe";
    EXPECT_EQ(swept.status, 0) << swept.out;
  }
  for (const BesideCase& c : kBeside)
    EXPECT_EQ(fs::exists(fs::symlink_status(dir_ / c.entry)), !c.removed) << c.entry;
  EXPECT_TRUE(fs::exists(left / "model/srcs/tlm.cc"));
  for (int fd : locks) close(fd);
}

// The entries directly below `folder`, by name.
std::vector<std::string> entries_of(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A run killed while it removes what a stopped run left beside the model
// leaves it still marked: the leftover's "lock" goes only after everything
// else. Killed as a file of the leftover goes, the next run removes the
// rest; killed as the lock goes, nothing else of it is left. The leftover
// of a run killed before its swap holds its new model; that of a run
// killed after a swap without rename-exchange holds the old model.
struct SweepKill {
  const char* what;
  bool exchange;
  const char* stopped_at;  // the rename that the first run is killed after
  const char* removed;     // the removal that the sweeping run is killed after
};

const SweepKill kSweepKills[] = {
    {"a new model left, killed as a file goes", true, "/Makefile", "tlm.cc"},
    {"a new model left, killed as the lock goes", true, "/Makefile", "lock"},
    {"an old model left, killed as a file goes", false, "/soc_functional_TLM", "tlm.cc"},
    {"an old model left, killed as the lock goes", false, "/soc_functional_TLM", "lock"},
};

TEST_F(DorvikRun, RunKilledWhileItRemovesALeftoverLeavesItMarked) {
  for (const SweepKill& c : kSweepKills) {
    SCOPED_TRACE(c.what);
    const Env env = exchange_env(c.exchange);
    ASSERT_EQ(run({"soc.vyt"}, env).status, 0);
    ASSERT_EQ(run({"soc.vyt"}, with_fault(env, c.stopped_at, SIGKILL, true)).status,
              128 + SIGKILL);
    ASSERT_EQ(beside_models().size(), 1u);
    const fs::path left = beside_models()[0];
    ASSERT_GT(entries_of(left).size(), 1u);

    Env sweeping = env;
    sweeping["LD_PRELOAD"] =
        env.count("LD_PRELOAD") != 0 ? *env.at("LD_PRELOAD") + ":" + REMOVE_FAULT : REMOVE_FAULT;
    sweeping["ASAN_OPTIONS"] = "verify_asan_link_order=0";
    sweeping["DORVIK_FAULT_REMOVED"] = c.removed;
    sweeping["DORVIK_FAULT_SIGNAL"] = std::to_string(SIGKILL);
    ASSERT_EQ(run({"soc.vyt"}, sweeping).status, 128 + SIGKILL);
    if (std::string(c.removed) == "lock") {
      EXPECT_EQ(entries_of(left), std::vector<std::string>{});
      fs::remove_all(left);
    } else {
      EXPECT_TRUE(fs::exists(left / "lock")) << c.removed;
      ASSERT_EQ(run({"soc.vyt"}, env).status, 0);
      EXPECT_EQ(beside_models(), std::vector<std::string>{});
    }
    EXPECT_TRUE(fs::exists(dir_ / "soc_functional_TLM/srcs/tlm.cc"));
  }
}

// A run with `env` started in `dir` that stops itself (SIGSTOP) when it
// puts `file` in place; its output goes to `out`.
pid_t start_held_run(const fs::path& dir, const std::vector<std::string>& args, const Env& env,
                     const std::string& file, const fs::path& out) {
  std::fflush(stdout);
  const pid_t pid = fork();
  if (pid != 0) return pid;
  const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0 || dup2(fd, STDOUT_FILENO) < 0 || chdir(dir.c_str()) != 0) _exit(99);
  for (const auto& [name, value] : with_fault(env, file, SIGSTOP))
    setenv(name.c_str(), value->c_str(), 1);
  setenv("KIV_DB_ROOT", kDb.c_str(), 1);
  setenv("KIV_SYSTEMC", "/usr", 1);
  std::vector<char*> argv{const_cast<char*>(DORVIK)};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  execv(DORVIK, argv.data());
  _exit(98);
}

// Two runs of one model at once, also the first two: while one is held
// as it puts its model under the name it found free, the other runs to its
// end and leaves the held run's pending directory alone; the held one then
// puts its model in place of the other's. Both end with status 0, with and without
// rename-exchange.
TEST_F(DorvikRun, TwoRunsOfOneModelAtOnceBothEndWell) {
  for (bool exchange : {true, false}) {
    SCOPED_TRACE(exchange ? "with rename-exchange" : "without rename-exchange");
    const fs::path model = dir_ / "soc_functional_TLM";
    fs::remove_all(model);
    const pid_t held = start_held_run(dir_, {"soc.vyt"}, exchange_env(exchange),
                                      "/soc_functional_TLM", dir_ / "held.out");
    // A failed assertion below leaves no stopped run behind.
    struct Reaper {
      pid_t pid;
      ~Reaper() {
        if (pid > 0 && kill(pid, SIGKILL) == 0) waitpid(pid, nullptr, 0);
      }
    } reaper{held};
    int status = 0;
    ASSERT_EQ(waitpid(held, &status, WUNTRACED), held);
    if (!WIFSTOPPED(status)) reaper.pid = 0;
    ASSERT_TRUE(WIFSTOPPED(status)) << read_file(dir_ / "held.out");
    ASSERT_EQ(beside_models().size(), 1u);
    const std::string pending = beside_models()[0];

    const Outcome other = run({"soc.vyt"}, exchange_env(exchange));
    EXPECT_EQ(other.status, 0) << other.out;
    EXPECT_EQ(beside_models(), std::vector<std::string>{pending});
    EXPECT_TRUE(fs::exists(pending + "/model/srcs/tlm.cc"));

    kill(held, SIGCONT);
    ASSERT_EQ(waitpid(held, &status, 0), held);
    reaper.pid = 0;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << read_file(dir_ / "held.out");
    EXPECT_EQ(beside_models(), std::vector<std::string>{});
    EXPECT_TRUE(fs::exists(model / "srcs/tlm.cc"));
    EXPECT_TRUE(fs::exists(model / "Makefile"));
  }
}

// A timed model directory that is a symbolic link: the model is written
// where the link points, beside the annotated C there, and the link stays;
// make finds every source. A link to a directory of another name would
// give a Makefile that finds no source and is refused.
TEST_F(DorvikRun, TimedModelDirectoryThatIsALinkIsWrittenWhereItPoints) {
  const fs::path store = dir_ / "store";
  fs::create_directories(store);
  fs::rename(dir_ / "soc_timed_TLM", store / "soc_timed_TLM");
  fs::create_directory_symlink("store/soc_timed_TLM", dir_ / "soc_timed_TLM");
  const std::vector<std::string> args = {"soc.vyt", "ta", "-pp", "soc_param.xml"};
  for (int round = 0; round < 2; ++round) {
    const Outcome outcome = run(args);
    ASSERT_EQ(outcome.status, 0) << outcome.out;
    EXPECT_TRUE(fs::is_symlink(dir_ / "soc_timed_TLM"));
    EXPECT_TRUE(fs::exists(store / "soc_timed_TLM/srcs/tlm.cc"));
    EXPECT_TRUE(fs::exists(store / "soc_timed_TLM/cpuA/p0/c_files/p0.c"));
    EXPECT_EQ(beside_models(), std::vector<std::string>{});
    EXPECT_EQ(fs::directory_iterator(store)->path().filename(), "soc_timed_TLM");
    const Outcome make = run_program("make", {"-n"}, dir_ / "soc_timed_TLM",
                                     {{"KIV_SYSTEMC", "/usr"}, {"KIV_PROJECT_ROOT", "/usr"}});
    EXPECT_EQ(make.status, 0) << make.out << read_file(dir_ / "soc_timed_TLM/stderr.txt");
  }

  fs::remove(dir_ / "soc_timed_TLM");
  fs::rename(store / "soc_timed_TLM", store / "other");
  fs::remove_all(store / "other/srcs");
  fs::create_directory_symlink("store/other", dir_ / "soc_timed_TLM");
  const Outcome outcome = run(args);
  EXPECT_EQ(outcome.status, 1);
  EXPECT_NE(outcome.out.find("Error: cannot write the model through the link soc_timed_TLM to "
                             "@DIR@/store/other: its Makefile takes the annotated C from "
                             "../soc_timed_TLM, so the directory the link points to must be "
                             "named soc_timed_TLM\n"),
            std::string::npos)
      << outcome.out;
  EXPECT_FALSE(fs::exists(store / "other/srcs"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "soc_timed_TLM"));
}

// A model directory where a file system is mounted cannot be renamed: the
// run says so before it writes anything, for a file system of its own and
// for a bind mount of a folder of the same file system (whose device is its
// parent's). One mounted inside the model directory would go with the old
// model: refused the same way. The removal of what a stopped run left
// beside the model never crosses into a file system mounted inside it: the
// leftover stays, still marked, and the run goes on. (Mounted in a user and
// mount namespace of the run's own, where the system allows one.)
struct MountCase {
  const char* mount;
  const char* refusal;  // the line that refuses the run; null when it goes on
};

const char kLeftover[] = ".soc_functional_TLM.4194998.Zz09aB";

const MountCase kMounts[] = {
    {"mount -t tmpfs kiv soc_functional_TLM",
     "Error: cannot put a new model in the place of soc_functional_TLM: it is a mount point, and "
     "a run writes the model beside it and renames it into its place"},
    {"mount --bind bound soc_functional_TLM",
     "Error: cannot put a new model in the place of soc_functional_TLM: it is a mount point, and "
     "a run writes the model beside it and renames it into its place"},
    {"mount -t tmpfs kiv soc_functional_TLM/srcs/data",
     "Error: cannot put a new model in the place of soc_functional_TLM: a file system is mounted "
     "on soc_functional_TLM/srcs/data inside it, which would go with the old model; it is kept "
     "(unmount it to generate the model)"},
    {"mount --bind bound soc_functional_TLM/srcs/data",
     "Error: cannot put a new model in the place of soc_functional_TLM: a file system is mounted "
     "on soc_functional_TLM/srcs/data inside it, which would go with the old model; it is kept "
     "(unmount it to generate the model)"},
    {"mount --bind bound .soc_functional_TLM.4194998.Zz09aB/model/srcs/data", nullptr},
};

TEST_F(DorvikRun, ModelDirectoryThatIsAMountPointIsRefusedBeforeAnythingIsWritten) {
  for (const MountCase& c : kMounts) {
    SCOPED_TRACE(c.mount);
    for (const char* folder : {"soc_functional_TLM", "bound"}) {
      fs::remove_all(dir_ / folder);
      fs::create_directories(dir_ / folder);
      std::ofstream(dir_ / folder / "keep.txt") << "keep\n";
    }
    fs::create_directories(dir_ / "soc_functional_TLM/srcs/data");
    fs::remove_all(dir_ / kLeftover);
    if (c.refusal == nullptr) {
      ASSERT_EQ(run({"soc.vyt"}, with_fault({}, "/Makefile", SIGKILL)).status, 128 + SIGKILL);
      ASSERT_EQ(beside_models().size(), 1u);
      fs::rename(beside_models()[0], dir_ / kLeftover);
      fs::create_directories(dir_ / kLeftover / "model/srcs/data");
    }
    const Outcome probe = run_program("unshare", {"-rm", "sh", "-c", c.mount}, dir_, {});
    if (probe.status != 0) GTEST_SKIP() << "the system allows no " << c.mount << " in a namespace: " << probe.out;
    const Outcome outcome =
        run_program("unshare", {"-rm", "sh", "-c", std::string(c.mount) + " && exec \"$0\" \"$@\"", DORVIK, "soc.vyt"},
                    dir_, {{"KIV_DB_ROOT", kDb}, {"KIV_SYSTEMC", "/usr"}});
    EXPECT_EQ(snapshot(dir_ / "bound"), (std::map<std::string, std::string>{{"keep.txt", "keep\n"}}));
    if (c.refusal == nullptr) {
      EXPECT_EQ(outcome.status, 0) << outcome.out;
      EXPECT_TRUE(fs::exists(dir_ / "soc_functional_TLM/Makefile"));
      EXPECT_EQ(beside_models(), std::vector<std::string>{(dir_ / kLeftover).string()});
      EXPECT_TRUE(fs::exists(dir_ / kLeftover / "lock"));
      continue;
    }
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.out.find("\n" + std::string(c.refusal) + "\n"), std::string::npos)
        << outcome.out;
    EXPECT_EQ(outcome.out.find("Memory module"), std::string::npos) << outcome.out;
    EXPECT_EQ(beside_models(), std::vector<std::string>{});
    EXPECT_EQ(snapshot(dir_ / "soc_functional_TLM"),
              (std::map<std::string, std::string>{
                  {"keep.txt", "keep\n"}, {"srcs", ""}, {"srcs/data", ""}}));
  }
}

// A file of the user's under the model directory's name (notes, a pipe) is
// no model: the run refuses to put the model there with one line, writes
// nothing and keeps the file.
TEST_F(DorvikRun, FileUnderTheModelsNameIsRefusedAndKept) {
  std::ofstream(dir_ / "soc_functional_TLM") << "my notes\n";
  Outcome outcome = run({"soc.vyt"});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_NE(outcome.out.find("\nError: cannot put the model in place as soc_functional_TLM: a "
                             "file of that name is there, which is no model directory; it is kept "
                             "(rename it to generate the model)\n"),
            std::string::npos)
      << outcome.out;
  EXPECT_EQ(read_file(dir_ / "soc_functional_TLM"), "my notes\n");
  EXPECT_EQ(beside_models(), std::vector<std::string>{});
  fs::remove(dir_ / "soc_functional_TLM");
  ASSERT_EQ(mkfifo((dir_ / "soc_functional_TLM").c_str(), 0600), 0);
  outcome = run({"soc.vyt"});
  EXPECT_EQ(outcome.status, 1) << outcome.out;
  EXPECT_TRUE(fs::is_fifo(dir_ / "soc_functional_TLM"));
  EXPECT_EQ(beside_models(), std::vector<std::string>{});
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
    {"a transducer FIFO whose writer's entry has no synchronisation type", "fifotx.vyt",
     "resettor = \"w\" type = \"INTERRUPT\"", "resettor = \"w\" type = \"BUSY\"",
     "ERROR: CHFIFO \"f_t\", attribute route: its synchronisation entry on bus b has type BUSY, "
     "not INTERRUPT or POLLING"},
    {"a transducer FIFO whose reader's entry names another channel", "fifotx.vyt",
     "<SYNCENTRY chname = \"f_t\" initiator = \"i1\"",
     "<SYNCENTRY chname = \"g_t\" initiator = \"i1\"",
     "ERROR: CHFIFO \"f_t\", attribute route: no synchronisation entry of type INTERRUPT or "
     "POLLING names it on bus c"},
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
     "ERROR: LEAF \"producer\", attribute copts: the word -D$(shell holds $ outside quotes, "
     "which make or the shell would interpret (quote it, or write \\$)"},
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
    {"process options holding --", "demo/demo.vyt", "cfiles = \"producer.c\">",
     "cfiles = \"producer.c\" copts = \"-O2 --\">",
     "ERROR: LEAF \"producer\", attribute copts: the word -- is no option; gcc would refuse it"},
    {"compile options naming an archive", "demo/demo.vyt", "tlm_compile_options = \"NONE\"",
     "tlm_compile_options = \"-O2 libcrc.a\"",
     "ERROR: DESIGN \"demo\", attribute tlm_compile_options: the word libcrc.a is no option "
     "(options begin with '-'); gcc would take it as an input file"},
    // Joined identifiers of the model that collide or are reserved.
    {"a memory named with a leading underscore", "demo/demo.vyt", "<MEMORY name = \"main_mem\"",
     "<MEMORY name = \"_\"",
     "ERROR: MEMORY \"_\", attribute name: reserved (a leading underscore, which C reserves at "
     "file scope)"},
    {"a PE named like the class of its process", "demo/demo.vyt", "<PE name = \"cpu0\"",
     "<PE name = \"proc_producer\"",
     "ERROR: LEAF \"producer\", attribute name: makes the model's identifier P_proc_producer, as "
     "PE \"proc_producer\" does"},
    {"a FIFO function named like its FIFO manager's own", "fifos.vyt",
     "blocking_read = \"get_wpe\"", "blocking_read = \"recv_f_wpe\"",
     "ERROR: INTERFACE \"from_mid\", attribute blocking_read: the model makes the identifier "
     "recv_f_wpe for CHFIFO \"f_wpe\""},
    {"two point-to-point channels one way through one interface", "demo/demo.vyt",
     "\t<CHMEM name = \"log_W\"",
     "\t<CHP2P name = \"frames2\" proc1 = \"producer\" interface1 = \"out\" proc2 = "
     "\"consumer\" interface2 = \"in\" routes = \"route_frames\"/>\n\t<CHMEM name = \"log_W\"",
     "ERROR: CHP2P \"frames2\", attribute interface1: the interface out of producer would get the "
     "function send_frame a second time, as CHP2P \"frames\" gives it"},
    // Channels that would be left without their functions.
    {"a point-to-point channel without interface1", "demo/demo.vyt", "interface1 = \"out\" ", "",
     "ERROR: CHP2P \"frames\", attribute interface1: missing (it names the interface of the send "
     "function)"},
    {"a point-to-point channel between two PEs without routes", "demo/demo.vyt",
     " routes = \"route_frames\"", "",
     "ERROR: CHP2P \"frames\", attribute routes: missing (the channel joins PE cpu0 to PE cpu1)"},
    {"a route between two PEs without buses", "demo/demo.vyt",
     "destpe = \"cpu1\" busses = \"amba\"", "destpe = \"cpu1\"",
     "ERROR: ROUTE \"route_frames\", attribute busses: missing (the route carries CHP2P \"frames\" "
     "from PE cpu0 to PE cpu1)"},
    {"a route without buses or srcpe", "rtmix.vyt",
     "<ROUTE name = \"local\" srcpe = \"cpuA\" ", "<ROUTE name = \"local\" ",
     "ERROR: ROUTE \"local\", attribute srcpe: missing (the route carries CHP2P \"dh\" and names "
     "no bus)"},
    {"a FIFO held in its writer's PE without writer_proc", "fifos.vyt",
     "<CHFIFO name = \"f_wpe\" writer_proc = \"mid\"", "<CHFIFO name = \"f_wpe\"",
     "ERROR: CHFIFO \"f_wpe\", attribute writer_proc: missing (needed by a WRITER_PE FIFO on a "
     "route)"},
    {"a shared-memory FIFO without memory_id", "fifos.vyt", " memory_id = \"shm\"", "",
     "ERROR: CHFIFO \"f_sm\", attribute memory_id: missing (an SM FIFO with interfaces lies in a "
     "memory)"},
    {"a memory channel to a memory served on another bus", "demo/demo.vyt",
     "\t<CONN pe = \"mem0\" bus = \"amba\" peRole = \"S\" port = \"port0\"/>\n",
     "\t<CONN pe = \"mem0\" bus = \"amba\" peRole = \"S\" port = \"port0\"/>\n"
     "\t<CONN pe = \"mem0\" bus = \"other\" peRole = \"S\"/>\n",
     "ERROR: CHMEM \"log_W\", attribute memory: the memory main_mem is served on bus other, the "
     "channel reaches it over bus amba"},
    {"a write-only memory channel's interface naming a read function", "demo/demo.vyt",
     "write = \"write_log\"/>", "write = \"write_log\" read = \"read_log\"/>",
     "ERROR: INTERFACE \"logger\", attribute read: names the function read_log, which none of "
     "its memory channels gives (CHMEM \"log_W\" is of type WR)"},
    {"a memory channel without proc1", "demo/demo.vyt",
     "<CHMEM name = \"log_W\" proc1 = \"producer\" ", "<CHMEM name = \"log_W\" ",
     "ERROR: CHMEM \"log_W\", attribute proc1: missing (the process that calls the channel's "
     "functions)"},
    // Every refusal names element and attribute, after the older message.
    {"a FIFO naming an interface its writer lacks", "fifos.vyt", "interface1 = \"to_dst\"",
     "interface1 = \"nope\"",
     "ERROR: CHFIFO \"f_wpe\", attribute interface1: names no INTERFACE of process mid: nope"},
    {"an interface without the function its channel needs", "demo/demo.vyt",
     "send = \"send_frame\"", "receive = \"send_frame\"",
     "ERROR: INTERFACE \"out\", attribute send: missing (needed by CHP2P \"frames\")"},
    {"a process without C files", "demo/demo.vyt", " cfiles = \"producer.c\"", "",
     "ERROR: LEAF \"producer\", attribute cfiles: missing (a process needs its C files)"},
    {"a transducer FIFO on a route without transducer", "fifotx.vyt", " txs = \"t\"", "",
     "ERROR: CHFIFO \"f_t\", attribute route: its route rt names no transducer (a TX FIFO lies in "
     "one)"},
    {"a bus type the component database lacks", "demo/demo.vyt", "type = \"SHARED32\"",
     "type = \"NOSUCHBUS\"",
     "ERROR: BUS \"amba\", attribute type: the component database has no bus model of category "
     "BUS and type NOSUCHBUS"},
};

TEST_F(DorvikRun, ChangedShippedDesignsAreRefusedBeforeAnythingIsWritten) {
  for (const RefusedChange& c : kRefused) {
    SCOPED_TRACE(c.what);
    std::string name;
    const fs::path work = changed_copy(c.design, c.from, c.to, name);
    const Outcome outcome = run({name + ".vyt"}, {}, work);
    EXPECT_EQ(outcome.status, 1) << outcome.out;
    EXPECT_NE(outcome.out.find(std::string("\n") + c.line + "\n"), std::string::npos)
        << outcome.out;
    EXPECT_FALSE(fs::exists(work / (name + "_functional_TLM")));
    fs::remove_all(work);
  }
}

// A refusal says what and where in one line: none of the generator's
// internal lines (an assertion block, "Error:no synchronization options"
// once per channel end, "db error:invalid filename") comes before or after
// it, and the whole output is the head and that line.
const RefusedChange kOneLine[] = {
    {"a synchronisation type that is neither INTERRUPT nor POLLING", "demo/demo.vyt",
     "type = \"POLLING\"", "type = \"BUSY\"",
     "ERROR: CHP2P \"frames\", attribute routes: its synchronisation entry on bus amba has type "
     "BUSY, not INTERRUPT or POLLING"},
    {"an interface without the function its channel needs", "demo/demo.vyt",
     " send = \"send_frame\"", "",
     "ERROR: INTERFACE \"out\", attribute send: missing (needed by CHP2P \"frames\")"},
    {"a bus type the component database lacks", "demo/demo.vyt", "type = \"SHARED32\"",
     "type = \"NOSUCHBUS\"",
     "ERROR: BUS \"amba\", attribute type: the component database has no bus model of category "
     "BUS and type NOSUCHBUS"},
};

TEST_F(DorvikRun, RefusalsAreOneLineEach) {
  for (const RefusedChange& c : kOneLine) {
    SCOPED_TRACE(c.what);
    std::string name;
    const fs::path work = changed_copy(c.design, c.from, c.to, name);
    const Outcome outcome = run({name + ".vyt"}, {{"KIV_DB_ROOT", KIV_BUNDLED_DB}}, work);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out,
              "Initializing\nGenerating functional TLM with no timing annotation\n"
              "Path to SystemC libraries = /usr\n" + std::string(c.line) + "\n");
    fs::remove_all(work);
  }
}

// The model directory is first made as ".<name>_functional_TLM.<pid>.XXXXXX":
// the longest design name that fits a file name of 255 bytes is generated,
// one more character is refused in one line, before anything is written.
TEST_F(DorvikRun, DesignNameLengthIsBoundByTheModelDirectorysName) {
  for (const std::size_t length : {std::size_t{224}, std::size_t{225}}) {
    SCOPED_TRACE(length);
    const std::string long_name(length, 'p');
    std::string name;
    const std::string to = "<DESIGN name = \"" + long_name + "\"";
    const fs::path work =
        changed_copy("pingpong/pingpong.vyt", "<DESIGN name = \"pingpong\"", to.c_str(), name);
    fs::rename(work / "pingpong_srcs", work / (long_name + "_srcs"));
    const Outcome outcome = run({name + ".vyt"}, {{"KIV_DB_ROOT", KIV_BUNDLED_DB}}, work);
    if (length == 224) {
      EXPECT_EQ(outcome.status, 0) << outcome.out;
      EXPECT_TRUE(fs::is_directory(work / (long_name + "_functional_TLM")));
    } else {
      EXPECT_EQ(outcome.status, 1);
      EXPECT_NE(outcome.out.find("\nERROR: DESIGN \"" + long_name +
                                 "\", attribute name: longer than 224 characters: the model "
                                 "directory's working name would pass the file system's limit "
                                 "of 255\n"),
                std::string::npos)
          << outcome.out;
      for (const fs::directory_entry& entry : fs::directory_iterator(work))
        EXPECT_EQ(entry.path().filename().string().find("_TLM"), std::string::npos)
            << entry.path();
    }
    fs::remove_all(work);
  }
}

// The generated files of a model directory, path and bytes: equal texts,
// equal models.
std::string model_text(const fs::path& model) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(model))
    if (entry.is_regular_file())
      files[fs::relative(entry.path(), model).string()] = read_file(entry.path());
  std::string text;
  for (const auto& [path, bytes] : files) text += path + '\n' + bytes + '\n';
  return text;
}

// The attributes that name a channel function: the shipped sources call
// each, so a design without one cannot build with them.
bool names_a_function(const std::string& attribute) {
  static const std::regex function(
      R"( (send|receive|write|read|blocking_write|nonblocking_write|blocking_read|nonblocking_read) = )");
  return std::regex_search(attribute, function);
}

// Every attribute of some shipped designs taken away in turn: the program
// accepts the design or refuses it with status 1, never crashes; and the
// accepted designs build with their Makefiles (a sample of the distinct
// models).
TEST_F(DorvikRun, EveryAttributeMissingInTurnEndsWithAStatus) {
  const std::regex attribute(R"( [A-Za-z_]+ = "[^"]*")");
  std::map<std::string, std::string> seen;                // model text -> what was taken away
  std::vector<std::pair<fs::path, std::string>> models;  // kept model, what was taken away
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
      const std::string what = name + " without" + it->str();
      EXPECT_TRUE(outcome.status == 0 || outcome.status == 1)
          << what << ": status " << outcome.status << "\n" << outcome.out;
      const fs::path model = work / (name + "_functional_TLM");
      if (outcome.status != 0 || names_a_function(it->str())) continue;
      if (!seen.emplace(model_text(model), what).second) continue;
      // Kept beside the sources, which its Makefile takes from "..".
      const fs::path kept = work / (name + "_model_" + std::to_string(models.size()));
      fs::rename(model, kept);
      models.emplace_back(kept, what);
    }
  }
  // A sample of a dozen spread over the list keeps the test short; one make
  // builds them, four at a time.
  const std::size_t step = (models.size() + 11) / 12;
  std::vector<std::pair<fs::path, std::string>> sample;
  for (std::size_t i = 0; i < models.size(); i += step) sample.push_back(models[i]);
  std::string targets;
  for (const auto& [kept, what] : sample) targets += " " + kept.string();
  std::ofstream(dir_ / "all.mk") << "all:" << targets << "\n.PHONY: all" << targets << "\n"
                                 << targets.substr(1)
                                 << ":\n\t@$(MAKE) -s -C $@ tlm >$@/make.log 2>&1\n";
  run_program("make", {"-k", "-j4", "-f", "all.mk"}, dir_, {});
  for (const auto& [kept, what] : sample)
    EXPECT_TRUE(fs::exists(kept / "tlm")) << what << " is accepted but does not build:\n"
                                          << read_file(kept / "make.log");
  EXPECT_GE(models.size(), 10u);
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
  EXPECT_NE(tlm.find("\tunsigned char mem_main_mem[65536];\n"), std::string::npos);
  EXPECT_NE(tlm.find("\t\tmemset(mem_main_mem,0,9);\n"), std::string::npos);
  EXPECT_NE(tlm.find(" > 65536UL) {"), std::string::npos);
}

// A header in a process's h_files that its hfiles does not name: the
// estimator would build with it, the functional Makefile without; both
// runs refuse it.
// Files in a process's h_files that its hfiles does not name (a header,
// an editor's backup) are the user's: both kinds of model are generated, and
// the files stay.
TEST_F(DorvikRun, HeadersTheDesignDoesNotNameAreAccepted) {
  const fs::path headers = dir_ / "soc_srcs/cpuA/p0/h_files";
  fs::create_directories(headers);
  std::ofstream(headers / "extra.h") << "#define EXTRA 1\n";
  std::ofstream(headers / "filter.h~") << "an editor's backup\n";
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"soc.vyt"},
        std::vector<std::string>{"soc.vyt", "ta", "-pp", "soc_param.xml"}}) {
    const Outcome outcome = run(args);
    EXPECT_EQ(outcome.status, 0) << outcome.out;
    EXPECT_EQ(outcome.out.find("ERROR"), std::string::npos) << outcome.out;
  }
  EXPECT_TRUE(fs::is_directory(dir_ / "soc_functional_TLM/srcs"));
  EXPECT_TRUE(fs::is_directory(dir_ / "soc_timed_TLM/srcs"));
  EXPECT_EQ(read_file(headers / "filter.h~"), "an editor's backup\n");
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
