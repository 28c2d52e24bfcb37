// An interface of a process: a named set of the process's communication
// functions (send, receive, read, write and their blocking and non-blocking
// forms) through which channels are attached. The object owns its element
// until the element is added to a process's leaf; from then on the design
// tree owns it.
#ifndef KIV_API_INTERFACE_H
#define KIV_API_INTERFACE_H

#include "kivList.h"
#include "kiv_api_fwd.h"

class errorHandler;

namespace vyt {
class interface;
}

class interface {
 public:
  // No element and no process: every call answers null, "NONE" or 14.
  interface();
  // A new element with copies of name and type.
  interface(char* name, char* type);
  // Deletes the element unless a process holds it.
  ~interface();
  interface(const interface&) = delete;
  interface& operator=(const interface&) = delete;

  char* getName();
  // A name that is no C identifier, or a type with a double quote, changes
  // nothing and is reported as 14.
  void setName(char* name);
  char* getType();
  void setType(char* type);
  // The function name of a method key ("Send", "Receive", "Read", "Write",
  // "blocking_read", "nonblocking_read", "blocking_write",
  // "nonblocking_write"); "NONE" for another key.
  char* getTypeValue(char* type);
  // 54 for another key (also null); 14 for a value with a double quote.
  int setTypeValue(char* type, char* value);
  // The send (receive) function when the type sends (receives); else "NONE".
  char* getSendMethod();
  char* getRecvMethod();
  // A new list of the names of the channels attached to this interface.
  kivList<char>* getAssignedChannelList();

  proc* getParent();
  void setParent(proc* p);
  vyt::interface* getTreeDS();
  void setTreeDS(vyt::interface* element);

 private:
  // Reports code on the design of the owning process, when there is one.
  int report(int code);
  errorHandler* handler();

  proc* parent;
  vyt::interface* _interface;
};

#endif  // KIV_API_INTERFACE_H
