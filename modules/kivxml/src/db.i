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

// The database's vectors are the database's, as a design's lists are the
// design's: only a vector the script made changes from the script. An
// object put into the database would be handed out again after the
// script freed it, and one taken out would never be freed.
%define KIVXML_REFUSE_DATABASE_VECTOR(changed)
  if (!kivxml_may_change(changed)) {
    SWIG_exception_fail(SWIG_ValueError, "in method '" "$symname" "', the vector is the database's:"
                        " only a vector the script made changes");
  }
%enddef
%exception pop_back {
  KIVXML_REFUSE_DATABASE_VECTOR(arg1)
  if (arg1->empty()) SWIG_exception_fail(SWIG_IndexError, "in method '" "$symname" "', the vector is empty");
  $action
}
%define KIVXML_VECTOR_WRITER(name)
%exception name {
  KIVXML_REFUSE_DATABASE_VECTOR(arg1)
  $action
}
%enddef
KIVXML_VECTOR_WRITER(push_back)
KIVXML_VECTOR_WRITER(append)
KIVXML_VECTOR_WRITER(insert)
KIVXML_VECTOR_WRITER(erase)
KIVXML_VECTOR_WRITER(__setitem__)
KIVXML_VECTOR_WRITER(__delitem__)
KIVXML_VECTOR_WRITER(__setslice__)
KIVXML_VECTOR_WRITER(__delslice__)
KIVXML_VECTOR_WRITER(pop)
KIVXML_VECTOR_WRITER(resize)
KIVXML_VECTOR_WRITER(clear)
// Both vectors of a swap change.
%exception swap {
  KIVXML_REFUSE_DATABASE_VECTOR(arg1)
  KIVXML_REFUSE_DATABASE_VECTOR(arg2)
  $action
}
KIVXML_VECTOR_WRITER(assign)
KIVXML_VECTOR_WRITER(reserve)

%template(qobComponentList) std::vector<DBComponent*>;
%template(qobCategoryList) std::vector<DBCategory*>;
%template(qobTypeList) std::vector<DBType*>;
%template(qobTargetList) std::vector<DBTarget*>;
%template(qobXcompList) std::vector<DBXcomp*>;
%exception push_back;
%exception append;
%exception insert;
%exception erase;
%exception __setitem__;
%exception __delitem__;
%exception __setslice__;
%exception __delslice__;
%exception pop;
%exception resize;
%exception clear;
%exception swap;
%exception assign;
%exception reserve;
%exception pop_back;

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
