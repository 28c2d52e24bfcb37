// The processor timing model: opcode numbers, latencies, the operation
// table and pipelines built from a processing unit, configuration for a PE,
// and the refusal of models the schedulers cannot use.
#include <gtest/gtest.h>

#include <string>

#include "EstModel.h"
#include "InstSched.h"
#include "dblib.h"
#include "velmar_test_support.h"

namespace {

using velmar_test::ModelText;
using velmar_test::parse_pum;
using velmar_test::TestModel;

// The first line printed for every refused model. A refusal during configuration adds a second
// line naming the element at fault, while a null processing unit gets this line alone.
const std::string kInvalid = "Model for Processing Unit is not valid. Check your DB xml\n";

// Upper and lower case make no difference. An unknown, empty or null name gives 0, which is no
// real operation, since those start at 1.
TEST(ProcUnitModel, OpcodeNumbers) {
  struct Case {
    const char* name;
    int opcode;
  } cases[] = {{"add", 7},   {"ADD", 7},     {"Add", 7},          {"Phi", 31},
               {"ret", 1},   {"Call", 33},   {"shufflevector", 42}, {"Bogus", 0},
               {"", 0},      {nullptr, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(ProcUnitModel::getOpcNum(c.name), c.opcode) << (c.name ? c.name : "null");
  // The way back from number to name, in the spelling of the operation table.
  EXPECT_STREQ(ProcUnitModel::opc_name(30), "GetElementPtr");
}

TEST(ProcUnitModel, LatenciesByMode) {
  ModelText text;
  // Set up so that each wrong choice gives a different number: a repeated FAST has 8 instead of 2,
  // the mode without a name has 9, the second ALU has 7, and the unit without a type has 5.
  text.funcunits =
      "<FUNCUNIT type = \"ALU\"><OPERMODE mode = \"FAST\" oplat = \"2\"/>"
      "<OPERMODE oplat = \"9\"/><OPERMODE mode = \"DEFAULT\" oplat = \"4\"/>"
      "<OPERMODE mode = \"FAST\" oplat = \"8\"/><OPERMODE mode = \"NOLAT\"/></FUNCUNIT>"
      "<FUNCUNIT type = \"ALU\"><OPERMODE mode = \"DEFAULT\" oplat = \"7\"/></FUNCUNIT>"
      "<FUNCUNIT><OPERMODE mode = \"DEFAULT\" oplat = \"5\"/></FUNCUNIT>";
  auto file = parse_pum(text);
  kiv_pum::dpmodel* dp = file->get_procunit_idx(0)->get_dpmodel_idx(0);
  // Points into the tree owned by file, so file has to outlive it.
  kiv_pum::funcunit* alu = ProcUnitModel::find_func_unit(dp, "ALU");
  ASSERT_EQ(alu, dp->get_funcunit_idx(0));  // the first of the type
  EXPECT_EQ(ProcUnitModel::find_func_unit(dp, nullptr), nullptr);  // a unit without type matches nothing
  // Unlike operation names, unit types are compared with their case.
  EXPECT_EQ(ProcUnitModel::find_func_unit(dp, "alu"), nullptr);
  EXPECT_EQ(ProcUnitModel::get_func_lat(alu, "FAST"), 2u);
  // A null mode means DEFAULT, wherever that stands in the list: the nameless entry with 9 before
  // it is passed over.
  EXPECT_EQ(ProcUnitModel::get_func_lat(alu, nullptr), 4u);
  EXPECT_EQ(ProcUnitModel::get_func_lat(alu, "SLOW"), 0u);  // no fall-back to DEFAULT
  // The mode exists but has no latency attribute. The result is the same 0 as for an unknown mode,
  // so callers cannot tell the two apart.
  EXPECT_EQ(ProcUnitModel::get_func_lat(alu, "NOLAT"), 0u);
}

// A stage reference's requirement in a one-stage model.
OpCodeStg requirement(const std::string& stgref) {
  ModelText text;
  text.operations = "<OPERATION name = \"Add\">" + stgref + "</OPERATION>";
  // Added to the default units and not put in their place, so the references to the ALU still
  // resolve.
  text.funcunits += "<FUNCUNIT type = \"FPU\"><OPERMODE mode = \"DEFAULT\" oplat = \"3\"/>"
                    "<OPERMODE mode = \"MUL\" oplat = \"5\"/></FUNCUNIT>";
  TestModel test(text);
  ProcUnitModel& model = test.with_op_table();
  // Add is operation 7. The requirement is returned as a copy because the model holding the table
  // ends with this function. at() throws if the row or stage was not built, which fails the test.
  return model.get_op_table().at(7)._opCodeStgs.at("DEFAULT").at(0);
}

// No flags means neither demand nor commit, and exactly DEMAND or COMMIT sets that one. The other
// two texts here, the lower-case "commit" and "DEMAND COMMIT", set both. A mode the unit lacks
// costs 0 cycles: DIV on the FPU does not fall back to the 3 of DEFAULT. Of two units in one
// reference, the first counts.
TEST(ProcUnitModel, RequirementsOfStageReferences) {
  struct Case {
    const char* stgref;
    unsigned cycles;
    const char* fu;
    bool demand, commit;
  } cases[] = {
      {"<STGREF><FUREF type = \"ALU\"/></STGREF>", 1, "ALU", false, false},
      {"<STGREF flags = \"COMMIT\"><FUREF type = \"FPU\" mode = \"MUL\"/></STGREF>", 5, "FPU", false, true},
      {"<STGREF flags = \"DEMAND\"><FUREF type = \"FPU\"/></STGREF>", 3, "FPU", true, false},
      {"<STGREF flags = \"commit\"><FUREF type = \"FPU\" mode = \"DIV\"/></STGREF>", 0, "FPU", true, true},
      {"<STGREF flags = \"DEMAND COMMIT\"><FUREF type = \"ALU\"/><FUREF type = \"FPU\"/></STGREF>", 1,
       "ALU", true, true},
  };
  for (const Case& c : cases) {
    OpCodeStg stg = requirement(c.stgref);
    EXPECT_EQ(stg.cycles, c.cycles) << c.stgref;
    EXPECT_EQ(stg.fuInNeed, c.fu) << c.stgref;
    EXPECT_EQ(stg.varInNeed, c.demand) << c.stgref;
    EXPECT_EQ(stg.varCommit, c.commit) << c.stgref;
  }
}

// An operation's rows are kept by value type, with DEFAULT for those that name none. The first and
// third operations are both 7 and both DEFAULT, so the later one wins as a whole: its two stages
// replace the one stage and are not appended to it.
TEST(ProcUnitModel, RowsByValueType) {
  ModelText text;
  text.operations =
      "<OPERATION name = \"Add\"><STGREF><FUREF type = \"ALU\"/></STGREF></OPERATION>"
      "<OPERATION name = \"Add\" var_type = \"int\"><STGREF><FUREF type = \"ALU\" mode = \"X\"/></STGREF></OPERATION>"
      "<OPERATION name = \"add\"><STGREF><FUREF type = \"ALU\" mode = \"Y\"/></STGREF>"
      "<STGREF><FUREF type = \"ALU\"/></STGREF></OPERATION>"
      "<OPERATION name = \"Frobnicate\"><STGREF><FUREF type = \"ALU\"/></STGREF></OPERATION>"
      "<OPERATION name = \"Sub\"></OPERATION>";
  TestModel test(text);
  ProcUnitModel& model = test.with_op_table();
  const auto& table = model.get_op_table();
  ASSERT_EQ(table.count(7), 1u);
  const auto& rows = table.at(7)._opCodeStgs;
  EXPECT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows.at("DEFAULT").size(), 2u);  // the third operation replaced the first
  // The ALU has no mode Y, so 0 cycles shows that this row came from the third operation.
  EXPECT_EQ(rows.at("DEFAULT")[0].cycles, 0u);
  EXPECT_EQ(rows.at("int").size(), 1u);
  EXPECT_EQ(table.count(0), 1u);  // an unknown name is entered under 0
  EXPECT_TRUE(table.at(8)._opCodeStgs.at("DEFAULT").empty());  // no stage references
  EXPECT_TRUE(model.has_entry(8));
  EXPECT_FALSE(model.has_entry(9));
}

// These end the run while the table is being built, before any check against the pipelines. A
// value type is compared with its case, so "Int" is refused where "int" is accepted, and a stage
// reference without a unit is reported with an empty type.
TEST(ProcUnitModel, ErrorsInTheOperationTable) {
  ModelText unknownUnit;
  unknownUnit.operations = "<OPERATION name = \"Add\"><STGREF><FUREF type = \"MAC\"/></STGREF></OPERATION>";
  ModelText noUnit;
  noUnit.operations = "<OPERATION name = \"Add\"><STGREF></STGREF></OPERATION>";
  ModelText badType;
  badType.operations =
      "<OPERATION name = \"Add\" var_type = \"Int\"><STGREF><FUREF type = \"ALU\"/></STGREF></OPERATION>";
  struct Case {
    ModelText text;
    std::string printed;
  } cases[] = {
      {unknownUnit, "fu type is MAC\nthis type of functional unit is not supported\n"},
      {noUnit, "fu type is \nthis type of functional unit is not supported\n"},
      {badType, "Database is not valid\n"},
  };
  for (const Case& c : cases) {
    TestModel test(c.text);
    ProcUnitModel& model = test.model;
    // Called directly, because setup_proc_unit_conf does more than build this table and the output
    // compared here should come from this step.
    EXPECT_RUN_ENDS(model.setup_op_table(model.get_proc_unit()), c.printed);
  }
  // The constructor already refuses a null unit, so no later setup has to expect one.
  EXPECT_RUN_ENDS(ProcUnitModel(nullptr), kInvalid);
}

TEST(ProcUnitModel, PipelinesOfTheDatapath) {
  ModelText text;
  // The second stage holds a unit with no type and a quantity that is not a number. Reading keeps
  // it, as an empty type and 0, so the positions of units match the file.
  text.pipelines =
      "<PIPELINE br_pred_policy = \"TAKEN\"><STAGE><FUREF type = \"IF\" quantity = \"1\"/></STAGE>"
      "<STAGE><FUREF type = \"ALU\" quantity = \"2\"/><FUREF quantity = \"x\"/></STAGE></PIPELINE>"
      "<PIPELINE></PIPELINE>";
  TestModel test(text);
  ProcUnitModel& model = test.model;
  model.setup_dp_model(model.get_proc_unit());
  const auto& lines = model.get_pipelines();
  // A pipeline without stages is still entered here. The refusal of a model whose first pipeline
  // has no stage belongs to setup_proc_unit_conf.
  ASSERT_EQ(lines.size(), 2u);
  ASSERT_EQ(lines[0]._pipeStgs.size(), 2u);
  EXPECT_TRUE(lines[1]._pipeStgs.empty());
  const auto& units = lines[0]._pipeStgs[1]._funcUnits;
  ASSERT_EQ(units.size(), 2u);
  EXPECT_EQ(units[0].type, "ALU");
  EXPECT_EQ(units[0].quantity, 2u);
  EXPECT_EQ(units[1].type, "");
  EXPECT_EQ(units[1].quantity, 0u);
}

// Configuring for another PE gives what a fresh model configured for it has.
TEST(ProcUnitModel, ReconfigurationForAnotherPe) {
  // The two sizes have different ratios, 0.5 and 0.75, so a value left over from the first PE can
  // be told from the right one.
  ModelText text;
  text.memmodel =
      "<MEMMODEL><CACHE policy = \"D\" i_cache_delay = \"1\"><INSTCACHE i_cache_size = \"4K\" "
      "i_cache_ratio = \"0.5\"/><INSTCACHE i_cache_size = \"8K\" i_cache_ratio = \"0.75\"/></CACHE>"
      "<MEMORY r_delay = \"4\"/></MEMMODEL>";
  auto file = parse_pum(text);
  // Both PEs have to live to the end of the test, as get_proc_conf hands back the pointer itself.
  auto small = velmar_test::pe_with("4K", nullptr);
  auto large = velmar_test::pe_with("8K", nullptr);
  ProcUnitModel shared(file->get_procunit_idx(0));
  ProcUnitModel fresh(file->get_procunit_idx(0));
  // The captured parameters are dropped; the capture just keeps them out of the test's output.
  velmar_test::stdout_of([&] {
    shared.setup_proc_unit_conf(small.get(), 3);
    shared.setup_proc_unit_conf(large.get(), 5);
    fresh.setup_proc_unit_conf(large.get(), 5);
  });
  EXPECT_EQ(shared.get_proc_conf(), large.get());
  EXPECT_EQ(shared.get_bus_id(), 5);
  // Were the second configuration to add to the first, shared would have more pipelines than
  // fresh, or its pipeline two stages instead of one.
  EXPECT_EQ(shared.get_op_table().size(), fresh.get_op_table().size());
  EXPECT_EQ(shared.get_pipelines().size(), fresh.get_pipelines().size());
  EXPECT_EQ(shared.get_pipelines()[0]._pipeStgs.size(), 1u);
  EXPECT_FLOAT_EQ(shared.get_mem_model()->get_icache_hit_ratio(), 0.75f);
  EXPECT_EQ(shared.get_mem_model()->mem_delay(4, 0, 0), fresh.get_mem_model()->mem_delay(4, 0, 0));
  EXPECT_EQ(shared.get_br_model()->get_policy(), "TAKEN");
}

// List scheduling can do without a memory model: the pointer stays null and nothing is printed, so
// users of get_mem_model must allow for null. Pipeline scheduling refuses the same model, as the
// next test shows. A bus number of -1 is stored unchanged.
TEST(ProcUnitModel, NoMemoryModelWithListScheduling) {
  ModelText text;
  text.memmodel = "";
  auto file = parse_pum(text);
  ListScheduler model(file->get_procunit_idx(0));
  auto pe = velmar_test::pe_with(nullptr, nullptr);
  EXPECT_EQ(velmar_test::stdout_of([&] { model.setup_proc_unit_conf(pe.get(), -1); }), "");
  EXPECT_EQ(model.get_mem_model(), nullptr);
  EXPECT_EQ(model.get_bus_id(), -1);
}

// Models the schedulers cannot use are refused when they are configured.
TEST(ProcUnitModel, UnusableModelsAreRefused) {
  const std::string alu = "<FUREF type = \"ALU\"/>";
  // These helpers write the XML of one element around the text they are given, so that each case
  // shows just the part that makes the model unusable.
  auto op = [](const std::string& name, const std::string& stgrefs) {
    return "<OPERATION name = \"" + name + "\">" + stgrefs + "</OPERATION>";
  };
  auto stage = [](const std::string& units) { return "<STAGE>" + units + "</STAGE>"; };
  auto pipeline = [](const std::string& stages) {
    return "<PIPELINE name = \"main\" br_pred_policy = \"TAKEN\">" + stages + "</PIPELINE>";
  };
  const std::string aluUnit = "<FUREF type = \"ALU\" quantity = \"1\"/>";
  const std::string twoStages = pipeline(stage(aluUnit) + stage(aluUnit));
  struct Case {
    const char* what;
    std::string text;
    // The second printed line: the processing unit's type, the element, and what is wrong with it.
    // Stages are counted from 1 in it.
    std::string fault;
  } cases[] = {
      {"no execution model",
       "<PROCUNITMODEL><PROCUNIT type = \"T\"><DPMODEL></DPMODEL></PROCUNIT></PROCUNITMODEL>",
       "T: PROCUNIT: no EXECMODEL"},
      {"no datapath model",
       "<PROCUNITMODEL><PROCUNIT type = \"T\"><EXECMODEL></EXECMODEL></PROCUNIT></PROCUNITMODEL>",
       "T: PROCUNIT: no DPMODEL"},
      {"no pipeline", [] { ModelText t; t.pipelines = ""; return t.str(); }(),
       "T: DPMODEL: no PIPELINE"},
      {"no stage", [&] { ModelText t; t.pipelines = pipeline(""); return t.str(); }(),
       "T: PIPELINE main: no STAGE"},
      {"pipeline scheduling without memory model",
       [] { ModelText t; t.sched = " sched = \"PIPELINE\""; t.memmodel = ""; return t.str(); }(),
       "T: PROCUNIT: PIPELINE scheduling without MEMMODEL"},
      {"a row shorter than the pipeline",
       [&] { ModelText t; t.pipelines = twoStages; t.operations = op("Add", "<STGREF>" + alu + "</STGREF>"); return t.str(); }(),
       "T: OPERATION Add (DEFAULT): 1 STGREF for 2 STAGE of the first PIPELINE"},
      {"a unit the stage lacks",
       [&] {
         ModelText t;
         // The datapath has to own a MUL unit, or building the operation table would end the run
         // first with its own message. What is missing is the unit in the stage.
         t.funcunits += "<FUNCUNIT type = \"MUL\"><OPERMODE mode = \"DEFAULT\" oplat = \"2\"/></FUNCUNIT>";
         t.operations = op("Mul", "<STGREF><FUREF type = \"MUL\"/></STGREF>");
         return t.str();
       }(),
       "T: OPERATION Mul (DEFAULT): STAGE 1 offers no MUL"},
      {"a unit of quantity 0",
       [&] {
         ModelText t;
         // The stage lists the ALU twice, with quantities 0 and 1. The first entry of the type
         // decides, so the second does not rescue the model.
         t.pipelines = pipeline(stage("<FUREF type = \"ALU\" quantity = \"0\"/>" + aluUnit));
         return t.str();
       }(),
       "T: OPERATION Add (DEFAULT): STAGE 1 offers ALU with quantity 0"},
      {"a unit of negative quantity in a later stage",
       [&] {
         ModelText t;
         t.pipelines = pipeline(stage(aluUnit) + stage("<FUREF type = \"ALU\" quantity = \"-1\"/>"));
         // Naming a value type shows that each row is checked, not just the DEFAULT ones: the
         // message then has "float" in the brackets. Stage 1 is fine here, so the check also has
         // to go on to the second stage.
         t.operations = "<OPERATION name = \"Load\" var_type = \"float\"><STGREF>" + alu +
                        "</STGREF><STGREF>" + alu + "</STGREF></OPERATION>";
         return t.str();
       }(),
       "T: OPERATION Load (float): STAGE 2 offers ALU with quantity -1"},
  };
  auto pe = velmar_test::pe_with(nullptr, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Takes a complete XML text here, which lets the first two cases leave out whole elements.
    TestModel test(c.text);
    ProcUnitModel& model = test.model;
    EXPECT_RUN_ENDS(model.setup_proc_unit_conf(pe.get(), 0), kInvalid + c.fault + "\n");
  }
}

// Rows longer than the pipeline, and unused rows of unknown names, are fine.
TEST(ProcUnitModel, AcceptedModels) {
  // Add has two stage references for a pipeline of one stage; the surplus is ignored. Nop is an
  // unknown name entered under 0, and its lack of stage references is not held against the model,
  // though the same row under a known name would be too short.
  ModelText text;
  text.operations =
      "<OPERATION name = \"Add\"><STGREF><FUREF type = \"ALU\"/></STGREF>"
      "<STGREF><FUREF type = \"ALU\"/></STGREF></OPERATION>"
      "<OPERATION name = \"Nop\"></OPERATION>";
  TestModel test(text);
  ProcUnitModel& model = test.model;
  auto pe = velmar_test::pe_with(nullptr, nullptr);
  EXPECT_EQ(velmar_test::stdout_of([&] { model.setup_proc_unit_conf(pe.get(), 0); }), "");
}

// The bundled processors configure cleanly for a PE with and without caches.
TEST(ProcUnitModel, BundledModelsConfigureCleanly) {
  DBTop db;
  // The path is joined at compile time from the source directory and a literal, so the test reads
  // the database in the source tree wherever it is run.
  ASSERT_EQ(db.load_from_disk(KIV_SOURCE_DIR "/db/kiv.qob"), 0u);
  struct Case {
    const char* category;
    const char* type;
    size_t stages;
    // The second processor prints no cache lines even for a PE that has caches, since the cache
    // parameters come from the processor's own model.
    const char* printedWithCaches;
  } cases[] = {
      {"PROCESSOR", "SOFTCPU", 5,
       "Cache Policy :: D-Mapped\nInstruction Cache Delay :: 1  Data Cache Delay :: 2\n"
       "Memory Read Delay :: 10, Memory Write Delay :: 8\n"},
      {"CUSTOMHW", "HWACC", 1, "Memory Read Delay :: 2, Memory Write Delay :: 2\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    FILE* in = fopen(db.get_pum(c.category, c.type).c_str(), "r");
    ASSERT_NE(in, nullptr);
    ASSERT_EQ(kiv_pum::read_model(in), 0);
    fclose(in);
    // The parser leaves its result in a global pointer. The unique_ptr takes it over, and the
    // global is cleared so that the next round does not find a pointer to a freed tree.
    std::unique_ptr<kiv_pum::procunitmodel> file(kiv_pum::procunitmodel_element);
    kiv_pum::procunitmodel_element = nullptr;
    ProcUnitModel model(file->get_procunit_idx(0));
    auto cached = velmar_test::pe_with("8K", "8K");
    auto plain = velmar_test::pe_with(nullptr, nullptr);
    // The same model is configured twice, first for the PE with caches and then for the one
    // without.
    EXPECT_EQ(velmar_test::stdout_of([&] { model.setup_proc_unit_conf(cached.get(), 0); }),
              c.printedWithCaches);
    velmar_test::stdout_of([&] { model.setup_proc_unit_conf(plain.get(), 1); });
    // Checked after the second configuration, so stages kept from the first would show up as 10
    // instead of 5.
    EXPECT_EQ(model.get_pipelines()[0]._pipeStgs.size(), c.stages);
    // Every one of the 42 operations has a default row.
    for (int opcode = 1; opcode <= 42; ++opcode)
      EXPECT_EQ(model.get_op_table().at(opcode)._opCodeStgs.count("DEFAULT"), 1u) << opcode;
  }
}

}  // namespace
