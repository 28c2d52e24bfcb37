// The estimation run's source of processing-unit models: it loads the
// component database once and builds one timing model per PE category and
// type on first request, from the type's PROCUNIT in the model file that the
// database names. Models and the model files they point into live as long
// as the manager.
#ifndef VELMAR_PUM_MANAGER_H
#define VELMAR_PUM_MANAGER_H

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "EstModel.h"
#include "dblib.h"

namespace kiv_pum {
class procunitmodel;
}

class PumManager {
 public:
  // Loads the component database (get_db_root_file); ends the run with
  // "Fail to load KIV DB :: <path>" when it does not load.
  PumManager();
  ~PumManager();
  PumManager(const PumManager&) = delete;
  PumManager& operator=(const PumManager&) = delete;

  // The model of a PE category and type: a PipelineScheduler or a
  // ListScheduler, built on the first request for the pair and the same
  // object for every later one. Ends the run when there is no usable model.
  // Prints "Processing Element Type :: <type>" and, on the first request
  // for the pair, the scheduling line.
  ProcUnitModel* get_pum(const std::string& category, const std::string& type);

  // As get_pum, but prints nothing: for the checks made before any estimate.
  // Given the name of the design's PE, a missing model ends the run with a
  // last line "ERROR: PE "<pe>", attribute type: ..." too.
  ProcUnitModel* load_pum(const std::string& category, const std::string& type,
                          const std::string& pe = "");

  // The first PROCUNIT of the type in the category's and type's model file;
  // null for an empty type. Ends the run when the file cannot be read or has
  // no such PROCUNIT (naming the PE as load_pum does).
  kiv_pum::procunit* get_proc_unit(const std::string& category, const std::string& type,
                                   const std::string& pe = "");

  // A processing-unit model file read into a tree; null after a message
  // when it cannot be opened (or is a directory), read or closed.
  std::unique_ptr<kiv_pum::procunitmodel> parse_pum_db(const std::string& fileName);

 private:
  DBTop kivDB;
  ProcUnitModel* _procUnit = nullptr;
  std::map<std::pair<std::string, std::string>, std::unique_ptr<ProcUnitModel>> _procUnitMap;
  // The scheduling line of each pair, until get_pum has printed it.
  std::map<std::pair<std::string, std::string>, std::string> unprintedSchedLines;
  std::vector<std::unique_ptr<kiv_pum::procunitmodel>> pumFiles;  // what the models point into
};

#endif
