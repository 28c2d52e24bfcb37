// The component database: a directory tree with one database file
// ("kiv.qob") per directory, loaded into a tree of nodes, and the lookups
// through which the programs find their model files.
//
// Nodes are created by the loader and live until the program ends: emptying
// a list (a reload, close_db, a destructor) forgets the pointers only, so a
// node pointer handed out earlier stays valid.
//
// This header includes no generated reader header.
#ifndef KIV_DBLIB_H
#define KIV_DBLIB_H

#include <string>
#include <vector>

namespace qob {
class kivdb;
}

// Database file of every child directory, and the model files' names.
extern const std::string QOB_FILENAME;           // "kiv.qob"
extern const std::string PE_COMPONENT;           // "PE"
extern const std::string COMM_COMPONENT;         // "COMM"
extern const std::string SW_COMPONENT;           // "SW"
extern const std::string OS_CATEGORY;            // "OS"
extern const std::string PUM_NAME;               // "estimation.qob"
extern const std::string BUS_MODEL_NAME;         // "estimation.qob"
extern const std::string RTOS_DEALY_MODEL_NAME;  // "estimation.qob"

// Result codes of load_from_disk.
const unsigned KIV_DB_ERROR_BASE = 0;                // loaded
const unsigned KIV_DB_ERROR_FAIL_FOPEN = 1;          // own file cannot be opened
const unsigned KIV_DB_ERROR_INVALID_XML = 2;         // reader rejected own file
const unsigned KIV_DB_ERROR_INVALID_DB_NAME = 3;     // no file name
const unsigned KIV_DB_ERROR_INVALID_COMPONENTS = 4;  // a component failed
const unsigned KIV_DB_ERROR_INVALID_CATEGORIES = 5;  // a category failed
const unsigned KIV_DB_ERROR_INVALID_TYPES = 6;       // a type failed
const unsigned KIV_DB_ERROR_INVALID_TARGETS = 7;     // a target failed
const unsigned KIV_DB_ERROR_INVALID_XCOMPS = 8;      // a cross-compiler node failed

// Component kinds (get_component_type).
const unsigned KIV_DB_COMPONENT_BASE = 0;
const unsigned KIV_DB_COMPONENT_NONE = 0;
const unsigned KIV_DB_COMPONENT_PE = 1;
const unsigned KIV_DB_COMPONENT_COMM = 2;
const unsigned KIV_DB_COMPONENT_CE = 3;
const unsigned KIV_DB_COMPONENT_MEM = 4;
const unsigned KIV_DB_COMPONENT_SW = 5;
const unsigned KIV_DB_COMPONENT_SPEC = 6;

// Category kinds (get_category_type).
const unsigned KIV_DB_CATEGORY_BASE = 0;
const unsigned KIV_DB_CATEGORY_NONE = 0;
const unsigned KIV_DB_CATEGORY_PROCESSOR = 1;
const unsigned KIV_DB_CATEGORY_HWIP = 2;
const unsigned KIV_DB_CATEGORY_CUSTOMHW = 3;
const unsigned KIV_DB_CATEGORY_LINK = 4;
const unsigned KIV_DB_CATEGORY_BUS = 5;
const unsigned KIV_DB_CATEGORY_NETWORK = 6;
const unsigned KIV_DB_CATEGORY_BRIDGE = 7;
const unsigned KIV_DB_CATEGORY_TX = 8;
const unsigned KIV_DB_CATEGORY_ROUTER = 9;
const unsigned KIV_DB_CATEGORY_SRAM = 10;
const unsigned KIV_DB_CATEGORY_BRAM = 11;
const unsigned KIV_DB_CATEGORY_OS = 12;
const unsigned KIV_DB_CATEGORY_HAL = 13;
const unsigned KIV_DB_CATEGORY_XCOMP = 14;
const unsigned KIV_DB_CATEGORY_LIB = 15;
const unsigned KIV_DB_CATEGORY_PROCESS = 16;
const unsigned KIV_DB_CATEGORY_STORAGE = 17;
const unsigned KIV_DB_CATEGORY_CHANNEL = 18;

// Design-element kinds (DBType::get_kivds_type); BASE is never given.
const unsigned KIV_DB_DSTYPE_BASE = 0;
const unsigned KIV_DB_DSTYPE_PE = 1;
const unsigned KIV_DB_DSTYPE_COMM = 2;
const unsigned KIV_DB_DSTYPE_CE = 3;
const unsigned KIV_DB_DSTYPE_MEM = 4;
const unsigned KIV_DB_DSTYPE_SW = 5;
const unsigned KIV_DB_DSTYPE_SPEC = 6;
const unsigned KIV_DB_DSTYPE_NONE = 7;

// Room for the longest message of get_dberror_msg (102 characters) and its
// terminating NUL.
const unsigned KIV_DB_ERROR_MSG_SIZE = 103;

// The message of a result code, formatted into the global DBErrMsg (the next
// call overwrites it).
extern char DBErrMsg[KIV_DB_ERROR_MSG_SIZE];
char* get_dberror_msg(unsigned ErrNo);

// The root database file every program loads: "$KIV_DB_ROOT/kiv.qob" when
// KIV_DB_ROOT is set and not empty, else the default fixed at build time.
std::string get_db_root_file();

class DBTop;
class DBComponent;
class DBCategory;
class DBType;
class DBTarget;
class DBXcomp;
struct DBLoader;  // the loader's shared steps

// What every node holds: its identifier and texts, taken from the root of
// its own file, and the directory of that file, set by its parent.
class DBModule {
 public:
  DBModule() = default;
  ~DBModule();

  std::string get_id();
  std::string get_displayname();
  std::string get_description();
  std::string get_directory();

  // Two debug lines on standard output, each begun by t TABs.
  void do_check(unsigned t);

 protected:
  // Takes id, displayname and description from a parsed database file.
  void fill_attributes(qob::kivdb* dbTree);

  std::string id;
  std::string displayname;
  std::string description;
  std::string directory;

  friend class DBTop;
  friend class DBComponent;
  friend class DBCategory;
  friend class DBType;
  friend class DBTarget;
  friend class DBXcomp;
  friend struct DBLoader;
};

// The root of the tree: the components listed by the root file.
class DBTop : public DBModule {
 public:
  DBTop() = default;
  ~DBTop();

  // Loads the whole tree from the root file; a KIV_DB_ERROR_ code.
  unsigned load_from_disk(const char* DBFileName);
  // Forgets the tree: empty strings and component list; always 0.
  unsigned close_db();
  // The message of a result code, formatted into this object's buffer.
  char* get_dberror_msg(unsigned ErrNo);
  std::vector<DBComponent*>* get_component_list();

  // The directory of the node named by the four ids (target may be empty),
  // the first match in list order; empty when there is none.
  const std::string get_db_path(const std::string& component, const std::string& category,
                                const std::string& type, const std::string& target);
  // Paths of model files, or the empty string when the tree has none.
  const std::string get_pum(const std::string& category, const std::string& type);
  const std::string get_bus_model(const std::string& category, const std::string& type);
  const std::string get_rtos_delay_model(const std::string& rtosType,
                                         const std::string& targetPE);
  // Kept for old callers: always NULL.
  char* get_pum(const char* ProcessorName);
  char* get_protocol_model(const char* BusName);

  // Kind numbers of ids; independent of the tree. A null id gives 0.
  unsigned get_component_type(const char* ComponentID);
  unsigned get_category_type(const char* CategoryID);

  // Debug dump of the tree, depth first.
  void do_check();

 private:
  unsigned fill_component_list(qob::kivdb* dbTree, const std::string& pwd);

  std::vector<DBComponent*> ComponentList;
  char DBErrMsg[KIV_DB_ERROR_MSG_SIZE] = "";
};

class DBComponent : public DBModule {
 public:
  DBComponent() = default;
  ~DBComponent();

  unsigned load_from_disk(const char* DBFileName);
  std::vector<DBCategory*>* get_category_list();
  DBTop* get_parent();
  // The kind of this component's id; 0 without a parent.
  unsigned get_my_type();

 private:
  unsigned fill_category_list(qob::kivdb* dbTree, const std::string& pwd);

  std::vector<DBCategory*> CategoryList;
  DBTop* Parent = nullptr;
  friend struct DBLoader;
};

class DBCategory : public DBModule {
 public:
  DBCategory() = default;
  ~DBCategory();

  unsigned load_from_disk(const char* DBFileName);
  std::vector<DBType*>* get_type_list();
  DBComponent* get_parent();
  // The kind of the parent component's id; 0 when the chain has no root.
  unsigned get_component_type();
  // The kind of this category's id; 0 when the chain has no root.
  unsigned get_my_type();

 private:
  unsigned fill_type_list(qob::kivdb* dbTree, const std::string& pwd);

  std::vector<DBType*> TypeList;
  DBComponent* Parent = nullptr;
  friend struct DBLoader;
};

class DBType : public DBModule {
 public:
  DBType() = default;
  ~DBType();

  unsigned load_from_disk(const char* DBFileName);
  std::vector<DBTarget*>* get_target_list();
  DBCategory* get_parent();
  // get_my_type of the component above; 0 when a link is missing.
  unsigned get_component_type();
  // get_my_type of the parent category; 0 without a parent.
  unsigned get_category_type();
  // The parent category's id (its own storage); NULL without a parent.
  char* get_category_id();
  // True when the component above has the id "SW".
  bool IsSW();
  // The design-element kind of the component above; 7 when a link is missing.
  unsigned get_kivds_type();

 private:
  unsigned fill_target_list(qob::kivdb* dbTree, const std::string& pwd);
  DBComponent* component();

  std::vector<DBTarget*> TargetList;
  DBCategory* Parent = nullptr;
  friend struct DBLoader;
};

class DBTarget : public DBModule {
 public:
  DBTarget() = default;
  ~DBTarget();

  unsigned load_from_disk(const char* DBFileName);
  std::vector<DBXcomp*>* get_xcomp_list();
  DBType* get_parent();

 private:
  unsigned fill_xcomp_list(qob::kivdb* dbTree, const std::string& pwd);

  std::vector<DBXcomp*> XcompList;
  DBType* Parent = nullptr;
  friend struct DBLoader;
};

class DBXcomp : public DBModule {
 public:
  DBXcomp() = default;
  ~DBXcomp();

  unsigned load_from_disk(const char* DBFileName);
  DBTarget* get_parent();

 private:
  DBTarget* Parent = nullptr;
  friend struct DBLoader;
};

#endif  // KIV_DBLIB_H
