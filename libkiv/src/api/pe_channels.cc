// A PE's view of the design's channels, through its processes' anchors.
#include <cstring>
#include <string>
#include <vector>

#include "api_strings.h"
#include "design_elements.h"
#include "kiv_constants.h"
#include "kiv_ds_api.h"
#include "pe.h"
#include "channel_links.h"
#include "proc.h"

namespace {

// Answers which channels touch a PE and takes a deleted channel off it. Links are matched by name:
// a local channel through a route that starts and ends at this PE, the other queries through the
// anchors of processes and ports. The three deletions share delChp2p for the process anchors;
// memory and FIFO channels then remove what they alone have. An unset name or anchor matches
// nothing, not even another unset one.
bool same(const char* a, const char* b) { return a != nullptr && b != nullptr && !std::strcmp(a, b); }

}  // namespace

// Works from the routes to the channels, so the names come grouped by route. With route r1 from
// CPU to CPU and r2 from CPU to HW, asking CPU lists the channels on r1 only.
kivList<char>* pe::getLocalChannels(int type) {
  std::vector<char*> names;
  vyt::design* tree = parent != nullptr ? parent->getTreeDS() : nullptr;
  for (int r = 0; tree != nullptr && _kiv_pe != nullptr; ++r) {
    vyt::route* route = tree->get_route_idx(r);
    if (route == nullptr) break;
    if (!same(route->get_srcpe(), get_name()) || !same(route->get_destpe(), get_name())) continue;
    const char* rname = route->get_name();
    if (type == KIV_P2P_CHANNEL) {
      for (int i = 0; vyt::chp2p* ch = tree->get_chp2p_idx(i); ++i) {
        if (same(ch->get_routes(), rname)) names.push_back(ch->get_name());
      }
    } else if (type == KIV_P2M_CHANNEL) {
      for (int i = 0; vyt::chmem* ch = tree->get_chmem_idx(i); ++i) {
        if (same(ch->get_routes(), rname)) names.push_back(ch->get_name());
      }
    } else if (type == KIV_FIFO_CHANNEL) {
      for (int i = 0; vyt::chfifo* ch = tree->get_chfifo_idx(i); ++i) {
        if (same(ch->get_route(), rname)) names.push_back(ch->get_name());
      }
    }
  }
  // A list built for the caller is never cut.
  const int size = static_cast<int>(names.size());
  kivList<char>* list = new kivList<char>(size > MAX_KIVLIST_SIZE ? size : MAX_KIVLIST_SIZE);
  for (char* name : names) list->append(name);
  return list;
}

bool pe::hasCh(char* ch_name) {
  if (ch_name == nullptr) return false;
  if (findProc(ch_name) != nullptr) return true;
  for (int i = 0; _kiv_pe != nullptr && _kiv_pe->get_memory_idx(i) != nullptr; ++i) {
    vyt::memory* memory = _kiv_pe->get_memory_idx(i);
    for (int j = 0; vyt::port* p = memory->get_port_idx(j); ++j) {
      if (same(p->get_anchor(), ch_name)) return true;
    }
  }
  return false;
}

proc* pe::findProc(char* ch_name) { return findNextProc(ch_name, nullptr); }

// This is no cursor: the scan restarts at the first process and skips only aprocess. If A, B and C
// anchor the channel, passing A gives B, but passing B gives A again.
proc* pe::findNextProc(char* ch_name, proc* aprocess) {
  for (int i = 0; i < proc_list->kivListSize(); ++i) {
    proc* candidate = proc_list->get(i);
    if (candidate != aprocess && candidate->hasAnchor(ch_name)) return candidate;
  }
  return nullptr;
}

bool pe::isChSend(char* ch_name) {
  for (int i = 0; i < proc_list->kivListSize(); ++i) {
    vyt::leaf* leaf = proc_list->get(i)->getTreeDS();
    for (int j = 0; leaf != nullptr && leaf->get_port_idx(j) != nullptr; ++j) {
      vyt::port* p = leaf->get_port_idx(j);
      if (same(p->get_anchor(), ch_name) && same(p->get_type(), "S")) return true;
    }
  }
  return false;
}

void pe::delChp2p(char* ch_name) {
  for (int i = 0; i < proc_list->kivListSize(); ++i) proc_list->get(i)->delAnchor(ch_name);
}

void pe::delChmem(char* ch_name) {
  delChp2p(ch_name);
  // The port of the channel's memory on this PE.
  vyt::memory* memory = find_memory(channel_links::memory_of_chmem(parent, ch_name));
  // When the channel's memory is not on this PE, find_memory gives null and only the process
  // anchors change.
  for (int j = 0; memory != nullptr && memory->get_port_idx(j) != nullptr; ++j) {
    if (same(memory->get_port_idx(j)->get_anchor(), ch_name)) {
      memory->del_port_element(j);
      break;
    }
  }
}

void pe::delChfifo(char* ch_name) {
  delChp2p(ch_name);
  // A FIFO kept on the writer's or the reader's PE has a manager process.
  std::string manager = channel_links::fifo_manager_on_pe(parent, ch_name);
  // delProc reports an error for an unknown name, so the process is looked up first.
  if (!manager.empty() && getProc(&manager[0]) != nullptr) delProc(&manager[0]);
}

void pe::del_chfifo(char* ch_name) { delChfifo(ch_name); }
