/*
 * Runs one C file through compile, annotate and back-to-C steps, handing each stage's result to
 * the next as a file named after the input's stem. The C compiler leaves assembly in the current
 * directory, the module read from it is annotated in memory, and llvm-as and llc turn the written
 * result into C. A failing stage ends the run, so later ones can rely on the files before them.
 */
#include "StandAlone.h"

#include <unistd.h>

#include <cerrno>
#include <vector>

#include "ArgumentList.h"
#include "LlvmLayer.h"
#include "OutOfMemory.h"
#include "PumManager.h"
#include "RunExit.h"
#include "RunProgram.h"
#include "TimingCalls.h"
#include "design_elements.h"
#include "llvm/IR/LLVMContext.h"

namespace {

// The file name less its last extension; a name whose only "." is its
// first character is taken whole.
std::string stem_of(const std::string& fileName) {
  // For "fir.v2.c" the last dot is at 6, giving "fir.v2"; ".c" has it at 0 and stays ".c".
  const size_t dot = fileName.rfind('.');
  return dot == std::string::npos || dot == 0 ? fileName : fileName.substr(0, dot);
}

}  // namespace

void do_stand_alone(const std::string& path) {
  if (path.empty()) return;
  const std::string stem = stem_of(file_name_of(path));

  std::vector<std::string> compile = {"llvm-gcc", "-S", "-w"};
  if (argList->get_copts() != nullptr)
    for (const std::string& word : blank_words(argList->get_copts())) compile.push_back(word);
  compile.push_back(path);
  const ProgramEnd compiled = run_program(compile);
  if (!compiled.ok()) end_run("cannot invoke llvm-gcc properly" + compiled.signal_note("llvm-gcc"));

  // Declared before the module because it must outlive it: locals are destroyed in reverse order.
  llvm::LLVMContext context;
  set_memory_place("reading", "file " + path);
  std::string diagnostic;
  // The compile command has no -o, so the assembly is looked for under the input's stem in the
  // current directory.
  std::unique_ptr<llvm::Module> module = read_module(stem + ".s", context, diagnostic);
  if (module == nullptr) end_run("cannot read LLVM assembly " + diagnostic);

  // No PE and no bus: the SOFTCPU processor without caches, bus id -1.
  PumManager models;
  ProcUnitModel* model = models.get_pum("PROCESSOR", "SOFTCPU");
  vyt::pe softCpu;
  softCpu.set_name("SOFTCPU");
  softCpu.set_type("SOFTCPU");
  softCpu.set_category("PROCESSOR");
  model->setup_proc_unit_conf(&softCpu, -1);
  do_annotation(model, module.get());

  // For f.c the names are __f.s here, ___f.o for the bitcode and __f.c for the output.
  const std::string annotated = "__" + stem + ".s";
  const std::string bitcode = "___" + stem + ".o";
  set_memory_place("writing the annotated code of", "file " + path);
  write_checked_module(*module, annotated, annotated, path);
  set_memory_place("", "");
  const ProgramEnd assembled = run_program({"llvm-as", annotated, "-o", bitcode});
  if (!assembled.ok()) end_run("cannot invoke llvm-as properly" + assembled.signal_note("llvm-as"));
  const std::string output = std::string(argList->get_perf_tlm_dir()) + "/__" + stem + ".c";
  const ProgramEnd translated = run_program({"llc", "-f", "-march=c", bitcode, "-o", output});
  if (!translated.ok()) end_run("cannot invoke llvm-as properly" + translated.signal_note("llc"));
  // A bitcode file that is already gone counts as removed.
  if (unlink(bitcode.c_str()) != 0 && errno != ENOENT)
    end_run("cannot clean the temporary files");
}
