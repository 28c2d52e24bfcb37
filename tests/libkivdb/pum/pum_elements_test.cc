// The processing-unit model's element classes: a model holding every element
// kind with every attribute set, built in memory and written byte for byte;
// the writer's order rules, the debug dump, list capacity and deep copy.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "pum_elements.h"
#include "reader_test_support.h"

namespace {

using kiv_test::written;

using kiv_test::read_file;

// What `print` writes on standard output.
template <class F>
std::string printed(F print) {
  // The capture has to begin before the callable runs and covers standard output alone. GoogleTest
  // allows one capture of a stream at a time, so the callable must not start another.
  testing::internal::CaptureStdout();
  print();
  return testing::internal::GetCapturedStdout();
}

// A null argument leaves that attribute unset, and the writer then omits it; later tests rely on
// this. The caller holds the new element until it is added to a parent.
kiv_pum::furef* furef(const char* type, const char* quantity, const char* mode) {
  auto* f = new kiv_pum::furef;
  f->set_type(type);
  f->set_quantity(quantity);
  f->set_mode(mode);
  return f;
}

// The new element takes over the unit, so the caller must not delete it or add it to a second
// parent.
kiv_pum::stgref* stgref(const char* name, const char* flags, kiv_pum::furef* unit) {
  auto* s = new kiv_pum::stgref;
  s->set_name(name);
  s->set_flags(flags);
  s->add_furef_element(unit);
  return s;
}

kiv_pum::opermode* opermode(const char* mode, const char* oplat) {
  auto* m = new kiv_pum::opermode;
  m->set_mode(mode);
  m->set_oplat(oplat);
  return m;
}

// The unit comes without operating modes; the caller adds them, in the order in which they are to
// be written.
kiv_pum::funcunit* funcunit(const char* type, const char* quantity) {
  auto* u = new kiv_pum::funcunit;
  u->set_type(type);
  u->set_quantity(quantity);
  return u;
}

// The model of tests/data/pum/canonical.pum, built through the classes'
// own functions, children added in writer order.
kiv_pum::procunitmodel* canonical_model() {
  // Each part is built from its leaves upward. Among children of one kind the order of the add
  // calls is the order in the file, so swapping Add and FDiv would break the byte comparison.
  auto* exec = new kiv_pum::execmodel;
  exec->set_sched("PIPELINE");
  auto* add = new kiv_pum::operation;
  add->set_name("Add");
  add->set_var_type("int");
  // Stage, unit and mode are given as plain strings. "EX", "ALU" and "DEFAULT" appear again in the
  // pipeline and the functional units below, but no call here links the two, so a renamed unit has
  // to be changed in both places.
  add->add_stgref_element(stgref("EX", "DEMAND", furef("ALU", "1", "DEFAULT")));
  add->add_stgref_element(stgref("WB", "COMMIT", furef("REGFILE", "1", "WRITE")));
  exec->add_operation_element(add);
  auto* fdiv = new kiv_pum::operation;
  fdiv->set_name("FDiv");
  fdiv->set_var_type("double");
  fdiv->add_stgref_element(stgref("EX", "BOTH", furef("FPU", "1", "DIV")));
  fdiv->add_stgref_element(stgref("WB", "COMMIT", furef("REGFILE", "1", "WRITE")));
  exec->add_operation_element(fdiv);

  // Numbers are stored as text and written back unchanged. "0.9" and "0.90" would therefore give
  // different files, and the values here must be spelled as in the canonical file.
  auto* cache = new kiv_pum::cache;
  cache->set_policy("WRITE_BACK");
  cache->set_i_cache_delay("2");
  cache->set_d_cache_delay("3");
  auto* i8 = new kiv_pum::instcache;
  i8->set_i_cache_size("8K");
  i8->set_i_cache_ratio("0.95");
  cache->add_instcache_element(i8);
  auto* i16 = new kiv_pum::instcache;
  i16->set_i_cache_size("16K");
  i16->set_i_cache_ratio("0.97");
  cache->add_instcache_element(i16);
  auto* d4 = new kiv_pum::datacache;
  d4->set_d_cache_size("4K");
  d4->set_d_cache_ratio("0.9");
  cache->add_datacache_element(d4);
  auto* memory = new kiv_pum::memory;
  memory->set_type("SDRAM");
  memory->set_r_delay("10");
  memory->set_w_delay("12");
  auto* mem = new kiv_pum::memmodel;
  mem->add_cache_element(cache);
  mem->add_memory_element(memory);

  auto* pipeline = new kiv_pum::pipeline;
  pipeline->set_name("main");
  pipeline->set_br_pred_policy("NOT_TAKEN");
  pipeline->set_br_pred_hit_ratio("0.6");
  pipeline->set_br_penalty("3");
  auto* ex = new kiv_pum::stage;
  ex->set_name("EX");
  // The quantity repeats that of the functional unit: the ALU is there twice, here and in the
  // funcunit further down.
  ex->add_furef_element(furef("ALU", "2", "DEFAULT"));
  ex->add_furef_element(furef("FPU", "1", "DIV"));
  pipeline->add_stage_element(ex);
  auto* wb = new kiv_pum::stage;
  wb->set_name("WB");
  wb->add_furef_element(furef("REGFILE", "1", "WRITE"));
  pipeline->add_stage_element(wb);
  auto* alu = funcunit("ALU", "2");
  alu->add_opermode_element(opermode("DEFAULT", "1"));
  auto* fpu = funcunit("FPU", "1");
  fpu->add_opermode_element(opermode("DEFAULT", "4"));
  fpu->add_opermode_element(opermode("DIV", "20"));
  auto* regfile = funcunit("REGFILE", "1");
  regfile->add_opermode_element(opermode("WRITE", "1"));
  auto* dp = new kiv_pum::dpmodel;
  dp->add_pipeline_element(pipeline);
  dp->add_funcunit_element(alu);
  dp->add_funcunit_element(fpu);
  dp->add_funcunit_element(regfile);

  auto* unit = new kiv_pum::procunit;
  unit->set_type("RISC32");
  // The three parts are attached in the order in which they are written. The writer groups
  // children by kind, so this order matters to the reader of this code more than to the output.
  unit->add_execmodel_element(exec);
  unit->add_memmodel_element(mem);
  unit->add_dpmodel_element(dp);
  auto* model = new kiv_pum::procunitmodel;
  model->set_version("1.2");
  model->add_procunit_element(unit);
  // The root owns the whole tree, so a caller deletes just the model and none of the parts.
  return model;
}

const std::string kCanonicalPath = std::string(KIV_TEST_DATA) + "/pum/canonical.pum";

TEST(PumElements, ModelWithEveryKindIsWrittenAsTheCanonicalFile) {
  const std::string file = read_file(kCanonicalPath);
  // Ends the test at once when the canonical file gave no text, before a model is built and
  // compared with nothing.
  ASSERT_FALSE(file.empty());
  kiv_pum::procunitmodel* model = canonical_model();
  EXPECT_EQ(written(*model, 0), file);
  delete model;
}

TEST(PumElements, FreshElementsWriteOnlyTheirTags) {
  // These locals carry the names of their classes and hide the helper functions furef and opermode
  // inside this test.
  kiv_pum::memmodel memmodel;
  kiv_pum::dpmodel dpmodel;
  kiv_pum::furef furef;
  kiv_pum::procunitmodel root;
  kiv_pum::opermode opermode;
  // The depths are those the kinds have in a full model. A FUREF, for instance, lies below model,
  // unit, data path, pipeline and stage, which gives five tabs.
  EXPECT_EQ(written(memmodel, 2), "\t\t<MEMMODEL>\n\t\t</MEMMODEL>\n");
  EXPECT_EQ(written(dpmodel, 2), "\t\t<DPMODEL>\n\t\t</DPMODEL>\n");
  EXPECT_EQ(written(furef, 5), "\t\t\t\t\t<FUREF/>\n");
  EXPECT_EQ(written(root, 0), "<PROCUNITMODEL>\n</PROCUNITMODEL>\n");
  EXPECT_EQ(written(opermode, 4), "\t\t\t\t<OPERMODE/>\n");
}

TEST(PumElements, DatacacheWithBothAttributesIsOneLine) {
  kiv_pum::datacache d;
  // The ratio is set first and still written second, so the order of the setters has no influence.
  d.set_d_cache_ratio("0.8");
  d.set_d_cache_size("2K");
  EXPECT_EQ(written(d, 4), "\t\t\t\t<DATACACHE d_cache_size = \"2K\" d_cache_ratio = \"0.8\"/>\n");
}

TEST(PumElements, ChildrenAreWrittenKindByKindInTableOrder) {
  kiv_pum::procunit unit;
  // The kinds are added in reverse of the written order, while the two execution models are added
  // in the order expected. The output thus separates the two rules: kinds follow a fixed order,
  // and children of one kind keep the order in which they were added.
  unit.add_dpmodel_element(new kiv_pum::dpmodel);
  unit.add_memmodel_element(new kiv_pum::memmodel);
  auto* first = new kiv_pum::execmodel;
  first->set_sched("LIST_SCHED");
  unit.add_execmodel_element(first);
  auto* second = new kiv_pum::execmodel;
  second->set_sched("PIPELINE");
  unit.add_execmodel_element(second);
  EXPECT_EQ(written(unit, 1),
            "\t<PROCUNIT>\n"
            "\t\t<EXECMODEL sched = \"LIST_SCHED\">\n\t\t</EXECMODEL>\n"
            "\t\t<EXECMODEL sched = \"PIPELINE\">\n\t\t</EXECMODEL>\n"
            "\t\t<MEMMODEL>\n\t\t</MEMMODEL>\n"
            "\t\t<DPMODEL>\n\t\t</DPMODEL>\n"
            "\t</PROCUNIT>\n");
}

TEST(PumElements, AttributesAreWrittenInTableOrderAndEmptyMeansAbsent) {
  kiv_pum::pipeline p;
  p.set_br_penalty("2");
  p.set_br_pred_hit_ratio("0.5");
  p.set_name("p");
  p.set_br_pred_policy("TAKEN");
  EXPECT_EQ(written(p, 0),
            "<PIPELINE name = \"p\" br_pred_policy = \"TAKEN\" br_pred_hit_ratio = \"0.5\" "
            "br_penalty = \"2\">\n</PIPELINE>\n");
  // Both ways of clearing are used, the empty string for one attribute and null for the other.
  // Either makes the attribute disappear from the output, and its getter or dup function returns
  // null.
  p.set_br_pred_policy("");
  p.set_name(nullptr);
  EXPECT_EQ(p.get_name(), nullptr);
  EXPECT_EQ(p.dup_br_pred_policy(), nullptr);
  EXPECT_EQ(written(p, 0),
            "<PIPELINE br_pred_hit_ratio = \"0.5\" br_penalty = \"2\">\n</PIPELINE>\n");
  // The dup function hands out a separate copy that belongs to the caller. It is released with
  // free, not delete, and differs in address from the string the element keeps.
  char* copy = p.dup_br_penalty();
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy, "2");
  EXPECT_NE(copy, p.get_br_penalty());
  free(copy);
}

TEST(PumElements, DebugDumpNamesTheClassWithoutItsNamespace) {
  kiv_pum::funcunit unit;
  unit.set_type("FPU");
  unit.add_opermode_element(opermode("DIV", "20"));
  // The second mode has no latency, so the dump must show an unset attribute of a child as well as
  // one of the unit itself.
  auto* no_latency = new kiv_pum::opermode;
  no_latency->set_mode("SQRT");
  unit.add_opermode_element(no_latency);
  // The dump prints the element's own attributes first and then goes through the children in list
  // order. An unset attribute loses the class prefix and reads "is NULL".
  EXPECT_EQ(printed([&] { unit.do_check(); }),
            "funcunit::type is FPU\n"
            "quantity is NULL\n"
            "opermode::mode is DIV\n"
            "opermode::oplat is 20\n"
            "opermode::mode is SQRT\n"
            "oplat is NULL\n");
  kiv_pum::procunit procunit;
  procunit.set_type("RISC32");
  EXPECT_EQ(printed([&] { procunit.print_type(); }), "procunit::type is RISC32\n");
  kiv_pum::cache cache;
  EXPECT_EQ(printed([&] { cache.print_i_cache_delay(); }), "i_cache_delay is NULL\n");
}

TEST(PumElements, TwoHundredOperationsPerExecmodel) {
  kiv_pum::execmodel exec;
  // The assertion inside the loop ends the test at the first refusal, so the checks below run with
  // exactly 200 entries in the list.
  for (int i = 0; i < 200; ++i) ASSERT_TRUE(exec.add_operation_element(new kiv_pum::operation));
  auto* extra = new kiv_pum::operation;
  EXPECT_FALSE(exec.add_operation_element(extra));
  // A refused element stays with the caller, who has to delete it; the accepted ones go with the
  // execution model.
  delete extra;
  EXPECT_NE(exec.get_operation_idx(199), nullptr);
  EXPECT_EQ(exec.get_operation_idx(200), nullptr);
  EXPECT_FALSE(exec.add_operation_element(nullptr));
}

// One class serves under two parents. In a stage it can carry a quantity, in a stage reference
// just a type, and attributes passed as null are missing from the written line.
TEST(PumElements, FurefIsTheChildClassOfStgrefAndStage) {
  kiv_pum::stgref ref;
  kiv_pum::stage stage;
  ref.add_furef_element(furef("ALU", nullptr, nullptr));
  stage.add_furef_element(furef("ALU", "2", nullptr));
  EXPECT_STREQ(ref.get_furef_idx(0)->get_type(), "ALU");
  EXPECT_STREQ(stage.get_furef_idx(0)->get_quantity(), "2");
  EXPECT_EQ(written(stage, 4),
            "\t\t\t\t<STAGE>\n\t\t\t\t\t<FUREF type = \"ALU\" quantity = \"2\"/>\n\t\t\t\t</STAGE>\n");
}

TEST(PumElements, WalkAndDeleteShareTheCursor) {
  kiv_pum::dpmodel dp;
  dp.add_funcunit_element(funcunit("A", nullptr));
  dp.add_funcunit_element(funcunit("B", nullptr));
  dp.add_funcunit_element(funcunit("C", nullptr));
  dp.set_funcunit_index(0);
  EXPECT_STREQ(dp.get_funcunit_next()->get_type(), "A");
  // After A was returned the cursor stands at 1. Deleting index 0 moves B to 0 and C to 1, so the
  // cursor has to step back with them; if it stayed at 1, the next call would return C and skip B.
  EXPECT_TRUE(dp.del_funcunit_element(0));
  EXPECT_STREQ(dp.get_funcunit_next()->get_type(), "B");
  EXPECT_STREQ(dp.get_funcunit_next()->get_type(), "C");
  EXPECT_EQ(dp.get_funcunit_next(), nullptr);
  // Two units are left, at 0 and 1, so index 2 is out of range and the deletion reports failure.
  EXPECT_FALSE(dp.del_funcunit_element(2));
  EXPECT_EQ(dp.get_pipeline_next(), nullptr);
}

TEST(PumElements, DeepCopyWritesTheSameBytesAndMovesTheSourceCursors) {
  kiv_pum::procunitmodel* model = canonical_model();
  // The text is taken before the copy is made, because the source no longer exists when the copy
  // is compared.
  const std::string original = written(*model, 0);
  // The copy constructor steps through the source with the source's own cursors and leaves them at
  // the end. A walk over the source that is under way would lose its place, so a caller has to set
  // the index again, as done below.
  auto* copy = new kiv_pum::procunitmodel(model);
  EXPECT_EQ(model->get_procunit_next(), nullptr) << "source cursor left at the end";
  model->set_procunit_index(0);
  EXPECT_NE(model->get_procunit_next(), nullptr);
  delete model;  // the copy is independent of its source
  EXPECT_EQ(written(*copy, 0), original);
  EXPECT_NE(copy->get_procunit_next(), nullptr) << "copy's cursors start at 0";
  delete copy;
}

}  // namespace
