// The component database: its node classes and the vectors of their
// children. Nodes belong to the database tree; Python owns only what it
// makes with new_<class>.
%{
#include "dblib.h"
%}

class DBModule {
 public:
  DBModule();
  ~DBModule();
  std::string get_id();
  std::string get_displayname();
  std::string get_description();
  std::string get_directory();
};

class DBComponent;
class DBCategory;
class DBType;
class DBTarget;
class DBXcomp;

// The first or last element of an empty vector, or a pop from it, is an
// IndexError, not a read outside the vector.
%exception front %{
  if (arg1->empty()) SWIG_exception_fail(SWIG_IndexError, "in method '" "$symname" "', the vector is empty");
  $action
%}
%exception back %{
  if (arg1->empty()) SWIG_exception_fail(SWIG_IndexError, "in method '" "$symname" "', the vector is empty");
  $action
%}
%exception pop_back %{
  if (arg1->empty()) SWIG_exception_fail(SWIG_IndexError, "in method '" "$symname" "', the vector is empty");
  $action
%}

%template(qobComponentList) std::vector<DBComponent*>;
%template(qobCategoryList) std::vector<DBCategory*>;
%template(qobTypeList) std::vector<DBType*>;
%template(qobTargetList) std::vector<DBTarget*>;
%template(qobXcompList) std::vector<DBXcomp*>;

class DBTop : public DBModule {
 public:
  DBTop();
  ~DBTop();
  unsigned load_from_disk(const char* DBFileName);
  char* get_dberror_msg(unsigned ErrNo);
  unsigned close_db();
  std::vector<DBComponent*>* get_component_list();
  unsigned get_component_type(const char* ComponentID);
  unsigned get_category_type(const char* CategoryID);
};

class DBComponent : public DBModule {
 public:
  DBComponent();
  ~DBComponent();
  unsigned load_from_disk(const char* DBFileName);
  std::vector<DBCategory*>* get_category_list();
  DBTop* get_parent();
  unsigned get_my_type();
};

class DBCategory : public DBModule {
 public:
  DBCategory();
  ~DBCategory();
  unsigned load_from_disk(const char* DBFileName);
  std::vector<DBType*>* get_type_list();
  DBComponent* get_parent();
  unsigned get_component_type();
  unsigned get_my_type();
};

class DBType : public DBModule {
 public:
  DBType();
  ~DBType();
  unsigned load_from_disk(const char* DBFileName);
  std::vector<DBTarget*>* get_target_list();
  DBCategory* get_parent();
  bool IsSW();
  unsigned get_kivds_type();
  unsigned get_component_type();
  unsigned get_category_type();
  char* get_category_id();
};

class DBTarget : public DBModule {
 public:
  DBTarget();
  ~DBTarget();
  unsigned load_from_disk(const char* DBFileName);
  std::vector<DBXcomp*>* get_xcomp_list();
  DBType* get_parent();
};

class DBXcomp : public DBModule {
 public:
  DBXcomp();
  ~DBXcomp();
  unsigned load_from_disk(const char* DBFileName);
  DBTarget* get_parent();
};
