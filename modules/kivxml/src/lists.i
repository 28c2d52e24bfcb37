// The list classes: kivList<T> for the fourteen element types scripts see.
// The list keeps the pointers it is given. A kivCharList keeps alive each
// str given to it until it lets go of the text (destroy, clear, or the list
// freed), so the text the list points to never goes away while listed;
// elements stay compared by identity (two str objects with equal texts are
// two elements). A list the script owns holds its elements: one its design
// deletes stays allocated, detached, while listed.
%{
#include "kivList.h"

// next and previous by element. A kivCharList's texts come back to the
// script as new strings, never the list's own: a text the list does not
// hold itself stands for the item holding an equal text, so that a walk
// by first and next over a name list advances (in time linear in its
// length, by the list's cursor).
template <class T>
static T* kivxml_next(kivList<T>* list, T* x) { return list->next(x); }
template <class T>
static T* kivxml_previous(kivList<T>* list, T* x) { return list->previous(x); }
static char* kivxml_next(kivList<char>* list, char* x) {
  if (x == NULL || list->exists(x)) return list->next(x);
  return list->next_like([x](char* text) { return text != NULL && std::strcmp(text, x) == 0; });
}
static char* kivxml_previous(kivList<char>* list, char* x) {
  if (x == NULL || list->exists(x)) return list->previous(x);
  return list->previous_like([x](char* text) { return text != NULL && std::strcmp(text, x) == 0; });
}
%}

// Only a list the script owns changes from the script: a list a design (or
// one of its objects) hands out is the design's, kept in step with its
// tree by the design's own operations; an object put there by the script
// would have two holders.
%{
static bool kivxml_may_change(const void* list) { return kivxml_owned().count(list) != 0; }
%}
%define KIVXML_REFUSE_FOREIGN_LIST
  if (!kivxml_may_change(arg1)) {
    SWIG_exception_fail(SWIG_ValueError, "in method '" "$symname" "', the list is not the script's:"
                        " change it through its design's operations");
  }
%enddef

// A copy or a union is a new list, the caller's.
%newobject kivList::getCopy;
%newobject kivList::lunion;
%exception kivList::getCopy %{
  $action
  kivxml_list_copied(arg1, result);
%}
%exception kivList::lunion %{
  $action
  kivxml_list_copied(arg1, result);
  kivxml_list_copied(arg2, result);
%}
%exception kivList::clear {
  KIVXML_REFUSE_FOREIGN_LIST
  kivxml_list_clearing(arg1);
  $action
}

%typemap(check) SWIGTYPE* kept, SWIGTYPE* released {
  KIVXML_CHECK_OBJECT_ARGUMENT
  KIVXML_REFUSE_FOREIGN_LIST
}

// What append and insert store (kept) and what destroy takes out
// (released), once the list answers that it did.
%typemap(argout) SWIGTYPE* kept {
  if (result == KIVLIST_ERROR_BASE) kivxml_list_added(arg1, $1);
}
%typemap(argout) SWIGTYPE* released {
  if (result == KIVLIST_ERROR_BASE) kivxml_list_removed(arg1, $1);
}

template <class T>
class kivList {
 public:
  kivList();
  ~kivList();
  int append(T* kept);
  int append(T* kept, char* id);
  int insert(T* kept, int pos);
  int insert(T* kept, char* id, int pos);
  kivList<T>* getCopy();
  bool exists(T* x);
  T* first();
  T* last();
  T* next(T* x, char* id);
  T* previous(T* x, char* id);
  %extend {
    T* next(T* x) { return kivxml_next($self, x); }
    T* previous(T* x) { return kivxml_previous($self, x); }
  }
  T* get(int idx);
  int destroy(T* released);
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
// A str stored in a kivCharList: its own UTF-8 buffer, kept with the list.
%typemap(in) char *kept (PyObject* kept_str = NULL) {
  if ($input == Py_None) {
    $1 = NULL;
  } else if (PyUnicode_Check($input)) {
    Py_ssize_t kivxml_size = 0;
    $1 = ($1_ltype)PyUnicode_AsUTF8AndSize($input, &kivxml_size);
    if ($1 == NULL) SWIG_fail;
    KIVXML_REFUSE_NUL($1, kivxml_size)
    kept_str = $input;
  } else {
    SWIG_exception_fail(SWIG_TypeError,
                        "in method '" "$symname" "', argument " "$argnum" " of type '" "$1_type" "'");
  }
}
%typemap(argout) char *kept {
  if (result == KIVLIST_ERROR_BASE && kept_str$argnum != NULL) {
    Py_INCREF(kept_str$argnum);
    kivxml_keep_text(arg1, kept_str$argnum);
  }
}
%template(kivCharList) kivList<char>;
%typemap(in) char *kept;
%typemap(argout) char *kept;
%template(kivPartList) kivList<partn>;
%template(kivInterfaceList) kivList<interface>;
%template(kivPortList) kivList<port>;
%typemap(argout) SWIGTYPE* kept;
%typemap(argout) SWIGTYPE* released;
%template(kivIntList) kivList<int>;

%{
// The lists of design elements, by their SWIG type: a list handed out as
// the script's holds its elements from then on.
static kivxml_pinner kivxml_pinner_of(swig_type_info* type) {
  static const std::unordered_map<swig_type_info*, kivxml_pinner> pinners = {
      {SWIGTYPE_p_kivListT_pe_t, kivxml_pin_list<pe>},
      {SWIGTYPE_p_kivListT_proc_t, kivxml_pin_list<proc>},
      {SWIGTYPE_p_kivListT_bus_t, kivxml_pin_list<bus>},
      {SWIGTYPE_p_kivListT_conn_t, kivxml_pin_list<conn>},
      {SWIGTYPE_p_kivListT_tx_t, kivxml_pin_list<tx>},
      {SWIGTYPE_p_kivListT_chp2p_t, kivxml_pin_list<chp2p>},
      {SWIGTYPE_p_kivListT_chmem_t, kivxml_pin_list<chmem>},
      {SWIGTYPE_p_kivListT_chfifo_t, kivxml_pin_list<chfifo>},
      {SWIGTYPE_p_kivListT_route_t, kivxml_pin_list<route>},
      {SWIGTYPE_p_kivListT_partn_t, kivxml_pin_list<partn>},
      {SWIGTYPE_p_kivListT_interface_t, kivxml_pin_list<interface>},
      {SWIGTYPE_p_kivListT_port_t, kivxml_pin_list<port>},
  };
  const auto found = pinners.find(type);
  return found != pinners.end() ? found->second : NULL;
}

// A list of the script's that nothing names any more lets go of what it
// holds and is freed; so is an int (a mapping type) handed out.
template <class T>
static void kivxml_free_list(void* object) {
  kivList<T>* list = static_cast<kivList<T>*>(object);
  kivxml_list_letting_go(list);
  delete list;
}
static kivxml_freer kivxml_freer_of(swig_type_info* type) {
  static const std::unordered_map<swig_type_info*, kivxml_freer> freers = {
      {SWIGTYPE_p_kivListT_pe_t, kivxml_free_list<pe>},
      {SWIGTYPE_p_kivListT_proc_t, kivxml_free_list<proc>},
      {SWIGTYPE_p_kivListT_bus_t, kivxml_free_list<bus>},
      {SWIGTYPE_p_kivListT_conn_t, kivxml_free_list<conn>},
      {SWIGTYPE_p_kivListT_tx_t, kivxml_free_list<tx>},
      {SWIGTYPE_p_kivListT_chp2p_t, kivxml_free_list<chp2p>},
      {SWIGTYPE_p_kivListT_chmem_t, kivxml_free_list<chmem>},
      {SWIGTYPE_p_kivListT_chfifo_t, kivxml_free_list<chfifo>},
      {SWIGTYPE_p_kivListT_route_t, kivxml_free_list<route>},
      {SWIGTYPE_p_kivListT_char_t, kivxml_free_list<char>},
      {SWIGTYPE_p_kivListT_partn_t, kivxml_free_list<partn>},
      {SWIGTYPE_p_kivListT_interface_t, kivxml_free_list<interface>},
      {SWIGTYPE_p_kivListT_port_t, kivxml_free_list<port>},
      {SWIGTYPE_p_kivListT_int_t, kivxml_free_list<int>},
      {SWIGTYPE_p_int, kivxml_free_object<int>},
  };
  const auto found = freers.find(type);
  return found != freers.end() ? found->second : NULL;
}
%}
