// Checks the design element classes as a whole against a hand-written design
// file in canonical writer form (tests/data/design/canonical.vyt): the same
// design is built here through the set and add functions, and the writer must
// reproduce the file byte for byte. The file holds every element kind with
// every attribute set, so a wrong tag, attribute spelling, attribute order or
// child order in any class shows up as a difference.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "design_elements.h"
#include "reader_test_support.h"

namespace {

// Adds a child and expects the parent to take it.
#define ADD_CHILD(parent, kind, child) \
  EXPECT_TRUE((parent)->add_##kind##_element(child)) << #kind " refused"

// The std::string around KIV_TEST_DATA makes the + a string concatenation; two plain character
// arrays could not be added.
std::string canonical_path() {
  return std::string(KIV_TEST_DATA) + "/design/canonical.vyt";
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.good()) << "cannot open " << path;
  return std::string(std::istreambuf_iterator<char>(in),
                     std::istreambuf_iterator<char>());
}

using kiv_test::written;

// What do_check prints on standard output.
std::string dumped(const std::function<void()>& dump) {
  // Google Test allows one stdout capture at a time, so `dump` must not start one itself, and each
  // capture has to be ended before the next. A dump that throws would leave this one open.
  testing::internal::CaptureStdout();
  dump();
  // Text printed through stdio may still sit in the stream's buffer; the flush moves it into the
  // capture before the capture is read back.
  fflush(stdout);
  return testing::internal::GetCapturedStdout();
}

// Compares two texts and, on a difference, names the first line that differs
// so that a failure points at the element concerned.
void expect_same_text(const std::string& expected, const std::string& actual) {
  // Identical texts leave here, so every path below ends in a recorded failure.
  if (expected == actual) return;
  std::istringstream want(expected);
  std::istringstream got(actual);
  std::string want_line;
  std::string got_line;
  int line = 0;
  while (true) {
    ++line;
    // Both streams are read before either result is tested, which keeps them on the same line
    // number. A failed getline can leave the previous line in its string, so whether a line was
    // read is kept in a flag of its own and not judged from the string.
    bool have_want = static_cast<bool>(std::getline(want, want_line));
    bool have_got = static_cast<bool>(std::getline(got, got_line));
    if (!have_want && !have_got) break;
    if (have_want != have_got || want_line != got_line) {
      ADD_FAILURE() << "first difference at line " << line << "\n  expected: "
                    << (have_want ? want_line : "<end of text>")
                    << "\n  actual:   " << (have_got ? got_line : "<end of text>");
      return;
    }
  }
  // Reached when every line agreed though the whole texts did not. getline returns the same line
  // for "x\n" and for "x", so a newline at the very end is the one difference the loop cannot see.
  ADD_FAILURE() << "texts differ only in their final newline";
}

// ---------------------------------------------------------------------------
// Builders for the small, repeated leaf elements of the canonical design.

vyt::var* make_var(const char* name, const char* type, const char* offset,
                   const char* size) {
  // The builders return a bare pointer from new and keep no record of it, so the caller has to
  // hand it to a parent with ADD_CHILD. Attribute values are passed as text even when they are
  // numbers, which lets a spelling such as 0x10000fff or 0 come out exactly as it went in.
  auto* v = new vyt::var();
  v->set_name(name);
  v->set_type(type);
  v->set_offset(offset);
  v->set_size(size);
  return v;
}

vyt::port* make_port(const char* anchor, const char* type) {
  auto* p = new vyt::port();
  p->set_anchor(anchor);
  p->set_type(type);
  return p;
}

vyt::prioentry* make_prioentry(const char* procname, const char* prionumber) {
  auto* p = new vyt::prioentry();
  p->set_procname(procname);
  p->set_prionumber(prionumber);
  return p;
}

// All four arguments have the same type, so swapping two of them still compiles. The mistake shows
// up as a differing line in WriterReproducesCanonicalFile.
vyt::rtos* make_rtos(const char* name, const char* type, const char* policy,
                     const char* timeslice) {
  auto* r = new vyt::rtos();
  r->set_name(name);
  r->set_type(type);
  r->set_schedpolicy(policy);
  r->set_timeslice(timeslice);
  return r;
}

// An interface whose name and function names all start with `prefix`.
vyt::interface* make_interface(const std::string& prefix, const char* type) {
  // Each c_str() points into a temporary string that is gone at the end of its statement, so the
  // setters must take the text and not keep the pointer. The prefix "prod" gives prod_if,
  // prod_send, prod_nb_write and so on; the channels built further down name prod_if, log_if and
  // cons_if as literals, so a changed prefix has to be changed there too.
  auto* i = new vyt::interface();
  i->set_name((prefix + "_if").c_str());
  i->set_type(type);
  i->set_send((prefix + "_send").c_str());
  i->set_receive((prefix + "_receive").c_str());
  i->set_read((prefix + "_read").c_str());
  i->set_write((prefix + "_write").c_str());
  i->set_nonblocking_write((prefix + "_nb_write").c_str());
  i->set_blocking_write((prefix + "_b_write").c_str());
  i->set_nonblocking_read((prefix + "_nb_read").c_str());
  i->set_blocking_read((prefix + "_b_read").c_str());
  return i;
}

// Size and address range are independent texts and nothing here derives one from the other. The
// callers keep them consistent with an inclusive upper address: 0x10000000 to 0x10000fff is 0x1000
// bytes, given as 4096, and 0x70000000 to 0x700001ff is 512.
vyt::memory* make_memory(const char* name, const char* size,
                         const char* location, const char* lowaddr,
                         const char* highaddr) {
  auto* m = new vyt::memory();
  m->set_name(name);
  m->set_size(size);
  m->set_location(location);
  m->set_lowaddr(lowaddr);
  m->set_highaddr(highaddr);
  return m;
}

// Any of the nine bit-field kinds.
template <class Bits>
Bits* make_bits(const char* lsb, const char* msb) {
  // Bits appears in the return type alone and cannot be deduced, so a call has to name it, as in
  // make_bits<vyt::addrbits>("0", "3"). The low bit comes first here, while do_check prints msb
  // before lsb.
  auto* b = new Bits();
  b->set_lsb(lsb);
  b->set_msb(msb);
  return b;
}

// CHP2PENTRY, CHFIFOENTRY and CHMEMENTRY share their attributes.
template <class Entry>
Entry* make_pair_entry(const char* name, const char* lowaddr,
                       const char* highaddr, const char* pair) {
  // The entry kind must be named at the call, since no argument carries it. `pair` holds two names
  // in one string with a blank between them, for instance "producer consumer".
  auto* e = new Entry();
  e->set_name(name);
  e->set_lowaddr(lowaddr);
  e->set_highaddr(highaddr);
  e->set_pair(pair);
  return e;
}

// MEMENTRY and TXENTRY share their attributes.
template <class Entry>
Entry* make_range_entry(const char* name, const char* lowaddr,
                        const char* highaddr) {
  auto* e = new Entry();
  e->set_name(name);
  e->set_lowaddr(lowaddr);
  e->set_highaddr(highaddr);
  return e;
}

vyt::arbprio* make_arbprio(const char* pename, const char* prionumber) {
  auto* a = new vyt::arbprio();
  a->set_pename(pename);
  a->set_prionumber(prionumber);
  return a;
}

vyt::conn* make_conn(const char* pe, const char* bus, const char* role,
                     const char* port) {
  auto* c = new vyt::conn();
  c->set_pe(pe);
  c->set_bus(bus);
  c->set_perole(role);
  c->set_port(port);
  return c;
}

// `busses` can carry several names in one string, separated by blanks: the route from cpu0 to cpu1
// passes "bus_main bus_io". The string is stored as a single attribute and is not split here.
vyt::route* make_route(const char* name, const char* srcpe, const char* destpe,
                       const char* busses, const char* txs,
                       const char* memory) {
  auto* r = new vyt::route();
  r->set_name(name);
  r->set_srcpe(srcpe);
  r->set_destpe(destpe);
  r->set_busses(busses);
  r->set_txs(txs);
  r->set_memory(memory);
  return r;
}

vyt::partition* make_partition(const char* channels, const char* size) {
  auto* p = new vyt::partition();
  p->set_channels(channels);
  p->set_size(size);
  return p;
}

// ---------------------------------------------------------------------------
// The canonical design, element by element as in the file.

vyt::pe* build_cpu0() {
  // This has to stay the first PE added to the design, because the cursor test fetches it with
  // get_pe_idx(0) and expects its first leaf to be "producer".
  auto* cpu0 = new vyt::pe();
  cpu0->set_name("cpu0");
  cpu0->set_category("PROCESSOR");
  cpu0->set_type("ARM926");
  cpu0->set_ismem("0");
  cpu0->set_implementation_type("SOFT_CORE");
  cpu0->set_synthesis_tool("synth_cpu0");
  cpu0->set_ipname("arm926_ip");
  cpu0->set_synth_opt("-speed");
  cpu0->set_icachesize("16384");
  cpu0->set_dcachesize("8192");
  cpu0->set_debug("YES");
  cpu0->set_xpos("40");
  cpu0->set_ypos("60");

  // Added out of file order: the writer groups children by kind.
  ADD_CHILD(cpu0, prioentry, make_prioentry("producer", "2"));

  // The two variables lie end to end: sample_buf takes bytes 0 to 1023 and sample_count the 4
  // bytes from 1024, which leaves the rest of the 4096 unused.
  auto* scratch = make_memory("cpu0_scratch", "4096", "INTERNAL", "0x10000000",
                              "0x10000fff");
  // The port goes in before the variables here, while build_mem0 adds its variable first. Grouping
  // by kind inside a memory is thus tried with both orders.
  ADD_CHILD(scratch, port, make_port("ch_scratch", "RW"));
  ADD_CHILD(scratch, var, make_var("sample_buf", "int", "0", "1024"));
  ADD_CHILD(scratch, var, make_var("sample_count", "unsigned", "1024", "4"));
  ADD_CHILD(cpu0, memory, scratch);

  ADD_CHILD(cpu0, rtos, make_rtos("rtos_cpu0", "TINYKERNEL", "PRIORITY", "5000"));

  auto* producer = new vyt::leaf();
  producer->set_name("producer");
  producer->set_category("SW");
  producer->set_cfiles("producer.c sample_io.c");
  producer->set_hfiles("producer.h");
  producer->set_vfiles("producer_tb.v");
  producer->set_prgdatasize("2048");
  producer->set_stacksize("1024");
  producer->set_heapsize("512");
  producer->set_copts("-O2 -Wall");
  producer->set_lopts("-lm");
  producer->set_aopts("-g");
  // The interface is added ahead of the ports, and the logger below does it the other way round,
  // so the writer cannot pass by simply following the order of the calls.
  ADD_CHILD(producer, interface, make_interface("prod", "Send"));
  ADD_CHILD(producer, port, make_port("ch_data_F", "S"));
  ADD_CHILD(producer, port, make_port("fifo_stream", "WR"));
  ADD_CHILD(cpu0, leaf, producer);

  auto* logger = new vyt::leaf();
  logger->set_name("logger");
  logger->set_category("SW");
  logger->set_cfiles("logger.c");
  logger->set_hfiles("logger.h");
  logger->set_vfiles("logger_tb.v");
  logger->set_prgdatasize("1536");
  logger->set_stacksize("768");
  logger->set_heapsize("256");
  logger->set_copts("-O1");
  logger->set_lopts("-lc");
  logger->set_aopts("-W");
  ADD_CHILD(logger, port, make_port("ch_log_W", "WR"));
  ADD_CHILD(logger, interface, make_interface("log", "Send/Receive"));
  ADD_CHILD(cpu0, leaf, logger);

  // The second entry comes long after the first, with other kinds added in between. Within one
  // kind the order of adding still counts: producer must be written before logger.
  ADD_CHILD(cpu0, prioentry, make_prioentry("logger", "5"));
  return cpu0;
}

// Built apart from cpu1 because it is a subtree of its own, with a memory, two channels, a leaf
// and a nested hier. It covers channels that hang below a hier and not below the design.
vyt::hier* build_filter_stage() {
  auto* stage = new vyt::hier();
  stage->set_name("filter_stage");
  stage->set_compostype("PIPELINE");

  ADD_CHILD(stage, memory, make_memory("filter_mem", "512", "INTERNAL",
                                       "0x70000000", "0x700001ff"));

  // Processes, interfaces and routes are referred to by plain text. Adding the channel does not
  // need the named objects to exist: build_canonical_design adds no route called route_local_cpu1,
  // and filter_a is created further down in this function.
  auto* filter_in = new vyt::chp2p();
  filter_in->set_name("ch_filter_in");
  filter_in->set_proc1("consumer");
  filter_in->set_interface1("cons_if");
  filter_in->set_proc2("filter_a");
  filter_in->set_interface2("filt_if");
  filter_in->set_type("UNIDIRECTIONAL");
  filter_in->set_routes("route_local_cpu1");
  ADD_CHILD(stage, chp2p, filter_in);

  // The range 0x70000000 to 0x7000007f is 128 bytes, the first quarter of the 512 bytes of
  // filter_mem.
  auto* filter_mem_r = new vyt::chmem();
  filter_mem_r->set_name("ch_filter_mem_R");
  filter_mem_r->set_proc1("filter_a");
  filter_mem_r->set_interface1("filt_if");
  filter_mem_r->set_memory("filter_mem");
  filter_mem_r->set_type("RD");
  filter_mem_r->set_routes("route_local_cpu1");
  filter_mem_r->set_lowaddr("0x70000000");
  filter_mem_r->set_highaddr("0x7000007f");
  ADD_CHILD(stage, chmem, filter_mem_r);

  auto* filter_a = new vyt::leaf();
  filter_a->set_name("filter_a");
  filter_a->set_category("HW");
  filter_a->set_cfiles("filter_a.c");
  filter_a->set_hfiles("filter_a.h");
  filter_a->set_vfiles("filter_a.v");
  filter_a->set_prgdatasize("128");
  filter_a->set_stacksize("64");
  filter_a->set_heapsize("32");
  filter_a->set_copts("-O3");
  filter_a->set_lopts("-lfilt");
  filter_a->set_aopts("-mcpu=arm7");
  ADD_CHILD(stage, leaf, filter_a);

  // A hier inside a hier makes the writer and the copy constructor recurse into their own kind.
  // This one has no children, so it also covers the end of that recursion.
  auto* core = new vyt::hier();
  core->set_name("filter_core");
  core->set_compostype("PARALLEL");
  ADD_CHILD(stage, hier, core);
  return stage;
}

vyt::pe* build_cpu1() {
  auto* cpu1 = new vyt::pe();
  cpu1->set_name("cpu1");
  cpu1->set_category("PROCESSOR");
  cpu1->set_type("ARM7");
  cpu1->set_ismem("0");
  cpu1->set_implementation_type("HARD_CORE");
  cpu1->set_synthesis_tool("synth_cpu1");
  cpu1->set_ipname("arm7tdmi_ip");
  cpu1->set_synth_opt("-area");
  cpu1->set_icachesize("4096");
  cpu1->set_dcachesize("2048");
  cpu1->set_debug("NO");
  cpu1->set_xpos("320");
  cpu1->set_ypos("60");

  ADD_CHILD(cpu1, rtos, make_rtos("rtos_cpu1", "SMALLKERNEL", "RR", "10000"));

  auto* consumer = new vyt::leaf();
  consumer->set_name("consumer");
  consumer->set_category("SW");
  consumer->set_cfiles("consumer.c");
  consumer->set_hfiles("consumer.h");
  consumer->set_vfiles("consumer_tb.v");
  consumer->set_prgdatasize("4096");
  consumer->set_stacksize("2048");
  consumer->set_heapsize("1024");
  consumer->set_copts("-Os");
  consumer->set_lopts("-lcons");
  consumer->set_aopts("-mthumb");
  ADD_CHILD(consumer, port, make_port("ch_data_F", "R"));
  ADD_CHILD(consumer, port, make_port("fifo_stream", "RD"));
  ADD_CHILD(consumer, interface, make_interface("cons", "Receive"));
  ADD_CHILD(cpu1, leaf, consumer);

  ADD_CHILD(cpu1, hier, build_filter_stage());
  ADD_CHILD(cpu1, prioentry, make_prioentry("consumer", "1"));
  return cpu1;
}

// This PE is at index 2, and the "memory PE" case of DebugDumpOfSubtrees spells out all its
// attributes and children. A value changed here has to be changed in that case as well as in
// canonical.vyt.
vyt::pe* build_mem0() {
  auto* mem0 = new vyt::pe();
  mem0->set_name("mem0");
  mem0->set_category("MEMORY");
  mem0->set_type("SRAM_64K");
  mem0->set_ismem("1");
  mem0->set_implementation_type("ASIC");
  mem0->set_synthesis_tool("synth_mem0");
  mem0->set_ipname("sram64k_ip");
  mem0->set_synth_opt("-power");
  mem0->set_icachesize("0");
  mem0->set_dcachesize("0");
  mem0->set_debug("NO");
  mem0->set_xpos("200");
  mem0->set_ypos("240");

  auto* main_mem = make_memory("main_mem", "65536", "EXTERNAL", "0x40000000",
                               "0x4000ffff");
  // Offset 256 and size 256 from the base 0x40000000 give 0x40000100 to 0x400001ff. Those are the
  // addresses that the channel ch_log_W and its address table entry carry, so the three places
  // change together.
  ADD_CHILD(main_mem, var, make_var("log_buffer", "char", "256", "256"));
  ADD_CHILD(main_mem, port, make_port("ch_log_W", "WR"));
  ADD_CHILD(mem0, memory, main_mem);
  return mem0;
}

// Gives every bit-field kind at least one child. Together the fields cover bits 0 to 47 without a
// gap or overlap, from the address in 0 to 7 up to the offset in 32 to 47. The address 0x50000010
// is the start of the bridge's range in the table of bus_main, 0x50000000, plus the offset of 16.
vyt::txreq* build_send_request() {
  auto* req = new vyt::txreq();
  req->set_name("bridge0_if1_req_producer_bridge0_if2_SEND");
  req->set_type("SEND");
  req->set_srcprocs("producer");
  req->set_destprocs("bridge0_if2");
  req->set_routes("route_cpu0_cpu1");
  req->set_txrole("S");
  req->set_storagesize("4");
  req->set_pktsize("64");
  req->set_bufsize("256");
  req->set_offset("16");
  req->set_place("LOCAL");
  req->set_addr("0x50000010");

  // Added in reverse kind order: the writer groups them by kind.
  ADD_CHILD(req, offsetbits, make_bits<vyt::offsetbits>("32", "47"));
  ADD_CHILD(req, txrolebits, make_bits<vyt::txrolebits>("30", "31"));
  ADD_CHILD(req, prioritybits, make_bits<vyt::prioritybits>("28", "29"));
  ADD_CHILD(req, typebits, make_bits<vyt::typebits>("26", "27"));
  ADD_CHILD(req, pktsizebits, make_bits<vyt::pktsizebits>("18", "25"));
  ADD_CHILD(req, routebits, make_bits<vyt::routebits>("16", "17"));
  ADD_CHILD(req, destbits, make_bits<vyt::destbits>("12", "15"));
  ADD_CHILD(req, sourcebits, make_bits<vyt::sourcebits>("8", "11"));
  // The two addrbits are not reversed like the kinds around them. The writer keeps the order of
  // adding within a kind, so 0 to 3 must go in before 4 to 7.
  ADD_CHILD(req, addrbits, make_bits<vyt::addrbits>("0", "3"));
  ADD_CHILD(req, addrbits, make_bits<vyt::addrbits>("4", "7"));
  return req;
}

// The counterpart with a single bit field, so that the kinds without a child are seen to write
// nothing. Its pktsizebits span 24 bits, 8 to 31, against 8 bits in the send request.
vyt::txreq* build_receive_request() {
  auto* req = new vyt::txreq();
  req->set_name("bridge0_if2_req_bridge0_if1_consumer_RECV");
  req->set_type("RECV");
  req->set_srcprocs("bridge0_if1");
  req->set_destprocs("consumer");
  req->set_routes("route_cpu0_cpu1");
  req->set_txrole("M");
  req->set_storagesize("8");
  req->set_pktsize("32");
  req->set_bufsize("128");
  req->set_offset("0");
  req->set_place("REMOTE");
  req->set_addr("0x60000020");
  ADD_CHILD(req, pktsizebits, make_bits<vyt::pktsizebits>("8", "31"));
  return req;
}

vyt::tx* build_bridge0() {
  auto* bridge = new vyt::tx();
  bridge->set_name("bridge0");
  bridge->set_chlist("ch_data_F fifo_stream");
  bridge->set_xpos("120");
  bridge->set_ypos("80");

  auto* fifo = new vyt::txfifo();
  fifo->set_name("bridge0_fifo");
  fifo->set_size("512");
  fifo->set_partstyle("SPLIT");
  fifo->set_schedpolicy("FCFS");
  // The partitions of 256 each add up to the fifo's size of 512. The "TXFIFO with partitions" dump
  // expects them in this order.
  ADD_CHILD(fifo, partition, make_partition("ch_data_F", "256"));
  ADD_CHILD(fifo, partition, make_partition("fifo_stream", "256"));
  // Added before the interfaces: the writer puts interfaces first.
  ADD_CHILD(bridge, txfifo, fifo);

  // This interface must be added first. The cursor and dump tests reach the send request through
  // get_txif_idx(0), and the request under the second interface has neither the addrbits nor the
  // offsetbits they look at.
  auto* if1 = new vyt::txif();
  if1->set_name("bridge0_if1");
  if1->set_bus("bus_main");
  if1->set_arbpolicy("FCFS");
  ADD_CHILD(if1, txreq, build_send_request());
  ADD_CHILD(bridge, txif, if1);

  auto* if2 = new vyt::txif();
  if2->set_name("bridge0_if2");
  if2->set_bus("bus_io");
  if2->set_arbpolicy("ROUND ROBIN");
  ADD_CHILD(if2, txreq, build_receive_request());
  ADD_CHILD(bridge, txif, if2);
  return bridge;
}

// Added to the design before bus_io, since the dump test takes it with get_bus_idx(0). It has one
// table of each of the four kinds, and they hold all the entry kinds the canonical design uses.
vyt::bus* build_bus_main() {
  auto* bus = new vyt::bus();
  bus->set_name("bus_main");
  bus->set_category("AMBA");
  bus->set_type("AHB");
  bus->set_plot("TRUE");
  bus->set_parked_pe("cpu0");
  bus->set_xpos("200");
  bus->set_ypos("20");

  // Tables added in reverse kind order: the writer groups them by kind.
  auto* packets = new vyt::pkttable();
  auto* packet = new vyt::pktentry();
  packet->set_chname("ch_data_F");
  packet->set_pktsizing("COMPILE_TIME");
  packet->set_pktsize("64");
  packet->set_transfertype("BURST");
  ADD_CHILD(packets, pktentry, packet);
  ADD_CHILD(bus, pkttable, packets);

  // Entry kinds go in from last to first. The ranges for producer, ch_data_F and fifo_stream
  // adjoin, 256 bytes each: 0x20000000 to 0xff, 0x20000100 to 0x1ff and 0x20000200 to 0x2ff within
  // that block.
  auto* addresses = new vyt::addrtable();
  ADD_CHILD(addresses, txentry,
            make_range_entry<vyt::txentry>("bridge0 bridge0_if1", "0x50000000",
                                           "0x500000ff"));
  ADD_CHILD(addresses, mementry,
            make_range_entry<vyt::mementry>("main_mem", "0x40000000",
                                            "0x4000ffff"));
  // This range lies inside that of main_mem added just before, so entries of one table may
  // overlap.
  ADD_CHILD(addresses, chmementry,
            make_pair_entry<vyt::chmementry>("ch_log_W", "0x40000100",
                                             "0x400001ff", "logger main_mem"));
  ADD_CHILD(addresses, chfifoentry,
            make_pair_entry<vyt::chfifoentry>("fifo_stream", "0x20000200",
                                              "0x200002ff",
                                              "producer consumer"));
  ADD_CHILD(addresses, chp2pentry,
            make_pair_entry<vyt::chp2pentry>("ch_data_F", "0x20000100",
                                             "0x200001ff", "producer consumer"));
  auto* proc = new vyt::procentry();
  proc->set_name("producer");
  proc->set_enable("TRUE");
  proc->set_lowaddr("0x20000000");
  proc->set_highaddr("0x200000ff");
  ADD_CHILD(addresses, procentry, proc);
  ADD_CHILD(bus, addrtable, addresses);

  auto* arbitration = new vyt::arbitable();
  arbitration->set_policy("PRIO");
  ADD_CHILD(arbitration, arbprio, make_arbprio("cpu0", "1"));
  ADD_CHILD(arbitration, arbprio, make_arbprio("bridge0", "2"));
  ADD_CHILD(bus, arbitable, arbitration);

  auto* sync = new vyt::synctable();
  // Must remain the first syncentry: the dump test prints index 0 and lists these nine values. The
  // second entry differs in each attribute, so a value taken from the wrong entry would be
  // noticed.
  auto* data_sync = new vyt::syncentry();
  data_sync->set_syncid("0");
  data_sync->set_chname("ch_data_F fifo_stream");
  data_sync->set_initiator("producer");
  data_sync->set_resettor("bridge0_if1");
  data_sync->set_pollfreq("10");
  data_sync->set_type("INTERRUPT");
  data_sync->set_flaglocation("bridge0_if1");
  data_sync->set_sensitivity("POS_EDGE");
  data_sync->set_flagsetmethod("SIGNAL");
  ADD_CHILD(sync, syncentry, data_sync);
  auto* log_sync = new vyt::syncentry();
  log_sync->set_syncid("1");
  log_sync->set_chname("ch_log_W");
  log_sync->set_initiator("logger");
  log_sync->set_resettor("log_server");
  log_sync->set_pollfreq("250");
  log_sync->set_type("POLLING");
  log_sync->set_flaglocation("log_server");
  log_sync->set_sensitivity("LEVEL_HIGH");
  log_sync->set_flagsetmethod("POLLING");
  ADD_CHILD(sync, syncentry, log_sync);
  ADD_CHILD(bus, synctable, sync);
  return bus;
}

// Has an arbitration table and none of the other three, which checks that a bus writes nothing for
// a kind it lacks. Policies are free text: "RR" stands here, while the bridge interface on this
// bus has "ROUND ROBIN".
vyt::bus* build_bus_io() {
  auto* bus = new vyt::bus();
  bus->set_name("bus_io");
  bus->set_category("AMBA");
  bus->set_type("APB");
  bus->set_plot("FALSE");
  bus->set_parked_pe("cpu1");
  bus->set_xpos("200");
  bus->set_ypos("140");
  auto* arbitration = new vyt::arbitable();
  arbitration->set_policy("RR");
  ADD_CHILD(arbitration, arbprio, make_arbprio("bridge0", "0"));
  ADD_CHILD(bus, arbitable, arbitration);
  return bus;
}

// The address range 0x60000000 to 0x600000ff is 256 bytes, equal to fifo_size. The setter names
// differ from those of the other channels, with writer_proc and low_address in place of proc1 and
// lowaddr.
vyt::chfifo* build_fifo_stream() {
  auto* fifo = new vyt::chfifo();
  fifo->set_name("fifo_stream");
  fifo->set_writer_proc("producer");
  fifo->set_interface1("prod_if");
  fifo->set_reader_proc("consumer");
  fifo->set_interface2("cons_if");
  fifo->set_route("route_cpu0_cpu1");
  fifo->set_fifo_size("256");
  fifo->set_implementation("TX");
  fifo->set_memory_id("main_mem");
  fifo->set_writer_bus("bus_main");
  fifo->set_reader_bus("bus_io");
  fifo->set_low_address("0x60000000");
  fifo->set_high_address("0x600000ff");
  fifo->set_fifo_manager("fifo_manager_fifo_stream");
  return fifo;
}

// The whole design of canonical.vyt. The root's children are added kind by
// kind in reverse order where that is harmless, so that the writer's grouping
// by kind is checked at the root as well.
std::unique_ptr<vyt::design> build_canonical_design() {
  // The unique_ptr owns the root from the start, so a test that stops early at an ASSERT still
  // destroys the design.
  auto design = std::make_unique<vyt::design>();
  design->set_name("dual_core_demo");
  design->set_file("dual_core_demo.vyt");
  design->set_board("DEVBOARD");
  design->set_tlm_compile_options("-O2 -DTRACE_BUS");
  design->set_tlm_link_options("-lm -lpthread");
  design->set_tlm_sim_options("-cycles 100000");
  // The value contains a real newline, which the writer has to put out as it is. One attribute
  // therefore takes up two lines of the file, and expect_same_text counts both.
  design->set_tlm_postsim_cmd("gzip -9 trace.vcd\nmv trace.vcd.gz results/");

  ADD_CHILD(design, chfifo, build_fifo_stream());

  // Kinds are reversed but the elements of one kind are not. The two routes are added in the order
  // in which the file lists them, because the writer does not sort within a kind.
  ADD_CHILD(design, route,
            make_route("route_cpu0_cpu1", "cpu0", "cpu1", "bus_main bus_io",
                       "bridge0", "main_mem"));
  ADD_CHILD(design, route,
            make_route("route_cpu0_mem0", "cpu0", "mem0", "bus_main", "bridge0",
                       "main_mem"));

  // The order of the connections matters beyond the file: the dump test expects index 2 to be
  // bridge0 on bus_main with the role MS.
  ADD_CHILD(design, conn, make_conn("cpu0", "bus_main", "M", "cpu0_ahb"));
  ADD_CHILD(design, conn, make_conn("mem0", "bus_main", "S", "mem0_ahb"));
  ADD_CHILD(design, conn, make_conn("bridge0", "bus_main", "MS", "bridge0_if1"));
  ADD_CHILD(design, conn, make_conn("bridge0", "bus_io", "M", "bridge0_if2"));
  ADD_CHILD(design, conn, make_conn("cpu1", "bus_io", "S", "cpu1_apb"));

  ADD_CHILD(design, bus, build_bus_main());
  ADD_CHILD(design, bus, build_bus_io());

  auto* log_w = new vyt::chmem();
  log_w->set_name("ch_log_W");
  log_w->set_proc1("logger");
  log_w->set_interface1("log_if");
  log_w->set_memory("main_mem");
  log_w->set_type("WR");
  log_w->set_routes("route_cpu0_mem0");
  log_w->set_lowaddr("0x40000100");
  log_w->set_highaddr("0x400001ff");
  ADD_CHILD(design, chmem, log_w);

  auto* data_f = new vyt::chp2p();
  data_f->set_name("ch_data_F");
  data_f->set_proc1("producer");
  data_f->set_interface1("prod_if");
  data_f->set_proc2("consumer");
  data_f->set_interface2("cons_if");
  data_f->set_type("UNIDIRECTIONAL");
  data_f->set_routes("route_cpu0_cpu1");
  ADD_CHILD(design, chp2p, data_f);

  ADD_CHILD(design, tx, build_bridge0());

  // Fixes the indexes the tests use: cpu0 is 0, cpu1 is 1 and mem0 is 2.
  ADD_CHILD(design, pe, build_cpu0());
  ADD_CHILD(design, pe, build_cpu1());
  ADD_CHILD(design, pe, build_mem0());
  return design;
}

// ---------------------------------------------------------------------------

TEST(DesignCanonical, FixtureHoldsEveryElementKind) {
  static const char* const kTags[] = {
      "DESIGN",      "PE",          "PRIOENTRY",  "RTOS",        "LEAF",
      "HIER",        "INTERFACE",   "PORT",       "MEMORY",      "VAR",
      "CHP2P",       "CHMEM",       "BUS",        "SYNCTABLE",   "SYNCENTRY",
      "ARBITABLE",   "ARBPRIO",     "ADDRTABLE",  "PROCENTRY",   "CHP2PENTRY",
      "CHFIFOENTRY", "CHMEMENTRY",  "MEMENTRY",   "TXENTRY",     "PKTTABLE",
      "PKTENTRY",    "CONN",        "ROUTE",      "TX",          "TXIF",
      "TXREQ",       "ADDRBITS",    "SOURCEBITS", "DESTBITS",    "ROUTEBITS",
      "PKTSIZEBITS", "TYPEBITS",    "PRIORITYBITS", "TXROLEBITS", "OFFSETBITS",
      "TXFIFO",      "PARTITION",   "CHFIFO"};
  // Guards the table itself: a tag lost or added by accident in an edit is noticed even though the
  // loop would still pass.
  ASSERT_EQ(std::size(kTags), 43u);
  const std::string file = read_file(canonical_path());
  for (const char* tag : kTags) {
    // The name must be followed by a blank or by ">", otherwise a longer tag would count as a
    // shorter one: "<TXIF" contains "<TX", and "<CHFIFOENTRY" contains "<CHFIFO". The ">" form is
    // for elements written without attributes. EXPECT lets one run report each missing tag.
    const std::string open = std::string("<") + tag;
    bool found = file.find(open + " ") != std::string::npos ||
                 file.find(open + ">") != std::string::npos;
    EXPECT_TRUE(found) << tag << " missing from the canonical design";
  }
}

TEST(DesignCanonical, WriterReproducesCanonicalFile) {
  auto design = build_canonical_design();
  expect_same_text(read_file(canonical_path()), written(design.get(), 0));
}

TEST(DesignCanonical, DeepCopyWritesSameBytesAndIsIndependent) {
  auto source = build_canonical_design();
  const std::string expected = read_file(canonical_path());

  // Allocated with new so that the copy can be destroyed in the middle of the test while the
  // source lives on.
  auto* copy = new vyt::design(source.get());
  expect_same_text(expected, written(copy, 0));

  // Destroying the copy must not release anything the source still holds.
  delete copy;
  // Writing the source again would read freed memory if the copy had shared a string or a child
  // with it. The source is then destroyed at the end of the test, where a shared object would be
  // released twice.
  expect_same_text(expected, written(source.get(), 0));
}

TEST(DesignCanonical, DeepCopyLeavesSourceCursorsAtEndAndCopyCursorsAtStart) {
  auto source = build_canonical_design();
  vyt::pe* cpu0 = source->get_pe_idx(0);
  ASSERT_NE(cpu0, nullptr);
  vyt::txif* if1 = source->get_tx_idx(0)->get_txif_idx(0);
  ASSERT_NE(if1, nullptr);

  // Copying walks the source with the same cursors that its callers use. A caller in the middle of
  // a get_pe_next() loop would lose its place, so it has to set the index back after a copy.
  vyt::design copy(source.get());

  // The copy walked every list of the source to its end.
  EXPECT_EQ(source->get_pe_next(), nullptr);
  EXPECT_EQ(source->get_chfifo_next(), nullptr);
  EXPECT_EQ(cpu0->get_leaf_next(), nullptr);
  EXPECT_EQ(cpu0->get_prioentry_next(), nullptr);
  EXPECT_EQ(if1->get_txreq_next(), nullptr);
  // The lookup by index still finds the request although the cursor of if1 is at its end, so the
  // two ways of access do not disturb each other. This list holds two addrbits, so a NULL here
  // means that the cursor moved and not that the list is empty.
  EXPECT_EQ(if1->get_txreq_idx(0)->get_addrbits_next(), nullptr);

  // Until the cursor is set back, and then the walk starts again.
  EXPECT_EQ(source->get_pe_next(), nullptr);
  // Each list has a cursor of its own. Setting back the PE cursor of the design leaves the leaf
  // cursor of cpu0 at its end, which is why that one is set back separately below.
  source->set_pe_index(0);
  EXPECT_EQ(source->get_pe_next(), cpu0);
  cpu0->set_leaf_index(0);
  vyt::leaf* first_leaf = cpu0->get_leaf_next();
  ASSERT_NE(first_leaf, nullptr);
  EXPECT_STREQ(first_leaf->get_name(), "producer");
  if1->set_txreq_index(0);
  EXPECT_EQ(if1->get_txreq_next(), if1->get_txreq_idx(0));

  // The copy's own cursors start at 0 and its children are its own.
  vyt::pe* copied_cpu0 = copy.get_pe_next();
  // The names must be equal and the pointers different; a copy that merely took over the child
  // pointers would pass the name check and fail the other.
  ASSERT_NE(copied_cpu0, nullptr);
  EXPECT_NE(copied_cpu0, cpu0);
  EXPECT_STREQ(copied_cpu0->get_name(), "cpu0");
  vyt::leaf* copied_leaf = copied_cpu0->get_leaf_next();
  ASSERT_NE(copied_leaf, nullptr);
  EXPECT_NE(copied_leaf, first_leaf);
  EXPECT_STREQ(copied_leaf->get_name(), "producer");
}

TEST(DesignCanonical, DebugDumpOfSubtrees) {
  auto design = build_canonical_design();
  vyt::bus* bus_main = design->get_bus_idx(0);
  ASSERT_NE(bus_main, nullptr);
  vyt::tx* bridge = design->get_tx_idx(0);
  ASSERT_NE(bridge, nullptr);
  // No attribute is set, so the dump shows the NULL form. That form has no class prefix: "msb is
  // NULL" against "offsetbits::msb is 47" once a value is there.
  vyt::offsetbits fresh_offset;

  struct Case {
    const char* what;
    std::function<void()> dump;
    std::string expected;
  };
  // The lambdas hold references to the locals above and run in the loop at the end of this test,
  // while those still exist. The expected texts include the children, since do_check goes down the
  // tree from the element it is called on.
  const std::vector<Case> cases = {
      {"SYNCENTRY with all attributes",
       [&] {
         bus_main->get_synctable_idx(0)->get_syncentry_idx(0)->do_check();
       },
       "syncentry::syncid is 0\n"
       "syncentry::chname is ch_data_F fifo_stream\n"
       "syncentry::initiator is producer\n"
       "syncentry::resettor is bridge0_if1\n"
       "syncentry::pollfreq is 10\n"
       "syncentry::type is INTERRUPT\n"
       "syncentry::flaglocation is bridge0_if1\n"
       "syncentry::sensitivity is POS_EDGE\n"
       "syncentry::flagsetmethod is SIGNAL\n"},
      {"fresh OFFSETBITS", [&] { fresh_offset.do_check(); },
       "msb is NULL\n"
       "lsb is NULL\n"},
      {"OFFSETBITS with both attributes",
       [&] {
         bridge->get_txif_idx(0)->get_txreq_idx(0)->get_offsetbits_idx(0)
             ->do_check();
       },
       "offsetbits::msb is 47\n"
       "offsetbits::lsb is 32\n"},
      {"CONN", [&] { design->get_conn_idx(2)->do_check(); },
       "conn::pe is bridge0\n"
       "conn::bus is bus_main\n"
       "conn::perole is MS\n"
       "conn::port is bridge0_if1\n"},
      {"TXFIFO with partitions",
       [&] { bridge->get_txfifo_idx(0)->do_check(); },
       "txfifo::name is bridge0_fifo\n"
       "txfifo::size is 512\n"
       "txfifo::partstyle is SPLIT\n"
       "txfifo::schedpolicy is FCFS\n"
       "partition::channels is ch_data_F\n"
       "partition::size is 256\n"
       "partition::channels is fifo_stream\n"
       "partition::size is 256\n"},
      {"memory PE", [&] { design->get_pe_idx(2)->do_check(); },
       "pe::name is mem0\n"
       "pe::category is MEMORY\n"
       "pe::type is SRAM_64K\n"
       "pe::ismem is 1\n"
       "pe::implementation_type is ASIC\n"
       "pe::synthesis_tool is synth_mem0\n"
       "pe::ipname is sram64k_ip\n"
       "pe::synth_opt is -power\n"
       "pe::icachesize is 0\n"
       "pe::dcachesize is 0\n"
       "pe::debug is NO\n"
       "pe::xpos is 200\n"
       "pe::ypos is 240\n"
       "memory::name is main_mem\n"
       "memory::size is 65536\n"
       "memory::location is EXTERNAL\n"
       "memory::lowaddr is 0x40000000\n"
       "memory::highaddr is 0x4000ffff\n"
       "var::name is log_buffer\n"
       "var::type is char\n"
       "var::offset is 256\n"
       "var::size is 256\n"
       "port::anchor is ch_log_W\n"
       "port::type is WR\n"},
  };
  for (const Case& c : cases) {
    // Puts the name of the case into a failure message; the comparison alone would not tell which
    // dump was wrong. The loop goes on to the remaining cases after a mismatch.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(dumped(c.dump), c.expected);
  }
}

}  // namespace
