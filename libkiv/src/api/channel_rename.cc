/*
 * Replaces a channel's old name by a new one throughout the design. rename_channel checks the new
 * name before anything is changed, then runs one pass over processes, memories and transducers and
 * one over the buses, and leaves the channel's own name to its caller. The passes do no checking
 * themselves when called directly. FIFO address entries are not part of rename_channel; they
 * change through rename_fifo_entries.
 */
#include "channel_rename.h"

#include <cstring>
#include <string>

#include "api_strings.h"
#include "bus.h"
#include "design_elements.h"
#include "kiv_ds_api.h"
#include "kiv_errors.h"
#include "names.h"
#include "pe.h"
#include "proc.h"
#include "tx.h"

namespace channel_rename {

namespace {

// Null matches nothing, so an entry without a name is never renamed.
bool same(const char* a, const char* b) {
  return a != nullptr && b != nullptr && std::strcmp(a, b) == 0;
}

bool is_channel(design* d, const std::string& name) {
  char* text = const_cast<char*>(name.c_str());
  return d->getChp2p(text) != nullptr || d->getChfifo(text) != nullptr || d->getChmem(text) != nullptr;
}

void move_process_anchors(design* d, const char* old_name, const char* new_name) {
  kivList<pe>* pes = d->getPEList();
  for (int i = 0; i < pes->kivListSize(); ++i) {
    kivList<proc>* procs = pes->get(i)->getProcList();
    for (int j = 0; procs != nullptr && j < procs->kivListSize(); ++j) {
      proc* process = procs->get(j);
      // The type has to be read before delAnchor removes the anchor it belongs to.
      char* type = process->getAnchorType(const_cast<char*>(old_name));
      // A result that is neither null nor "NONE" is treated as an array this function must free.
      const bool owned = type != nullptr && std::strcmp(type, "NONE") != 0;
      // Only a process that really had the anchor gets the new one; the old type goes with it.
      if (process->delAnchor(const_cast<char*>(old_name))) {
        process->addAnchor(const_cast<char*>(new_name), type);
      }
      // Freed last, because addAnchor above still reads it.
      if (owned) delete[] type;
    }
  }
}

void rename_memory_ports(design* d, const char* old_name, const char* new_name) {
  kivList<pe>* pes = d->getPEList();
  for (int i = 0; i < pes->kivListSize(); ++i) {
    vyt::pe* element = pes->get(i)->getTreeDS();
    for (int j = 0; element != nullptr && element->get_memory_idx(j) != nullptr; ++j) {
      vyt::memory* memory = element->get_memory_idx(j);
      for (int k = 0; vyt::port* port = memory->get_port_idx(k); ++k) {
        if (same(port->get_anchor(), old_name)) {
          port->set_anchor(new_name);
          // At most one port of each memory is renamed, the first that carries the channel.
          break;
        }
      }
    }
  }
}

void rename_in_transducers(design* d, const char* old_name, const char* new_name) {
  for (int i = 0; vyt::tx* element = d->getTreeDS()->get_tx_idx(i); ++i) {
    // A transducer that does not list the channel is skipped together with its partitions.
    if (!stringPresent(element->get_chlist(), old_name)) continue;
    element->set_chlist(replace_word(element->get_chlist(), old_name, new_name).c_str());
    vyt::txfifo* fifo = element->get_txfifo_idx(0);
    for (int j = 0; fifo != nullptr && fifo->get_partition_idx(j) != nullptr; ++j) {
      vyt::partition* part = fifo->get_partition_idx(j);
      if (same(part->get_channels(), old_name)) part->set_channels(new_name);
    }
  }
}

}  // namespace

int check_new_name(design* d, const char* name) {
  // The digit test comes first, so a name like 1ch gets this error and not the general one for
  // invalid names. d must not be null here, as the handler is taken from it.
  if (startsDigit(name)) return d->errhandler->singleError(KIV_ERROR_INVALID_CH_NAME);
  if (!kiv_names::is_c_identifier(name)) {
    return kiv_names::report_invalid_name(d->errhandler, "channel", name);
  }
  // The empty suffix tests the name itself. If c1_F exists, c1 is refused although no channel is
  // called c1.
  for (const char* suffix : {"", "_F", "_B", "_W", "_R"}) {
    if (is_channel(d, std::string(name) + suffix)) return d->errhandler->singleError(KIV_ERROR_EXIST_CH);
  }
  return KIV_ERROR_NO_ERROR;
}

bool rename_channel(design* d, const char* current, const char* new_name, bool memory_channel) {
  // An unchanged name must be caught before the check, which would find the channel itself and
  // report the name as taken.
  if (new_name == nullptr || same(current, new_name)) return false;
  if (d == nullptr) return true;
  if (check_new_name(d, new_name) != KIV_ERROR_NO_ERROR) return false;
  // A channel that had no name still has its new one checked, but there is nothing to replace in
  // the design.
  if (current == nullptr) return true;
  // The copy keeps the old name intact while the passes rewrite texts that current may point into.
  const std::string old_name = current;
  rename_anchors_and_transducers(d, old_name.c_str(), new_name, memory_channel);
  rename_on_buses(d, old_name.c_str(), new_name, memory_channel);
  return true;
}

void rename_anchors_and_transducers(design* d, const char* old_name, const char* new_name,
                                    bool memory_channel) {
  move_process_anchors(d, old_name, new_name);
  if (memory_channel) rename_memory_ports(d, old_name, new_name);
  rename_in_transducers(d, old_name, new_name);
}

void rename_on_buses(design* d, const char* old_name, const char* new_name, bool memory_channel) {
  kivList<bus>* buses = d->getBusList();
  for (int i = 0; i < buses->kivListSize(); ++i) {
    vyt::bus* element = buses->get(i)->getTreeDS();
    if (element == nullptr) continue;
    vyt::synctable* sync = element->get_synctable_idx(0);
    // The memory_channel test sits in the loop condition, so for a memory channel this loop and
    // the next do not run at all.
    for (int j = 0; !memory_channel && sync != nullptr && sync->get_syncentry_idx(j); ++j) {
      vyt::syncentry* entry = sync->get_syncentry_idx(j);
      if (entry->get_chname() != nullptr) {
        entry->set_chname(replace_word(entry->get_chname(), old_name, new_name).c_str());
      }
    }
    vyt::addrtable* addr = element->get_addrtable_idx(0);
    for (int j = 0; !memory_channel && addr != nullptr && addr->get_chp2pentry_idx(j); ++j) {
      if (same(addr->get_chp2pentry_idx(j)->get_name(), old_name)) {
        addr->get_chp2pentry_idx(j)->set_name(new_name);
      }
    }
    // This loop and the packet loop run for either kind of channel and change only entries whose
    // whole name matches.
    for (int j = 0; addr != nullptr && addr->get_chmementry_idx(j); ++j) {
      if (same(addr->get_chmementry_idx(j)->get_name(), old_name)) {
        addr->get_chmementry_idx(j)->set_name(new_name);
      }
    }
    vyt::pkttable* pkt = element->get_pkttable_idx(0);
    for (int j = 0; pkt != nullptr && pkt->get_pktentry_idx(j); ++j) {
      if (same(pkt->get_pktentry_idx(j)->get_chname(), old_name)) {
        pkt->get_pktentry_idx(j)->set_chname(new_name);
      }
    }
  }
}

void rename_fifo_entries(design* d, const char* old_name, const char* new_name) {
  kivList<bus>* buses = d->getBusList();
  for (int i = 0; i < buses->kivListSize(); ++i) {
    vyt::addrtable* addr = buses->get(i)->getTreeDS()->get_addrtable_idx(0);
    for (int j = 0; addr != nullptr && addr->get_chfifoentry_idx(j); ++j) {
      // The whole name must match, so renaming c1 leaves an entry called c1_F alone; such a name
      // needs its own call.
      if (same(addr->get_chfifoentry_idx(j)->get_name(), old_name)) {
        addr->get_chfifoentry_idx(j)->set_name(new_name);
      }
    }
  }
}

}  // namespace channel_rename
