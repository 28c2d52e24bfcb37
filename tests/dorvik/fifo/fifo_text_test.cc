// The text of the FIFO functions whose run needs transducer modules: the
// functional and the timed model of fifotx.vyt against fifo_tx.check.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "run_support.h"

namespace {

namespace fs = std::filesystem;

// Generates each model in a scratch folder and runs FileCheck over its srcs/tlm.cc.
TEST(FifoText, TransducerFifoFunctions) {
  // The process id keeps test processes running at the same time out of each other's folders.
  const fs::path dir = fs::temp_directory_path() / ("fifo_text_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  for (const char* file : {"fifotx.vyt", "fifotx_param.xml"})
    fs::copy_file(fs::path(DORVIK_TEST_DATA) / file, dir / file);
  // The design's sources are created for both models before the first dorvik run.
  kiv_test::make_empty_sources(dir, "fifotx.vyt", "_srcs");
  kiv_test::make_empty_sources(dir, "fifotx.vyt", "_timed_TLM");
  const kiv_test::Env env = {{"KIV_DB_ROOT", KIV_BUNDLED_DB}, {"KIV_SYSTEMC", "/usr"}};
  struct Kind {
    std::vector<std::string> args;
    const char* model;
    const char* prefixes;
  };
  // The design alone gives the functional model; adding "ta" and a parameter file gives the timed
  // one, which must satisfy the TIMED checks on top of the common ones.
  for (const Kind& kind :
       {Kind{{"fifotx.vyt"}, "fifotx_functional_TLM", "CHECK"},
        Kind{{"fifotx.vyt", "ta", "-pp", "fifotx_param.xml"}, "fifotx_timed_TLM", "CHECK,TIMED"}}) {
    const kiv_test::Outcome run = kiv_test::run_program(DORVIK, kind.args, dir, env);
    // A fatal failure leaves the test here, so the folder stays behind for inspection.
    ASSERT_EQ(run.status, 0) << run.out;
    const kiv_test::Outcome check = kiv_test::run_program(
        FILECHECK,
        {std::string("--check-prefixes=") + kind.prefixes, std::string(DORVIK_TEST_CHECKS) + "/fifo/fifo_tx.check",
         "--input-file", (dir / kind.model / "srcs/tlm.cc").string()},
        dir, {}, dir / "filecheck.txt");
    // Not fatal, so a mismatch in the functional model does not keep the timed one from being
    // checked.
    EXPECT_EQ(check.status, 0) << kind.model << ": " << kiv_test::read_file(dir / "filecheck.txt");
  }
  fs::remove_all(dir);
}

}  // namespace
