// The bundled component database: it loads, every lookup that the tools make
// for the bundled components resolves, and every model file reads cleanly.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "dblib.h"
#include "read_bus_model.h"
#include "read_model.h"
#include "read_rtos_model.h"
#include "reader_test_support.h"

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

// Reads a bus model or RTOS latency file with its reading function; the
// model when it is accepted without a diagnostic, else NULL.
template <class Model>
Model* read_cleanly(Model* (*read)(const char*), const std::string& path) {
  testing::internal::CaptureStderr();
  Model* model = read(path.c_str());
  std::string diagnostics = testing::internal::GetCapturedStderr();
  EXPECT_EQ(diagnostics, "") << path;
  if (!diagnostics.empty()) {
    delete model;
    return nullptr;
  }
  return model;
}

// The types of a category of a component of the database.
std::vector<DBType*> types_of(DBTop& db, const std::string& component, const std::string& category) {
  std::vector<DBType*> types;
  for (DBComponent* c : *db.get_component_list())
    if (c->get_id() == component)
      for (DBCategory* g : *c->get_category_list())
        if (g->get_id() == category) types.insert(types.end(), g->get_type_list()->begin(),
                                                  g->get_type_list()->end());
  return types;
}

// The operation types of the OP_LATENCY entries of a SCHED or MEM_ACCESS.
template <class Holder>
std::set<std::string> operation_types(Holder* holder) {
  std::set<std::string> types;
  for (unsigned i = 0; qob_rtos::op_latency* l = holder->get_op_latency_idx(i); ++i)
    types.insert(l->get_type());
  return types;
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

// The generator writes every bus's width, burst and parking flags from its
// bus model; each bundled model gives all 24 attributes.
TEST_F(BundledDb, EveryBusModelReadsCleanly) {
  int models = 0;
  for (DBComponent* component : *db_.get_component_list()) {
    if (component->get_id() != "COMM") continue;
    for (DBCategory* category : *component->get_category_list())
      for (DBType* type : *category->get_type_list()) {
        const std::string path = db_.get_bus_model(category->get_id(), type->get_id());
        SCOPED_TRACE(path);
        std::unique_ptr<qob_bus::bus> bus(read_cleanly(qob_bus::read_bus_model, path));
        ASSERT_NE(bus, nullptr);
        ++models;
        EXPECT_STREQ(bus->get_type(), type->get_id().c_str());
        EXPECT_NE(bus->get_data_bus_width(), nullptr);
        EXPECT_NE(bus->get_burst_mode(), nullptr);
        EXPECT_NE(bus->get_default_master(), nullptr);
        const std::string text = kiv_test::written(bus.get());
        size_t attributes = 0;
        for (size_t at = text.find(" = \""); at != std::string::npos; at = text.find(" = \"", at + 1))
          ++attributes;
        EXPECT_EQ(attributes, 24u) << text;
      }
  }
  EXPECT_EQ(models, 2);
}

// The RTOS header writer looks up the PE type, a cache configuration ("0K"
// for a PE without caches), the policy as the design API writes it in upper
// case, the operation latencies and the shared-memory latencies.
TEST_F(BundledDb, EveryRtosLatencyFileReadsCleanly) {
  int models = 0;
  for (DBType* rtos : types_of(db_, "SW", "OS"))
    for (DBTarget* target : *rtos->get_target_list()) {
      const std::string path = db_.get_rtos_delay_model(rtos->get_id(), target->get_id());
      SCOPED_TRACE(path);
      std::unique_ptr<qob_rtos::rtos_model> model(read_cleanly(qob_rtos::read_rtos_model, path));
      ASSERT_NE(model, nullptr);
      ++models;
      qob_rtos::pe* pe = nullptr;
      for (unsigned i = 0; qob_rtos::pe* p = model->get_pe_idx(i); ++i)
        if (p->get_type() == target->get_id() && pe == nullptr) pe = p;
      ASSERT_NE(pe, nullptr) << "no PE entry for " << target->get_id();
      bool without_caches = false;
      for (unsigned i = 0; qob_rtos::pe_conf* conf = pe->get_pe_conf_idx(i); ++i) {
        without_caches |= conf->get_icache_size() == "0K" && conf->get_dcache_size() == "0K";
        for (const char* policy : {"PRIORITY", "RR"}) {
          qob_rtos::sched* sched = nullptr;
          for (unsigned j = 0; qob_rtos::sched* s = conf->get_sched_idx(j); ++j)
            if (s->get_type() == policy && sched == nullptr) sched = s;
          ASSERT_NE(sched, nullptr) << policy << " in " << conf->get_icache_size();
          EXPECT_EQ(operation_types(sched), (std::set<std::string>{"CONT_SWITCH", "SEMA_P", "SEMA_V"}));
        }
      }
      EXPECT_TRUE(without_caches);
      qob_rtos::mem_access* access = pe->get_mem_access_idx(0);
      ASSERT_NE(access, nullptr);
      EXPECT_EQ(operation_types(access),
                (std::set<std::string>{"SHARED_MEM_READ", "SHARED_MEM_WRITE"}));
    }
  EXPECT_EQ(models, 1);
}

}  // namespace
