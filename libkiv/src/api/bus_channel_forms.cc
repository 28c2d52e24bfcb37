// The bus table operations by channel object: each forwards to the form by
// channel name; a null object changes nothing and answers false.
#include "bus.h"
#include "chfifo.h"
#include "chmem.h"
#include "chp2p.h"

// Turns a channel object into its name and lets the string form do the table work and decide the
// result for a non-null channel. The short-circuit && keeps get_name() from running on a null
// pointer. The channel's class only picks the overload; the forwarded synchronisation calls are
// alike for each class.
bool bus::addSyncEntry(chp2p* ch, char* init, char* reset) {
  return ch != nullptr && addSyncEntry(ch->get_name(), init, reset);
}
bool bus::addSyncEntry(chfifo* ch, char* init, char* reset) {
  return ch != nullptr && addSyncEntry(ch->get_name(), init, reset);
}
bool bus::delSyncEntry(chp2p* ch, char* init, char* reset) {
  return ch != nullptr && delSyncEntry(ch->get_name(), init, reset);
}
bool bus::delSyncEntry(chfifo* ch, char* init, char* reset) {
  return ch != nullptr && delSyncEntry(ch->get_name(), init, reset);
}
bool bus::delSyncEntry(chmem* ch, char* init, char* reset) {
  return ch != nullptr && delSyncEntry(ch->get_name(), init, reset);
}

// Both text arguments are unnamed and dropped, so the entry depends on the channel's name alone.
bool bus::addPktEntry(chmem* ch, char*, char*) { return ch != nullptr && addPktEntry(ch->get_name()); }
bool bus::delPktEntry(chp2p* ch) { return ch != nullptr && delPktEntry(ch->get_name()); }
bool bus::delPktEntry(chfifo* ch) { return ch != nullptr && delPktEntry(ch->get_name()); }
bool bus::delPktEntry(chmem* ch) { return ch != nullptr && delPktEntry(ch->get_name()); }

bool bus::delChp2pEntry(chp2p* ch) { return ch != nullptr && delChp2pEntry(ch->get_name()); }
bool bus::delChfifoEntry(chfifo* ch) { return ch != nullptr && delChfifoEntry(ch->get_name()); }
bool bus::addChmemEntry(char* send, char* recv, chmem* ch) {
  return ch != nullptr && addChmemEntry(send, recv, ch->get_name());
}
