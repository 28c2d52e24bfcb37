// Six functions as clang-14 -O0 emits them, annotated on a three-stage
// pipeline model (without and with cache sizes) and on a list-scheduled
// model; every timing call's constants derived by hand below.
//
// Pipeline model P: stages IF {FETCH 1}, EX {ALU 1, FPU 1}, MEM {LSU 1}.
// Every operation takes 1 cycle in each stage, except: loads 2 in MEM;
// alloca 0 in EX (a stage of 0 cycles takes one); float and double
// add/mul 3 in EX (FPU). Every stage holds one operation, so for the ops of
// a segment in order, with IF_1 = 1 (issue after the first cycle):
//   EX_i  = max(IF_i + 1, MEM_i-1)        (enters EX when EX is emptied)
//   MEM_i = max(EX_i + ex_i, C_i-1)        (C: cycle of commit)
//   C_i   = MEM_i + mem_i,  IF_i+1 = EX_i  (the next issues as IF empties)
// and the estimate is C_n - 1. Memory: r_delay 4, w_delay 3; cache delays
// i 1, d 2; ratios 0.75 (4K instruction cache), 0.5 (4K data cache).
//   no cache sizes: delay 3n + 4R + 3W; bus counts n, R, W
//   4K/4K: delay round(1.5n) + round(3R + 2.5W); counts round(n/4),
//          round(R/2), round(W/2) (halves away from zero)
//
// List model L: one stage {ALU 2, LSU 1, FPU 1}. ALU 1 cycle: alloca,
// integer arithmetic, compares, casts, phi, calls and every terminator;
// LSU: store 1, load 2; FPU 3: float and double add/mul. Its MEMMODEL
// (delays 9) adds nothing and there is no bus call.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "llvm/IR/Instructions.h"
#include "llvm/IR/Verifier.h"
#include "sched_support.h"

namespace {

using namespace velmar_test;

const std::string kData = std::string(KIV_TEST_DATA) + "/velmar/sched/";

// OPERATION elements; "Add:double" names the row of a value type.
std::string ops(const std::vector<std::pair<std::string, Stages>>& rows) {
  std::string text;
  for (const auto& [name, stages] : rows) {
    const size_t colon = name.find(':');
    text += colon == std::string::npos ? operation(name, stages)
                                       : operation(name.substr(0, colon), stages, name.substr(colon + 1));
  }
  return text;
}

ModelText pipeline_model() {
  const Stages plain = {{"FETCH", ""}, {"ALU", ""}, {"LSU", ""}};
  const Stages fp = {{"FETCH", ""}, {"FPU", ""}, {"LSU", ""}};
  ModelText text;
  text.sched = " sched = \"PIPELINE\"";
  text.operations = ops({{"Alloca", {{"FETCH", ""}, {"ALU", "ZERO"}, {"LSU", ""}}},
                                     {"Load", {{"FETCH", ""}, {"ALU", ""}, {"LSU", "LOAD"}}},
                                     {"Store", plain}, {"Add", plain}, {"Mul", plain},
                                     {"SetNE", plain}, {"Cast", plain}, {"PHI", plain},
                                     {"Call", plain}, {"Ret", plain}, {"Br", plain},
                                     {"Switch", plain}, {"Add:double", fp}, {"Mul:float", fp},
                                     {"Mul:double", fp}});
  text.memmodel =
      "<MEMMODEL><CACHE policy = \"D-Mapped\" i_cache_delay = \"1\" d_cache_delay = \"2\">"
      "<INSTCACHE i_cache_size = \"4K\" i_cache_ratio = \"0.75\"/>"
      "<DATACACHE d_cache_size = \"4K\" d_cache_ratio = \"0.5\"/></CACHE>"
      "<MEMORY r_delay = \"4\" w_delay = \"3\"/></MEMMODEL>";
  text.pipelines = pipeline({{{"FETCH", 1}}, {{"ALU", 1}, {"FPU", 1}}, {{"LSU", 1}}});
  text.funcunits = funcunit("FETCH", {{"DEFAULT", 1}}) + funcunit("ALU", {{"DEFAULT", 1}, {"ZERO", 0}}) +
                   funcunit("FPU", {{"DEFAULT", 3}}) + funcunit("LSU", {{"DEFAULT", 1}, {"LOAD", 2}});
  return text;
}

ModelText list_model() {
  const Stages alu = {{"ALU", ""}};
  const Stages fpu = {{"FPU", ""}};
  ModelText text;
  text.operations = ops({{"Alloca", alu}, {"Load", {{"LSU", "LOAD"}}},
                                       {"Store", {{"LSU", ""}}}, {"Add", alu}, {"Mul", alu},
                                       {"SetNE", alu}, {"Cast", alu}, {"PHI", alu}, {"Call", alu},
                                       {"Ret", alu}, {"Br", alu}, {"Switch", alu},
                                       {"Add:double", fpu}, {"Mul:float", fpu}, {"Mul:double", fpu}});
  text.memmodel =
      "<MEMMODEL><CACHE policy = \"D-Mapped\" i_cache_delay = \"1\" d_cache_delay = \"1\"></CACHE>"
      "<MEMORY r_delay = \"9\" w_delay = \"9\"/></MEMMODEL>";
  text.pipelines = pipeline({{{"ALU", 2}, {"LSU", 1}, {"FPU", 1}}});
  text.funcunits = funcunit("ALU", {{"DEFAULT", 1}}) + funcunit("LSU", {{"DEFAULT", 1}, {"LOAD", 2}}) +
                   funcunit("FPU", {{"DEFAULT", 3}});
  return text;
}

// The timing calls of a block in order, as "name(a, b, ...)".
std::vector<std::string> timing_calls(const llvm::BasicBlock& block) {
  std::vector<std::string> calls;
  for (const llvm::Instruction& inst : block) {
    const auto* call = llvm::dyn_cast<llvm::CallInst>(&inst);
    if (call == nullptr || call->getCalledFunction() == nullptr) continue;
    const std::string name = call->getCalledFunction()->getName().str();
    if (name != "waitfor" && name != "update_bus_access") continue;
    std::string text = name + "(";
    for (unsigned i = 0; i < call->arg_size(); ++i) {
      if (i > 0) text += ", ";
      text += std::to_string(llvm::cast<llvm::ConstantInt>(call->getArgOperand(i))->getSExtValue());
    }
    calls.push_back(text + ")");
  }
  return calls;
}

struct BlockCalls {
  const char* fn;
  const char* block;
  std::vector<std::string> calls;
};

// Annotates the six functions (process id 1, function ids 0 to 5 in order,
// bus id 2) and compares every block's timing calls.
template <class Model>
void expect_calls(const ModelText& text, const char* icache, const char* dcache,
                  const std::vector<BlockCalls>& expected) {
  llvm::LLVMContext context;
  std::unique_ptr<llvm::Module> module = load_module(kData + "six_functions.ll", context);
  ASSERT_NE(module, nullptr);
  TestModelOf<Model> test(text);
  auto pe = pe_with(icache, dcache);
  stdout_of([&] { test.model.setup_proc_unit_conf(pe.get(), 2); });
  annotate_module(*module, test.model);
  EXPECT_FALSE(llvm::verifyModule(*module, &llvm::errs()));
  for (const BlockCalls& b : expected) {
    const llvm::BasicBlock* block = nullptr;
    for (const llvm::BasicBlock& candidate : *module->getFunction(b.fn))
      if (candidate.getName() == b.block) block = &candidate;
    ASSERT_NE(block, nullptr) << b.fn << " " << b.block;
    EXPECT_EQ(timing_calls(*block), b.calls) << b.fn << " " << b.block;
  }
}

// Pipeline, cycle by cycle (IF EX MEM C per operation, as above):
// sum3/entry, 12 ops, R 3, W 3:
//   alloca 1 2 3 4 | alloca 2 3 4 5 | alloca 3 4 5 6 | store 4 5 6 7 |
//   store 5 6 7 8 | store 6 7 8 9 | load 7 8 9 11 | load 8 9 11 13 (MEM
//   busy until 11) | add 9 11 13 14 | load 11 13 14 16 | add 13 14 16 17 |
//   ret 14 16 17 18 -> 17.
// counter/entry, first segment, 6 ops, R 1, W 2: alloca 1 2 3 4 | alloca
//   2 3 4 5 | store 3 4 5 6 | load 4 5 6 8 | mul 5 6 8 9 | store 6 8 9 10
//   -> 9. Each call: 1 2 3 4 -> 3. Last segment, 3 ops, R 1: load 1 2 3 5 |
//   add 2 3 5 6 | ret 3 5 6 7 -> 6.
// classify/entry, 5 ops, R 1, W 1: alloca, alloca, store as above (to C 6)
//   | load 4 5 6 8 | switch 5 6 8 9 -> 8. Each case, store and br:
//   1 2 3 4 | 2 3 4 5 -> 4. return, load and ret: 1 2 3 5 | 2 3 5 6 -> 5.
// both/entry, 7 ops, R 1, W 2: four ops to C 7 | load 5 6 7 9 | icmp
//   6 7 9 10 | br 7 9 10 11 -> 10. land.rhs (load, icmp, br) as counter's
//   last segment -> 6. land.end (phi, zext, ret): C 4 5 6 -> 5.
// mix/entry, 11 ops, R 2, W 2: four ops to C 7 | load 5 6 7 9 | fmul float
//   6 7 10 11 | fpext 7 10 11 12 | load 10 11 12 14 | fmul double
//   11 12 15 16 | fadd double 12 15 18 19 | ret 15 18 19 20 -> 19.
// globals/entry, 4 ops, R 1, W 2: store 1 2 3 4 | load 2 3 4 6 | store
//   3 4 6 7 | ret 4 6 7 8 -> 7.
TEST(HandComputed, PipelineWithoutCacheSizes) {
  // waitfor = estimate + 3n + 4R + 3W; update_bus_access(2, n, R, W).
  expect_calls<PipelineScheduler>(pipeline_model(), nullptr, nullptr, {
      {"sum3", "entry", {"update_bus_access(2, 12, 3, 3)", "waitfor(1, 0, 74)"}},   // 17 + 36 + 12 + 9
      {"counter", "entry", {"update_bus_access(2, 6, 1, 2)", "waitfor(1, 1, 37)",   // 9 + 18 + 4 + 6
                            "update_bus_access(2, 1, 0, 0)", "waitfor(1, 1, 6)",    // 3 + 3
                            "update_bus_access(2, 1, 0, 0)", "waitfor(1, 1, 6)",
                            "update_bus_access(2, 3, 1, 0)", "waitfor(1, 1, 19)"}}, // 6 + 9 + 4
      {"classify", "entry", {"update_bus_access(2, 5, 1, 1)", "waitfor(1, 2, 30)"}}, // 8 + 15 + 4 + 3
      {"classify", "sw.bb", {"update_bus_access(2, 2, 0, 1)", "waitfor(1, 2, 13)"}}, // 4 + 6 + 3
      {"classify", "sw.bb1", {"update_bus_access(2, 2, 0, 1)", "waitfor(1, 2, 13)"}},
      {"classify", "sw.default", {"update_bus_access(2, 2, 0, 1)", "waitfor(1, 2, 13)"}},
      {"classify", "return", {"update_bus_access(2, 2, 1, 0)", "waitfor(1, 2, 15)"}}, // 5 + 6 + 4
      {"both", "entry", {"update_bus_access(2, 7, 1, 2)", "waitfor(1, 3, 41)"}},     // 10 + 21 + 4 + 6
      {"both", "land.rhs", {"update_bus_access(2, 3, 1, 0)", "waitfor(1, 3, 19)"}},  // 6 + 9 + 4
      {"both", "land.end", {"update_bus_access(2, 3, 0, 0)", "waitfor(1, 3, 14)"}},  // 5 + 9
      {"mix", "entry", {"update_bus_access(2, 11, 2, 2)", "waitfor(1, 4, 66)"}},     // 19 + 33 + 8 + 6
      {"globals", "entry", {"update_bus_access(2, 4, 1, 2)", "waitfor(1, 5, 29)"}},  // 7 + 12 + 4 + 6
  });
}

TEST(HandComputed, PipelineWithCacheSizes) {
  // waitfor = estimate + round(1.5n) + round(3R + 2.5W);
  // update_bus_access(2, round(n/4), round(R/2), round(W/2)).
  expect_calls<PipelineScheduler>(pipeline_model(), "4K", "4K", {
      {"sum3", "entry", {"update_bus_access(2, 3, 2, 2)", "waitfor(1, 0, 52)"}},     // 17 + 18 + 17 (16.5)
      {"counter", "entry", {"update_bus_access(2, 2, 1, 1)", "waitfor(1, 1, 26)",    // 9 + 9 + 8
                            "update_bus_access(2, 0, 0, 0)", "waitfor(1, 1, 5)",     // 3 + 2 (1.5)
                            "update_bus_access(2, 0, 0, 0)", "waitfor(1, 1, 5)",
                            "update_bus_access(2, 1, 1, 0)", "waitfor(1, 1, 14)"}},  // 6 + 5 (4.5) + 3
      {"classify", "entry", {"update_bus_access(2, 1, 1, 1)", "waitfor(1, 2, 22)"}}, // 8 + 8 (7.5) + 6 (5.5)
      {"classify", "sw.bb", {"update_bus_access(2, 1, 0, 1)", "waitfor(1, 2, 10)"}}, // 4 + 3 + 3 (2.5)
      {"classify", "sw.bb1", {"update_bus_access(2, 1, 0, 1)", "waitfor(1, 2, 10)"}},
      {"classify", "sw.default", {"update_bus_access(2, 1, 0, 1)", "waitfor(1, 2, 10)"}},
      {"classify", "return", {"update_bus_access(2, 1, 1, 0)", "waitfor(1, 2, 11)"}}, // 5 + 3 + 3
      {"both", "entry", {"update_bus_access(2, 2, 1, 1)", "waitfor(1, 3, 29)"}},     // 10 + 11 (10.5) + 8
      {"both", "land.rhs", {"update_bus_access(2, 1, 1, 0)", "waitfor(1, 3, 14)"}},  // 6 + 5 + 3
      {"both", "land.end", {"update_bus_access(2, 1, 0, 0)", "waitfor(1, 3, 10)"}},  // 5 + 5
      {"mix", "entry", {"update_bus_access(2, 3, 1, 1)", "waitfor(1, 4, 47)"}},      // 19 + 17 (16.5) + 11
      {"globals", "entry", {"update_bus_access(2, 1, 1, 1)", "waitfor(1, 5, 21)"}},  // 7 + 6 + 8
  });
}

// List, per iteration: what is issued, the cycle at which something commits.
// sum3/entry: allocas 1, 2 (ALU 2) commit at 1; alloca 3 + store a at 2;
//   store b 3; store c 4; load a 5-6; load b 7-8; add + load c issue, add
//   commits 9; load c 10; add 11; ret (held, then issued alone) 12 -> 12.
// counter/entry: allocas 1; store x 2; load x 3-4; mul 5; store y 6 -> 6;
//   each call 1; load y 1-2, add 3, ret 4 -> 4.
// classify/entry: allocas 1; store 2; load 3-4; switch 5 -> 5. Each case:
//   the store (LSU) and the branch (ALU) both ready; nothing in flight, so
//   the branch issues beside the store -> 1. return: load 1-2, ret 3 -> 3.
// both/entry: allocas 1; store a 2; store b 3; load a 4-5; icmp 6; br 7 -> 7.
//   land.rhs: load 1-2; icmp and the branch (independent) 3 -> 3.
//   land.end: phi 1, zext 2, ret 3 -> 3.
// mix/entry: allocas 1; store f 2; store d 3; load f 4-5; fmul float (FPU)
//   and load d issue at 6: load d commits 7, fmul 8; fpext and fmul
//   double issue at 9: fpext commits 9, fmul 11; fadd 12-14; ret 15 -> 15.
// globals/entry: store g 1; load g 2-3; the store to arr[1] and ret
//   issue together at 4 -> 4.
TEST(HandComputed, ListScheduling) {
  expect_calls<ListScheduler>(list_model(), "4K", "4K", {
      {"sum3", "entry", {"waitfor(1, 0, 12)"}},
      {"counter", "entry", {"waitfor(1, 1, 6)", "waitfor(1, 1, 1)", "waitfor(1, 1, 1)", "waitfor(1, 1, 4)"}},
      {"classify", "entry", {"waitfor(1, 2, 5)"}},
      {"classify", "sw.bb", {"waitfor(1, 2, 1)"}},
      {"classify", "sw.bb1", {"waitfor(1, 2, 1)"}},
      {"classify", "sw.default", {"waitfor(1, 2, 1)"}},
      {"classify", "return", {"waitfor(1, 2, 3)"}},
      {"both", "entry", {"waitfor(1, 3, 7)"}},
      {"both", "land.rhs", {"waitfor(1, 3, 3)"}},
      {"both", "land.end", {"waitfor(1, 3, 3)"}},
      {"mix", "entry", {"waitfor(1, 4, 15)"}},
      {"globals", "entry", {"waitfor(1, 5, 4)"}},
  });
}

}  // namespace
