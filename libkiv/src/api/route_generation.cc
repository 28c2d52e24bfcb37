// Route generation: a unidirectional channel with a route for every pair of
// processes on different PEs that can reach each other.
#include <string>
#include <vector>

#include "chp2p.h"
#include "kiv_ds_api.h"
#include "pe.h"
#include "proc.h"
#include "route_search.h"

namespace {

char* arg(const std::string& value) { return const_cast<char*>(value.c_str()); }

kivList<char>* name_list(const std::vector<std::string>& names) {
  const int n = static_cast<int>(names.size());
  kivList<char>* list = new kivList<char>(n > MAX_KIVLIST_SIZE ? n : MAX_KIVLIST_SIZE);
  for (const std::string& name : names) list->append(arg(name));
  return list;
}

std::vector<std::string> process_names(pe* owner) {
  std::vector<std::string> names;
  kivList<proc>* procs = owner->getProcList();
  for (int i = 0; i < procs->kivListSize(); ++i) {
    if (const char* name = procs->get(i)->get_proc_name()) names.push_back(name);
  }
  return names;
}

}  // namespace

kivList<route>* design::genRoutes() {
  // Names, not objects: the channels and routes made below change the
  // design's lists while they are walked.
  std::vector<std::string> pes;
  for (int i = 0; i < pe_list->kivListSize(); ++i) {
    if (const char* name = pe_list->get(i)->get_name()) pes.push_back(name);
  }
  for (size_t a = 0; a < pes.size(); ++a) {
    for (size_t b = 0; b < pes.size(); ++b) {
      pe* from = getPE(arg(pes[a]));
      pe* to = getPE(arg(pes[b]));
      if (a == b || from == nullptr || to == nullptr || from == to) continue;
      for (const std::string& p : process_names(from)) {
        for (const std::string& q : process_names(to)) {
          const std::string channel = "CH_" + p + "_" + q;
          // A pair that has its channel already keeps it: a second run adds
          // nothing.
          if (getChp2p(arg(channel)) != nullptr) continue;
          route_search::Search search(this);
          std::vector<std::string> registered;
          for (const route_search::Candidate& c : search.p2p(p.c_str(), q.c_str())) {
            kivList<char>* buses = name_list(c.buses);
            kivList<char>* txs = name_list(c.txs);
            if (addRoute(arg(c.name), arg(c.src), arg(c.dest), buses, txs) == KIV_ERROR_NO_ERROR) {
              registered.push_back(c.name);
            }
            delete buses;
            delete txs;
          }
          if (registered.empty()) continue;
          addChp2p(arg(channel), arg(pes[a]), arg(p), arg(pes[b]), arg(q), const_cast<char*>("UNIDIRECTIONAL"));
          kivList<char>* names = name_list(registered);
          setChp2pRoute(arg(channel), names);
          delete names;
        }
      }
    }
  }
  return route_list;
}
