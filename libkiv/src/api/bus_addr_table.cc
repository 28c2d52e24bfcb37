// The bus's address table: channel, process, memory and transducer
// entries, their address texts, the lists derived from them, and the
// address space behind the allocating operations.
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "addr_space.h"
#include "api_strings.h"
#include "bus.h"
#include "design_elements.h"
#include "kiv_ds_api.h"
#include "kiv_errors.h"
#include "names.h"
#include "pe.h"
#include "tree_adopt.h"
#include "proc.h"

namespace {

// Two nulls do not compare equal, so an entry without a name is never matched, and a null name
// passed to a setter or getter simply finds no entry.
bool same(const char* a, const char* b) {
  return a != nullptr && b != nullptr && std::strcmp(a, b) == 0;
}

// The API returns char*, so the text lives in a writable static array rather than a literal. Every
// call hands out the same buffer, so a caller must neither free nor change it.
char* none_text() {
  static char none[] = "NONE";
  return none;
}

// The first blank-separated word of text equals word.
bool first_word_is(const char* text, const char* word) {
  // A null on either side is no match, which also keeps strlen and strncmp from being called on
  // null.
  if (text == nullptr || word == nullptr) return false;
  while (*text == ' ') ++text;
  const size_t n = std::strlen(word);
  // The character after the prefix must end the word: with word "tx1", n is 3, so "tx1 p0" matches
  // (text[3] is a blank) while "tx10 p0" does not (text[3] is '0'). Reading text[n] stays inside
  // the string because strncmp has already found n equal characters.
  return std::strncmp(text, word, n) == 0 && (text[n] == ' ' || text[n] == '\0');
}

// One kind of address-table entry: how to reach the i-th entry and delete it.
template <class Entry>
struct EntryKind {
  // The loops below have no entry count. They rely on this accessor answering null for the first
  // index past the end.
  Entry* (vyt::addrtable::*at)(int);
  bool (vyt::addrtable::*del)(int);
};

// These constants let one template serve each kind of entry through member pointers. Transducer
// entries have none, because they are found by the first word of their name and have their own
// loops further down.
const EntryKind<vyt::chp2pentry> kP2p = {&vyt::addrtable::get_chp2pentry_idx,
                                         &vyt::addrtable::del_chp2pentry_element};
const EntryKind<vyt::chfifoentry> kFifo = {&vyt::addrtable::get_chfifoentry_idx,
                                           &vyt::addrtable::del_chfifoentry_element};
const EntryKind<vyt::chmementry> kChmem = {&vyt::addrtable::get_chmementry_idx,
                                           &vyt::addrtable::del_chmementry_element};
const EntryKind<vyt::procentry> kProc = {&vyt::addrtable::get_procentry_idx,
                                         &vyt::addrtable::del_procentry_element};
const EntryKind<vyt::mementry> kMem = {&vyt::addrtable::get_mementry_idx,
                                       &vyt::addrtable::del_mementry_element};

// Selects which of an entry's two address texts the shared templates read or write, so that a low
// and a high operation can share one loop.
enum class Bound { low, high };

// The address-text family: the setter writes every entry of the name; the
// getter answers from the first entry of the name ("NONE" for none), which
// for the channel kinds must have a low address.
template <class Entry>
void write_address(vyt::addrtable* table, const EntryKind<Entry>& kind, const char* name,
                   const char* address, Bound bound) {
  // There is no early exit after a match, so duplicates of a name all get the same text. A null
  // table ends the loop before its first pass and makes the call a no-op.
  for (int i = 0; table != nullptr && (table->*kind.at)(i) != nullptr; ++i) {
    Entry* entry = (table->*kind.at)(i);
    if (!same(entry->get_name(), name)) continue;
    if (bound == Bound::low) entry->set_lowaddr(address); else entry->set_highaddr(address);
  }
}

// With needs_low, an entry without a low address is passed over even when the high one is asked
// for. If the first match has only a high address and the second has low "1" and high "5", the
// high read answers "5". Without needs_low the first match decides, and its text is returned as
// the entry holds it.
template <class Entry>
char* read_address(vyt::addrtable* table, const EntryKind<Entry>& kind, const char* name,
                   Bound bound, bool needs_low) {
  for (int i = 0; table != nullptr && (table->*kind.at)(i) != nullptr; ++i) {
    Entry* entry = (table->*kind.at)(i);
    if (!same(entry->get_name(), name) || (needs_low && entry->get_lowaddr() == nullptr)) continue;
    return bound == Bound::low ? entry->get_lowaddr() : entry->get_highaddr();
  }
  return none_text();
}

// Deletes every entry of the name; with a pair, those of that pair only.
// going(entry), when given, runs before each entry goes.
template <class Entry>
void delete_entries(vyt::addrtable* table, const EntryKind<Entry>& kind, const char* name,
                    const char* pair, const std::function<void(const void*)>& going = nullptr) {
  // The index moves on only past an entry that stays, because a deletion shifts the following
  // entry into slot i. For the names A, A, B and the name A, i stays 0 through both deletions and
  // then steps over B.
  for (int i = 0; table != nullptr && (table->*kind.at)(i) != nullptr;) {
    Entry* entry = (table->*kind.at)(i);
    // A non-null pair takes precedence and name is then ignored, which is why unSetAddress can
    // pass null for the name.
    const bool match = pair != nullptr ? same(entry->get_pair(), pair) : same(entry->get_name(), name);
    if (!match) {
      ++i;
      continue;
    }
    // The hook must run while the entry still exists: entry_blocks is keyed by the entry's
    // address, and after the deletion that address could belong to a different entry.
    if (going) going(entry);
    (table->*kind.del)(i);
  }
}

// The index is written only on a hit, so a caller must test the returned entry before using the
// index. Only the first of several entries with the name is found.
template <class Entry>
Entry* first_entry(vyt::addrtable* table, const EntryKind<Entry>& kind, const char* name,
                   int* index = nullptr) {
  for (int i = 0; table != nullptr && (table->*kind.at)(i) != nullptr; ++i) {
    if (same((table->*kind.at)(i)->get_name(), name)) {
      if (index != nullptr) *index = i;
      return (table->*kind.at)(i);
    }
  }
  return nullptr;
}

// Counts by probing until the accessor answers null. The list builders need the number up front to
// choose the capacity of the list.
template <class Entry>
int count_entries(vyt::addrtable* table, const EntryKind<Entry>& kind) {
  int n = 0;
  while (table != nullptr && (table->*kind.at)(n) != nullptr) ++n;
  return n;
}

// A list for the caller that holds all n elements.
template <class T>
kivList<T>* uncut_list(int n) {
  // The capacity never falls below MAX_KIVLIST_SIZE and grows to n for a longer table, so elements
  // are not dropped. The list is allocated here and belongs to the caller.
  return new kivList<T>(n > MAX_KIVLIST_SIZE ? n : MAX_KIVLIST_SIZE);
}

}  // namespace

// The address-text family, one line per operation.
#define KIV_ADDR_SET(method, kind, bound)                                       \
  int bus::method(char* name, char* address) {                                  \
    if (_kiv_bus == nullptr) return KIV_ERROR_INVALID_ARG;                      \
    if (kiv_names::has_double_quote(address)) {                                 \
      return kiv_names::report_quoted_value(handler(), "address");              \
    }                                                                           \
    write_address(addr_table(false), kind, name, address, Bound::bound);        \
    return KIV_ERROR_NO_ERROR;                                                  \
  }
// The getters need no check of their own for a missing element: a null table makes read_address
// fall through to "NONE".
#define KIV_ADDR_GET(method, kind, bound, needs_low)                            \
  char* bus::method(char* name) {                                               \
    return read_address(addr_table(false), kind, name, Bound::bound, needs_low); \
  }

// The generated setters refuse an address with a double quote before any entry is touched. Only
// the point-to-point and FIFO getters pass true for needs_low. setmemLowAddr has no line here
// because it must also update the PE.
KIV_ADDR_SET(setp2pLowAddr, kP2p, low)
KIV_ADDR_SET(setp2pHighAddr, kP2p, high)
KIV_ADDR_GET(getp2pLowAddr, kP2p, low, true)
KIV_ADDR_GET(getp2pHighAddr, kP2p, high, true)
KIV_ADDR_SET(setfifoLowAddr, kFifo, low)
KIV_ADDR_SET(setfifoHighAddr, kFifo, high)
KIV_ADDR_GET(getfifoLowAddr, kFifo, low, true)
KIV_ADDR_GET(getfifoHighAddr, kFifo, high, true)
KIV_ADDR_SET(setp2memLowAddr, kChmem, low)
KIV_ADDR_SET(setp2memHighAddr, kChmem, high)
KIV_ADDR_GET(getp2memLowAddr, kChmem, low, false)
KIV_ADDR_GET(getp2memHighAddr, kChmem, high, false)
KIV_ADDR_SET(setprocLowAddr, kProc, low)
KIV_ADDR_SET(setprocHighAddr, kProc, high)
KIV_ADDR_GET(getprocLowAddr, kProc, low, false)
KIV_ADDR_GET(getprocHighAddr, kProc, high, false)
KIV_ADDR_SET(setmemHighAddr, kMem, high)
KIV_ADDR_GET(getmemLowAddr, kMem, low, false)
KIV_ADDR_GET(getmemHighAddr, kMem, high, false)
#undef KIV_ADDR_SET
#undef KIV_ADDR_GET

int bus::setmemLowAddr(char* name, char* address) {
  if (_kiv_bus == nullptr) return KIV_ERROR_INVALID_ARG;
  if (kiv_names::has_double_quote(address)) return kiv_names::report_quoted_value(handler(), "address");
  write_address(addr_table(false), kMem, name, address, Bound::low);
  // The memory's name leads to the name of its PE, and that to the PE object. This runs whether or
  // not the table had an entry of the name; without a design or a holding PE, only the table
  // entries change.
  pe* holder = parent != nullptr ? parent->getPE(parent->getPEofMem(name)) : nullptr;
  if (holder != nullptr) holder->setMemLow(name, address);
  return KIV_ERROR_NO_ERROR;
}

// The channel forms pick the entry kind by the design's channel.
#define KIV_CH_SET(method, p2p, fifo)                                            \
  int bus::method(char* ch_name, char* address) {                                \
    if (parent != nullptr && parent->getChp2p(const_cast<char*>(ch_name)) != nullptr) return p2p(ch_name, address); \
    if (parent != nullptr && parent->getChfifo(const_cast<char*>(ch_name)) != nullptr) return fifo(ch_name, address); \
    return report(KIV_ERROR_NOEXIST_CH);                                         \
  }
// Point-to-point channels are tried first, so a name that both kinds use goes to the
// point-to-point form. An unknown channel is reported and gives null, which sets it apart from the
// "NONE" of a known channel without a matching entry.
#define KIV_CH_GET(method, p2p, fifo)                                            \
  char* bus::method(char* ch_name) {                                             \
    if (parent != nullptr && parent->getChp2p(const_cast<char*>(ch_name)) != nullptr) return p2p(ch_name); \
    if (parent != nullptr && parent->getChfifo(const_cast<char*>(ch_name)) != nullptr) return fifo(ch_name); \
    report(KIV_ERROR_NOEXIST_CH);                                                \
    return nullptr;                                                              \
  }
KIV_CH_SET(setChLowAddr, setp2pLowAddr, setfifoLowAddr)
KIV_CH_SET(setChHighAddr, setp2pHighAddr, setfifoHighAddr)
KIV_CH_GET(getChLowAddr, getp2pLowAddr, getfifoLowAddr)
KIV_CH_GET(getChHighAddr, getp2pHighAddr, getfifoHighAddr)
#undef KIV_CH_SET
#undef KIV_CH_GET

range* bus::getAddress(char* proc_name1, char* proc_name2, char*) {
  vyt::addrtable* table = addr_table(false);
  if (table == nullptr || proc_name1 == nullptr || proc_name2 == nullptr) return nullptr;
  // For the processes "a" and "b" the name looked for is "a_b", the form addChp2pEntry gives its
  // entries. FIFO entries are not searched.
  const std::string wanted = std::string(proc_name1) + "_" + proc_name2;
  for (int i = 0; vyt::chp2pentry* entry = table->get_chp2pentry_idx(i); ++i) {
    if (entry->get_name() == nullptr) return nullptr;
    // The new range only signals that the entry exists; it does not carry the block recorded for
    // it. The caller owns it and has to delete it.
    if (wanted == entry->get_name()) return new range;
  }
  return nullptr;
}

int bus::record_block(range* fixed, int size, range** block) {
  // A fixed range takes precedence and size is then ignored. A null fixed range means first fit,
  // so callers that were given a range must reject null before they come here.
  range* recorded = fixed != nullptr ? _addr_space->reserve(fixed) : _addr_space->reserve(size);
  // The output is set on failure too, and is null then.
  if (block != nullptr) *block = recorded;
  if (recorded != nullptr) return KIV_ERROR_NO_ERROR;
  if (fixed != nullptr) return report(KIV_ERROR_INVALID_ADDRRANGE);
  // Only the first-fit failure prints this line, ahead of the error report. The flush pushes it
  // out at once instead of leaving it in the stdout buffer.
  std::printf("KIV_ERROR_FULL_ADDRSPACE\n");
  std::fflush(stdout);
  return report(KIV_ERROR_FULL_ADDRSPACE);
}

void bus::release_block(const void* entry) {
  // An entry that was not given a block through entry_blocks, such as one read from a design file,
  // is not in the map, and nothing is released for it.
  const auto found = entry_blocks.find(entry);
  if (found == entry_blocks.end()) return;
  // The range has to be released before the erase, since erasing invalidates the iterator that
  // holds its pointer.
  _addr_space->release(found->second);
  entry_blocks.erase(found);
}

int bus::add_hop(char* chname, char* proc_name1, char* proc_name2, char* initiator, range* fixed,
                 int size) {
  if (_kiv_bus == nullptr || parent == nullptr || chname == nullptr || proc_name1 == nullptr ||
      proc_name2 == nullptr) {
    return KIV_ERROR_INVALID_ARG;
  }
  const bool p2p = parent->getChp2p(const_cast<char*>(chname)) != nullptr;
  // A name that is neither a point-to-point nor a FIFO channel of the design counts as success,
  // and no block is recorded for it.
  if (!p2p && parent->getChfifo(const_cast<char*>(chname)) == nullptr) return KIV_ERROR_NO_ERROR;
  // A hop that getAddress finds is left as it is, so no further block is taken for it. The test
  // goes by point-to-point entry names, also when the channel is a FIFO.
  if (range* found = getAddress(proc_name1, proc_name2, initiator)) {
    delete found;
    return KIV_ERROR_NO_ERROR;
  }
  range* block = nullptr;
  // The block comes before the entry: when the address space refuses, the address table has not
  // been changed and no entry stands without its block.
  const int code = record_block(fixed, size, &block);
  if (code != KIV_ERROR_NO_ERROR) return code;
  // The entry keeps the channel's own name, while the pair holds the two ends of the hop: for "a"
  // and "b" it is "a b", the form unSetAddress compares with.
  const std::string pair = std::string(proc_name1) + " " + proc_name2;
  vyt::addrtable* table = addr_table(true);
  if (p2p) {
    vyt::chp2pentry* entry = new vyt::chp2pentry;
    entry->set_name(chname);
    entry->set_pair(pair.c_str());
    // The block is remembered only when adopt reports success, keyed by the entry's address so
    // that release_block can find it when the entry goes.
    if (adopt(table, &vyt::addrtable::add_chp2pentry_element, entry)) entry_blocks[entry] = block;
  } else {
    vyt::chfifoentry* entry = new vyt::chfifoentry;
    entry->set_name(chname);
    entry->set_pair(pair.c_str());
    if (adopt(table, &vyt::addrtable::add_chfifoentry_element, entry)) entry_blocks[entry] = block;
  }
  return KIV_ERROR_NO_ERROR;
}

int bus::setAddress(char* chname, char* proc_name1, char* proc_name2, char* initiator, int size) {
  return add_hop(chname, proc_name1, proc_name2, initiator, nullptr, size);
}

int bus::setAddress(char* chname, char* proc_name1, char* proc_name2, char* initiator, range* r) {
  // Without this test a null range would reach record_block as a request for a first-fit block of
  // size 0 instead of giving an error.
  if (r == nullptr) return report(KIV_ERROR_INVALID_ADDRRANGE);
  return add_hop(chname, proc_name1, proc_name2, initiator, r, 0);
}

int bus::chAddress(char* proc_name1, char* proc_name2, char* initiator, range* r) {
  range* found = getAddress(proc_name1, proc_name2, initiator);
  if (found == nullptr) return KIV_ERROR_NO_ERROR;
  _addr_space->deallocate(found);
  delete found;
  // The short form checks the new range for null and records it. No table entry is added or
  // changed on this path.
  return chAddress(initiator, r);
}

int bus::chAddress(char* proc_name1, char* proc_name2, char* initiator, int size) {
  range* found = getAddress(proc_name1, proc_name2, initiator);
  if (found == nullptr) return KIV_ERROR_NO_ERROR;
  _addr_space->deallocate(found);
  delete found;
  // No block pointer is asked for, so this block is not tied to an entry in entry_blocks, and
  // deleting the hop's entry later does not release it.
  return record_block(nullptr, size);
}

int bus::chAddress(char*, range* r) {
  if (_kiv_bus == nullptr) return KIV_ERROR_INVALID_ARG;
  // Null has to be caught here because record_block reads a null range as a request for first fit.
  if (r == nullptr) return report(KIV_ERROR_INVALID_ADDRRANGE);
  return record_block(r, 0);
}

int bus::unSetAddress(char* proc_name1, char* proc_name2, char* initiator) {
  // Two different keys are at work: the hop is found by the point-to-point name "a_b", but the
  // deletion below goes by the pair "a b". FIFO entries of the pair therefore go only when such a
  // point-to-point entry exists.
  range* found = getAddress(proc_name1, proc_name2, initiator);
  if (found == nullptr) return KIV_ERROR_NO_ERROR;
  delete found;
  const std::string pair = std::string(proc_name1) + " " + proc_name2;
  // Gives the block recorded for each deleted entry back to the address space. Entries without a
  // recorded block are deleted all the same.
  const auto going = [this](const void* entry) { release_block(entry); };
  delete_entries(addr_table(false), kP2p, nullptr, pair.c_str(), going);
  delete_entries(addr_table(false), kFifo, nullptr, pair.c_str(), going);
  return KIV_ERROR_NO_ERROR;
}

bool bus::addChp2pEntry(char* send, char* recv, char*  init) {
  if (_kiv_bus == nullptr || send == nullptr || recv == nullptr || init == nullptr) return false;
  const std::string pair = std::string(send) + " " + recv;
  vyt::addrtable* table = addr_table(true);
  for (int i = 0; vyt::chp2pentry* entry = table->get_chp2pentry_idx(i); ++i) {
    // The duplicate test comes before the allocation, so a refused call does not use up an
    // address. Only point-to-point entries are compared; a FIFO entry with the same pair does not
    // count.
    if (same(entry->get_pair(), pair.c_str())) return false;
  }
  range* block = nullptr;
  // One address is taken by first fit. When none is left, record_block has already reported the
  // error and the caller just gets false.
  if (record_block(nullptr, 1, &block) != KIV_ERROR_NO_ERROR) return false;
  vyt::chp2pentry* entry = new vyt::chp2pentry;
  // Joining the ends with an underscore is what makes the entry visible to getAddress, and through
  // it to chAddress and unSetAddress.
  entry->set_name((std::string(send) + "_" + recv).c_str());
  entry->set_pair(pair.c_str());
  if (adopt(table, &vyt::addrtable::add_chp2pentry_element, entry)) entry_blocks[entry] = block;
  return true;
}

bool bus::delChp2pEntry(const char* ch_name) {
  // Answers true without deleting when the design does not know the channel. The entries must
  // therefore be removed while the channel is still in the design, or they stay in the table with
  // their blocks.
  if (parent == nullptr || parent->getChp2p(const_cast<char*>(ch_name)) == nullptr) return true;
  delete_entries(addr_table(false), kP2p, ch_name, nullptr,
                 [this](const void* entry) { release_block(entry); });
  return true;
}

bool bus::delChfifoEntry(const char* ch_name) {
  // As with point-to-point channels, the design must still hold the FIFO channel when this is
  // called; otherwise its entries are kept and the answer is still true.
  if (parent == nullptr || parent->getChfifo(const_cast<char*>(ch_name)) == nullptr) return true;
  delete_entries(addr_table(false), kFifo, ch_name, nullptr,
                 [this](const void* entry) { release_block(entry); });
  return true;
}

bool bus::delChmemEntry(const char* ch_name) {
  if (parent == nullptr || parent->getChmem(const_cast<char*>(ch_name)) == nullptr) return true;
  // No hook is passed because addChmemEntry records no block for its entries, so there is nothing
  // to release.
  delete_entries(addr_table(false), kChmem, ch_name, nullptr);
  return true;
}

bool bus::addChmemEntry(char* send, char* recv, const char* ch_name) {
  if (_kiv_bus == nullptr || send == nullptr || recv == nullptr || ch_name == nullptr) return false;
  const std::string pair = std::string(send) + " " + recv;
  vyt::addrtable* table = addr_table(true);
  for (int i = 0; vyt::chmementry* entry = table->get_chmementry_idx(i); ++i) {
    // The pair decides, not the channel name: a second memory channel between the same two ends is
    // refused even under another name.
    if (same(entry->get_pair(), pair.c_str())) return false;
  }
  vyt::chmementry* entry = new vyt::chmementry;
  entry->set_name(ch_name);
  entry->set_pair(pair.c_str());
  adopt(table, &vyt::addrtable::add_chmementry_element, entry);
  return true;
}

int bus::setprocEnable(char* proc_name, char* flag) {
  if (_kiv_bus == nullptr) return KIV_ERROR_INVALID_ARG;
  if (kiv_names::has_double_quote(flag)) return kiv_names::report_quoted_value(handler(), "enable");
  vyt::addrtable* table = addr_table(false);
  for (int i = 0; table != nullptr && table->get_procentry_idx(i) != nullptr; ++i) {
    vyt::procentry* entry = table->get_procentry_idx(i);
    // No early exit, so each entry of the process gets the flag. A process without an entry still
    // gives 0.
    if (same(entry->get_name(), proc_name)) entry->set_enable(flag);
  }
  return KIV_ERROR_NO_ERROR;
}

bool bus::getprocEnable(char* proc_name) {
  vyt::addrtable* table = addr_table(false);
  for (int i = 0; table != nullptr && table->get_procentry_idx(i) != nullptr; ++i) {
    vyt::procentry* entry = table->get_procentry_idx(i);
    if (!same(entry->get_name(), proc_name)) continue;
    // A matching entry without an enable text settles the answer as false, even if a later entry
    // of the same name says "TRUE".
    if (entry->get_enable() == nullptr) return false;
    // The comparison is exact and case-sensitive. Another value does not end the search, so
    // "FALSE" followed by "TRUE" for the same process answers true.
    if (same(entry->get_enable(), "TRUE")) return true;
  }
  return false;
}

bool bus::isProcEnabled(char* proc_name) { return getprocEnable(proc_name); }

// There is no duplicate test, so calling this twice gives two entries, and remove_proc_entry takes
// away only one of them per call.
void bus::add_proc_entry(const char* proc_name) {
  if (_kiv_bus == nullptr) return;
  vyt::procentry* entry = new vyt::procentry;
  entry->set_name(proc_name);
  entry->set_enable("FALSE");
  adopt(addr_table(true), &vyt::addrtable::add_procentry_element, entry);
}

bool bus::remove_proc_entry(const char* proc_name) {
  int index = 0;
  // The position found here is used for the deletion, so nothing may change the table between the
  // two steps.
  if (first_entry(addr_table(false), kProc, proc_name, &index) == nullptr) return false;
  addr_table(false)->del_procentry_element(index);
  return true;
}

range* bus::getMemAddress(char*, char*) { return nullptr; }

int bus::setMemAddress(char* pe_name, char* proc_name, int size) {
  if (_kiv_bus == nullptr || pe_name == nullptr || proc_name == nullptr) return KIV_ERROR_INVALID_ARG;
  // The block is reserved before the entry is added, so a full address space leaves the table
  // unchanged.
  if (!_addr_space->reserve(size)) return report(KIV_ERROR_FULL_ADDRSPACE);
  // The entry starts with null for both addresses; the reserved block is not written into it. Its
  // name is "<pe> <proc>", and that whole text is needed to find it again.
  add_mem_entry((std::string(pe_name) + " " + proc_name).c_str(), nullptr, nullptr);
  return KIV_ERROR_NO_ERROR;
}

int bus::setMemAddress(char* pe_name, char* proc_name, range* r) {
  if (_kiv_bus == nullptr || pe_name == nullptr || proc_name == nullptr) return KIV_ERROR_INVALID_ARG;
  // The null test must come first so that allocate is not handed a null range. Both cases give the
  // same error code.
  if (r == nullptr || _addr_space->allocate(r) != 0) return report(KIV_ERROR_INVALID_ADDRRANGE);
  add_mem_entry((std::string(pe_name) + " " + proc_name).c_str(), nullptr, nullptr);
  return KIV_ERROR_NO_ERROR;
}

int bus::chMemAddress(char*, char*, range*) { return KIV_ERROR_NO_ERROR; }
int bus::chMemAddress(char*, char*, int) { return KIV_ERROR_NO_ERROR; }
int bus::unSetMemAddress(char*, char*) { return KIV_ERROR_NO_ERROR; }

void bus::add_mem_entry(const char* name, const char* low, const char* high) {
  if (_kiv_bus == nullptr || name == nullptr) return;
  vyt::mementry* entry = new vyt::mementry;
  entry->set_name(name);
  entry->set_lowaddr(low);
  entry->set_highaddr(high);
  adopt(addr_table(true), &vyt::addrtable::add_mementry_element, entry);
}

bool bus::remove_mem_entry(const char* name) {
  int index = 0;
  if (first_entry(addr_table(false), kMem, name, &index) == nullptr) return false;
  addr_table(false)->del_mementry_element(index);
  return true;
}

void bus::rename_mem_entry(const char* old_name, const char* new_name) {
  // Only the first entry of the old name is renamed; a duplicate keeps its name, unlike in
  // place_mem_entries, which reaches all of them.
  if (vyt::mementry* entry = first_entry(addr_table(false), kMem, old_name)) entry->set_name(new_name);
}

void bus::place_mem_entries(const char* name, const char* low, const char* high) {
  // Two passes, one for each bound. Unlike setmemLowAddr this does not touch the memory on its PE,
  // nor does it test the texts for double quotes, so both are left to the caller.
  write_address(addr_table(false), kMem, name, low, Bound::low);
  write_address(addr_table(false), kMem, name, high, Bound::high);
}

bool bus::has_mem_entry(const char* name) {
  return first_entry(addr_table(false), kMem, name) != nullptr;
}

int bus::setTx(char* name1, char* name2) {
  if (_kiv_bus == nullptr || name1 == nullptr || name2 == nullptr) return KIV_ERROR_INVALID_ARG;
  // Entries are appended without a duplicate test, which lets one transducer have an entry for
  // each of its ports.
  vyt::txentry* entry = new vyt::txentry;
  entry->set_name((std::string(name1) + " " + name2).c_str());
  adopt(addr_table(true), &vyt::addrtable::add_txentry_element, entry);
  return KIV_ERROR_NO_ERROR;
}

namespace {

// With the entries "tx1 p0" and "tx1 p1", the name "tx1" always gives the first one. The address
// setters and getters below therefore reach only that entry.
vyt::txentry* tx_entry_of(vyt::addrtable* table, const char* tx_name, int* index = nullptr) {
  for (int i = 0; table != nullptr && table->get_txentry_idx(i) != nullptr; ++i) {
    if (first_word_is(table->get_txentry_idx(i)->get_name(), tx_name)) {
      if (index != nullptr) *index = i;
      return table->get_txentry_idx(i);
    }
  }
  return nullptr;
}

}  // namespace

int bus::setTxLowAddr(char* tx_name, char* address) {
  if (kiv_names::has_double_quote(address)) return kiv_names::report_quoted_value(handler(), "address");
  vyt::txentry* entry = tx_entry_of(addr_table(false), tx_name);
  // A missing entry is an error here, whereas the address setters of the other entry kinds give 0
  // when no name matches.
  if (entry == nullptr) return report(KIV_ERROR_NOEXIST_TXENTRY);
  entry->set_lowaddr(address);
  return KIV_ERROR_NO_ERROR;
}

int bus::setTxHighAddr(char* tx_name, char* address) {
  if (kiv_names::has_double_quote(address)) return kiv_names::report_quoted_value(handler(), "address");
  vyt::txentry* entry = tx_entry_of(addr_table(false), tx_name);
  if (entry == nullptr) return report(KIV_ERROR_NOEXIST_TXENTRY);
  entry->set_highaddr(address);
  return KIV_ERROR_NO_ERROR;
}

char* bus::getTxLowAddr(char* tx_name) {
  vyt::txentry* entry = tx_entry_of(addr_table(false), tx_name);
  // "NONE" stands only for a missing entry; an entry that exists answers with whatever it holds.
  return entry != nullptr ? entry->get_lowaddr() : none_text();
}

char* bus::getTxHighAddr(char* tx_name) {
  vyt::txentry* entry = tx_entry_of(addr_table(false), tx_name);
  return entry != nullptr ? entry->get_highaddr() : none_text();
}

bool bus::remove_tx_entry(const char* owner, const char* port_name) {
  vyt::addrtable* table = addr_table(false);
  if (table == nullptr || owner == nullptr) return false;
  if (port_name == nullptr) {
    int index = 0;
    if (tx_entry_of(table, owner, &index) == nullptr) return false;
    table->del_txentry_element(index);
    return true;
  }
  // With a port the whole name must be equal, including the single blank that setTx puts between
  // owner and port.
  const std::string name = std::string(owner) + " " + port_name;
  for (int i = 0; vyt::txentry* entry = table->get_txentry_idx(i); ++i) {
    if (same(entry->get_name(), name.c_str())) {
      // Returning right after the deletion means the shifted indexes are not used again.
      table->del_txentry_element(i);
      return true;
    }
  }
  return false;
}

kivList<proc>* bus::getAllProcs() {
  vyt::addrtable* table = addr_table(false);
  kivList<proc>* list = uncut_list<proc>(count_entries(table, kProc));
  for (int i = 0; table != nullptr && table->get_procentry_idx(i) != nullptr; ++i) {
    char* name = table->get_procentry_idx(i)->get_name();
    // The process name leads to its PE, and the PE supplies the object. When a step finds nothing,
    // null is appended, so the list keeps one element per entry and stays in table order.
    pe* holder = parent != nullptr ? parent->getPE(parent->getPEofProc(name)) : nullptr;
    list->append(holder != nullptr ? holder->getProc(name) : nullptr);
  }
  return list;
}

kivList<chp2p>* bus::getAllp2p() {
  vyt::addrtable* table = addr_table(false);
  kivList<chp2p>* list = uncut_list<chp2p>(count_entries(table, kP2p));
  for (int i = 0; table != nullptr && table->get_chp2pentry_idx(i) != nullptr; ++i) {
    list->append(parent->getChp2p(table->get_chp2pentry_idx(i)->get_name()));
  }
  return list;
}

kivList<chfifo>* bus::getAllfifo() {
  vyt::addrtable* table = addr_table(false);
  kivList<chfifo>* list = uncut_list<chfifo>(count_entries(table, kFifo));
  for (int i = 0; table != nullptr && table->get_chfifoentry_idx(i) != nullptr; ++i) {
    list->append(parent->getChfifo(table->get_chfifoentry_idx(i)->get_name()));
  }
  return list;
}

kivList<chfifo>* bus::get_all_chfifo() { return getAllfifo(); }

kivList<chmem>* bus::getAllp2mem() {
  vyt::addrtable* table = addr_table(false);
  kivList<chmem>* list = uncut_list<chmem>(count_entries(table, kChmem));
  for (int i = 0; table != nullptr && table->get_chmementry_idx(i) != nullptr; ++i) {
    list->append(parent->getChmem(table->get_chmementry_idx(i)->get_name()));
  }
  return list;
}

kivList<tx>* bus::getAlltx() {
  vyt::addrtable* table = addr_table(false);
  int n = 0;
  while (table != nullptr && table->get_txentry_idx(n) != nullptr) ++n;
  kivList<tx>* list = uncut_list<tx>(n);
  for (int i = 0; i < n; ++i) {
    // Only the owner, the first word, names the transducer: "tx1 p0" looks up "tx1". An owner with
    // two entries therefore appears twice in the list.
    std::vector<std::string> words = split_blanks(table->get_txentry_idx(i)->get_name());
    std::string owner = words.empty() ? "" : words[0];
    // getTX is given the writable buffer of the local copy, hence &owner[0]. A blank entry name
    // gives null without asking the design.
    list->append(parent != nullptr && !owner.empty() ? parent->getTX(&owner[0]) : nullptr);
  }
  return list;
}

kivList<char>* bus::getAllmem() {
  vyt::addrtable* table = addr_table(false);
  kivList<char>* list = uncut_list<char>(count_entries(table, kMem));
  for (int i = 0; table != nullptr && table->get_mementry_idx(i) != nullptr; ++i) {
    list->append(table->get_mementry_idx(i)->get_name());
  }
  return list;
}

int bus::setUsedAddr(range* r) {
  // A null range gives the error code without a report, unlike in setAddress and chAddress.
  if (r == nullptr) return KIV_ERROR_INVALID_ADDRRANGE;
  // The range is not tied to a table entry in entry_blocks, so removing an entry does not release
  // it.
  return _addr_space->allocate(r);
}
