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
%}

%include <std_string.i>
%include <std_vector.i>

// A char* argument is the str object's own UTF-8 buffer, valid during the
// call: the API copies what it keeps, and the module keeps alive a str given
// to a kivCharList (lists.i). None is a null pointer. The API never writes into a
// char* argument.
%typemap(in) char *, const char * {
  if ($input == Py_None) {
    $1 = NULL;
  } else if (PyUnicode_Check($input)) {
    $1 = ($1_ltype)PyUnicode_AsUTF8($input);
    if ($1 == NULL) SWIG_fail;
  } else {
    SWIG_exception_fail(SWIG_TypeError,
                        "in method '" "$symname" "', argument " "$argnum" " of type '" "$1_type" "'");
  }
}
%typemap(freearg) char *, const char * "";
%typemap(typecheck, precedence=SWIG_TYPECHECK_STRING) char *, const char * {
  $1 = ($input == Py_None || PyUnicode_Check($input)) ? 1 : 0;
}

// A method called with None in place of its object raises ValueError
// instead of reaching the API through a null pointer. An object that its
// design deleted (or a deleted design) stays allocated but detached: any
// call that names it raises ValueError.
%typemap(check) SWIGTYPE *self %{
  if (!$1) {
    SWIG_exception_fail(SWIG_ValueError, "in method '" "$symname" "', the object is None");
  }
  if (retired::is_detached($1)) {
    SWIG_exception_fail(SWIG_ValueError, "in method '" "$symname" "', the $1_basetype was deleted");
  }
%}
%typemap(check) SWIGTYPE * %{
  if (retired::is_detached($1)) {
    SWIG_exception_fail(SWIG_ValueError, "in method '" "$symname" "', argument " "$argnum"
                        " of type '" "$1_type" "' was deleted");
  }
%}
%typemap(check) char *, const char * "";

// delete_<class> frees only what no design holds: an element in its
// design's (or its PE's, process's or transducer's) list raises ValueError
// instead of leaving the design a freed object.
%define KIVXML_HELD(cls, held)
%exception cls::~cls %{
  if (held) {
    SWIG_exception_fail(SWIG_ValueError,
                        "in method '" "$symname" "', the " #cls " belongs to a design: delete it there");
  }
  $action
%}
%enddef
KIVXML_HELD(pe, arg1->getParent() != NULL && arg1->getParent()->getPEList()->exists(arg1))
KIVXML_HELD(proc, arg1->getParent() != NULL && arg1->getParent()->getProcList()->exists(arg1))
KIVXML_HELD(interface, arg1->getParent() != NULL && arg1->getParent()->getInterfaceList()->exists(arg1))
KIVXML_HELD(bus, arg1->getParent() != NULL && arg1->getParent()->getBusList()->exists(arg1))
KIVXML_HELD(conn, arg1->getParent() != NULL && arg1->getParent()->getConnList()->exists(arg1))
KIVXML_HELD(tx, arg1->getParent() != NULL && arg1->getParent()->getTXList()->exists(arg1))
KIVXML_HELD(chp2p, arg1->getParent() != NULL && arg1->getParent()->getChp2pList()->exists(arg1))
KIVXML_HELD(chmem, arg1->getParent() != NULL && arg1->getParent()->getChmemList()->exists(arg1))
KIVXML_HELD(chfifo, arg1->getParent() != NULL && arg1->getParent()->getChfifoList()->exists(arg1))
KIVXML_HELD(route, arg1->getParent() != NULL && arg1->getParent()->getRouteList()->exists(arg1))
KIVXML_HELD(port, (arg1->get_parent_pe() != NULL && arg1->get_parent_pe()->getPortList()->exists(arg1)) ||
                  (arg1->get_parent_tx() != NULL && arg1->get_parent_tx()->getPortList()->exists(arg1)))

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
