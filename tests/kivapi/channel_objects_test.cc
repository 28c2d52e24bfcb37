// The channel objects over their elements: attributes, interfaces of the
// ends, route-name lists, FIFO mapping types and the look-ups of a FIFO's
// processes, interfaces, PEs and shared memory; the bus table operations by
// channel object.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bus.h"
#include "chfifo.h"
#include "chmem.h"
#include "chp2p.h"
#include "char_list_helpers.h"
#include "design_elements.h"
#include "errorHandler.h"
#include "kiv_constants.h"
#include "design_fixture.h"
#include "kiv_ds_api.h"
#include "partn.h"
#include "pe.h"
#include "proc.h"
#include "tx.h"

namespace {

using kiv_test::names;
using kiv_test::s;
using kiv_test::text;

// Turns a returned list into strings that compare directly with a vector. Callers pass the list
// straight in and do not delete it themselves.
std::vector<std::string> take(kivList<char>* list) { return kiv_test::take_list(list); }

// Three channel objects sit beside the design rather than in it: each is tied to an element that
// the fixture allocates, with the design as parent. Tests can thus write through the object and
// read the bare element, or the other way round, while look-ups by name still run against the
// design's PEs and processes.
class ChannelObjects : public kiv_test::DesignTree {
 protected:
  void SetUp() override {
    DesignTree::SetUp();
    ASSERT_EQ(d_->addPE(s("cpu"), s("ARM")), 0);
    ASSERT_EQ(d_->addPE(s("dsp"), s("ARM")), 0);
    ASSERT_EQ(d_->getPE(s("cpu"))->addProc(s("w")), 0);
    ASSERT_EQ(d_->getPE(s("dsp"))->addProc(s("r")), 0);
    // Only w gets an interface. r stays without one, which the FIFO look-ups use as their failing
    // case.
    ASSERT_EQ(d_->getProc(s("w"))->addInterface(s("wi"), s("FIFO")), 0);
    // The memory shm belongs to dsp, the reader's PE, so a look-up of shared memory by that name
    // must lead to dsp.
    ASSERT_EQ(d_->getPE(s("dsp"))->addMem(s("shm")), 0);
    p2p_element_->set_name("c1");
    // Each object needs both links: the element holds its attributes, and the parent design
    // resolves names to PEs, processes and routes.
    p2p_.setTreeDS(p2p_element_);
    p2p_.setParent(d_);
    fifo_element_->set_name("f");
    fifo_.setTreeDS(fifo_element_);
    fifo_.setParent(d_);
    mem_element_->set_name("m");
    mem_.setTreeDS(mem_element_);
    mem_.setParent(d_);
  }
  void TearDown() override {
    // The elements were not added to the design's tree, so the fixture owns them and deletes them
    // itself.
    delete p2p_element_;
    delete fifo_element_;
    delete mem_element_;
    DesignTree::TearDown();
  }
  // The first message the handler records for code.
  static std::string message_of(int code) {
    // A separate handler produces the expected wording for a code, so tests need not repeat it and
    // the design's own messages stay untouched. The text is returned as a std::string, a copy that
    // outlives this local handler.
    errorHandler handler;
    handler.singleError(code);
    return text(handler.getMsg()->get(0));
  }

  // The test framework builds a new fixture object for each test, so these initialisers give every
  // test fresh, empty elements.
  vyt::chp2p* p2p_element_ = new vyt::chp2p;
  vyt::chfifo* fifo_element_ = new vyt::chfifo;
  vyt::chmem* mem_element_ = new vyt::chmem;
  chp2p p2p_;
  chfifo fifo_;
  chmem mem_;
};

TEST_F(ChannelObjects, AttributesLiveInTheElement) {
  p2p_.set_proc1(s("w"));
  p2p_.set_proc2(s("r"));
  p2p_.set_direction(s("UNIDIRECTIONAL"));
  EXPECT_EQ(text(p2p_element_->get_proc1()), "w");
  // Source and destination are other names for the two ends: proc1 and proc2 here, proc1 and the
  // memory for a memory channel below.
  EXPECT_EQ(text(p2p_.get_src()), "w");
  EXPECT_EQ(text(p2p_.get_dest()), "r");
  // The direction is kept under the element's type attribute, not under a name of its own.
  EXPECT_EQ(text(p2p_element_->get_type()), "UNIDIRECTIONAL");
  // An empty text leaves the attribute absent.
  p2p_.set_proc2(s(""));
  EXPECT_EQ(p2p_.get_proc2(), nullptr);

  mem_.set_proc1(s("w"));
  mem_.set_memory(s("shm"));
  mem_.setLowAddr(s("16"));
  EXPECT_EQ(text(mem_.get_src()), "w");
  EXPECT_EQ(text(mem_.get_dest()), "shm");
  EXPECT_EQ(text(mem_element_->get_lowaddr()), "16");

  // A copy points to the same element; an object without one answers null.
  chp2p copy(p2p_);
  // Both objects now share one element, so a name or route written through either is seen through
  // the other.
  EXPECT_EQ(copy.getTreeDS(), p2p_element_);
  chp2p bare;
  EXPECT_EQ(bare.get_name(), nullptr);
  EXPECT_EQ(bare.setInterface(s("w"), s("i")), KIV_ERROR_INVALID_ARG);
  EXPECT_EQ(bare.get_routes(), nullptr);
}

TEST_F(ChannelObjects, SetInterfaceByEnd) {
  // setInterface picks the end by comparing the process name with proc1 and proc2. With w and r as
  // ends, r selects the second one, so ri lands in interface 2 and interface 1 stays null. A name
  // that matches neither end is refused, and the code is also recorded with the parent design.
  p2p_.set_proc1(s("w"));
  p2p_.set_proc2(s("r"));
  EXPECT_EQ(p2p_.setInterface(s("r"), s("ri")), KIV_ERROR_NO_ERROR);
  EXPECT_EQ(text(p2p_.getInterface2()), "ri");
  EXPECT_EQ(p2p_.getInterface1(), nullptr);
  EXPECT_EQ(p2p_.setInterface(s("x"), s("xi")), KIV_ERROR_INVALID_INTERFACE);
  EXPECT_EQ(last_code(), KIV_ERROR_INVALID_INTERFACE);
  // An absent end never matches.
  EXPECT_EQ(mem_.setInterface(s("w"), s("wi")), KIV_ERROR_INVALID_INTERFACE);
  // With the first end named, the call that was just refused succeeds.
  mem_.set_proc1(s("w"));
  EXPECT_EQ(mem_.setInterface(s("w"), s("wi")), KIV_ERROR_NO_ERROR);
  EXPECT_EQ(text(mem_.getInterface1()), "wi");
}

TEST_F(ChannelObjects, AddRoutesMergesNames) {
  p2p_element_->set_routes("r1");
  // r1 is already stored and r2 is not, so merging appends only r2 and gives "r1 r2". The order of
  // the stored names wins over that of the list.
  kivList<char>* given = names({"r2", "r1"});
  EXPECT_EQ(p2p_.add_routes(given), KIV_ERROR_NO_ERROR);
  EXPECT_EQ(text(p2p_element_->get_routes()), "r1 r2");
  // An empty list and a null one both count as success and leave the stored text as it was.
  kivList<char>* empty = names({});
  EXPECT_EQ(p2p_.add_routes(empty), KIV_ERROR_NO_ERROR);
  EXPECT_EQ(p2p_.add_routes(nullptr), KIV_ERROR_NO_ERROR);
  EXPECT_EQ(text(p2p_element_->get_routes()), "r1 r2");

  // Runs of blanks separate names without producing empty ones. The next merge writes the text
  // afresh with single blanks: a and b first, then r2 and r1 in the order of the given list.
  mem_element_->set_routes("  a   b ");
  EXPECT_EQ(take(mem_.get_routes()), (std::vector<std::string>{"a", "b"}));
  mem_.add_routes(given);
  EXPECT_EQ(text(mem_element_->get_routes()), "a b r2 r1");
  // The temporary object reads the element of p2p_, whose text "r1 r2" yields two names.
  EXPECT_TRUE(take(chp2p(p2p_).get_routes()).size() == 2);

  // A FIFO keeps its route text whole in one element.
  EXPECT_TRUE(take(fifo_.get_routes()).empty());
  fifo_.add_routes(given);
  // Unlike the other two kinds, the FIFO hands back "r2 r1" as one list entry, so its callers
  // cannot count routes by the size of the list.
  EXPECT_EQ(text(fifo_.get_route_name()), "r2 r1");
  EXPECT_EQ(take(fifo_.get_routes()), (std::vector<std::string>{"r2 r1"}));
  // add_routes leaves the list with its caller, which is why one list could serve three channels
  // and is deleted only here.
  delete given;
  delete empty;
}

TEST_F(ChannelObjects, RouteListsKeepAHundredNames) {
  std::string many;
  // Writes r0 to r119. Reading keeps the first hundred names, so the last one returned is r99 and
  // the other twenty are dropped without an error.
  for (int i = 0; i < 120; ++i) many += "r" + std::to_string(i) + " ";
  p2p_element_->set_routes(many.c_str());
  std::vector<std::string> got = take(p2p_.get_routes());
  ASSERT_EQ(got.size(), 100u);
  EXPECT_EQ(got.back(), "r99");
}

TEST_F(ChannelObjects, MappingTypes) {
  // Pairs a mapping code with the keyword stored in the element and the text shown to a user. The
  // two differ: shared memory is stored as SM but displayed as SHARED MEMORY. A null keyword means
  // that the attribute is absent.
  struct Case {
    int code;
    const char* keyword;
    const char* display;
  };
  const Case cases[] = {
      {KIV_FIFO_MAPPING_WRITER_PE, "WRITER_PE", "WRITER PE"},
      {KIV_FIFO_MAPPING_READER_PE, "READER_PE", "READER PE"},
      {KIV_FIFO_MAPPING_SHARED_MEMORY, "SM", "SHARED MEMORY"},
      {KIV_FIFO_MAPPING_TRANSDUCER, "TX", "TRANSDUCER"},
      {KIV_FIFO_MAPPING_INTRA_PE, "LOCAL", "LOCAL ACCESS"},
      {KIV_FIFO_MAPPING_NONE, nullptr, "NONE"},
  };
  for (const Case& c : cases) {
    // Each case starts from shared memory, so there is an old keyword to replace. This matters
    // most for the code of no mapping, which has to clear SM rather than find the attribute
    // already absent.
    int code = KIV_FIFO_MAPPING_SHARED_MEMORY;
    fifo_.set_mapping_type(&code);
    code = c.code;
    EXPECT_EQ(fifo_.set_mapping_type(&code), KIV_ERROR_NO_ERROR);
    EXPECT_EQ(text(fifo_element_->get_implementation()), text(c.keyword)) << c.code;
    int* read = fifo_.get_mapping_type();
    EXPECT_EQ(*read, c.code);
    // The getter allocates a new int on each call, and the caller has to delete it.
    delete read;
    EXPECT_EQ(text(fifo_.display_mapping_type()), c.display);
  }
  // Other codes and None change nothing; an unknown or lower-case keyword
  // reads as none.
  int bad = 7;
  int local = KIV_FIFO_MAPPING_INTRA_PE;
  fifo_.set_mapping_type(&local);
  EXPECT_EQ(fifo_.set_mapping_type(&bad), KIV_ERROR_NO_ERROR);
  EXPECT_EQ(fifo_.set_mapping_type(nullptr), KIV_ERROR_NO_ERROR);
  EXPECT_EQ(text(fifo_element_->get_implementation()), "LOCAL");
  // Written straight into the element, since the setter takes codes and could not store a keyword
  // it does not know. Keywords are matched with regard to case.
  fifo_element_->set_implementation("local");
  int* read = fifo_.get_mapping_type();
  EXPECT_EQ(*read, KIV_FIFO_MAPPING_NONE);
  delete read;
  EXPECT_EQ(text(fifo_.display_mapping_type()), "NONE");
}

TEST_F(ChannelObjects, FifoEndsAndSharedMemory) {
  // The setters store plain names and do not check them: ri is accepted although r has no such
  // interface. Only the look-ups below find out whether a name leads to anything.
  EXPECT_EQ(fifo_.set_writer(s("w"), s("wi")), KIV_ERROR_NO_ERROR);
  EXPECT_EQ(fifo_.set_reader(s("r"), s("ri")), KIV_ERROR_NO_ERROR);
  EXPECT_EQ(text(fifo_element_->get_writer_proc()), "w");
  EXPECT_EQ(text(fifo_element_->get_interface2()), "ri");
  // Look-ups return the design's own objects and not copies, so comparing pointers is enough. The
  // PE is found through the process: w belongs to cpu, and r to dsp.
  EXPECT_EQ(fifo_.get_writer_proc(), d_->getProc(s("w")));
  EXPECT_EQ(fifo_.get_writer_interface(), d_->getProc(s("w"))->getInterface(s("wi")));
  EXPECT_EQ(fifo_.get_writer_pe(), d_->getPE(s("cpu")));
  EXPECT_EQ(fifo_.get_reader_pe(), d_->getPE(s("dsp")));
  // r has no interface ri; a process of no PE leads nowhere.
  EXPECT_EQ(fifo_.get_reader_interface(), nullptr);
  // Only the process name changes and wi stays stored, but the interface is searched within the
  // process, so it can no longer be found either.
  fifo_.set_src(s("ghost"));
  EXPECT_EQ(fifo_.get_writer_proc(), nullptr);
  EXPECT_EQ(fifo_.get_writer_pe(), nullptr);
  EXPECT_EQ(fifo_.get_writer_interface(), nullptr);

  EXPECT_EQ(fifo_.get_SM(), nullptr);
  // The name is stored although no PE has such a memory, and the look-up then answers null.
  fifo_.set_SM(s("nomem"));
  EXPECT_EQ(fifo_.get_SM(), nullptr);
  fifo_.set_SM(s("shm"));
  EXPECT_EQ(text(fifo_.display_SM()), "shm");
  // get_SM returns the PE that holds the memory, not the memory itself: shm lies in dsp.
  EXPECT_EQ(fifo_.get_SM(), d_->getPE(s("dsp")));

  EXPECT_EQ(fifo_.set_name(s("g")), KIV_ERROR_NO_ERROR);
  EXPECT_EQ(text(fifo_element_->get_name()), "g");
}

// Memories on the writer bus that no FIFO channel uses as shared memory.
TEST_F(ChannelObjects, FreeSharedMemories) {
  // Without a writer bus the answer is an empty list and not null, so callers can ask for its
  // size. They own the list.
  kivList<char>* none = fifo_.display_available_SMs();
  EXPECT_EQ(none->kivListSize(), 0);
  delete none;
  ASSERT_EQ(d_->addBus(s("b"), s("AMBA"), s("AHB")), 0);
  ASSERT_EQ(d_->getPE(s("cpu"))->addMem(s("m2")), 0);
  ASSERT_EQ(d_->getPE(s("dsp"))->addMem(s("m3")), 0);
  bus* b = d_->getBus(s("b"));
  vyt::addrtable* table = b->getTreeDS()->get_addrtable_idx(0);
  // The address table decides what can be offered. m3 and shm lie in dsp and m2 in cpu, while
  // ghost is in the table but belongs to no PE.
  for (const char* name : {"m3", "shm", "ghost", "m2"}) {
    vyt::mementry* entry = new vyt::mementry;
    entry->set_name(name);
    table->add_mementry_element(entry);
  }
  fifo_.set_writer_bus(s("b"));
  // Another FIFO uses m2, one names no memory.
  vyt::chfifo* other = new vyt::chfifo;
  other->set_memory_id("m2");
  d_->getTreeDS()->add_chfifo_element(other);
  vyt::chfifo* stray = new vyt::chfifo;
  stray->set_memory_id("ghost");
  d_->getTreeDS()->add_chfifo_element(stray);
  // The tree gets a copy because the fixture deletes its own element. The copy is the third FIFO,
  // index 2, and names no memory yet.
  d_->getTreeDS()->add_chfifo_element(new vyt::chfifo(fifo_element_));
  kivList<pe>* free_pes = fifo_.get_available_SMs();
  // Of the four entries m2 is in use and ghost has no PE, which leaves m3 and shm. Both lie in
  // dsp, so dsp appears twice: the list has one entry per free memory, without removing
  // duplicates.
  ASSERT_EQ(free_pes->kivListSize(), 2);
  EXPECT_EQ(free_pes->get(0), d_->getPE(s("dsp")));
  EXPECT_EQ(free_pes->get(1), d_->getPE(s("dsp")));
  // Deletes the list only; the PEs in it still belong to the design and are used again below.
  delete free_pes;
  kivList<char>* free_names = fifo_.display_available_SMs();
  ASSERT_EQ(free_names->kivListSize(), 2);
  // The names are those of the PEs, not of the memories.
  EXPECT_EQ(text(free_names->get(0)), "dsp");
  delete free_names;
  // The memory a channel uses is taken for that channel too.
  d_->getTreeDS()->get_chfifo_idx(2)->set_memory_id("shm");
  free_names = fifo_.display_available_SMs();
  ASSERT_EQ(free_names->kivListSize(), 1);
  delete free_names;
}

// The size of a FIFO mapped to a transducer goes to its partition there.
TEST_F(ChannelObjects, FifoSizeReachesTheTransducerPartition) {
  ASSERT_EQ(d_->addTX(s("t")), 0);
  vyt::txfifo* txfifo = d_->getTX(s("t"))->getTreeDS()->get_txfifo_idx(0);
  // The partition of channel f is at index 1, behind one of another name, so that a resize which
  // took the first partition would be noticed.
  for (const char* name : {"other", "f"}) put_partition(txfifo, name, "5");
  // The route lists two transducers, but the design holds only t. The size must still reach t.
  put_route("r1")->set_txs("t t2");
  fifo_.set_route(s("r1"));

  // Not mapped to a transducer: only the channel's size.
  EXPECT_EQ(fifo_.set_size(s("20")), KIV_ERROR_NO_ERROR);
  EXPECT_EQ(text(fifo_.get_size()), "20");
  EXPECT_EQ(text(txfifo->get_partition_idx(1)->get_size()), "5");
  int mapping = KIV_FIFO_MAPPING_TRANSDUCER;
  // From here on set_size also follows the route to its transducer and changes the partition that
  // carries the channel's name.
  fifo_.set_mapping_type(&mapping);
  EXPECT_EQ(fifo_.set_size(s("30")), KIV_ERROR_NO_ERROR);
  EXPECT_EQ(text(txfifo->get_partition_idx(1)->get_size()), "30");
  EXPECT_EQ(text(txfifo->get_partition_idx(0)->get_size()), "5");
  // The total is the sum of the partitions: 5 for other and 30 for f.
  EXPECT_EQ(d_->getTX(s("t"))->get_fifo_size(), 35);
  // Two route names name no route: the partition stays.
  fifo_.set_route(s("r1 r2"));
  // The route text is looked up as one name, and no route is called "r1 r2". The channel takes 8
  // while its partition keeps 30.
  fifo_.set_size(s("8"));
  EXPECT_EQ(text(fifo_.get_size()), "8");
  EXPECT_EQ(text(txfifo->get_partition_idx(1)->get_size()), "30");
}

// A transducer's partitions: resizing one keeps the FIFO the sum of them.
TEST_F(ChannelObjects, TransducerPartitions) {
  ASSERT_EQ(d_->addTX(s("t")), 0);
  tx* t = d_->getTX(s("t"));
  vyt::txfifo* txfifo = t->getTreeDS()->get_txfifo_idx(0);
  // Starts at the sum of the two sized partitions, 256 and 256. Partition c is given no size at
  // all.
  txfifo->set_size("512");
  for (const char* name : {"a", "b", "c"}) {
    put_partition(txfifo, name, std::string(name) != "c" ? "256" : nullptr);
  }
  kivList<partn>* parts = t->getPartitions();
  ASSERT_EQ(parts->kivListSize(), 3);
  EXPECT_EQ(text(parts->get(1)->get_name()), "b");
  // The FIFO follows the resize: 128 and 256 make 384.
  parts->get(0)->set_size(s("128"));
  EXPECT_EQ(text(parts->get(0)->get_size()), "128");
  EXPECT_EQ(text(txfifo->get_size()), "384");
  // A partition without size changes nothing.
  parts->get(2)->set_size(s("64"));
  EXPECT_EQ(parts->get(2)->get_size(), nullptr);
  EXPECT_EQ(text(txfifo->get_size()), "384");
  // Deleting the list does not delete its items, so each partition object goes first.
  for (int i = 0; i < parts->kivListSize(); ++i) delete parts->get(i);
  delete parts;
  partn bare;
  // An object without an element ignores the size instead of failing.
  bare.set_size(s("1"));
  EXPECT_EQ(bare.get_name(), nullptr);
}

// A design that names the channel c1 everywhere a rename reaches, and m
// where a memory channel's rename reaches.
class ChannelRename : public ChannelObjects {
 protected:
  void SetUp() override {
    ChannelObjects::SetUp();
    ASSERT_EQ(d_->addBus(s("b"), s("AMBA"), s("AHB")), 0);
    ASSERT_EQ(d_->addTX(s("t")), 0);
    // c1 is anchored at both of its processes. m has an anchor only at w, because its other end is
    // a memory, which refers to the channel through a port.
    d_->getProc(s("w"))->addAnchor(s("c1"), s("p2p"));
    d_->getProc(s("r"))->addAnchor(s("c1"), s("p2p"));
    d_->getProc(s("w"))->addAnchor(s("m"), s("RW"));
    vyt::port* memory_port = new vyt::port;
    memory_port->set_anchor("m");
    d_->getPE(s("dsp"))->find_memory("shm")->add_port_element(memory_port);
    vyt::tx* t = d_->getTX(s("t"))->getTreeDS();
    // The neighbours c0 and c3 show that a rename replaces one name in the list and keeps the
    // others in their places.
    t->set_chlist("c0 c1 c3 m");
    // c1 has two partitions, so a rename that stopped at the first match would leave the last one
    // behind.
    for (const char* name : {"c1", "m", "c1"}) put_partition(t->get_txfifo_idx(0), name, nullptr);
    vyt::bus* b = d_->getBus(s("b"))->getTreeDS();
    vyt::syncentry* sync = new vyt::syncentry;
    sync->set_chname("c1 c4");
    b->get_synctable_idx(0)->add_syncentry_element(sync);
    vyt::addrtable* addr = b->get_addrtable_idx(0);
    // Both names go into each of these three tables. That shows which tables a rename covers for
    // each kind of channel, and that it leaves the other name alone.
    for (const char* name : {"c1", "m"}) {
      vyt::chp2pentry* p2p = new vyt::chp2pentry;
      p2p->set_name(name);
      addr->add_chp2pentry_element(p2p);
      vyt::chmementry* mem = new vyt::chmementry;
      mem->set_name(name);
      addr->add_chmementry_element(mem);
      vyt::pktentry* pkt = new vyt::pktentry;
      pkt->set_chname(name);
      b->get_pkttable_idx(0)->add_pktentry_element(pkt);
    }
    vyt::chfifoentry* fifo = new vyt::chfifoentry;
    // A FIFO entry that happens to be called c1. Neither rename tested below may touch it.
    fifo->set_name("c1");
    addr->add_chfifoentry_element(fifo);
    // A FIFO channel f and the half x_B of a pair, between processes of
    // their own.
    ASSERT_EQ(d_->addPE(s("aux"), s("ARM")), 0);
    ASSERT_EQ(d_->getPE(s("aux"))->addProc(s("a1")), 0);
    ASSERT_EQ(d_->getPE(s("aux"))->addProc(s("a2")), 0);
    ASSERT_EQ(d_->addChfifo(s("f"), s("aux"), s("a1"), s("aux"), s("a2")), 0);
    ASSERT_EQ(d_->addChp2p(s("x_B"), s("aux"), s("a1"), s("aux"), s("a2"), s("UNIDIRECTIONAL")), 0);
  }
  // Every name the rename may touch, in a fixed order.
  std::vector<std::string> names_in_design() {
    // The expected lists below depend on this order: the anchor of r, the memory port, the channel
    // list, three partitions, the synchronisation entry, then the address and packet entries for
    // each name, and the FIFO entry last.
    std::vector<std::string> out;
    kivList<char>* anchors = d_->getProc(s("r"))->getAnchorList();
    for (int i = 0; anchors != nullptr && i < anchors->kivListSize(); ++i) {
      out.push_back(text(anchors->get(i)));
      // The list and the strings in it belong to the caller. The strings are arrays, hence
      // delete[].
      delete[] anchors->get(i);
    }
    delete anchors;
    out.push_back(text(d_->getPE(s("dsp"))->find_memory("shm")->get_port_idx(0)->get_anchor()));
    vyt::tx* t = d_->getTX(s("t"))->getTreeDS();
    out.push_back(text(t->get_chlist()));
    for (int i = 0; vyt::partition* part = t->get_txfifo_idx(0)->get_partition_idx(i); ++i) {
      out.push_back(text(part->get_channels()));
    }
    vyt::bus* b = d_->getBus(s("b"))->getTreeDS();
    out.push_back(text(b->get_synctable_idx(0)->get_syncentry_idx(0)->get_chname()));
    vyt::addrtable* addr = b->get_addrtable_idx(0);
    // Entries are read in groups of three, point-to-point, memory, packet: first the group added
    // as c1, then the one added as m.
    for (int i = 0; i < 2; ++i) {
      out.push_back(text(addr->get_chp2pentry_idx(i)->get_name()));
      out.push_back(text(addr->get_chmementry_idx(i)->get_name()));
      out.push_back(text(b->get_pkttable_idx(0)->get_pktentry_idx(i)->get_chname()));
    }
    out.push_back(text(addr->get_chfifoentry_idx(0)->get_name()));
    return out;
  }
};

TEST_F(ChannelRename, PointToPointEverywhere) {
  // The rename also reaches the memory entry called c1, so the whole first group reads c2. The
  // group of m and the FIFO entry stay.
  p2p_.set_name(s("c2"));
  EXPECT_EQ(text(p2p_.get_name()), "c2");
  EXPECT_EQ(names_in_design(),
            (std::vector<std::string>{"c2", "m", "c0 c2 c3 m", "c2", "m", "c2", "c2 c4", "c2", "c2",
                                      "c2", "m", "m", "m", "c1"}));
  // The writer's anchor moved with its type.
  char* type = d_->getProc(s("w"))->getAnchorType(s("c2"));
  EXPECT_EQ(text(type), "p2p");
  delete[] type;
}

TEST_F(ChannelRename, MemoryChannelLeavesSynchronisation) {
  // Only the memory and packet entries of the second group become m2. The point-to-point entry
  // called m keeps its name, as does the synchronisation entry.
  mem_.set_name(s("m2"));
  EXPECT_EQ(text(mem_.get_name()), "m2");
  EXPECT_EQ(names_in_design(),
            (std::vector<std::string>{"c1", "m2", "c0 c1 c3 m2", "c1", "m2", "c1", "c1 c4", "c1",
                                      "c1", "c1", "m", "m2", "m2", "c1"}));
  EXPECT_TRUE(d_->getProc(s("w"))->hasAnchor("m2"));
}

TEST_F(ChannelRename, RefusedNamesChangeNothing) {
  const std::vector<std::string> before = names_in_design();
  struct Case {
    const char* name;
    int code;
  };
  // The last two cases are clashes: f is a FIFO, so names are compared across kinds, and x is
  // refused because x_B already exists as half of a pair.
  for (const Case& c : {Case{"9lives", KIV_ERROR_INVALID_CH_NAME}, Case{"a b", KIV_ERROR_INVALID_ARG},
                        Case{"", KIV_ERROR_INVALID_ARG}, Case{"f", KIV_ERROR_EXIST_CH},
                        Case{"x", KIV_ERROR_EXIST_CH}}) {
    // Clears earlier messages, so that the first message read belongs to this case. It is read
    // before the memory channel is tried, which may add its own.
    d_->errhandler->init();
    p2p_.set_name(s(c.name));
    EXPECT_EQ(first_message(), message_of(c.code)) << c.name;
    EXPECT_EQ(text(p2p_.get_name()), "c1") << c.name;
    mem_.set_name(s(c.name));
    EXPECT_EQ(text(mem_.get_name()), "m") << c.name;
  }
  d_->errhandler->init();
  p2p_.set_name(s("a b"));
  kivList<char>* msg = d_->getErrorMsg();
  // The general message for the code comes first, and this detail follows at index 1.
  EXPECT_EQ(text(msg->get(1)), "Invalid channel name \"a b\": not a C identifier");
  EXPECT_EQ(names_in_design(), before);
  // The same name, and a name without a design, need no check.
  d_->errhandler->init();
  p2p_.set_name(s("c1"));
  EXPECT_EQ(first_message(), "");
  chp2p alone(p2p_);
  // Without a parent there is nothing to search for clashes or to update. Only the element
  // changes, and p2p_ shares it.
  alone.setParent(nullptr);
  alone.set_name(s("c9"));
  EXPECT_EQ(text(p2p_element_->get_name()), "c9");
}

// Each form by object does what the form by name does with its name.
TEST_F(ChannelObjects, BusTableFormsByObject) {
  ASSERT_EQ(d_->addBus(s("b"), s("AMBA"), s("AHB")), 0);
  bus* b = d_->getBus(s("b"));
  // The design's own channels of the fixture's names.
  ASSERT_EQ(d_->addChp2p(s("c1"), s("cpu"), s("w"), s("dsp"), s("r"), s("UNIDIRECTIONAL")), 0);
  ASSERT_EQ(d_->addChfifo(s("f"), s("cpu"), s("w"), s("dsp"), s("r")), 0);
  ASSERT_EQ(d_->addChmem(s("m"), s("cpu"), s("w"), s("dsp"), s("shm"), s("RD")), 0);

  // Entries are found by the channel's name, so the fixture's objects stand for the design's
  // channels here although they wrap other elements.
  EXPECT_TRUE(b->addSyncEntry(&p2p_, s("I"), s("R")));
  EXPECT_TRUE(b->addSyncEntry(&fifo_, s("I"), s("R2")));
  EXPECT_EQ(text(b->getSyncType(s("c1"))), text(b->getSyncType(s("f"))));
  EXPECT_TRUE(b->delSyncEntry(&fifo_, s("I"), s("R2")));
  EXPECT_TRUE(b->delSyncEntry(&p2p_, s("I"), s("R")));
  // No synchronisation entry was added for m, so there is nothing to delete and the answer is
  // false.
  EXPECT_FALSE(b->delSyncEntry(&mem_, s("I"), s("R")));

  EXPECT_TRUE(b->addPktEntry(&mem_, nullptr, nullptr));
  EXPECT_TRUE(b->delPktEntry(&mem_));
  // No packet entry was added for c1 or f by name, yet both deletions succeed. An earlier call
  // must have written them, and deleting the synchronisation entries did not take them away. The
  // second attempt for c1 finds nothing.
  EXPECT_TRUE(b->delPktEntry(&p2p_));
  EXPECT_TRUE(b->delPktEntry(&fifo_));
  EXPECT_FALSE(b->delPktEntry(&p2p_));

  EXPECT_TRUE(b->addChmemEntry(s("w"), s("shm"), &mem_));
  // The same entry is refused a second time.
  EXPECT_FALSE(b->addChmemEntry(s("w"), s("shm"), &mem_));
  vyt::addrtable* table = b->getTreeDS()->get_addrtable_idx(0);
  EXPECT_EQ(text(table->get_chmementry_idx(0)->get_name()), "m");
  // The kind of the named channel decides the table: c1 gets a point-to-point entry and f a FIFO
  // entry.
  EXPECT_EQ(b->setAddress(s("c1"), s("w"), s("r"), s("w"), 1), 0);
  EXPECT_EQ(b->setAddress(s("f"), s("w"), s("r"), s("w"), 1), 0);
  EXPECT_NE(table->get_chp2pentry_idx(0), nullptr);
  EXPECT_NE(table->get_chfifoentry_idx(0), nullptr);
  EXPECT_TRUE(b->delChp2pEntry(&p2p_));
  EXPECT_TRUE(b->delChfifoEntry(&fifo_));
  EXPECT_EQ(table->get_chp2pentry_idx(0), nullptr);
  EXPECT_EQ(table->get_chfifoentry_idx(0), nullptr);

  // Typed null pointers select the forms by object, which answer false instead of failing.
  chp2p* none = nullptr;
  chmem* no_mem = nullptr;
  EXPECT_FALSE(b->delChp2pEntry(none));
  EXPECT_FALSE(b->addChmemEntry(s("w"), s("shm"), no_mem));
}

}  // namespace
