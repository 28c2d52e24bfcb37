// Properties of the estimates over a few hundred lines of ordinary C,
// compiled with the build tree's llvm-gcc and read with load_module.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "RunProgram.h"
#include "llvm/IR/Instructions.h"
#include "sched_support.h"

namespace {

using namespace velmar_test;

// Latency of each operation number on the one-unit model: 0 to 3.
unsigned latency_of(int opcode) { return static_cast<unsigned>(opcode % 4); }

// Every operation on one unit U of quantity 1 in one stage, its latency by
// its number; memory read delay 3, write delay 2, no caches.
ModelText one_unit_model(const std::string& sched) {
  ModelText text;
  text.sched = " sched = \"" + sched + "\"";
  text.operations.clear();
  for (int opcode = 1; opcode <= 42; ++opcode)
    text.operations +=
        operation(ProcUnitModel::opc_name(opcode), {{"U", "L" + std::to_string(latency_of(opcode))}});
  text.memmodel = "<MEMMODEL><MEMORY r_delay = \"3\" w_delay = \"2\"/></MEMMODEL>";
  text.pipelines = pipeline({{{"U", 1}}});
  text.funcunits = funcunit("U", {{"L0", 0}, {"L1", 1}, {"L2", 2}, {"L3", 3}});
  return text;
}

// Multiplications on MUL (latency mulLatency), memory operations on LSU,
// terminators on BRU, the rest on ALU; one stage, one unit of each.
ModelText four_unit_model(const std::string& sched, int mulLatency) {
  ModelText text;
  text.sched = " sched = \"" + sched + "\"";
  text.operations.clear();
  for (int opcode = 1; opcode <= 42; ++opcode) {
    std::string unit = "ALU";
    if (opcode == 9) unit = "MUL";
    if (opcode >= 25 && opcode <= 29) unit = "LSU";
    if (is_terminator_opc(opcode)) unit = "BRU";
    text.operations += operation(ProcUnitModel::opc_name(opcode), {{unit, ""}});
  }
  text.memmodel = "<MEMMODEL><MEMORY r_delay = \"3\" w_delay = \"2\"/></MEMMODEL>";
  text.pipelines = pipeline({{{"ALU", 1}, {"MUL", 1}, {"LSU", 1}, {"BRU", 1}}});
  text.funcunits = funcunit("ALU", {{"DEFAULT", 1}}) + funcunit("MUL", {{"DEFAULT", mulLatency}}) +
                   funcunit("LSU", {{"DEFAULT", 2}}) + funcunit("BRU", {{"DEFAULT", 1}});
  return text;
}

// One segment as the annotation cuts it: a call stands alone.
struct SegmentFacts {
  unsigned latencySum = 0;  // of max(latency, 1)
  unsigned n = 0, loads = 0, stores = 0;
  bool multiplies = false;
};

// The segments of every block, in function and block order, cut here
// independently of the annotation.
std::vector<std::vector<SegmentFacts>> segments_of(llvm::Module& module, const ProcUnitModel& model) {
  std::vector<std::vector<SegmentFacts>> blocks;
  for (llvm::Function& f : module)
    for (llvm::BasicBlock& block : f) {
      std::vector<SegmentFacts> segments(1);
      for (llvm::Instruction& inst : block) {
        if (!is_timed(inst)) continue;
        const int opcode = opc19(inst, model);
        if (opcode == 33 && segments.back().n > 0) segments.emplace_back();
        SegmentFacts& s = segments.back();
        s.latencySum += std::max(latency_of(opcode), 1u);
        ++s.n;
        s.loads += opcode == 28;
        s.stores += opcode == 29;
        s.multiplies |= opcode == 9;
        if (opcode == 33) segments.emplace_back();
      }
      if (segments.back().n == 0) segments.pop_back();
      blocks.push_back(segments);
    }
  return blocks;
}

// The cycles of every waitfor call, per block in function and block order.
std::vector<std::vector<unsigned>> waitfor_cycles(llvm::Module& module) {
  std::vector<std::vector<unsigned>> blocks;
  for (llvm::Function& f : module)
    for (llvm::BasicBlock& block : f) {
      std::vector<unsigned> cycles;
      for (llvm::Instruction& inst : block)
        if (auto* call = llvm::dyn_cast<llvm::CallInst>(&inst))
          if (call->getCalledFunction() != nullptr && call->getCalledFunction()->getName() == "waitfor")
            cycles.push_back(
                static_cast<unsigned>(llvm::cast<llvm::ConstantInt>(call->getArgOperand(2))->getZExtValue()));
      blocks.push_back(cycles);
    }
  return blocks;
}

class Properties : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Test processes run in parallel: each compiles its own copy.
    assembly_ = testing::TempDir() + "velmar_ordinary_" + std::to_string(getpid()) + ".s";
    ASSERT_EQ(run_program({std::string(VELMAR_STANDIN_DIR) + "/llvm-gcc", "-S", "-w",
                           std::string(KIV_TEST_DATA) + "/velmar/sched/ordinary.c", "-o", assembly_})
                  .status,
              0);
  }
  // The compiled module with the two timing functions declared.
  std::unique_ptr<llvm::Module> load() {
    std::unique_ptr<llvm::Module> module = load_module(assembly_, context_);
    EXPECT_NE(module, nullptr);
    llvm::Type* i32 = llvm::Type::getInt32Ty(context_);
    llvm::Type* void_ = llvm::Type::getVoidTy(context_);
    module->getOrInsertFunction("waitfor", llvm::FunctionType::get(void_, {i32, i32, i32}, false));
    module->getOrInsertFunction("update_bus_access",
                                llvm::FunctionType::get(void_, {i32, i32, i32, i32}, false));
    return module;
  }

  static void TearDownTestSuite() { std::remove(assembly_.c_str()); }

  static std::string assembly_;
  llvm::LLVMContext context_;
};
std::string Properties::assembly_;

// On one unit of quantity 1 a segment takes the sum of max(latency, 1) of
// its operations; the pipeline adds the memory delay 2n + 3R + 2W.
TEST_F(Properties, OneUnitTakesTheSumOfTheLatencies) {
  for (const char* sched : {"PIPELINE", "LIST_SCHED"}) {
    SCOPED_TRACE(sched);
    const bool pipelined = std::string(sched) == "PIPELINE";
    std::unique_ptr<llvm::Module> module = load();
    TestModel tables(one_unit_model(sched));
    const auto segments = segments_of(*module, tables.with_op_table());
    ConfiguredScheduler scheduler(one_unit_model(sched));
    annotate_module(*module, *scheduler.model);
    const auto cycles = waitfor_cycles(*module);
    ASSERT_EQ(cycles.size(), segments.size());
    size_t checked = 0;
    for (size_t b = 0; b < segments.size(); ++b) {
      std::vector<unsigned> expected;
      for (const SegmentFacts& s : segments[b])
        expected.push_back(s.latencySum + (pipelined ? 2 * s.n + 3 * s.loads + 2 * s.stores : 0));
      EXPECT_EQ(cycles[b], expected) << "block " << b;
      checked += expected.size();
    }
    EXPECT_GT(checked, 100u);
  }
}

// A longer multiplication changes only the segments that multiply.
TEST_F(Properties, RaisingOneUnitsLatencyChangesOnlyItsSegments) {
  for (const char* sched : {"PIPELINE", "LIST_SCHED"}) {
    SCOPED_TRACE(sched);
    std::vector<std::vector<unsigned>> figures[2];
    std::vector<std::vector<SegmentFacts>> segments;
    for (int run = 0; run < 2; ++run) {
      std::unique_ptr<llvm::Module> module = load();
      ConfiguredScheduler scheduler(four_unit_model(sched, run == 0 ? 2 : 7));
      segments = segments_of(*module, *scheduler.model);
      annotate_module(*module, *scheduler.model);
      figures[run] = waitfor_cycles(*module);
    }
    size_t same = 0, changed = 0;
    for (size_t b = 0; b < segments.size(); ++b)
      for (size_t s = 0; s < segments[b].size(); ++s) {
        if (segments[b][s].multiplies) {
          changed += figures[1][b][s] > figures[0][b][s];
        } else {
          EXPECT_EQ(figures[1][b][s], figures[0][b][s]) << "block " << b << " segment " << s;
          ++same;
        }
      }
    EXPECT_GT(same, 50u);
    EXPECT_GT(changed, 0u);
  }
}

// One model estimates the functions in any order with the same figures.
TEST_F(Properties, TheOrderOfTheFunctionsDoesNotMatter) {
  for (const char* sched : {"PIPELINE", "LIST_SCHED"}) {
    SCOPED_TRACE(sched);
    ConfiguredScheduler scheduler(four_unit_model(sched, 3), "4K", "4K");
    ProcUnitModel* model = scheduler.model.get();
    std::unique_ptr<llvm::Module> forward = load();
    std::unique_ptr<llvm::Module> backward = load();
    annotate_module(*forward, *model);
    std::vector<llvm::Function*> functions;
    for (llvm::Function& f : *backward)
      if (!f.isDeclaration()) functions.push_back(&f);
    unsigned procID = 1;
    for (size_t i = functions.size(); i-- > 0;) {
      unsigned funcID = static_cast<unsigned>(i);
      std::vector<llvm::BasicBlock*> blocks;
      for (llvm::BasicBlock& block : *functions[i]) blocks.push_back(&block);
      for (size_t b = blocks.size(); b-- > 0;)
        model->annotate(blocks[b], waitfor_of(*backward), procID, funcID, bus_access_of(*backward));
    }
    EXPECT_EQ(waitfor_cycles(*backward), waitfor_cycles(*forward));
  }
}

}  // namespace
