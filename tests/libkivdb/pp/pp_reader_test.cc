// The parameter-file reader: the grammar of the format, its diagnostics and
// the tree it builds.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "perfparam_reader.h"
#include "pp_test_util.h"
#include "reader_test_support.h"

namespace {

using kiv_test::Parse;

// The scanner and parser keep their state in globals, so this lambda has to prepare them anew for
// each text. The root pointer is passed along so that parse_text can reach the tree.
Parse parse(const std::string& text) {
  return kiv_test::parse_text(
      text,
      [](FILE* in) {
        pp_yyin = in;
        // Drops any input still buffered from the previous text, which may have stopped halfway at
        // a syntax error.
        pp_yyrestart(in);
        // Restarting a flex scanner does not reset its line counter. Without this line the line
        // numbers in the diagnostics would run on from the text before.
        pp_yylineno = 1;
        return pp_yyparse();
      },
      pp_perf_est_param_element);
}

std::string in_id_tab(const std::string& children) {
  return "<PERF_EST_PARAM>\n<ID_TAB>\n" + children + "</ID_TAB>\n</PERF_EST_PARAM>\n";
}

TEST(PpReader, SyntaxErrors) {
  // Each case gives a title, the text, the exact diagnostics and the parser's result, which is 1
  // after a syntax error. The digit outside a value produces two lines, since the scanner
  // complains before the parser rejects the symbol.
  const kiv_test::ReaderCase cases[] = {
      {"attribute on the root", "<PERF_EST_PARAM name = \"x\">\n</PERF_EST_PARAM>\n",
       "ERROR: syntax error at symbol \"name\" on line 1\n", 1},
      {"hasprocs on a PROC_ID", in_id_tab("<PROC_ID hasprocs = \"0 \">\n</PROC_ID>\n"),
       "ERROR: syntax error at symbol \"hasprocs\" on line 3\n", 1},
      {"subfuncs on a PE_ID", in_id_tab("<PE_ID subfuncs = \"0 \"/>\n"),
       "ERROR: syntax error at symbol \"subfuncs\" on line 3\n", 1},
      {"PE_ID with a close tag", in_id_tab("<PE_ID name = \"cpu\"></PE_ID>\n"),
       "ERROR: syntax error at symbol \">\" on line 3\n", 1},
      {"self-closing PROC_ID", in_id_tab("<PROC_ID name = \"p\"/>\n"),
       "ERROR: syntax error at symbol \"/>\" on line 3\n", 1},
      {"FUNC_ID directly under ID_TAB", in_id_tab("<FUNC_ID/>\n"),
       "ERROR: syntax error at symbol \"FUNC_ID\" on line 3\n", 1},
      {"PE_ID under PROC_ID", in_id_tab("<PROC_ID>\n<PE_ID/>\n</PROC_ID>\n"),
       "ERROR: syntax error at symbol \"PE_ID\" on line 4\n", 1},
      {"a digit outside a value", in_id_tab("<PE_ID id = 0/>\n"),
       "SCANNER ERROR: 0 at symbol \"0\" on line 3\nERROR: syntax error at symbol \"0\" on line 3\n", 1},
      {"ID_TAB as the root", "<ID_TAB>\n</ID_TAB>\n",
       "ERROR: syntax error at symbol \"ID_TAB\" on line 1\n", 1},
      {"empty file", "", "ERROR: syntax error at symbol \"\" on line 1\n", 1},
  };
  kiv_test::expect_reads(parse, cases);
}

TEST(PpReader, AcceptedForms) {
  // Each case gives a title, the input and the text written from the resulting tree. The output is
  // normalized: names in upper or lower case as the writer has them, blanks around the equals
  // sign, and children grouped by kind, so PROC_ID, TX_ID, PE_ID comes out as PE_ID, PROC_ID,
  // TX_ID.
  const kiv_test::AcceptedCase cases[] = {
      {"root alone", "<PERF_EST_PARAM></PERF_EST_PARAM>", "<PERF_EST_PARAM>\n</PERF_EST_PARAM>\n"},
      {"kinds grouped in child-kind order",
       in_id_tab("<PROC_ID name = \"p\"></PROC_ID>\n<TX_ID name = \"t\"/>\n<PE_ID name = \"c\"/>\n"),
       "<PERF_EST_PARAM>\n\t<ID_TAB>\n\t\t<PE_ID name = \"c\"/>\n"
       "\t\t<PROC_ID name = \"p\">\n\t\t</PROC_ID>\n\t\t<TX_ID name = \"t\"/>\n"
       "\t</ID_TAB>\n</PERF_EST_PARAM>\n"},
      {"names in lower case, longest keyword wins",
       "<perf_est_param><id_tab name=\"n\"><pe_id ID=\"0\" HasProcs=\"0 1\"/><bus_id id=\"2\"/>"
       "</id_tab></perf_est_param>",
       "<PERF_EST_PARAM>\n\t<ID_TAB name = \"n\">\n\t\t<PE_ID id = \"0\" hasprocs = \"0 1\"/>\n"
       "\t\t<BUS_ID id = \"2\"/>\n\t</ID_TAB>\n</PERF_EST_PARAM>\n"},
      {"repeated attribute keeps the last value",
       in_id_tab("<PE_ID id = \"1\" id = \"0\"/>\n"),
       "<PERF_EST_PARAM>\n\t<ID_TAB>\n\t\t<PE_ID id = \"0\"/>\n\t</ID_TAB>\n</PERF_EST_PARAM>\n"},
  };
  kiv_test::expect_reads(parse, cases);
}

TEST(PpReader, TheExampleFileReadsBackByteIdentical) {
  const std::string file = pp_test::read_file(pp_test::data("example_param.xml"));
  // Stops early if the data file gave no text, since the comparison below would then say nothing
  // about the format.
  ASSERT_FALSE(file.empty());
  Parse p = parse(file);
  EXPECT_EQ(p.result, 0);
  EXPECT_EQ(p.written, file);
}

TEST(PpReader, FunctionsPastTheTwoHundredthAreDroppedWithAWarning) {
  const std::string text = kiv_test::with_children(
      "<PERF_EST_PARAM>\n<ID_TAB>\n<PROC_ID>\n", 201,
      [](int i) { return "<FUNC_ID id = \"" + std::to_string(i) + "\"/>\n"; },
      "</PROC_ID>\n</ID_TAB>\n</PERF_EST_PARAM>\n");
  kiv_test::expect_children_dropped(
      parse, text, "WARNING: 1 FUNC_ID element(s) past the 200th dropped from PROC_ID closed on line 205\n",
      "id = \"199\"", "id = \"200\"");
}

}  // namespace
