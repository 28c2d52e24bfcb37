// The list classes: kivList<T> for the fourteen element types scripts see.
// The list keeps the pointers it is given. A str given to a kivCharList is
// kept alive by the module for the rest of the process, so the text the
// list points to never goes away; elements stay compared by identity (two
// str objects with equal texts are two elements).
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
%typemap(in) char *x {
  if ($input == Py_None) {
    $1 = NULL;
  } else if (PyUnicode_Check($input)) {
    Py_ssize_t kivxml_size = 0;
    $1 = ($1_ltype)PyUnicode_AsUTF8AndSize($input, &kivxml_size);
    if ($1 == NULL) SWIG_fail;
    KIVXML_REFUSE_NUL($1, kivxml_size)
    kivxml_keep_alive($input);
  } else {
    SWIG_exception_fail(SWIG_TypeError,
                        "in method '" "$symname" "', argument " "$argnum" " of type '" "$1_type" "'");
  }
}
%template(kivCharList) kivList<char>;
%typemap(in) char *x;
%template(kivPartList) kivList<partn>;
%template(kivInterfaceList) kivList<interface>;
%template(kivPortList) kivList<port>;
%template(kivIntList) kivList<int>;
