// A process of a PE as the API sees it: the process's leaf element in the
// design tree holds its attributes, source file lists, anchors (the channel
// names of its leaf ports) and interface elements; this object keeps the
// process's interface objects and its source directory in the working copy.
//
// An object without leaf or PE (made alone by a script) answers every call
// with null, 0, "NONE" or KIV_ERROR_INVALID_ARG and changes nothing.
#ifndef KIV_API_PROC_H
#define KIV_API_PROC_H

#include <string>

#include "kivList.h"
#include "kiv_api_fwd.h"

class errorHandler;

namespace vyt {
class leaf;
class port;
}

class proc {
 public:
  proc();
  // Deletes the interface objects (their elements belong to the leaf).
  ~proc();
  proc(const proc&) = delete;
  proc& operator=(const proc&) = delete;

  pe* getParent();
  void setParent(pe* p);
  vyt::leaf* getTreeDS();
  void setTreeDS(vyt::leaf* leaf);

  char* get_proc_name();
  // Renames the process in its PE's priority entries, the channel elements
  // of the tree and on disk. Null and the current name change nothing;
  // another process of the PE gives 24, a name that is no C identifier 14.
  void set_proc_name(char* proc_name);
  void set_category(char* category);

  // Attribute pass-through: setters store a copy and return 0 ("" unsets;
  // a value with a double quote gives 14).
  char* get_prgdatasize();
  int set_prgdatasize(char* value);
  char* get_stacksize();
  int set_stacksize(char* value);
  char* get_heapsize();
  int set_heapsize(char* value);
  char* get_copts();
  int set_copts(char* value);
  char* get_lopts();
  int set_lopts(char* value);
  char* get_aopts();
  int set_aopts(char* value);

  // Source files: new lists of new strings, or null when none is listed.
  kivList<char>* get_cfiles();
  kivList<char>* get_hfiles();
  kivList<char>* get_vfiles();
  // Lists each path of each entry (entries hold blank-separated paths) by
  // its file name and links that name in the process's directory of the
  // kind to the path made absolute. A name listed already is not listed
  // again; its link is renewed. Null or empty lists change nothing. 0; 14
  // for an entry with a double quote; 60 "File missing:" with the absolute
  // paths of the files that do not exist, and nothing changes.
  int add_cfiles(kivList<char>* files);
  int add_hfiles(kivList<char>* files);
  int add_vfiles(kivList<char>* files);
  // Takes every file named (by its last path component) off the list and
  // removes its link; the linked file stays. 0.
  int del_cfiles(kivList<char>* files);
  int del_hfiles(kivList<char>* files);
  int del_vfiles(kivList<char>* files);
  // A new string (delete[]): the link of filename in the working copy, from
  // the first list (C, header, V) that holds it; null when none does.
  char* getFullPath(char* filename);

  // The bus of the PE's first connection, or null.
  char* get_bus_name();
  // A new list of the leaf's port elements.
  kivList<vyt::port>* getPortList();

  // Anchors: the channel names in the `anchor` attributes of the leaf ports.
  // A new list of new strings; null when there is none.
  kivList<char>* getAnchorList();
  // A new copy of the type of the first port anchored exactly at ch_name,
  // or the static "NONE".
  char* getAnchorType(char* ch_name);
  void addAnchor(char* ch_name, char* type);
  // Takes ch_name off every anchor, deleting ports left without anchor;
  // true when some anchor held it.
  bool delAnchor(char* ch_name);
  // True when ch_name is one of the anchors.
  bool hasAnchor(const char* ch_name);

  // Interfaces: 58 for a name taken, 14 for a name that is no C identifier
  // or the 201st interface.
  int addInterface(char* name, char* type);
  // 53 when there is none of the name, 59 while channels are attached; the
  // object is detached (no element, no process) and stays the caller's.
  int delInterface(char* name);
  kivList<interface>* getInterfaceList();
  // A new list of the free interfaces whose methods fit a channel of the
  // direction ("RD", "WR", "RW", "BIDIRECTIONAL", "UNIDIRECTIONAL") and
  // role ("SOURCE", "DESTINATION").
  kivList<interface>* getInterfaceList(char* direction, char* role);
  interface* getInterface(char* name);

  // One of the three source lists: its attribute, its subdirectory of the
  // process directory, and the leaf's accessors.
  struct FileKind;

  // The process's directory in the working copy ("" without PE or design).
  std::string directory();
  // The same directory as <PE>/<process>, relative to the working copy.
  std::string relative_directory();
  // The design's working copy, "" without PE or design.
  std::string working_copy();
  errorHandler* handler();
  // Reports code on the design's handler, when there is one.
  int report(int code);
  // Reports 61: the process's folder lies behind a link, so it cannot
  // undergo change ("renamed", "given files").
  int refuse_outside_copy(const char* change);

 private:
  int add_files(kivList<char>* files, const FileKind& kind);
  int del_files(kivList<char>* files, const FileKind& kind);
  kivList<char>* file_list(const FileKind& kind);
  // Stores value with setter unless it holds a double quote (14).
  int set_checked(void (vyt::leaf::*setter)(const char*), const char* attribute, char* value);

  kivList<interface>* interface_list;
  pe* parent;
  vyt::leaf* _kiv_leaf;
};

#endif  // KIV_API_PROC_H
