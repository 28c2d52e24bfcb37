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
%}

%include <std_string.i>
%include <std_vector.i>

// A char* argument is the str object's own UTF-8 buffer (valid while the
// str lives), not a temporary copy: a list keeps the pointer it is given,
// and identity of strings is what the lists compare. None is a null
// pointer. The API never writes into a char* argument.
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
// instead of reaching the API through a null pointer.
%typemap(check) SWIGTYPE *self %{
  if (!$1) {
    SWIG_exception_fail(SWIG_ValueError, "in method '" "$symname" "', the object is None");
  }
%}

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
