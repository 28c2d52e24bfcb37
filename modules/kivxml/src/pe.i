// PEs and their ports.
%{
#include "pe.h"
#include "port.h"
%}

%newobject pe::getSelectedType;
%newobject pe::getTimeSlice;
%newobject pe::getSchedulingPolicy;
%newobject pe::generate_new_port_name;
%newobject pe::getRtosTypes;
%newobject pe::getMemList;
%newobject pe::getIntMemList;
%newobject pe::getExpMemList;
%newobject pe::getLocalChannels;
%newobject pe::getPortNames;

// get_xy answers [result, x, y]; x and y stay 0 when the position is unset.
%typemap(in, numinputs=0) int* x (int temp = 0), int* y (int temp = 0) "$1 = &temp;";
%typemap(argout) int* x, int* y {
  $result = SWIG_Python_AppendOutput($result, PyLong_FromLong(*$1));
}

// A port the script makes holds its PE and transducer (see
// kivxml_keep_port_parents); once their design deleted them, asking the
// port for them raises ValueError.
%exception port::port %{
  $action
  kivxml_keep_port_parents(result, arg3, arg4);
%}
%define KIVXML_PARENT_IN_USE(what)
  $action
  if (retired::is_detached(result)) {
    SWIG_exception_fail(SWIG_ValueError, "in method '" "$symname" "', the port's " what " was deleted");
  }
%enddef
%exception port::get_parent_pe { KIVXML_PARENT_IN_USE("PE") }
%exception port::get_parent_tx { KIVXML_PARENT_IN_USE("transducer") }

class port {
 public:
  port(char* Name, unsigned ParentType, pe* ParentPE, tx* ParentTX, unsigned PortType,
       unsigned Direction);
  ~port();
  char* get_port_name();
  unsigned get_parent_type();
  char* display_port_type();
  unsigned get_port_type();
  int set_port_type(unsigned t);
  char* display_port_direction();
  unsigned get_port_direction();
  int set_port_direction(unsigned d);
  pe* get_parent_pe();
  tx* get_parent_tx();
};

class pe {
 public:
  pe();
  ~pe();
  char* get_implementation_type();
  char* get_db_category();
  char* get_db_component();
  int set_implementation_type(char* value);
  char* get_synthesis_tool();
  int set_synthesis_tool(char* value);
  char* get_IPname();
  int set_IPname(char* value);
  char* get_SynthOpt();
  int set_SynthOpt(char* value);
  int set_icachesize(char* value);
  char* get_icachesize();
  int set_dcachesize(char* value);
  char* get_dcachesize();
  int set_rtos(bool on);
  bool get_rtos();
  kivList<char>* getRtosTypes();
  char* getSelectedType();
  int setRtosType(char* type);
  int set_debug(bool on);
  bool get_debug();
  int set_xy(int x, int y);
  int get_xy(int* x, int* y);
  int set_xpos(int x);
  int set_ypos(int y);
  int get_xpos();
  int get_ypos();
  char* get_name();
  void set_name(char* pe_name);
  char* get_type();
  void set_type(char* type);
  proc* getProc(char* proc_name);
  kivList<proc>* getProcList();
  int addProc(char* proc_name);
  void addProc(proc* handed_over);
  int delProc(char* proc_name);
  int addPort(char* port_name);
  int addPort(port* handed_over);
  int deletePort(char* port_name);
  int deletePort(port* port_object);
  kivList<port>* getPortList();
  kivList<char>* getPortNames();
  conn* getConn(char* port_name);
  port* getPort(char* port_name);
  char* generate_new_port_name();
  int get_procprio(char* procname);
  int set_procprio(char* procname, int number);
  int addMem(char* name);
  int addInternalMem(char* name);
  int addExposedMem(char* name);
  int delMem(char* name);
  char* getMem(char* name);
  int setMemName(char* oldname, char* newname);
  char* getMemSize(char* mem_name);
  int setMemSize(char* mem_name, char* size);
  char* getMemLow(char* mem_name);
  int setMemLow(char* mem_name, char* addr);
  char* getMemHigh(char* mem_name);
  kivList<char>* getMemList();
  kivList<char>* getIntMemList();
  kivList<char>* getExpMemList();
  int setMemLocation(char* mem_name, char* location);
  char* getMemLocation(char* mem_name);
  kivList<char>* getLocalChannels(int type);
  char* getTimeSlice();
  int setTimeSlice(char* slice);
  char* getSchedulingPolicy();
  int setSchedulingPolicy(char* policy);
};
