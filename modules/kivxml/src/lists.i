// The list classes: kivList<T> for the fourteen element types scripts see.
// The list keeps the pointers it is given: a str appended to a kivCharList
// must live as long as the list uses it.
%{
#include "kivList.h"
%}

template <class T>
class kivList {
 public:
  kivList();
  ~kivList();
  int append(T* x);
  int append(T* x, char* id);
  int insert(T* x, int pos);
  int insert(T* x, char* id, int pos);
  kivList<T>* getCopy();
  bool exists(T* x);
  T* first();
  T* last();
  T* next(T* x);
  T* next(T* x, char* id);
  T* previous(T* x);
  T* previous(T* x, char* id);
  T* get(int idx);
  int destroy(T* x);
  int clear();
  bool IsIdenticalTo(kivList<T>* gl);
  bool IsSubsetOf(kivList<T>* gl);
  kivList<T>* lunion(kivList<T>* other);
  int position(T* x);
  int kivListSize();
};

class pe;
class proc;
class bus;
class conn;
class tx;
class chp2p;
class chmem;
class chfifo;
class route;
class partn;
class interface;
class port;

%template(kivPEList) kivList<pe>;
%template(kivProcList) kivList<proc>;
%template(kivBusList) kivList<bus>;
%template(kivConnList) kivList<conn>;
%template(kivTxList) kivList<tx>;
%template(kivChp2pList) kivList<chp2p>;
%template(kivChmemList) kivList<chmem>;
%template(kivChfifoList) kivList<chfifo>;
%template(kivRouteList) kivList<route>;
%template(kivCharList) kivList<char>;
%template(kivPartList) kivList<partn>;
%template(kivInterfaceList) kivList<interface>;
%template(kivPortList) kivList<port>;
%template(kivIntList) kivList<int>;
