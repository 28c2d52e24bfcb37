// The route search of a design: the candidate routes between the PEs of
// processes and memories over the design's buses, connections and
// transducers, as plain values. The design's search operations and the FIFO
// mappings turn them into route objects for their callers.
//
// The search reads the design as it is at each call and caches nothing.
// Connections are taken in the design's connection list order, which
// decides the order of every result; connections without a bus (ports
// disconnected again) take no part.
#ifndef KIV_API_ROUTE_SEARCH_H
#define KIV_API_ROUTE_SEARCH_H

#include <string>
#include <vector>

#include "kivList.h"
#include "kiv_api_fwd.h"

namespace route_search {

// A route not yet made into an object: buses from the source side to the
// destination side, one transducer between each two buses.
struct Candidate {
  std::string name;
  std::string src;
  std::string dest;
  std::string memory;
  std::vector<std::string> buses;
  std::vector<std::string> txs;
};
using Candidates = std::vector<Candidate>;

// Role codes of connections: "M" 0, "S" 1, anything else 2 (talks to every
// role).
int role_code(const char* role);

class Search {
 public:
  explicit Search(design* d);

  // The depth-first enumeration: every way from bus_name, standing there
  // with role code pe_role, to dest_pe, crossing each transducer at most
  // once (crossed holds those already crossed). Names are left unset.
  Candidates mkRoute(int pe_role, const std::string& bus_name,
                     const std::vector<std::string>& crossed, const std::string& dest_pe);

  // The searches of the design's operations; ok is false where the
  // operation answers null.
  Candidates p2p(const char* src_proc, const char* dest_proc);
  Candidates p2p_channel(const char* ch_name, bool& ok);
  Candidates mem_dispatch(const char* source, const char* destination, bool& ok);
  Candidates mem_pair(const char* proc_name, const char* mem_name, int direction);
  Candidates mem_channel(const char* ch_name, bool& ok);

  // The smallest index for which none of the six names of a route between
  // s and d (both directions, with the suffixes of bidirectional pairs) is
  // a route of the design.
  int free_index(const std::string& s, const std::string& d);
  // "RT_<i>_<s>_<d>".
  static std::string route_name(int index, const std::string& s, const std::string& d);
  // True when the design has a route of that name.
  bool registered(const std::string& route_name);

  // The PE name of the last connection of the PE that is on a bus; its bus
  // and role. False when the PE has none.
  bool last_connection(const std::string& pe_name, std::string& bus, std::string& role);

 private:
  struct Link {
    std::string name;
    std::string bus;
    int code;
    std::string role;
  };

  bool is_tx(const std::string& name);
  bool has_role(const std::string& pe_name, const char* role);
  // The PE (last of the design's list) that runs a process of that name;
  // "" for none.
  std::string last_pe_of_proc(const char* proc_name);
  // The candidates from each connection of the source PE to dest_pe.
  Candidates from_pe(const std::string& src_pe, const std::string& dest_pe);
  // The master-to-master replacement of a bare candidate.
  Candidate master_to_master(const Candidate& bare);
  // Whether name is a process (a leaf of some PE's tree).
  bool is_process_name(const char* name);
  Candidates mem_candidates(const std::string& src_pe, const std::string& dest_pe, int direction);

  design* d;
  std::vector<Link> links;
};

// Candidates keeping those for which keep says true.
template <class Keep>
Candidates filtered(const Candidates& all, Keep keep) {
  Candidates kept;
  for (const Candidate& c : all) {
    if (keep(c)) kept.push_back(c);
  }
  return kept;
}

// A new list (owned by the caller, large enough for all) of new route
// objects made from the candidates.
kivList<route>* to_routes(const Candidates& candidates);

}  // namespace route_search

#endif  // KIV_API_ROUTE_SEARCH_H
