// "incs/ubc.h", the header every piece of generated code that touches a bus
// includes, and the bus-channel step that writes it with "srcs/ubc.cc".
#include <cstring>
#include <iostream>
#include <set>
#include <utility>

#include "diagnostics.h"
#include "generator.h"
#include "ubc_files.h"

namespace dorvik {

namespace {

// Copied into the header for timed models only. The last two prototypes have C++ linkage, unlike
// the others, so their definitions must not be extern "C".
constexpr const char* kTimingPrototypes = R"(extern "C" void waitfor(int pid, int fid, int delay);
extern "C" void startidle(int pid);
extern "C" void endidle(int pid);
extern "C" void startcomm(int pid);
extern "C" void endcomm(int pid);
extern "C" void countsync(const char * busid, int pid);
extern "C" void startarb(int pid);
extern "C" void endarb(int pid);
extern void wait_ubc_data_transfer(int delay, const char * busid, bool count,int pid);
extern void wait_arb(int delay, const char * busid, int pid);
)";

// The position in this array is the generated value: UBC_ERROR is 0 and RESET is 17. Inserting or
// moving a name renumbers those after it, so code generated earlier would no longer agree with a
// new header.
constexpr const char* kOperationCodes[] = {
    "UBC_ERROR",        "UBC_SEND",        "UBC_RECV",       "UBC_INITIATOR",   "UBC_RESETTER",
    "UBC_EITHER",       "UBC_READ",        "UBC_WRITE",      "UBC_REMOTE_SEND", "UBC_REMOTE_RECV",
    "UBC_REMOTE_WRITE", "UBC_REMOTE_READ", "UBC_BURST_SEND", "UBC_BURST_RECV",  "UBC_BURST_READ",
    "UBC_BURST_WRITE",  "TEST_AND_SET",    "RESET"};

// Filled in once per bus, with $type$ as the suffix that keeps the macros of different bus types
// apart. TRANSACTION2_DELAY is computed by the compiler of the generated code in integer
// arithmetic: a width of 32 gives 8 * 8 / 32 = 2, and a width above 64 gives 0.
constexpr const char* kBusDelays = R"(#define TRANSACTION1_DELAY_$type$	(unsigned int) 1 // ns
#define ARB_RELS_DELAY_$type$	(unsigned int) 1 // ns
#define ARB_REQ_DELAY_$type$	(unsigned int) 2 // ns
#define READ_FLAG_DELAY_$type$	(unsigned int) 1 // ns
#define SET_FLAG_DELAY_$type$	(unsigned int) 1 // ns
#define RESET_FLAG_DELAY_$type$	(unsigned int) 1 // ns
#define BUS_CYCLE_DELAY_$type$	(unsigned int) 8 // cycles
#define BUS_WIDTH_$type$	$width$
#define TRANSACTION2_DELAY_$type$	8*BUS_CYCLE_DELAY_$type$/BUS_WIDTH_$type$
#define MAX_BW_$type$	BUS_WIDTH_$type$/(8*TRANSACTION2_DELAY_$type$)
)";

// Inheritance from sc_interface is virtual so that a channel implementing several interfaces has a
// single sc_interface base. The generated header includes nothing itself, so a file that includes
// it must have made the SystemC names visible first.
constexpr const char* kUbcInterface = R"(
/**********Interface Definitions************/
class i_ubc : virtual public sc_interface
{
	public:
	virtual void synchWait(unsigned int MyProcID, unsigned int PartnerID) = 0;
	virtual bool readSynchFlag(unsigned int MyProcID, unsigned int PartnerID) = 0;
	virtual void send (unsigned int MyProcID,
			unsigned int RecvProcID,
			void * data_ptr,
			unsigned int size,
			unsigned int Mode,
			unsigned int SourceID,
			unsigned int DestID) = 0;
	virtual void recv (unsigned int MyProcID,
			unsigned int SendProcID,
			void * data_ptr,
			unsigned int size,
			unsigned int Mode,
			unsigned int *SourceID,
			unsigned int *DestID) = 0;
	virtual void write (unsigned int MyProcID,
			unsigned int addr,
			void * data_ptr,
			unsigned int size) = 0;
	virtual void read  (unsigned int MyProcID,
			unsigned int addr,
			void * data_ptr,
			unsigned int size) = 0;
	virtual void MemoryService (unsigned int LowAddr,
			unsigned int HighAddr,
			unsigned char *local_mem) = 0;
	virtual bool test_and_set (unsigned int MyProcID,
			unsigned int address) = 0;
	virtual void reset (unsigned int MyProcID,
			unsigned int address) = 0;
};
)";

// The two names of a pair ("a b"); the validation pass has made sure there
// are exactly two, one blank apart.
std::pair<std::string, std::string> pair_names(const char* pair) {
  // Splits at the first blank: "p q" becomes "p" and "q", while a second blank would stay in the
  // second name. `pair` must not be null, since strchr reads it at once.
  const char* blank = std::strchr(pair, ' ');
  DORVIK_CHECK(blank != nullptr, "ubc_header", "address pair without two names");
  return {std::string(pair, blank), std::string(blank + 1)};
}

}  // namespace

// Leaves the include guard open; emit_ubc_header_close has to be the last call on the same printer
// to end it.
void emit_ubc_header_open(Printer& p, bool timed) {
  p.emit("#ifndef UBC\n#define UBC\n\n");
  if (timed) p.emit(kTimingPrototypes);
}

// Processes and transducer interfaces share one counter, so the ids run from 0 without gaps. Three
// processes and one transducer with two interfaces get 0 to 2 and 3 to 4, and the result is 5,
// which produceUBC passes on as MAX_P.
int emit_process_ids(Printer& p, vyt::design* des, const NameList& proc_names) {
  p.emit("/**********UBC macros*********/\n");
  int id = 0;
  auto emit_id = [&](const char* name) {
    p.emit("#define P_ID_$name$\t(unsigned int) $id$\n",
           {{"name", name}, {"id", std::to_string(id)}});
    ++id;
  };
  for (const std::string& name : proc_names) emit_id(name.c_str());
  for (int t = 0; vyt::tx* tx = des->get_tx_idx(t); ++t) {
    for (int i = 0; vyt::txif* txif = tx->get_txif_idx(i); ++i)
      emit_id(required(txif->get_name(),
                       element_label("TXIF", nullptr, i + 1, element_label("TX", tx->get_name())),
                       "name"));
  }
  return id;
}

void emit_operation_codes(Printer& p) {
  p.emit("\n// UBC macros\n");
  int code = 0;
  for (const char* name : kOperationCodes)
    p.emit("#define $name$\t(unsigned int) $code$\n",
           {{"name", name}, {"code", std::to_string(code++)}});
  p.emit("\n");
}

// The counter runs on from bus to bus, while the set of seen pairs starts empty for each. If the
// first bus lists "p q", "q p" and "p r" and the second lists "p q", the numbers are 10 and 11 for
// the first bus and 12 for the second.
std::vector<PairAddress> pair_addresses(vyt::design* des) {
  std::vector<PairAddress> addresses;
  unsigned number = 10;
  for (int b = 0; vyt::bus* bus = des->get_bus_idx(b); ++b) {
    std::set<std::pair<std::string, std::string>> seen;
    auto address = [&](const char* pair) {
      // Entries without two names are skipped here, before pair_names would fail its check on
      // them.
      if (pair == nullptr || std::strchr(pair, ' ') == nullptr) return;
      const auto [a, c] = pair_names(pair);
      if (seen.count({a, c}) != 0 || seen.count({c, a}) != 0) return;
      seen.insert({a, c});
      addresses.push_back({bus, a, c, number++});
    };
    // Numbers follow this walk: within a table the chp2pentry pairs come before the chfifoentry
    // pairs, so changing the loop order changes the generated addresses.
    for (int t = 0; vyt::addrtable* table = bus->get_addrtable_idx(t); ++t) {
      for (int e = 0; vyt::chp2pentry* entry = table->get_chp2pentry_idx(e); ++e)
        address(entry->get_pair());
      for (int e = 0; vyt::chfifoentry* entry = table->get_chfifoentry_idx(e); ++e)
        address(entry->get_pair());
    }
  }
  return addresses;
}

void emit_address_table(Printer& p, vyt::design* des) {
  // No address on the bus: above every 32-bit address, so that a memory
  // window may end at 0xffffffff.
  p.emit("//Address Table for UBC\n#define ADDR_NONE\t(unsigned long long) 0x100000000ULL\n");
  for (const PairAddress& pair : pair_addresses(des)) {
    const std::string n = std::to_string(pair.number);
    p.emit("#define ADDR_$bus$_$a$_$b$\t(unsigned int) $n$\n",
           {{"bus", pair.bus->get_name()}, {"a", pair.first}, {"b", pair.second}, {"n", n}});
    // The same number under the swapped names, so generated code can name the two ends in either
    // order. If both names are equal, the two definitions are identical, which the preprocessor
    // accepts.
    p.emit("#define ADDR_$bus$_$a$_$b$\t(unsigned int) $n$\n",
           {{"bus", pair.bus->get_name()}, {"a", pair.second}, {"b", pair.first}, {"n", n}});
  }
  for (int b = 0; vyt::bus* bus = des->get_bus_idx(b); ++b) {
    // Memory windows come from the first table of the bus only, whereas pair_addresses walks all
    // of its tables.
    vyt::addrtable* table = bus->get_addrtable_idx(0);
    if (table == nullptr) continue;
    for (int e = 0; vyt::mementry* entry = table->get_mementry_idx(e); ++e)
      p.emit("#define $mem$_LOW\t(unsigned int) $low$\n",
             {{"mem", entry->get_name()}, {"low", entry->get_lowaddr()}});
  }
}

// Needs BusModels::read_all to have run on this design: model_of fails its check for a bus that
// was not recorded there, including one skipped for lack of a category or type.
void emit_bus_delays(Printer& p, vyt::design* des, BusModels& models) {
  p.emit("// DELAYS\n");
  for (int b = 0; vyt::bus* bus = des->get_bus_idx(b); ++b)
    p.emit(kBusDelays,
           {{"type", bus->get_type()}, {"width", models.model_of(bus)->get_data_bus_width()}});
}

void emit_packet_sizes(Printer& p, vyt::design* des) {
  p.emit("#define TS_DELAY\t 1\n\n");
  for (int b = 0; vyt::bus* bus = des->get_bus_idx(b); ++b) {
    vyt::pkttable* table = bus->get_pkttable_idx(0);
    if (table == nullptr) continue;
    for (int e = 0; vyt::pktentry* entry = table->get_pktentry_idx(e); ++e) {
      // A size fixed at compile time is written as its value. Otherwise the macro expands to the
      // bare word `size`, which the compiler looks up where the macro is used, so a variable or
      // parameter of that name must be in scope there.
      const bool fixed = generator::equal(entry->get_pktsizing(), "COMPILE_TIME");
      p.emit("#define $bus$_$ch$_PKTSIZE\t$size$\n",
             {{"bus", bus->get_name()},
              {"ch", entry->get_chname()},
              {"size", fixed ? entry->get_pktsize() : "size"}});
    }
  }
}

// `count` is the number of ids handed out from 0, so the highest P_ID_ value is MAX_P - 1 and an
// array of MAX_P elements can be indexed by process id.
void emit_max_processes(Printer& p, int count) {
  p.emit("\n//other macros\n#define MAX_P\t$n$//max number of processes\n",
         {{"n", std::to_string(count)}});
}

void emit_ubc_interface(Printer& p) { p.emit(kUbcInterface); }

void emit_ubc_header_close(Printer& p) { p.emit("\n#endif\n"); }

}  // namespace dorvik

// Writes the header and the source side by side through two printers. `bus_models` must already be
// loaded and read for this design, and `annotate` decides whether the timing prototypes are
// included.
void generator::produceUBC(vyt::design* des, dorvik::NameList& proc_names,
                           dorvik::NameList& /*mem_names*/, bool annotate) {
  std::cout << "------------\nGenerating Universal Bus Channels" << std::endl;
  dorvik::OutputFile header(ddir + "/incs/ubc.h");
  dorvik::OutputFile source(ddir + "/srcs/ubc.cc");
  dorvik::Printer h(header);
  dorvik::Printer s(source);

  std::cout << "  Generating macros" << std::endl;
  dorvik::emit_ubc_header_open(h, annotate);
  // Kept until emit_max_processes, because the count is known only after the transducer interfaces
  // have been numbered too.
  const int ids = dorvik::emit_process_ids(h, des, proc_names);
  dorvik::emit_operation_codes(h);
  std::cout << "  Generating address table" << std::endl;
  dorvik::emit_address_table(h, des);
  std::cout << "  Accessing Database for Bus Delays\n"
            << "    file:" << bus_models.db_file() << "\n"
            << "    Retrieving data..." << std::endl;
  dorvik::emit_bus_delays(h, des, bus_models);
  dorvik::emit_packet_sizes(h, des);
  dorvik::emit_max_processes(h, ids);
  std::cout << "  Inserting interfaces" << std::endl;
  dorvik::emit_ubc_interface(h);

  dorvik::emit_ubc_source_head(s);
  // The bus classes go between the shared head and tail of the source, and receive the same
  // process names and timing flag as the header, so both files describe the same model.
  emit_bus_channels(s, des, proc_names, annotate);
  dorvik::emit_ubc_source_tail(s);
  dorvik::emit_ubc_header_close(h);
  // Both commits wait until the last piece of each file has been emitted, so neither output is
  // committed while the other is still being generated.
  source.commit();
  header.commit();
}
