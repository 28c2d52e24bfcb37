/*
 * Keeps channels and routes in step with the PEs, processes, memories and interfaces they name.
 * Renames edit the names in place, and a route whose own name changes is followed into the
 * channels and transducer requests that refer to it. Deleting a memory's channels collects names
 * first and deletes afterwards. Moving a process deletes each of its channels and adds it again
 * under the same name, with one shared loop for the three kinds. The remaining functions only look
 * up what a channel or interface is tied to.
 */
#include "channel_links.h"

#include <cstring>
#include <utility>
#include <vector>

#include "api_strings.h"
#include "chfifo.h"
#include "chmem.h"
#include "chp2p.h"
#include "design_elements.h"
#include "interface.h"
#include "kiv_ds_api.h"
#include "pe.h"
#include "proc.h"
#include "route.h"
#include "tx.h"

namespace channel_links {

namespace {

// Null equals nothing, not even another null, so a field that is not set never counts as a match.
bool same(const char* a, const char* b) {
  return a != nullptr && b != nullptr && std::strcmp(a, b) == 0;
}

// Points into the string's own buffer; the string must outlive the call it is passed to.
char* text(const std::string& s) { return const_cast<char*>(s.c_str()); }

// Replaces the route name old_name by new_name wherever the design names
// the route: channels (among their route names) and transducer requests.
void rename_route_references(design* d, const std::string& old_name, const std::string& new_name) {
  vyt::design* tree = d->getTreeDS();
  for (int i = 0; vyt::chp2p* ch = tree->get_chp2p_idx(i); ++i) {
    // A channel may name several routes in one text, so the name is searched for and replaced
    // within it.
    if (stringPresent(ch->get_routes(), old_name.c_str())) {
      ch->set_routes(replace_word(ch->get_routes(), old_name, new_name).c_str());
    }
  }
  for (int i = 0; vyt::chmem* ch = tree->get_chmem_idx(i); ++i) {
    if (stringPresent(ch->get_routes(), old_name.c_str())) {
      ch->set_routes(replace_word(ch->get_routes(), old_name, new_name).c_str());
    }
  }
  for (int i = 0; vyt::chfifo* ch = tree->get_chfifo_idx(i); ++i) {
    if (stringPresent(ch->get_route(), old_name.c_str())) {
      ch->set_route(replace_word(ch->get_route(), old_name, new_name).c_str());
    }
  }
  kivList<tx>* txs = d->getTXList();
  for (int i = 0; i < txs->kivListSize(); ++i) {
    vyt::tx* element = txs->get(i)->getTreeDS();
    for (int j = 0; vyt::txif* txif = element->get_txif_idx(j); ++j) {
      for (int k = 0; vyt::txreq* request = txif->get_txreq_idx(k); ++k) {
        // A request's field is compared as one whole name, unlike the channel texts above.
        if (same(request->get_routes(), old_name.c_str())) request->set_routes(new_name.c_str());
      }
    }
  }
}

}  // namespace

void rename_pe_in_routes(design* d, const char* old_name, const char* new_name) {
  kivList<route>* routes = d->getRouteList();
  for (int i = 0; i < routes->kivListSize(); ++i) {
    vyt::route* element = routes->get(i)->getTreeDS();
    // Set when either end was renamed. A route with both ends on the PE gets both fields changed
    // but is renamed just once below.
    bool changed = false;
    if (same(element->get_srcpe(), old_name)) {
      element->set_srcpe(new_name);
      changed = true;
    }
    if (same(element->get_destpe(), old_name)) {
      element->set_destpe(new_name);
      changed = true;
    }
    // A route that does not touch the PE keeps its name even if the old PE name occurs in it. Past
    // this line old_name cannot be null, because same matched it.
    if (!changed || element->get_name() == nullptr) continue;
    const std::string current = element->get_name();
    const size_t at = current.find(old_name);
    if (at == std::string::npos) continue;
    std::string renamed = current;
    // With PE0 renamed to CPU, the route r_PE0_PE1 becomes r_CPU_PE1.
    renamed.replace(at, std::strlen(old_name), new_name);
    // Both names are passed as copies, so they do not depend on the element's text, which set_name
    // replaces next.
    rename_route_references(d, current, renamed);
    element->set_name(renamed.c_str());
  }
}

void rename_memory_in_channels(design* d, const char* old_name, const char* new_name) {
  kivList<chmem>* channels = d->getChmemList();
  for (int i = 0; i < channels->kivListSize(); ++i) {
    if (same(channels->get(i)->get_memory(), old_name)) channels->get(i)->set_memory(const_cast<char*>(new_name));
  }
}

void delete_memory_channels(pe* owner, const char* mem_name) {
  design* d = owner->getParent();
  if (d == nullptr) return;
  // Names are gathered before anything is deleted, so that delChmem does not change the channels
  // while they are being walked by index.
  std::vector<std::string> doomed;
  kivList<chmem>* channels = d->getChmemList();
  for (int i = 0; i < channels->kivListSize(); ++i) {
    chmem* ch = channels->get(i);
    // Every channel into the memory goes, routed or not: none may name a
    // memory that is gone.
    if (same(ch->get_memory(), mem_name) && same(d->getPEofMem(ch->get_memory()), owner->get_name())) {
      doomed.push_back(ch->get_name());
    }
  }
  for (const std::string& name : doomed) d->delChmem(text(name));
}

const char* memory_of_chmem(design* d, const char* ch_name) {
  chmem* ch = d == nullptr ? nullptr : d->getChmem(const_cast<char*>(ch_name));
  return ch == nullptr ? nullptr : ch->get_memory();
}

std::string fifo_manager_on_pe(design* d, const char* ch_name) {
  chfifo* ch = d == nullptr ? nullptr : d->getChfifo(const_cast<char*>(ch_name));
  if (ch == nullptr) return "";
  // The mapping type comes as a heap int that is freed here, after its value has gone into on_pe.
  // A null result counts as not mapped to a PE.
  int* type = ch->get_mapping_type();
  const bool on_pe = type != nullptr && (*type == KIV_FIFO_MAPPING_WRITER_PE || *type == KIV_FIFO_MAPPING_READER_PE);
  delete type;
  return on_pe && ch->get_fifo_manager() != nullptr ? ch->get_fifo_manager() : "";
}

namespace {

// Returns a copy, so the text stays usable after the channel it came from is deleted.
std::string copy_of(const char* s) { return s == nullptr ? "" : s; }

// The channels of one kind whose first or second end is the process,
// re-created by remake(name, first end's PE, second end's PE, copy).
template <class Channel, class Ends, class Remake>
void move_kind(design* d, kivList<Channel>* list, const std::string& proc_name, pe* target, Ends ends,
               Remake remake) {
  // The loop counts on remake taking the channel out of this list and putting the new one at its
  // end. With A, B, C and A moved, the list becomes B, C, A; i returns to 0 and n drops to 2, so B
  // and C are still visited and A is not. Without the lower n, A would match again and be
  // re-created without end.
  int n = list->kivListSize();
  for (int i = 0; i < n; ++i) {
    Channel* ch = list->get(i);
    // The ends are copied before remake deletes the channel they are read from.
    const std::pair<std::string, std::string> e = ends(ch);
    std::string pe1;
    std::string pe2;
    // The end that moves gets the target PE; the other end keeps its process, whose PE is looked
    // up by name.
    if (e.first == proc_name) {
      pe1 = target->get_name();
      pe2 = copy_of(d->getPEofProc(text(e.second)));
    } else if (e.second == proc_name) {
      pe1 = copy_of(d->getPEofProc(text(e.first)));
      pe2 = target->get_name();
    } else {
      continue;
    }
    remake(ch, pe1, pe2, e);
    --i;
    --n;
  }
}

}  // namespace

void move_channels(design* d, const char* proc_name, pe* target) {
  // The copy keeps the name valid through all three passes, whatever the deletions do to the
  // caller's text.
  const std::string moved = proc_name;
  move_kind(d, d->getChp2pList(), moved, target,
            [](chp2p* ch) { return std::make_pair(copy_of(ch->get_proc1()), copy_of(ch->get_proc2())); },
            [d](chp2p* ch, const std::string& pe1, const std::string& pe2,
                const std::pair<std::string, std::string>& e) {
              // Everything the new channel needs is copied first, because ch must not be used
              // after delChp2p. Only the name, ends and direction are handed on, so a further
              // attribute that is to survive a move has to be copied here too.
              const std::string name = copy_of(ch->get_name());
              const std::string direction = copy_of(ch->get_direction());
              d->delChp2p(text(name));
              d->addChp2p(text(name), text(pe1), text(e.first), text(pe2), text(e.second), text(direction));
            });
  move_kind(d, d->getChfifoList(), moved, target,
            [](chfifo* ch) {
              return std::make_pair(copy_of(ch->get_writer_proc_name()), copy_of(ch->get_reader_proc_name()));
            },
            [d](chfifo* ch, const std::string& pe1, const std::string& pe2,
                const std::pair<std::string, std::string>& e) {
              // No direction is needed: the writer is passed as the first end and the reader as
              // the second.
              const std::string name = copy_of(ch->get_name());
              d->delChfifo(text(name));
              d->addChfifo(text(name), text(pe1), text(e.first), text(pe2), text(e.second));
            });
  // A memory channel has one process: its first end.
  move_kind(d, d->getChmemList(), moved, target,
            [](chmem* ch) { return std::make_pair(copy_of(ch->get_proc1()), std::string()); },
            [d](chmem* ch, const std::string& pe1, const std::string&,
                const std::pair<std::string, std::string>& e) {
              const std::string name = copy_of(ch->get_name());
              const std::string memory = copy_of(ch->get_memory());
              const std::string direction = copy_of(ch->get_direction());
              // The memory stays on its PE when the process moves, so its holder is looked up here
              // and the second PE worked out by move_kind is ignored.
              const std::string holder = copy_of(d->getPEofMem(text(memory)));
              d->delChmem(text(name));
              d->addChmem(text(name), text(pe1), text(e.first), text(holder), text(memory), text(direction));
            });
}

kivList<char>* channels_of_interface(interface* attached) {
  // The list is created before the climb from interface to process, PE and design, so a broken
  // link gives an empty list and not null. The names follow in the order point-to-point, FIFO,
  // memory.
  kivList<char>* names = new kivList<char>(3 * 200);
  proc* owner = attached == nullptr ? nullptr : attached->getParent();
  pe* host = owner == nullptr ? nullptr : owner->getParent();
  design* d = host == nullptr ? nullptr : host->getParent();
  if (d == nullptr) return names;
  const char* process = owner->get_proc_name();
  const char* name = attached->getName();
  kivList<chp2p>* p2p = d->getChp2pList();
  for (int i = 0; i < p2p->kivListSize(); ++i) {
    chp2p* ch = p2p->get(i);
    // The first end decides when the process holds both. A channel from p through i1 to p through
    // i2 is listed for i1 and not for i2.
    if ((same(ch->get_proc1(), process) && same(ch->getInterface1(), name)) ||
        (!same(ch->get_proc1(), process) && same(ch->get_proc2(), process) && same(ch->getInterface2(), name))) {
      names->append(ch->get_name());
    }
  }
  kivList<chfifo>* fifo = d->getChfifoList();
  for (int i = 0; i < fifo->kivListSize(); ++i) {
    chfifo* ch = fifo->get(i);
    // The same rule with the writer as the deciding end.
    if ((same(ch->get_writer_proc_name(), process) && same(ch->get_writer_interface_name(), name)) ||
        (!same(ch->get_writer_proc_name(), process) && same(ch->get_reader_proc_name(), process) &&
         same(ch->get_reader_interface_name(), name))) {
      names->append(ch->get_name());
    }
  }
  kivList<chmem>* mem = d->getChmemList();
  for (int i = 0; i < mem->kivListSize(); ++i) {
    chmem* ch = mem->get(i);
    // A memory channel has a process at its first end only, so there is one interface to compare.
    if (same(ch->get_proc1(), process) && same(ch->getInterface1(), name)) names->append(ch->get_name());
  }
  return names;
}

}  // namespace channel_links
