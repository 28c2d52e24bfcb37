/*
 * Keeps a route's fields in a ROUTE element and gives API callers access to them through one
 * object. The element is either made and owned by the object (a search candidate) or belongs to
 * the design tree after setTreeDS, and the ownership flag decides who frees it. Bus and transducer
 * lists are stored as single texts of blank-separated names, split again for each reading.
 * Renaming first updates the requests and channels that refer to the old name, then the element
 * itself, and the text methods build their chains from the stored lists.
 */
#include "route.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "api_strings.h"
#include "design_elements.h"
#include "kiv_ds_api.h"
#include "kiv_errors.h"
#include "name_lists.h"
#include "names.h"

namespace {

// An entry may itself hold several blank-separated names, so each is split first: the entries "b1
// b2" and "b3" give the three names b1, b2 and b3. A null list gives no names.
std::string joined_names(kivList<char>* names) {
  std::vector<std::string> tokens;
  for (int i = 0; names != nullptr && i < names->kivListSize(); ++i) {
    for (const std::string& name : split_blanks(names->get(i))) tokens.push_back(name);
  }
  return join_blanks(tokens);
}

// The names of text with old_name taken out and new_name at the end
// (unless listed); text unchanged when it does not list old_name.
std::string renamed_in(const char* text, const std::string& old_name, const std::string& new_name) {
  // The new name does not take the old one's place: R1 renamed to R4 in "R1 R2" gives "R2 R4".
  std::vector<std::string> names = split_blanks(text);
  if (std::find(names.begin(), names.end(), old_name) == names.end()) return text;
  names.erase(std::remove(names.begin(), names.end(), old_name), names.end());
  if (std::find(names.begin(), names.end(), new_name) == names.end()) names.push_back(new_name);
  return join_blanks(names);
}

// Member pointers are passed because the channel kinds name their accessors differently
// (get_routes, get_route). Elements are read by index until the getter returns null.
template <class Element>
void rename_in_channels(Element* (vyt::design::*get)(int), char* (Element::*read)(),
                        void (Element::*write)(const char*), vyt::design* tree,
                        const std::string& old_name, const std::string& new_name) {
  for (int i = 0; Element* ch = (tree->*get)(i); ++i) {
    if (stringPresent((ch->*read)(), old_name.c_str())) {
      (ch->*write)(renamed_in((ch->*read)(), old_name, new_name).c_str());
    }
  }
}

// Names are stored in blank-separated lists, so a name such as "R 1" would be read back as the two
// names "R" and "1".
bool valid_route_name(const char* name) {
  return name != nullptr && name[0] != '\0' && std::strpbrk(name, " \t\n\"") == nullptr;
}

}  // namespace

// Without an element the getters return null and the setters do nothing until setTreeDS supplies
// one.
route::route() : parent(nullptr), _kiv_route(nullptr), owns_element(false), txs_given(false) {}

route::route(char* route_name, char* src, char* dest, kivList<char>* busses, kivList<char>* txs)
    : route(route_name, src, dest, nullptr, busses, txs) {}

route::route(char* route_name, char* src, char* dest, char* memory, kivList<char>* busses,
             kivList<char>* txs)
    : parent(nullptr), _kiv_route(new vyt::route), owns_element(true), txs_given(false) {
  // The element must exist before the setters below run, since set_busses and set_txs return at
  // once without one.
  _kiv_route->set_name(route_name);
  _kiv_route->set_srcpe(src);
  _kiv_route->set_destpe(dest);
  _kiv_route->set_memory(memory);
  set_busses(busses);
  set_txs(txs);
}

route::~route() {
  // An element of the design tree stays with the tree.
  if (owns_element) delete _kiv_route;
  parent = nullptr;
  _kiv_route = nullptr;
}

design* route::getParent() { return parent; }
void route::setParent(design* d) { parent = d; }
vyt::route* route::getTreeDS() { return _kiv_route; }
void route::setTreeDS(vyt::route* element) {
  // Passing the element already held frees nothing and only gives up ownership, which is how a
  // candidate's element can move into a tree.
  if (owns_element && element != _kiv_route) delete _kiv_route;
  owns_element = false;
  _kiv_route = element;
}

// Without a design there is no handler, so the code is handed back unreported.
int route::report(int code) { return parent != nullptr ? parent->errhandler->singleError(code) : code; }

// The attribute is pasted into the element's accessor names: srcpe makes get_src call get_srcpe
// and set_src call set_srcpe.
#define KIV_ROUTE_ATTRIBUTE(getter, setter, attribute)                                 \
  char* route::getter() { return _kiv_route != nullptr ? _kiv_route->get_##attribute() : nullptr; } \
  void route::setter(char* value) {                                                    \
    if (_kiv_route != nullptr) _kiv_route->set_##attribute(value);                     \
  }
KIV_ROUTE_ATTRIBUTE(get_src, set_src, srcpe)
KIV_ROUTE_ATTRIBUTE(get_dest, set_dest, destpe)
KIV_ROUTE_ATTRIBUTE(get_memory_name, set_memory_name, memory)
#undef KIV_ROUTE_ATTRIBUTE

char* route::get_route_name() { return _kiv_route != nullptr ? _kiv_route->get_name() : nullptr; }

kivList<char>* route::get_busses() {
  return _kiv_route != nullptr ? name_lists::to_list(_kiv_route->get_busses()) : nullptr;
}
kivList<char>* route::get_txs() {
  return _kiv_route != nullptr ? name_lists::to_list(_kiv_route->get_txs()) : nullptr;
}

void route::set_busses(kivList<char>* busses) {
  if (_kiv_route == nullptr || busses == nullptr) return;
  _kiv_route->set_busses(name_lists::stored(joined_names(busses)));
}
void route::set_txs(kivList<char>* txs) {
  // A null list returns before txs_given is set, so only a real list, even an empty one, counts as
  // given.
  if (_kiv_route == nullptr || txs == nullptr) return;
  _kiv_route->set_txs(name_lists::stored(joined_names(txs)));
  txs_given = true;
}

// The flag lives in this object and not in the element, so another route object over the same
// element does not know of an empty list given here.
bool route::lists_transducers() {
  return _kiv_route != nullptr && (txs_given || _kiv_route->get_txs() != nullptr);
}

void route::set_route_name(char* new_name) {
  if (_kiv_route == nullptr) return;
  if (!valid_route_name(new_name)) {
    if (parent != nullptr) {
      kiv_names::report_refusal(parent->errhandler,
                                std::string("Invalid route name \"") + (new_name ? new_name : "") +
                                    "\": empty, or holds a blank or double quote");
    }
    return;
  }
  // A copy is taken because the old name is still needed for the comparisons while references are
  // rewritten.
  const std::string old_name = _kiv_route->get_name() != nullptr ? _kiv_route->get_name() : "";
  if (old_name == new_name) return;
  // A candidate has no design whose channels or requests could refer to it, so only its own
  // element changes.
  if (parent == nullptr) {
    _kiv_route->set_name(new_name);
    return;
  }
  vyt::design* tree = parent->getTreeDS();
  // The route itself cannot match here, because its own name was found to differ from the new one.
  // This check runs before the first write, so a refused name leaves the design as it was.
  for (int i = 0; vyt::route* other = tree->get_route_idx(i); ++i) {
    if (other->get_name() != nullptr && std::strcmp(other->get_name(), new_name) == 0) {
      report(KIV_ERROR_EXIST_ROUTE);
      return;
    }
  }
  // An unnamed route has no references to look for.
  if (!old_name.empty()) {
    for (int i = 0; vyt::tx* t = tree->get_tx_idx(i); ++i) {
      for (int j = 0; vyt::txif* txif = t->get_txif_idx(j); ++j) {
        for (int k = 0; vyt::txreq* request = txif->get_txreq_idx(k); ++k) {
          // A request's text is compared as a whole, while the channels below hold lists from
          // which one name is replaced.
          if (request->get_routes() != nullptr && old_name == request->get_routes()) {
            request->set_routes(new_name);
          }
        }
      }
    }
    rename_in_channels(&vyt::design::get_chp2p_idx, &vyt::chp2p::get_routes,
                       &vyt::chp2p::set_routes, tree, old_name, new_name);
    rename_in_channels(&vyt::design::get_chfifo_idx, &vyt::chfifo::get_route,
                       &vyt::chfifo::set_route, tree, old_name, new_name);
    rename_in_channels(&vyt::design::get_chmem_idx, &vyt::chmem::get_routes,
                       &vyt::chmem::set_routes, tree, old_name, new_name);
  }
  _kiv_route->set_name(new_name);
}

char* route::print_route() {
  if (_kiv_route == nullptr) return nullptr;
  const std::vector<std::string> busses = split_blanks(_kiv_route->get_busses());
  const std::vector<std::string> txs = split_blanks(_kiv_route->get_txs());
  std::vector<std::string> parts{_kiv_route->get_srcpe() != nullptr ? _kiv_route->get_srcpe() : ""};
  for (size_t i = 0; i < busses.size(); ++i) {
    parts.push_back(busses[i]);
    // Transducer i follows bus i, so the chain ends after the first bus without a transducer:
    // busses b1 b2 with t1 give both busses, without transducers only b1.
    if (i >= txs.size()) break;
    parts.push_back(txs[i]);
  }
  parts.push_back(_kiv_route->get_destpe() != nullptr ? _kiv_route->get_destpe() : "");
  std::string line = parts[0];
  for (size_t i = 1; i < parts.size(); ++i) line += " " + parts[i];
  return copy_string(line.c_str());
}

char* route::get_route_displayname() {
  if (_kiv_route == nullptr) return nullptr;
  const std::vector<std::string> busses = split_blanks(_kiv_route->get_busses());
  const std::vector<std::string> txs = split_blanks(_kiv_route->get_txs());
  if (busses.empty()) return copy_string("LOCAL ACCESS");
  std::string chain = std::string(_kiv_route->get_srcpe() != nullptr ? _kiv_route->get_srcpe() : "");
  chain += "->" + busses[0];
  // Transducers take precedence: a memory is shown only when none is listed.
  if (!txs.empty()) {
    for (size_t i = 0; i < txs.size(); ++i) {
      chain += "->" + txs[i];
      // The next bus is added only if there is one, so a list with as many transducers as busses
      // ends in a transducer before the destination.
      if (i + 1 < busses.size()) chain += "->" + busses[i + 1];
    }
  } else if (_kiv_route->get_memory() != nullptr) {
    // The bus appears twice because it leads into the memory and out of it again.
    chain += std::string("->") + _kiv_route->get_memory() + "->" + busses[0];
  }
  chain += std::string("->") + (_kiv_route->get_destpe() != nullptr ? _kiv_route->get_destpe() : "");
  return copy_string(chain.c_str());
}

void route::keep_own_copy() {
  if (_kiv_route == nullptr) return;
  // An object that owns its element already needs no copy and only loses its design. Otherwise the
  // tree's element is left to the tree, and the copy is freed by the destructor.
  if (!owns_element) {
    vyt::route* copy = new vyt::route;
    copy->set_name(_kiv_route->get_name());
    copy->set_srcpe(_kiv_route->get_srcpe());
    copy->set_destpe(_kiv_route->get_destpe());
    copy->set_busses(_kiv_route->get_busses());
    copy->set_txs(_kiv_route->get_txs());
    copy->set_memory(_kiv_route->get_memory());
    _kiv_route = copy;
    owns_element = true;
  }
  parent = nullptr;
}
