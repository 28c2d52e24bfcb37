// The estimation run of a design: one record per PE (ProcUnit) and per
// process (ProcSrcs) with the functions it defines (FuncSrc), their ids, the
// compiled and annotated modules, the annotated C and the parameter file.
#ifndef VELMAR_GEN_COMP_EST_H
#define VELMAR_GEN_COMP_EST_H

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "FileManager.h"
#include "PumManager.h"
#include "idtab.h"
#include "llvm/IR/LLVMContext.h"
#include "llvm/IR/Module.h"

namespace vyt {
class design;
class hier;
class leaf;
class pe;
}  // namespace vyt

// One function that a process defines.
class FuncSrc : public ElemID, public ElemHier {
 public:
  explicit FuncSrc(llvm::Function* function) : _function(function) {}
  // The functions it calls, each once (calls through casts included).
  std::vector<const llvm::Function*> callees() const;
  llvm::Function* get_function() const { return _function; }

 private:
  llvm::Function* _function;  // owned by its module
};

// One leaf process: its C files compiled into modules, its functions with
// their ids and call tree.
class ProcSrcs : public ElemID {
 public:
  // Compiles the leaf's C files; takes fromProcID as the process id and
  // advances it.
  ProcSrcs(vyt::pe* pe, vyt::leaf* leaf, unsigned& fromProcID, llvm::LLVMContext& context);

  void add_cfiles(const std::string& cfiles);
  // Removes the declarations that nothing uses.
  void clean_module(llvm::Module* module);
  // Records the functions with a body (intrinsics excepted) in module order;
  // ends the run, naming `where` (the process and file), at the first one
  // beyond the process's limit.
  void add_functions(llvm::Module* module, const std::string& where);
  // Numbers the functions and builds the call tree.
  void update_func_id();

  std::string get_src_filename(const unsigned& idx) const;
  llvm::Module* get_src_code(const unsigned& idx) const;
  size_t module_count() const { return srcCodeVector.size(); }
  const std::vector<std::unique_ptr<FuncSrc>>& functions() const { return funcSrcVector; }
  // The id of a function the process defines; -1 (all bits) for any other.
  unsigned func_id_of(const llvm::Function& function) const;
  // "process <p>, file <word>" for messages about module idx.
  std::string place_of_module(unsigned idx) const;

  // Writes every module as C into the process's output directory.
  void gen_c_srcs();

 private:
  std::string parentPeName;
  std::string _copts;
  llvm::LLVMContext& context;
  std::vector<std::unique_ptr<llvm::Module>> srcCodeVector;
  std::vector<std::string> fileNameVector;  // base names
  std::vector<std::string> fileWords;       // the file-list words as written
  std::vector<std::unique_ptr<FuncSrc>> funcSrcVector;
  std::map<const llvm::Function*, FuncSrc*> funcOf;
  FileManager fm;
};

// One PE as the estimator sees it.
class ProcUnit : public ElemID {
 public:
  explicit ProcUnit(vyt::pe* pe);
  void set_proc_unit(vyt::pe* pe);
  // Creates the process records from fromProcID on; returns the next free id.
  unsigned assign_process_ids(unsigned fromProcID, llvm::LLVMContext& context);
  void traverse_process(vyt::hier* hier, unsigned& procID, llvm::LLVMContext& context);

  vyt::pe* get_pe() const { return _pe; }
  const std::string& get_type() const { return procType; }
  const std::string& get_category() const { return procCate; }
  const std::vector<std::unique_ptr<ProcSrcs>>& processes() const { return procs; }

 private:
  vyt::pe* _pe = nullptr;
  std::string procType;
  std::string procCate;
  std::vector<std::unique_ptr<ProcSrcs>> procs;
};

class CompEst {
 public:
  // Loads the component database, numbers and checks the design's PEs and
  // processes and compiles every process. The design stays the caller's.
  explicit CompEst(vyt::design* design);
  ~CompEst();
  CompEst(const CompEst&) = delete;
  CompEst& operator=(const CompEst&) = delete;

  void do_annotation();
  void generate();
  // Writes the parameter file and gives up the id table.
  void gen_param_xml(const std::string& fname);
  void init_id_table();

 private:
  void do_transform(ProcUnitModel* model, ProcSrcs& process, unsigned moduleIdx,
                    const std::string& timingName);

  llvm::LLVMContext context;  // first member: outlives every module
  PumManager _procModels;
  std::unique_ptr<vyt::design> _design;
  std::vector<std::unique_ptr<ProcUnit>> _procUnits;
  std::unique_ptr<IDTab> idTab;
  llvm::FunctionType* waitForType;
  llvm::FunctionType* busAccessType;
};

// Ends the run when the design holds what the estimator and the generated
// model cannot agree on: processes inside HIER elements, elements without
// names, PE or process names that are no single directory name, two files
// of one process with one base name, file words that climb out of the tree.
void check_design_names(vyt::design* design);

#endif
