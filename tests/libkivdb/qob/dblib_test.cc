// The component database tree: loading and every result code, the lookups,
// kinds and parent chains, messages, and the choice of the root file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dblib.h"

namespace {

const std::string kData = std::string(KIV_TEST_DATA) + "/qob/";
// Has no trailing slash, unlike its neighbours: expected directories are built as kTree + "/pe",
// and the bare name also serves as a directory passed where a file is wanted.
const std::string kTree = kData + "tree";
const std::string kBroken = kData + "broken/";

// The outcome of one load: its result code and whatever it printed to stderr meanwhile.
struct Load {
  unsigned result;
  std::string diagnostics;
};

template <class Node>
Load load(Node& node, const std::string& file) {
  // Works for a node of any level that has load_from_disk. Only one stderr capture may be open at
  // a time, so this must not be called inside another one. The file is a std::string and cannot be
  // null; tests of a null name call load_from_disk directly.
  testing::internal::CaptureStderr();
  Load l;
  l.result = node.load_from_disk(file.c_str());
  l.diagnostics = testing::internal::GetCapturedStderr();
  return l;
}

// Copies the ids in list order, so one comparison checks both the content and the order of a list.
std::vector<std::string> ids(std::vector<DBComponent*>* list) {
  std::vector<std::string> out;
  for (DBComponent* c : *list) out.push_back(c->get_id());
  return out;
}

// Gives each test its own freshly loaded copy of the good tree, so a test may close or reload top
// without disturbing the others.
class LoadedTree : public testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so the bodies can rely on a complete
  // tree.
  void SetUp() override { ASSERT_EQ(load(top, kTree + "/kiv.qob").result, 0u); }

  // Returns null for an unknown id. The tests use the result unchecked, so they must ask for one
  // of the five ids in the root file: PE, COMM, SW, MEM or WEIRD.
  DBComponent* component(const std::string& id) {
    for (DBComponent* c : *top.get_component_list())
      if (c->get_id() == id) return c;
    return nullptr;
  }

  DBTop top;
};

TEST(DBLoad, NullNameGivesThree) {
  DBTop top;
  EXPECT_EQ(top.load_from_disk(nullptr), KIV_DB_ERROR_INVALID_DB_NAME);
  EXPECT_STREQ(top.get_dberror_msg(3), "Database Error #3: Database file name is not set");
}

TEST(DBLoad, FilesThatCannotBeOpenedGiveOneAndChangeNothing) {
  DBTop top;
  // The good tree is loaded first so that a failed load has something to spoil. All five names are
  // then tried on this same top, which must keep its id and its 5 components throughout.
  ASSERT_EQ(load(top, kTree + "/kiv.qob").result, 0u);
  // The names cover a missing file, an empty name, a directory with and without a slash, and a
  // file name with a slash behind it. On Linux fopen can open a directory for reading, so a null
  // check on its result would not be enough to give code 1 for the bare directory.
  for (const std::string& name :
       {kData + "no-such-file.qob", std::string(""), kTree + "/", kTree, kData + "canonical.qob/"}) {
    SCOPED_TRACE(name);
    Load l = load(top, name);
    EXPECT_EQ(l.result, KIV_DB_ERROR_FAIL_FOPEN);
    EXPECT_EQ(l.diagnostics, "");
    EXPECT_EQ(top.get_id(), "root");
    EXPECT_EQ(top.get_component_list()->size(), 5u);
  }
}

TEST(DBLoad, SyntaxErrorGivesTwoAndTheNextLoadIsClean) {
  DBTop top;
  Load bad = load(top, kBroken + "syntax_error.qob");
  EXPECT_EQ(bad.result, KIV_DB_ERROR_INVALID_XML);
  EXPECT_EQ(bad.diagnostics, "ERROR: syntax error at symbol \">\" on line 2\n");
  // After the syntax error a different object is loaded first and then the one that failed, so
  // neither shared parser state nor state left in the node may survive the error.
  DBTop other;
  EXPECT_EQ(load(other, kTree + "/kiv.qob").result, 0u);
  Load again = load(top, kTree + "/kiv.qob");
  EXPECT_EQ(again.result, 0u);
  EXPECT_EQ(again.diagnostics, "");
}

TEST(DBLoad, FileWithoutComponentsFollowsNoOtherEntries) {
  DBTop top;
  EXPECT_EQ(load(top, kBroken + "no_components.qob").result, 0u);
  EXPECT_EQ(top.get_id(), "lonely");
  EXPECT_TRUE(top.get_component_list()->empty());
}

TEST(DBLoad, MissingComponentKeepsTheOnesBeforeIt) {
  DBTop top;
  // A failed load is not rolled back: A stays in the list although the result is an error. Callers
  // have to go by the result code, not by whether the list has entries.
  EXPECT_EQ(load(top, kBroken + "missing_component/kiv.qob").result,
            KIV_DB_ERROR_INVALID_COMPONENTS);
  EXPECT_EQ(ids(top.get_component_list()), std::vector<std::string>{"A"});
}

TEST(DBLoad, RejectedChildFileCountsItsOwnLines) {
  DBTop top;
  // The syntax error is in the child's file, so the message counts lines there, while the caller
  // gets the code for bad components and not the one for bad XML.
  Load l = load(top, kBroken + "bad_child/kiv.qob");
  EXPECT_EQ(l.result, KIV_DB_ERROR_INVALID_COMPONENTS);
  EXPECT_EQ(l.diagnostics, "ERROR: syntax error at symbol \"directory\" on line 1\n");
}

TEST(DBLoad, EntryWithoutDirectoryFailsItsChild) {
  DBTop top;
  EXPECT_EQ(load(top, kBroken + "no_directory/kiv.qob").result,
            KIV_DB_ERROR_INVALID_COMPONENTS);
  EXPECT_TRUE(top.get_component_list()->empty());
}

// A cross-compiler file missing deep in the tree fails every level above it
// with that level's code.
TEST(DBLoad, EachLevelGivesItsOwnCode) {
  // The directories c, g, t and x hold a component, a category, a type and a target, each with its
  // own kiv.qob. Any level can thus be loaded as a starting point, and the same missing file at
  // the bottom shows up under a different code each time.
  const std::string deep = kBroken + "deep/";
  DBTop top;
  EXPECT_EQ(load(top, deep + "kiv.qob").result, KIV_DB_ERROR_INVALID_COMPONENTS);
  DBComponent component;
  EXPECT_EQ(load(component, deep + "c/kiv.qob").result, KIV_DB_ERROR_INVALID_CATEGORIES);
  DBCategory category;
  EXPECT_EQ(load(category, deep + "c/g/kiv.qob").result, KIV_DB_ERROR_INVALID_TYPES);
  DBType type;
  EXPECT_EQ(load(type, deep + "c/g/t/kiv.qob").result, KIV_DB_ERROR_INVALID_TARGETS);
  DBTarget target;
  EXPECT_EQ(load(target, deep + "c/g/t/x/kiv.qob").result, KIV_DB_ERROR_INVALID_XCOMPS);
  ASSERT_EQ(target.get_xcomp_list()->size(), 1u);  // gcc, loaded before the failure
  EXPECT_EQ((*target.get_xcomp_list())[0]->get_id(), "gcc");
  // The parent link is already set on a child that was loaded before its sibling failed.
  EXPECT_EQ((*target.get_xcomp_list())[0]->get_parent(), &target);
  DBXcomp xcomp;
  // Loaded directly, the missing file gives the plain open error; it is the target above that
  // turns this into its own code. The same object then takes a null name and still loads a good
  // file, so failures leave it usable.
  EXPECT_EQ(load(xcomp, deep + "c/g/t/x/missing/kiv.qob").result, KIV_DB_ERROR_FAIL_FOPEN);
  EXPECT_EQ(xcomp.load_from_disk(nullptr), KIV_DB_ERROR_INVALID_DB_NAME);
  EXPECT_EQ(load(xcomp, deep + "c/g/t/x/gcc/kiv.qob").result, 0u);
  EXPECT_EQ(xcomp.get_id(), "gcc");
}

TEST(DBLoad, RootFileWithoutDirectoryPartReadsBelowTheCurrentDirectory) {
  char cwd[PATH_MAX];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(chdir(kTree.c_str()), 0);
  DBTop top;
  // The result is only stored here and checked after the old directory is restored. The current
  // directory belongs to the whole process, and a failed assertion before the restore would leave
  // later tests in the wrong place.
  const unsigned result = top.load_from_disk("kiv.qob");
  ASSERT_EQ(chdir(cwd), 0);
  ASSERT_EQ(result, 0u);
  DBComponent* pe = (*top.get_component_list())[0];
  // With no directory part in the root name, paths start with the entry's own directory: "pe", not
  // "/pe", which would point at the file system root.
  EXPECT_EQ(pe->get_directory(), "pe");
  EXPECT_EQ(top.get_pum("PROCESSOR", "MB"), "pe/proc/mb/estimation.qob");
}

TEST(DBMessages, EveryCode) {
  const std::string cannot_parse =
      ": Cannot parse database file. Please provide valid database file in Edit->Preferences";
  // Codes 0, 9 and UINT_MAX lie outside the range 1 to 8 and share the fallback text, so an
  // unknown code still yields a message.
  struct Case {
    unsigned code;
    std::string message;
  } cases[] = {
      {0, "Internal Database Error"},
      {1, "Database Error #1: Unable to open database file"},
      {2, "Database Error #2" + cannot_parse},
      {3, "Database Error #3: Database file name is not set"},
      {4, "Database Error #4" + cannot_parse},
      {5, "Database Error #5" + cannot_parse},
      {6, "Database Error #6" + cannot_parse},
      {7, "Database Error #7" + cannot_parse},
      {8, "Database Error #8" + cannot_parse},
      {9, "Internal Database Error"},
      {UINT_MAX, "Internal Database Error"},
  };
  DBTop top;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // The member function and the free function must agree, and the text must also be found in
    // DBErrMsg after the call.
    EXPECT_EQ(top.get_dberror_msg(c.code), c.message);
    EXPECT_EQ(get_dberror_msg(c.code), c.message);
    EXPECT_EQ(get_dberror_msg(c.code), DBErrMsg);
  }
  // The prefix "Database Error #4" has 17 characters and the shared ending 85, together 102: the
  // long message arrives uncut.
  EXPECT_EQ(strlen(get_dberror_msg(4)), 102u);
}

TEST(DBKinds, ComponentAndCategoryIds) {
  DBTop top;
  const char* components[] = {"PE", "COMM", "CE", "MEM", "SW", "SPEC"};
  // An id's number is its position in this list plus one, so PE is 1 and SPEC is 6, which leaves 0
  // for an unknown or null id. Matching is case-sensitive: "spec" is unknown.
  for (unsigned i = 0; i < 6; ++i) EXPECT_EQ(top.get_component_type(components[i]), i + 1);
  EXPECT_EQ(top.get_component_type("spec"), KIV_DB_COMPONENT_NONE);
  EXPECT_EQ(top.get_component_type(nullptr), 0u);
  const char* categories[] = {"PROCESSOR", "HWIP", "CUSTOMHW", "LINK",  "BUS",   "NETWORK",
                              "BRIDGE",    "TX",   "ROUTER",   "SRAM",  "BRAM",  "OS",
                              "HAL",       "XCOMP", "LIB",     "PROCESS", "STORAGE", "CHANNEL"};
  // The same rule for categories, from PROCESSOR as 1 to CHANNEL as 18. The bound is written by
  // hand and has to grow with the list, or a new entry goes unchecked.
  for (unsigned i = 0; i < 18; ++i) EXPECT_EQ(top.get_category_type(categories[i]), i + 1);
  EXPECT_EQ(top.get_category_type("CHANNEL"), KIV_DB_CATEGORY_CHANNEL);
  EXPECT_EQ(top.get_category_type("Processor"), KIV_DB_CATEGORY_NONE);
  EXPECT_EQ(top.get_category_type(nullptr), 0u);
}

// A type finds its component and category through its parents. Without any, the answers are the
// "none" values and a null category id, so nodes can be queried before they are attached to a
// tree.
TEST(DBKinds, NodesWithoutParents) {
  DBType type;
  EXPECT_FALSE(type.IsSW());
  EXPECT_EQ(type.get_kivds_type(), KIV_DB_DSTYPE_NONE);
  EXPECT_EQ(type.get_component_type(), 0u);
  EXPECT_EQ(type.get_category_type(), 0u);
  EXPECT_EQ(type.get_category_id(), nullptr);
  DBComponent component;
  EXPECT_EQ(component.get_my_type(), 0u);
  DBCategory category;
  EXPECT_EQ(category.get_my_type(), 0u);
  EXPECT_EQ(category.get_component_type(), 0u);
}

TEST_F(LoadedTree, NodesTakeTheirOwnFilesIdsAndTexts) {
  EXPECT_EQ(top.get_id(), "root");
  EXPECT_EQ(top.get_displayname(), "Test database");
  EXPECT_EQ(top.get_description(), "lookups");
  // The top keeps an empty directory of its own even though it was loaded from kTree; its children
  // carry the full path.
  EXPECT_EQ(top.get_directory(), "");
  // The list is not sorted by kind number: SW (5) stands before MEM (4).
  EXPECT_EQ(ids(top.get_component_list()),
            (std::vector<std::string>{"PE", "COMM", "SW", "MEM", "WEIRD"}));
  DBComponent* pe = component("PE");
  EXPECT_EQ(pe->get_parent(), &top);
  EXPECT_EQ(pe->get_directory(), kTree + "/pe");
  EXPECT_EQ(pe->get_displayname(), "Processing elements");
  ASSERT_EQ(pe->get_category_list()->size(), 1u);
  DBCategory* proc = (*pe->get_category_list())[0];
  EXPECT_EQ(proc->get_parent(), pe);
  EXPECT_EQ(proc->get_type_list()->size(), 2u);
}

TEST_F(LoadedTree, ModelLookups) {
  // The answers are computed while the table is built, all on the same loaded tree. A lookup that
  // finds nothing gives an empty string. UCOS occurs twice in the tree, as ucos1 with ARM and
  // ucos2 with MB, so the search must go on to the next type of that name when the first lacks the
  // target. Type T sits in a PROCESSOR category, but below WEIRD, so get_pum does not return it.
  struct Case {
    const char* what;
    std::string answer;
    std::string expected;
  } cases[] = {
      {"pum", top.get_pum("PROCESSOR", "MB"), kTree + "/pe/proc/mb/estimation.qob"},
      {"pum, second type", top.get_pum("PROCESSOR", "ARM"), kTree + "/pe/proc/arm/estimation.qob"},
      {"pum, category in another case", top.get_pum("processor", "MB"), ""},
      {"pum, type not in the category", top.get_pum("PROCESSOR", "AHB"), ""},
      {"pum, a component that is not PE", top.get_pum("PROCESSOR", "T"), ""},
      {"bus model", top.get_bus_model("BUS", "AHB"), kTree + "/comm/bus/ahb/estimation.qob"},
      {"bus model of a PE type", top.get_bus_model("PROCESSOR", "MB"), ""},
      {"rtos, first type has the target", top.get_rtos_delay_model("UCOS", "ARM"),
       kTree + "/sw/os/ucos1/arm/estimation.qob"},
      {"rtos, only a later type has the target", top.get_rtos_delay_model("UCOS", "MB"),
       kTree + "/sw/os/ucos2/mb/estimation.qob"},
      {"rtos, no type has the target", top.get_rtos_delay_model("UCOS", "PPC"), ""},
      {"rtos without a PE type", top.get_rtos_delay_model("UCOS", ""), ""},
      {"path of a type", top.get_db_path("SW", "OS", "UCOS", ""), kTree + "/sw/os/ucos1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.answer, c.expected);
  }
  // The one-argument forms give a null pointer even for types that are in the tree, unlike the
  // empty strings above, so their result must be checked before it is used as text.
  EXPECT_EQ(top.get_pum("MB"), nullptr);
  EXPECT_EQ(top.get_protocol_model("AHB"), nullptr);
}

TEST_F(LoadedTree, KindsThroughTheParentChain) {
  DBCategory* proc = (*component("PE")->get_category_list())[0];
  DBType* mb = (*proc->get_type_list())[0];
  EXPECT_EQ(component("PE")->get_my_type(), KIV_DB_COMPONENT_PE);
  EXPECT_EQ(proc->get_my_type(), KIV_DB_CATEGORY_PROCESSOR);
  EXPECT_EQ(proc->get_component_type(), KIV_DB_COMPONENT_PE);
  EXPECT_EQ(mb->get_component_type(), KIV_DB_COMPONENT_PE);
  EXPECT_EQ(mb->get_category_type(), KIV_DB_CATEGORY_PROCESSOR);
  EXPECT_STREQ(mb->get_category_id(), "PROCESSOR");
  EXPECT_FALSE(mb->IsSW());
  EXPECT_EQ(mb->get_kivds_type(), KIV_DB_DSTYPE_PE);

  // Follows the first entry at each level: component SW, its category OS, its type UCOS, and from
  // there the target ARM with its first cross compiler.
  DBType* ucos = (*(*component("SW")->get_category_list())[0]->get_type_list())[0];
  EXPECT_TRUE(ucos->IsSW());
  EXPECT_EQ(ucos->get_kivds_type(), KIV_DB_DSTYPE_SW);
  EXPECT_EQ(ucos->get_category_type(), KIV_DB_CATEGORY_OS);
  DBTarget* arm = (*ucos->get_target_list())[0];
  EXPECT_EQ(arm->get_parent(), ucos);
  EXPECT_EQ((*arm->get_xcomp_list())[0]->get_parent(), arm);

  DBType* blk = (*(*component("MEM")->get_category_list())[0]->get_type_list())[0];
  EXPECT_EQ(blk->get_kivds_type(), KIV_DB_DSTYPE_MEM);

  // WEIRD is no known component id. Its type still reports the PROCESSOR category, yet its kivds
  // type is none, so the category alone does not decide that value.
  DBComponent* weird = component("WEIRD");
  DBType* t = (*(*weird->get_category_list())[0]->get_type_list())[0];
  EXPECT_EQ(weird->get_my_type(), KIV_DB_COMPONENT_NONE);
  EXPECT_EQ(t->get_kivds_type(), KIV_DB_DSTYPE_NONE);
  EXPECT_EQ(t->get_category_type(), KIV_DB_CATEGORY_PROCESSOR);
}

TEST_F(LoadedTree, CloseAndReloadKeepEarlierNodesAlive) {
  // This pointer is held across close_db and a further load and is read after both. Closing
  // empties the list but must not destroy the nodes, since callers may still hold them.
  DBComponent* pe = component("PE");
  EXPECT_EQ(top.close_db(), 0u);
  EXPECT_TRUE(top.get_component_list()->empty());
  EXPECT_EQ(top.get_id(), "");
  EXPECT_EQ(top.get_pum("PROCESSOR", "MB"), "");
  EXPECT_EQ(pe->get_id(), "PE");
  EXPECT_EQ(pe->get_category_list()->size(), 1u);

  // Loads a different tree, and one that fails with code 4 for bad components. The old PE node
  // must keep its directory in the first tree.
  ASSERT_EQ(load(top, kBroken + "missing_component/kiv.qob").result, 4u);
  EXPECT_EQ(ids(top.get_component_list()), std::vector<std::string>{"A"});
  EXPECT_EQ(pe->get_directory(), kTree + "/pe");
}

// Loading again on the same top, with and without close_db in between,
// gives the same tree: nothing is listed twice.
TEST_F(LoadedTree, LoadingAgainGivesTheSameTree) {
  // The complete dump serves as a fingerprint of the tree, so a difference at any level it prints
  // is caught, not just one in the component list.
  testing::internal::CaptureStdout();
  top.do_check();
  const std::string first = testing::internal::GetCapturedStdout();
  // The first round loads over a tree that is still there, the second after close_db. If a load
  // appended instead of replacing, the first round would already list ten components instead of
  // five.
  for (bool close_first : {false, true}) {
    SCOPED_TRACE(close_first ? "after close_db" : "without close_db");
    if (close_first) top.close_db();
    ASSERT_EQ(load(top, kTree + "/kiv.qob").result, 0u);
    EXPECT_EQ(top.get_id(), "root");
    EXPECT_EQ(ids(top.get_component_list()),
              (std::vector<std::string>{"PE", "COMM", "SW", "MEM", "WEIRD"}));
    testing::internal::CaptureStdout();
    top.do_check();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), first);
  }
}

TEST_F(LoadedTree, DumpWalksDepthFirstWithoutRootAndCrossCompilers) {
  testing::internal::CaptureStdout();
  top.do_check();
  const std::string dump = testing::internal::GetCapturedStdout();
  // Each node takes two lines, indented by one tab per level below the components. Empty texts
  // still print their label, as PROCESSOR shows. The order PE, PROCESSOR, MB shows that the walk
  // goes down before it goes on to the next sibling.
  const std::string start =
      "directory::" + kTree + "/pe, id::PE\n"
      "displayname::Processing elements, description::\n"
      "\tdirectory::" + kTree + "/pe/proc, id::PROCESSOR\n"
      "\tdisplayname::, description::\n"
      "\t\tdirectory::" + kTree + "/pe/proc/mb, id::MB\n"
      "\t\tdisplayname::, description::soft core\n";
  EXPECT_EQ(dump.substr(0, start.size()), start);
  // Targets are the deepest level printed, with three tabs. The tree does have cross compilers
  // below them, as KindsThroughTheParentChain reads one under ARM.
  EXPECT_NE(dump.find("\t\t\tdirectory::" + kTree + "/sw/os/ucos1/arm, id::ARM\n"),
            std::string::npos);
  EXPECT_EQ(dump.find("root"), std::string::npos);
  EXPECT_EQ(dump.find("gcc"), std::string::npos);
}

// The default root file: the one the build chose, else the documented one.
#ifdef KIV_DB_DEFAULT_FILE_OF_THE_BUILD
const char kDefaultRootFile[] = KIV_DB_DEFAULT_FILE_OF_THE_BUILD;
#else
const char kDefaultRootFile[] = "/opt/kiv/db/qob.qob";
#endif

TEST(DBRootFile, FromTheEnvironmentOrTheBuildDefault) {
  // The value is copied before the first setenv, because changing the environment may invalidate
  // the pointer that getenv returned.
  const char* saved = getenv("KIV_DB_ROOT");
  const std::string old = saved ? saved : "";
  setenv("KIV_DB_ROOT", "/srv/db", 1);
  EXPECT_EQ(get_db_root_file(), "/srv/db/kiv.qob");
  // A variable that is set but empty counts as not set; otherwise the name would become
  // "/kiv.qob".
  setenv("KIV_DB_ROOT", "", 1);
  EXPECT_EQ(get_db_root_file(), kDefaultRootFile);
  unsetenv("KIV_DB_ROOT");
  EXPECT_EQ(get_db_root_file(), kDefaultRootFile);
  // If the variable was not set at the start, the unsetenv above has already restored that state.
  if (saved) setenv("KIV_DB_ROOT", old.c_str(), 1);
}

}  // namespace
