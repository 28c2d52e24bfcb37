// The bus model reader: the file format, its diagnostics with their exact
// lines and results, and the fresh scan that every call starts, so that many
// files read one after another do not affect each other.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "busdb_reader.h"
#include "reader_test_support.h"

namespace {

using kiv_test::Parse;
using kiv_test::read_file;

const std::string kData = std::string(KIV_TEST_DATA) + "/bus/";

// Reads `text` as the system's callers do: they set the input stream and
// call the parse function, nothing else.
int enter(FILE* in) {
  qob_bus_yyin = in;
  return qob_bus_yyparse();
}

Parse parse(const std::string& text) {
  return kiv_test::parse_text(text, enter, qob_bus::bus_element);
}

// Parses `text` and hands over the bus it built (NULL after a failure).
qob_bus::bus* read_bus(const std::string& text, std::string* diagnostics = nullptr) {
  const kiv_test::Read<qob_bus::bus> read = kiv_test::read_text(text, enter, qob_bus::bus_element);
  if (diagnostics != nullptr) *diagnostics = read.diagnostics;
  return read.root;
}

std::string attributes(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += " type = \"t\"";
  return text;
}

TEST(BusReader, Diagnostics) {
  const kiv_test::ReaderCase cases[] = {
      {"empty file", "", "ERROR: syntax error at symbol \"\" on line 1\n", 1},
      {"only a comment", "<!-- nothing\n-->\n\n", "ERROR: syntax error at symbol \"\" on line 4\n", 1},
      {"container form", "<BUS type = \"T\">\n</BUS>\n",
       "ERROR: syntax error at symbol \">\" on line 1\n", 1},
      {"empty value", "<BUS\ntype = \"\"/>\n", "ERROR: syntax error at symbol \"\"\" on line 2\n", 1},
      {"the element's own keyword as attribute", "<BUS bus = \"x\"/>\n",
       "ERROR: syntax error at symbol \"bus\" on line 1\n", 1},
      {"word that is no keyword", "<BUS width = \"8\"/>\n",
       "SCANNER ERROR: w at symbol \"w\" on line 1\nERROR: syntax error at symbol \"w\" on line 1\n", 1},
      {"second BUS", "<BUS/>\n<BUS/>\n", "ERROR: syntax error at symbol \"<\" on line 2\n", 1},
      {"missing />", "<BUS type = \"T\"\n", "ERROR: syntax error at symbol \"\" on line 2\n", 1},
      {"value without =", "<BUS type \"T\"/>\n", "ERROR: syntax error at symbol \"\"\" on line 1\n", 1},
      {"digit after />", "<BUS/>\n7\n", "SCANNER ERROR: 7 at symbol \"7\" on line 2\n", 0},
      {"digit inside the tag", "<BUS 7/>\n",
       "SCANNER ERROR: 7 at symbol \"7\" on line 1\nERROR: syntax error at symbol \"7\" on line 1\n", 1},
      {"CR LF after />", "<BUS type = \"T\"/>\r\n", "SCANNER ERROR: \r at symbol \"\r\" on line 1\n", 0},
      {"CR LF inside the tag", "<BUS\r\n type = \"T\"/>\r\n",
       "SCANNER ERROR: \r at symbol \"\r\" on line 1\nERROR: syntax error at symbol \"\r\" on line 1\n",
       1},
      {"XML declaration", "<?xml version=\"1.0\"?>\n<BUS/>\n",
       "SCANNER ERROR: ? at symbol \"?\" on line 1\nERROR: syntax error at symbol \"?\" on line 1\n", 1},
      // A newline in a value is not counted, one in a comment is: the error
      // stands on the sixth line and is reported on the fifth.
      {"lines after a comment and a value",
       "<!-- one\ntwo -->\n<BUS type = \"a\nb\"\n\n burst_mode = \"x\" >\n",
       "ERROR: syntax error at symbol \">\" on line 5\n", 1},
      {"unclosed comment after />", "<BUS/>\n<!-- open\n", "", 0},
      {"unterminated value", "<BUS type = \"abc", "ERROR: syntax error at symbol \"\" on line 1\n", 1},
  };
  kiv_test::expect_reads(parse, cases);
}

TEST(BusReader, AcceptedForms) {
  const kiv_test::AcceptedCase cases[] = {
      {"no attributes", "<BUS/>", "<BUS/>\n"},
      {"names in any case, values keep theirs",
       "<bus TYPE = \"Ahb\" Data_Bus_Width = \"32\"/>",
       "<BUS type = \"Ahb\" data_bus_width = \"32\"/>\n"},
      {"any order, written in writer order",
       "<BUS address_data_pipelining=\"false\" burst_mode=\"true\" type=\"T\"/>",
       "<BUS type = \"T\" burst_mode = \"true\" address_data_pipelining = \"false\"/>\n"},
      {"repeated width keeps the last value",
       "<BUS data_bus_width = \"16\" data_bus_width = \"64\"/>", "<BUS data_bus_width = \"64\"/>\n"},
      {"value over two lines", "<BUS type = \"a\nb\"/>", "<BUS type = \"a\nb\"/>\n"},
      {"comment before, blank lines after", "<!-- model -->\n<BUS type = \"T\"/>\n\n\n\t \n",
       "<BUS type = \"T\"/>\n"},
      {"comments and blanks between the tokens",
       "< BUS <!-- c -- d -->\ttype\n=\n\"T\" <!-- e --> />",
       "<BUS type = \"T\"/>\n"},
      {"keywords that begin with another keyword",
       "<BUS burst_mode_length = \"4\" burst_mode = \"true\" retry_cycles = \"1\" retry = \"r\"/>",
       "<BUS retry = \"r\" retry_cycles = \"1\" burst_mode = \"true\" burst_mode_length = \"4\"/>\n"},
  };
  kiv_test::expect_reads(parse, cases);
}

TEST(BusReader, AllAttributesReadBackByteIdentical) {
  const std::string file = read_file(kData + "canonical.bus");
  ASSERT_FALSE(file.empty());
  kiv_test::expect_read(parse, kiv_test::AcceptedCase{"canonical.bus", file, file});
  // The same file with every name in lower case.
  const std::string lower = kiv_test::lower_outside_values(file);
  ASSERT_EQ(lower.compare(0, 4, "<bus"), 0);
  EXPECT_EQ(parse(lower).written, file);
}

TEST(BusReader, ValuesReachTheirOwnAttributes) {
  qob_bus::bus* b = read_bus(read_file(kData + "canonical.bus"));
  ASSERT_NE(b, nullptr);
  EXPECT_STREQ(b->get_type(), "SYSBUS");
  EXPECT_STREQ(b->get_address_bus_width(), "32");
  EXPECT_STREQ(b->get_data_bus_width(), "64");
  EXPECT_STREQ(b->get_arb_req_delay(), "2");
  EXPECT_STREQ(b->get_default_master(), "true");
  EXPECT_STREQ(b->get_retry_cycles(), "3");
  EXPECT_STREQ(b->get_timeout_cycles(), "128");
  EXPECT_STREQ(b->get_burst_mode(), "true");
  EXPECT_STREQ(b->get_burst_mode_length(), "8");
  EXPECT_STREQ(b->get_control_phase_length(), "1");
  EXPECT_STREQ(b->get_address_data_pipelining(), "false");
  delete b;
}

// The sanitizer build checks that the values read before the overflow are
// freed.
TEST(BusReader, ManyAttributesExhaustTheParseStack) {
  Parse full = parse("<BUS" + attributes(10000) + "/>");
  EXPECT_EQ(full.result, 2);
  EXPECT_EQ(full.diagnostics.rfind("ERROR: parser stack overflow at symbol \"", 0), 0u)
      << full.diagnostics;
  Parse fits = parse("<BUS" + attributes(9000) + "/>");
  EXPECT_EQ(fits.result, 0);
  EXPECT_EQ(fits.written, "<BUS type = \"t\"/>\n");
}

TEST(BusReader, FailedParseLeavesNoBusBehind) {
  qob_bus::bus* first = read_bus("<BUS type = \"FIRST\"/>");
  ASSERT_NE(first, nullptr);
  qob_bus::bus_element = first;  // as if the caller had left it there
  // Failing before the element is complete, and after it; the sanitizer
  // build checks that the failed parses free what they built.
  for (const char* text : {"<BUS type = \"SECOND\">", "<BUS type = \"SECOND\"/><BUS/>"}) {
    SCOPED_TRACE(text);
    std::string diagnostics;
    EXPECT_EQ(read_bus(text, &diagnostics), nullptr);
    EXPECT_NE(diagnostics, "");
    qob_bus::bus_element = first;
  }
  qob_bus::bus_element = nullptr;
  EXPECT_STREQ(first->get_type(), "FIRST");
  delete first;
}

TEST(BusReader, EachCallStartsAFreshScan) {
  // Input the first parse did not read is not read by the next one.
  std::string diagnostics;
  EXPECT_EQ(read_bus("<BUS type = \"A\">\n<BUS type = \"LEFT\"/>\n", &diagnostics), nullptr);
  Parse empty = parse("");
  EXPECT_EQ(empty.result, 1);
  EXPECT_EQ(empty.diagnostics, "ERROR: syntax error at symbol \"\" on line 1\n");
  // Files that end inside a value or a comment do not spoil the next file.
  EXPECT_EQ(parse("<BUS type = \"open").result, 1);
  EXPECT_EQ(parse("<BUS type = \"T\"/>").written, "<BUS type = \"T\"/>\n");
  EXPECT_EQ(parse("<BUS/><!-- open").result, 0);
  EXPECT_EQ(parse("<BUS type = \"T\"/>").written, "<BUS type = \"T\"/>\n");
  // No value pending from a failed parse reaches the next element.
  EXPECT_EQ(parse("<BUS type = \"OLD\" burst_mode = \"true\" >").result, 1);
  EXPECT_EQ(parse("<BUS/>").written, "<BUS/>\n");
}

TEST(BusReader, EveryFileCountsItsOwnLines) {
  Parse a = parse(read_file(kData + "commented.bus"));
  EXPECT_EQ(a.result, 0);
  EXPECT_EQ(a.written, read_file(kData + "commented.expected"));
  Parse b = parse(read_file(kData + "second_element.bus"));
  EXPECT_EQ(b.result, 1);
  EXPECT_EQ(b.diagnostics, "ERROR: syntax error at symbol \"<\" on line 3\n");
  // The line count is 1 at the start even when the caller set it otherwise.
  qob_bus_yylineno = 40;
  EXPECT_EQ(parse("<BUS>").diagnostics, "ERROR: syntax error at symbol \">\" on line 1\n");
}

TEST(BusReader, ReadsStandardInputWhenNoStreamIsSet) {
  char path[] = "/tmp/kiv_bus_stdin_XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  const std::string text = "<BUS type = \"FROM_STDIN\"/>\n";
  ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  close(fd);
  ASSERT_NE(freopen(path, "r", stdin), nullptr);
  qob_bus_yyin = nullptr;
  const int result = qob_bus_yyparse();
  unlink(path);
  EXPECT_EQ(result, 0);
  ASSERT_NE(qob_bus::bus_element, nullptr);
  EXPECT_STREQ(qob_bus::bus_element->get_type(), "FROM_STDIN");
  delete qob_bus::bus_element;
  qob_bus::bus_element = nullptr;
  qob_bus_yyin = nullptr;
}

}  // namespace
