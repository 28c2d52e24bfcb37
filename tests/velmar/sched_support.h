// Helpers of the scheduling and annotation tests: models put together from
// operations and stages, IR parsed from text, segments of chosen
// instructions, and blocks as LLVM prints them.
#ifndef KIV_TESTS_VELMAR_SCHED_SUPPORT_H
#define KIV_TESTS_VELMAR_SCHED_SUPPORT_H

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "InstSched.h"
#include "LlvmLayer.h"
#include "llvm/AsmParser/Parser.h"
#include "llvm/IR/Function.h"
#include "llvm/IR/LLVMContext.h"
#include "llvm/Support/SourceMgr.h"
#include "llvm/Support/raw_ostream.h"
#include "velmar_test_support.h"

namespace velmar_test {

// (unit type, mode) of each stage; an empty mode is the DEFAULT one.
using Stages = std::vector<std::pair<std::string, std::string>>;

// An OPERATION element with one STGREF per stage.
inline std::string operation(const std::string& name, const Stages& stages,
                             const std::string& varType = "") {
  std::string text = "<OPERATION name = \"" + name + "\"";
  if (!varType.empty()) text += " var_type = \"" + varType + "\"";
  text += ">";
  for (const auto& [unit, mode] : stages) {
    text += "<STGREF><FUREF type = \"" + unit + "\"";
    if (!mode.empty()) text += " mode = \"" + mode + "\"";
    text += "/></STGREF>";
  }
  return text + "</OPERATION>";
}

// A PIPELINE of stages, each offering the (unit type, quantity) pairs given.
inline std::string pipeline(const std::vector<std::vector<std::pair<std::string, int>>>& stages) {
  std::string text = "<PIPELINE br_pred_policy = \"TAKEN\">";
  for (const auto& units : stages) {
    text += "<STAGE>";
    for (const auto& [unit, quantity] : units)
      text += "<FUREF type = \"" + unit + "\" quantity = \"" + std::to_string(quantity) + "\"/>";
    text += "</STAGE>";
  }
  return text + "</PIPELINE>";
}

// A FUNCUNIT with (mode, latency) pairs.
inline std::string funcunit(const std::string& type, const std::vector<std::pair<std::string, int>>& modes) {
  std::string text = "<FUNCUNIT type = \"" + type + "\">";
  for (const auto& [mode, latency] : modes)
    text += "<OPERMODE mode = \"" + mode + "\" oplat = \"" + std::to_string(latency) + "\"/>";
  return text + "</FUNCUNIT>";
}

// The scheduler that the model's sched word names, configured for a PE with
// the given cache sizes (what it prints is dropped).
struct ConfiguredScheduler {
  explicit ConfiguredScheduler(const ModelText& text, const char* icache = nullptr,
                               const char* dcache = nullptr)
      : file(parse_pum(text)), pe(pe_with(icache, dcache)) {
    kiv_pum::procunit* unit = file->get_procunit_idx(0);
    if (text.sched.find("PIPELINE") != std::string::npos)
      model = std::make_unique<PipelineScheduler>(unit);
    else
      model = std::make_unique<ListScheduler>(unit);
    stdout_of([&] { model->setup_proc_unit_conf(pe.get(), 0); });
  }
  std::unique_ptr<kiv_pum::procunitmodel> file;
  std::unique_ptr<vyt::pe> pe;
  std::unique_ptr<ProcUnitModel> model;
};

inline std::unique_ptr<llvm::Module> parse_ir(const std::string& text, llvm::LLVMContext& context) {
  llvm::SMDiagnostic error;
  std::unique_ptr<llvm::Module> module = llvm::parseAssemblyString(text, error, context);
  EXPECT_NE(module, nullptr) << error.getLineNo() << ": " << error.getMessage().str();
  return module;
}

// The instructions of a function in order, over all its blocks.
inline std::vector<llvm::Instruction*> instructions_of(llvm::Function* f) {
  std::vector<llvm::Instruction*> all;
  for (llvm::BasicBlock& block : *f)
    for (llvm::Instruction& inst : block) all.push_back(&inst);
  return all;
}

// A segment of the given instructions with the edges gen_dfg would give them.
inline std::unique_ptr<Graph<llvm::Instruction>> segment_of(const std::vector<llvm::Instruction*>& insts) {
  auto segment = std::make_unique<Graph<llvm::Instruction>>();
  for (size_t i = 0; i < insts.size(); ++i) {
    segment->add_node(insts[i]);
    for (size_t j = 0; j < i; ++j)
      if (depends_on(*insts[j], *insts[i])) segment->add_edge(insts[j], insts[i]);
  }
  segment->finalize();
  return segment;
}

// The block's instructions as LLVM prints them, one a line, unindented.
inline std::string printed(const llvm::BasicBlock& block) {
  std::string text;
  for (const llvm::Instruction& inst : block) {
    std::string line;
    llvm::raw_string_ostream out(line);
    inst.print(out);
    out.flush();
    text += line.substr(line.find_first_not_of(' ')) + "\n";
  }
  return text;
}

// The declarations the annotation needs.
inline llvm::Function* waitfor_of(llvm::Module& module) { return module.getFunction("waitfor"); }
inline llvm::Function* bus_access_of(llvm::Module& module) {
  return module.getFunction("update_bus_access");
}
const char* const kTimingDeclarations =
    "declare void @waitfor(i32, i32, i32)\n"
    "declare void @update_bus_access(i32, i32, i32, i32)\n";

// Annotates every block of every defined function with process id 1 and the
// function's position among the defined functions as function id.
inline void annotate_module(llvm::Module& module, ProcUnitModel& model) {
  unsigned procID = 1;
  unsigned funcID = 0;
  for (llvm::Function& f : module) {
    if (f.isDeclaration()) continue;
    std::vector<llvm::BasicBlock*> blocks;
    for (llvm::BasicBlock& block : f) blocks.push_back(&block);
    for (llvm::BasicBlock* block : blocks)
      model.annotate(block, waitfor_of(module), procID, funcID, bus_access_of(module));
    ++funcID;
  }
}

}  // namespace velmar_test

#endif
