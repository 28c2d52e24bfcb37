// Scheduling of segments and annotation of blocks: the figures of small
// cases, the placement of the timing calls, and the errors with their place.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Limits.h"
#include "cost_ratio.h"
#include "llvm/IR/IRBuilder.h"
#include "llvm/IR/Verifier.h"
#include "sched_support.h"

namespace {

using namespace velmar_test;

const char* const kSchedIr = R"IR(
define void @s(i32 %x, double %d, float %f, float* %pf) {
entry:
  %a = add i32 %x, 1
  %b = add i32 %x, 2
  %c = add i32 %a, 3
  %m = mul i32 %x, 3
  %s1 = sub i32 %x, 1
  %s2 = sub i32 %x, 2
  %cmp = fcmp olt double %d, %d
  store float %f, float* %pf
  %g = fadd float %f, %f
  br label %exit
exit:
  ret void
}
)IR";

enum { A, B, C, M, S1, S2, CMP, STORE, FADD, BR, RET };

// One stage with `alu` ALUs and a branch unit: add takes 3 cycles, mul 0,
// sub 1; the branch uses the ALU or, with branchUnit, the BRU.
ModelText one_stage(const std::string& sched, int alu, bool branchUnit = false) {
  ModelText text;
  text.sched = " sched = \"" + sched + "\"";
  text.operations = operation("Add", {{"ALU", "SLOW"}}) + operation("Mul", {{"ALU", "ZERO"}}) +
                    operation("Sub", {{"ALU", ""}}) +
                    operation("Br", {{branchUnit ? "BRU" : "ALU", ""}});
  text.memmodel = "<MEMMODEL></MEMMODEL>";
  text.pipelines = pipeline({{{"ALU", alu}, {"BRU", 1}}});
  text.funcunits = funcunit("ALU", {{"DEFAULT", 1}, {"SLOW", 3}, {"ZERO", 0}}) +
                   funcunit("BRU", {{"DEFAULT", 1}});
  return text;
}

// The cycles of a segment of the instructions named, on a model.
struct Figure {
  const char* what;
  ModelText model;
  std::vector<int> segment;
  unsigned cycles;
};

class Scheduling : public testing::Test {
 protected:
  void SetUp() override {
    module_ = parse_ir(kSchedIr, context_);
    insts_ = instructions_of(module_->getFunction("s"));
  }
  std::vector<llvm::Instruction*> pick(const std::vector<int>& which) {
    std::vector<llvm::Instruction*> picked;
    for (int i : which) picked.push_back(insts_[i]);
    return picked;
  }
  template <class Model>
  unsigned estimate(const ModelText& text, const std::vector<int>& which) {
    TestModelOf<Model> test(text);
    Model& model = test.configured();
    auto segment = segment_of(pick(which));
    model.clr_arch_state();
    return model.estimate(segment.get());
  }

  llvm::LLVMContext context_;
  std::unique_ptr<llvm::Module> module_;
  std::vector<llvm::Instruction*> insts_;
};

TEST_F(Scheduling, PipelineFigures) {
  ModelText twoStages = one_stage("PIPELINE", 1);
  twoStages.operations = operation("Sub", {{"IF", ""}, {"EX", ""}});
  twoStages.pipelines = pipeline({{{"IF", 1}}, {{"EX", 1}}});
  twoStages.funcunits = funcunit("IF", {{"DEFAULT", 1}}) + funcunit("EX", {{"DEFAULT", 1}});
  const Figure cases[] = {
      {"one operation of 3 cycles", one_stage("PIPELINE", 1), {A}, 3},
      {"one operation of 0 cycles", one_stage("PIPELINE", 1), {M}, 1},
      {"an empty segment", one_stage("PIPELINE", 1), {}, 0},
      {"two independent of 1 cycle", one_stage("PIPELINE", 1), {S1, S2}, 2},
      {"two independent of 3 cycles, one unit", one_stage("PIPELINE", 1), {A, B}, 6},
      {"two independent of 3 cycles, two units", one_stage("PIPELINE", 2), {A, B}, 4},
      {"dependences are ignored", one_stage("PIPELINE", 2), {A, C}, 4},
      {"two stages", twoStages, {S1, S2}, 3},
  };
  for (const Figure& c : cases)
    EXPECT_EQ(estimate<PipelineScheduler>(c.model, c.segment), c.cycles) << c.what;
}

TEST_F(Scheduling, ListFigures) {
  const Figure cases[] = {
      {"two independent, two units", one_stage("LIST_SCHED", 2), {A, B}, 3},
      {"two independent, one unit", one_stage("LIST_SCHED", 1), {A, B}, 6},
      {"the second uses the first", one_stage("LIST_SCHED", 2), {A, C}, 6},
      // The branch fails to issue beside the addition and waits a cycle.
      {"a branch sharing the unit", one_stage("LIST_SCHED", 1), {S1, BR}, 2},
      {"a branch on its own unit", one_stage("LIST_SCHED", 1, true), {S1, BR}, 1},
      {"one operation of 0 cycles", one_stage("LIST_SCHED", 1), {M}, 1},
  };
  for (const Figure& c : cases)
    EXPECT_EQ(estimate<ListScheduler>(c.model, c.segment), c.cycles) << c.what;
}

TEST_F(Scheduling, RowsByValueKey) {
  ModelText text = one_stage("LIST_SCHED", 1);
  text.operations = operation("SetLT", {{"ALU", ""}}) + operation("SetLT", {{"ALU", "SLOW"}}, "double") +
                    operation("Store", {{"ALU", ""}}) + operation("Store", {{"ALU", "SLOW"}}, "float") +
                    operation("Add", {{"ALU", ""}}, "int");
  TestModel test(text);
  ProcUnitModel& model = test.with_op_table();
  EXPECT_EQ(model.qry_oper_stat(insts_[CMP])[0].cycles, 3u);    // the double row
  EXPECT_EQ(model.qry_oper_stat(insts_[STORE])[0].cycles, 3u);  // the stored value is a float
  text.operations = operation("SetLT", {{"ALU", ""}});
  TestModel defaults(text);
  EXPECT_EQ(defaults.with_op_table().qry_oper_stat(insts_[CMP])[0].cycles, 1u);  // DEFAULT
  // Float operands and only an int row: no row at all.
  EXPECT_RUN_ENDS(model.qry_oper_stat(insts_[FADD]),
                  "latency for a given operation cannot be 0\n"
                  "in function s, block entry: %g = fadd float %f, %f\n");
  EXPECT_RUN_ENDS(model.qry_oper_stat(insts_[M]),
                  "latency for a given operation cannot be 0\n"
                  "in function s, block entry: %m = mul i32 %x, 3\n");
}

// The scheduler's own checks, for models that were not configured (a
// configured model never gets here).
TEST_F(Scheduling, ErrorsNameThePlace) {
  const std::string where = "\nin function s, block entry: %s1 = sub i32 %x, 1\n";
  ModelText noStage = one_stage("LIST_SCHED", 1);
  noStage.pipelines = pipeline({});
  ModelText missingUnit = one_stage("LIST_SCHED", 1);
  missingUnit.pipelines = pipeline({{{"BRU", 1}}});
  ModelText shortRow = one_stage("LIST_SCHED", 1);
  shortRow.operations = operation("Sub", {});
  struct Case {
    ModelText text;
    unsigned pipeline;
    std::string printed;
  } cases[] = {
      {one_stage("LIST_SCHED", 1), 1, "try to assign non-existing pipeline" + where},
      {noStage, 0, "pipeline exists, but it is empty. not possible" + where},
      {missingUnit, 0, "operation tries to use non-existing fu in the first stage of the pipeline" + where},
      {shortRow, 0, "the operation's row has no requirement for stage 1" + where},
  };
  for (const Case& c : cases) {
    TestModel test(c.text);
    ProcUnitModel& model = test.with_op_table();
    model.setup_dp_model(model.get_proc_unit());
    EXPECT_RUN_ENDS(model.feed_operation(c.pipeline, model.gen_oper_stat(insts_[S1])), c.printed);
  }
  TestModel test(one_stage("LIST_SCHED", 1));
  ProcUnitModel& model = test.configured();
  OperStat* op = model.gen_oper_stat(insts_[S1]);
  PipeStage empty;
  EXPECT_RUN_ENDS(model.set_op_stg(empty, op, "ALU", 1), "no available function units" + where);
  EXPECT_RUN_ENDS(model.release_fu(empty, "ALU", op), "no available function units" + where);
}

// A model whose first-stage unit is never free cannot be estimated; the
// schedulers stop instead of waiting for it.
template <class Model>
void expect_estimate_stops(const ModelText& text, Graph<llvm::Instruction>* segment,
                           const std::string& printed) {
  TestModelOf<Model> test(text);
  Model& model = test.with_op_table();
  model.setup_dp_model(model.get_proc_unit());  // unchecked: quantity 0 stays
  model.clr_arch_state();
  EXPECT_RUN_ENDS(model.estimate(segment), printed);
}

TEST_F(Scheduling, AUnitThatIsNeverFreeStopsTheEstimate) {
  const std::string printed =
      "no available function units\nin function s, block entry: %s1 = sub i32 %x, 1\n";
  auto segment = segment_of(pick({S1}));
  expect_estimate_stops<PipelineScheduler>(one_stage("PIPELINE", 0), segment.get(), printed);
  expect_estimate_stops<ListScheduler>(one_stage("LIST_SCHED", 0), segment.get(), printed);
}

// The block order, not the allocator, decides which of two ready operations
// takes a shared unit first: a 3-cycle and a 1-cycle operation on the ALU,
// the 1-cycle one feeding a multiplication on its own unit.
TEST_F(Scheduling, BlockOrderDecidesAContention) {
  ModelText text;
  text.operations = operation("Add", {{"ALU", "SLOW"}}) + operation("Sub", {{"ALU", ""}}) +
                    operation("Mul", {{"MUL", ""}}) + operation("Ret", {{"BRU", ""}});
  text.pipelines = pipeline({{{"ALU", 1}, {"MUL", 1}, {"BRU", 1}}});
  text.funcunits = funcunit("ALU", {{"DEFAULT", 1}, {"SLOW", 3}}) + funcunit("MUL", {{"DEFAULT", 1}}) +
                   funcunit("BRU", {{"DEFAULT", 1}});
  auto module = parse_ir(R"IR(
define void @slow_first(i32 %x) {
entry:
  %slow = add i32 %x, 1
  %fast = sub i32 %x, 1
  %use = mul i32 %fast, 3
  ret void
}
define void @fast_first(i32 %x) {
entry:
  %fast = sub i32 %x, 1
  %slow = add i32 %x, 1
  %use = mul i32 %fast, 3
  ret void
}
)IR", context_);
  TestModelOf<ListScheduler> test(text);
  ListScheduler& model = test.configured();
  auto cycles = [&](const char* fn) {
    auto segment = segment_of(instructions_of(module->getFunction(fn)));
    model.clr_arch_state();
    return model.estimate(segment.get());
  };
  // slow first: add 1-3; sub 4; mul and ret 5.
  EXPECT_EQ(cycles("slow_first"), 5u);
  // fast first: sub 1; add 2-4 beside mul and ret in 2.
  EXPECT_EQ(cycles("fast_first"), 4u);
}

// A function `name` of one block: n additions of its argument and a
// constant, each of the previous one when chained, and a return.
llvm::Function* additions(llvm::Module& module, const char* name, int n, bool chained) {
  llvm::IRBuilder<> builder(module.getContext());
  auto* type = llvm::FunctionType::get(builder.getVoidTy(), {builder.getInt32Ty()}, false);
  auto* f = llvm::Function::Create(type, llvm::Function::ExternalLinkage, name, module);
  builder.SetInsertPoint(llvm::BasicBlock::Create(module.getContext(), "entry", f));
  llvm::Value* v = f->getArg(0);
  for (int i = 0; i < n; ++i) {
    llvm::Value* sum = builder.CreateAdd(v, builder.getInt32(i));
    if (chained) v = sum;
  }
  builder.CreateRetVoid();
  return f;
}

// A segment holds at most as many instructions as a list: a block of
// exactly that many is estimated, one more ends the run, both in the check
// before the estimate and where the dependence graph is built.
TEST(Segments, ASegmentHoldsAtMostAListOfInstructions) {
  llvm::LLVMContext context;
  // Chained additions and a return: GLIST_CAPACITY instructions, and one more.
  llvm::Module at_limit("exact", context), over_limit("big", context);
  llvm::Function* exact = additions(at_limit, "exact", GLIST_CAPACITY - 1, true);
  llvm::Function* big = additions(over_limit, "big", GLIST_CAPACITY, true);
  TestModel test(ModelText{});
  ProcUnitModel& model = test.with_op_table();
  check_segment_sizes(model, at_limit, "process q, file big.c");
  GList<Graph<llvm::Instruction>>* segments = model.gen_dfg(&exact->getEntryBlock());
  ASSERT_EQ(segments->size(), 1);
  EXPECT_EQ(segments->first()->get_nodes().size(), GLIST_CAPACITY);
  EXPECT_RUN_ENDS(check_segment_sizes(model, over_limit, "process q, file big.c"),
                  "process q, file big.c: segment of more than 100000 instructions in function big, "
                  "block entry: not supported\n");
  EXPECT_RUN_ENDS(model.gen_dfg(&big->getEntryBlock()),
                  "segment of more than 100000 instructions in function big, block entry: not supported\n");
}

// The estimate of a block's only segment: its dependence graph built and
// scheduled; 0 (and a failure) when the block makes more than one segment.
unsigned estimate_block(ProcUnitModel& model, llvm::Function* f) {
  GList<Graph<llvm::Instruction>>* segments = model.gen_dfg(&f->getEntryBlock());
  EXPECT_EQ(segments->size(), 1) << f->getName().str();
  if (segments->size() != 1) return 0;
  model.clr_arch_state();
  return model.estimate(segments->first());
}

// A block of 20,000 independent additions on one ALU: each takes a cycle
// under both schedulers, and the estimate costs what the block's size does
// (a scheduler walking every ready operation each cycle costs its square).
TEST(Segments, LargeBlocksCostLinearly) {
  llvm::LLVMContext context;
  llvm::Module module("large", context);
  const int n = 20000;
  const std::map<int, llvm::Function*> blocks = {{n, additions(module, "large", n, false)},
                                                 {n / 10, additions(module, "tenth", n / 10, false)}};
  for (const char* sched : {"PIPELINE", "LIST_SCHED"}) {
    ModelText text = one_stage(sched, 1, true);
    text.operations = operation("Add", {{"ALU", ""}}) + operation("Ret", {{"BRU", ""}});
    ConfiguredScheduler scheduler(text);
    auto estimate = [&](int size) { return estimate_block(*scheduler.model, blocks.at(size)); };
    // The pipeline issues the return after the last addition; the list
    // scheduler issues it beside the last addition.
    EXPECT_EQ(estimate(n), std::string(sched) == "PIPELINE" ? n + 1u : n + 0u) << sched;
    EXPECT_LT(cost_against_tenths(n, estimate), kLinearCostRatio) << sched;
  }
}

// A block as clang -O0 writes it for n statements (n even) that alternate
// x = x + 1 and y = y * 3 on two local variables: every load of a variable
// depends on every earlier store to it.
std::string alternating_statements(int n) {
  std::string ir =
      "define i32 @block(i32 %a, i32 %b) {\nentry:\n"
      "  %x = alloca i32\n  %y = alloca i32\n"
      "  store i32 %a, i32* %x\n  store i32 %b, i32* %y\n";
  for (int k = 0; k < n / 2; ++k) {
    const std::string i = std::to_string(k);
    ir += "  %x" + i + " = load i32, i32* %x\n  %xs" + i + " = add i32 %x" + i + ", 1\n" +
          "  store i32 %xs" + i + ", i32* %x\n" + "  %y" + i + " = load i32, i32* %y\n" +
          "  %ym" + i + " = mul i32 %y" + i + ", 3\n" + "  store i32 %ym" + i + ", i32* %y\n";
  }
  return ir +
         "  %rx = load i32, i32* %x\n  %ry = load i32, i32* %y\n"
         "  %r = add i32 %rx, %ry\n  ret i32 %r\n}\n";
}

// The estimates of that block on one stage of two ALUs (every operation 1
// cycle, the multiplication 3) and a branch unit. The pipeline never stalls:
// one cycle per operation, 3n + 8 operations. The list scheduler follows
// the chains: allocas and first stores 2 cycles, then the y chain (load,
// multiplication, store: 5 cycles a statement) decides while the x chain
// (3 cycles) runs beside it on the other ALU, then the last load of y, the
// addition and the return: 2 + 5n/2 + 3.
TEST(Segments, ADependentBlockKeepsItsEstimates) {
  struct Case {
    const char* sched;
    int statements;
    unsigned cycles;
  } cases[] = {
      {"PIPELINE", 2, 3 * 2 + 8},     {"PIPELINE", 400, 3 * 400 + 8},
      {"LIST_SCHED", 2, 5 * 1 + 5},   {"LIST_SCHED", 400, 5 * 200 + 5},
  };
  for (const Case& c : cases) {
    llvm::LLVMContext context;
    auto module = parse_ir(alternating_statements(c.statements), context);
    ModelText text = one_stage(c.sched, 2, true);
    text.operations = operation("Alloca", {{"ALU", ""}}) + operation("Load", {{"ALU", ""}}) +
                      operation("Store", {{"ALU", ""}}) + operation("Add", {{"ALU", ""}}) +
                      operation("Mul", {{"ALU", "SLOW"}}) + operation("Ret", {{"BRU", ""}});
    ConfiguredScheduler scheduler(text);
    GList<Graph<llvm::Instruction>>* segments =
        scheduler.model->gen_dfg(&module->getFunction("block")->getEntryBlock());
    ASSERT_EQ(segments->size(), 1);
    scheduler.model->clr_arch_state();
    EXPECT_EQ(scheduler.model->estimate(segments->first()), c.cycles)
        << c.sched << ", " << c.statements << " statements";
  }
}

// The same block of 6,000 statements (18,008 operations): its segment keeps
// a number of edges linear in its size, and both schedulers estimate it at a
// cost linear in its size.
TEST(Segments, LargeDependentBlocksCostLinearly) {
  const int n = 6000;
  llvm::LLVMContext context;
  auto whole = parse_ir(alternating_statements(n), context);
  auto tenth = parse_ir(alternating_statements(n / 10), context);
  for (const char* sched : {"PIPELINE", "LIST_SCHED"}) {
    ModelText text = one_stage(sched, 2, true);
    text.operations = operation("Alloca", {{"ALU", ""}}) + operation("Load", {{"ALU", ""}}) +
                      operation("Store", {{"ALU", ""}}) + operation("Add", {{"ALU", ""}}) +
                      operation("Mul", {{"ALU", "SLOW"}}) + operation("Ret", {{"BRU", ""}});
    ConfiguredScheduler scheduler(text);
    auto estimate = [&](int size) {
      return estimate_block(*scheduler.model, (size == n ? whole : tenth)->getFunction("block"));
    };
    EXPECT_EQ(estimate(n), std::string(sched) == "PIPELINE" ? 3 * 6000 + 8u : 5 * 3000 + 5u) << sched;
    EXPECT_LT(scheduler.model->get_dfg_list()->first()->get_edges().size(), 3 * 18008) << sched;
    EXPECT_LT(cost_against_tenths(n, estimate), kLinearCostRatio) << sched;
  }
}

const char* const kAnnotatedIr = R"IR(
@arr = global [2 x i32] zeroinitializer
declare void @g()
declare i32 @h(i32)

define void @only_ret() {
entry:
  ret void
}

define i32 @add_mul_br(i32 %y) {
entry:
  %x = add i32 %y, 1
  %z = mul i32 %x, 2
  br label %exit
exit:
  ret i32 %z
}

define void @a_call_b(i32 %y) {
entry:
  %a = add i32 %y, 1
  call void @g()
  %b = add i32 %a, 2
  br label %exit
exit:
  ret void
}

define void @two_calls() {
entry:
  call void @g()
  call void @g()
  ret void
}

define void @store_load(i32* %p) {
entry:
  store i32 1, i32* %p
  %v = load i32, i32* %p
  store i32 2, i32* getelementptr ([2 x i32], [2 x i32]* @arr, i64 0, i64 1)
  %w = load i32, i32* getelementptr ([2 x i32], [2 x i32]* @arr, i64 0, i64 1)
  ret void
}

declare void @llvm.lifetime.start.p0i8(i64, i8* nocapture)
declare i8* @malloc(i64)

define void @untimed_and_malloc(i32 %y, i8* %p) {
entry:
  %a = add i32 %y, 1
  call void @llvm.lifetime.start.p0i8(i64 4, i8* %p)
  %b = mul i32 %a, 2
  %m = call i8* @malloc(i64 4)
  ret void
}

define i32 @tail(i32 %y) {
entry:
  %r = musttail call i32 @h(i32 %y)
  ret i32 %r
}
)IR";

// Every operation 1 cycle on one ALU: a segment of n operations takes n.
ModelText one_alu(const std::string& sched) {
  ModelText text;
  text.sched = " sched = \"" + sched + "\"";
  text.operations.clear();
  for (const char* name : {"Ret", "Br", "Add", "Mul", "Call", "Load", "Store"})
    text.operations += operation(name, {{"ALU", ""}});
  text.memmodel = "<MEMMODEL><MEMORY r_delay = \"8\" w_delay = \"4\"/></MEMMODEL>";
  text.pipelines = pipeline({{{"ALU", 1}}});
  text.funcunits = funcunit("ALU", {{"DEFAULT", 1}, {"FIVE", 5}});
  return text;
}

class Annotation : public testing::Test {
 protected:
  void SetUp() override {
    module_ = parse_ir(std::string(kTimingDeclarations) + kAnnotatedIr, context_);
  }
  std::string block(const char* fn, unsigned index = 0) {
    auto b = module_->getFunction(fn)->begin();
    std::advance(b, index);
    return printed(*b);
  }
  llvm::LLVMContext context_;
  std::unique_ptr<llvm::Module> module_;
};

TEST_F(Annotation, ListSchedulerBlocks) {
  TestModelOf<ListScheduler> test(one_alu("LIST_SCHED"));
  annotate_module(*module_, test.configured(3));
  EXPECT_FALSE(llvm::verifyModule(*module_, &llvm::errs()));
  struct Case {
    const char* fn;
    unsigned block;
    const char* text;
  } cases[] = {
      {"only_ret", 0, "call void @waitfor(i32 1, i32 0, i32 1)\nret void\n"},
      {"add_mul_br", 0,
       "%x = add i32 %y, 1\n%z = mul i32 %x, 2\n"
       "call void @waitfor(i32 1, i32 1, i32 3)\nbr label %exit\n"},
      {"add_mul_br", 1, "call void @waitfor(i32 1, i32 1, i32 1)\nret i32 %z\n"},
      // a; the call; b and the branch.
      {"a_call_b", 0,
       "%a = add i32 %y, 1\ncall void @waitfor(i32 1, i32 2, i32 1)\n"
       "call void @g()\ncall void @waitfor(i32 1, i32 2, i32 1)\n%b = add i32 %a, 2\n"
       "call void @waitfor(i32 1, i32 2, i32 2)\nbr label %exit\n"},
      {"two_calls", 0,
       "call void @g()\ncall void @waitfor(i32 1, i32 3, i32 1)\ncall void @g()\n"
       "call void @waitfor(i32 1, i32 3, i32 1)\ncall void @waitfor(i32 1, i32 3, i32 1)\n"
       "ret void\n"},
      {"store_load", 0,
       "store i32 1, i32* %p, align 4\n%v = load i32, i32* %p, align 4\n"
       "store i32 2, i32* getelementptr inbounds ([2 x i32], [2 x i32]* @arr, i64 0, i64 1), align 4\n"
       "%w = load i32, i32* getelementptr inbounds ([2 x i32], [2 x i32]* @arr, i64 0, i64 1), align 4\n"
       "call void @waitfor(i32 1, i32 4, i32 5)\nret void\n"},
      {"untimed_and_malloc", 0,
       "%a = add i32 %y, 1\ncall void @llvm.lifetime.start.p0i8(i64 4, i8* %p)\n%b = mul i32 %a, 2\n"
       "call void @waitfor(i32 1, i32 5, i32 2)\n%m = call i8* @malloc(i64 4)\n"
       "call void @waitfor(i32 1, i32 5, i32 1)\ncall void @waitfor(i32 1, i32 5, i32 1)\nret void\n"},
      // The timing calls of a musttail call and of its return precede the call.
      {"tail", 0,
       "call void @waitfor(i32 1, i32 6, i32 1)\ncall void @waitfor(i32 1, i32 6, i32 1)\n"
       "%r = musttail call i32 @h(i32 %y)\nret i32 %r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(block(c.fn, c.block), c.text) << c.fn;
}

TEST_F(Annotation, SegmentsAndTheirEdges) {
  TestModelOf<ListScheduler> test(one_alu("LIST_SCHED"));
  ListScheduler& model = test.configured();
  auto count_edges = [](Graph<llvm::Instruction>* g) {
    int n = 0;  // edges between instructions, not from the source or to the sink
    for (auto* i = g->get_nodes().first_item(); i != nullptr; i = i->next)
      n += g->get_child_items(i->elem->get_item())->size();
    return n;
  };
  struct Case {
    const char* fn;
    std::vector<int> nodes;  // per segment
    std::vector<int> edges;
  } cases[] = {
      {"only_ret", {1}, {0}},
      {"add_mul_br", {3}, {1}},
      {"a_call_b", {1, 1, 2}, {0, 0, 0}},
      {"two_calls", {1, 1, 1}, {0, 0, 0}},
      {"store_load", {5}, {1}},
      // The lifetime marker is no node and splits nothing; malloc without a
      // row in the table is a call.
      {"untimed_and_malloc", {2, 1, 1}, {1, 0, 0}},
  };
  for (const Case& c : cases) {
    GList<Graph<llvm::Instruction>>* segments = model.gen_dfg(&module_->getFunction(c.fn)->getEntryBlock());
    std::vector<int> nodes, edges;
    for (auto* s = segments->first_item(); s != nullptr; s = s->next) {
      nodes.push_back(s->elem->get_nodes().size());
      edges.push_back(count_edges(s->elem));
    }
    EXPECT_EQ(nodes, c.nodes) << c.fn;
    EXPECT_EQ(edges, c.edges) << c.fn;
  }
}

// With a Malloc row, a call of malloc is an operation like others.
TEST_F(Annotation, MallocWithARowIsNoCall) {
  ModelText text = one_alu("LIST_SCHED");
  text.operations += operation("Malloc", {{"ALU", "FIVE"}});
  TestModelOf<ListScheduler> test(text);
  ListScheduler& model = test.configured();
  unsigned procID = 1, funcID = 5;
  model.annotate(&module_->getFunction("untimed_and_malloc")->getEntryBlock(), waitfor_of(*module_),
                 procID, funcID, bus_access_of(*module_));
  // add, mul, malloc (5 cycles) and ret on one ALU: 1 + 1 + 5 + 1.
  EXPECT_EQ(block("untimed_and_malloc"),
            "%a = add i32 %y, 1\ncall void @llvm.lifetime.start.p0i8(i64 4, i8* %p)\n%b = mul i32 %a, 2\n"
            "%m = call i8* @malloc(i64 4)\ncall void @waitfor(i32 1, i32 5, i32 8)\nret void\n");
}

TEST_F(Annotation, PipelineSchedulerAddsMemoryDelayAndBusAccess) {
  ModelText text = one_alu("PIPELINE");
  text.operations = operation("Ret", {{"ALU", "FIVE"}}) + operation("Add", {{"ALU", ""}}) +
                    operation("Call", {{"ALU", ""}}) + operation("Br", {{"ALU", ""}});
  TestModelOf<PipelineScheduler> test(text);
  PipelineScheduler& model = test.configured(3);
  unsigned procID = 1, funcID = 0;
  // Cycles 5 and a memory delay of 7 (one fetch of 8 - 1 cycles) give 12.
  model.annotate(&module_->getFunction("only_ret")->getEntryBlock(), waitfor_of(*module_), procID,
                 funcID, bus_access_of(*module_));
  EXPECT_EQ(block("only_ret"),
            "call void @update_bus_access(i32 3, i32 1, i32 0, i32 0)\n"
            "call void @waitfor(i32 1, i32 0, i32 12)\nret void\n");
  // After an ordinary instruction or a call: the instruction, then the calls.
  funcID = 2;
  model.annotate(&module_->getFunction("a_call_b")->getEntryBlock(), waitfor_of(*module_), procID,
                 funcID, bus_access_of(*module_));
  EXPECT_EQ(block("a_call_b"),
            "%a = add i32 %y, 1\n"
            "call void @update_bus_access(i32 3, i32 1, i32 0, i32 0)\n"
            "call void @waitfor(i32 1, i32 2, i32 8)\n"
            "call void @g()\n"
            "call void @update_bus_access(i32 3, i32 1, i32 0, i32 0)\n"
            "call void @waitfor(i32 1, i32 2, i32 8)\n"
            "%b = add i32 %a, 2\n"
            "call void @update_bus_access(i32 3, i32 2, i32 0, i32 0)\n"
            "call void @waitfor(i32 1, i32 2, i32 16)\n"
            "br label %exit\n");
  EXPECT_FALSE(llvm::verifyModule(*module_, &llvm::errs()));
}

}  // namespace
