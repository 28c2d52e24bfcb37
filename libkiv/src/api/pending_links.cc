#include "pending_links.h"

#include <cstring>

#include "design_elements.h"
#include "kiv_ds_api.h"

namespace pending_links {

void rename_pe_in_links(design*, const char*, const char*) {}

void rename_memory_in_links(pe*, const char*, const char*) {}
void delete_memory_channels(pe*, const char*) {}

const char* memory_of_chmem(design*, const char*) { return nullptr; }
std::string fifo_manager_on_pe(design*, const char*) { return ""; }

void move_channels(design*, const char*, pe*, pe*) {}

kivList<char>* channels_of_interface(interface*) { return new kivList<char>; }

// The first element of a channel kind with that name.
#define KIV_HAS_CHANNEL(function, kind)                                          \
  bool function(design* d, const char* ch_name) {                                \
    if (d == nullptr || ch_name == nullptr) return false;                        \
    for (int i = 0; vyt::kind* ch = d->getTreeDS()->get_##kind##_idx(i); ++i) {  \
      if (ch->get_name() != nullptr && std::strcmp(ch->get_name(), ch_name) == 0) return true; \
    }                                                                            \
    return false;                                                                \
  }
KIV_HAS_CHANNEL(has_chp2p, chp2p)
KIV_HAS_CHANNEL(has_chfifo, chfifo)
KIV_HAS_CHANNEL(has_chmem, chmem)
#undef KIV_HAS_CHANNEL

chp2p* chp2p_object(design*, const char*) { return nullptr; }
chfifo* chfifo_object(design*, const char*) { return nullptr; }
chmem* chmem_object(design*, const char*) { return nullptr; }

void delProcDep(proc*) {}

}  // namespace pending_links

