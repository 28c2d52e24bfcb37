// The database-file reader: the format's grammar, the tree it builds, its
// diagnostics and its limit on children per file.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "qob_reader.h"
#include "reader_test_support.h"

namespace {

// Adds child counts to the shared parse result. They stay 0 when no tree was counted.
struct Parse : kiv_test::Parse {
  size_t components = 0;
  size_t types = 0;
};

// Probes positions from 0 until one gives null, so n ends as the number of children of the chosen
// kind.
size_t count(qob::kivdb* root, bool types) {
  size_t n = 0;
  // The two getters return unrelated pointer types, which a conditional expression cannot combine.
  // Casting both to void* gives the branches one type.
  while ((types ? static_cast<void*>(root->get_type_idx(n))
                : static_cast<void*>(root->get_component_idx(n))) != nullptr)
    ++n;
  return n;
}

// Enters the reader as the tree loader does: scanner restarted on the
// stream, lines counted from 1 unless `reset_line` is false.
std::function<int(FILE*)> enter(bool reset_line) {
  // reset_line is captured by value because the returned function is called after enter has
  // returned and its parameter is gone.
  return [reset_line](FILE* in) {
    qob_yyin = in;
    // Setting qob_yyin alone would leave input buffered from an earlier file in the scanner. A
    // parse that stopped early could then feed its rest to this one.
    qob_yyrestart(in);
    // Restarting the scanner does not touch the line counter, so it is set separately.
    // LineCountRestartsOnlyWhenTheCallerSetsIt relies on leaving it alone.
    if (reset_line) qob_yylineno = 1;
    const int result = qob_yyparse();
    // Leaves no pointer in the global to a stream that may be closed once the parse is over.
    qob_yyin = nullptr;
    return result;
  };
}

// Reads `text` as a database file and counts the accepted tree's children.
Parse parse(const std::string& text) {
  size_t components = 0;
  size_t types = 0;
  // The callback fills the two locals by reference. That works because they are still alive while
  // parse_text runs, and they are read after it returns.
  const std::function<void(qob::kivdb*)> count_children = [&](qob::kivdb* root) {
    components = count(root, false);
    types = count(root, true);
  };
  const kiv_test::Parse p = kiv_test::parse_text(text, enter(true), qob::kivdb_element, count_children);
  // Aggregate initialization takes the base part first, then components and types in the order
  // they are declared.
  return Parse{p, components, types};
}

TEST(QobReader, AcceptedForms) {
  // A case holds its name, the input and the text the writer must give for the tree. Input and
  // output differ on purpose in spacing, letter case and child order, since the writer produces
  // one normal form.
  const kiv_test::AcceptedCase cases[] = {
      {"root alone", "<KIVDB></KIVDB>", "<KIVDB>\n</KIVDB>\n"},
      {"full file",
       "<KIVDB id=\"PE\" displayname=\"Processing elements\" description=\"all PEs\">\n"
       "  <CATEGORY id=\"PROCESSOR\" directory=\"proc\"/>\n"
       "</KIVDB>\n",
       "<KIVDB id = \"PE\" displayname = \"Processing elements\" description = \"all PEs\">\n"
       "\t<CATEGORY id = \"PROCESSOR\" directory = \"proc\"/>\n"
       "</KIVDB>\n"},
      {"lower case names", "<kivdb id=\"x\"><component id=\"c\" directory=\"d\"/></kivdb>",
       "<KIVDB id = \"x\">\n\t<COMPONENT id = \"c\" directory = \"d\"/>\n</KIVDB>\n"},
      {"mixed case names", "<KivDb Id=\"x\"><ComPonent DIRECTORY=\"d\" iD=\"c\"/></kIVDB>",
       "<KIVDB id = \"x\">\n\t<COMPONENT id = \"c\" directory = \"d\"/>\n</KIVDB>\n"},
      {"leaves without attributes", "<KIVDB><TARGET/><XCOMP /></KIVDB>",
       "<KIVDB>\n\t<TARGET/>\n\t<XCOMP/>\n</KIVDB>\n"},
      {"attribute written twice keeps the second value",
       "<KIVDB id=\"a\" id=\"b\"><TYPE directory=\"x\" directory=\"y\"/></KIVDB>",
       "<KIVDB id = \"b\">\n\t<TYPE directory = \"y\"/>\n</KIVDB>\n"},
      {"kinds grouped, each kind in file order",
       "<KIVDB><TYPE id=\"t1\"/><COMPONENT id=\"c\"/><TYPE id=\"t2\"/></KIVDB>",
       "<KIVDB>\n\t<COMPONENT id = \"c\"/>\n\t<TYPE id = \"t1\"/>\n\t<TYPE id = \"t2\"/>\n"
       "</KIVDB>\n"},
      {"comments and a value over lines",
       "<!-- db -- root -->\n<KIVDB <!-- x --> description=\"two\nlines\"></KIVDB>\n",
       "<KIVDB description = \"two\nlines\">\n</KIVDB>\n"},
  };
  kiv_test::expect_reads(parse, cases);
}

TEST(QobReader, ChildrenTakeTheRootAsParent) {
  const std::string text = "<KIVDB><XCOMP/><COMPONENT/></KIVDB>";
  // No line number is checked here, so the counter may continue from an earlier test. The tree is
  // handed over to this test, which deletes it at the end.
  const kiv_test::Read<qob::kivdb> read = kiv_test::read_text(text, enter(false), qob::kivdb_element);
  ASSERT_EQ(read.result, 0);
  qob::kivdb* root = read.root;
  EXPECT_EQ(root->get_parent(), nullptr);
  EXPECT_EQ(root->get_component_idx(0)->get_parent(), root);
  EXPECT_EQ(root->get_xcomp_idx(0)->get_parent(), root);
  delete root;
}

TEST(QobReader, Diagnostics) {
  // A case holds its name, the input, the exact diagnostics and the parser's result. The symbol
  // named is the token at which the grammar could not go on: a self-closing root fails at "/>". A
  // stray character inside or before the tree adds a syntax error at the same symbol and gives 1.
  // After the closed root it gives just the scanner's line and the result stays 0.
  const kiv_test::ReaderCase cases[] = {
      {"empty file", "", "ERROR: syntax error at symbol \"\" on line 1\n", 1},
      {"empty value", "<KIVDB>\n<TYPE id = \"\"/>\n</KIVDB>\n",
       "ERROR: syntax error at symbol \"\"\" on line 2\n", 1},
      {"directory on the root", "<KIVDB directory = \"d\">\n</KIVDB>\n",
       "ERROR: syntax error at symbol \"directory\" on line 1\n", 1},
      {"displayname on a leaf", "<KIVDB>\n<COMPONENT displayname = \"d\"/>\n</KIVDB>\n",
       "ERROR: syntax error at symbol \"displayname\" on line 2\n", 1},
      {"self-closing root", "<KIVDB id = \"x\"/>\n",
       "ERROR: syntax error at symbol \"/>\" on line 1\n", 1},
      {"leaf with a close tag", "<KIVDB>\n<TARGET id = \"t\"></TARGET>\n</KIVDB>\n",
       "ERROR: syntax error at symbol \">\" on line 2\n", 1},
      {"nested root", "<KIVDB>\n<KIVDB>\n</KIVDB>\n</KIVDB>\n",
       "ERROR: syntax error at symbol \"KIVDB\" on line 2\n", 1},
      {"second root", "<KIVDB>\n</KIVDB>\n<KIVDB>\n</KIVDB>\n",
       "ERROR: syntax error at symbol \"<\" on line 3\n", 1},
      {"XML declaration", "<?xml version=\"1.0\"?>\n<KIVDB></KIVDB>\n",
       "SCANNER ERROR: ? at symbol \"?\" on line 1\nERROR: syntax error at symbol \"?\" on line 1\n",
       1},
      {"stray character after the root", "<KIVDB>\n</KIVDB>\n!\n",
       "SCANNER ERROR: ! at symbol \"!\" on line 3\n", 0},
  };
  kiv_test::expect_reads(parse, cases);
}

TEST(QobReader, StrayCharacterAfterTheRootKeepsTheWholeTree) {
  // The carriage return is the stray character here. The result is still 0 and both children are
  // counted, so the complaint does not cost any part of the tree.
  Parse p = parse("<KIVDB><COMPONENT id=\"c\"/><TYPE/></KIVDB>\r\n");
  EXPECT_EQ(p.result, 0);
  EXPECT_EQ(p.components, 1u);
  EXPECT_EQ(p.types, 1u);
}

// Builds a root with n TYPE children, one to a line. The attributes matter to the limit test
// because they change how deep the parse stack gets.
std::string children(int n, bool with_attributes) {
  std::string text = "<KIVDB>\n";
  for (int i = 0; i < n; ++i)
    text += with_attributes ? "<TYPE id=\"t" + std::to_string(i) + "\" directory=\"d\"/>\n"
                            : std::string("<TYPE/>\n");
  return text + "</KIVDB>\n";
}

// Every child holds one parse-stack entry until the root closes, so the
// stack limit caps the children of one file. The sanitizer build checks
// that the children built before an overflow are freed.
TEST(QobReader, ChildrenUpToTheParseStackLimit) {
  // The cases sit on both sides of the limit. A child being read with two attributes needs more
  // stack than a bare one, so it runs out four children sooner: 9990 against 9994 are the largest
  // counts that fit.
  struct Case {
    int children;
    bool with_attributes;
    int result;
  } cases[] = {{9990, true, 0}, {9991, true, 2}, {9994, false, 0}, {9995, false, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.children) + (c.with_attributes ? " with" : " without") +
                 " attributes");
    Parse p = parse(children(c.children, c.with_attributes));
    // An exhausted parser stack gives 2, which sets it apart from the 1 of a syntax error.
    EXPECT_EQ(p.result, c.result);
    if (c.result == 0) {
      EXPECT_EQ(p.types, static_cast<size_t>(c.children));
      EXPECT_EQ(p.diagnostics, "");
    } else {
      // Just the start of the message is looked for, so the test does not depend on the symbol at
      // which the stack ran out.
      EXPECT_NE(p.diagnostics.find("ERROR: parser stack overflow at symbol"), std::string::npos);
    }
  }
}

TEST(QobReader, LineCountRestartsOnlyWhenTheCallerSetsIt) {
  // The three line ends take the counter from 1 to 4. The line end in the next text makes it 5,
  // and the nested root stands on that line.
  Parse first = parse("<KIVDB>\n\n</KIVDB>\n");
  ASSERT_EQ(first.result, 0);
  // Without resetting the counter, the next file's lines continue.
  const kiv_test::Read<qob::kivdb> read =
      kiv_test::read_text("<KIVDB>\n<KIVDB>", enter(false), qob::kivdb_element);
  EXPECT_EQ(read.result, 1);
  EXPECT_EQ(read.diagnostics, "ERROR: syntax error at symbol \"KIVDB\" on line 5\n");
  // The parse is expected to fail and give no root. Deleting null does nothing, and a root
  // returned by mistake would still be freed.
  delete read.root;
}

}  // namespace
