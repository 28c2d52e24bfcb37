// Processing-unit model selection: the database file, the failures with
// their exact output and status, the choice of scheduler, and the cache of
// models by PE category and type.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "InstSched.h"
#include "PumManager.h"
#include "velmar_test_support.h"

namespace {

namespace fs = std::filesystem;

const std::string kDb = std::string(KIV_TEST_DATA) + "/velmar/db";
const std::string kInvalid = "Model for Processing Unit is not valid. Check your DB xml\n";

// Points KIV_DB_ROOT at a database for the life of the object.
class DbRoot {
 public:
  explicit DbRoot(const std::string& root) { setenv("KIV_DB_ROOT", root.c_str(), 1); }
  ~DbRoot() { unsetenv("KIV_DB_ROOT"); }
};

// What get_pum prints before it ends the run with status 1.
std::string failure_of(const std::string& type, const std::string& lines) {
  return "Processing Element Type :: " + type + "\n" + lines;
}

TEST(PumManager, TheDatabaseThatDoesNotLoad) {
  {
    DbRoot root("/no/such/db");
    EXPECT_RUN_ENDS(PumManager(), "Fail to load KIV DB :: /no/such/db/kiv.qob\n");
  }
  // An empty root is no root: the default file, not "/kiv.qob".
  DbRoot empty("");
  EXPECT_EQ(get_db_root_file(), KIV_DB_DEFAULT_FILE);
  EXPECT_RUN_ENDS(PumManager(), "Fail to load KIV DB :: " KIV_DB_DEFAULT_FILE "\n");
}

TEST(PumManager, Failures) {
  DbRoot root(kDb);
  const std::string dir = kDb + "/pe/processor/";
  const std::string unavailable = "PUM is not available\nCategory is ";
  struct Case {
    const char* category;
    const char* type;
    std::string printed;
  } cases[] = {
      {"PROCESSOR", "", kInvalid},
      {"PROCESSOR", "NONE",
       "Invalid DB filename for pum\n" + unavailable + "PROCESSOR\nType is NONE\nDB for pum is \n"},
      {"PROCESSOR", "DIRFILE",
       "Invalid DB filename for pum\n" + unavailable + "PROCESSOR\nType is DIRFILE\nDB for pum is " +
           dir + "dirfile/estimation.qob\n"},
      {"PROCESSOR", "BADSYNTAX",
       "Error in pum\nPlease check your db xml for pum\n" + unavailable +
           "PROCESSOR\nType is BADSYNTAX\nDB for pum is " + dir + "badsyntax/estimation.qob\n"},
      {"PROCESSOR", "NOMATCH", "No matching pum\n"},
      {"PROCESSOR", "LOWER", "Not supported scheduling algorithm\n"},
      {"PROCESSOR", "NOEXEC", kInvalid + "NOEXEC: PROCUNIT: no EXECMODEL\n"},
      {"PROCESSOR", "NOSCHED", kInvalid + "NOSCHED: EXECMODEL: no sched\n"},
  };
  PumManager manager;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_RUN_ENDS(manager.get_pum(c.category, c.type), failure_of(c.type, c.printed));
  }
}

TEST(PumManager, SchedulersAndTheFirstMatchingEntry) {
  DbRoot root(kDb);
  PumManager manager;
  ProcUnitModel* cpu = nullptr;
  EXPECT_EQ(velmar_test::stdout_of([&] { cpu = manager.get_pum("PROCESSOR", "CPU"); }),
            "Processing Element Type :: CPU\nOperation Scheduling :: Pipeline\n");
  // The PROCUNIT without type is passed over; of two CPU entries the first counts.
  EXPECT_NE(dynamic_cast<PipelineScheduler*>(cpu), nullptr);
  ProcUnitModel* hw = nullptr;
  EXPECT_EQ(velmar_test::stdout_of([&] { hw = manager.get_pum("CUSTOMHW", "CPU"); }),
            "Processing Element Type :: CPU\nOperation Scheduling :: List scheduling\n");
  EXPECT_NE(dynamic_cast<ListScheduler*>(hw), nullptr);
  EXPECT_NE(hw, cpu);  // another category, another model file
  EXPECT_EQ(manager.get_proc_unit("PROCESSOR", ""), nullptr);
}

// A model is built once per category and type: the second request reads no
// file, so it is served after the file is gone.
TEST(PumManager, ModelsAreKeptPerCategoryAndType) {
  const fs::path copy = fs::path(testing::TempDir()) / "velmar_pum_cache_db";
  fs::remove_all(copy);
  fs::copy(kDb, copy, fs::copy_options::recursive);
  DbRoot root(copy);
  PumManager manager;
  ProcUnitModel* first = nullptr;
  velmar_test::stdout_of([&] { first = manager.get_pum("PROCESSOR", "CPU"); });
  ASSERT_TRUE(fs::remove(copy / "pe/processor/cpu/estimation.qob"));
  ProcUnitModel* again = nullptr;
  EXPECT_EQ(velmar_test::stdout_of([&] { again = manager.get_pum("PROCESSOR", "CPU"); }),
            "Processing Element Type :: CPU\n");
  EXPECT_EQ(again, first);
  // The same type in another category has a model file of its own.
  ProcUnitModel* hw = nullptr;
  velmar_test::stdout_of([&] { hw = manager.get_pum("CUSTOMHW", "CPU"); });
  EXPECT_NE(hw, first);
  EXPECT_EQ(velmar_test::stdout_of([&] { manager.get_pum("CUSTOMHW", "CPU"); }),
            "Processing Element Type :: CPU\n");
  fs::remove_all(copy);
}

// The bundled database's processors, selected and configured.
TEST(PumManager, BundledModels) {
  DbRoot root(KIV_SOURCE_DIR "/db");
  PumManager manager;
  auto pe = velmar_test::pe_with("8K", "8K");
  ProcUnitModel* softcpu = nullptr;
  ProcUnitModel* hwacc = nullptr;
  velmar_test::stdout_of([&] {
    softcpu = manager.get_pum("PROCESSOR", "SOFTCPU");
    hwacc = manager.get_pum("CUSTOMHW", "HWACC");
    softcpu->setup_proc_unit_conf(pe.get(), 0);
    hwacc->setup_proc_unit_conf(pe.get(), 0);
  });
  EXPECT_NE(dynamic_cast<PipelineScheduler*>(softcpu), nullptr);
  EXPECT_NE(dynamic_cast<ListScheduler*>(hwacc), nullptr);
}

}  // namespace
