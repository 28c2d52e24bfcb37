// The RTOS latency reader: the file format, its diagnostics with their exact
// lines and results, the tree it builds with its parents, and the fresh scan
// that every call starts.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <string>

#include "reader_test_support.h"
#include "rtosdb_reader.h"

namespace {

using kiv_test::Parse;
using kiv_test::read_file;

// KIV_TEST_DATA is defined outside this source. Wrapping it in std::string makes the plus sign
// join the two texts.
const std::string kData = std::string(KIV_TEST_DATA) + "/rtosdb/";

// Reads as the system's callers do: set the input stream, call the parser.
int enter(FILE* in) {
  // Setting the stream is enough: unlike the database reader's callers, this one neither restarts
  // the scanner nor resets the line count, as the parser does both itself.
  qob_rtos_yyin = in;
  return qob_rtos_yyparse();
}

// Returns the result code, the diagnostics and the written form of the tree, for tests that do not
// need the tree itself.
Parse parse(const std::string& text) {
  return kiv_test::parse_text(text, enter, qob_rtos::rtos_model_element);
}

// Parses `text` and hands over the tree (NULL after a failure).
qob_rtos::rtos_model* read_tree(const std::string& text) {
  // The caller owns the tree and must delete it. Result and diagnostics are dropped, so null is
  // the one sign of failure.
  return kiv_test::read_text(text, enter, qob_rtos::rtos_model_element).root;
}

std::string in_pe(const std::string& content) {
  return "<RTOS_MODEL>\n<PE>\n" + content + "\n</PE>\n</RTOS_MODEL>\n";
}

TEST(RtosReader, Diagnostics) {
  const kiv_test::ReaderCase cases[] = {
      {"empty file", "", "ERROR: syntax error at symbol \"\" on line 1\n", 1},
      {"root as a leaf", "<RTOS_MODEL rtos = \"X\"/>\n",
       "ERROR: syntax error at symbol \"/>\" on line 1\n", 1},
      {"OP_LATENCY with a closing tag",
       in_pe("<MEM_ACCESS>\n<OP_LATENCY type = \"T\"></OP_LATENCY>\n</MEM_ACCESS>"),
       "ERROR: syntax error at symbol \">\" on line 4\n", 1},
      {"attribute on MEM_ACCESS", in_pe("<MEM_ACCESS type = \"T\">\n</MEM_ACCESS>"),
       "ERROR: syntax error at symbol \"type\" on line 3\n", 1},
      {"OP_LATENCY directly under PE", in_pe("<OP_LATENCY/>"),
       "ERROR: syntax error at symbol \"OP_LATENCY\" on line 3\n", 1},
      {"SCHED directly under PE", in_pe("<SCHED>\n</SCHED>"),
       "ERROR: syntax error at symbol \"SCHED\" on line 3\n", 1},
      {"PE_CONF directly under the root", "<RTOS_MODEL>\n<PE_CONF>\n</PE_CONF>\n</RTOS_MODEL>\n",
       "ERROR: syntax error at symbol \"PE_CONF\" on line 2\n", 1},
      {"closing tag of another element", in_pe("<PE_CONF>\n</SCHED>"),
       "ERROR: syntax error at symbol \"SCHED\" on line 4\n", 1},
      {"container as a leaf", in_pe("<PE_CONF/>"), "ERROR: syntax error at symbol \"/>\" on line 3\n", 1},
      {"attribute of another element", "<RTOS_MODEL>\n<PE latency = \"1\">\n</PE>\n</RTOS_MODEL>\n",
       "ERROR: syntax error at symbol \"latency\" on line 2\n", 1},
      {"root attribute on PE", "<RTOS_MODEL>\n<PE rtos = \"1\">\n</PE>\n</RTOS_MODEL>\n",
       "ERROR: syntax error at symbol \"rtos\" on line 2\n", 1},
      {"empty value", "<RTOS_MODEL c_model = \"\">\n</RTOS_MODEL>\n",
       "ERROR: syntax error at symbol \"\"\" on line 1\n", 1},
      {"second root", "<RTOS_MODEL>\n</RTOS_MODEL>\n<RTOS_MODEL>\n</RTOS_MODEL>\n",
       "ERROR: syntax error at symbol \"<\" on line 3\n", 1},
      {"word that is no keyword", "<RTOS_MODEL>\n<PE name = \"x\">\n",
       "SCANNER ERROR: n at symbol \"n\" on line 2\nERROR: syntax error at symbol \"n\" on line 2\n", 1},
      {"Windows line ends", "<RTOS_MODEL>\r\n</RTOS_MODEL>\r\n",
       "SCANNER ERROR: \r at symbol \"\r\" on line 1\nERROR: syntax error at symbol \"\r\" on line 1\n", 1},
      {"Windows line end only after the tree", "<RTOS_MODEL>\n<!-- a\r\n -->\n</RTOS_MODEL>\r\n",
       "SCANNER ERROR: \r at symbol \"\r\" on line 4\n", 0},
      {"text after the root", "<RTOS_MODEL>\n</RTOS_MODEL>\n9\n",
       "SCANNER ERROR: 9 at symbol \"9\" on line 3\n", 0},
      {"root not closed", "<RTOS_MODEL rtos = \"X\">\n<PE>\n</PE>\n",
       "ERROR: syntax error at symbol \"\" on line 4\n", 1},
  };
  kiv_test::expect_reads(parse, cases);
}

TEST(RtosReader, AcceptedForms) {
  // The expected text is the writer's normal form, so the attributes of the root come out as rtos,
  // c_model even when the file has them the other way round. Two cases guard against a value
  // leaking between elements: a type read for SCHED or PE must not turn up on the element that
  // follows without one.
  const kiv_test::AcceptedCase cases[] = {
      {"empty root", "<RTOS_MODEL></RTOS_MODEL>", "<RTOS_MODEL>\n</RTOS_MODEL>\n"},
      {"names in any case, values keep theirs",
       "<rtos_model C_Model = \"cm\" RTOS = \"Os\"><Pe TYPE = \"cpu\"></pE></Rtos_Model>",
       "<RTOS_MODEL rtos = \"Os\" c_model = \"cm\">\n\t<PE type = \"cpu\">\n\t</PE>\n</RTOS_MODEL>\n"},
      {"repeated type keeps the last; the next OP_LATENCY has none",
       "<RTOS_MODEL><PE><PE_CONF><SCHED type = \"A\" type = \"B\">"
       "<OP_LATENCY latency = \"5\"/></SCHED></PE_CONF></PE></RTOS_MODEL>",
       "<RTOS_MODEL>\n\t<PE>\n\t\t<PE_CONF>\n\t\t\t<SCHED type = \"B\">\n"
       "\t\t\t\t<OP_LATENCY latency = \"5\"/>\n\t\t\t</SCHED>\n\t\t</PE_CONF>\n\t</PE>\n"
       "</RTOS_MODEL>\n"},
      {"the type of a PE does not reach its SCHED",
       "<RTOS_MODEL><PE type = \"P\"><PE_CONF><SCHED></SCHED></PE_CONF></PE></RTOS_MODEL>",
       "<RTOS_MODEL>\n\t<PE type = \"P\">\n\t\t<PE_CONF>\n\t\t\t<SCHED>\n\t\t\t</SCHED>\n"
       "\t\t</PE_CONF>\n\t</PE>\n</RTOS_MODEL>\n"},
      {"comments and blanks between tokens",
       "<!-- head -->\n< RTOS_MODEL <!-- x --> rtos\n=\n\"R\"\t>\n</ RTOS_MODEL >\n<!-- tail -->\n",
       "<RTOS_MODEL rtos = \"R\">\n</RTOS_MODEL>\n"},
  };
  kiv_test::expect_reads(parse, cases);
}

TEST(RtosReader, CanonicalFileReadsBackByteIdentical) {
  const std::string file = read_file(kData + "canonical.rtos");
  // With an empty fixture the comparison below would say nothing about the format, so the test
  // stops here.
  ASSERT_FALSE(file.empty());
  kiv_test::expect_read(parse, kiv_test::AcceptedCase{"canonical.rtos", file, file});
  // Names are lowered while quoted values keep their case, so reading this text must give the
  // original file again.
  const std::string lower = kiv_test::lower_outside_values(file);
  // Confirms that the names really were lowered. Otherwise the last check would repeat the one on
  // the unchanged file.
  ASSERT_NE(lower.find("<op_latency type"), std::string::npos);
  EXPECT_EQ(parse(lower).written, file);
}

// The format lets PE_CONF and MEM_ACCESS alternate under a PE, but the tree keeps one list per
// kind. Their relative order in the file is therefore not kept, and the expected text is a
// separate fixture.
TEST(RtosReader, MixedChildrenOfPeComeConfigurationsFirst) {
  Parse p = parse(read_file(kData + "mixed_order.rtos"));
  EXPECT_EQ(p.result, 0);
  EXPECT_EQ(p.written, read_file(kData + "mixed_order.expected"));
}

// Every element of the tree names the element that holds it.
void expect_parents(qob_rtos::rtos_model* root) {
  // The root must have no parent, which holds for a tree from the reader and for one made by the
  // copy constructor.
  EXPECT_EQ(root->get_parent(), nullptr);
  // The pointer declared in the condition ends the loop when the position is past the last child.
  // Positions are used instead of the cursors, so the check does not disturb a walk in progress.
  for (unsigned i = 0; qob_rtos::pe* p = root->get_pe_idx(i); ++i) {
    EXPECT_EQ(p->get_parent(), root);
    for (unsigned j = 0; qob_rtos::pe_conf* c = p->get_pe_conf_idx(j); ++j) {
      EXPECT_EQ(c->get_parent(), p);
      for (unsigned k = 0; qob_rtos::sched* s = c->get_sched_idx(k); ++k) {
        EXPECT_EQ(s->get_parent(), c);
        for (unsigned n = 0; qob_rtos::op_latency* l = s->get_op_latency_idx(n); ++n)
          EXPECT_EQ(l->get_parent(), s);
      }
    }
    // The second kind of child under a PE needs its own walk. Its latency entries name the
    // MEM_ACCESS, not a SCHED.
    for (unsigned j = 0; qob_rtos::mem_access* m = p->get_mem_access_idx(j); ++j) {
      EXPECT_EQ(m->get_parent(), p);
      for (unsigned n = 0; qob_rtos::op_latency* l = m->get_op_latency_idx(n); ++n)
        EXPECT_EQ(l->get_parent(), m);
    }
  }
}

TEST(RtosReader, TreeKeepsFileOrderAndParentsAlsoWhenCopied) {
  qob_rtos::rtos_model* root = read_tree(read_file(kData + "canonical.rtos"));
  ASSERT_NE(root, nullptr);
  expect_parents(root);
  qob_rtos::pe* cpu_a = root->get_pe_idx(0);
  EXPECT_EQ(cpu_a->get_type(), "CPU_A");
  EXPECT_EQ(root->get_pe_idx(1)->get_type(), "CPU_B");
  // Position 1 is the second SCHED of the first configuration, so this depends on children keeping
  // the order of the file.
  qob_rtos::sched* rr = cpu_a->get_pe_conf_idx(0)->get_sched_idx(1);
  EXPECT_EQ(rr->get_type(), "RR");
  EXPECT_EQ(rr->get_op_latency_idx(0)->get_latency(), "450");
  EXPECT_EQ(cpu_a->get_pe_conf_idx(1)->get_dcache_size(), "4K");
  EXPECT_EQ(cpu_a->get_mem_access_idx(0)->get_op_latency_idx(1)->get_type(), "SHARED_MEM_WRITE");
  qob_rtos::rtos_model copy(root);
  // The original goes before the copy is examined. Any node or parent link still shared with it
  // would now point to freed memory, which the sanitizer build can report.
  delete root;
  expect_parents(&copy);
  EXPECT_EQ(kiv_test::written(copy), read_file(kData + "canonical.rtos"));
}

TEST(RtosReader, SameFileTwiceGivesTwoTrees) {
  const std::string file = read_file(kData + "canonical.rtos");
  qob_rtos::rtos_model* first = read_tree(file);
  qob_rtos::rtos_model* second = read_tree(file);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // Different addresses for the roots and for their first PEs show that the second parse did not
  // hand out or reuse the first tree.
  EXPECT_NE(first, second);
  EXPECT_NE(first->get_pe_idx(0), second->get_pe_idx(0));
  EXPECT_EQ(kiv_test::written(first), kiv_test::written(second));
  delete first;
  // Written after the first tree is gone, so the second cannot depend on it.
  EXPECT_EQ(kiv_test::written(second), file);
  delete second;
  // After a file of 29 lines, an error on the fifth line of the next one is
  // reported on line 5.
  Parse bad = parse(read_file(kData + "sched_under_pe.rtos"));
  EXPECT_EQ(bad.result, 1);
  EXPECT_EQ(bad.diagnostics, "ERROR: syntax error at symbol \"SCHED\" on line 5\n");
}

TEST(RtosReader, FailedParseLeavesNoRootBehind) {
  qob_rtos::rtos_model* earlier = read_tree("<RTOS_MODEL rtos = \"EARLIER\"></RTOS_MODEL>");
  ASSERT_NE(earlier, nullptr);
  // An old root is planted in the global on purpose. If a failing parse left the global untouched,
  // read_tree would return this tree as though it had been read from the bad text.
  qob_rtos::rtos_model_element = earlier;  // as if the caller had left it there
  // Failing with the root open (it would have no children) and after the
  // complete root; the sanitizer build checks that the failed parses free
  // what they built.
  for (const std::string& text :
       {read_file(kData + "sched_under_pe.rtos"),
        std::string("<RTOS_MODEL><PE></PE></RTOS_MODEL><RTOS_MODEL></RTOS_MODEL>")}) {
    EXPECT_EQ(read_tree(text), nullptr);
    // Planted again so that the second text also starts with an old root in place.
    qob_rtos::rtos_model_element = earlier;
  }
  // The global must not keep the pointer once the tree is deleted below.
  qob_rtos::rtos_model_element = nullptr;
  // The failed parses may free what they built themselves but not a tree from an earlier call, so
  // this one is still readable.
  EXPECT_EQ(earlier->get_rtos(), "EARLIER");
  delete earlier;
}

// The sanitizer build checks that the children built before the overflow
// are freed.
TEST(RtosReader, ChildrenHaveNoLimitButTheParseStackHas) {
  // 300 configurations stay well below the stack limit. The last has position 299 and the size
  // "299K", so the count and the order are both checked.
  std::string many = "<RTOS_MODEL><PE>\n";
  for (int i = 0; i < 300; ++i) many += "<PE_CONF icache_size = \"" + std::to_string(i) + "K\"></PE_CONF>\n";
  qob_rtos::rtos_model* root = read_tree(many + "</PE></RTOS_MODEL>\n");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->get_pe_idx(0)->get_pe_conf_idx(299)->get_icache_size(), "299K");
  delete root;
  std::string overflow = "<RTOS_MODEL><PE><MEM_ACCESS>\n";
  // Bare self-closed entries are enough to overflow, since an element takes up parser stack until
  // its container closes, with or without attributes.
  for (int i = 0; i < 10000; ++i) overflow += "<OP_LATENCY/>\n";
  Parse p = parse(overflow + "</MEM_ACCESS></PE></RTOS_MODEL>\n");
  // Running out of stack gives 2, where a syntax error gives 1.
  EXPECT_EQ(p.result, 2);
  // rfind with position 0 matches at the start of the text alone, so this is a prefix test. Symbol
  // and line are left open because they depend on where the stack ran out.
  EXPECT_EQ(p.diagnostics.rfind("ERROR: parser stack overflow at symbol", 0), 0u) << p.diagnostics;
}

TEST(RtosReader, EachCallStartsAFreshScan) {
  // Unread input of a failed parse is not read by the next one.
  EXPECT_EQ(read_tree("<RTOS_MODEL/>\n<RTOS_MODEL></RTOS_MODEL>\n"), nullptr);
  EXPECT_EQ(parse("").diagnostics, "ERROR: syntax error at symbol \"\" on line 1\n");
  // Ending inside a value or a comment does not spoil the next file.
  EXPECT_EQ(parse(read_file(kData + "value_left_open.rtos")).result, 1);
  // Had the scanner stayed inside the open value, these tags would have been taken as part of it.
  EXPECT_EQ(parse("<RTOS_MODEL rtos = \"R\"></RTOS_MODEL>").written,
            "<RTOS_MODEL rtos = \"R\">\n</RTOS_MODEL>\n");
  // A comment left open after the closed root is no error. The parse that follows shows that the
  // scanner is not still inside it.
  EXPECT_EQ(parse("<RTOS_MODEL></RTOS_MODEL><!-- open").result, 0);
  EXPECT_EQ(parse("<RTOS_MODEL></RTOS_MODEL>").result, 0);
  // No value pending from a failed parse reaches the next element.
  EXPECT_EQ(parse("<RTOS_MODEL rtos = \"OLD\"><PE type = \"OLD\" type = \"OLDER\"").result, 1);
  // The failed text ended while a PE type was pending. This PE has none of its own, so a leftover
  // would appear in the output as type = "OLDER".
  EXPECT_EQ(parse("<RTOS_MODEL><PE></PE></RTOS_MODEL>").written,
            "<RTOS_MODEL>\n\t<PE>\n\t</PE>\n</RTOS_MODEL>\n");
  // The line count starts at 1 whatever it was.
  qob_rtos_yylineno = 77;
  EXPECT_EQ(parse("<RTOS_MODEL/>").diagnostics, "ERROR: syntax error at symbol \"/>\" on line 1\n");
}

}  // namespace
