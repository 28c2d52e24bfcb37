#include "pending_links.h"

#include "kiv_ds_api.h"

namespace pending_links {

void rename_pe_in_links(design*, const char*, const char*) {}

void add_proc_to_buses(pe*, const char*) {}

void add_memory_entry(pe*, vyt::memory*) {}
void remove_memory_entry(pe*, const char*) {}
void rename_memory_in_links(pe*, const char*, const char*) {}
void delete_memory_channels(pe*, const char*) {}

const char* memory_of_chmem(design*, const char*) { return nullptr; }
std::string fifo_manager_on_pe(design*, const char*) { return ""; }

void move_channels(design*, const char*, pe*, pe*) {}

char* bus_of_pe(pe*) { return nullptr; }

kivList<char>* channels_of_interface(interface*) { return new kivList<char>; }

void rename_proc_in_links(design*, const char*, const char*) {}

void delProcDep(proc*) {}

}  // namespace pending_links

conn* design::getConn(char*, char*) { return nullptr; }
int design::delConn(char*, char*) { return KIV_ERROR_NO_ERROR; }
int design::eraseConn(char*, char*) { return KIV_ERROR_NO_ERROR; }
