// Steps whose code the model does not have yet. Each keeps its place in the
// run order and what later steps need of it.
#include <unistd.h>

#include "diagnostics.h"
#include "generator.h"

// The process list (its order numbers the P_ID_ macros): the leaves directly
// under each PE, PE by PE and leaf by leaf, FIFO managers included.
void generator::processPE(vyt::design* des, dorvik::NameList& /*cfiles*/,
                          dorvik::NameList& proc_names, dorvik::NameList& /*hfiles*/,
                          dorvik::NameList& /*mem_names*/, dorvik::RouteIdMap& /*ids*/,
                          bool /*timed*/) {
  for (int p = 0; vyt::pe* pe = des->get_pe_idx(p); ++p) {
    for (int l = 0; vyt::leaf* leaf = pe->get_leaf_idx(l); ++l)
      proc_names.push_back(leaf->get_name());
  }
}

void generator::produceTX(vyt::design* /*des*/, dorvik::NameList& /*proc_names*/,
                          dorvik::NameList& /*mem_names*/, dorvik::RouteIdMap& /*ids*/,
                          bool /*timed*/) {}

void generator::set_main(vyt::design* /*des*/, dorvik::NameList& /*proc_names*/, bool /*timed*/,
                         const char* /*stat*/, dorvik::NameList& /*mem_list*/) {}

void generator::managefiles(vyt::design* /*des*/, dorvik::NameList& /*cfiles*/,
                            const char* /*systemc_path*/, bool /*annotate*/) {
  if (chdir(ddir.c_str()) != 0) dorvik::fail("could not change to new directory");
}
