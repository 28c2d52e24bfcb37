// The nodes of the component database: their fields, lists and parent
// chains, the lookups of model files and the debug dump.
#include <cstdio>

#include "dblib.h"

// ---- DBModule ----

DBModule::~DBModule() {
  id.clear();
  displayname.clear();
  description.clear();
  directory.clear();
}

// The getters return copies, so a caller's string outlives a later reload or close_db.
std::string DBModule::get_id() { return id; }
std::string DBModule::get_displayname() { return displayname; }
std::string DBModule::get_description() { return description; }
std::string DBModule::get_directory() { return directory; }

void DBModule::do_check(unsigned t) {
  const std::string tabs(t, '\t');
  printf("%sdirectory::%s, id::%s\n", tabs.c_str(), directory.c_str(), id.c_str());
  printf("%sdisplayname::%s, description::%s\n", tabs.c_str(), displayname.c_str(),
         description.c_str());
}

// ---- DBTop ----

DBTop::~DBTop() { ComponentList.clear(); }

// Only this object's strings and list are emptied. The nodes keep their own lists and Parent
// pointers, so a node held by a caller still reaches this DBTop, which must therefore outlive such
// use.
unsigned DBTop::close_db() {
  id.clear();
  displayname.clear();
  description.clear();
  directory.clear();
  ComponentList.clear();
  return KIV_DB_ERROR_BASE;
}

// This is the list itself, not a copy: a reload or close_db changes it under the caller and
// invalidates its iterators.
std::vector<DBComponent*>* DBTop::get_component_list() { return &ComponentList; }

// Walks down one level per id. A matching node whose subtree lacks the rest does not end the
// search: if two types share an id and only the second has the target, the second one's target
// directory is returned.
const std::string DBTop::get_db_path(const std::string& component, const std::string& category,
                                     const std::string& type, const std::string& target) {
  for (DBComponent* c : ComponentList) {
    if (c->id != component) continue;
    for (DBCategory* g : *c->get_category_list()) {
      if (g->id != category) continue;
      for (DBType* t : *g->get_type_list()) {
        if (t->id != type) continue;
        // An empty target stops at the type level, and the first matching type decides the result.
        if (target.empty()) return t->directory;
        for (DBTarget* x : *t->get_target_list())
          if (x->id == target) return x->directory;
      }
    }
  }
  return "";
}

namespace {

// The model file in `directory`; empty when there is no directory.
std::string model_in(const std::string& directory, const std::string& model) {
  // Without this test a failed lookup would become "/estimation.qob", a path that looks real,
  // instead of the empty string callers test for.
  return directory.empty() ? "" : directory + "/" + model;
}

}  // namespace

const std::string DBTop::get_pum(const std::string& category, const std::string& type) {
  return model_in(get_db_path(PE_COMPONENT, category, type, ""), PUM_NAME);
}

const std::string DBTop::get_bus_model(const std::string& category, const std::string& type) {
  return model_in(get_db_path(COMM_COMPONENT, category, type, ""), BUS_MODEL_NAME);
}

const std::string DBTop::get_rtos_delay_model(const std::string& rtosType,
                                              const std::string& targetPE) {
  // Delay models lie in target directories: without a PE type there is none
  // (an empty target would name the RTOS type's own directory).
  if (targetPE.empty()) return "";
  // The type level holds the RTOS and the target level the PE type, so the path looked up is SW,
  // OS, rtosType, targetPE.
  return model_in(get_db_path(SW_COMPONENT, OS_CATEGORY, rtosType, targetPE),
                  RTOS_DEALY_MODEL_NAME);
}

char* DBTop::get_pum(const char*) { return nullptr; }
char* DBTop::get_protocol_model(const char*) { return nullptr; }

// The indent equals the depth: components get 0 tabs, targets 3. The root's own fields and the
// cross-compiler nodes are not printed.
void DBTop::do_check() {
  for (DBComponent* c : ComponentList) {
    c->do_check(0);
    for (DBCategory* g : *c->get_category_list()) {
      g->do_check(1);
      for (DBType* t : *g->get_type_list()) {
        t->do_check(2);
        for (DBTarget* x : *t->get_target_list()) x->do_check(3);
      }
    }
  }
}

// ---- DBComponent ----

DBComponent::~DBComponent() { CategoryList.clear(); }
std::vector<DBCategory*>* DBComponent::get_category_list() { return &CategoryList; }
// Null until the component's whole subtree has loaded, because the loader sets Parent only after
// load_from_disk succeeds.
DBTop* DBComponent::get_parent() { return Parent; }

// The id table is reached through the DBTop, hence the need for a parent.
unsigned DBComponent::get_my_type() {
  if (Parent == nullptr) return KIV_DB_COMPONENT_NONE;
  return Parent->get_component_type(id.c_str());
}

// ---- DBCategory ----

DBCategory::~DBCategory() { TypeList.clear(); }
std::vector<DBType*>* DBCategory::get_type_list() { return &TypeList; }
DBComponent* DBCategory::get_parent() { return Parent; }

// Both links are tested because the lookup is a DBTop method, two levels up, although the id comes
// from the component in between.
unsigned DBCategory::get_component_type() {
  if (Parent == nullptr || Parent->get_parent() == nullptr) return KIV_DB_COMPONENT_NONE;
  return Parent->get_parent()->get_component_type(Parent->id.c_str());
}

unsigned DBCategory::get_my_type() {
  if (Parent == nullptr || Parent->get_parent() == nullptr) return KIV_DB_CATEGORY_NONE;
  return Parent->get_parent()->get_category_type(id.c_str());
}

// ---- DBType ----

DBType::~DBType() { TargetList.clear(); }
std::vector<DBTarget*>* DBType::get_target_list() { return &TargetList; }
DBCategory* DBType::get_parent() { return Parent; }

// Gives null both when the category is missing and when the category itself has no parent, so
// callers need a single test.
DBComponent* DBType::component() { return Parent == nullptr ? nullptr : Parent->get_parent(); }

// Also 0 when the component is there but has no DBTop, since get_my_type then gives 0.
unsigned DBType::get_component_type() {
  DBComponent* c = component();
  return c == nullptr ? KIV_DB_COMPONENT_NONE : c->get_my_type();
}

unsigned DBType::get_category_type() {
  return Parent == nullptr ? KIV_DB_CATEGORY_NONE : Parent->get_my_type();
}

// Points into the parent's string, so it holds only until that id is changed or cleared. For an
// empty id it points at the terminating NUL.
char* DBType::get_category_id() {
  return Parent == nullptr ? nullptr : &Parent->id[0];
}

// Compares the id itself, so unlike get_component_type it needs no DBTop at the end of the chain.
bool DBType::IsSW() {
  DBComponent* c = component();
  return c != nullptr && c->id == SW_COMPONENT;
}

// ---- DBTarget and DBXcomp ----

DBTarget::~DBTarget() { XcompList.clear(); }
std::vector<DBXcomp*>* DBTarget::get_xcomp_list() { return &XcompList; }
DBType* DBTarget::get_parent() { return Parent; }

DBXcomp::~DBXcomp() = default;
DBTarget* DBXcomp::get_parent() { return Parent; }
