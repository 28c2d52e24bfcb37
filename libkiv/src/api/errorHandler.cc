/*
 * Turns numeric codes into readable text and keeps the texts in a list that the handler owns.
 * createError has build_message try the code against three lookups in turn, from fixed sentences
 * to patterns filled with entries, and then against the codes whose text is put together in a
 * loop. writeMsg stores a heap copy of the result. init and the destructor free those copies along
 * with the list, so a pointer from getMsg holds only until the next init or singleError.
 */
#include "errorHandler.h"

#include <string>

#include "api_strings.h"
#include "kiv_errors.h"

namespace {

// Messages that take no entry.
const char* fixed_message(int code) {
  // Null means the code is not of this kind, which lets build_message go on to the next lookup.
  switch (code) {
    case KIV_ERROR_NULL_FNAME: return "Invalid filename";
    case KIV_ERROR_INVALID_XML: return "Invalid vyt file";
    case KIV_ERROR_EXIST_CH: return "Channel already exists";
    case KIV_ERROR_NOEXIST_ROUTE: return "Route does not exist";
    case KIV_ERROR_WRONG_VERSION_NUMBER: return "Wrong vyt version";
    case KIV_ERROR_REMOTE_RW: return "Remote read and write present";
    case KIV_ERROR_INVALID_CH_NAME: return "Invalid channel name: cannot start with a digit";
    case KIV_ERROR_FAIL_SAVE: return "Cannot save file";
    case KIV_ERROR_INTERFACE_EXISTS: return "An interface with that name already exists";
    case KIV_ERROR_BOUND_INTERFACE: return "Cannot delete, Interface used in channel";
    case KIV_ERROR_NO_WRITE_PERMISSION:
      return "User does not have write permissions in this directory";
    case KIV_ERROR_API_BUG_FIFO_SIZE: return "API error: invalid total fifo size";
    case KIV_ERROR_UNKNOWN_FUNCTION:
      return "The action you are trying to perform is unsupported, please notify the developer.";
    default: return nullptr;
  }
}

// Messages made of a prefix and the first entry.
const char* prefix_of_first(int code) {
  switch (code) {
    case KIV_ERROR_MULTIPROC: return "Multiple processes present in: ";
    case KIV_ERROR_MULTIPLE_CONN: return "Multiple bus connections in: ";
    case KIV_ERROR_CUSTOM_HW: return "Custom hardware cannot be annotated: ";
    case KIV_ERROR_NO_RTOS_PRESENT: return "Rtos needed in PE: ";
    default: return nullptr;
  }
}

// Messages made of a prefix, the first entry, a middle text, the last entry
// and a closing text.
struct FirstLastForm {
  const char* prefix;
  const char* middle;
  const char* closing;
};

const FirstLastForm* first_last_form(int code) {
  // The forms are static because their addresses are returned and must outlive the call.
  static const FirstLastForm fifo_size{"Size set to zero in: ", " in transducer: ", ""};
  static const FirstLastForm tx_addr{"Address not set in: ", " in bus: ", ""};
  static const FirstLastForm low_address{
      "Low address should not be unset or set to zero: ", " in bus:", ""};
  static const FirstLastForm sync_undefined{
      "Synchronization type not defined in channel :", " in bus: ", ""};
  static const FirstLastForm wrong_sync{"Polling synchronization not allowed in channel :",
                                        " in bus: ", " (only if the Master is a Processor)"};
  switch (code) {
    case KIV_ERROR_INVALID_FIFO_SIZE: return &fifo_size;
    case KIV_ERROR_NO_TX_ADDR: return &tx_addr;
    case KIV_ERROR_INVALID_LOW_MEMORY_ADDRESS: return &low_address;
    case KIV_ERROR_SYNCHRONIZATION_TYPE_UNDEFINED: return &sync_undefined;
    case KIV_ERROR_WRONG_SYNCHRONIZATION_TYPE: return &wrong_sync;
    default: return nullptr;
  }
}

int entry_count(kivList<char>* names) {
  return names != nullptr ? names->kivListSize() : 0;
}

// Entry i of names; "" for a missing list, index or string.
std::string entry(kivList<char>* names, int i) {
  // get answers null for an index outside the list, so callers may ask for an entry without
  // checking the size.
  const char* text = names != nullptr ? names->get(i) : nullptr;
  return text != nullptr ? text : "";
}

// Suffix of a missing-interface line by the kind of the interface.
const char* interface_kind_suffix(const std::string& kind) {
  if (kind == "SOURCE") return " as send";
  if (kind == "DESTINATION") return " as receive";
  if (kind == "blocking_write") return ", nonblocking or blocking write missing";
  if (kind == "blocking_read") return ", nonblocking or blocking read missing";
  return "";
}

std::string build_message(int code, kivList<char>* names) {
  if (const char* text = fixed_message(code)) return text;
  if (const char* prefix = prefix_of_first(code)) return prefix + entry(names, 0);
  const int count = entry_count(names);
  if (const FirstLastForm* form = first_last_form(code)) {
    // With a single entry, last is 0 and the same text fills both places. For the entries "ch1"
    // and "bus0", KIV_ERROR_NO_TX_ADDR gives "Address not set in: ch1 in bus: bus0"; entries
    // between the first and the last are not shown.
    const int last = count > 0 ? count - 1 : 0;
    return form->prefix + entry(names, 0) + form->middle + entry(names, last) + form->closing;
  }
  std::string text;
  switch (code) {
    case KIV_ERROR_MULTIHOP:
      text = "Multi-hop transactions present in: ";
      // The separator goes before every entry but the first: "A" and "B" become "A, B".
      for (int i = 0; i < count; ++i) text += (i > 0 ? ", " : "") + entry(names, i);
      return text;
    case KIV_ERROR_INTERFACE_MISSING:
      // Triples of interface name, process name and kind.
      for (int i = 0; i < count; i += 3) {
        // An incomplete last triple still makes a line: with four entries, the second line has an
        // empty process name and no suffix.
        text += "Interface missing: " + entry(names, i) + "(in process:" + entry(names, i + 1) +
                interface_kind_suffix(entry(names, i + 2)) + ")\n";
      }
      return text;
    case KIV_ERROR_MISSING_SOURCES:
      text = "File missing:\n";
      for (int i = 0; i < count; ++i) text += entry(names, i) + "\n";
      return text;
    default:
      return "Error: " + std::to_string(code);
  }
}

void release_messages(kivList<char>* list) {
  // The list deletes its items but not what they point to, so the strings must go first.
  for (int i = 0; i < list->kivListSize(); ++i) delete[] list->get(i);
  delete list;
}

}  // namespace

errorHandler::errorHandler() : message(new kivList<char>) {}

errorHandler::~errorHandler() { release_messages(message); }

void errorHandler::init() {
  release_messages(message);
  message = new kivList<char>;
}

int errorHandler::singleError(int code) {
  init();
  // With no entries to fill in, a code that expects some gets its text with blanks. Code 0 leaves
  // the list empty, so reporting success also wipes earlier messages.
  createError(code, nullptr);
  return code;
}

void errorHandler::createError(int code, kivList<char>* names) {
  if (code == KIV_ERROR_NO_ERROR) return;
  // The text must be built before the loop below empties names, because the entries are read from
  // there.
  writeMsg(build_message(code, names).c_str());
  if (names == nullptr) return;
  // clear() would stop at an item holding null: remove the front item until
  // none is left.
  while (names->kivListSize() > 0) names->destroy(names->get(0));
}

void errorHandler::writeMsg(const char* text) {
  char* copy = copy_string(text != nullptr ? text : "");
  // When a full list refuses the append, nothing else holds the copy, so it is freed here.
  if (message->append(copy) != KIVLIST_ERROR_BASE) delete[] copy;
}

kivList<char>* errorHandler::getMsg() { return message; }
