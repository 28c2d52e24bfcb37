// The names, kind numbers and messages of the component database, and the
// choice of the root database file.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dblib.h"

// These strings are built at program start, so a static initializer in another source file cannot
// rely on them being ready.
const std::string QOB_FILENAME = "kiv.qob";
const std::string PE_COMPONENT = "PE";
const std::string COMM_COMPONENT = "COMM";
const std::string SW_COMPONENT = "SW";
const std::string OS_CATEGORY = "OS";
// The three model names are the same text; the directory in front is what tells one model file
// from another.
const std::string PUM_NAME = "estimation.qob";
const std::string BUS_MODEL_NAME = "estimation.qob";
const std::string RTOS_DEALY_MODEL_NAME = "estimation.qob";

char DBErrMsg[KIV_DB_ERROR_MSG_SIZE];

namespace {

// An array rather than a pointer, so that sizeof counts the text: 104 bytes with the NUL, less 2
// for "%u", plus 1 digit, gives 103.
const char kCannotParse[] =
    "Database Error #%u: Cannot parse database file. Please provide valid database file in "
    "Edit->Preferences";
// With a one-digit code in place of "%u" the longest message must fit.
static_assert(sizeof(kCannotParse) - 2 + 1 == KIV_DB_ERROR_MSG_SIZE,
              "the message buffer holds the longest message and its NUL");

char* format_message(char* buffer, unsigned ErrNo) {
  const char* format = nullptr;
  switch (ErrNo) {
    case KIV_DB_ERROR_FAIL_FOPEN:
      format = "Database Error #%u: Unable to open database file";
      break;
    case KIV_DB_ERROR_INVALID_DB_NAME:
      format = "Database Error #%u: Database file name is not set";
      break;
    // These codes share one text, so the printed number is the only thing that tells a bad
    // component from, say, a bad type.
    case KIV_DB_ERROR_INVALID_XML:
    case KIV_DB_ERROR_INVALID_COMPONENTS:
    case KIV_DB_ERROR_INVALID_CATEGORIES:
    case KIV_DB_ERROR_INVALID_TYPES:
    case KIV_DB_ERROR_INVALID_TARGETS:
    case KIV_DB_ERROR_INVALID_XCOMPS:
      format = kCannotParse;
      break;
    // Code 0 and unknown codes end here without a number. Only codes 1 to 8 reach "%u", which
    // keeps the one-digit assumption of the size check true.
    default:
      snprintf(buffer, KIV_DB_ERROR_MSG_SIZE, "%s", "Internal Database Error");
      return buffer;
  }
  snprintf(buffer, KIV_DB_ERROR_MSG_SIZE, format, ErrNo);
  return buffer;
}

struct Kind {
  const char* id;
  unsigned kind;
};

// A new component kind needs a row here besides its constant, otherwise its id is looked up as 0.
const Kind kComponentKinds[] = {
    {"PE", KIV_DB_COMPONENT_PE},   {"COMM", KIV_DB_COMPONENT_COMM}, {"CE", KIV_DB_COMPONENT_CE},
    {"MEM", KIV_DB_COMPONENT_MEM}, {"SW", KIV_DB_COMPONENT_SW},     {"SPEC", KIV_DB_COMPONENT_SPEC},
};

const Kind kCategoryKinds[] = {
    {"PROCESSOR", KIV_DB_CATEGORY_PROCESSOR}, {"HWIP", KIV_DB_CATEGORY_HWIP},
    {"CUSTOMHW", KIV_DB_CATEGORY_CUSTOMHW},   {"LINK", KIV_DB_CATEGORY_LINK},
    {"BUS", KIV_DB_CATEGORY_BUS},             {"NETWORK", KIV_DB_CATEGORY_NETWORK},
    {"BRIDGE", KIV_DB_CATEGORY_BRIDGE},       {"TX", KIV_DB_CATEGORY_TX},
    {"ROUTER", KIV_DB_CATEGORY_ROUTER},       {"SRAM", KIV_DB_CATEGORY_SRAM},
    {"BRAM", KIV_DB_CATEGORY_BRAM},           {"OS", KIV_DB_CATEGORY_OS},
    {"HAL", KIV_DB_CATEGORY_HAL},             {"XCOMP", KIV_DB_CATEGORY_XCOMP},
    {"LIB", KIV_DB_CATEGORY_LIB},             {"PROCESS", KIV_DB_CATEGORY_PROCESS},
    {"STORAGE", KIV_DB_CATEGORY_STORAGE},     {"CHANNEL", KIV_DB_CATEGORY_CHANNEL},
};

// The kind of `id` in `table` (exact, case-sensitive); 0 for NULL or an id
// outside the table.
template <size_t N>
unsigned kind_of(const char* id, const Kind (&table)[N]) {
  // strcmp must not be given a null pointer.
  if (id == nullptr) return 0;
  for (const Kind& k : table)
    if (strcmp(k.id, id) == 0) return k.kind;
  // 0 equals both KIV_DB_COMPONENT_NONE and KIV_DB_CATEGORY_NONE, so one result serves both
  // tables.
  return 0;
}

}  // namespace

char* get_dberror_msg(unsigned ErrNo) { return format_message(DBErrMsg, ErrNo); }

// Inside the class the name DBErrMsg means the member, so this call leaves the global buffer and
// other DBTop objects' messages alone.
char* DBTop::get_dberror_msg(unsigned ErrNo) { return format_message(DBErrMsg, ErrNo); }

unsigned DBTop::get_component_type(const char* ComponentID) {
  return kind_of(ComponentID, kComponentKinds);
}

unsigned DBTop::get_category_type(const char* CategoryID) {
  return kind_of(CategoryID, kCategoryKinds);
}

// Looks the id up in the table directly, so it works even when the component has no DBTop above
// it, where get_my_type would give 0.
unsigned DBType::get_kivds_type() {
  DBComponent* c = component();
  if (c == nullptr) return KIV_DB_DSTYPE_NONE;
  // The design-element kinds have the component kinds' numbers, except that
  // an unknown id gives its own number.
  const unsigned kind = kind_of(c->id.c_str(), kComponentKinds);
  // "MEM" gives 4 in both numberings, while an id outside the table gives 0 and is turned into 7.
  return kind == KIV_DB_COMPONENT_NONE ? KIV_DB_DSTYPE_NONE : kind;
}

#ifndef KIV_DB_DEFAULT_FILE
#define KIV_DB_DEFAULT_FILE "/opt/kiv/db/qob.qob"
#endif

std::string get_db_root_file() {
  const char* root = getenv("KIV_DB_ROOT");
  // An empty variable counts as unset; joined as it is, it would give "/kiv.qob" in the file
  // system root.
  if (root == nullptr || root[0] == '\0') return KIV_DB_DEFAULT_FILE;
  return std::string(root) + "/" + QOB_FILENAME;
}
