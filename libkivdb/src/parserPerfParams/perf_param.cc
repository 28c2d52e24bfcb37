#include "perf_param.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <vector>

#include "param_table_check.h"
#include "perfparam_reader.h"

namespace {

const std::size_t kMaxEntries = kPerfParamMaxEntries;

const char* const kCannotWrite =
    "cannot open output file for the XML on the performance paramters";

[[noreturn]] void stop(const std::string& message) {
  std::cout.flush();
  fflush(stdout);
  std::cerr << message << std::endl;
  exit(1);
}

// The text of an id list: each id as "%d" followed by one blank.
std::string id_list_text(const std::vector<unsigned int>& ids) {
  std::string text;
  for (unsigned int id : ids) text += std::to_string(static_cast<int>(id)) + " ";
  return text;
}

std::string id_text(unsigned int id) { return std::to_string(static_cast<int>(id)); }

// The entries beyond the 200th of a list cannot be written; a file without
// them would carry ids that point at missing entries, so writing stops.
void check_capacity(IDTab* table) {
  auto too_many = [](std::size_t n, const std::string& what) {
    if (n > kMaxEntries)
      stop("too many " + what + " for the perf param xml: " + std::to_string(n) + ", at most " +
           std::to_string(kMaxEntries));
  };
  too_many(table->getPeList()->size(), "PEs");
  too_many(table->getProcList()->size(), "processes");
  for (std::size_t i = 0; i < table->getProcList()->size(); ++i) {
    const unsigned int position = static_cast<unsigned int>(i);
    too_many(table->getProcFuncList(position)->size(),
             "functions in process " + *(*table->getProcList())[i].get_name());
  }
}

// The ID_TAB section of the table: PEs, then processes with their functions.
pp_id_tab* build_id_tab(IDTab* table) {
  pp_id_tab* tab = new pp_id_tab;
  for (Element& pe : *table->getPeList()) {
    pp_pe_id* item = new pp_pe_id;
    item->set_name(pe.get_name()->c_str());
    item->set_id(id_text(pe.get_id()).c_str());
    item->set_hasprocs(id_list_text(*pe.get_children()).c_str());
    tab->add_pe_id_element(item);
  }
  std::vector<Element>& procs = *table->getProcList();
  for (std::size_t i = 0; i < procs.size(); ++i) {
    pp_proc_id* proc = new pp_proc_id;
    proc->set_name(procs[i].get_name()->c_str());
    proc->set_id(id_text(procs[i].get_id()).c_str());
    tab->add_proc_id_element(proc);
    // Ids are positions: the functions of the process at position i are
    // the list filed under i.
    for (Element& func : *table->getProcFuncList(static_cast<unsigned int>(i))) {
      pp_func_id* item = new pp_func_id;
      item->set_name(func.get_name()->c_str());
      item->set_refname(func.get_refname()->c_str());
      item->set_id(id_text(func.get_id()).c_str());
      item->set_subfuncs(id_list_text(*func.get_children()).c_str());
      proc->add_func_id_element(item);
    }
  }
  return tab;
}

// An id or id list known to be valid (checked before).
unsigned int id_of(const char* text) {
  int id = 0;
  parse_param_id(text, id);
  return static_cast<unsigned int>(id);
}

std::vector<unsigned int> ids_of(const char* text) {
  std::vector<int> ids;
  parse_param_id_list(text, ids);
  return std::vector<unsigned int>(ids.begin(), ids.end());
}

}  // namespace

PerfParam::PerfParam(std::string iFileName) {
  if (!iFileName.empty()) parse_param_xml(iFileName);
}

PerfParam::~PerfParam() {
  delete perfParam;
  delete idTab;
}

void PerfParam::set_id_tab(const IDTab* _idTab) {
  if (perfParam == nullptr) perfParam = new pp_perf_est_param;
  // The table is handed over: from now on it is this object's own.
  IDTab* table = const_cast<IDTab*>(_idTab);
  if (table != idTab) delete idTab;
  idTab = table;
}

IDTab* PerfParam::get_id_tab() { return idTab; }

void PerfParam::gen_param_xml(const std::string& oFileName) {
  if (idTab == nullptr) stop("no id table to write to the perf param xml");
  if (perfParam == nullptr) perfParam = new pp_perf_est_param;
  check_capacity(idTab);
  if (perfParam->get_id_tab_idx(0) != nullptr) perfParam->del_id_tab_element(0);
  pp_id_tab* tab = build_id_tab(idTab);
  if (!perfParam->add_id_tab_element(tab)) {
    delete tab;
    stop("too many ID_TABs in the perf param xml tree");
  }

  FILE* out = fopen(oFileName.c_str(), "w+");
  if (out == nullptr) stop(kCannotWrite);
  perfParam->print_to_file(out, 0);
  // A full disk or a failing device shows only in the stream's error flag or
  // when the buffered rest is flushed on closing.
  const bool write_failed = ferror(out) != 0;
  if (fclose(out) != 0 || write_failed) stop(kCannotWrite);
}

void PerfParam::parse_param_xml(const std::string& iFileName) {
  FILE* in = fopen(iFileName.c_str(), "r");
  if (in == nullptr) {
    std::cout << "cannot open XML file" << std::endl;
    exit(1);
  }
  pp_yyin = in;
  // Drops whatever an earlier parse left buffered (it would be read from a
  // stream already closed); the line counter is left alone.
  pp_yyrestart(in);
  const int result = pp_yyparse();
  fclose(in);

  // The reader's root becomes this object's tree; a failed parse leaves
  // none, which stops below as a tree without ID_TAB.
  pp_perf_est_param* root = result == 0 ? pp_perf_est_param_element : nullptr;
  pp_perf_est_param_element = nullptr;
  delete perfParam;
  perfParam = root;
  delete idTab;
  idTab = new IDTab(nullptr);
  setup_id_tab();
}

void PerfParam::setup_id_tab() {
  pp_id_tab* tab = perfParam != nullptr ? perfParam->get_id_tab_idx(0) : nullptr;
  if (tab == nullptr) stop("id tab section in the perf param xml cannot be NULL");
  const std::string error = check_param_id_tab(tab);
  if (!error.empty()) stop(error);
  if (idTab == nullptr) idTab = new IDTab(nullptr);

  for (int p = 0; pp_pe_id* pe = tab->get_pe_id_idx(p); ++p) {
    const unsigned int pe_id = id_of(pe->get_id());
    idTab->set_pe_id(pe_id, pe->get_name());
    if (pe->get_hasprocs() != nullptr) idTab->set_pe_proc(pe_id, ids_of(pe->get_hasprocs()));
  }
  for (int p = 0; pp_proc_id* proc = tab->get_proc_id_idx(p); ++p) {
    const unsigned int proc_id = id_of(proc->get_id());
    idTab->set_proc_id(proc_id, proc->get_name());
    for (int f = 0; pp_func_id* func = proc->get_func_id_idx(f); ++f) {
      const unsigned int func_id = id_of(func->get_id());
      const char* refname = func->get_refname();
      idTab->set_func_id(proc_id, func_id, func->get_name(), refname != nullptr ? refname : "");
      if (func->get_subfuncs() != nullptr)
        idTab->set_func_children(proc_id, func_id, ids_of(func->get_subfuncs()));
    }
  }
}

void PerfParam::do_check() {
  if (idTab != nullptr) idTab->do_check();
}
