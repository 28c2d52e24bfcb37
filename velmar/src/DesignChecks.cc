// What the estimator refuses in a design before it compiles or writes
// anything.
#include <filesystem>
#include <map>

#include "ArgumentList.h"
#include "RunExit.h"
#include "design_elements.h"
#include "genCompEst.h"
#include "model_layout.h"
#include "option_lists.h"
#include "rtos_types.h"
#include "utils.h"

namespace {

// True for a name that is one directory below its parent.
bool is_directory_name(const std::string& name) {
  return name.find('/') == std::string::npos && name != "." && name != "..";
}

// Ends the run with the line the generator prints for the same problem.
[[noreturn]] void refuse(const char* kind, const std::string& name, const char* attribute,
                         const std::string& reason) {
  end_run(std::string("ERROR: ") + kind + " \"" + name + "\", attribute " + attribute + ": " +
          reason);
}

// The process's own compile options hold to the rule the generator's
// Makefile holds them to, and compile it as C, the language the estimate
// reads and writes back.
void check_copts(vyt::leaf* leaf) {
  const char* copts = leaf->get_copts();
  const std::string problem = option_list_problem(copts, false);
  if (!problem.empty()) refuse("LEAF", leaf->get_name(), "copts", problem);
  std::vector<std::string> words;
  option_words(copts, words);
  const std::string language = language_other_than_c(words);
  if (!language.empty())
    refuse("LEAF", leaf->get_name(), "copts",
           "compiles the process as " + language +
               "; the estimator takes C only (no -x other than c)");
}

// A processor's processes are the tasks of its RTOS model.
void check_task_count(vyt::pe* pe) {
  if (pe->get_category() == nullptr || std::string(pe->get_category()) != "PROCESSOR") return;
  std::size_t tasks = 0;
  while (pe->get_leaf_idx(static_cast<int>(tasks)) != nullptr) ++tasks;
  if (tasks > kiv_rtos::MAX_NUM_OF_THREAD)
    refuse("PE", pe->get_name(), "name",
           "runs " + std::to_string(tasks) + " processes, more than the " +
               std::to_string(kiv_rtos::MAX_NUM_OF_THREAD) + " tasks its RTOS model holds");
}

bool climbs_out(const std::string& word) {
  size_t begin = 0;
  while (begin <= word.size()) {
    size_t end = word.find('/', begin);
    if (end == std::string::npos) end = word.size();
    if (word.compare(begin, end - begin, "..") == 0 && end - begin == 2) return true;
    begin = end + 1;
  }
  return false;
}

void check_leaf(vyt::leaf* leaf, const std::string& peName) {
  if (leaf->get_name() == nullptr) end_run("a process of PE " + peName + " has no name");
  const std::string name = leaf->get_name();
  if (!is_directory_name(name))
    end_run("process name \"" + name + "\" of PE " + peName + " is not a directory name");
  check_copts(leaf);
  const std::string cfiles = leaf->get_cfiles() == nullptr ? "" : leaf->get_cfiles();
  std::map<std::string, std::string> wordOfBase;
  FNameHandler files(cfiles);
  for (int i = 0; i < files.size(); ++i) {
    const std::string word = files.get_full_name(i);
    if (climbs_out(word))
      end_run("process " + name + " of PE " + peName + ": file " + word +
              " lies outside the process's c_files directory");
    auto [known, added] = wordOfBase.emplace(files.get_name(i), word);
    if (!added)
      end_run("process " + name + " of PE " + peName + ": files " + known->second + " and " +
              word + " have the same base name " + files.get_name(i));
  }
}

// The estimate compiles a process with its whole h_files directory, and so
// does the generated model: every header hfiles names must be a file there;
// other files in the folder (an editor's backup) are left alone. A FIFO
// manager ("FM") has no sources of its own.
void check_headers(vyt::leaf* leaf, const std::string& peName) {
  if (leaf->get_category() != nullptr && std::string(leaf->get_category()) == "FM") return;
  const std::string name = leaf->get_name();
  const std::string dir = argList->get_prj_name() + "_srcs/" + peName + "/" + name + "/h_files";
  const std::vector<std::string> listed =
      blank_words(leaf->get_hfiles() == nullptr ? "" : leaf->get_hfiles());
  for (const std::string& file : listed) {
    std::error_code kind;
    if (!std::filesystem::is_regular_file(dir + "/" + file, kind))
      end_run("process " + name + " of PE " + peName + ": hfiles names " + file +
              ", which is no file in " + dir);
  }
}

// The first leaf inside `hier` or its nested HIER elements, with the HIER
// element that holds it directly.
bool find_nested_leaf(vyt::hier* hier, vyt::leaf*& leaf, vyt::hier*& holder) {
  if ((leaf = hier->get_leaf_idx(0)) != nullptr) {
    holder = hier;
    return true;
  }
  for (int i = 0; vyt::hier* nested = hier->get_hier_idx(i); ++i)
    if (find_nested_leaf(nested, leaf, holder)) return true;
  return false;
}

}  // namespace

void check_design_names(vyt::design* design) {
  for (int i = 0; vyt::bus* bus = design->get_bus_idx(i); ++i)
    if (bus->get_name() == nullptr) end_run("bus " + std::to_string(i) + " has no name");
  const std::vector<std::string> modelEntries = kiv::model_entries(design);
  for (int i = 0; vyt::pe* pe = design->get_pe_idx(i); ++i) {
    const std::string peName = pe->get_name();  // required before this check
    if (!is_directory_name(peName)) end_run("PE name \"" + peName + "\" is not a directory name");
    const std::string madeFiles = kiv::timed_pe_name_problem(pe, modelEntries);
    if (!madeFiles.empty()) refuse("PE", peName, "name", madeFiles);
    check_task_count(pe);
    for (int h = 0; vyt::hier* hier = pe->get_hier_idx(h); ++h) {
      vyt::leaf* leaf = nullptr;
      vyt::hier* holder = nullptr;
      if (find_nested_leaf(hier, leaf, holder)) {
        const char* leafName = leaf->get_name();
        const char* holderName = holder->get_name();
        end_run(std::string("process ") + (leafName ? leafName : "(no name)") +
                " inside HIER element " + (holderName ? holderName : "(no name)") + " of PE " +
                peName + " cannot be estimated: the timed model gives it no module");
      }
    }
    for (int l = 0; vyt::leaf* leaf = pe->get_leaf_idx(l); ++l) {
      check_leaf(leaf, peName);
      check_headers(leaf, peName);
    }
  }
}
