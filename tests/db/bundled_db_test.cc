// The bundled component database: it loads, every lookup that the tools make
// for the bundled components resolves, and every model file reads cleanly.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "dblib.h"
#include "read_model.h"

namespace {

const std::string kRoot = std::string(KIV_SOURCE_DIR) + "/db/";

// Reads a processing-unit model file; true when it is accepted without a
// diagnostic.
bool reads_cleanly_as_pum(const std::string& path) {
  FILE* in = fopen(path.c_str(), "r");
  if (in == nullptr) return false;
  testing::internal::CaptureStderr();
  int result = kiv_pum::read_model(in);
  std::string diagnostics = testing::internal::GetCapturedStderr();
  fclose(in);
  delete kiv_pum::procunitmodel_element;
  kiv_pum::procunitmodel_element = nullptr;
  EXPECT_EQ(diagnostics, "") << path;
  return result == 0;
}

bool exists(const std::string& path) {
  FILE* f = fopen(path.c_str(), "r");
  if (f == nullptr) return false;
  fclose(f);
  return true;
}

class BundledDb : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(db_.load_from_disk((kRoot + "kiv.qob").c_str()), 0u);
  }
  DBTop db_;
};

TEST_F(BundledDb, LookupsOfTheBundledComponents) {
  struct Case {
    const char* kind;
    const char* a;
    const char* b;
    const char* file;  // below db/
  } cases[] = {
      {"pum", "PROCESSOR", "SOFTCPU", "pe/processor/softcpu/estimation.qob"},
      {"pum", "CUSTOMHW", "HWACC", "pe/customhw/hwacc/estimation.qob"},
      {"pum", "MEMORY", "SRAM", "pe/memory/sram/estimation.qob"},
      {"bus", "BUS", "SHARED32", "comm/bus/shared32/estimation.qob"},
      {"bus", "BUS", "BURST64", "comm/bus/burst64/estimation.qob"},
      {"rtos", "TINYKERNEL", "SOFTCPU", "sw/os/tinykernel/softcpu/estimation.qob"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + c.a + " " + c.b);
    std::string kind = c.kind;
    std::string path = kind == "pum"   ? db_.get_pum(c.a, c.b)
                       : kind == "bus" ? db_.get_bus_model(c.a, c.b)
                                       : db_.get_rtos_delay_model(c.a, c.b);
    EXPECT_EQ(path, kRoot + c.file);
    EXPECT_TRUE(exists(path));
  }
}

TEST_F(BundledDb, EveryProcessingUnitModelReadsCleanly) {
  int models = 0;
  for (DBComponent* component : *db_.get_component_list()) {
    if (component->get_id() != "PE") continue;
    for (DBCategory* category : *component->get_category_list())
      for (DBType* type : *category->get_type_list()) {
        std::string path = db_.get_pum(category->get_id(), type->get_id());
        EXPECT_TRUE(reads_cleanly_as_pum(path)) << path;
        ++models;
      }
  }
  EXPECT_EQ(models, 3);
}

}  // namespace
