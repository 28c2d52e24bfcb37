// A bus of a design as the API sees it: the BUS element in the design tree
// holds every attribute and the four tables (synchronisation, packet,
// arbitration, address); this object adds the bus's address space, which
// records the address blocks handed out on the bus.
//
// The tables are the element's first child of each kind. A bus read from a
// design file may lack one: getters then answer as for an empty table and
// writers create it first (an arbitration table without policy).
//
// An object without element or design answers null, 0, -1, false, "NONE"
// or KIV_ERROR_INVALID_ARG and changes nothing.
#ifndef KIV_API_BUS_H
#define KIV_API_BUS_H

#include <unordered_map>

#include "kivList.h"
#include "kiv_api_fwd.h"

class addr_space;
class errorHandler;

namespace vyt {
class bus;
class synctable;
class pkttable;
class arbitable;
class addrtable;
class syncentry;
class pktentry;
}

class bus {
 public:
  // Reserves the addresses 0 to 255 in the new address space.
  bus();
  ~bus();
  bus(const bus&) = delete;
  bus& operator=(const bus&) = delete;

  design* getParent();
  void setParent(design* d);
  vyt::bus* getTreeDS();
  void setTreeDS(vyt::bus* element);
  addr_space* getAddrSpace();

  char* get_name();
  // Renames the bus in the connections, routes, transducer interfaces and
  // FIFO channels that name it. Null, empty, the current name and memory
  // buses change nothing; no C identifier gives 14, a name a PE, bus or
  // transducer has 10 (nothing changes).
  void set_name(char* bus_name);
  char* get_type();
  void set_type(char* type);
  void setPlot(bool on);
  bool isPlot();
  void setParked(char* pe_name);
  char* getParked();
  char* get_db_category();
  // "COMM".
  char* get_db_component();
  int set_xy(int x, int y);
  int set_xpos(int x);
  int set_ypos(int y);
  // 12 (x and y unchanged) unless both coordinates are set.
  int get_xy(int* x, int* y);
  int get_xpos();
  int get_ypos();

  // Arbitration table.
  char* get_policy();
  // FCFS, PRIO, PRIORITY, RR or ROUND ROBIN (as written): the generator's
  // arbitrations; another policy is refused with 14.
  int set_policy(char* policy);
  // A new list of the masters' names (the tree's strings), in table order.
  kivList<char>* getAllMasterPEs();
  // -1 when the PE has no entry.
  int get_PE_priority(char* pe_name);
  // 36 when the PE has no entry.
  int set_PE_priority(char* pe_name, int number);
  // Appends the entry of a master with priority "0" unless it has one.
  void add_master(const char* pe_name);
  // Deletes the first entry of the master.
  void remove_master(const char* pe_name);

  // Synchronisation table, by channel name. addSyncEntry: false for a null
  // initiator or resettor; 39 (still true) when the first entry of the
  // pair is the channel's. delSyncEntry: false unless an entry of the pair
  // exists; then the channel leaves every entry.
  bool addSyncEntry(const char* ch_name, char* init, char* reset);
  bool delSyncEntry(const char* ch_name, char* init, char* reset);
  // The same by channel object (false for none).
  bool addSyncEntry(chp2p* ch, char* init, char* reset);
  bool addSyncEntry(chfifo* ch, char* init, char* reset);
  bool delSyncEntry(chp2p* ch, char* init, char* reset);
  bool delSyncEntry(chfifo* ch, char* init, char* reset);
  bool delSyncEntry(chmem* ch, char* init, char* reset);
  // The channel's entries that join init and reset name init as the
  // initiator (flipped where they name reset); one is added when none joins
  // them.
  void make_initiator(const char* ch_name, char* init, char* reset);
  // "NONE" when no entry has exactly that channel name.
  char* getSyncType(char* chname);
  char* getPollFreq(char* chname);
  char* getSensitivity(char* chname);
  // 0 without change for a memory channel; 34 when no entry matches.
  // Type and frequency go to every matching entry, sensitivity to the first.
  // A type other than "INTERRUPT" or "POLLING" is refused with 14.
  int setSyncType(char* chname, char* type);
  int setPollFreq(char* chname, char* freq);
  int setSensitivity(char* chname, char* level);

  // Packet table, by channel name.
  bool addPktEntry(const char* ch_name);
  bool delPktEntry(const char* ch_name);
  // The same by channel object (false for none); init and reset are unused.
  bool addPktEntry(chmem* ch, char* init, char* reset);
  bool delPktEntry(chp2p* ch);
  bool delPktEntry(chfifo* ch);
  bool delPktEntry(chmem* ch);
  // "NONE" / 35 when no entry has that channel name.
  char* getPacketization(char* chname);
  // RUNTIME or COMPILE_TIME; another value is refused with 14.
  int setPacketization(char* chname, char* pkt);
  char* getTransferType(char* chname);
  int setTransferType(char* chname, char* type);
  char* getPacketSize(char* chname);
  // A decimal number from 1 to 2147483647 without sign or leading zero;
  // another value is refused with 14.
  int setPacketSize(char* chname, char* size);

  // Address table: channel hops.
  // A new range [0, 0] when a point-to-point entry is named
  // <proc_name1>_<proc_name2>, else null.
  range* getAddress(char* proc_name1, char* proc_name2, char* initiator);
  // Appends the entry of one hop of a point-to-point or FIFO channel (0 and
  // nothing for another name) with a first-fit block of size addresses or
  // the given range recorded in the address space: 28 when no block comes
  // back, 27 for a range not free.
  int setAddress(char* chname, char* proc_name1, char* proc_name2, char* initiator, int size);
  int setAddress(char* chname, char* proc_name1, char* proc_name2, char* initiator, range* r);
  // Record a further block for a hop getAddress finds (or, for the short
  // form, always); 27 and 28 as setAddress.
  int chAddress(char* proc_name1, char* proc_name2, char* initiator, range* r);
  int chAddress(char* proc_name1, char* proc_name2, char* initiator, int size);
  int chAddress(char* initiator, range* r);
  // With an entry found: deletes the point-to-point and FIFO entries whose
  // pair is "<p1> <p2>"; releases nothing. Always 0.
  int unSetAddress(char* proc_name1, char* proc_name2, char* initiator);
  // False for a null name or when the pair has an entry; otherwise appends
  // <send>_<recv> with the pair and one allocated address (false when none).
  bool addChp2pEntry(char* send, char* recv, char* init);
  bool delChp2pEntry(const char* ch_name);
  bool delChfifoEntry(const char* ch_name);
  bool delChmemEntry(const char* ch_name);
  bool addChmemEntry(char* send, char* recv, const char* ch_name);
  // The same by channel object (false for none).
  bool delChp2pEntry(chp2p* ch);
  bool delChfifoEntry(chfifo* ch);
  bool addChmemEntry(char* send, char* recv, chmem* ch);

  // Address texts of the entries of a name: setters write every match (0
  // also when none matches); getters answer "NONE" without a match. The
  // point-to-point and FIFO getters read the first match that has a low
  // address.
  int setp2pLowAddr(char* name, char* address);
  int setp2pHighAddr(char* name, char* address);
  char* getp2pLowAddr(char* name);
  char* getp2pHighAddr(char* name);
  int setfifoLowAddr(char* name, char* address);
  int setfifoHighAddr(char* name, char* address);
  char* getfifoLowAddr(char* name);
  char* getfifoHighAddr(char* name);
  int setp2memLowAddr(char* name, char* address);
  int setp2memHighAddr(char* name, char* address);
  char* getp2memLowAddr(char* name);
  char* getp2memHighAddr(char* name);
  int setprocLowAddr(char* name, char* address);
  int setprocHighAddr(char* name, char* address);
  char* getprocLowAddr(char* name);
  char* getprocHighAddr(char* name);
  // setmemLowAddr also moves the memory on the PE that holds it.
  int setmemLowAddr(char* name, char* address);
  int setmemHighAddr(char* name, char* address);
  char* getmemLowAddr(char* name);
  char* getmemHighAddr(char* name);
  // Forward to the point-to-point or FIFO form by the design's channel of
  // that name; 19 (null for the getters) for none.
  int setChLowAddr(char* ch_name, char* address);
  int setChHighAddr(char* ch_name, char* address);
  char* getChLowAddr(char* ch_name);
  char* getChHighAddr(char* ch_name);

  // Process entries.
  int setprocEnable(char* proc_name, char* flag);
  bool getprocEnable(char* proc_name);
  bool isProcEnabled(char* proc_name);
  // Appends a process entry with enable "FALSE".
  void add_proc_entry(const char* proc_name);
  // Deletes the first process entry of the name; false when there is none.
  bool remove_proc_entry(const char* proc_name);

  // Memory entries.
  range* getMemAddress(char* pe_name, char* proc_name);
  // An entry "<pe> <proc>" with a recorded block: 28 / 27 as setAddress.
  int setMemAddress(char* pe_name, char* proc_name, int size);
  int setMemAddress(char* pe_name, char* proc_name, range* r);
  int chMemAddress(char* pe_name, char* proc_name, range* r);
  int chMemAddress(char* pe_name, char* proc_name, int size);
  int unSetMemAddress(char* pe_name, char* proc_name);
  // Appends an entry named name with copies of the addresses.
  void add_mem_entry(const char* name, const char* low, const char* high);
  // The first entry of the name: deleted, renamed; false / nothing for none.
  bool remove_mem_entry(const char* name);
  void rename_mem_entry(const char* old_name, const char* new_name);
  bool has_mem_entry(const char* name);
  // Every entry of the name takes copies of the addresses.
  void place_mem_entries(const char* name, const char* low, const char* high);

  // Transducer entries: "<owner> <port>", found by their first word.
  int setTx(char* name1, char* name2);
  // 32 when no entry has that first word.
  int setTxLowAddr(char* tx_name, char* address);
  int setTxHighAddr(char* tx_name, char* address);
  char* getTxLowAddr(char* tx_name);
  char* getTxHighAddr(char* tx_name);
  // Deletes the first entry whose name's first word is owner; with a port,
  // the first entry named exactly "<owner> <port>".
  bool remove_tx_entry(const char* owner, const char* port_name = nullptr);

  // Lists derived from the address table (new lists, never cut; the
  // elements are the design's objects, null where it has none).
  kivList<proc>* getAllProcs();
  kivList<chp2p>* getAllp2p();
  kivList<chfifo>* getAllfifo();
  kivList<chfifo>* get_all_chfifo();
  kivList<chmem>* getAllp2mem();
  kivList<tx>* getAlltx();
  // The memory entries' names (the tree's strings).
  kivList<char>* getAllmem();

  // Records r in the address space: 0, or 27 when it is not free.
  int setUsedAddr(range* r);

 private:
  int report(int code);
  errorHandler* handler();
  // The tables: null when the bus has none (the getters), created when
  // missing (the writers).
  vyt::synctable* sync_table(bool create);
  vyt::pkttable* pkt_table(bool create);
  vyt::arbitable* arbi_table(bool create);
  vyt::addrtable* addr_table(bool create);
  vyt::pktentry* find_pkt(const char* chname);
  // Memory channels have no synchronisation.
  bool is_memory_channel(const char* chname);
  int set_sync(char* chname, char* value, void (vyt::syncentry::*set)(const char*), bool every);
  char* get_sync(char* chname, char* (vyt::syncentry::*get)());
  int set_pkt(char* chname, char* value, void (vyt::pktentry::*set)(const char*));
  char* get_pkt(char* chname, char* (vyt::pktentry::*get)());
  int add_hop(char* chname, char* proc_name1, char* proc_name2, char* initiator, range* fixed,
              int size);
  // Records a first-fit block (28, with its line, when none comes back) or
  // the range (27 when not free); the block recorded goes to *block.
  int record_block(range* fixed, int size, range** block = nullptr);
  // The block an entry of the address table was given goes with it.
  void release_block(const void* entry);

  design* parent;
  vyt::bus* _kiv_bus;
  addr_space* _addr_space;
  // The block recorded for each point-to-point and FIFO entry of the
  // address table, freed when the entry goes: a long script that adds and
  // removes channels keeps a flat size.
  std::unordered_map<const void*, range*> entry_blocks;
};

#endif  // KIV_API_BUS_H
