// Process sources: compiling a process's C files and numbering its functions.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <set>

#include "ArgumentList.h"
#include "Limits.h"
#include "LlvmLayer.h"
#include "OutOfMemory.h"
#include "RunExit.h"
#include "RunProgram.h"
#include "ScratchFiles.h"
#include "TimingCalls.h"
#include "design_elements.h"
#include "genCompEst.h"
#include "llvm/IR/Function.h"
#include "llvm/IR/InstrTypes.h"
#include "llvm/IR/Instructions.h"
#include "option_lists.h"
#include "utils.h"

namespace {

// An attribute that is absent comes as a null pointer, from which a std::string must not be built.
std::string attribute(char* value) { return value == nullptr ? "" : value; }

// Removes `path`; a missing file is no error.
bool remove_file(const std::string& path) { return unlink(path.c_str()) == 0 || errno == ENOENT; }

}  // namespace

// Lists the functions called directly, in the order of their first call and without repeats.
// Invokes count as calls, and a callee behind a pointer cast is still found; a call through a
// pointer value names no function and is skipped.
std::vector<const llvm::Function*> FuncSrc::callees() const {
  std::vector<const llvm::Function*> called;
  for (const llvm::BasicBlock& block : *_function)
    for (const llvm::Instruction& inst : block)
      if (const auto* call = llvm::dyn_cast<llvm::CallBase>(&inst))
        if (const auto* callee =
                llvm::dyn_cast<llvm::Function>(call->getCalledOperand()->stripPointerCasts()))
          if (std::find(called.begin(), called.end(), callee) == called.end())
            called.push_back(callee);
  return called;
}

// The order matters: add_cfiles takes its paths from `fm` and its messages from the process and PE
// names, so these are set before it. `fromProcID` is advanced for the caller, which gives
// processes built in turn consecutive ids.
ProcSrcs::ProcSrcs(vyt::pe* pe, vyt::leaf* leaf, unsigned& fromProcID, llvm::LLVMContext& context)
    : context(context), fm("", "", "") {
  const std::string cfiles = attribute(leaf->get_cfiles());
  _copts = attribute(leaf->get_copts());
  parentPeName = attribute(pe->get_name());
  set_name(attribute(leaf->get_name()));
  set_refname(*get_name());
  set_id(fromProcID++);
  fm.set_dir(argList->get_prj_name(), parentPeName, *get_name());
  add_cfiles(cfiles);
}

// Compiles the files one after another to assembly, reads the result back and records its
// functions. A failure at any step ends the run, so the vectors never hold a half-processed file.
void ProcSrcs::add_cfiles(const std::string& cfiles) {
  FNameHandler files(cfiles);
  for (int i = 0; i < files.size(); ++i) {
    const std::string base = files.get_name(i);
    const std::string assembly = scratch_dir() + "/" + base + ".s";
    std::vector<std::string> compile = {"llvm-gcc", "-S", "-w", "-DSC"};
    // The words the model's Makefile hands the compiler too.
    std::vector<std::string> words;
    // A non-empty result is the reason why the options cannot be split, not a word of them.
    const std::string unreadable = option_words(_copts.c_str(), words);
    if (!unreadable.empty())
      end_run("process " + *get_name() + " of PE " + parentPeName + ": copts: " + unreadable);
    compile.insert(compile.end(), words.begin(), words.end());
    compile.push_back("-I" + fm.get_inc_path());
    compile.push_back(fm.get_src_fpath(files.get_full_name(i)));
    compile.push_back("-o");
    compile.push_back(assembly);
    const ProgramEnd compiled = run_program(compile);
    if (!compiled.ok())
      end_run("cannot invoke llvm-gcc properly" + compiled.signal_note("llvm-gcc") + "\ncmd is " +
              command_line(compile));

    // Stays in force for reading and recording this file, until the next file replaces it or the
    // empty call after the loop clears it.
    set_memory_place("reading", "process " + *get_name() + ", file " + files.get_full_name(i));
    std::string diagnostic;
    std::unique_ptr<llvm::Module> module = read_module(assembly, context, diagnostic);
    if (module == nullptr) end_run("cannot read LLVM assembly " + diagnostic);
    clean_module(module.get());
    add_functions(module.get(), "process " + *get_name() + ", file " + files.get_full_name(i));
    if (!remove_file(assembly)) end_run("cannot delete .s file");
    // The module is kept because the FuncSrc records point into it; moving the unique_ptr does not
    // move the functions. This vector, `fileNameVector` and `fileWords` grow together, so one
    // index means the same file in all of them.
    srcCodeVector.push_back(std::move(module));
    fileNameVector.push_back(base);
    fileWords.push_back(files.get_full_name(i));
  }
  set_memory_place("", "");
  // Waits until all files are read, because a call in the first file may lead to a definition in
  // the last.
  update_func_id();
}

void ProcSrcs::clean_module(llvm::Module* module) {
  for (auto it = module->begin(); it != module->end();) {
    // The iterator steps on before the function may be erased, since erasing destroys the list
    // node it stood on.
    llvm::Function& function = *it++;
    if (function.isDeclaration() && function.use_empty()) function.eraseFromParent();
  }
}

void ProcSrcs::add_functions(llvm::Module* module, const std::string& where) {
  for (llvm::Function& function : *module) {
    if (function.isDeclaration() || function.isIntrinsic()) continue;
    // Checked before the record is made. The count runs over all files of the process, so the
    // limit may be reached in a later file by a function that is the first one there.
    check_function_count(funcSrcVector.size() + 1, function, where);
    auto record = std::make_unique<FuncSrc>(&function);
    record->set_name(function.getName().str());
    record->set_refname(function.getName().str());
    // The plain pointer stays valid when the vector grows, because only the owning unique_ptrs are
    // moved, not the records.
    funcOf[&function] = record.get();
    funcSrcVector.push_back(std::move(record));
  }
}

void ProcSrcs::update_func_id() {
  // An id is the function's position in `funcSrcVector`. The ids must be set first, as the sort
  // and the child lists below use them.
  for (size_t i = 0; i < funcSrcVector.size(); ++i) funcSrcVector[i]->set_id(i);
  // Call edges go by the called function itself, so that a file-local
  // function is told from another file's function of the same name; a
  // declaration stands for the process's externally visible definition of
  // that name in another file. Children are ordered by name, equal names
  // by id.
  std::map<std::string, FuncSrc*> externalByName;
  // Local functions are left out, so another file can never reach them by name. If a name occurs
  // twice, emplace keeps the earlier definition.
  for (const std::unique_ptr<FuncSrc>& function : funcSrcVector)
    if (!function->get_function()->hasLocalLinkage())
      externalByName.emplace(*function->get_name(), function.get());
  for (const std::unique_ptr<FuncSrc>& caller : funcSrcVector) {
    std::vector<FuncSrc*> children;
    for (const llvm::Function* callee : caller->callees()) {
      // If a.c has a static f and b.c an external f, a call in a.c finds its own f here and never
      // gets to the lookup by name.
      auto defined = funcOf.find(callee);
      if (defined != funcOf.end()) {
        children.push_back(defined->second);
        continue;
      }
      // A declaration that no file of the process defines, such as a library function, finds
      // nothing and adds no edge.
      auto external = externalByName.find(callee->getName().str());
      if (callee->isDeclaration() && external != externalByName.end() &&
          std::find(children.begin(), children.end(), external->second) == children.end())
        children.push_back(external->second);
    }
    std::sort(children.begin(), children.end(), [](FuncSrc* a, FuncSrc* b) {
      if (*a->get_name() != *b->get_name()) return *a->get_name() < *b->get_name();
      return a->get_id() < b->get_id();
    });
    // Children are added as ids in sorted order, so the order of calls in the code does not affect
    // the list.
    for (FuncSrc* child : children) caller->add_child(child->get_id());
  }
}

std::string ProcSrcs::get_src_filename(const unsigned& idx) const {
  return idx < fileNameVector.size() ? fileNameVector[idx] : "";
}

llvm::Module* ProcSrcs::get_src_code(const unsigned& idx) const {
  // The module remains owned by this object; an index past the end gives null.
  return idx < srcCodeVector.size() ? srcCodeVector[idx].get() : nullptr;
}

unsigned ProcSrcs::func_id_of(const llvm::Function& function) const {
  auto found = funcOf.find(&function);
  // A function without a record, for example a declaration, gives the largest unsigned value, so
  // callers must compare with that before using the id as an index.
  return found == funcOf.end() ? static_cast<unsigned>(-1) : found->second->get_id();
}

std::string ProcSrcs::place_of_module(unsigned idx) const {
  // The cast is needed because get_name is not a const method. `idx` must be below the number of
  // files; it is not checked as in the getters above.
  return "process " + *const_cast<ProcSrcs*>(this)->get_name() + ", file " + fileWords[idx];
}

// Turns the modules back into C: assembly is written out, llvm-as makes bitcode of it, and llc
// translates that into the output file. It has to run after the modules have been annotated, since
// it writes them as they are at that moment.
void ProcSrcs::gen_c_srcs() {
  for (size_t i = 0; i < srcCodeVector.size(); ++i) {
    const std::string& base = fileNameVector[i];
    const std::string annotatedName = "__" + base + ".s";
    const std::string annotated = scratch_dir() + "/" + annotatedName;
    // The prefixes keep the intermediate files apart: base name main gives __main.s and ___main.o.
    const std::string bitcode = scratch_dir() + "/___" + base + ".o";
    set_memory_place("writing the annotated code of", place_of_module(i));
    write_checked_module(*srcCodeVector[i], annotated, annotatedName, place_of_module(i));
    const ProgramEnd assembled = run_program({"llvm-as", annotated, "-o", bitcode});
    if (!assembled.ok())
      end_run("cannot invoke llvm-as properly" + assembled.signal_note("llvm-as"));
    // Each intermediate file is removed once the next tool has read it, so that at most one file's
    // leftovers occupy the scratch directory.
    if (!remove_file(annotated)) end_run("cannot delete .s file");

    // The output path comes from the file's full word in the list, not from the base name used for
    // the scratch files.
    const std::string output = fm.get_output_fpath(fileWords[i]);
    std::error_code ignored;  // a directory that cannot be made fails llc
    std::filesystem::create_directories(std::filesystem::path(output).parent_path(), ignored);
    const std::vector<std::string> translate = {"llc", "-f", "-march=c", bitcode, "-o", output};
    const ProgramEnd translated = run_program(translate);
    if (!translated.ok())
      end_run("cannot invoke llc properly" + translated.signal_note("llc") + "\ncmd is " +
              command_line(translate));
    if (!remove_file(bitcode)) end_run("cannot clean the temporary files");
  }
  set_memory_place("", "");
}
