// Loading the tree: every node reads its own file, takes its texts from it
// and loads the children that the file lists for the next level.
#include <memory>
#include <string>
#include <vector>

#include "db_read.h"
#include "dblib.h"

namespace {

// Every node the loader creates lives until the program ends (lists only
// forget their pointers), so the loader keeps them here, one store per class.
template <class Node>
Node* new_node() {
  static std::vector<std::unique_ptr<Node>> store;
  store.push_back(std::make_unique<Node>());
  return store.back().get();
}

}  // namespace

// The step that every level's fill_*_list shares.
struct DBLoader {
  // Builds `list` from the entries that `entry_at` gives for i = 0, 1, ...:
  // each entry's child is loaded from the file in its directory and appended
  // with `self` as parent. The first child that fails stops the walk and
  // gives `level_code`; an entry without a directory fails its child (it
  // names no file). 0 after the last entry.
  template <class Child, class Self, class Entry>
  static unsigned fill_list(std::vector<Child*>& list, Self* self, qob::kivdb* dbTree,
                            Entry* (qob::kivdb::*entry_at)(unsigned), const std::string& pwd,
                            unsigned level_code) {
    list.clear();
    for (unsigned i = 0; Entry* entry = (dbTree->*entry_at)(i); ++i) {
      if (entry->get_directory().empty()) return level_code;
      Child* child = new_node<Child>();
      child->directory = db_child_directory(pwd, entry->get_directory());
      if (child->load_from_disk(db_file_in(child->directory).c_str()) != KIV_DB_ERROR_BASE)
        return level_code;
      child->Parent = self;
      list.push_back(child);
    }
    return KIV_DB_ERROR_BASE;
  }

  // Reads `node`'s own file, takes its texts from the root and hands the
  // tree to `fill_children` (with the file's directory) for the next level.
  template <class Node, class Fill>
  static unsigned load_node(Node* node, const char* DBFileName, Fill fill_children) {
    std::unique_ptr<qob::kivdb> tree;
    std::string pwd;
    const unsigned read = db_read_file(DBFileName, tree, pwd);
    if (read != KIV_DB_ERROR_BASE) return read;
    node->fill_attributes(tree.get());
    return fill_children(tree.get(), pwd);
  }
};

void DBModule::fill_attributes(qob::kivdb* dbTree) {
  id = dbTree->get_id();
  displayname = dbTree->get_displayname();
  description = dbTree->get_description();
}

unsigned DBTop::load_from_disk(const char* DBFileName) {
  return DBLoader::load_node(this, DBFileName, [this](qob::kivdb* tree, const std::string& pwd) {
    return fill_component_list(tree, pwd);
  });
}

unsigned DBTop::fill_component_list(qob::kivdb* dbTree, const std::string& pwd) {
  return DBLoader::fill_list(ComponentList, this, dbTree, &qob::kivdb::get_component_idx, pwd,
                   KIV_DB_ERROR_INVALID_COMPONENTS);
}

unsigned DBComponent::load_from_disk(const char* DBFileName) {
  return DBLoader::load_node(this, DBFileName, [this](qob::kivdb* tree, const std::string& pwd) {
    return fill_category_list(tree, pwd);
  });
}

unsigned DBComponent::fill_category_list(qob::kivdb* dbTree, const std::string& pwd) {
  return DBLoader::fill_list(CategoryList, this, dbTree, &qob::kivdb::get_category_idx, pwd,
                   KIV_DB_ERROR_INVALID_CATEGORIES);
}

unsigned DBCategory::load_from_disk(const char* DBFileName) {
  return DBLoader::load_node(this, DBFileName, [this](qob::kivdb* tree, const std::string& pwd) {
    return fill_type_list(tree, pwd);
  });
}

unsigned DBCategory::fill_type_list(qob::kivdb* dbTree, const std::string& pwd) {
  return DBLoader::fill_list(TypeList, this, dbTree, &qob::kivdb::get_type_idx, pwd,
                   KIV_DB_ERROR_INVALID_TYPES);
}

unsigned DBType::load_from_disk(const char* DBFileName) {
  return DBLoader::load_node(this, DBFileName, [this](qob::kivdb* tree, const std::string& pwd) {
    return fill_target_list(tree, pwd);
  });
}

unsigned DBType::fill_target_list(qob::kivdb* dbTree, const std::string& pwd) {
  return DBLoader::fill_list(TargetList, this, dbTree, &qob::kivdb::get_target_idx, pwd,
                   KIV_DB_ERROR_INVALID_TARGETS);
}

unsigned DBTarget::load_from_disk(const char* DBFileName) {
  return DBLoader::load_node(this, DBFileName, [this](qob::kivdb* tree, const std::string& pwd) {
    return fill_xcomp_list(tree, pwd);
  });
}

unsigned DBTarget::fill_xcomp_list(qob::kivdb* dbTree, const std::string& pwd) {
  return DBLoader::fill_list(XcompList, this, dbTree, &qob::kivdb::get_xcomp_idx, pwd,
                   KIV_DB_ERROR_INVALID_XCOMPS);
}

unsigned DBXcomp::load_from_disk(const char* DBFileName) {
  // A cross-compiler node lists no children.
  return DBLoader::load_node(this, DBFileName, [](qob::kivdb*, const std::string&) {
    return static_cast<unsigned>(KIV_DB_ERROR_BASE);
  });
}
