// Processes and their interfaces.
%{
#include "interface.h"
#include "proc.h"
%}

%newobject proc::getFullPath;
%newobject proc::get_cfiles;
%newobject proc::get_vfiles;
%newobject proc::get_hfiles;
%newobject proc::getAnchorList;
%newobject proc::getInterfaceList(char*, char*);
%newobject interface::getAssignedChannelList;

// An interface its process lets go is the caller's from then on:
// delete_interface frees it, and so does the last proxy naming it going
// (at once when none does).
%exception proc::delInterface %{
  {
    interface* let_go = arg1->getInterface(arg2);
    $action
    if (result == KIV_ERROR_NO_ERROR) {
      kivxml_take_ownership(let_go);
      kivxml_free_when_unheld(let_go, kivxml_free_object<interface>);
    }
  }
%}

class proc {
 public:
  proc();
  ~proc();
  void set_proc_name(char* proc_name);
  char* get_proc_name();
  int set_prgdatasize(char* value);
  char* get_prgdatasize();
  int set_stacksize(char* value);
  char* get_stacksize();
  int set_heapsize(char* value);
  char* get_heapsize();
  int set_copts(char* value);
  char* get_copts();
  int set_lopts(char* value);
  char* get_lopts();
  int set_aopts(char* value);
  char* get_aopts();
  char* getFullPath(char* filename);
  kivList<char>* get_cfiles();
  int add_cfiles(kivList<char>* files);
  int del_cfiles(kivList<char>* files);
  kivList<char>* get_vfiles();
  int add_vfiles(kivList<char>* files);
  int del_vfiles(kivList<char>* files);
  kivList<char>* get_hfiles();
  int add_hfiles(kivList<char>* files);
  int del_hfiles(kivList<char>* files);
  kivList<char>* getAnchorList();
  int addInterface(char* name, char* type);
  int delInterface(char* name);
  kivList<interface>* getInterfaceList();
  kivList<interface>* getInterfaceList(char* direction, char* role);
  interface* getInterface(char* name);
};

class interface {
 public:
  interface();
  interface(char* name, char* type);
  ~interface();
  char* getName();
  void setName(char* name);
  char* getType();
  void setType(char* type);
  kivList<char>* getAssignedChannelList();
  int setTypeValue(char* type, char* value);
  char* getTypeValue(char* type);
  char* getSendMethod();
  char* getRecvMethod();
};
