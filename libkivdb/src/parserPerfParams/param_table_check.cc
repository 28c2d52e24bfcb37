/*
 * Validates a parsed table of PE, PROC and FUNC entries, so that ids can serve as list positions
 * and every reference names an existing entry. check_param_id_tab goes through the PE entries
 * first, then each PROC with its FUNCs, and returns the first problem as a message, or an empty
 * string. The two parse functions turn id texts into numbers and report failure by their result,
 * leaving the wording to the checks.
 */
#include "param_table_check.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "utils.h"

bool parse_param_id(const char* text, int& id) {
  if (text == nullptr) return false;
  const char* digits = text[0] == '-' ? text + 1 : text;
  // strtol alone would accept leading blanks, a "+" or trailing text, so the digits are checked
  // first. "-" by itself fails as empty.
  if (*digits == '\0' || strspn(digits, "0123456789") != strlen(digits)) return false;
  // strtol sets errno on overflow but does not clear it on success.
  errno = 0;
  long value = strtol(text, nullptr, 10);
  // Where long is wider than int, 3000000000 converts without ERANGE and is caught by the range
  // test.
  if (errno == ERANGE || value < INT_MIN || value > INT_MAX) return false;
  id = static_cast<int>(value);
  return true;
}

// A null text is an empty list. After a failure ids holds the pieces before the bad one: "0 1 x"
// leaves 0 and 1.
bool parse_param_id_list(const char* text, std::vector<int>& ids) {
  ids.clear();
  if (text == nullptr) return true;
  StrDelim pieces(text, " ");
  for (unsigned i = 0; i < pieces.get_num_of_token(); ++i) {
    int id = 0;
    if (!parse_param_id(pieces.get_token(i).c_str(), id)) return false;
    ids.push_back(id);
  }
  return true;
}

namespace {

const char* const kWhere = " in the perf param xml";

// Checks the name and the id of the entry at `position` of its list; `entry`
// names it ("PE_ID at position 2", "FUNC_ID at position 1 of PROC_ID 0").
std::string check_name_and_id(const std::string& entry, int position, const char* name,
                              const char* id_text) {
  if (name == nullptr) return entry + kWhere + " has no name";
  if (id_text == nullptr) return entry + kWhere + " has no id";
  int id = 0;
  if (!parse_param_id(id_text, id))
    return entry + kWhere + " has the id \"" + id_text + "\", which is not a decimal integer";
  // Ids 0, 2 fail at position 1; a duplicate or negative id fails the same way.
  if (id != position)
    return entry + kWhere + " has the id " + std::to_string(id) +
           "; ids must be 0, 1, 2, ... in list order";
  return "";
}

// Checks that every id of the list `list_name` of entry `what` lies below
// `count` (the number of entries that the list refers to, named `target`).
std::string check_refs(const std::string& what, const char* list_name, const char* text,
                       int count, const std::string& target) {
  std::vector<int> ids;
  // text cannot be null in this message, because a null list parses successfully.
  if (!parse_param_id_list(text, ids))
    return what + kWhere + " has the " + list_name + " \"" + text +
           "\", which is not a list of decimal integers";
  for (int id : ids)
    if (id < 0 || id >= count)
      return what + kWhere + " names " + std::to_string(id) + " in " + list_name +
             ", but there is no " + target + " with that id";
  return "";
}

std::string check_proc(pp_proc_id* proc, int position) {
  std::string error = check_name_and_id("PROC_ID at position " + std::to_string(position),
                                        position, proc->get_name(), proc->get_id());
  if (!error.empty()) return error;
  const std::string owner = " of PROC_ID " + std::to_string(position);
  // Counted before the checks, since subfuncs may name a FUNC_ID further down the list. With 3
  // entries, "0 2" passes and "3" fails.
  int n_funcs = 0;
  while (proc->get_func_id_idx(n_funcs) != nullptr) ++n_funcs;
  for (int f = 0; f < n_funcs; ++f) {
    pp_func_id* func = proc->get_func_id_idx(f);
    error = check_name_and_id("FUNC_ID at position " + std::to_string(f) + owner, f,
                              func->get_name(), func->get_id());
    if (!error.empty()) return error;
    error = check_refs("FUNC_ID " + std::to_string(f) + owner, "subfuncs", func->get_subfuncs(),
                       n_funcs, "FUNC_ID" + owner);
    if (!error.empty()) return error;
  }
  return "";
}

}  // namespace

std::string check_param_id_tab(pp_id_tab* tab) {
  // hasprocs is checked against this count before the PROC entries themselves are checked.
  int n_procs = 0;
  while (tab->get_proc_id_idx(n_procs) != nullptr) ++n_procs;
  for (int p = 0; pp_pe_id* pe = tab->get_pe_id_idx(p); ++p) {
    std::string error =
        check_name_and_id("PE_ID at position " + std::to_string(p), p, pe->get_name(), pe->get_id());
    if (error.empty())
      error = check_refs("PE_ID " + std::to_string(p), "hasprocs", pe->get_hasprocs(), n_procs,
                         "PROC_ID");
    if (!error.empty()) return error;
  }
  for (int p = 0; p < n_procs; ++p) {
    std::string error = check_proc(tab->get_proc_id_idx(p), p);
    if (!error.empty()) return error;
  }
  return "";
}
