// Annotation of a whole module (annotate_module): a block that gets many
// timing calls is cut, after every block has been estimated, into blocks of
// at most 64 timing calls joined by branches; the calls and their arguments
// stay those of the uncut annotation, in the same order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LlvmLayer.h"
#include "TimingCalls.h"
#include "llvm/IR/Constants.h"
#include "llvm/IR/Instructions.h"
#include "llvm/IR/Verifier.h"
#include "llvm/Support/raw_ostream.h"
#include "sched_support.h"

namespace {

using namespace velmar_test;

// Every call of the two timing functions in the function, in order, with
// its constant arguments.
std::vector<std::string> timing_calls(const llvm::Function& function) {
  std::vector<std::string> calls;
  for (const llvm::BasicBlock& block : function)
    for (const llvm::Instruction& inst : block) {
      const auto* call = llvm::dyn_cast<llvm::CallInst>(&inst);
      if (call == nullptr || call->getCalledFunction() == nullptr) continue;
      const std::string name = call->getCalledFunction()->getName().str();
      if (name != "waitfor" && name != "update_bus_access") continue;
      std::string text = name;
      for (const llvm::Use& argument : call->args())
        text += " " + std::to_string(llvm::cast<llvm::ConstantInt>(argument)->getSExtValue());
      calls.push_back(text);
    }
  return calls;
}

TEST(AnnotateModule, LongBlocksAreCutAfterEveryKthTimingCall) {
  // One block of 150 calls, each after an addition: 300 segments.
  std::string ir =
      "declare void @g(i32)\ndeclare void @waitfor(i32, i32, i32)\n"
      "declare void @update_bus_access(i32, i32, i32, i32)\n"
      "define i32 @f(i32 %x) {\nentry:\n";
  for (int i = 0; i < 150; ++i)
    ir += "  %a" + std::to_string(i) + " = add i32 %x, " + std::to_string(i) +
          "\n  call void @g(i32 %a" + std::to_string(i) + ")\n";
  ir += "  br label %next\nnext:\n  %r = phi i32 [ %a149, %entry ]\n  ret i32 %r\n}\n";
  for (const char* sched : {" sched = \"PIPELINE\"", " sched = \"LIST_SCHED\""}) {
    SCOPED_TRACE(sched);
    ModelText text;
    text.sched = sched;
    text.operations.clear();
    for (const char* op : {"Add", "Call", "Br", "Ret", "PHI"})
      text.operations += std::string("<OPERATION name = \"") + op +
                         "\"><STGREF><FUREF type = \"ALU\"/></STGREF></OPERATION>";
    llvm::LLVMContext context;
    std::unique_ptr<llvm::Module> uncut = parse_ir(ir, context);
    std::unique_ptr<llvm::Module> cut = parse_ir(ir, context);
    ASSERT_NE(uncut, nullptr);
    ASSERT_NE(cut, nullptr);
    ConfiguredScheduler forUncut(text), forCut(text);
    annotate_module(*uncut, *forUncut.model);  // block by block, never cut
    annotate_module(*forCut.model, *cut, waitfor_of(*cut), bus_access_of(*cut), 1,
                    [](const llvm::Function&) { return 0u; }, "file f.c");
    EXPECT_FALSE(llvm::verifyModule(*cut, &llvm::errs()));

    const std::vector<std::string> calls = timing_calls(*cut->getFunction("f"));
    EXPECT_EQ(calls, timing_calls(*uncut->getFunction("f")));
    EXPECT_GE(calls.size(), 300u);
    size_t blocks = 0;
    for (const llvm::BasicBlock& block : *cut->getFunction("f")) {
      ++blocks;
      size_t waits = 0;
      for (const llvm::Instruction& inst : block)
        if (const auto* call = llvm::dyn_cast<llvm::CallInst>(&inst))
          waits += call->getCalledFunction() == waitfor_of(*cut);
      EXPECT_LE(waits, 64u) << block_label(block);
    }
    EXPECT_GE(blocks, 6u);  // 300 timing calls in entry: five parts, and next
  }
}

}  // namespace
