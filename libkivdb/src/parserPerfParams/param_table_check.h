// Checks of an ID_TAB read from a parameter file, and the conversion of its
// id texts, used before the id table is built from it.
#ifndef KIV_PARAM_TABLE_CHECK_H
#define KIV_PARAM_TABLE_CHECK_H

#include <string>
#include <vector>

#include "perfparam_elements.h"

// An id as written by the "%d" conversion: an optional minus sign and one or
// more decimal digits, within the range of int. False for anything else.
bool parse_param_id(const char* text, int& id);

// The ids of an id list: the runs of characters other than the blank, each
// an id. False when a run is not an id.
bool parse_param_id_list(const char* text, std::vector<int>& ids);

// Returns an empty string when `tab` keeps the rules of a usable file, else
// the message that names the first rule broken:
// - every PE_ID, PROC_ID and FUNC_ID has a name and an id, and every id and
//   id-list piece is a decimal integer;
// - the ids of the PE_IDs are 0, 1, 2, ... in list order, those of the
//   PROC_IDs too, and those of the FUNC_IDs of each PROC_ID too;
// - the ids in hasprocs name PROC_IDs, those in subfuncs FUNC_IDs of the
//   same PROC_ID.
std::string check_param_id_tab(pp_id_tab* tab);

#endif
