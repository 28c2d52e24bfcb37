// The processing-unit model reader: the grammar of the format, the tree it
// builds, its diagnostics, and read_model's per-file line counting.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "read_model.h"
#include "reader_test_support.h"

namespace {

using kiv_test::Parse;
using kiv_test::read_file;

// Reads `text` as a model file through read_model.
Parse parse(const std::string& text) {
  // The reader and the global that receives its tree go in together, so the shared helper can
  // drive this format without knowing its types. The tests below that need only the result code,
  // the diagnostics or the written text go through here.
  return kiv_test::parse_text(text, kiv_pum::read_model, kiv_pum::procunitmodel_element);
}

// The trailing slash lets a test append a bare file name.
const std::string kData = std::string(KIV_TEST_DATA) + "/pum/";

using kiv_test::lower_outside_values;

// One string serves as input and as expected output: the canonical file is a fixed point of
// reading and writing, so a change to the writer's spacing, tabs or attribute order has to be made
// in that file too.
TEST(PumReader, CanonicalFileReadsBackByteIdentical) {
  const std::string file = read_file(kData + "canonical.pum");
  ASSERT_FALSE(file.empty());
  kiv_test::expect_read(parse, kiv_test::AcceptedCase{"canonical.pum", file, file});
}

// Only names are lowered, not the quoted values. The writer puts names out in upper case, so the
// lowered text must come back as the untouched file.
TEST(PumReader, NamesInAnyCaseReadTheSame) {
  const std::string file = read_file(kData + "canonical.pum");
  const std::string lower = lower_outside_values(file);
  // Both checks guard the input itself. If the lowering did nothing, the test would only repeat
  // the canonical one; if it reached into the quotes, ALU would change and the output could not
  // match.
  ASSERT_NE(lower, file);
  ASSERT_NE(lower.find("<furef type = \"ALU\""), std::string::npos);
  Parse p = parse(lower);
  EXPECT_EQ(p.result, 0);
  EXPECT_EQ(p.written, file);
}

TEST(PumReader, AcceptedForms) {
  // Each case gives a title, the input and the text written back. In the second case the children
  // arrive as m1, DPMODEL, e1, m2, e2 and leave as e1, e2, m1, m2, DPMODEL: kinds are grouped in a
  // fixed order, while file order holds within a kind. Order between different kinds is therefore
  // lost by a read and a write.
  const kiv_test::AcceptedCase cases[] = {
      {"root alone", "<PROCUNITMODEL></PROCUNITMODEL>", "<PROCUNITMODEL>\n</PROCUNITMODEL>\n"},
      {"procunit children out of table order, each kind in file order",
       "<PROCUNITMODEL><PROCUNIT>"
       "<MEMMODEL><MEMORY type=\"m1\"/></MEMMODEL>"
       "<DPMODEL></DPMODEL>"
       "<EXECMODEL sched=\"e1\"></EXECMODEL>"
       "<MEMMODEL><MEMORY type=\"m2\"/></MEMMODEL>"
       "<EXECMODEL sched=\"e2\"></EXECMODEL>"
       "</PROCUNIT></PROCUNITMODEL>",
       "<PROCUNITMODEL>\n\t<PROCUNIT>\n"
       "\t\t<EXECMODEL sched = \"e1\">\n\t\t</EXECMODEL>\n"
       "\t\t<EXECMODEL sched = \"e2\">\n\t\t</EXECMODEL>\n"
       "\t\t<MEMMODEL>\n\t\t\t<MEMORY type = \"m1\"/>\n\t\t</MEMMODEL>\n"
       "\t\t<MEMMODEL>\n\t\t\t<MEMORY type = \"m2\"/>\n\t\t</MEMMODEL>\n"
       "\t\t<DPMODEL>\n\t\t</DPMODEL>\n"
       "\t</PROCUNIT>\n</PROCUNITMODEL>\n"},
      {"type written twice keeps the second value",
       "<PROCUNITMODEL><PROCUNIT type=\"A\" type=\"B\"></PROCUNIT></PROCUNITMODEL>",
       "<PROCUNITMODEL>\n\t<PROCUNIT type = \"B\">\n\t</PROCUNIT>\n</PROCUNITMODEL>\n"},
      {"attributes in file order are written in table order",
       "<PROCUNITMODEL><PROCUNIT><DPMODEL>"
       "<PIPELINE br_penalty=\"3\" br_pred_hit_ratio=\"0.5\" br_pred_policy=\"TAKEN\" name=\"p\">"
       "</PIPELINE></DPMODEL></PROCUNIT></PROCUNITMODEL>",
       "<PROCUNITMODEL>\n\t<PROCUNIT>\n\t\t<DPMODEL>\n"
       "\t\t\t<PIPELINE name = \"p\" br_pred_policy = \"TAKEN\" br_pred_hit_ratio = \"0.5\" "
       "br_penalty = \"3\">\n\t\t\t</PIPELINE>\n"
       "\t\t</DPMODEL>\n\t</PROCUNIT>\n</PROCUNITMODEL>\n"},
      {"digits and a point inside quotes", "<PROCUNITMODEL version=\"2.05\"></PROCUNITMODEL>",
       "<PROCUNITMODEL version = \"2.05\">\n</PROCUNITMODEL>\n"},
      {"values kept as written, case included",
       "<PROCUNITMODEL><PROCUNIT><EXECMODEL sched=\"pipeline\">"
       "<OPERATION name=\"ADD\" var_type=\"Int\"><STGREF flags=\"commit\"></STGREF></OPERATION>"
       "</EXECMODEL></PROCUNIT></PROCUNITMODEL>",
       "<PROCUNITMODEL>\n\t<PROCUNIT>\n\t\t<EXECMODEL sched = \"pipeline\">\n"
       "\t\t\t<OPERATION name = \"ADD\" var_type = \"Int\">\n"
       "\t\t\t\t<STGREF flags = \"commit\">\n\t\t\t\t</STGREF>\n"
       "\t\t\t</OPERATION>\n\t\t</EXECMODEL>\n\t</PROCUNIT>\n</PROCUNITMODEL>\n"},
      {"procunit is a prefix of procunitmodel",
       "<procunitmodel><procunit></procunit></procunitmodel>",
       "<PROCUNITMODEL>\n\t<PROCUNIT>\n\t</PROCUNIT>\n</PROCUNITMODEL>\n"},
  };
  kiv_test::expect_reads(parse, cases);
}

const kiv_test::ReaderCase kDiagnostics[] = {
    {"bare PROCUNIT as root", "<PROCUNIT>\n</PROCUNIT>\n",
     "ERROR: syntax error at symbol \"PROCUNIT\" on line 1\n", 1},
    {"second root", "<PROCUNITMODEL>\n</PROCUNITMODEL>\n<PROCUNITMODEL>\n</PROCUNITMODEL>\n",
     "ERROR: syntax error at symbol \"<\" on line 3\n", 1},
    {"STAGE directly under DPMODEL",
     "<PROCUNITMODEL>\n<PROCUNIT>\n<DPMODEL>\n<STAGE>\n</STAGE>\n</DPMODEL>\n</PROCUNIT>\n"
     "</PROCUNITMODEL>\n",
     "ERROR: syntax error at symbol \"STAGE\" on line 4\n", 1},
    {"INSTCACHE directly under MEMMODEL",
     "<PROCUNITMODEL>\n<PROCUNIT>\n<MEMMODEL>\n<INSTCACHE/>\n</MEMMODEL>\n</PROCUNIT>\n"
     "</PROCUNITMODEL>\n",
     "ERROR: syntax error at symbol \"INSTCACHE\" on line 4\n", 1},
    {"DATACACHE with i_cache_size",
     "<PROCUNITMODEL>\n<PROCUNIT>\n<MEMMODEL>\n<CACHE>\n<DATACACHE i_cache_size = \"4K\"/>\n",
     "ERROR: syntax error at symbol \"i_cache_size\" on line 5\n", 1},
    {"attribute on MEMMODEL", "<PROCUNITMODEL>\n<PROCUNIT>\n<MEMMODEL type = \"x\">\n",
     "ERROR: syntax error at symbol \"type\" on line 3\n", 1},
    {"attribute on DPMODEL", "<PROCUNITMODEL>\n<PROCUNIT>\n<DPMODEL name = \"x\">\n",
     "ERROR: syntax error at symbol \"name\" on line 3\n", 1},
    {"FUREF with a close tag",
     "<PROCUNITMODEL>\n<PROCUNIT>\n<DPMODEL>\n<PIPELINE>\n<STAGE>\n<FUREF type = \"ALU\"></FUREF>\n",
     "ERROR: syntax error at symbol \">\" on line 6\n", 1},
    {"self-closing OPERATION",
     "<PROCUNITMODEL>\n<PROCUNIT>\n<EXECMODEL>\n<OPERATION name = \"Add\"/>\n",
     "ERROR: syntax error at symbol \"/>\" on line 4\n", 1},
    {"type followed directly by a letter that begins no keyword",
     "<PROCUNITMODEL>\n<PROCUNIT typex = \"a\">\n</PROCUNIT>\n</PROCUNITMODEL>\n",
     "SCANNER ERROR: x at symbol \"x\" on line 2\nERROR: syntax error at symbol \"x\" on line 2\n",
     1},
    {"number outside quotes", "<PROCUNITMODEL version = 1.5>\n</PROCUNITMODEL>\n",
     "SCANNER ERROR: 1 at symbol \"1\" on line 1\nERROR: syntax error at symbol \"1\" on line 1\n",
     1},
    {"attribute of another element", "<PROCUNITMODEL>\n<PROCUNIT sched = \"PIPELINE\">\n",
     "ERROR: syntax error at symbol \"sched\" on line 2\n", 1},
    {"empty file", "", "ERROR: syntax error at symbol \"\" on line 1\n", 1},
    {"empty value", "<PROCUNITMODEL version = \"\">\n</PROCUNITMODEL>\n",
     "ERROR: syntax error at symbol \"\"\" on line 1\n", 1},
    {"close tag of another element", "<PROCUNITMODEL>\n<STAGE>\n</PROCUNITMODEL>\n",
     "ERROR: syntax error at symbol \"STAGE\" on line 2\n", 1},
    {"CR LF after the root", "<PROCUNITMODEL>\n</PROCUNITMODEL>\r\n",
     "SCANNER ERROR: \r at symbol \"\r\" on line 2\n", 0},
};

TEST(PumReader, Diagnostics) {
  kiv_test::expect_reads(parse, kDiagnostics);
}

// One class serves both places, so it carries the attributes of both: mode is set on the use below
// STGREF, quantity on the offer below STAGE.
TEST(PumReader, FurefUnderStgrefAndUnderStageIsTheSameClass) {
  const std::string text =
      "<PROCUNITMODEL><PROCUNIT>"
      "<EXECMODEL><OPERATION><STGREF><FUREF type=\"ALU\" mode=\"M\"/></STGREF></OPERATION>"
      "</EXECMODEL>"
      "<DPMODEL><PIPELINE><STAGE><FUREF type=\"ALU\" quantity=\"2\"/></STAGE></PIPELINE></DPMODEL>"
      "</PROCUNIT></PROCUNITMODEL>";
  // This test needs the tree itself, not its written form, so it takes the root pointer and must
  // delete it at the end.
  const kiv_test::Read<kiv_pum::procunitmodel> read =
      kiv_test::read_text(text, kiv_pum::read_model, kiv_pum::procunitmodel_element);
  ASSERT_EQ(read.result, 0);
  kiv_pum::procunitmodel* root = read.root;
  kiv_pum::procunit* unit = root->get_procunit_idx(0);
  kiv_pum::furef* used = unit->get_execmodel_idx(0)
                             ->get_operation_idx(0)
                             ->get_stgref_idx(0)
                             ->get_furef_idx(0);
  kiv_pum::furef* offered =
      unit->get_dpmodel_idx(0)->get_pipeline_idx(0)->get_stage_idx(0)->get_furef_idx(0);
  EXPECT_STREQ(used->get_mode(), "M");
  // An attribute missing from the file reads as a null pointer, not as an empty string, so callers
  // have to test for it before comparing text.
  EXPECT_EQ(used->get_quantity(), nullptr);
  EXPECT_STREQ(offered->get_quantity(), "2");
  EXPECT_EQ(offered->get_mode(), nullptr);
  delete root;
}

TEST(PumReader, OnlyTheFirstTwoHundredOperationsStay) {
  const std::string text = kiv_test::with_children(
      "<PROCUNITMODEL>\n<PROCUNIT>\n<EXECMODEL>\n", 201,
      [](int i) { return "<OPERATION name = \"op" + std::to_string(i) + "\">\n</OPERATION>\n"; },
      "</EXECMODEL>\n</PROCUNIT>\n</PROCUNITMODEL>\n");
  Parse p = kiv_test::expect_children_dropped(
      parse, text,
      "WARNING: 1 OPERATION element(s) past the 200th dropped from EXECMODEL closed on "
      "line 406\n",
      "\"op199\"", "\"op200\"");
  // The first operation is still there, so the surplus is cut from the end and not pushed out at
  // the front.
  EXPECT_NE(p.written.find("\t\t\t<OPERATION name = \"op0\">\n"), std::string::npos);
}

// Reads the file at `path` through read_model, the way a user of several
// model files does; returns the diagnostics and frees an accepted tree.
std::string read_through_entry(const std::string& path, int* result) {
  FILE* in = fopen(path.c_str(), "r");
  // The ASSERT macros return without a value and cannot be used in a function that returns a
  // string, so the failure is recorded here and the next line leaves by hand, with *result
  // untouched.
  EXPECT_NE(in, nullptr) << path;
  if (in == nullptr) return "";
  testing::internal::CaptureStderr();
  *result = kiv_pum::read_model(in);
  std::string diagnostics = testing::internal::GetCapturedStderr();
  fclose(in);
  // Deleting a null pointer does nothing, so this also holds when no tree was left. The reset that
  // follows keeps a later call from deleting the same tree twice.
  delete kiv_pum::procunitmodel_element;
  kiv_pum::procunitmodel_element = nullptr;
  return diagnostics;
}

TEST(PumReader, EveryFileReadThroughTheEntryCountsItsLinesFromOne) {
  // Starts at a value that is neither accepted (0) nor rejected (1), so a read that never took
  // place cannot pass for a success.
  int result = -1;
  EXPECT_EQ(read_through_entry(kData + "canonical.pum", &result), "");
  EXPECT_EQ(result, 0);
  // The first error of this file is on its line 4, after a file of 51 lines.
  EXPECT_EQ(read_through_entry(kData + "stage_under_dpmodel.pum", &result),
            "ERROR: syntax error at symbol \"STAGE\" on line 4\n");
  EXPECT_EQ(result, 1);
  // That parse stopped early; the next file is read from its own start.
  EXPECT_EQ(read_through_entry(kData + "stage_under_dpmodel.pum", &result),
            "ERROR: syntax error at symbol \"STAGE\" on line 4\n");
  EXPECT_EQ(read_through_entry(kData + "canonical.pum", &result), "");
  EXPECT_EQ(result, 0);
}

TEST(PumReader, AFileLeftInsideAValueDoesNotSpoilTheNext) {
  // The input ends inside a quoted value, which is rejected, and then inside a comment after a
  // complete root, which is accepted. If the scanner stayed in either state, the third text would
  // be swallowed as part of a value or comment. That text has a quoted value of its own, so quotes
  // are seen to work again as well.
  EXPECT_EQ(parse("<PROCUNITMODEL version = \"abc").result, 1);
  EXPECT_EQ(parse("<PROCUNITMODEL>\n</PROCUNITMODEL>\n<!-- open").result, 0);
  Parse p = parse("<PROCUNITMODEL version=\"x\">\n</PROCUNITMODEL>\n");
  EXPECT_EQ(p.result, 0);
  EXPECT_EQ(p.written, "<PROCUNITMODEL version = \"x\">\n</PROCUNITMODEL>\n");
}

}  // namespace
