// The design-file reader: diagnostics with their exact lines and results,
// the tree it builds, and its state from one parse to the next.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "design_reader.h"
#include "reader_test_support.h"

namespace {

using kiv_test::Parse;
using kiv_test::ReaderCase;

// Enters the reader the way a caller reading one file does, with the line
// counter reset unless `reset_line` is false.
std::function<int(FILE*)> enter(bool reset_line) {
  // `reset_line` is captured by value because the returned function is called after enter() has
  // ended.
  return [reset_line](FILE* in) {
    vyt_yyin = in;
    // Drops whatever the scanner still had buffered from an earlier parse and makes it read from
    // `in`. It does not touch the line counter, hence the separate assignment below.
    vyt_yyrestart(in);
    if (reset_line) vyt_yylineno = 1;
    // The result is 0 for an accepted text, 1 for a syntax error and 2 when the parser stack is
    // exhausted; the tests below check all three.
    return vyt_yyparse();
  };
}

// Parses `text` as a design file.
Parse parse(const std::string& text) { return kiv_test::parse_text(text, enter(true), vyt::design_element); }

const ReaderCase kDiagnostics[] = {
    {"attribute of another element", "<DESIGN plot = \"x\">\n</DESIGN>\n",
     "ERROR: syntax error at symbol \"plot\" on line 1\n", 1},
    {"empty file", "", "ERROR: syntax error at symbol \"\" on line 1\n", 1},
    {"only comments and blanks", "<!-- c -->\n  \n",
     "ERROR: syntax error at symbol \"\" on line 3\n", 1},
    {"self-closing root", "<DESIGN/>\n", "ERROR: syntax error at symbol \"/>\" on line 1\n", 1},
    {"leaf with a close tag", "<DESIGN>\n<CONN pe = \"a\"></CONN>\n</DESIGN>\n",
     "ERROR: syntax error at symbol \">\" on line 2\n", 1},
    {"empty value", "<DESIGN name = \"\">\n</DESIGN>\n",
     "ERROR: syntax error at symbol \"\"\" on line 1\n", 1},
    {"word that is no keyword", "<DESIGN>\n<PE foo = \"1\">\n</PE>\n</DESIGN>\n",
     "SCANNER ERROR: f at symbol \"f\" on line 2\nERROR: syntax error at symbol \"f\" on line 2\n", 1},
    {"keyword continued by letters", "<DESIGN>\n<PEX>\n</PEX>\n</DESIGN>\n",
     "SCANNER ERROR: X at symbol \"X\" on line 2\nERROR: syntax error at symbol \"X\" on line 2\n", 1},
    {"close tag of another element", "<DESIGN>\n<PE>\n</BUS>\n</DESIGN>\n",
     "ERROR: syntax error at symbol \"BUS\" on line 3\n", 1},
    {"XML declaration", "<?xml version=\"1.0\"?>\n<DESIGN>\n</DESIGN>\n",
     "SCANNER ERROR: ? at symbol \"?\" on line 1\nERROR: syntax error at symbol \"?\" on line 1\n", 1},
    {"CR LF before the root is complete", "<DESIGN>\r\n</DESIGN>\r\n",
     "SCANNER ERROR: \r at symbol \"\r\" on line 1\nERROR: syntax error at symbol \"\r\" on line 1\n", 1},
    {"CR LF after the root", "<DESIGN>\n</DESIGN>\r\n",
     "SCANNER ERROR: \r at symbol \"\r\" on line 2\n", 0},
    {"text after the root", "<DESIGN>\n</DESIGN>\nxyz\n",
     "SCANNER ERROR: x at symbol \"x\" on line 3\n", 0},
    {"keyword after the root", "<DESIGN>\n</DESIGN>\nPE\n",
     "ERROR: syntax error at symbol \"PE\" on line 3\n", 1},
    {"punctuation after the root", "<DESIGN>\n</DESIGN>\n<\n",
     "ERROR: syntax error at symbol \"<\" on line 3\n", 1},
    {"unclosed comment after the root", "<DESIGN>\n</DESIGN>\n<!-- open\n", "", 0},
    {"unclosed comment before the root", "<!-- open\n<DESIGN>\n</DESIGN>\n",
     "ERROR: syntax error at symbol \"\" on line 4\n", 1},
    {"blank between < and /", "<DESIGN>\n< /DESIGN>\n",
     "SCANNER ERROR: / at symbol \"/\" on line 2\nERROR: syntax error at symbol \"/\" on line 2\n", 1},
    {"HIER under the root", "<DESIGN>\n<HIER>\n</HIER>\n</DESIGN>\n",
     "ERROR: syntax error at symbol \"HIER\" on line 2\n", 1},
    {"PORT inside a PE", "<DESIGN>\n<PE>\n<PORT/>\n</PE>\n</DESIGN>\n",
     "ERROR: syntax error at symbol \"PORT\" on line 3\n", 1},
    {"attribute on an address table", "<DESIGN>\n<BUS>\n<ADDRTABLE name = \"t\">\n",
     "ERROR: syntax error at symbol \"name\" on line 3\n", 1},
    {"error two lines after a three-line value",
     "<DESIGN name = \"a\nb\nc\">\n\n<PE></BUS>\n</DESIGN>\n",
     "ERROR: syntax error at symbol \"BUS\" on line 3\n", 1},
    {"unterminated value", "<DESIGN name = \"abc", "ERROR: syntax error at symbol \"\" on line 1\n", 1},
};

TEST(DesignReader, Diagnostics) {
  // Comparing the full text of the diagnostics makes any change of wording, symbol or line number
  // fail here.
  kiv_test::expect_reads(parse, kDiagnostics);
}

TEST(DesignReader, AcceptedForms) {
  // Each row gives a name, the input and what the writer makes of the tree. Input may vary in
  // case, blanks and attribute order, and the output has one form: CONN with port, bus and pe in
  // that order comes back as pe, bus, port, and a LEAF, MEMORY, LEAF sequence comes back with the
  // MEMORY first.
  const kiv_test::AcceptedCase cases[] = {
      {"root alone", "<DESIGN></DESIGN>", "<DESIGN>\n</DESIGN>\n"},
      {"any case, repeated attribute keeps the last value",
       "<design NAME = \"x\" name=\"y\"></DeSiGn>", "<DESIGN name = \"y\">\n</DESIGN>\n"},
      {"kinds grouped, each kind in file order",
       "<DESIGN><PE><LEAF name=\"a\"></LEAF><MEMORY></MEMORY><LEAF name=\"b\"></LEAF></PE></DESIGN>",
       "<DESIGN>\n\t<PE>\n\t\t<MEMORY>\n\t\t</MEMORY>\n\t\t<LEAF name = \"a\">\n\t\t</LEAF>\n"
       "\t\t<LEAF name = \"b\">\n\t\t</LEAF>\n\t</PE>\n</DESIGN>\n"},
      {"comments between attributes, with --",
       "<DESIGN <!-- a -- b --> name = \"n\" <!-- c -->></DESIGN>",
       "<DESIGN name = \"n\">\n</DESIGN>\n"},
      {"mixed-case attribute names in any case",
       "<DESIGN><PE ipname=\"i\"></PE><BUS><SYNCTABLE><SYNCENTRY FLAGLOCATION=\"l\" "
       "flagsetmethod=\"m\"/></SYNCTABLE></BUS><CONN PEROLE=\"M\"/></DESIGN>",
       "<DESIGN>\n\t<PE IPname = \"i\">\n\t</PE>\n\t<BUS>\n\t\t<SYNCTABLE>\n"
       "\t\t\t<SYNCENTRY flagLocation = \"l\" flagSetMethod = \"m\"/>\n\t\t</SYNCTABLE>\n"
       "\t</BUS>\n\t<CONN peRole = \"M\"/>\n</DESIGN>\n"},
      {"element keywords as attributes of CONN",
       "<DESIGN><CONN port=\"p\" bus=\"b\" pe=\"x\"/></DESIGN>",
       "<DESIGN>\n\t<CONN pe = \"x\" bus = \"b\" port = \"p\"/>\n</DESIGN>\n"},
      {"nested HIER and values with newlines",
       "<DESIGN><PE><HIER><HIER name=\"a\nb\"></HIER></HIER></PE></DESIGN>",
       "<DESIGN>\n\t<PE>\n\t\t<HIER>\n\t\t\t<HIER name = \"a\nb\">\n\t\t\t</HIER>\n"
       "\t\t</HIER>\n\t</PE>\n</DESIGN>\n"},
      {"blank after <", "< DESIGN></ DESIGN>", "<DESIGN>\n</DESIGN>\n"},
  };
  kiv_test::expect_reads(parse, cases);
}

// Values are scanned in pieces: each must come back whole, at the lengths
// around a piece and past the scanner's input buffer, with every character
// but the quote, and nothing of a value left open by an earlier parse.
TEST(DesignReader, LongValuesReadWhole) {
  // Collects the 254 character codes from 1 to 255 without the quote, which would end the value.
  // Newline is among them.
  std::string every_character;
  for (int c = 1; c < 256; ++c)
    if (c != '"') every_character += static_cast<char>(c);
  for (size_t length : {1u, 255u, 256u, 257u, 512u, 513u, 40000u, 300000u}) {
    std::string value;
    while (value.size() < length) value += every_character;
    // The loop adds 254 characters at a time and overshoots, so the value is cut to length: for
    // 255 it holds 508 characters before the cut.
    value.resize(length);
    // Already in the form the writer uses, so the output can be compared with the input itself.
    const std::string text = "<DESIGN name = \"" + value + "\">\n</DESIGN>\n";
    // Ends inside a value on purpose, just before the real parse. If those pieces were kept, they
    // would turn up at the front of the next value.
    EXPECT_EQ(parse("<DESIGN name = \"left open" + value).result, 1) << length;
    Parse p = parse(text);
    EXPECT_EQ(p.result, 0) << length;
    EXPECT_EQ(p.written, text) << length;
  }
}

TEST(DesignReader, CanonicalFileReadsBackByteIdentical) {
  const std::string file = kiv_test::read_file(std::string(KIV_TEST_DATA) + "/design/canonical.vyt");
  // Stops here when the file could not be read, so that the failure is not mistaken for one of the
  // reader.
  ASSERT_FALSE(file.empty());
  Parse p = parse(file);
  EXPECT_EQ(p.result, 0);
  EXPECT_EQ(p.written, file);
  // The leading comment is skipped and leaves no trace in the tree, so the output equals the file
  // without it.
  Parse with_version = parse("<!-- KIV API Version:0.1.0b -->\n" + file);
  EXPECT_EQ(with_version.written, file);
}

TEST(DesignReader, ChildrenPastTheTwoHundredthAreDroppedWithAWarning) {
  const std::string text = kiv_test::with_children(
      "<DESIGN>\n", 203, [](int i) { return "<PE name = \"p" + std::to_string(i) + "\">\n</PE>\n"; },
      "</DESIGN>\n");
  kiv_test::expect_children_dropped(
      parse, text, "WARNING: 3 PE element(s) past the 200th dropped from DESIGN closed on line 408\n",
      "\"p199\"", "\"p200\"");
}

// The sanitizer build checks that the children built before the overflow
// are freed.
TEST(DesignReader, TenThousandChildrenExhaustTheParseStack) {
  // The children are siblings, not nested: stack use grows with the length of a child list as well
  // as with depth.
  std::string text = "<DESIGN>\n";
  for (int i = 0; i < 10000; ++i) text += "<CONN/>\n";
  text += "</DESIGN>\n";
  Parse p = parse(text);
  EXPECT_EQ(p.result, 2);
  // Searches for the beginning of the message alone, because the symbol and line at which the
  // stack runs out depend on the parser's limits.
  EXPECT_NE(p.diagnostics.find("ERROR: parser stack overflow at symbol"), std::string::npos);
  // A thousand children fit: the stack grows.
  std::string fits = "<DESIGN>\n";
  for (int i = 0; i < 1000; ++i) fits += "<CONN/>\n";
  EXPECT_EQ(parse(fits + "</DESIGN>\n").result, 0);
}

TEST(DesignReader, EachParseStartsInTheNormalScannerState) {
  // Both leave the scanner inside a comment or a value at their end.
  EXPECT_EQ(parse("<DESIGN>\n</DESIGN>\n<!-- open").result, 0);
  // If the scanner were still inside the comment, this whole text would be swallowed and the parse
  // would fail at the end of input.
  EXPECT_EQ(parse("<DESIGN name=\"x\"></DESIGN>").result, 0);
  EXPECT_EQ(parse("<DESIGN name = \"abc").result, 1);
  // The same for a value left open: the text up to the first quote would be taken as the rest of
  // "abc".
  EXPECT_EQ(parse("<DESIGN name=\"x\"></DESIGN>").result, 0);
}

TEST(DesignReader, LineCounterGoesOnUnlessTheCallerResetsIt) {
  parse("<DESIGN>\n\n</DESIGN>\n");
  Parse p = kiv_test::parse_text("<DESIGN plot = \"x\">\n</DESIGN>\n", enter(false), vyt::design_element);
  EXPECT_EQ(p.diagnostics, "ERROR: syntax error at symbol \"plot\" on line 4\n");
}

TEST(DesignReader, FailureAfterTheRootIsCompleteReleasesIt) {
  // The root was complete and handed over when the error came.
  Parse p = parse("<DESIGN><PE></PE></DESIGN> DESIGN");
  // The input ends with a keyword after a finished root, which is a syntax error. The result is 1
  // although a tree had been built, so a caller must not expect a design after a failed parse.
  EXPECT_EQ(p.result, 1);
  // parse() checks that the result global is NULL; the sanitizer build checks
  // that nothing leaked.
}

}  // namespace
