// The macros of a written model against the design's names and each other.
#include "validate/model_macros.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "design_text.h"

namespace {

namespace fs = std::filesystem;

// Gives each test an empty model directory with the two subdirectories a written model has, so a
// test can place just the files it needs.
class ModelMacros : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X in place, so the pattern has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/model_macros.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    fs::create_directories(dir_ / "incs");
    fs::create_directories(dir_ / "srcs");
  }
  void TearDown() override { fs::remove_all(dir_); }

  // `file` is relative to the model directory, and a second write to one name replaces the first.
  // The stream closes at the end of the statement, so the check sees the full text.
  void write(const std::string& file, const std::string& text) {
    std::ofstream(dir_ / file) << text;
  }

  fs::path dir_;
};

TEST_F(ModelMacros, MacroNamedLikeAProcessOrBusOrTwoBodies) {
  const auto des = kiv_test::design_of(
      "<PE name = \"P\" category = \"CUSTOMHW\" type = \"HWACC\">\n"
      "<LEAF name = \"FIFO_CHECK_DELAY\" category = \"HW\" cfiles = \"a.c\">\n"
      "<INTERFACE name = \"o\" send = \"ADDR_b_x_y\"/>\n</LEAF>\n</PE>\n"
      "<BUS name = \"Tx_No\" category = \"BUS\" type = \"T\">\n</BUS>\n"
      "<BUS name = \"plain\" category = \"BUS\" type = \"T\">\n</BUS>\n");
  write("incs/tx.h", "#define FIFO_CHECK_DELAY\t(unsigned int) 1\n#define Tx_No 2\n"
                     "#define WIDTH_T 32\n");
  // The same body twice is one macro; two bodies are two names joined.
  write("incs/ubc.h", "#define WIDTH_T  32 \n#define ADDR_b_x_y\t(unsigned int) 10\n"
                      "  #  define ADDR_b_x_y\t(unsigned int) 14\n");
  // The text contains the bus name "plain" but defines no macro, so that bus gets no line.
  write("srcs/tlm.cc", "int plain_instance;\n");
  // ADDR_b_x_y counts twice: once for its two bodies, 10 and 14, and once for the INTERFACE that
  // uses its name. The two definitions of WIDTH_T differ in blanks alone and give nothing. The
  // line about the two bodies comes first, then those of the named elements.
  EXPECT_EQ(dorvik::check_model_macros(des.get(), dir_.string()),
            (std::vector<std::string>{
                "ERROR: DESIGN \"d\", attribute name: the model defines the macro ADDR_b_x_y "
                "twice, as (unsigned int) 10 (incs/ubc.h) and as (unsigned int) 14 (incs/ubc.h): "
                "names of the design join into one",
                "ERROR: LEAF \"FIFO_CHECK_DELAY\", attribute name: the model defines the macro "
                "FIFO_CHECK_DELAY (incs/tx.h)",
                "ERROR: INTERFACE \"o\", attribute send: the model defines the macro ADDR_b_x_y "
                "(incs/ubc.h)",
                "ERROR: BUS \"Tx_No\", attribute name: the model defines the macro Tx_No "
                "(incs/tx.h)"}));
}

}  // namespace
