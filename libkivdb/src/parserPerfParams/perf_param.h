// PerfParam moves an id table through a parameter file: the timing estimator
// hands it its table and has it written (gen_param_xml); the generator has it
// read a file (parse_param_xml) and takes the table built from it.
//
// The object owns both the parameter-file tree and the id table: destroying
// it destroys them. Failures end the program with a message and status 1.
#ifndef KIV_PERF_PARAM_H
#define KIV_PERF_PARAM_H

#include <cstddef>
#include <string>

#include "idtab.h"
#include "perfparam_elements.h"

// Every list of the file (PEs, processes, a process's functions) holds at
// most this many entries.
constexpr std::size_t kPerfParamMaxEntries = 200;

class PerfParam {
 public:
  // With an empty name: no tree, no table. Otherwise reads that file at once.
  explicit PerfParam(std::string iFileName);
  PerfParam(const PerfParam&) = delete;
  PerfParam& operator=(const PerfParam&) = delete;
  ~PerfParam();

  // Makes `_idTab` the object's own table (replacing and destroying any
  // table it held; the giver must not use or destroy it afterwards) and
  // creates an empty tree when the object has none.
  void set_id_tab(const IDTab* _idTab);
  // The object's table, owned by the object; NULL when it has none.
  IDTab* get_id_tab();

  // Replaces the tree's first ID_TAB with one built from the table and
  // writes the tree to `oFileName` (created or emptied). Stops the program
  // (status 1) when the table has more entries than the file can carry,
  // when the file cannot be opened or when writing it fails.
  void gen_param_xml(const std::string& oFileName);
  // Reads `iFileName` into a new tree and builds a new table from its first
  // ID_TAB, replacing both. Stops the program (status 1) when the file
  // cannot be opened, does not parse, has no ID_TAB or breaks the rules of a
  // usable file (missing names or ids, ids out of order, references to
  // entries that do not exist).
  void parse_param_xml(const std::string& iFileName);
  // Appends the entries of the tree's first ID_TAB to the table (a fresh
  // table when the object has none), after checking them as
  // parse_param_xml does.
  void setup_id_tab();

  // The table's dump on standard output; nothing without a table.
  void do_check();

 private:
  // The parameter-file tree; NULL until one exists. Owned.
  pp_perf_est_param* perfParam = nullptr;
  // The id table; NULL until there is one. Owned.
  IDTab* idTab = nullptr;
};

#endif
