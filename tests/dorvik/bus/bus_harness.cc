// Compiled against the ubc.cc that dorvik wrote for arbiters.vyt (with
// -DHARNESS_TIMED for the timed model): runs the generated bus channel classes.
//   bus_harness ops                  transfers between a pair, memory access,
//                                    synchronisation, test-and-set
//   bus_harness late                 an initiator that reaches the bus after
//                                    its resettor, both ways
//   bus_harness contention BUS       (timed) three contenders on one bus
//   bus_harness unknown_pair | past_window | sync_error
//                                    the simulator's own errors
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ubc.cc"

static int failures = 0;
static void expect(bool ok, const std::string& what) {
  if (!ok) {
    std::cout << "FAILED: " << what << " at " << sc_time_stamp() << std::endl;
    ++failures;
  }
}

#ifdef HARNESS_TIMED
// The timing callbacks: time passes as the bus asks; grants are recorded
// from the end of arbitration to the end of the communication.
struct Grant {
  int pid;
  sc_time start, end;
  bool open;
};
static std::vector<Grant> grants;
extern "C" void waitfor(int, int, int) {}
extern "C" void startidle(int) {}
extern "C" void endidle(int) {}
extern "C" void startcomm(int) {}
extern "C" void endcomm(int pid) {
  for (auto g = grants.rbegin(); g != grants.rend(); ++g) {
    if (g->pid == pid && g->open) {
      g->end = sc_time_stamp();
      g->open = false;
      break;
    }
  }
}
extern "C" void countsync(const char*, int) {}
extern "C" void startarb(int) {}
extern "C" void endarb(int pid) { grants.push_back({pid, sc_time_stamp(), SC_ZERO_TIME, true}); }
void wait_ubc_data_transfer(int delay, const char*, bool, int) {
  if (delay != 0) wait(delay, SC_NS);
}
void wait_arb(int delay, const char*, int) {
  if (delay != 0) wait(delay, SC_NS);
}
#endif

// A memory window 0x1000..0x10ff on `bus`, served by a thread of its own.
template <class Bus>
struct memory : sc_module {
  Bus* bus;
  unsigned char cells[256];
  SC_HAS_PROCESS(memory);
  memory(sc_module_name name, Bus* bus_) : sc_module(name), bus(bus_) {
    std::memset(cells, 0, sizeof cells);
    SC_THREAD(serve);
  }
  void serve() { bus->MemoryService(0x1000, 0x10ff, cells); }
};

// Transfers, memory access and synchronisation over bus bm.
SC_MODULE(ops) {
  bm bus;
  memory<bm> mem;
  int done = 0;
  SC_CTOR(ops) : bus("bm"), mem("mem", &bus) {
    SC_THREAD(x0);
    SC_THREAD(x1);
  }
  // synchWait and readSynchFlag are reached through the interface, as the
  // channel functions of the model reach them through their ports.
  i_ubc& sync() { return bus; }
  void x0() {
    char buf[8] = {0};
    unsigned int src = 0, dst = 0;
    bus.recv(P_ID_x0, P_ID_x1, buf, 8, UBC_INITIATOR, &src, &dst);
    expect(std::string(buf) == "resets" && src == 7 && dst == 9, "initiator receives");
    static char hello[8] = "inits";
    bus.send(P_ID_x0, P_ID_x1, hello, 8, UBC_INITIATOR, 3, 4);
    sync().synchWait(P_ID_x0, P_ID_x1);  // sets the pair's flag
    wait(10, SC_NS);
    sync().synchWait(P_ID_x0, P_ID_x1);
    done++;
  }
  void x1() {
    static char data[8] = "resets";
    bus.send(P_ID_x1, P_ID_x0, data, 8, UBC_RESETTER, 7, 9);
    char buf[8] = {0};
    unsigned int src = 0, dst = 0;
    bus.recv(P_ID_x1, P_ID_x0, buf, 8, UBC_RESETTER, &src, &dst);
    expect(std::string(buf) == "inits" && src == 3 && dst == 4, "resettor receives");
    sync().synchWait(P_ID_x1, P_ID_x0);  // waits for the flag and clears it
    wait(20, SC_NS);
    expect(sync().readSynchFlag(P_ID_x1, P_ID_x0), "the flag set while polling is seen");
    expect(!sync().readSynchFlag(P_ID_x1, P_ID_x0), "and cleared");

    static char block[16] = "0123456789abcde";
    bus.write(P_ID_x1, 0x1010, block, 16);
    expect(std::memcmp(mem.cells + 0x10, block, 16) == 0, "write lands in the window");
    char back[16] = {0};
    bus.read(P_ID_x1, 0x1010, back, 16);
    expect(std::memcmp(back, block, 16) == 0, "read returns it");
    bus.write(P_ID_x1, 0x10f8, block, 8);  // the last bytes of the window
    expect(bus.test_and_set(P_ID_x1, 0x1000), "test-and-set of a clear byte");
    expect(!bus.test_and_set(P_ID_x1, 0x1000), "test-and-set of a set byte");
    bus.reset(P_ID_x1, 0x1000);
    expect(mem.cells[0] == 0, "reset clears the byte");
    expect(bus.test_and_set(P_ID_x1, 0x1000), "test-and-set after reset");
    done++;
  }
};

// The resettor x1 reaches the bus 50 ns before its initiator x0, in both
// directions: it waits for x0, the packet passes, and both ends finish at
// the same time.
SC_MODULE(late) {
  bm bus;
  memory<bm> mem;
  int done = 0;
  sc_time initiator_end[2], resettor_end[2];
  SC_CTOR(late) : bus("bm"), mem("mem", &bus) {
    SC_THREAD(x0);
    SC_THREAD(x1);
  }
  void x0() {
    wait(50, SC_NS);
    char buf[8] = {0};
    unsigned int src = 0, dst = 0;
    bus.recv(P_ID_x0, P_ID_x1, buf, 8, UBC_INITIATOR, &src, &dst);
    expect(std::string(buf) == "early" && src == 7 && dst == 9, "a late initiator receives");
    initiator_end[0] = sc_time_stamp();
    wait(50, SC_NS);
    static char data[8] = "late";
    bus.send(P_ID_x0, P_ID_x1, data, 8, UBC_INITIATOR, 3, 4);
    initiator_end[1] = sc_time_stamp();
    done++;
  }
  void x1() {
    static char data[8] = "early";
    bus.send(P_ID_x1, P_ID_x0, data, 8, UBC_RESETTER, 7, 9);
    resettor_end[0] = sc_time_stamp();
    char buf[8] = {0};
    unsigned int src = 0, dst = 0;
    bus.recv(P_ID_x1, P_ID_x0, buf, 8, UBC_RESETTER, &src, &dst);
    expect(std::string(buf) == "late" && src == 3 && dst == 4, "a late initiator sends");
    resettor_end[1] = sc_time_stamp();
    done++;
  }
};

#ifdef HARNESS_TIMED
// Three contenders writing in turn; every grant is recorded.
template <class Bus>
struct contention : sc_module {
  Bus bus;
  memory<Bus> mem;
  int writes[3] = {0, 0, 0};
  SC_HAS_PROCESS(contention);
  explicit contention(sc_module_name name) : sc_module(name), bus("bus"), mem("mem", &bus) {
    SC_THREAD(c0);
    SC_THREAD(c1);
    SC_THREAD(c2);
  }
  void run(unsigned int pid) {
    char data[8];
    std::memset(data, 'a' + pid, sizeof data);
    for (int i = 0; i < 6; ++i) {
      bus.write(pid, 0x1000 + 16 * pid, data, 8);
      writes[pid]++;
    }
  }
  void c0() { run(P_ID_x0); }
  void c1() { run(P_ID_x1); }
  void c2() { run(P_ID_x2); }
};

template <class Bus>
int run_contention(const std::string& policy) {
  contention<Bus> top("top");
  sc_start();
  for (int pid = 0; pid < 3; ++pid)
    expect(top.writes[pid] == 6, "contender " + std::to_string(pid) + " completes");
  expect(grants.size() == 18, "a grant per write");
  // One holder at a time.
  std::vector<Grant> sorted = grants;
  std::sort(sorted.begin(), sorted.end(),
            [](const Grant& a, const Grant& b) { return a.start < b.start; });
  for (std::size_t i = 1; i < sorted.size(); ++i)
    expect(!sorted[i - 1].open && sorted[i].start >= sorted[i - 1].end, "one holder at a time");
  // The fair policies grant in turn; round robin in the cyclic order of ids.
  if (policy != "mutex") {
    for (std::size_t i = 3; i < grants.size(); ++i)
      expect(grants[i].pid == grants[i - 3].pid, policy + " grants in turn");
  }
  if (policy == "rr") {
    for (std::size_t i = 1; i < grants.size(); ++i)
      expect(grants[i].pid == (grants[i - 1].pid + 1) % 3, "round robin wraps around");
  }
  return failures == 0 ? 0 : 1;
}
#endif

// The simulator's own errors.
SC_MODULE(faults) {
  bm bus;
  memory<bm> mem;
  std::string mode;
  SC_HAS_PROCESS(faults);
  faults(sc_module_name name, std::string mode_)
      : sc_module(name), bus("bm"), mem("mem", &bus), mode(mode_) {
    SC_THREAD(run);
  }
  void run() {
    static char data[8] = "x";
    if (mode == "unknown_pair") bus.send(P_ID_x2, P_ID_x0, data, 8, UBC_INITIATOR, 0, 0);
    if (mode == "past_window") bus.write(P_ID_x1, 0x10fc, data, 8);
    if (mode == "sync_error") static_cast<i_ubc&>(bus).synchWait(P_ID_x2, P_ID_x0);
  }
};

int sc_main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "ops";
  if (mode == "ops") {
    ops top("top");
    sc_start();
    expect(top.done == 2, "both processes finish");
    if (failures != 0) return 1;
    std::cout << "bus ops ok" << std::endl;
    return 0;
  }
  if (mode == "late") {
    late top("top");
    sc_start();
    expect(top.done == 2, "both processes finish");
    for (int i = 0; i < 2; ++i)
      expect(top.initiator_end[i] == top.resettor_end[i], "both ends finish together");
    if (failures != 0) return 1;
    std::cout << "late initiator ok" << std::endl;
    return 0;
  }
#ifdef HARNESS_TIMED
  if (mode == "contention") {
    const std::string bus = argc > 2 ? argv[2] : "";
    int status = 1;
    if (bus == "bm") status = run_contention<bm>("mutex");
    if (bus == "bf") status = run_contention<bf>("fcfs");
    if (bus == "bp") status = run_contention<bp>("prio");
    if (bus == "br") status = run_contention<br>("rr");
    if (status == 0) std::cout << "contention on " << bus << " ok" << std::endl;
    return status;
  }
#endif
  faults top("top", mode);
  sc_start();
  return 0;
}
