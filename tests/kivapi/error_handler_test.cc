// The error handler: the message of every code, written out by hand, and the
// forms built from the caller's entries.
#include "errorHandler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kiv_errors.h"

namespace {

// Copies each message into a std::string, so expected texts compare by content and the result
// stays valid when the handler changes later. No message may be null here, since a std::string
// cannot be built from a null pointer; writeMsg(nullptr) is therefore expected to leave an empty
// text.
std::vector<std::string> messages(errorHandler& handler) {
  std::vector<std::string> out;
  // The list is not deleted here: tests read the same handler more than once.
  kivList<char>* list = handler.getMsg();
  for (int i = 0; i < list->kivListSize(); ++i) out.push_back(list->get(i));
  return out;
}

// The one message singleError leaves for code.
std::string single(int code) {
  // A new handler for each code, so the one message counted below cannot come from an earlier
  // code.
  errorHandler handler;
  EXPECT_EQ(handler.singleError(code), code);
  std::vector<std::string> all = messages(handler);
  EXPECT_EQ(all.size(), 1u) << "code " << code;
  // EXPECT_EQ does not leave the function, so the empty case must be caught before all[0] is read.
  return all.empty() ? "" : all[0];
}

TEST(ErrorHandler, MessageOfEveryCode) {
  const std::vector<std::pair<int, std::string>> fixed = {
      {2, "Invalid filename"},
      {13, "Invalid vyt file"},
      {18, "Channel already exists"},
      {22, "Route does not exist"},
      {40, "Wrong vyt version"},
      {43, "Remote read and write present"},
      {49, "Invalid channel name: cannot start with a digit"},
      {55, "Cannot save file"},
      {58, "An interface with that name already exists"},
      {59, "Cannot delete, Interface used in channel"},
      {61, "User does not have write permissions in this directory"},
      {63, "API error: invalid total fifo size"},
      {71, "The action you are trying to perform is unsupported, please notify the developer."},
      // Forms with entries, given none.
      {42, "Multi-hop transactions present in: "},
      {44, "Multiple processes present in: "},
      {45, "Size set to zero in:  in transducer: "},
      {47, "Address not set in:  in bus: "},
      {48, "Multiple bus connections in: "},
      {50, "Custom hardware cannot be annotated: "},
      {52, "Low address should not be unset or set to zero:  in bus:"},
      {57, ""},
      {60, "File missing:\n"},
      {62, "Rtos needed in PE: "},
      {72, "Synchronization type not defined in channel : in bus: "},
      {73, "Polling synchronization not allowed in channel : in bus:  (only if the Master is a "
           "Processor)"},
  };
  // Codes with no text of their own, which give "Error: " and the number, as in "Error: 74". The
  // entry -7 shows that a negative code takes the same form.
  const std::vector<int> numeric = {1,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 14, 15, 16, 17,
                                    19, 20, 21, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34,
                                    35, 36, 37, 38, 39, 41, 46, 51, 53, 54, 56, 64, 65, 66, 67,
                                    68, 69, 70, 74, -7};
  for (const auto& [code, text] : fixed) EXPECT_EQ(single(code), text) << "code " << code;
  for (int code : numeric) EXPECT_EQ(single(code), "Error: " + std::to_string(code));
  // Every code from 0 to 74 is covered above, besides 0.
  EXPECT_EQ(fixed.size() + numeric.size(), 75u);

  // Code 0 cannot go through single(), which expects exactly one message, while 0 leaves none.
  errorHandler handler;
  EXPECT_EQ(handler.singleError(0), 0);
  EXPECT_TRUE(messages(handler).empty());
}

// How many entries a form uses depends on its code. Code 44 shows the first alone, 47 the first
// and the last ("mid" is dropped), 42 joins them all with commas and 60 puts each on its own line.
// Code 57 reads them in threes: interface, process, kind. SOURCE gives "as send", DESTINATION "as
// receive", and a kind it has no words for, such as "memory", adds nothing after the process.
TEST(ErrorHandler, FormsWithEntries) {
  struct Row {
    int code;
    std::vector<const char*> names;
    std::string text;
  } rows[] = {
      {45, {"f", "t"}, "Size set to zero in: f in transducer: t"},
      {52, {"m", "b"}, "Low address should not be unset or set to zero: m in bus:b"},
      {47, {"a", "mid", "z"}, "Address not set in: a in bus: z"},
      {72, {"ch", "b"}, "Synchronization type not defined in channel :ch in bus: b"},
      {73, {"ch", "b"},
       "Polling synchronization not allowed in channel :ch in bus: b (only if the Master is a "
       "Processor)"},
      {44, {"pe1", "pe2"}, "Multiple processes present in: pe1"},
      {62, {"cpu"}, "Rtos needed in PE: cpu"},
      {62, {nullptr}, "Rtos needed in PE: "},
      {42, {"a", "b", "c"}, "Multi-hop transactions present in: a, b, c"},
      {42, {"a", nullptr}, "Multi-hop transactions present in: a, "},
      {60, {"x.c", "/abs/y.h"}, "File missing:\nx.c\n/abs/y.h\n"},
      {57, {"i1", "p1", "SOURCE", " ", "p2", "memory"},
       "Interface missing: i1(in process:p1 as send)\nInterface missing:  (in process:p2)\n"},
      {57, {"i", "p", "DESTINATION", "j", "q", "blocking_write", "k", "r", "blocking_read"},
       "Interface missing: i(in process:p as receive)\n"
       "Interface missing: j(in process:q, nonblocking or blocking write missing)\n"
       "Interface missing: k(in process:r, nonblocking or blocking read missing)\n"},
      {3, {"ignored"}, "Error: 3"},
      {2, {"ignored"}, "Invalid filename"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    errorHandler handler;
    kivList<char> names;
    // The list takes char*, hence the cast. The entries are string literals, so createError may
    // read them but must not write to them.
    for (const char* name : row.names) names.append(const_cast<char*>(name));
    handler.createError(row.code, &names);
    // The expected vector has one string: a call leaves one message however many entries it got,
    // even when code 57 writes several lines into it.
    EXPECT_EQ(messages(handler), std::vector<std::string>{row.text});
    EXPECT_EQ(names.kivListSize(), 0);  // emptied, also past a null entry
  }
}

// The entries p and source are the same pointers in all three groups. kivList::next continues
// after the first occurrence of an element, so a walk from the third source would go back to i2
// instead of ending. The entries have to be taken by position or removed as they are read.
TEST(ErrorHandler, RepeatedKindIsReadEveryTime) {
  static char source[] = "SOURCE";
  char i1[] = "i1", i2[] = "i2", i3[] = "i3", p[] = "p";
  kivList<char> names;
  for (char* name : {i1, p, source, i2, p, source, i3, p, source}) names.append(name);
  errorHandler handler;
  handler.createError(57, &names);
  EXPECT_EQ(messages(handler),
            std::vector<std::string>{"Interface missing: i1(in process:p as send)\n"
                                     "Interface missing: i2(in process:p as send)\n"
                                     "Interface missing: i3(in process:p as send)\n"});
}

TEST(ErrorHandler, MessagesAccumulateUntilInit) {
  errorHandler handler;
  kivList<char> names;
  names.append(const_cast<char*>("f"));
  names.append(const_cast<char*>("t"));
  handler.createError(45, &names);
  names.append(const_cast<char*>("g"));  // the emptied list is filled again
  names.append(const_cast<char*>("u"));
  handler.createError(45, &names);
  // createError adds to the messages already there, whereas singleError(13) below drops these two
  // and leaves only its own.
  EXPECT_EQ(messages(handler), (std::vector<std::string>{"Size set to zero in: f in transducer: t",
                                                         "Size set to zero in: g in transducer: u"}));
  // Code 0 adds nothing and leaves the entries.
  names.append(const_cast<char*>("kept"));
  handler.createError(0, &names);
  EXPECT_EQ(names.kivListSize(), 1);
  EXPECT_EQ(messages(handler).size(), 2u);
  EXPECT_EQ(handler.singleError(13), 13);
  EXPECT_EQ(messages(handler), std::vector<std::string>{"Invalid vyt file"});
}

TEST(ErrorHandler, KeepsOwnCopiesAndAtMostHundred) {
  errorHandler handler;
  std::string text = "first";
  handler.writeMsg(text.c_str());
  // If the handler kept the caller's pointer, the first message would now read "Xirst".
  text[0] = 'X';
  handler.writeMsg(nullptr);
  EXPECT_EQ(messages(handler), (std::vector<std::string>{"first", ""}));
  // Two messages are already held, so 150 more would make 152; those past the hundredth are
  // dropped without an error.
  for (int i = 0; i < 150; ++i) handler.writeMsg("more");
  EXPECT_EQ(handler.getMsg()->kivListSize(), 100);
  // Long messages are kept whole.
  kivList<char> names;
  // One hundred names fill a list of default capacity. Each adds 50 characters and a line break,
  // so the message has 14 + 100 * 51 = 5114 characters, which a small fixed buffer would cut off.
  std::vector<std::string> files(100, std::string(50, 'f'));
  // The list gets pointers into the strings of files, so files must stay unchanged until
  // createError has read them.
  for (std::string& f : files) names.append(&f[0]);
  errorHandler big;
  big.createError(60, &names);
  EXPECT_EQ(messages(big)[0].size(), std::string("File missing:\n").size() + 100 * 51);
}

}  // namespace
