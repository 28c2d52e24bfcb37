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
#include "partn.h"
#include "pe.h"
#include "port.h"
#include "proc.h"
#include "route.h"
#include "tx.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// What the module knows of one address: the live proxies (SWIG's
// SwigPyObject) naming it, and how many times a list the script owns holds
// it. A detached object stays allocated while its address is held this
// way (retired.h); at the last let go it is freed.
struct kivxml_address {
  std::vector<SwigPyObject*> proxies;
  int pins = 0;
};

static std::unordered_map<const void*, kivxml_address>& kivxml_addresses() {
  static auto* addresses = new std::unordered_map<const void*, kivxml_address>;
  return *addresses;
}

static bool kivxml_is_held(const void* address) {
  const auto found = kivxml_addresses().find(address);
  return found != kivxml_addresses().end() && (!found->second.proxies.empty() || found->second.pins > 0);
}

// What frees an object of the script's once nothing names it (no proxy,
// no list of the script): lists (with the texts they own), ints, the routes
// of a search's list and interfaces a process let go. Other objects the
// script owns stay until delete_<class>.
typedef void (*kivxml_freer)(void* object);
static std::unordered_map<const void*, kivxml_freer>& kivxml_freers() {
  static auto* freers = new std::unordered_map<const void*, kivxml_freer>;
  return *freers;
}
static std::unordered_set<const void*>& kivxml_owned();

// Forgets an address nothing holds any more, and frees what was kept
// detached for it, or what the script owned.
static void kivxml_forget_if_unheld(const void* address) {
  if (kivxml_is_held(address)) return;
  kivxml_addresses().erase(address);
  retired::let_go(address);
  const auto freer = kivxml_freers().find(address);
  if (freer == kivxml_freers().end()) return;
  const kivxml_freer free_it = freer->second;
  kivxml_freers().erase(freer);
  if (kivxml_owned().erase(address) != 0) free_it(const_cast<void*>(address));
}

static void kivxml_pin(const void* address, int delta) {
  if (address == NULL) return;
  if (delta > 0) {
    kivxml_addresses()[address].pins += delta;
    return;
  }
  const auto found = kivxml_addresses().find(address);
  if (found == kivxml_addresses().end() || found->second.pins <= 0) return;
  found->second.pins += delta;
  kivxml_forget_if_unheld(address);
}

// A proxy the script freed the object of names nothing from then on: its
// pointer becomes this marker, which every call refuses, whatever the
// allocator puts at the old address later.
static char kivxml_freed_marker;

static bool kivxml_was_freed(const void* object) {
  return object == &kivxml_freed_marker;
}

static void kivxml_invalidate_proxies(const void* object) {
  const auto found = kivxml_addresses().find(object);
  if (found == kivxml_addresses().end()) return;
  for (SwigPyObject* proxy : found->second.proxies) {
    proxy->ptr = &kivxml_freed_marker;
    proxy->own = 0;
  }
  found->second.proxies.clear();
  kivxml_forget_if_unheld(object);
}

// SWIG's own proxy deallocation, followed by the proxy's let go.
static destructor kivxml_swig_proxy_dealloc = NULL;

static void kivxml_proxy_dealloc(PyObject* object) {
  SwigPyObject* proxy = reinterpret_cast<SwigPyObject*>(object);
  const void* address = proxy->ptr;
  kivxml_swig_proxy_dealloc(object);
  const auto found = kivxml_addresses().find(address);
  if (found == kivxml_addresses().end()) return;
  std::vector<SwigPyObject*>& proxies = found->second.proxies;
  const auto mine = std::find(proxies.begin(), proxies.end(), proxy);
  if (mine == proxies.end()) return;
  proxies.erase(mine);
  kivxml_forget_if_unheld(address);
}

// Counts every proxy the module hands out; done once, at import.
static void kivxml_count_proxies() {
  PyTypeObject* type = SwigPyObject_type();
  if (type->tp_dealloc == kivxml_proxy_dealloc) return;
  kivxml_swig_proxy_dealloc = type->tp_dealloc;
  type->tp_dealloc = kivxml_proxy_dealloc;
  retired::set_holder(kivxml_is_held);
}

// The strs a kivCharList points to, kept alive with the list: a str given
// to append or insert until the list lets go of it (destroy, clear, or the
// list freed), and the module's own bytes copies of messages.
static std::unordered_map<const void*, std::vector<PyObject*>>& kivxml_list_texts() {
  static auto* texts = new std::unordered_map<const void*, std::vector<PyObject*>>;
  return *texts;
}

static const char* kivxml_text_of(PyObject* text) {
  return PyBytes_Check(text) ? PyBytes_AS_STRING(text) : PyUnicode_AsUTF8(text);
}

// Keeps text (a new reference, taken over) alive with the list.
static void kivxml_keep_text(const void* list, PyObject* text) {
  kivxml_list_texts()[list].push_back(text);
}

static void kivxml_release_text(const void* list, const char* buffer) {
  const auto found = kivxml_list_texts().find(list);
  if (found == kivxml_list_texts().end()) return;
  std::vector<PyObject*>& texts = found->second;
  for (auto it = texts.begin(); it != texts.end(); ++it) {
    if (kivxml_text_of(*it) == buffer) {
      Py_DECREF(*it);
      texts.erase(it);
      break;
    }
  }
  if (texts.empty()) kivxml_list_texts().erase(found);
}

static void kivxml_release_texts(const void* list) {
  const auto found = kivxml_list_texts().find(list);
  if (found == kivxml_list_texts().end()) return;
  for (PyObject* text : found->second) Py_DECREF(text);
  kivxml_list_texts().erase(found);
}

// The objects the script owns: what new_<class> made and what a method
// handed out as the caller's (SWIG's owning pointers, and the elements of
// a few caller's lists), until delete_<class> frees them. delete_<class>
// frees nothing else, so a list a design holds, or an object freed once
// already, is never freed again.
static std::unordered_set<const void*>& kivxml_owned() {
  static auto* owned = new std::unordered_set<const void*>;
  return *owned;
}

static void kivxml_take_ownership(const void* object) {
  if (object == NULL) return;
  kivxml_owned().insert(object);
}

// True (and the object is no longer the script's) when the script owned it.
static bool kivxml_give_up_ownership(const void* object) {
  kivxml_freers().erase(object);
  return kivxml_owned().erase(object) != 0;
}

// The object, the script's, is freed by free_it once nothing names it; at
// once when nothing does now.
static void kivxml_free_when_unheld(const void* object, kivxml_freer free_it) {
  if (object == NULL || kivxml_owned().count(object) == 0) return;
  kivxml_freers()[object] = free_it;
  kivxml_forget_if_unheld(object);
}

template <class T>
static void kivxml_free_object(void* object) {
  delete static_cast<T*>(object);
}

// The texts the API made for a kivCharList it handed out as the caller's
// (a new list of new strings): each freed with the last list of the
// script that holds it (a copy or union shares them).
static std::unordered_map<const void*, std::vector<char*>>& kivxml_list_own_texts() {
  static auto* texts = new std::unordered_map<const void*, std::vector<char*>>;
  return *texts;
}
static std::unordered_map<const char*, int>& kivxml_own_text_holders() {
  static auto* holders = new std::unordered_map<const char*, int>;
  return *holders;
}
static void kivxml_hold_own_text(const void* list, char* text) {
  kivxml_list_own_texts()[list].push_back(text);
  ++kivxml_own_text_holders()[text];
}
static void kivxml_own_texts(kivList<char>* list) {
  if (list == NULL) return;
  list->for_each([list](char* text) {
    if (text != NULL && kivxml_own_text_holders().count(text) == 0) kivxml_hold_own_text(list, text);
  });
}
static void kivxml_release_own_texts(const void* list) {
  const auto found = kivxml_list_own_texts().find(list);
  if (found == kivxml_list_own_texts().end()) return;
  const std::vector<char*> texts = found->second;
  kivxml_list_own_texts().erase(found);
  for (char* text : texts) {
    const auto holder = kivxml_own_text_holders().find(text);
    if (holder == kivxml_own_text_holders().end() || --holder->second > 0) continue;
    kivxml_own_text_holders().erase(holder);
    delete[] text;
  }
}

// A list the script owns holds its elements: a deleted element stays
// allocated, detached, while such a list holds it. (The walks over a
// list's elements stay functions of their own, never inlined, so that a
// profiler counts what handing a list over costs.)
template <class T>
static __attribute__((noinline)) void kivxml_pin_elements(kivList<T>* list, int delta) {
  list->for_each([delta](T* element) { kivxml_pin(element, delta); });
}

template <class T>
static void kivxml_list_added(kivList<T>* list, T* element) {
  if (kivxml_owned().count(list) != 0) kivxml_pin(element, +1);
}

template <class T>
static void kivxml_list_removed(kivList<T>* list, T* element) {
  if (kivxml_owned().count(list) != 0) kivxml_pin(element, -1);
}

// The list lets go of all it holds (it is cleared or freed).
template <class T>
static void kivxml_list_letting_go(kivList<T>* list) {
  kivxml_pin_elements(list, -1);
}

template <class T>
static void kivxml_list_clearing(kivList<T>* list) {
  if (kivxml_owned().count(list) != 0) kivxml_list_letting_go(list);
}

static void kivxml_list_removed(kivList<char>* list, char* text) { kivxml_release_text(list, text); }
static void kivxml_list_letting_go(kivList<char>* list) {
  kivxml_release_texts(list);
  kivxml_release_own_texts(list);
}
static void kivxml_list_clearing(kivList<char>* list) { kivxml_release_texts(list); }
static void kivxml_list_letting_go(kivList<int>*) {}
static void kivxml_list_clearing(kivList<int>*) {}

// A copy (or union) of a kivCharList keeps the strs its texts are.
template <class T>
static void kivxml_list_copied(kivList<T>*, kivList<T>*) {}
static void kivxml_list_copied_own_texts(kivList<char>* from, kivList<char>* to);
static void kivxml_list_copied(kivList<char>* from, kivList<char>* to) {
  kivxml_list_copied_own_texts(from, to);
  const auto found = kivxml_list_texts().find(from);
  if (from == NULL || to == NULL || found == kivxml_list_texts().end()) return;
  const std::vector<PyObject*> texts = found->second;
  for (PyObject* text : texts) {
    if (!to->exists(const_cast<char*>(kivxml_text_of(text)))) continue;
    Py_INCREF(text);
    kivxml_keep_text(to, text);
  }
}
// ... and the texts the API made for it.
static void kivxml_list_copied_own_texts(kivList<char>* from, kivList<char>* to) {
  const auto found = kivxml_list_own_texts().find(from);
  if (from == NULL || to == NULL || found == kivxml_list_own_texts().end()) return;
  const std::vector<char*> texts = found->second;
  for (char* text : texts) {
    if (to->exists(text)) kivxml_hold_own_text(to, text);
  }
}

// What goes before delete_<class> frees the object: its proxies stop
// naming it, and a list lets go of what it holds. Answers what delete may
// free: the object, or null when a list of the script still holds it; such
// an object is kept, detached, until the last such list lets go of it, so
// the list never hands out freed memory. A deleted design is retired
// instead: it stays, detached, while a proxy holds it.
template <class T>
static T* kivxml_before_free(T* object) {
  kivxml_invalidate_proxies(object);
  if (!kivxml_is_held(object)) return object;
  retired::keep_forever(object);
  return NULL;
}
// A port the script made keeps its PE and transducer allocated (detached
// once their design deletes them) until it is freed, so that
// get_parent_pe never hands out freed memory.
struct kivxml_port_parent_pair {
  pe* parent_pe;
  tx* parent_tx;
};
static std::unordered_map<const port*, kivxml_port_parent_pair>& kivxml_port_parents() {
  static auto* parents = new std::unordered_map<const port*, kivxml_port_parent_pair>;
  return *parents;
}
static void kivxml_keep_port_parents(const port* made, pe* parent_pe, tx* parent_tx) {
  if (made == NULL) return;
  kivxml_port_parents()[made] = {parent_pe, parent_tx};
  kivxml_pin(parent_pe, +1);
  kivxml_pin(parent_tx, +1);
}
static port* kivxml_before_free(port* object) {
  const auto found = kivxml_port_parents().find(object);
  if (found != kivxml_port_parents().end()) {
    const kivxml_port_parent_pair parents = found->second;
    kivxml_port_parents().erase(found);
    kivxml_pin(parents.parent_pe, -1);
    kivxml_pin(parents.parent_tx, -1);
  }
  return kivxml_before_free<port>(object);
}

// A transducer's partition views keep their transducer allocated (detached
// once its design deletes it) until they are freed: a view whose
// transducer or partition is gone is refused.
static std::unordered_map<const partn*, tx*>& kivxml_partition_owners() {
  static auto* owners = new std::unordered_map<const partn*, tx*>;
  return *owners;
}
static void kivxml_keep_partition_owner(const partn* view, tx* owner) {
  if (view == NULL || owner == NULL) return;
  kivxml_partition_owners()[view] = owner;
  kivxml_pin(owner, +1);
}
static bool kivxml_partition_gone(partn* view) {
  const auto found = kivxml_partition_owners().find(view);
  if (found != kivxml_partition_owners().end() && retired::is_detached(found->second)) return true;
  return view->lost_partition();
}
static partn* kivxml_before_free(partn* object) {
  const auto found = kivxml_partition_owners().find(object);
  if (found != kivxml_partition_owners().end()) {
    tx* owner = found->second;
    kivxml_partition_owners().erase(found);
    kivxml_pin(owner, -1);
  }
  return kivxml_before_free<partn>(object);
}
template <class T>
static kivList<T>* kivxml_before_free(kivList<T>* list) {
  kivxml_list_letting_go(list);
  kivxml_invalidate_proxies(list);
  return list;
}
static design* kivxml_before_free(design* d) { return d; }

// The lists of design elements: one the script is handed as its own holds
// its elements from then on.
typedef void (*kivxml_pinner)(void* list, int delta);
template <class T>
static void kivxml_pin_list(void* list, int delta) {
  kivxml_pin_elements(static_cast<kivList<T>*>(list), delta);
}
static kivxml_pinner kivxml_pinner_of(swig_type_info* type);
// What frees a caller's object of the type once nothing names it; null for
// a type the script frees with delete_<class>.
static kivxml_freer kivxml_freer_of(swig_type_info* type);

// Every element of a caller's list is the caller's too, freed once nothing
// names it.
template <class T>
static __attribute__((noinline)) kivList<T>* kivxml_owned_elements(kivList<T>* list) {
  if (list != NULL) {
    list->for_each([](T* element) {
      if (element == NULL) return;
      kivxml_take_ownership(element);
      kivxml_freers()[element] = kivxml_free_object<T>;
    });
  }
  return list;
}

// Every object the module hands out passes here: one handed out as the
// caller's is the script's (with the elements of a list), and its proxy is
// counted.
static PyObject* kivxml_new_pointer_obj(void* object, swig_type_info* type, int flags) {
  if ((flags & SWIG_POINTER_OWN) && object != NULL && kivxml_owned().count(object) == 0) {
    kivxml_take_ownership(object);
    if (kivxml_pinner pin = kivxml_pinner_of(type)) pin(object, +1);
    if (kivxml_freer free_it = kivxml_freer_of(type)) kivxml_freers()[object] = free_it;
  }
  PyObject* made = SWIG_Python_NewPointerObj(NULL, object, type, flags);
  SwigPyObject* proxy = made != NULL && object != NULL ? SWIG_Python_GetSwigThis(made) : NULL;
  if (proxy != NULL && proxy->ptr == object && object != &kivxml_freed_marker) kivxml_addresses()[object].proxies.push_back(proxy);
  return made;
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
// design deleted (or a deleted design) stays allocated but detached while
// a proxy or a list of the script holds it: any call that names it raises
// ValueError; so does any call through a proxy whose object the script
// freed itself. delete_<class> frees only what the script owns: an element
// its design holds, or anything else, raises ValueError instead of leaving
// a freed object under its holder. (Set before the library's classes, so
// that their iterator follows it too.)
%typemap(check) SWIGTYPE *self %{
  if (!$1) {
    SWIG_exception_fail(SWIG_ValueError, "in method '" "$symname" "', the object is None");
  }
  if (retired::is_detached($1)) {
    SWIG_exception_fail(SWIG_ValueError, "in method '" "$symname" "', the $1_basetype was deleted");
  }
  if (kivxml_was_freed($1)) {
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
    $1 = kivxml_before_free($1);
  }
%}

// Every proxy is counted from the start.
%init %{
  kivxml_count_proxies();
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
// call: the API copies what it keeps, and a kivCharList keeps alive a str
// given to it (lists.i). None is a null pointer. The API never writes into a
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
  if (kivxml_was_freed($1)) {
    SWIG_exception_fail(SWIG_ValueError, "in method '" "$symname" "', argument " "$argnum"
                        " of type '" "$1_type" "' was freed already");
  }
%enddef
%typemap(check) SWIGTYPE * { KIVXML_CHECK_OBJECT_ARGUMENT }
%typemap(check) char *, const char * "";

// A process or port handed to a PE or a transducer is its container's from
// then on: the script no longer owns it, and its proxy no longer frees it.
// Only what the script owns can be handed over: one a PE or a transducer
// holds already would get a second holder, and both would free it. A
// process the script made has no name (no tree element): a PE would hold
// a process a save drops, so it is refused. A port is handed over only when
// its owner takes it (0): one the script made never is, and stays the
// script's.
%define KIVXML_REFUSE_HELD
  if ($1 != NULL && kivxml_owned().count($1) == 0) {
    SWIG_exception_fail(SWIG_ValueError, "in method '" "$symname" "', argument " "$argnum"
                        " of type '" "$1_type" "' is held already: only an object the script made can be handed over");
  }
%enddef
%define KIVXML_HAND_OVER
  if ($1 != NULL) {
    kivxml_give_up_ownership($1);
    SwigPyObject* kivxml_given = SWIG_Python_GetSwigThis($input);
    if (kivxml_given != NULL) kivxml_given->own = 0;
  }
%enddef
%typemap(check) proc* handed_over {
  KIVXML_CHECK_OBJECT_ARGUMENT
  KIVXML_REFUSE_HELD
  if ($1 != NULL && $1->get_proc_name() == NULL) {
    SWIG_exception_fail(SWIG_ValueError, "in method '" "$symname" "', argument " "$argnum"
                        " of type '" "$1_type" "' has no name: add a process by its name");
  }
}
%typemap(argout) proc* handed_over { KIVXML_HAND_OVER }
%typemap(check) port* handed_over {
  KIVXML_CHECK_OBJECT_ARGUMENT
  KIVXML_REFUSE_HELD
}
%typemap(argout) port* handed_over {
  if (result == KIV_ERROR_NO_ERROR) { KIVXML_HAND_OVER }
}

// A method that hands out a new list of new strings: the texts are the
// list's, freed with it.
%define KIVXML_NEW_TEXTS(method)
%exception method %{
  $action
  kivxml_own_texts(result);
%}
%enddef
KIVXML_NEW_TEXTS(pe::getPortNames)
KIVXML_NEW_TEXTS(tx::getPortNames)
KIVXML_NEW_TEXTS(chp2p::get_routes)
KIVXML_NEW_TEXTS(chmem::get_routes)
KIVXML_NEW_TEXTS(chfifo::get_routes)
KIVXML_NEW_TEXTS(route::get_busses)
KIVXML_NEW_TEXTS(route::get_txs)
KIVXML_NEW_TEXTS(design::getNewChannelName)
KIVXML_NEW_TEXTS(design::getAllProcs)
KIVXML_NEW_TEXTS(proc::get_cfiles)
KIVXML_NEW_TEXTS(proc::get_vfiles)
KIVXML_NEW_TEXTS(proc::get_hfiles)
KIVXML_NEW_TEXTS(proc::getAnchorList)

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
