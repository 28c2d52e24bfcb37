// The transducer step: "incs/tx.h" against a hand-written file, and the
// FIFO classes of "srcs/tx.cc" compiled into a small SystemC harness and run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "run_support.h"
#include "design_text.h"
#include "generator.h"

namespace {

namespace fs = std::filesystem;
using kiv_test::read_file;

// The FIFOs of the harness: "p8" serves pa to pb in one partition of 8
// bytes, "s100" is SHARED with 100 bytes.
const char* kFifoDesign = R"(<DESIGN name = "d">
	<PE name = "A" category = "CUSTOMHW">
		<LEAF name = "pa" category = "HW">
		</LEAF>
		<LEAF name = "pb" category = "HW">
		</LEAF>
		<LEAF name = "pc" category = "HW">
		</LEAF>
	</PE>
	<TX name = "t">
		<TXFIFO name = "p8" partstyle = "PARTITIONED">
			<PARTITION channels = "c1" size = "8"/>
		</TXFIFO>
		<TXFIFO name = "s100" size = "100" partstyle = "SHARED">
		</TXFIFO>
	</TX>
	<ROUTE name = "r" srcpe = "A" destpe = "A" busses = "a b" txs = "t"/>
	<CHP2P name = "c1" proc1 = "pa" proc2 = "pb" routes = "r"/>
</DESIGN>
)";

// Each test gets its own directory and generator. The generator works on a raw pointer to the
// design, so design_ owns the design for as long as the test runs.
class TransducerStep : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep tests that run at the same time out of each other's
    // files.
    dir_ = fs::temp_directory_path() /
           ("tx_test_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier process with the same id may have left behind.
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "incs");
    fs::create_directories(dir_ / "srcs");
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the transducer step on `text` into dir_ and returns its progress
  // output.
  std::string produce(const std::string& text, const dorvik::NameList& procs) {
    // The design is stored in the member before its raw pointer goes to gen_. A local would be
    // destroyed on return while gen_.mydesign still pointed to it.
    design_ = kiv_test::read_design(text);
    gen_.mydesign = design_.get();
    gen_.ddir = dir_.string();
    procs_ = procs;
    // Capture starts before init_routes, so the returned text covers both calls. ids_ goes through
    // init_routes first and then to produceTX, which is why the two calls keep this order.
    testing::internal::CaptureStdout();
    gen_.init_routes(design_.get(), ids_);
    dorvik::NameList mems;
    gen_.produceTX(design_.get(), procs_, mems, ids_, false);
    return testing::internal::GetCapturedStdout();
  }

  fs::path dir_;
  // Declared before gen_ and therefore destroyed after it, so the generator's pointer stays valid
  // through its destruction.
  std::unique_ptr<vyt::design> design_;
  generator gen_;
  dorvik::NameList procs_;
  dorvik::RouteIdMap ids_;
};

TEST_F(TransducerStep, HeaderHoldsWindowsAndFifoMacros) {
  const std::string out = produce(read_file(std::string(DORVIK_TEST_DATA) + "/txheader.vyt"),
                                  {"pa", "pd", "pb", "pc"});
  // Compares the whole header, so a change in blanks or order of the emitted text fails here too.
  EXPECT_EQ(read_file(dir_ / "incs/tx.h"),
            read_file(std::string(DORVIK_TEST_EXPECTED) + "/txheader_tx.h"));
  EXPECT_NE(out.find("  Address table for:t\n    Request Buffer:q1\n    Request Buffer:q4\n"),
            std::string::npos)
      << out;
  // x: three request words and the FIFO channel's free word; z: one and its
  // used word.
  EXPECT_NE(out.find("\tFifo channel:f\n      Request Buffer:x has 4 locations\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("Request Buffer:z has 2 locations\n"), std::string::npos) << out;
}

TEST_F(TransducerStep, DesignWithoutTransducersGetsBareFiles) {
  produce("<DESIGN name = \"d\">\n</DESIGN>\n", {});
  const std::string header = read_file(dir_ / "incs/tx.h");
  EXPECT_NE(header.find("//Address Table for Transducers\nextern void wait_fifo_check"),
            std::string::npos)
      << header;
  // Only the register of transducer polls, which every model's sc_main asks.
  const std::string source = read_file(dir_ / "srcs/tx.cc");
  // rfind with position 0 can match at the start alone, which makes this a test that the file
  // begins with these lines.
  EXPECT_EQ(source.rfind("#include <systemc.h>\n#include \"ubc.h\"\n#include \"tx.h\"\n\n", 0), 0u)
      << source;
  EXPECT_NE(source.find("\nclass TxPolls {\n"), std::string::npos) << source;
  EXPECT_EQ(source.find("_request"), std::string::npos) << source;
}

TEST_F(TransducerStep, FifoClassesRunInAHarness) {
  produce(kFifoDesign, {"pa", "pb", "pc"});
  // Supplies the header that tx.cc includes, with the process numbers the harness passes to the
  // FIFOs. The temporary stream closes at the end of the statement, so the file is complete before
  // the compiler runs.
  std::ofstream(dir_ / "incs/ubc.h") << "#define P_ID_pa\t(unsigned int) 0\n"
                                        "#define P_ID_pb\t(unsigned int) 1\n"
                                        "#define P_ID_pc\t(unsigned int) 2\n";
  // The second include directory lets the harness include the generated tx.cc as source, which
  // gives it the FIFO classes without linking another object.
  const kiv_test::Outcome compiled = kiv_test::run_program(
      CXX_COMPILER,
      {"-std=gnu++17", "-I", (dir_ / "incs").string(), "-I", (dir_ / "srcs").string(),
       std::string(DORVIK_TEST_CHECKS) + "/tx/tx_fifo_harness.cc", "-o", "harness", "-lsystemc"},
      dir_, {});
  // Fatal, because the runs below need the compiled harness. The compiler's messages are shown on
  // failure.
  ASSERT_EQ(compiled.status, 0) << read_file(dir_ / "stderr.txt");
  const kiv_test::Env env = {{"SYSTEMC_DISABLE_COPYRIGHT_MESSAGE", "1"}};
  const kiv_test::Outcome run = kiv_test::run_program((dir_ / "harness").string(), {}, dir_, env);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "fifo ok\n");
  const kiv_test::Outcome stopped =
      kiv_test::run_program((dir_ / "harness").string(), {"mismatch"}, dir_, env);
  // The mismatch run must end with status 1 inside the FIFO's read check. Had the check returned,
  // the harness would have printed a further line and given 0.
  EXPECT_EQ(stopped.status, 1);
  EXPECT_EQ(stopped.out,
            "Transducer t: a delivery request of 20 bytes from pa to pb does not match the "
            "message of 30 bytes in its FIFO s100\n");
}

}  // namespace
