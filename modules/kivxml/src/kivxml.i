// The Python module _kivxml: the design API and the component database as
// flat functions (new_<class>, delete_<class>, <class>_<method>) and
// constants. Each fragment below lists by hand the methods scripts may call;
// no API header is wrapped whole, so members the API keeps to itself (the
// working path, the error handler, database fields) stay out of reach.
%module kivxml

// SWIG 4 calls its iterator SwigPyIterator; scripts know it by its older
// name.
%rename(PySwigIterator) swig::SwigPyIterator;

%{
#include "dblib.h"
#include "kivList.h"
#include "kiv_constants.h"
#include "kiv_ds_api.h"
#include "kiv_errors.h"
#include "retired.h"
#include "bus.h"
#include "chfifo.h"
#include "chmem.h"
#include "chp2p.h"
#include "conn.h"
#include "interface.h"
#include "pe.h"
#include "port.h"
#include "proc.h"
#include "route.h"
#include "tx.h"

#include <cstring>
#include <string>
#include <unordered_set>

// Keeps a Python object alive for the rest of the process (once per object).
static void kivxml_keep_alive(PyObject* object) {
  static auto* kept = new std::unordered_set<PyObject*>;
  if (kept->insert(object).second) Py_INCREF(object);
}

// The module's own copy of a text: one per distinct text, kept for the rest
// of the process. Null stays null.
static char* kivxml_kept_text(const char* text) {
  static auto* texts = new std::unordered_set<std::string>;
  if (text == NULL) return NULL;
  return const_cast<char*>(texts->insert(text).first->c_str());
}

// The objects the script owns: what new_<class> made and what a method
// handed out as the caller's (SWIG's owning pointers, and the elements of
// a few caller's lists), until delete_<class> frees them. delete_<class>
// frees nothing else, so a list a design holds, or an object freed once
// already, is never freed again. The addresses the script freed are
// remembered (never read) until an object at one of them is handed out
// again.
static std::unordered_set<const void*>& kivxml_owned() {
  static auto* owned = new std::unordered_set<const void*>;
  return *owned;
}

static std::unordered_set<const void*>& kivxml_freed() {
  static auto* freed = new std::unordered_set<const void*>;
  return *freed;
}

static void kivxml_take_ownership(const void* object) {
  if (object == NULL) return;
  kivxml_owned().insert(object);
  kivxml_freed().erase(object);
}

// True (and the object is no longer the script's) when the script owned it.
static bool kivxml_give_up_ownership(const void* object) {
  return kivxml_owned().erase(object) != 0;
}

// Every element of a caller's list is the caller's too.
template <class T>
static kivList<T>* kivxml_owned_elements(kivList<T>* list) {
  for (int i = 0; list != NULL && i < list->kivListSize(); ++i) kivxml_take_ownership(list->get(i));
  return list;
}

// Every object the module hands out passes here: its address is no longer
// one the script freed, and one handed out as the caller's is the script's.
static PyObject* kivxml_new_pointer_obj(void* object, swig_type_info* type, int flags) {
  kivxml_freed().erase(object);
  if (flags & SWIG_POINTER_OWN) kivxml_take_ownership(object);
  return SWIG_Python_NewPointerObj(NULL, object, type, flags);
}
#undef SWIG_NewPointerObj
#define SWIG_NewPointerObj(ptr, type, flags) kivxml_new_pointer_obj(ptr, type, flags)
// The standard-library wrappers (a database vector's elements) hand out
// their objects by this name.
#undef SWIG_InternalNewPointerObj
#define SWIG_InternalNewPointerObj(ptr, type, flags) kivxml_new_pointer_obj(ptr, type, flags)

static bool kivxml_is_destructor(const char* symname) {
  return std::strncmp(symname, "delete_", 7) == 0;
}

// An element in its design's (or its PE's, process's or transducer's) list
// is the design's: delete it through the design.
template <class T>
static bool kivxml_held(T*) { return false; }
static bool kivxml_held(pe* o) { return o->getParent() != NULL && o->getParent()->getPEList()->exists(o); }
static bool kivxml_held(proc* o) { return o->getParent() != NULL && o->getParent()->getProcList()->exists(o); }
static bool kivxml_held(interface* o) {
  return o->getParent() != NULL && o->getParent()->getInterfaceList()->exists(o);
}
static bool kivxml_held(bus* o) { return o->getParent() != NULL && o->getParent()->getBusList()->exists(o); }
static bool kivxml_held(conn* o) { return o->getParent() != NULL && o->getParent()->getConnList()->exists(o); }
static bool kivxml_held(tx* o) { return o->getParent() != NULL && o->getParent()->getTXList()->exists(o); }
static bool kivxml_held(chp2p* o) { return o->getParent() != NULL && o->getParent()->getChp2pList()->exists(o); }
static bool kivxml_held(chmem* o) { return o->getParent() != NULL && o->getParent()->getChmemList()->exists(o); }
static bool kivxml_held(chfifo* o) {
  return o->getParent() != NULL && o->getParent()->getChfifoList()->exists(o);
}
static bool kivxml_held(route* o) { return o->getParent() != NULL && o->getParent()->getRouteList()->exists(o); }
static bool kivxml_held(port* o) {
  return (o->get_parent_pe() != NULL && o->get_parent_pe()->getPortList()->exists(o)) ||
         (o->get_parent_tx() != NULL && o->get_parent_tx()->getPortList()->exists(o));
}
%}

// A method called with None in place of its object raises ValueError
// instead of reaching the API through a null pointer. An object that its
// design deleted (or a deleted design) stays allocated but detached: any
// call that names it raises ValueError; so does any call on an object the
// script freed itself. delete_<class> frees only what the script owns: an
// element its design holds, or anything else, raises ValueError instead of
// leaving a freed object under its holder. (Set before the library's
// classes, so that their iterator follows it too.)
%typemap(check) SWIGTYPE *self %{
  if (!$1) {
    SWIG_exception_fail(SWIG_ValueError, "in method '" "$symname" "', the object is None");
  }
  if (retired::is_detached($1)) {
    SWIG_exception_fail(SWIG_ValueError, "in method '" "$symname" "', the $1_basetype was deleted");
  }
  if (kivxml_freed().count($1) != 0) {
    SWIG_exception_fail(SWIG_ValueError, "in method '" "$symname" "', the $1_basetype was freed already");
  }
  if (kivxml_is_destructor("$symname")) {
    if (!kivxml_give_up_ownership($1)) {
      if (kivxml_held($1)) {
        SWIG_exception_fail(SWIG_ValueError, "in method '" "$symname" "', the $1_basetype belongs to a design: delete it there");
      }
      SWIG_exception_fail(SWIG_ValueError, "in method '" "$symname" "', the $1_basetype is not the script's to free"
                          " (a design or the database holds it)");
    }
    kivxml_freed().insert($1);
  }
%}

%include <std_string.i>
%include <std_vector.i>

// A str holding a NUL character would reach the API cut at the NUL: it is
// refused with ValueError, as Python's own calls refuse it.
%define KIVXML_REFUSE_NUL(text, size)
  if (strlen(text) != (size_t)(size)) {
    SWIG_exception_fail(SWIG_ValueError, "in method '" "$symname" "', argument " "$argnum"
                        " holds a NUL character");
  }
%enddef

// A char* argument is the str object's own UTF-8 buffer, valid during the
// call: the API copies what it keeps, and the module keeps alive a str given
// to a kivCharList (lists.i). None is a null pointer. The API never writes into a
// char* argument.
%typemap(in) char *, const char * {
  if ($input == Py_None) {
    $1 = NULL;
  } else if (PyUnicode_Check($input)) {
    Py_ssize_t kivxml_size = 0;
    $1 = ($1_ltype)PyUnicode_AsUTF8AndSize($input, &kivxml_size);
    if ($1 == NULL) SWIG_fail;
    KIVXML_REFUSE_NUL($1, kivxml_size)
  } else {
    SWIG_exception_fail(SWIG_TypeError,
                        "in method '" "$symname" "', argument " "$argnum" " of type '" "$1_type" "'");
  }
}
%typemap(freearg) char *, const char * "";
%typemap(typecheck, precedence=SWIG_TYPECHECK_STRING) char *, const char * {
  $1 = ($input == Py_None || PyUnicode_Check($input)) ? 1 : 0;
}

// An object argument that its design deleted, or that the script freed,
// raises ValueError too.
%define KIVXML_CHECK_OBJECT_ARGUMENT
  if (retired::is_detached($1)) {
    SWIG_exception_fail(SWIG_ValueError, "in method '" "$symname" "', argument " "$argnum"
                        " of type '" "$1_type" "' was deleted");
  }
  if (kivxml_freed().count($1) != 0) {
    SWIG_exception_fail(SWIG_ValueError, "in method '" "$symname" "', argument " "$argnum"
                        " of type '" "$1_type" "' was freed already");
  }
%enddef
%typemap(check) SWIGTYPE * { KIVXML_CHECK_OBJECT_ARGUMENT }
%typemap(check) char *, const char * "";

// A process or port handed to a PE or a transducer is its container's from
// then on: the script no longer owns it, and its proxy no longer frees it.
%apply SWIGTYPE *DISOWN { proc* handed_over, port* handed_over };
%typemap(check) proc* handed_over, port* handed_over {
  KIVXML_CHECK_OBJECT_ARGUMENT
  kivxml_give_up_ownership($1);
}

%include "constants.i"
%include "lists.i"
%include "design.i"
%include "files.i"
%include "pe.i"
%include "proc.i"
%include "bus.i"
%include "channels.i"
%include "search.i"
%include "db.i"

// In the proxy module, an object handed out by another (a PE by its design,
// a process by its PE, an element by a list) holds on to the object it came
// from, so that a design lives as long as any proxy reached through it.
%pythoncode %{
def _kiv_keeps_source(method):
    def call(self, *args):
        result = method(self, *args)
        if hasattr(result, "this"):
            result._kiv_source = self
        return result
    call.__name__ = method.__name__
    call.__doc__ = method.__doc__
    return call


def _kiv_wrap_methods():
    for proxy_class in [c for c in globals().values() if isinstance(c, type) and hasattr(c, "thisown")]:
        for name, method in list(vars(proxy_class).items()):
            if not name.startswith("_") and callable(method):
                setattr(proxy_class, name, _kiv_keeps_source(method))


_kiv_wrap_methods()
del _kiv_wrap_methods
%}
