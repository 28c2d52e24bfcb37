// The memories of a PE: MEMORY children of its element with a size, a
// location and an address range.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "design_elements.h"
#include "kiv_constants.h"
#include "kiv_ds_api.h"
#include "kiv_errors.h"
#include "names.h"
#include "pe.h"
#include "bus_updates.h"
#include "channel_links.h"

namespace {

// Keeps a PE's memories in step with the bus entries and channels that refer to them by name. A
// change is checked first, then made on the tree element, then passed on through bus_updates and
// channel_links; delMem differs in removing the channels before the element. Sizes and addresses
// stay text in the tree and become numbers only to compute the range. Call setMemSize before
// setMemLow, because it puts the range back to 0.
bool same(const char* a, const char* b) { return a != nullptr && b != nullptr && !std::strcmp(a, b); }

// The whole text as a number: decimal, or hexadecimal after "0x" (always
// hexadecimal when hex_only, "0x" optional). False for anything else.
bool read_number(const char* text, bool hex_only, uint32_t& value) {
  if (text == nullptr) return false;
  int base = 10;
  if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text += 2;
    base = 16;
  }
  // Without a prefix, "10" is 16 as an address but 10 as a size.
  if (hex_only) base = 16;
  // Catches the empty text and also a bare "0x", whose prefix has been skipped by now.
  if (text[0] == '\0') return false;
  uint64_t number = 0;
  for (const char* c = text; *c != '\0'; ++c) {
    int digit;
    if (*c >= '0' && *c <= '9') {
      digit = *c - '0';
    } else if (base == 16 && *c >= 'a' && *c <= 'f') {
      digit = *c - 'a' + 10;
    } else if (base == 16 && *c >= 'A' && *c <= 'F') {
      digit = *c - 'A' + 10;
    } else {
      return false;
    }
    number = number * base + digit;
    // Tested after each digit, so number fits 32 bits before the next multiplication and the
    // 64-bit product cannot wrap. "0xffffffff" passes, "4294967296" is refused.
    if (number > UINT32_MAX) return false;
  }
  // Written only on success: setMemLow relies on its preset 0 surviving a failed read.
  value = static_cast<uint32_t>(number);
  return true;
}

// 4095 gives "0xfff"; the longest result, "0xffffffff", takes 11 characters with its terminator.
std::string hex_text(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%x", value);
  return text;
}

}  // namespace

vyt::memory* pe::find_memory(const char* name) {
  if (_kiv_pe == nullptr || name == nullptr) return nullptr;
  for (int i = 0; vyt::memory* m = _kiv_pe->get_memory_idx(i); ++i) {
    if (same(m->get_name(), name)) return m;
  }
  return nullptr;
}

int pe::add_memory(char* name, const char* location) {
  if (_kiv_pe == nullptr || name == nullptr) return report(KIV_ERROR_INVALID_ARG);
  if (!kiv_names::is_c_identifier(name)) {
    return kiv_names::report_invalid_name(handler(), "memory", name);
  }
  const std::string owner = std::string("PE \"") + (get_name() ? get_name() : "") + "\"";
  if (find_memory(name) != nullptr) {
    return kiv_names::report_refusal(handler(), owner + " already has a memory \"" + name + "\"");
  }
  int count = 0;
  while (_kiv_pe->get_memory_idx(count) != nullptr) ++count;
  if (count >= kiv_names::kMaxPerOwner) {
    return kiv_names::report_full(handler(), "memory", name, owner, "memories");
  }
  // Made only after all checks have passed, so a refusal leaves the tree unchanged.
  vyt::memory* memory = new vyt::memory;
  memory->set_name(name);
  memory->set_size("0");
  memory->set_location(location);
  _kiv_pe->add_memory_element(memory);
  // The bus entry is made from the finished element, and an internal memory gets none.
  if (same(location, KIV_MEM_EXTERNAL)) bus_updates::add_memory_entry(this, memory);
  return KIV_ERROR_NO_ERROR;
}

int pe::addInternalMem(char* name) { return add_memory(name, KIV_MEM_INTERNAL); }
int pe::addExposedMem(char* name) { return add_memory(name, KIV_MEM_EXTERNAL); }
int pe::addMem(char* name) { return addExposedMem(name); }

int pe::delMem(char* name) {
  vyt::memory* memory = find_memory(name);
  if (memory == nullptr) return report(KIV_ERROR_NOEXIST_MEM);
  // name may be the element's own string: keep a copy while it goes.
  const std::string kept = name;
  // The channels go while the memory is still in the tree. Its element is then searched for by
  // pointer, since removal takes an index.
  channel_links::delete_memory_channels(this, kept.c_str());
  for (int i = 0; vyt::memory* m = _kiv_pe->get_memory_idx(i); ++i) {
    if (m == memory) {
      _kiv_pe->del_memory_element(i);
      break;
    }
  }
  bus_updates::remove_deleted_memory_entries(this, kept.c_str());
  bus_updates::retarget_memory_tx_entries(this, kept.c_str());
  return KIV_ERROR_NO_ERROR;
}

char* pe::getMem(char* name) {
  vyt::memory* memory = find_memory(name);
  return memory != nullptr ? memory->get_name() : nullptr;
}

int pe::setMemName(char* oldname, char* newname) {
  if (_kiv_pe == nullptr || oldname == nullptr || newname == nullptr) {
    return report(KIV_ERROR_INVALID_ARG);
  }
  if (!kiv_names::is_c_identifier(newname)) {
    return kiv_names::report_invalid_name(handler(), "memory", newname);
  }
  // Must come before the duplicate test, which would find the memory itself and refuse its
  // unchanged name.
  if (same(oldname, newname)) return KIV_ERROR_NO_ERROR;
  if (find_memory(newname) != nullptr) {
    return kiv_names::report_refusal(handler(), std::string("PE \"") + get_name() +
                                                    "\" already has a memory \"" + newname + "\"");
  }
  // Either argument may be text held by the tree, such as the name getMem returns, which renaming
  // may replace. The copies stay valid for the updates below.
  const std::string old_name = oldname;
  const std::string new_name = newname;
  if (vyt::memory* memory = find_memory(old_name.c_str())) memory->set_name(new_name.c_str());
  bus_updates::rename_memory(this, old_name.c_str(), new_name.c_str());
  if (parent != nullptr) channel_links::rename_memory_in_channels(parent, old_name.c_str(), new_name.c_str());
  return KIV_ERROR_NO_ERROR;
}

char* pe::getMemSize(char* mem_name) {
  vyt::memory* memory = find_memory(mem_name);
  return memory != nullptr ? memory->get_size() : nullptr;
}

char* pe::getMemLow(char* mem_name) {
  vyt::memory* memory = find_memory(mem_name);
  return memory != nullptr ? memory->get_lowaddr() : nullptr;
}

char* pe::getMemHigh(char* mem_name) {
  vyt::memory* memory = find_memory(mem_name);
  return memory != nullptr ? memory->get_highaddr() : nullptr;
}

int pe::setMemSize(char* mem_name, char* size) {
  vyt::memory* memory = find_memory(mem_name);
  if (memory == nullptr) return report(KIV_ERROR_NOEXIST_MEM);
  uint32_t bytes;
  // Read before anything is stored, so a bad size leaves the memory as it was.
  if (!read_number(size, false, bytes)) return report(KIV_ERROR_INVALID_ARG);
  memory->set_size(size);
  memory->set_lowaddr("0");
  // The high address is that of the last byte, not one past it: size "0x1000" is 4096 and gives
  // "0xfff".
  memory->set_highaddr(hex_text(bytes - 1).c_str());
  if (parent != nullptr) bus_updates::place_memory_entries(this, memory);
  return KIV_ERROR_NO_ERROR;
}

int pe::setMemLow(char* mem_name, char* addr) {
  vyt::memory* memory = find_memory(mem_name);
  if (memory == nullptr) return report(KIV_ERROR_NOEXIST_MEM);
  uint32_t low, bytes = 0;
  if (!read_number(addr, true, low)) return report(KIV_ERROR_INVALID_ARG);
  // A size that is not a number (set in a hand-written file) counts as 0.
  read_number(memory->get_size(), false, bytes);
  memory->set_lowaddr(addr);
  // With size "0x1000", addr "80000000" gives the high address "0x80000fff", while the low address
  // keeps the caller's spelling.
  memory->set_highaddr(hex_text(low + bytes - 1).c_str());
  // The bus sees the memory where it now lies.
  if (parent != nullptr) bus_updates::place_memory_entries(this, memory);
  return KIV_ERROR_NO_ERROR;
}

kivList<char>* pe::memories_at(const char* location) {
  kivList<char>* names = new kivList<char>(kiv_names::kMaxPerOwner);
  if (_kiv_pe == nullptr) return names;
  for (int i = 0; vyt::memory* m = _kiv_pe->get_memory_idx(i); ++i) {
    // A memory without a location appears only in the full list, which a null argument selects.
    if (location == nullptr || same(m->get_location(), location)) names->append(m->get_name());
  }
  return names;
}

kivList<char>* pe::getMemList() { return memories_at(nullptr); }
kivList<char>* pe::getIntMemList() { return memories_at(KIV_MEM_INTERNAL); }
kivList<char>* pe::getExpMemList() { return memories_at(KIV_MEM_EXTERNAL); }

int pe::setMemLocation(char* mem_name, char* location) {
  vyt::memory* memory = find_memory(mem_name);
  if (memory == nullptr) return report(KIV_ERROR_NOEXIST_MEM);
  // A null location matches neither and is refused too, before the element or the bus is touched.
  if (!same(location, KIV_MEM_INTERNAL) && !same(location, KIV_MEM_EXTERNAL)) {
    return report(KIV_ERROR_INVALID_ARG);
  }
  memory->set_location(location);
  if (same(location, KIV_MEM_EXTERNAL)) {
    bus_updates::add_memory_entry(this, memory);
  } else {
    bus_updates::remove_memory_entry(this, memory->get_name());
  }
  return KIV_ERROR_NO_ERROR;
}

char* pe::getMemLocation(char* mem_name) {
  // Static and writable because the return type is char*: callers share this one buffer and must
  // neither change nor free it.
  static char none[] = "NONE";
  vyt::memory* memory = find_memory(mem_name);
  return memory != nullptr ? memory->get_location() : none;
}
