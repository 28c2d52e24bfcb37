// Tests of the file, path and string utilities.
#include "utils.h"

#include "option_lists.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Takes ownership of a malloc'ed string and gives it as std::string;
// "<NULL>" for NULL.
std::string take(char* s) {
  // Constructing a std::string from a null pointer is undefined, so NULL is turned into the text
  // "<NULL>" first. That also lets one string comparison tell an absent result from an empty one.
  if (s == nullptr) return "<NULL>";
  std::string result(s);
  std::free(s);
  return result;
}

// The stream is flushed and closed when it goes out of scope, so the content is on disk when the
// function returns. An existing file is truncated. The parent directory has to exist, because
// ofstream creates just the file.
void write_file(const fs::path& p, const std::string& content) {
  std::ofstream out(p, std::ios::binary);
  out << content;
}

// A missing file reads as "", the same as an empty one. A test that has to tell the two apart
// needs an extra fs::exists check, as CopyfileMissingSource has.
std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A path of `parts` directories of `width` characters each, relative.
std::string long_relative_path(int parts, int width) {
  // Every component is width - 1 times 'd' plus a letter that differs per level. With 12 parts of
  // width 50 the result is 12 * 50 + 11 slashes = 611 characters, while each component stays short
  // enough for a usual file system.
  std::string p;
  for (int i = 0; i < parts; ++i) {
    if (i > 0) p += '/';
    p += std::string(static_cast<size_t>(width - 1), 'd') + static_cast<char>('a' + i);
  }
  return p;
}

// Every test of this fixture runs in a fresh temporary directory that is the
// current directory.
class TempDirTest : public ::testing::Test {
protected:
  // mkdtemp replaces the X's inside the buffer it is given, so the template has to be a modifiable
  // string, and the real directory name is known only after the call. The old current directory is
  // saved before the change because TearDown returns to it.
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "kiv_utils_XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr) << std::strerror(errno);
    dir_ = tmpl;
    old_cwd_ = fs::current_path();
    fs::current_path(dir_);
  }
  // The process leaves the directory before it is removed, so that the next test does not start in
  // a deleted current directory. The error_code overload keeps a failed removal from throwing out
  // of TearDown.
  void TearDown() override {
    fs::current_path(old_cwd_);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path dir_;
  // The current directory belongs to the whole process, not to the fixture, so it has to be put
  // back after each test.
  fs::path old_cwd_;
};

// ---------------------------------------------------------------- FNameHandler

struct SplitCase {
  const char* file;
  const char* path;
  const char* name;
  const char* ext;
  // The name as put together again from the three parts. It can differ from the input: "file." has
  // an empty extension and comes back as "file", without its dot.
  const char* full;
};

// The last dot of the name part separates the extension, so "a.tar.gz" gives "a.tar" and "gz". A
// dot that begins the name does not count, and neither does one in the directory, as "old.d/file"
// shows. The slash before the name is dropped from the path, except for the root, whose path stays
// "/".
TEST(FNameHandlerTest, SplitsOneFileName) {
  const SplitCase cases[] = {
      {"src/main.c", "src", "main", "c", "src/main.c"},
      {"/x.c", "/", "x", "c", "/x.c"},
      {"x", "", "x", "", "x"},
      {"a.tar.gz", "", "a.tar", "gz", "a.tar.gz"},
      {"old.d/file", "old.d", "file", "", "old.d/file"},
      {".profile", "", ".profile", "", ".profile"},
      {"dir/.profile", "dir", ".profile", "", "dir/.profile"},
      {"file.", "", "file", "", "file"},
      {"/usr/lib/x.so.1", "/usr/lib", "x.so", "1", "/usr/lib/x.so.1"},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.file);
    // The empty list adds no entry, so the size of 1 below comes from add_file alone.
    FNameHandler h("");
    ASSERT_TRUE(h.add_file(std::string(c.file)));
    ASSERT_EQ(h.size(), 1);
    EXPECT_EQ(h.get_path(0), c.path);
    EXPECT_EQ(h.get_name(0), c.name);
    EXPECT_EQ(h.get_ext(0), c.ext);
    EXPECT_EQ(h.get_full_name(0), c.full);
  }
}

// What follows the last slash is the name, and an entry is refused when that is empty. A refusal
// leaves the table as it was.
TEST(FNameHandlerTest, RefusesEmptyNameAndDirectory) {
  FNameHandler h("");
  EXPECT_FALSE(h.add_file(std::string("dir/")));
  EXPECT_FALSE(h.add_file(std::string("")));
  EXPECT_FALSE(h.add_file(std::string("/")));
  EXPECT_EQ(h.size(), 0);
}

TEST(FNameHandlerTest, ListOfFiles) {
  FNameHandler h("src/main.c inc/defs.h");
  ASSERT_EQ(h.size(), 2);
  EXPECT_EQ(h.get_path(0), "src");
  EXPECT_EQ(h.get_name(0), "main");
  EXPECT_EQ(h.get_ext(0), "c");
  EXPECT_EQ(h.get_path(1), "inc");
  EXPECT_EQ(h.get_name(1), "defs");
  EXPECT_EQ(h.get_ext(1), "h");
  EXPECT_EQ(h.get_full_name(0), "src/main.c");
}

TEST(FNameHandlerTest, ListSplitsOnlyAtBlanks) {
  FNameHandler h("  a.c  b.c dir/ ");
  ASSERT_EQ(h.size(), 2);  // dir/ is refused, empty words give nothing
  EXPECT_EQ(h.get_full_name(0), "a.c");
  EXPECT_EQ(h.get_full_name(1), "b.c");

  // A tab is not a separator here and becomes part of the name.
  FNameHandler t("x\ty.c");
  ASSERT_EQ(t.size(), 1);
  EXPECT_EQ(t.get_name(0), "x\ty");
}

// The result is false for a list that yields no file. Later calls append to the same table: "c"
// from the second list lands at index 2, behind "a" and "b".
TEST(FNameHandlerTest, AddFileListResult) {
  FNameHandler h("");
  EXPECT_FALSE(h.add_file_list(""));
  EXPECT_EQ(h.size(), 0);
  EXPECT_TRUE(h.add_file_list("a.c"));
  EXPECT_TRUE(h.add_file_list("b.c c.c"));
  EXPECT_EQ(h.size(), 3);
  EXPECT_EQ(h.get_name(2), "c");
}

// This overload takes the parts as given and does not split again: the path keeps its trailing
// slash and the name keeps its dot, where the one-argument form would have made "b" the extension.
TEST(FNameHandlerTest, AddFileWithPartsKeepsThemUnchanged) {
  FNameHandler h("");
  EXPECT_TRUE(h.add_file("some/dir/", "a.b", ""));
  ASSERT_EQ(h.size(), 1);
  EXPECT_EQ(h.get_path(0), "some/dir/");
  EXPECT_EQ(h.get_name(0), "a.b");
  EXPECT_EQ(h.get_ext(0), "");
}

// Empty parts are left out together with their separator, so "x" prints as a bare name.
TEST(FNameHandlerTest, PrintFileList) {
  FNameHandler h("src/main.c x /y.h");
  testing::internal::CaptureStdout();
  h.print_file_list();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "src :: main :: c\nx\n/ :: y :: h\n");
}

// -------------------------------------------------------------------- StrDelim

TEST(StrDelimTest, Tokens) {
  struct Case {
    std::string str;
    std::string delim;
    std::vector<std::string> tokens;
  };
  const Case cases[] = {
      {"a,b;;c", ",;", {"a", "b", "c"}},
      {",;a;", ",;", {"a"}},
      {",;,;", ",;", {}},
      {"", ",", {}},
      {"", "", {}},
      {"a b,c", "", {"a b,c"}},
      {"p.q.r", ".", {"p", "q", "r"}},
      {"one", " ", {"one"}},
  };
  // The delimiter is a set of characters, each of which separates, and runs of them produce no
  // empty tokens: "a,b;;c" at ",;" gives three tokens. An empty set separates nowhere, so "a b,c"
  // stays one token.
  for (const Case& c : cases) {
    SCOPED_TRACE("\"" + c.str + "\" at \"" + c.delim + "\"");
    StrDelim s(c.str, c.delim);
    // The count has to match before the loop runs, because the loop indexes the expected tokens up
    // to the number that StrDelim reports.
    ASSERT_EQ(s.get_num_of_token(), c.tokens.size());
    for (unsigned i = 0; i < s.get_num_of_token(); ++i) EXPECT_EQ(s.get_token(i), c.tokens[i]);
  }
}

// ----------------------------------------------------------------- str_handler

TEST(StrHandlerTest, SkipsRunsOfDelimiters) {
  // Leading, repeated and trailing delimiters produce no empty tokens. After the last token the
  // handler keeps returning NULL, so asking once more is harmless. The returned strings belong to
  // the caller, and take() frees them.
  str_handler h("  a b ", ' ');
  EXPECT_EQ(take(h.get_next()), "a");
  EXPECT_EQ(take(h.get_next()), "b");
  EXPECT_EQ(take(h.get_next()), "<NULL>");
  EXPECT_EQ(take(h.get_next()), "<NULL>");
}

TEST(StrHandlerTest, NullAndEmptyStrings) {
  // The cast gives the list a single element type: a bare nullptr next to string literals would
  // keep the compiler from deducing one.
  for (const char* s : {static_cast<const char*>(nullptr), "", "///"}) {
    SCOPED_TRACE(s == nullptr ? "NULL" : s);
    str_handler h(s, '/');
    EXPECT_EQ(take(h.get_next()), "<NULL>");
    EXPECT_EQ(take(h.get_last()), "<NULL>");
    // Going back to the start must also work when there is no token to go back to.
    h.set_init();
    EXPECT_EQ(take(h.get_next()), "<NULL>");
  }
}

// A trailing delimiter does not hide the last token: "x/y/z/" gives "z". The call also moves the
// handler to the end, so get_next has nothing left until set_init is called.
TEST(StrHandlerTest, GetLast) {
  str_handler h("x/y/z/", '/');
  EXPECT_EQ(take(h.get_last()), "z");
  EXPECT_EQ(take(h.get_next()), "<NULL>");

  str_handler one("only", '/');
  EXPECT_EQ(take(one.get_last()), "only");

  str_handler lead("//a", '/');
  EXPECT_EQ(take(lead.get_last()), "a");
}

TEST(StrHandlerTest, SetInitRestarts) {
  str_handler h("a b c", ' ');
  EXPECT_EQ(take(h.get_next()), "a");
  EXPECT_EQ(take(h.get_next()), "b");
  h.set_init();
  EXPECT_EQ(take(h.get_next()), "a");
  // get_last finds the last token from the middle of a scan too, here with "b" still unread.
  EXPECT_EQ(take(h.get_last()), "c");
  h.set_init();
  EXPECT_EQ(take(h.get_next()), "a");
}

TEST(StrHandlerTest, KeepsItsOwnCopy) {
  char text[] = "left right";
  str_handler h(text, ' ');
  // All 10 characters, the blank included, are overwritten while the closing NUL stays. A handler
  // that had kept the caller's pointer would now return a single word of x's.
  std::memset(text, 'x', sizeof text - 1);
  EXPECT_EQ(take(h.get_next()), "left");
  EXPECT_EQ(take(h.get_next()), "right");
}

// NUL cannot occur inside a C string, so nothing is split. get_last still finds the token after
// get_next has reached the end.
TEST(StrHandlerTest, NulDelimiterGivesWholeString) {
  str_handler h("a b", '\0');
  EXPECT_EQ(take(h.get_next()), "a b");
  EXPECT_EQ(take(h.get_next()), "<NULL>");
  EXPECT_EQ(take(h.get_last()), "a b");
}

// --------------------------------------------------------------- fname_handler

// The entries of a file table as "dir|name|ext" ("-" for no extension).
std::vector<std::string> entries_of(const fname_handler& h) {
  std::vector<std::string> entries;
  // The first NULL name marks the end of the table, so the loop needs no count. The name is
  // fetched raw for that test, and its ownership passes to take() further down.
  for (int i = 0;; ++i) {
    char* name = h.get_name_idx(i);
    if (name == nullptr) break;
    std::string ext = take(h.get_ext_idx(i));
    entries.push_back(take(h.get_path_idx(i)) + "|" + take(name) + "|" +
                      (ext == "<NULL>" ? "-" : ext));
  }
  return entries;
}

// Directory reading gives files in no fixed order, so tests that expand a directory compare sets.
// Tests that list files by name use entries_of and check the order as well.
std::set<std::string> entry_set(const fname_handler& h) {
  std::vector<std::string> v = entries_of(h);
  return std::set<std::string>(v.begin(), v.end());
}

using FnameHandlerTest = TempDirTest;

// The stored directory ends in a slash and gets "./" in front unless it is absolute or begins with
// "../"; doubled slashes collapse. The name ends at its first dot and the extension at the next,
// so "a.b.c" gives "a" and "b", unlike FNameHandler, which splits at the last dot. For ".hidden"
// the directory is empty.
TEST_F(FnameHandlerTest, DirectoryOfEachToken) {
  const std::map<std::string, std::string> cases = {
      {"a.c", "./|a|c"},
      {"src/x.c", "./src/|x|c"},
      {"../h/x.h", "../h/|x|h"},
      {"/abs/y", "/abs/|y|-"},
      {"./k.c", "./|k|c"},
      {"a//b/m.c", "./a/b/|m|c"},
      {"a.b.c", "./|a|b"},
      {".hidden", "|hidden|-"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    fname_handler h;
    EXPECT_TRUE(h.add_file_list(c.first.c_str()));
    EXPECT_EQ(entries_of(h), std::vector<std::string>{c.second});
  }
}

// Words without a usable name are passed over silently. The call still returns true; the false
// result here belongs to the NULL list.
TEST_F(FnameHandlerTest, NullListAndTokensWithoutName) {
  fname_handler h;
  EXPECT_FALSE(h.add_file_list(nullptr));
  EXPECT_TRUE(h.add_file_list(". .. a/.. ../.. x.c ..."));
  EXPECT_EQ(entries_of(h), std::vector<std::string>{"./|x|c"});
}

TEST_F(FnameHandlerTest, DirectoryAndWildcardExpansion) {
  fs::create_directories("src/sub.d");
  fs::create_directories("src/sub");
  write_file("src/a.c", "");
  write_file("src/b.h", "");
  write_file("src/c.c", "");
  write_file("src/noext", "");

  fname_handler all;
  EXPECT_TRUE(all.add_file_list("src/"));
  EXPECT_EQ(entry_set(all), (std::set<std::string>{"./src/|a|c", "./src/|b|h", "./src/|c|c",
                                                   "./src/|noext|-"}));

  fname_handler star;
  EXPECT_TRUE(star.add_file_list("src/*"));
  EXPECT_EQ(entry_set(star), entry_set(all));

  fname_handler c_only;
  EXPECT_TRUE(c_only.add_file_list("src/*.c"));
  EXPECT_EQ(entry_set(c_only), (std::set<std::string>{"./src/|a|c", "./src/|c|c"}));
}

// add_file reports the refusal of an existing directory, while add_file_list returns true with
// nothing added. A caller cannot read from the list result whether the table grew.
TEST_F(FnameHandlerTest, DirectoryNamedAsFileIsNotAdded) {
  fs::create_directories("lib.d");
  fname_handler h;
  EXPECT_FALSE(h.add_file("./", "lib", "d"));
  EXPECT_TRUE(h.add_file_list("lib.d"));
  EXPECT_TRUE(entries_of(h).empty());
}

// An entry is identified by name and extension without its directory, so "b/x.c" and "x.c" are
// dropped after "a/x.c". A missing extension is a value of its own: "x" is kept beside "x.c", and
// a second "x" with a NULL extension is then refused.
TEST_F(FnameHandlerTest, SameNameAndExtensionKeepsTheFirst) {
  fname_handler h;
  h.add_file_list("a/x.c b/x.c x x.c");
  EXPECT_EQ(entries_of(h), (std::vector<std::string>{"./a/|x|c", "./|x|-"}));
  EXPECT_FALSE(h.add_file("./c/", "x", "c"));
  EXPECT_FALSE(h.add_file("./c/", "x", nullptr));
  EXPECT_TRUE(h.add_file("./c/", "x", "h"));
}

TEST_F(FnameHandlerTest, GettersAndCursor) {
  fname_handler h;
  // The table is a.c, b and c.h at indexes 0, 1 and 2. None of these files exists on disk, and
  // they are added all the same.
  h.add_file_list("a.c b c.h");
  EXPECT_EQ(take(h.get_name_idx(-1)), "<NULL>");
  EXPECT_EQ(take(h.get_name_idx(3)), "<NULL>");
  EXPECT_EQ(take(h.get_ext_idx(1)), "<NULL>");
  EXPECT_EQ(take(h.get_path_idx(2)), "./");

  // Each "next" getter moves the cursor only when it returns a value. The cursor goes from 0 to 1
  // after "a", stays at 1 for the two missing extensions, reaches 2 after "b" and 3 after the
  // path, which is behind the end.
  h.set_name_idx(0);
  EXPECT_EQ(take(h.get_name_next()), "a");
  EXPECT_EQ(take(h.get_ext_next()), "<NULL>");  // b has no extension ...
  EXPECT_EQ(take(h.get_ext_next()), "<NULL>");
  EXPECT_EQ(take(h.get_name_next()), "b");  // ... and the cursor stayed on it
  EXPECT_EQ(take(h.get_path_next()), "./");  // one cursor for all three: c.h
  EXPECT_EQ(take(h.get_ext_next()), "<NULL>");
  EXPECT_EQ(take(h.get_name_next()), "<NULL>");
  // Each of the three set functions moves the same cursor, so the name getters would continue from
  // here as well.
  h.set_ext_idx(2);
  EXPECT_EQ(take(h.get_ext_next()), "h");

  // From -2, two steps would reach index 0. The third call returns NULL too, so failed calls do
  // not move the cursor up to valid entries.
  h.set_path_idx(-2);
  EXPECT_EQ(take(h.get_name_next()), "<NULL>");
  EXPECT_EQ(take(h.get_ext_next()), "<NULL>");
  EXPECT_EQ(take(h.get_path_next()), "<NULL>");
  h.set_ext_idx(0);
  EXPECT_EQ(take(h.get_ext_next()), "c");
}

TEST_F(FnameHandlerTest, PrintFileList) {
  fname_handler h;
  h.add_file_list("a.c /abs/b");
  testing::internal::CaptureStdout();
  h.print_file_list();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "./ :: a :: c\n/abs/ :: b\n");
}

TEST_F(FnameHandlerTest, LongDirectoriesAreKeptWhole) {
  const std::string deep = long_relative_path(12, 50);  // about 600 characters
  // This guards the purpose of the test: with a shorter path it would pass without trying
  // directories beyond 499 characters.
  ASSERT_GT(deep.size(), 499u);
  fs::create_directories(deep);
  write_file(deep + "/f.c", "");
  write_file(deep + "/g.h", "");

  fname_handler h;
  h.add_file_list((deep + "/").c_str());
  EXPECT_EQ(entry_set(h), (std::set<std::string>{"./" + deep + "/|f|c", "./" + deep + "/|g|h"}));

  // No usual file system holds a name of 600 characters, but add_file does not need the file to
  // exist.
  const std::string longname(600, 'n');
  fname_handler one;
  EXPECT_TRUE(one.add_file("./", longname.c_str(), "c"));
  EXPECT_EQ(take(one.get_name_idx(0)), longname);
}

TEST_F(FnameHandlerTest, FullTableEndsProgram) {
  // EXPECT_EXIT runs this in a child process, and the exit status tells where it ended: 3 for an
  // entry refused too early, 0 if the extra entry did not end the program. Status 1 together with
  // the message is the expected end.
  auto fill = [] {
    fname_handler h;
    for (int i = 0; i < fname_handler::max_files; ++i)
      if (!h.add_file("./", ("f" + std::to_string(i)).c_str(), "c")) std::exit(3);
    h.add_file("./", "one_more", "c");
    std::exit(0);
  };
  EXPECT_EXIT(fill(), ::testing::ExitedWithCode(1), "fname_handler: table full \\(150 files\\)");
}

// The search for duplicates comes before the check for room. Adding "f7" to a table that already
// holds f0 up to the last index therefore returns false instead of ending the program.
TEST_F(FnameHandlerTest, FullTableStillRefusesDuplicates) {
  fname_handler h;
  for (int i = 0; i < fname_handler::max_files; ++i)
    ASSERT_TRUE(h.add_file("./", ("f" + std::to_string(i)).c_str(), nullptr));
  EXPECT_FALSE(h.add_file("./other/", "f7", nullptr));
}

TEST_F(FnameHandlerTest, UnreadableWildcardDirectoryEndsProgram) {
  // Expanding a directory needs to read it, so a missing one ends the program, whereas a plain
  // file name that does not exist is simply added. Reaching exit(0) makes the test fail.
  auto expand = [] {
    fname_handler h;
    h.add_file_list("missing/");
    std::exit(0);
  };
  EXPECT_EXIT(expand(), ::testing::ExitedWithCode(1),
              "fname_handler: cannot open directory \"\\./missing/\"");
}

// Name and directory are required, while a NULL extension is a legal way to say that there is
// none.
TEST_F(FnameHandlerTest, EntryWithoutNameOrDirectoryEndsProgram) {
  auto add_without_path = [] {
    fname_handler h;
    h.add_file(nullptr, "x", nullptr);
    std::exit(0);
  };
  EXPECT_EXIT(add_without_path(), ::testing::ExitedWithCode(1), "needs a name and a directory");
  auto add_without_name = [] {
    fname_handler h;
    h.add_file("./", nullptr, "c");
    std::exit(0);
  };
  EXPECT_EXIT(add_without_name(), ::testing::ExitedWithCode(1), "needs a name and a directory");
}

// ------------------------------------------------------------------- makepath

using MakepathTest = TempDirTest;

TEST_F(MakepathTest, CreatesEveryComponent) {
  // The result counts path components, not directories created. The doubled and the trailing slash
  // add nothing, so "a//b/" gives 2.
  EXPECT_EQ(makepath("a//b/"), 2);
  EXPECT_TRUE(fs::is_directory("a/b"));

  const std::string abs = (dir_ / "p" / "q").string();
  fs::create_directory(dir_ / "p");  // exists already: passed over
  // The depth of the temporary directory differs between machines, so the expected count comes
  // from splitting the same path at its slashes.
  EXPECT_EQ(makepath(abs.c_str()), static_cast<int>(StrDelim(abs, "/").get_num_of_token()));
  EXPECT_TRUE(fs::is_directory(abs));

  EXPECT_EQ(makepath(""), 0);
  EXPECT_EQ(makepath("/"), 0);
}

// Nothing can be created below a regular file, yet the result is still 3. Callers cannot take it
// as a sign of success and have to check for the directory themselves.
TEST_F(MakepathTest, PassesOverFailures) {
  write_file("file", "x");
  EXPECT_EQ(makepath("file/sub/deeper"), 3);
  EXPECT_EQ(read_file("file"), "x");
  EXPECT_FALSE(fs::exists("file/sub"));
}

TEST_F(MakepathTest, CreatesLongPathsWhole) {
  const std::string deep = long_relative_path(12, 50);
  ASSERT_GT(deep.size(), 499u);
  EXPECT_EQ(makepath(deep.c_str()), 12);
  EXPECT_TRUE(fs::is_directory(deep));
  // Nothing but the path itself was made.
  int dirs = 0;
  // Walking the whole tree finds stray directories that a path cut off at some length would leave
  // behind, which is_directory alone would miss.
  for (auto it = fs::recursive_directory_iterator("."); it != fs::recursive_directory_iterator(); ++it)
    ++dirs;
  EXPECT_EQ(dirs, 12);
}

// A NULL path ends in abort(), not in exit status 1 as with the fname_handler errors, so the test
// expects a signal. GoogleTest runs suites whose names end in DeathTest before the others.
TEST(MakepathDeathTest, NullPathAborts) {
  EXPECT_EXIT(makepath(nullptr), ::testing::KilledBySignal(SIGABRT), "makepath: called with a NULL path");
}

// ---------------------------------------------------------------- copy functions

using CopyTest = TempDirTest;

// A map from relative path to content ("<dir>" for a directory) of a tree.
std::map<std::string, std::string> tree_of(const fs::path& root) {
  // Keys are relative to the root, so trees at different places compare equal when their contents
  // match. The iterator does not enter links to directories, but is_directory follows them, so
  // such a link appears as one "<dir>" entry.
  std::map<std::string, std::string> tree;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    std::string rel = fs::relative(it->path(), root).string();
    tree[rel] = it->is_directory() ? "<dir>" : read_file(it->path());
  }
  return tree;
}

// This makes six entries: two nested directories and four files, one of them empty.
void make_sample_tree(const fs::path& root) {
  fs::create_directories(root / "sub" / "deeper");
  write_file(root / "top.c", "int top;\n");
  write_file(root / "sub" / "mid.h", "#define MID 1\n");
  write_file(root / "sub" / "deeper" / "low.txt", std::string(1000, 'z'));
  write_file(root / "empty", "");
}

TEST_F(CopyTest, CopydirCopiesTreeWithOrWithoutSlash) {
  make_sample_tree("src");
  copydir("src", "d1");
  copydir("src/", "d2/");
  EXPECT_EQ(tree_of("d1"), tree_of("src"));
  EXPECT_EQ(tree_of("d2"), tree_of("src"));
  // Two empty trees would also compare equal; the count shows that there was something to copy.
  EXPECT_EQ(tree_of("src").size(), 6u);
}

// The old file has 5000 bytes and the new one 14. Without truncation the rest of the old content
// would remain behind the copied text. The existing directory "dst/sub" is reused.
TEST_F(CopyTest, CopydirOverwritesLongerFilesExactly) {
  make_sample_tree("src");
  fs::create_directories("dst/sub");
  write_file("dst/sub/mid.h", std::string(5000, 'o'));
  copydir("src", "dst");
  EXPECT_EQ(read_file("dst/sub/mid.h"), "#define MID 1\n");
}

TEST_F(CopyTest, CopydirMissingSourceStillCreatesDest) {
  copydir("nothing", "dst");
  EXPECT_TRUE(fs::is_directory("dst"));
  EXPECT_TRUE(fs::is_empty("dst"));
  // A NULL on either side makes the call do nothing, so not even the destination "x" is created.
  copydir(nullptr, "x");
  copydir("dst", nullptr);
  EXPECT_FALSE(fs::exists("x"));
}

TEST_F(CopyTest, CopydirFollowsLinksButNotIntoAncestors) {
  make_sample_tree("src");
  fs::create_directories("other");
  write_file("other/o.c", "o");
  // A relative link is resolved from the directory that holds it, so "../other" means the
  // directory beside src.
  fs::create_directory_symlink("../other", "src/linked");
  fs::create_directory_symlink("..", "src/sub/up");          // link to src
  fs::create_directory_symlink(".", "src/sub/deeper/self");  // link to itself
  fs::create_directory_symlink(fs::absolute("."), "src/root");  // link above src
  copydir("src", "dst");

  EXPECT_EQ(read_file("dst/linked/o.c"), "o");
  // The link's target is copied as a real directory, so the copy does not depend on the original.
  EXPECT_FALSE(fs::is_symlink("dst/linked"));
  EXPECT_EQ(read_file("dst/sub/deeper/low.txt"), std::string(1000, 'z'));
  EXPECT_FALSE(fs::exists("dst/sub/up"));
  EXPECT_FALSE(fs::exists("dst/sub/deeper/self"));
  // The link above src is copied once, without its own repeat of src and
  // without the destination.
  EXPECT_EQ(read_file("dst/root/other/o.c"), "o");
  EXPECT_FALSE(fs::exists("dst/root/src"));
  EXPECT_FALSE(fs::exists("dst/root/dst"));
}

// The destination appears inside the tree being read. It has to be left out of the copy, or "copy"
// would be copied into itself again and again. The snapshot is taken first because src itself
// gains an entry.
TEST_F(CopyTest, CopydirIntoItsOwnSubdirectory) {
  make_sample_tree("src");
  const auto before = tree_of("src");
  copydir("src", "src/copy");
  auto copied = tree_of("src/copy");
  EXPECT_EQ(copied, before);
  EXPECT_FALSE(fs::exists("src/copy/copy"));
}

// The same directory is given by the same text, by another spelling and through a link. Comparing
// the two path strings would miss the last two, and opening a file for writing onto itself would
// empty it before it was read.
TEST_F(CopyTest, CopydirOntoItselfChangesNothing) {
  make_sample_tree("src");
  const auto before = tree_of("src");
  copydir("src", "src");
  copydir("src", "./src/");
  fs::create_directory_symlink("src", "alias");
  copydir("src", "alias");
  EXPECT_EQ(tree_of("src"), before);
}

TEST_F(CopyTest, CopydirLongPaths) {
  const std::string deep = long_relative_path(12, 50);
  fs::create_directories("src/" + deep);
  write_file("src/" + deep + "/leaf.c", "leaf");
  copydir("src", "dst");
  EXPECT_EQ(read_file("dst/" + deep + "/leaf.c"), "leaf");
}

// Subdirectories are not entered and not created, unlike with copydir. The destination directory
// itself is made when it is missing.
TEST_F(CopyTest, CopypathCopiesOnlyFiles) {
  make_sample_tree("src");
  copypath("src", "dst");
  EXPECT_EQ(tree_of("dst"), (std::map<std::string, std::string>{{"top.c", "int top;\n"}, {"empty", ""}}));
}

TEST_F(CopyTest, CopyfileReplacesContent) {
  const std::string big(100000, 'b');
  write_file("src", big);
  // The old content is longer than the new, so bytes left at the end would show up in the
  // comparison.
  write_file("dst", std::string(200000, 'x'));
  copyfile("src", "dst");
  EXPECT_EQ(read_file("dst"), big);
  copyfile("src", "new");
  EXPECT_EQ(read_file("new"), big);
}

TEST_F(CopyTest, CopyfileMissingSource) {
  write_file("dst", "keep");
  copyfile("missing", "dst");
  EXPECT_EQ(read_file("dst"), "keep");
  copyfile("missing", "created");
  // read_file gives "" for a missing file too, so this check is what proves that an empty file was
  // created.
  EXPECT_TRUE(fs::exists("created"));
  EXPECT_EQ(read_file("created"), "");
}

// Source and destination are one file under several names. A hard link is no link that can be
// resolved to another path, so comparing resolved paths would not find it; it shares just the
// file's identity on disk. Opening the destination for writing before noticing this would lose the
// content.
TEST_F(CopyTest, CopyfileOntoItselfKeepsContent) {
  write_file("f", "precious");
  fs::create_symlink("f", "link");
  fs::create_hard_link("f", "hard");
  copyfile("f", "f");
  copyfile("f", "./f");
  copyfile("f", "link");
  copyfile("link", "f");
  copyfile("hard", "f");
  EXPECT_EQ(read_file("f"), "precious");
}

// The first argument is read and the second one grows; a missing destination is created. A missing
// source leaves the destination unchanged.
TEST_F(CopyTest, AddToFileAppends) {
  write_file("a", "first,");
  write_file("b", "second");
  addToFile("b", "a");
  EXPECT_EQ(read_file("a"), "first,second");
  addToFile("b", "new");
  EXPECT_EQ(read_file("new"), "second");
  addToFile("missing", "a");
  EXPECT_EQ(read_file("a"), "first,second");
}

// Reading until the end of a file that grows by its own output would never stop, so each call may
// append only what was there at its start: 3 characters become 6, and then 12 through the link.
TEST_F(CopyTest, AddToFileOntoItselfAppendsOnce) {
  write_file("a", "abc");
  fs::create_symlink("a", "link");
  addToFile("a", "a");
  EXPECT_EQ(read_file("a"), "abcabc");
  addToFile("link", "a");
  EXPECT_EQ(read_file("a"), "abcabcabcabc");
}

// ------------------------------------------------------------------ conversion

TEST(ConvertTest, Int) {
  // Leading white space and a sign are accepted, and reading stops at the first character that is
  // no decimal digit, so "0x10" gives 0. Values out of range stop at INT_MAX or INT_MIN. The
  // longest ones exceed even 64 bits, so converting through a wider integer alone would not do.
  const std::vector<std::pair<const char*, int>> cases = {
      {"42abc", 42},
      {" -7", -7},
      {"\t+12", 12},
      {"abc", 0},
      {"", 0},
      {nullptr, 0},
      {"2147483647", INT_MAX},
      {"2147483648", INT_MAX},
      {"-2147483648", INT_MIN},
      {"-2147483649", INT_MIN},
      {"99999999999999999999999", INT_MAX},
      {"-99999999999999999999999", INT_MIN},
      {"0x10", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first == nullptr ? "NULL" : c.first);
    EXPECT_EQ(cvt_str_int(c.first), c.second);
  }
}

TEST(ConvertTest, Float) {
  EXPECT_FLOAT_EQ(cvt_str_float("2.5"), 2.5f);
  EXPECT_FLOAT_EQ(cvt_str_float("  -1.25x"), -1.25f);
  EXPECT_FLOAT_EQ(cvt_str_float("1e3"), 1000.0f);
  EXPECT_FLOAT_EQ(cvt_str_float("abc"), 0.0f);
  EXPECT_FLOAT_EQ(cvt_str_float(nullptr), 0.0f);
  // Unlike the integer conversion, a value too large for float is not held at the largest finite
  // one: 1e99 is far above about 3.4e38 and becomes infinity.
  EXPECT_TRUE(std::isinf(cvt_str_float("1e99")));
}

}  // namespace

// Blanks, quotes, and characters special to make or the shell are refused, and so are bytes
// outside ASCII. A leading '-' is refused because a command would take the name as an option; in
// "lib/-x.c" it is harmless, since the word begins with "lib". Empty, "." and ".." components are
// refused at any place in the path.
TEST(PlainFileNameTest, OnlyNamesMakeAndTheShellTakeLiterally) {
  struct Case { const char* name; bool plain; };
  const Case cases[] = {
      {"main.c", true},       {"crc_32.c", true},    {"a-b+c.h", true},
      {".hidden.c", true},    {"", false},           {"-x.c", false},
      {"a b.c", false},       {"a;date.c", false},   {"$(x).c", false},
      {"`x`.c", false},       {"a#b.c", false},      {"a<b.c", false},
      {"a&b.c", false},       {"a\\b.c", false},     {"a\tb.c", false},
      {"a\nb.c", false},      {"a'b.c", false},      {"a\"b.c", false},
      {"a*.c", false},        {"\xc3\xa9.c", false},
      // Folders below the list's own: never out of it, never absolute.
      {"lib/util.c", true},   {"a/b-c/d.c", true},   {"lib/-x.c", true},
      {"../x.c", false},      {"../../x.c", false},  {"lib/../x.c", false},
      {"./a.c", false},       {"lib/./a.c", false},  {"/abs.c", false},
      {"a//b.c", false},      {"lib/", false},       {"lib/..", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(is_plain_file_name(c.name), c.plain) << c.name;
}

// The words of an option list as the shell hands them to the compiler:
// quotes and escaping backslashes gone, every other character as written.
TEST(OptionWordsTest, WordsAreWhatTheShellHandsTheCompiler) {
  struct Case { const char* list; std::vector<std::string> words; };
  const Case cases[] = {
      {"-O2  -Wall\t-g", {"-O2", "-Wall", "-g"}},
      {"-I'my dir' -DV='6*7'", {"-Imy dir", "-DV=6*7"}},
      {"-Imy\\ dir -DS=a\\\\b", {"-Imy dir", "-DS=a\\b"}},
      {"'-DS=a\\b'", {"-DS=a\\b"}},
      // Within double quotes a backslash escapes only \" \\ \$ and \`.
      {"\"-DS=a\\\\b\"", {"-DS=a\\b"}},
      {"\"-DQ=\\\"x\\\"\" \"-DD=\\$HOME\" \"-DB=\\`\"", {"-DQ=\"x\"", "-DD=$HOME", "-DB=`"}},
      {"\"-DN=a\\nb\"", {"-DN=a\\nb"}},
      {"-D\"A B\"'C D'E", {"-DA BC DE"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> words;
    // An empty result means that the list was split without an error; the words themselves come
    // back through the second argument.
    EXPECT_EQ(option_words(c.list, words), "") << c.list;
    EXPECT_EQ(words, c.words) << c.list;
  }
}
