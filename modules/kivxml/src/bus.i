// Buses with their address spaces, connections and transducers.
%{
#include "addr_space.h"
#include "bus.h"
#include "conn.h"
#include "tx.h"
%}

%newobject tx::generate_new_port_name;
%newobject tx::getPortNames;
%newobject tx::getPartitions;
// The partitions listed are new views, the caller's like the list. Each
// holds its transducer (kivxml_keep_partition_owner); a view whose
// partition or transducer its design deleted raises ValueError.
%exception tx::getPartitions %{
  $action
  kivxml_owned_elements(result);
  if (result != NULL) result->for_each([arg1](partn* view) { kivxml_keep_partition_owner(view, arg1); });
%}
%define KIVXML_PARTITION_IN_USE
  if (kivxml_partition_gone(arg1)) {
    SWIG_exception_fail(SWIG_ValueError, "in method '" "$symname" "', the partition was deleted");
  }
  $action
%enddef
%exception partn::get_name { KIVXML_PARTITION_IN_USE }
%exception partn::get_size { KIVXML_PARTITION_IN_USE }
%exception partn::set_size { KIVXML_PARTITION_IN_USE }
// The ranges a space hands out go with it: once the script frees the
// space, a call naming one of them raises ValueError like any freed object.
%{
#include <unordered_map>
#include <vector>

static std::unordered_map<const addr_space*, std::vector<const range*>>& kivxml_space_ranges() {
  static auto* ranges = new std::unordered_map<const addr_space*, std::vector<const range*>>;
  return *ranges;
}
%}
%exception addr_space::allocate(int size) %{
  $action
  if (result != NULL) kivxml_space_ranges()[arg1].push_back(result);
%}
%exception addr_space::~addr_space %{
  for (const range* handed_out : kivxml_space_ranges()[arg1]) kivxml_invalidate_proxies(handed_out);
  kivxml_space_ranges().erase(arg1);
  $action
%}
%newobject bus::getAddress;
%newobject bus::getMemAddress;
%newobject bus::getAllProcs;
%newobject bus::getAllp2p;
%newobject bus::get_all_chfifo;
%newobject bus::getAllp2mem;
%newobject bus::getAlltx;
%newobject bus::getAllmem;
%newobject bus::getAllMasterPEs;

// get_range answers [base, high].
%typemap(in, numinputs=0) int* base (int temp = 0), int* high (int temp = 0) "$1 = &temp;";
%typemap(argout) int* base, int* high {
  $result = SWIG_Python_AppendOutput($result, PyLong_FromLong(*$1));
}

// A range compared with no range has no answer: ValueError.
%typemap(check) range* other {
  if (!$1) {
    SWIG_exception_fail(SWIG_ValueError, "in method '" "$symname" "', argument " "$argnum" " is None");
  }
  KIVXML_CHECK_OBJECT_ARGUMENT
}

class range {
 public:
  range();
  void set_range(int base, int high);
  void get_range(int* base, int* high);
  int compare(range* other);
  int gap(range* other);
};

class addr_space {
 public:
  addr_space();
  ~addr_space();
  int allocate(range* r);
  range* allocate(int size);
  int deallocate(range* r);
  bool is_available(range* r);
};

class conn {
 public:
  conn();
  ~conn();
  void set_pe_tx_name(char* name);
  char* get_pe_tx_name();
  void set_port_if_name(char* name);
  char* get_port_if_name();
  void set_conn_type(char* role);
  char* get_conn_type();
  void set_bus_name(char* name);
  char* get_bus_name();
  port* get_port();
};

class tx {
 public:
  tx();
  ~tx();
  int set_fifo_size(int size);
  int get_fifo_size();
  kivList<partn>* getPartitions();
  char* getFifoStyle();
  int setFifoStyle(char* style);
  int set_pkt_sched_policy(char* policy);
  char* get_pkt_sched_policy();
  int set_xy(int x, int y);
  int get_xy(int* x, int* y);
  int set_xpos(int x);
  int set_ypos(int y);
  int get_xpos();
  int get_ypos();
  char* get_tx_name();
  char* get_tx_type();
  char* get_db_category();
  char* get_db_component();
  void set_tx_name(char* new_name);
  void set_tx_type(char* type);
  int addPort(char* port_name);
  int addPort(port* handed_over);
  int deletePort(char* port_name);
  int deletePort(port* port_object);
  kivList<port>* getPortList();
  kivList<char>* getPortNames();
  conn* getConn(char* port_name);
  port* getPort(char* port_name);
  char* generate_new_port_name();
};

class bus {
 public:
  bus();
  ~bus();
  int set_xy(int x, int y);
  int get_xy(int* x, int* y);
  int set_xpos(int x);
  int set_ypos(int y);
  int get_xpos();
  int get_ypos();
  char* get_name();
  char* get_db_category();
  char* get_db_component();
  void set_name(char* bus_name);
  char* get_type();
  void set_type(char* type);
  void setPlot(bool on);
  bool isPlot();
  int chAddress(char* proc_name1, char* proc_name2, char* initiator, range* r);
  int chAddress(char* proc_name1, char* proc_name2, char* initiator, int size);
  int chAddress(char* initiator, range* r);
  int setAddress(char* chname, char* proc_name1, char* proc_name2, char* initiator, int size);
  int setAddress(char* chname, char* proc_name1, char* proc_name2, char* initiator, range* r);
  int unSetAddress(char* proc_name1, char* proc_name2, char* initiator);
  int chMemAddress(char* pe_name, char* proc_name, range* r);
  int chMemAddress(char* pe_name, char* proc_name, int size);
  int setMemAddress(char* pe_name, char* proc_name, int size);
  int setMemAddress(char* pe_name, char* proc_name, range* r);
  int setTx(char* name1, char* name2);
  int setTxLowAddr(char* tx_name, char* address);
  int setTxHighAddr(char* tx_name, char* address);
  char* getTxLowAddr(char* tx_name);
  char* getTxHighAddr(char* tx_name);
  int unSetMemAddress(char* pe_name, char* proc_name);
  range* getAddress(char* proc_name1, char* proc_name2, char* initiator);
  range* getMemAddress(char* pe_name, char* proc_name);
  int setChLowAddr(char* ch_name, char* address);
  int setChHighAddr(char* ch_name, char* address);
  char* getChLowAddr(char* ch_name);
  char* getChHighAddr(char* ch_name);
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
  int setprocEnable(char* proc_name, char* flag);
  char* getprocLowAddr(char* name);
  char* getprocHighAddr(char* name);
  bool getprocEnable(char* proc_name);
  int setmemLowAddr(char* name, char* address);
  int setmemHighAddr(char* name, char* address);
  char* getmemLowAddr(char* name);
  char* getmemHighAddr(char* name);
  kivList<proc>* getAllProcs();
  bool isProcEnabled(char* proc_name);
  kivList<chp2p>* getAllp2p();
  kivList<chfifo>* get_all_chfifo();
  kivList<chmem>* getAllp2mem();
  kivList<tx>* getAlltx();
  kivList<char>* getAllmem();
  char* get_policy();
  int set_policy(char* policy);
  kivList<char>* getAllMasterPEs();
  int get_PE_priority(char* pe_name);
  int set_PE_priority(char* pe_name, int number);
  char* getSyncType(char* chname);
  int setSyncType(char* chname, char* type);
  char* getPollFreq(char* chname);
  int setPollFreq(char* chname, char* freq);
  char* getSensitivity(char* chname);
  int setSensitivity(char* chname, char* level);
  char* getPacketization(char* chname);
  int setPacketization(char* chname, char* pkt);
  char* getTransferType(char* chname);
  int setTransferType(char* chname, char* type);
  char* getPacketSize(char* chname);
  int setPacketSize(char* chname, char* size);
};
