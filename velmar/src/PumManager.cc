/*
 * Turns a PE category and type into a scheduler object, through a cache keyed by the pair. On a
 * miss, load_pum has get_proc_unit find the model file through kivDB, parse it and pick the
 * matching PROCUNIT, then chooses the scheduler class from the sched string of its first
 * EXECMODEL. Parsed trees move into pumFiles because the schedulers are built on pointers into
 * them. Printing is kept apart: load_pum stores the scheduling line and get_pum prints it.
 */
#include "PumManager.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <iostream>

#include "InstSched.h"
#include "RunExit.h"
#include "pum_elements.h"
#include "read_model.h"

PumManager::PumManager() {
  const std::string path = get_db_root_file();
  if (kivDB.load_from_disk(path.c_str()) != 0) end_run("Fail to load KIV DB :: " + path);
}

PumManager::~PumManager() = default;

ProcUnitModel* PumManager::get_pum(const std::string& category, const std::string& type) {
  std::cout << "Processing Element Type :: " << type << '\n';
  ProcUnitModel* model = load_pum(category, type);
  // The line may stem from an earlier silent load_pum of the same pair; erasing it after printing
  // keeps later requests from repeating it.
  auto unprinted = unprintedSchedLines.find(std::make_pair(category, type));
  if (unprinted != unprintedSchedLines.end()) {
    std::cout << unprinted->second;
    unprintedSchedLines.erase(unprinted);
  }
  return model;
}

namespace {

// The line that names the design's PE whose category and type have no model.
std::string pe_line(const std::string& pe, const std::string& category, const std::string& type) {
  // Without a PE name nothing is added; otherwise the leading line break lets callers append the
  // result straight to their own message.
  if (pe.empty()) return "";
  return "\nERROR: PE \"" + pe + "\", attribute type: no processing-unit model of category " +
         category + " and type \"" + type + "\" in the component database";
}

}  // namespace

ProcUnitModel* PumManager::load_pum(const std::string& category, const std::string& type,
                                    const std::string& pe) {
  const auto key = std::make_pair(category, type);
  auto known = _procUnitMap.find(key);
  // A hit also makes this model the current _procUnit, just as a fresh build does.
  if (known != _procUnitMap.end()) return _procUnit = known->second.get();

  kiv_pum::procunit* unit = get_proc_unit(category, type, pe);
  if (unit == nullptr) end_run(INVALID_MODEL_MSG + pe_line(pe, category, type));
  kiv_pum::execmodel* execModel = unit->get_execmodel_idx(0);
  if (execModel == nullptr) refuse_model(unit->get_type(), "PROCUNIT", "no EXECMODEL");
  const char* sched = execModel->get_sched();
  if (sched == nullptr) refuse_model(unit->get_type(), "EXECMODEL", "no sched");

  std::unique_ptr<ProcUnitModel> model;
  if (std::strcmp(sched, "PIPELINE") == 0) {
    unprintedSchedLines[key] = "Operation Scheduling :: Pipeline\n";
    model = std::make_unique<PipelineScheduler>(unit);
  } else if (std::strcmp(sched, "LIST_SCHED") == 0) {
    unprintedSchedLines[key] = "Operation Scheduling :: List scheduling\n";
    model = std::make_unique<ListScheduler>(unit);
  } else {
    // end_run does not return, so model is set whenever the code below is reached.
    end_run("Not supported scheduling algorithm");
  }
  _procUnit = model.get();
  // Moving the unique_ptr into the map leaves the scheduler at its address, so the raw pointer
  // taken above stays valid.
  _procUnitMap.emplace(key, std::move(model));
  return _procUnit;
}

kiv_pum::procunit* PumManager::get_proc_unit(const std::string& category, const std::string& type,
                                             const std::string& pe) {
  // load_pum turns this null into the end of the run with INVALID_MODEL_MSG.
  if (type.empty()) return nullptr;
  const std::string path = kivDB.get_pum(category, type);
  std::unique_ptr<kiv_pum::procunitmodel> file = parse_pum_db(path);
  if (file == nullptr)
    end_run("PUM is not available\nCategory is " + category + "\nType is " + type +
            "\nDB for pum is " + path + pe_line(pe, category, type));
  for (int i = 0; kiv_pum::procunit* unit = file->get_procunit_idx(i); ++i) {
    if (unit->get_type() != nullptr && type == unit->get_type()) {
      // The tree must be kept before unit is returned, or it would be freed here with unit inside
      // it. Moving its owner does not move the tree.
      pumFiles.push_back(std::move(file));
      return unit;
    }
  }
  end_run("No matching pum" + pe_line(pe, category, type));
}

std::unique_ptr<kiv_pum::procunitmodel> PumManager::parse_pum_db(const std::string& fileName) {
  FILE* in = std::fopen(fileName.c_str(), "r");
  struct stat info;
  if (in != nullptr && (fstat(fileno(in), &info) != 0 || S_ISDIR(info.st_mode))) {
    std::fclose(in);  // a scanner reading a directory would end the program
    in = nullptr;
  }
  if (in == nullptr) {
    std::cout << "Invalid DB filename for pum\n";
    return nullptr;
  }
  const int result = kiv_pum::read_model(in);
  // Ownership is taken before the result is checked, so a tree left by a failed read is freed too.
  std::unique_ptr<kiv_pum::procunitmodel> file(kiv_pum::procunitmodel_element);
  kiv_pum::procunitmodel_element = nullptr;  // the tree is ours now
  if (result != 0) {
    std::fclose(in);
    std::cout << "Error in pum\nPlease check your db xml for pum\n";
    return nullptr;
  }
  if (std::fclose(in) != 0) {
    std::cout << "Error closing pum\n";
    return nullptr;
  }
  return file;
}
