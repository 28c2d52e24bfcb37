// The PE pass: the body of "srcs/tlm.cc" after its head. Timing globals and
// memory-modified hooks first, then per PE its counters and prototypes, its
// module classes (a processor module with an RTOS model in a timed model,
// otherwise one module per process and a PE module that owns them), the
// channel functions of its processes and the file lists of the Makefile.
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "arguments.h"
#include "channel_functions.h"
#include "diagnostics.h"
#include "fifo/fifo_functions.h"
#include "generator.h"
#include "stats/perf_stats.h"
#include "utils.h"

using dorvik::Printer;

namespace {

// Called for timed models alone. sc_main uses MAX_PROCESSES and MAX_FUNCTIONS as loop limits, and
// they are defined nowhere but in this text, so its clearing loop has to stay under the same timed
// condition.
void emit_timing_globals(Printer& p, vyt::design* des) {
  // argList may be null; timing_bounds then gets no id table and has only the design to go by.
  const dorvik::TimingBounds bounds =
      dorvik::timing_bounds(des, argList != nullptr ? argList->get_id_table() : nullptr);
  p.emit(R"(#define MAX_PROCESSES $processes$
#define MAX_FUNCTIONS $functions$
unsigned long long int  pid_timing_delay[MAX_PROCESSES];
unsigned long long int  pid_fid_timing_delay[MAX_PROCESSES][MAX_FUNCTIONS] ; //pid, and fid respectivly
unsigned long long int  loc_pid_fid_timing_delay[MAX_PROCESSES][MAX_FUNCTIONS]; //pid, and fid respectivly
//channel data transfer counters
)",
         {{"processes", std::to_string(bounds.processes)},
          {"functions", std::to_string(bounds.functions)}});
  // Writes one counter per pair of channel and bus, whether or not the channel's route crosses
  // that bus: channel c on buses b1 and b2 gives c_dt_b1 and c_dt_b2. The three channel kinds
  // share this name pattern, so a name used by two kinds would define the same global twice.
  auto counters = [&](const char* channel) {
    for (int b = 0; vyt::bus* bus = des->get_bus_idx(b); ++b)
      p.emit("unsigned long int $ch$_dt_$bus$=0;\n", {{"ch", channel}, {"bus", bus->get_name()}});
  };
  for (int i = 0; vyt::chp2p* ch = des->get_chp2p_idx(i); ++i) counters(ch->get_name());
  for (int i = 0; vyt::chfifo* ch = des->get_chfifo_idx(i); ++i) counters(ch->get_name());
  for (int i = 0; vyt::chmem* ch = des->get_chmem_idx(i); ++i) counters(ch->get_name());
  for (int b = 0; vyt::bus* bus = des->get_bus_idx(b); ++b)
    p.emit(R"(unsigned long int pd_access_$bus$=0;
unsigned long int instructions_$bus$=0;
unsigned long int loads_$bus$=0;
unsigned long int stores_$bus$=0;
)",
           {{"bus", bus->get_name()}});
  p.emit("extern \"C\" void update_bus_access(int busid,int insts, int lds, int sts);\n");
  // Defined with the end of the run; the channel functions let a hardware
  // process's computation pass through it.
  p.emit("static void hardware_computation_passes(unsigned long long int& delay);\n");
}

// Gives a memory channel an event and a C function that blocks its caller until the event is
// notified. Both are globals written ahead of all module classes and channel functions, so any
// later text can name them.
void emit_memory_hooks(Printer& p, generator& gen, vyt::design* des, bool timed) {
  for (int i = 0; vyt::chmem* ch = des->get_chmem_idx(i); ++i) {
    // Text written elsewhere must not name the event or the hook of a channel of another type,
    // since neither is generated for it.
    if (!generator::equal(ch->get_type(), "RW") && !generator::equal(ch->get_type(), "RD"))
      continue;
    // The PE of proc1 selects the event class: kiv_rtos::RT_Event when an RTOS model runs the
    // process, sc_event otherwise. Code that notifies the event has to make the same choice
    // through rtos_pe_of, or the generated text will not compile.
    vyt::pe* rtos_pe = dorvik::rtos_pe_of(gen, ch->get_proc1(), timed);
    // Null names become "" because a std::string cannot be built from a null pointer. An empty
    // "pe" does no harm: it occurs only in the plain SystemC branch, whose template has no $pe$.
    const dorvik::Vars vars = {{"chm", ch->get_name()},
                               {"mem", ch->get_memory() != nullptr ? ch->get_memory() : ""},
                               {"pe", rtos_pe != nullptr ? rtos_pe->get_name() : ""}};
    if (rtos_pe != nullptr) {
      p.emit(R"(kiv_rtos::RT_Event $chm$_event;
extern "C" void $chm$_modified(void){
	//modified function for memory:$mem$
	KIV_ptr_$pe$->event_wait($chm$_event);
}
)",
             vars);
    } else {
      p.emit(R"(sc_event $chm$_event;
extern "C" void $chm$_modified(void){
	//modified function for memory:$mem$
	wait($chm$_event);
}
)",
             vars);
    }
  }
}

// Written for every process of a PE before any of its module classes, because the generated main
// functions call the entry and clear the counters. The entry has C linkage so that the name
// matches the process's separately compiled C code.
void emit_process_declarations(Printer& p, vyt::leaf* leaf, bool timed) {
  p.emit(R"(unsigned long long int $proc$_datatransfer=0;
unsigned long long int $proc$_arbitration=0;
unsigned long long int $proc$_synchronization=0;
extern "C" int $proc$(void);
)",
         {{"proc", leaf->get_name()}});
  // emit_counter_reset assigns to variables declared here, so it may be called only where `timed`
  // holds.
  if (timed)
    p.emit(R"(unsigned long long int delay_$proc$;//****Timing variable****//
unsigned long long int computation_$proc$, communication_$proc$, idle_$proc$;
bool start_idle_$proc$;
)",
           {{"proc", leaf->get_name()}});
}

// The four counters a process's thread clears before the process runs.
void emit_counter_reset(Printer& p, vyt::leaf* leaf) {
  p.emit(R"(		delay_$proc$=0;
		computation_$proc$=0;
		communication_$proc$=0;
		idle_$proc$=0;
)",
         {{"proc", leaf->get_name()}});
}

// The bus of the PE's last connection: the bus its memories serve.
std::string memory_bus(vyt::design* des, vyt::pe* pe) {
  // Each match overwrites the one before: a PE connected to b1 and then b2 gives b2. A PE without
  // a connection gives "".
  std::string bus;
  for (int c = 0; vyt::conn* conn = des->get_conn_idx(c); ++c)
    if (generator::equal(conn->get_pe(), pe->get_name())) bus = conn->get_bus();
  return bus;
}

// Writes class members, so the caller must already have closed the constructor's brace. Top binds
// the bus ports to the bus objects by the same $bus$busport name.
void emit_memory_arrays_and_ports(Printer& p, vyt::design* des, vyt::pe* pe) {
  for (int m = 0; vyt::memory* mem = pe->get_memory_idx(m); ++m)
    p.emit("\tunsigned char mem_$mem$[$size$];\n",
           {{"mem", mem->get_name()}, {"size", mem->get_size()}});
  // Relies on at most one connection per PE and bus: a second one would declare the same member
  // twice.
  for (int c = 0; vyt::conn* conn = des->get_conn_idx(c); ++c) {
    if (!generator::equal(conn->get_pe(), pe->get_name())) continue;
    p.emit("\tsc_port<i_ubc> $bus$busport;\n", {{"bus", conn->get_bus()}});
    std::cout << "  busport:" << conn->get_bus() << std::endl;
  }
}

// Writes only the thread bodies. The constructor text has to register each under the same name,
// $mem$_thread, or the memory is never served.
void emit_memory_threads(Printer& p, vyt::design* des, vyt::pe* pe) {
  const std::string membus = memory_bus(des, pe);
  vyt::addrtable* table = nullptr;
  // Takes the first address table of the first bus with that name. If none is found, table stays
  // null and each thread gets an empty body, so the SC_THREAD registration still compiles and the
  // thread returns at once.
  for (int b = 0; vyt::bus* bus = des->get_bus_idx(b); ++b)
    if (table == nullptr && generator::equal(bus->get_name(), membus.c_str()))
      table = bus->get_addrtable_idx(0);
  for (int m = 0; vyt::memory* mem = pe->get_memory_idx(m); ++m) {
    p.emit("\tvoid $mem$_thread(){\n", {{"mem", mem->get_name()}});
    for (int e = 0; table != nullptr && table->get_mementry_idx(e) != nullptr; ++e) {
      vyt::mementry* entry = table->get_mementry_idx(e);
      if (!generator::equal(entry->get_name(), mem->get_name())) continue;
      p.emit("\t\t$bus$busport->MemoryService((unsigned int) $low$,(unsigned int) $high$,mem_$mem$);\n",
             {{"bus", membus},
              {"low", entry->get_lowaddr()},
              {"high", entry->get_highaddr()},
              {"mem", mem->get_name()}});
    }
    p.emit("\t}\n");
  }
}

// Leaves the class open: processPE writes the closing brace. The processes get no modules of their
// own here, since main() runs them all as tasks through the RTOS.
void emit_processor_module(Printer& p, generator& gen, vyt::design* des, vyt::pe* pe) {
  const char* name = pe->get_name();
  p.emit(R"(
void * ptr_$pe$;

class P_$pe$: public sc_module{
   public:
	SC_HAS_PROCESS(P_$pe$);
	P_$pe$(sc_module_name name):sc_module(name){
		ptr_$pe$=(void*)this;
		KIV_RTOS_TOP_$pe$ rtos("$pe$_OS");
		SC_THREAD(main);
)",
         {{"pe", name}});
  // Still inside the constructor. The text may name mem_ arrays declared further down, because C++
  // compiles member function bodies as if they followed the whole class.
  for (int m = 0; vyt::memory* mem = pe->get_memory_idx(m); ++m) {
    dorvik::emit_fifo_control_clears(p, gen, des, mem);
    p.emit("\t\tSC_THREAD($mem$_thread);\n", {{"mem", mem->get_name()}});
  }
  p.emit("\t}\n");
  emit_memory_arrays_and_ports(p, des, pe);
  emit_memory_threads(p, des, pe);
  p.emit("\tvoid main(){\n");
  // The counters must be cleared before start(), which runs the tasks that add to them.
  // process_returned() is written once per processor, matching running_processes: a processor with
  // three tasks counts one, a hardware PE with three ordinary processes counts three.
  for (int l = 0; vyt::leaf* leaf = pe->get_leaf_idx(l); ++l) emit_counter_reset(p, leaf);
  // start() returns once every task of the processor has returned.
  p.emit("\t\tKIV_ptr_$pe$->start();\n\t\tprocess_returned();\n\t}\n", {{"pe", name}});
}

// True when the route named `name` has equal source and destination PEs.
bool intra_pe_route(vyt::design* des, const char* name) {
  for (int r = 0; vyt::route* route = des->get_route_idx(r); ++r) {
    if (generator::equal(route->get_name(), name) && route->get_srcpe() != nullptr &&
        generator::equal(route->get_srcpe(), route->get_destpe()))
      return true;
  }
  return false;
}

// Writes a complete class, closing brace included. Its ports must match what emit_pe_module binds:
// binding a port that is not declared here fails to compile, and a declared port left unbound
// stops SystemC at elaboration.
void emit_process_module(Printer& p, generator& gen, vyt::design* des, vyt::pe* pe, vyt::leaf* leaf,
                         bool timed) {
  const char* proc = leaf->get_name();
  // set_stack_size acts on the thread registered last, so it must follow SC_THREAD. The process's
  // C code runs on this stack; 0x5000000 bytes are 80 MiB.
  p.emit(R"(
void * ptr_$proc$;
class P_proc_$proc$: public sc_module{
  public:
	SC_HAS_PROCESS(P_proc_$proc$);
	P_proc_$proc$(sc_module_name name):sc_module(name){
		ptr_$proc$=(void*)this;
		SC_THREAD(main_$proc$);
		 set_stack_size (0x5000000);
	}
)",
         {{"proc", proc}});
  // Both ends of a channel get a port of the same name, and only when the route stays in one PE.
  // Other point-to-point channels go through the bus ports below.
  for (int i = 0; vyt::chp2p* ch = des->get_chp2p_idx(i); ++i) {
    if (!generator::equal(ch->get_proc1(), proc) && !generator::equal(ch->get_proc2(), proc))
      continue;
    if (ch->get_routes() != nullptr && intra_pe_route(des, ch->get_routes()))
      p.emit("\tsc_port<i_channel> $ch$_port;\n", {{"ch", ch->get_name()}});
  }
  for (int c = 0; vyt::conn* conn = des->get_conn_idx(c); ++c)
    if (generator::equal(conn->get_pe(), pe->get_name()))
      p.emit("\tsc_port<i_ubc> $bus$busport;\n", {{"bus", conn->get_bus()}});
  // With WRITER_PE the writer fills the FIFO and the manager drains it; with READER_PE the manager
  // fills it and the reader drains it. A LOCAL channel passes through both blocks: the first gives
  // its writer the output port, the second its reader the input port.
  for (int i = 0; vyt::chfifo* ch = des->get_chfifo_idx(i); ++i) {
    const char* impl = ch->get_implementation();
    const dorvik::Vars vars = {{"ch", ch->get_name()}};
    if (generator::equal(impl, "WRITER_PE") || generator::equal(impl, "LOCAL")) {
      if (generator::equal(ch->get_writer_proc(), proc))
        p.emit("\tsc_fifo_out<char> $ch$_out;\n", vars);
      else if (generator::equal(ch->get_fifo_manager(), proc))
        p.emit("\tsc_fifo_in<char> $ch$_in;\n", vars);
    }
    if (generator::equal(impl, "READER_PE") || generator::equal(impl, "LOCAL")) {
      if (generator::equal(ch->get_reader_proc(), proc))
        p.emit("\tsc_fifo_in<char> $ch$_in;\n", vars);
      else if (generator::equal(ch->get_fifo_manager(), proc))
        p.emit("\tsc_fifo_out<char> $ch$_out;\n", vars);
    }
  }
  p.emit("\tvoid main_$proc$(){\n", {{"proc", proc}});
  // The counters do not exist in a functional model, so the reset is left out there.
  if (timed) emit_counter_reset(p, leaf);
  // A FIFO manager serves requests for ever: only the design's own
  // processes count for the end of the run.
  if (generator::equal(leaf->get_category(), "FM"))
    p.emit("\t\t::$proc$();\n\t}\n};\n", {{"proc", proc}});
  else
    p.emit("\t\t::$proc$();\n\t\tprocess_returned();\n\t}\n};\n", {{"proc", proc}});
  (void)gen;
}

// The constructor text first creates channels, processes and FIFOs and then binds ports, because
// the bindings dereference those pointers. The class is left open for processPE to close.
void emit_pe_module(Printer& p, generator& gen, vyt::design* des, vyt::pe* pe) {
  const char* name = pe->get_name();
  // Point-to-point channels whose route stays inside this PE.
  std::vector<vyt::chp2p*> local;
  // Has to select the same channels as intra_pe_route does for the process modules; otherwise a
  // port would lack its Dh_channel.
  for (int r = 0; vyt::route* route = des->get_route_idx(r); ++r) {
    if (!generator::equal(route->get_srcpe(), name) || !generator::equal(route->get_destpe(), name))
      continue;
    for (int i = 0; vyt::chp2p* ch = des->get_chp2p_idx(i); ++i)
      if (generator::equal(ch->get_routes(), route->get_name())) local.push_back(ch);
  }
  auto writer_pe_is_this = [&](vyt::chfifo* ch) {
    vyt::pe* writer = gen.getPE(ch->get_writer_proc());
    return writer != nullptr && writer == pe;
  };
  auto reader_pe_is_this = [&](vyt::chfifo* ch) {
    vyt::pe* reader = gen.getPE(ch->get_reader_proc());
    return reader != nullptr && reader == pe;
  };
  p.emit(R"(
void * ptr_$pe$;

class P_$pe$: public sc_module{
   public:
	SC_HAS_PROCESS(P_$pe$);
)",
         {{"pe", name}});
  for (vyt::chp2p* ch : local) p.emit("\tDh_channel *$ch$_ch;\n", {{"ch", ch->get_name()}});
  for (int l = 0; vyt::leaf* leaf = pe->get_leaf_idx(l); ++l)
    p.emit("\tP_proc_$proc$ * proc_$proc$;\n", {{"proc", leaf->get_name()}});
  for (int i = 0; vyt::chfifo* ch = des->get_chfifo_idx(i); ++i)
    if (generator::equal(ch->get_implementation(), "LOCAL") && writer_pe_is_this(ch))
      p.emit("\tsc_fifo<char> *fifo_$ch$;\n", {{"ch", ch->get_name()}});
  p.emit("\tP_$pe$(sc_module_name name):sc_module(name){\n\t\tptr_$pe$=(void*)this;\n",
         {{"pe", name}});
  for (vyt::chp2p* ch : local)
    p.emit("\t\t$ch$_ch = new Dh_channel(\"$ch$\");\n", {{"ch", ch->get_name()}});
  for (int l = 0; vyt::leaf* leaf = pe->get_leaf_idx(l); ++l)
    p.emit("\t\tproc_$proc$ = new P_proc_$proc$(\"$proc$\");\n", {{"proc", leaf->get_name()}});
  // Collects member declarations while constructor text is being written; they are printed after
  // the constructor closes. LOCAL FIFOs are declared above it instead.
  std::vector<std::string> fifo_members;
  for (int i = 0; vyt::chfifo* ch = des->get_chfifo_idx(i); ++i) {
    const char* impl = ch->get_implementation();
    const dorvik::Vars vars = {{"ch", ch->get_name()}, {"size", ch->get_fifo_size()}};
    for (int l = 0; vyt::leaf* leaf = pe->get_leaf_idx(l); ++l) {
      const bool holder = (generator::equal(impl, "WRITER_PE") &&
                           generator::equal(ch->get_writer_proc(), leaf->get_name())) ||
                          (generator::equal(impl, "READER_PE") &&
                           generator::equal(ch->get_reader_proc(), leaf->get_name()));
      if (!holder) continue;
      p.emit("\t\tfifo_$ch$= new sc_fifo<char>(\"fifo_$ch$\",$size$);\n", vars);
      fifo_members.push_back(std::string("\tsc_fifo<char> *fifo_") + ch->get_name() + ";\n");
    }
    // One FIFO object per local channel, in its writer's PE.
    if (generator::equal(impl, "LOCAL") && writer_pe_is_this(ch))
      p.emit("\t\tfifo_$ch$ = new sc_fifo<char>(\"fifo_$ch$\",$size$);\n", vars);
  }
  for (int i = 0; vyt::chp2p* ch = des->get_chp2p_idx(i); ++i) {
    if (ch->get_routes() == nullptr) continue;
    for (int r = 0; vyt::route* route = des->get_route_idx(r); ++r) {
      if (!generator::equal(route->get_name(), ch->get_routes())) continue;
      const bool here =
          generator::equal(route->get_srcpe(), name) && generator::equal(route->get_destpe(), name);
      if (!here) continue;
      p.emit("\t\tproc_$a$->$ch$_port(*$ch$_ch);\n\t\tproc_$b$->$ch$_port(*$ch$_ch);\n",
             {{"a", ch->get_proc1()}, {"b", ch->get_proc2()}, {"ch", ch->get_name()}});
    }
  }
  // Binds port to port: a process's bus port goes to the PE's port of the same name, which Top
  // binds to the bus object.
  for (int c = 0; vyt::conn* conn = des->get_conn_idx(c); ++c) {
    if (!generator::equal(conn->get_pe(), name)) continue;
    for (int l = 0; vyt::leaf* leaf = pe->get_leaf_idx(l); ++l)
      p.emit("\t\tproc_$proc$->$bus$busport($bus$busport);\n",
             {{"proc", leaf->get_name()}, {"bus", conn->get_bus()}});
  }
  // The manager is reached as proc_$fm$, a member of this module, so it must be a process of the
  // same PE as the end that holds the FIFO.
  for (int i = 0; vyt::chfifo* ch = des->get_chfifo_idx(i); ++i) {
    const char* impl = ch->get_implementation();
    const dorvik::Vars vars = {{"ch", ch->get_name()},
                               {"w", ch->get_writer_proc() ? ch->get_writer_proc() : ""},
                               {"r", ch->get_reader_proc() ? ch->get_reader_proc() : ""},
                               {"fm", ch->get_fifo_manager() ? ch->get_fifo_manager() : ""}};
    if (generator::equal(impl, "WRITER_PE") && writer_pe_is_this(ch))
      p.emit("\t\tproc_$w$->$ch$_out(*fifo_$ch$);\n\t\tproc_$fm$->$ch$_in(*fifo_$ch$);\n", vars);
    if (generator::equal(impl, "READER_PE") && reader_pe_is_this(ch))
      p.emit("\t\tproc_$r$->$ch$_in(*fifo_$ch$);\n\t\tproc_$fm$->$ch$_out(*fifo_$ch$);\n", vars);
    if (generator::equal(impl, "LOCAL") && reader_pe_is_this(ch))
      p.emit("\t\tproc_$r$->$ch$_in(*fifo_$ch$);\n\t\tproc_$w$->$ch$_out(*fifo_$ch$);\n", vars);
  }
  // The arrays belong to an object made with new and start with indeterminate contents. A memory
  // of 9 bytes is cleared whole; a smaller one is skipped, as the memset would run past its end.
  for (int m = 0; vyt::memory* mem = pe->get_memory_idx(m); ++m) {
    // The first 9 bytes are a shared-memory FIFO's lock byte and offsets.
    if (cvt_str_int(mem->get_size()) >= 9)
      p.emit("\t\tmemset(mem_$mem$,0,9);\n", {{"mem", mem->get_name()}});
    dorvik::emit_fifo_control_clears(p, gen, des, mem);
    p.emit("\t\tSC_THREAD($mem$_thread);\n", {{"mem", mem->get_name()}});
  }
  p.emit("\t}\n");
  emit_memory_arrays_and_ports(p, des, pe);
  for (const std::string& member : fifo_members) p.emit(member);
  emit_memory_threads(p, des, pe);
}

// The C and header files of a leaf for the Makefile. A FIFO manager's body
// is generated: its files are not compiled.
void collect_files(vyt::leaf* leaf, dorvik::NameList& cfiles, dorvik::NameList& hfiles) {
  if (generator::equal(leaf->get_category(), "FM")) {
    if (leaf->get_cfiles() != nullptr)
      std::cout << "Warning: the C files of FIFO manager " << leaf->get_name()
                << " are not compiled: its body is generated" << std::endl;
    return;
  }
  // push_front reverses the order: a.c followed by b.c leaves b.c ahead of a.c.
  for (const std::string& file : dorvik::names_of(leaf->get_cfiles())) {
    cfiles.push_front(file);
    std::cout << "file needed:" << file << std::endl;
  }
  for (const std::string& file : dorvik::names_of(leaf->get_hfiles())) {
    hfiles.push_front(file);
    std::cout << "file needed:" << file << std::endl;
  }
}

}  // namespace

// Must run before set_main writes to the same output: the static functions declared here get their
// bodies later in the same translation unit. The lists are added to, not cleared.
void generator::processPE(vyt::design* des, dorvik::NameList& cfiles, dorvik::NameList& proc_names,
                          dorvik::NameList& hfiles, dorvik::NameList& mem_names,
                          dorvik::RouteIdMap& ids, bool timed) {
  Printer p(*out);
  // Defined with sc_main: every process module calls it when its process
  // has returned.
  p.emit("static void process_returned(void);\n");
  if (timed) emit_timing_globals(p, des);
  emit_memory_hooks(p, *this, des, timed);
  // Keeps references to mem_names and ids, so the caller's objects must outlive it. It is declared
  // before fifos, which is built on it.
  dorvik::ChannelFunctions functions(*this, des, mem_names, ids, timed);
  dorvik::FifoFunctions fifos(*this, des, functions, mem_names, timed);
  for (int i = 0; vyt::pe* pe = des->get_pe_idx(i); ++i) {
    std::cout << "------------\nProcessing PE:" << pe->get_name() << std::endl;
    // Only a processor runs an RTOS model.
    if (pe->get_rtos_idx(0) != nullptr && !is_processor(pe))
      std::cout << "Warning: PE " << pe->get_name()
                << " is no PROCESSOR: its RTOS element is not modelled" << std::endl;
    // A separate pass over all processes, because a processor module's main() clears the counters
    // of every process of the PE.
    for (int l = 0; vyt::leaf* leaf = pe->get_leaf_idx(l); ++l) {
      proc_names.push_back(leaf->get_name());
      std::cout << "  writing class for " << leaf->get_name() << std::endl;
      emit_process_declarations(p, leaf, timed);
    }
    // running_processes and emit_deadlock_report make the same test and must change with it. If
    // they disagreed, processes_running would start at the wrong value, and the run would stop too
    // early or miss the last return.
    const bool processor_module = timed && is_processor(pe);
    if (processor_module) {
      emit_processor_module(p, *this, des, pe);
    } else {
      for (int l = 0; vyt::leaf* leaf = pe->get_leaf_idx(l); ++l)
        emit_process_module(p, *this, des, pe, leaf, timed);
      emit_pe_module(p, *this, des, pe);
    }
    // Closes the class that either module writer left open. The functions follow it because they
    // reach ports through the module, which needs the complete class.
    p.emit("\n};\n\n");
    fifos.emit_managers(p, pe, processor_module);
    for (int l = 0; vyt::leaf* leaf = pe->get_leaf_idx(l); ++l) {
      functions.emit_for_leaf(p, pe, leaf, processor_module);
      fifos.emit_for_leaf(p, pe, leaf, processor_module);
      collect_files(leaf, cfiles, hfiles);
      p.emit("/* ***************************************************************/\n");
    }
    p.emit("\n\n/****************************************************************/\n");
  }
  fifos.emit_levels(p);
  p.emit("\n//---------------------END OF FUNCTIONS-------------------//\n\n");
}
