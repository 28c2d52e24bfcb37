// PerfParam: the parameter file it writes from an id table, the table it
// builds from a file, and how it stops on files it cannot use.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "perf_param.h"
#include "pp_test_util.h"

namespace {

using pp_test::data;
using pp_test::literally;
using pp_test::read_file;
using pp_test::temp_path;
using pp_test::write_file;

using Ids = std::vector<unsigned int>;

// One PE cpu with one process main, whose functions are main (calling sum)
// and sum.
IDTab* example_table() {
  // Process 0 holds both functions, and function ids count from 0 within their process. The table
  // comes back as a raw pointer, so callers can extend it before handing it to a PerfParam.
  IDTab* t = new IDTab(nullptr);
  t->set_pe_id(0, "cpu");
  t->set_proc_id(0, "main");
  t->set_pe_proc(0, 0u);
  t->set_func_id(0, 0, "main", "main");
  t->set_func_id(0, 1, "sum", "sum");
  // The arguments are process 0, parent function 0 and child function 1, which is how main calling
  // sum turns into subfuncs = "1 " in the file. The child id names a function of the same process.
  t->set_func_child(0, 0, 1);
  return t;
}

// The empty path makes a PerfParam that has read nothing, so the file holds just what the table
// supplies. The file stays in the temporary directory after the text is returned, and callers can
// open it again through temp_path with the same name.
std::string write_table(IDTab* table, const std::string& name) {
  const std::string path = temp_path(name);
  PerfParam writer("");
  writer.set_id_tab(table);
  writer.gen_param_xml(path);
  return read_file(path);
}

// Each element becomes "name/id", for example "cpu/0", so one vector comparison checks names, ids,
// order and length together. The list is dereferenced at once and must not be null.
std::vector<std::string> names(std::vector<Element>* list) {
  std::vector<std::string> out;
  for (Element& e : *list) out.push_back(*e.get_name() + "/" + std::to_string(e.get_id()));
  return out;
}

TEST(PerfParamWriter, WritesTheExampleFile) {
  // The writer puts a blank after each id of a list, the last included, hence "0 " and "1 ". A
  // function that calls nothing gets no subfuncs attribute at all, as sum shows.
  EXPECT_EQ(write_table(example_table(), "example.xml"),
            "<PERF_EST_PARAM>\n"
            "\t<ID_TAB>\n"
            "\t\t<PE_ID name = \"cpu\" id = \"0\" hasprocs = \"0 \"/>\n"
            "\t\t<PROC_ID name = \"main\" id = \"0\">\n"
            "\t\t\t<FUNC_ID name = \"main\" refname = \"main\" id = \"0\" subfuncs = \"1 \"/>\n"
            "\t\t\t<FUNC_ID name = \"sum\" refname = \"sum\" id = \"1\"/>\n"
            "\t\t</PROC_ID>\n"
            "\t</ID_TAB>\n"
            "</PERF_EST_PARAM>\n");
  // This reads the file left by the statement above, so the two must stay in this order and use
  // the same name. It ties the text spelled out here to the data file that the reader tests use.
  EXPECT_EQ(read_file(data("example_param.xml")), read_file(temp_path("example.xml")));
}

TEST(PerfParamWriter, PeWithoutProcessesFunctionlessProcessAndEmptyRefname) {
  IDTab* t = new IDTab(nullptr);
  t->set_pe_id(0, "cpu");
  t->set_pe_id(1, "hw");
  t->set_proc_id(0, "a");
  t->set_proc_id(1, "b");
  // This form takes a whole list of process ids where example_table passes a single one. The ids
  // are written in list order, here as "0 1 ".
  t->set_pe_proc(0, Ids{0, 1});
  // Just process 1 gets a function, so process 0 must still come out as a pair of tags with
  // nothing between them. The empty refname has to vanish from the output instead of appearing as
  // refname = "".
  t->set_func_id(1, 0, "b", "");
  // The bus and the transducer are set to show that the writer leaves them out: the expected text
  // has no element for either.
  t->set_bus_id(0, "bus0");
  t->set_tx_id(0, "tx0");
  EXPECT_EQ(write_table(t, "two_pes.xml"),
            "<PERF_EST_PARAM>\n\t<ID_TAB>\n"
            "\t\t<PE_ID name = \"cpu\" id = \"0\" hasprocs = \"0 1 \"/>\n"
            "\t\t<PE_ID name = \"hw\" id = \"1\"/>\n"
            "\t\t<PROC_ID name = \"a\" id = \"0\">\n\t\t</PROC_ID>\n"
            "\t\t<PROC_ID name = \"b\" id = \"1\">\n"
            "\t\t\t<FUNC_ID name = \"b\" id = \"0\"/>\n"
            "\t\t</PROC_ID>\n"
            "\t</ID_TAB>\n</PERF_EST_PARAM>\n");
}

TEST(PerfParamWriter, RewritingReplacesTheFirstIdTabOnly) {
  // The file holds two ID_TAB sections. The table is built from the first, while the second stays
  // in the tree and has to survive the rewrite.
  PerfParam p(data("mixed_order_param.xml"));
  IDTab* t = new IDTab(nullptr);
  t->set_pe_id(0, "new");
  p.set_id_tab(t);
  EXPECT_EQ(p.get_id_tab(), t);
  const std::string path = temp_path("rewritten.xml");
  p.gen_param_xml(path);
  // The new section is appended after the old first one is removed, so the surviving section with
  // "other" moves to the front and "new" follows it. A second rewrite of this output would
  // therefore replace "other".
  EXPECT_EQ(read_file(path),
            "<PERF_EST_PARAM>\n\t<ID_TAB>\n\t\t<PE_ID name = \"other\" id = \"0\"/>\n\t</ID_TAB>\n"
            "\t<ID_TAB>\n\t\t<PE_ID name = \"new\" id = \"0\"/>\n\t</ID_TAB>\n</PERF_EST_PARAM>\n");
}

TEST(PerfParamReader, WrittenTableReadsBackWithoutBusesAndTransducers) {
  IDTab* t = example_table();
  // hw gets no processes, which makes it the case where hasprocs is absent and the list read back
  // must be empty, not null.
  t->set_pe_id(1, "hw");
  t->set_bus_id(0, "bus0");
  t->set_tx_id(0, "tx0");
  // The returned text is not needed here; the call is made for the file it leaves behind, which
  // the reader opens next.
  write_table(t, "round_trip.xml");

  PerfParam reader(temp_path("round_trip.xml"));
  IDTab* r = reader.get_id_tab();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(names(r->getPeList()), (std::vector<std::string>{"cpu/0", "hw/1"}));
  EXPECT_EQ(*r->getPeProcList(0u), Ids{0});
  EXPECT_TRUE(r->getPeProcList(1u)->empty());
  EXPECT_EQ(names(r->getProcList()), (std::vector<std::string>{"main/0"}));
  EXPECT_EQ(names(r->getProcFuncList(0u)), (std::vector<std::string>{"main/0", "sum/1"}));
  EXPECT_EQ(*r->getProcFunc(0u, 0u)->get_refname(), "main");
  EXPECT_EQ(*r->getProcFunc(0u, 0u)->get_children(), Ids{1});
  EXPECT_TRUE(r->getProcFunc(0u, 1u)->get_children()->empty());
  EXPECT_TRUE(r->getBusList()->empty());
  EXPECT_TRUE(r->getTxList()->empty());
  EXPECT_EQ(r->qry_pe_bus_id("cpu"), -2);
}

TEST(PerfParamReader, AnyOrderCaseAndIdListSpacingGiveTheSameTable) {
  PerfParam p("");
  // Constructing with an empty path is no error and leaves the table null until parse_param_xml
  // fills it.
  EXPECT_EQ(p.get_id_tab(), nullptr);
  p.parse_param_xml(data("mixed_order_param.xml"));
  IDTab* r = p.get_id_tab();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(names(r->getPeList()), (std::vector<std::string>{"cpu/0", "hw/1"}))
      << "only the first ID_TAB counts";
  // The process list keeps the order of the ids in hasprocs, 1 before 0, although the processes
  // themselves are listed by ascending id. Code that walks this list must not expect it to be
  // sorted.
  EXPECT_EQ(*r->getPeProcList(0u), (Ids{1, 0}));
  EXPECT_EQ(names(r->getProcList()), (std::vector<std::string>{"p0/0", "p1/1"}));
  EXPECT_EQ(*r->getProcFunc(0u, 0u)->get_children(), (Ids{1, 2}));
  // An absent refname becomes an empty string in the table, and the writer turns an empty one back
  // into an absent attribute, so a round trip changes nothing.
  EXPECT_EQ(*r->getProcFunc(0u, 2u)->get_refname(), "") << "a function without refname";
  EXPECT_TRUE(r->getProcFuncList(1u)->empty());
  EXPECT_TRUE(r->getBusList()->empty());
}

TEST(PerfParamReader, ReadingAgainReplacesTreeAndTable) {
  PerfParam p(data("mixed_order_param.xml"));
  // The second read has to drop everything from the first. The name list checks the table, and
  // writing the object out again checks the tree: a leftover ID_TAB of the first file would show
  // up as extra text.
  p.parse_param_xml(data("example_param.xml"));
  EXPECT_EQ(names(p.get_id_tab()->getPeList()), (std::vector<std::string>{"cpu/0"}));
  const std::string path = temp_path("reread.xml");
  p.gen_param_xml(path);
  EXPECT_EQ(read_file(path), read_file(data("example_param.xml")));
}

TEST(PerfParamReader, DoCheckDumpsTheTableOrNothing) {
  // Without a table do_check must print nothing and must not dereference the null pointer.
  PerfParam empty("");
  testing::internal::CaptureStdout();
  empty.do_check();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

  PerfParam p(data("example_param.xml"));
  testing::internal::CaptureStdout();
  p.do_check();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "PE # :: 0 PE Name :: cpu\n\tProcess # :: 0\n\n"
            "Process # :: 0 Process Name :: main\n"
            "\tFunction # :: 0 Function Name :: main Function Ref Name :: main\n\t\t1  \n"
            "\tFunction # :: 1 Function Name :: sum Function Ref Name :: sum\n\t\t\n");
}

// ------------------------------------------------------------- failures --

const char kNoIdTab[] = "id tab section in the perf param xml cannot be NULL\n";
// Expected both when the file cannot be opened and when flushing it fails, so one text covers
// every output failure tested below.
const char kCannotWrite[] = "cannot open output file for the XML on the performance paramters\n";

// EXPECT_EXIT runs its statement in a child process, so the exit with code 1 ends just that child.
// The pattern is matched against the child's standard error.
TEST(PerfParamDeathTest, FilesWithoutAnIdTabStop) {
  EXPECT_EXIT(PerfParam p(data("root_only_param.xml")), testing::ExitedWithCode(1),
              "^" + literally(kNoIdTab) + "$");
  // Here the reader reports its syntax error first and the missing table follows as a second
  // message. The line number is left open in the pattern.
  EXPECT_EXIT(PerfParam p(data("leaf_with_close_tag_param.xml")), testing::ExitedWithCode(1),
              "ERROR: syntax error at symbol \">\" on line [0-9]+\n" + literally(kNoIdTab) + "$");
}

TEST(PerfParamDeathTest, AMissingFileStopsWithAMessageOnStandardOutput) {
  EXPECT_EXIT(
      {
        dup2(2, 1);  // the message goes to standard output; let the test see it
        PerfParam p(temp_path("no_such_file.xml"));
      },
      testing::ExitedWithCode(1), "^cannot open XML file\n$");
}

TEST(PerfParamDeathTest, AnUnwritableOutputStops) {
  // The table is set before the death statements, so both start from an object that is ready to
  // write and can fail only at the output.
  PerfParam p("");
  p.set_id_tab(example_table());
  EXPECT_EXIT(p.gen_param_xml(temp_path("no_such_dir/out.xml")), testing::ExitedWithCode(1),
              "^" + literally(kCannotWrite) + "$");
  // A full disk shows only when the buffered text is flushed.
  EXPECT_EXIT(p.gen_param_xml("/dev/full"), testing::ExitedWithCode(1),
              "^" + literally(kCannotWrite) + "$");
}

TEST(PerfParamDeathTest, MoreEntriesThanAFileCarriesStopBeforeWriting) {
  struct Case {
    const char* what;
    // A lambda without captures converts to this plain function pointer, so each case can fill the
    // fresh table it is given.
    void (*fill)(IDTab*);
    const char* message;
  } cases[] = {
      {"201 PEs",
       [](IDTab* t) {
         // The ids run from 0 to 200, which makes 201 entries, one more than the limit.
         for (unsigned i = 0; i < 201; ++i) t->set_pe_id(i, "pe" + std::to_string(i));
       },
       "too many PEs for the perf param xml: 201, at most 200\n"},
      {"201 processes",
       [](IDTab* t) {
         for (unsigned i = 0; i < 201; ++i) t->set_proc_id(i, "p" + std::to_string(i));
       },
       "too many processes for the perf param xml: 201, at most 200\n"},
      {"201 functions of one process",
       [](IDTab* t) {
         t->set_proc_id(0, "p0");
         // The surplus functions go to the second process, so the message has to name the process
         // that is over the limit and not simply the first one.
         t->set_proc_id(1, "p1");
         for (unsigned i = 0; i < 201; ++i) t->set_func_id(1, i, "f" + std::to_string(i), "");
       },
       "too many functions in process p1 for the perf param xml: 201, at most 200\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = temp_path("overflow.xml");
    // All cases share one path. A file left there earlier would make the check for an absent file
    // fail, so it is removed first; it does not matter if there was none.
    unlink(path.c_str());
    PerfParam p("");
    IDTab* t = new IDTab(nullptr);
    c.fill(t);
    p.set_id_tab(t);
    EXPECT_EXIT(p.gen_param_xml(path), testing::ExitedWithCode(1), "^" + literally(c.message) + "$");
    // The child process shares the file system, so a file it had created would be visible here.
    // The limits must be checked before the output is opened.
    EXPECT_NE(access(path.c_str(), F_OK), 0) << "no file is written";
  }
}

// The accepted side of the limit: exactly 200 entries pass the writer, and reading the file back
// loses none of them.
TEST(PerfParamWriter, TwoHundredOfEachAreWritten) {
  IDTab* t = new IDTab(nullptr);
  for (unsigned i = 0; i < 200; ++i) {
    t->set_pe_id(i, "pe" + std::to_string(i));
    t->set_proc_id(i, "p" + std::to_string(i));
    // All functions go to process 0, which the first round creates just before its first function
    // is added.
    t->set_func_id(0, i, "f" + std::to_string(i), "");
  }
  write_table(t, "two_hundred.xml");
  PerfParam r(temp_path("two_hundred.xml"));
  EXPECT_EQ(r.get_id_tab()->getPeList()->size(), 200u);
  EXPECT_EQ(r.get_id_tab()->getProcList()->size(), 200u);
  EXPECT_EQ(r.get_id_tab()->getProcFuncList(0u)->size(), 200u);
}

// The rules behind the cases: names and ids are required, an id must equal the element's position
// counted from 0, and each id in a list must name an existing element. Function ids are looked up
// in their own process, so subfuncs = "1" in process 0 fails even though process 1 has a function
// 1.
TEST(PerfParamDeathTest, FilesThatBreakTheRulesStop) {
  struct Case {
    const char* what;
    const char* children;  // of the ID_TAB
    const char* message;
  } cases[] = {
      {"PE_ID without name", "<PE_ID id = \"0\"/>",
       "PE_ID at position 0 in the perf param xml has no name"},
      {"PE_ID without id", "<PE_ID name = \"a\" id = \"0\"/><PE_ID name = \"b\"/>",
       "PE_ID at position 1 in the perf param xml has no id"},
      {"PE ids out of order", "<PE_ID name = \"a\" id = \"1\"/><PE_ID name = \"b\" id = \"0\"/>",
       "PE_ID at position 0 in the perf param xml has the id 1; ids must be 0, 1, 2, ... in "
       "list order"},
      {"id that is no number", "<PE_ID name = \"a\" id = \"0x\"/>",
       "PE_ID at position 0 in the perf param xml has the id \"0x\", which is not a decimal "
       "integer"},
      {"hasprocs naming no PROC_ID",
       "<PE_ID name = \"a\" id = \"0\" hasprocs = \"0 1 \"/><PROC_ID name = \"p\" id = \"0\"></PROC_ID>",
       "PE_ID 0 in the perf param xml names 1 in hasprocs, but there is no PROC_ID with that id"},
      {"negative id in hasprocs",
       "<PE_ID name = \"a\" id = \"0\" hasprocs = \"-1\"/><PROC_ID name = \"p\" id = \"0\"></PROC_ID>",
       "PE_ID 0 in the perf param xml names -1 in hasprocs, but there is no PROC_ID with that id"},
      {"hasprocs piece that is no number", "<PE_ID name = \"a\" id = \"0\" hasprocs = \"0,1\"/>",
       "PE_ID 0 in the perf param xml has the hasprocs \"0,1\", which is not a list of decimal "
       "integers"},
      {"PROC_ID without name", "<PROC_ID id = \"0\"></PROC_ID>",
       "PROC_ID at position 0 in the perf param xml has no name"},
      {"process ids out of order",
       "<PROC_ID name = \"p\" id = \"0\"></PROC_ID><PROC_ID name = \"q\" id = \"2\"></PROC_ID>",
       "PROC_ID at position 1 in the perf param xml has the id 2; ids must be 0, 1, 2, ... in "
       "list order"},
      {"FUNC_ID without id", "<PROC_ID name = \"p\" id = \"0\"><FUNC_ID name = \"f\"/></PROC_ID>",
       "FUNC_ID at position 0 of PROC_ID 0 in the perf param xml has no id"},
      {"function ids out of order",
       "<PROC_ID name = \"p\" id = \"0\"><FUNC_ID name = \"f\" id = \"1\"/></PROC_ID>",
       "FUNC_ID at position 0 of PROC_ID 0 in the perf param xml has the id 1; ids must be 0, 1, "
       "2, ... in list order"},
      {"subfuncs naming no FUNC_ID",
       "<PROC_ID name = \"p\" id = \"0\"><FUNC_ID name = \"f\" id = \"0\" subfuncs = \"0 5 \"/>"
       "</PROC_ID>",
       "FUNC_ID 0 of PROC_ID 0 in the perf param xml names 5 in subfuncs, but there is no FUNC_ID "
       "of PROC_ID 0 with that id"},
      {"subfuncs naming a function of another process",
       "<PROC_ID name = \"p\" id = \"0\"><FUNC_ID name = \"f\" id = \"0\" subfuncs = \"1\"/>"
       "</PROC_ID><PROC_ID name = \"q\" id = \"1\"><FUNC_ID name = \"g\" id = \"0\"/>"
       "<FUNC_ID name = \"h\" id = \"1\"/></PROC_ID>",
       "FUNC_ID 0 of PROC_ID 0 in the perf param xml names 1 in subfuncs, but there is no FUNC_ID "
       "of PROC_ID 0 with that id"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = temp_path("broken.xml");
    // Each round overwrites the same file. write_file closes its stream on return, so the text is
    // complete on disk before the reader opens it.
    write_file(path, std::string("<PERF_EST_PARAM><ID_TAB>") + c.children +
                         "</ID_TAB></PERF_EST_PARAM>\n");
    // The anchors at both ends allow no other output on standard error. A syntax error would add a
    // line and fail the match, so each text must be grammatical and be refused by the checks on
    // its content.
    EXPECT_EXIT(PerfParam p(path), testing::ExitedWithCode(1),
                "^" + literally(std::string(c.message) + "\n") + "$");
  }
}

}  // namespace
