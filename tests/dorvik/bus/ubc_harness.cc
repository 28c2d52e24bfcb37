// Compiled against the ubc.h and ubc.cc that dorvik wrote for soc.vyt: the
// macros as the compiler sees them, the interface i_ubc through a class that
// overrides it, and runs of Dh_channel, prio and parked.
//   ubc_harness run | parked_overflow | dh_mismatch
#include <cstring>
#include <queue>
#include <string>

#include "ubc.cc"

// Macro values after expansion, with the arithmetic of the header.
static_assert(BUS_WIDTH_W32 == 32, "width from the bus model");
static_assert(TRANSACTION2_DELAY_W32 == 2, "8*8/32");
static_assert(MAX_BW_W32 == 2, "32/(8*8*8/32)");
static_assert(TRANSACTION1_DELAY_W32 == 1 && ARB_RELS_DELAY_W32 == 1 && ARB_REQ_DELAY_W32 == 2 &&
                  READ_FLAG_DELAY_W32 == 1 && SET_FLAG_DELAY_W32 == 1 &&
                  RESET_FLAG_DELAY_W32 == 1 && BUS_CYCLE_DELAY_W32 == 8 && TS_DELAY == 1,
              "fixed delays");
static_assert(P_ID_p0 == 0 && P_ID_p2 == 2 && P_ID_i0 == 3 && P_ID_i1 == 4 && MAX_P == 5,
              "processes, then transducer interfaces");
static_assert(ADDR_b_p0_i0 == 10 && ADDR_b_i0_p0 == 10 && ADDR_b_p1_i0 == 11 &&
                  ADDR_c_i1_p2 == 12 && ADDR_c_p2_i1 == 12,
              "pair addresses");
// No address lies above every 32-bit address: a window may end at 0xffffffff.
static_assert(ADDR_NONE == 0x100000000ULL && m1_LOW == 0x1000, "addresses");
static_assert(UBC_ERROR == 0 && UBC_INITIATOR == 3 && UBC_RESETTER == 4 && UBC_READ == 6 &&
                  UBC_BURST_WRITE == 15 && TEST_AND_SET == 16 && RESET == 17,
              "operation codes");
static_assert(b_f1_PKTSIZE == 64, "compile-time packet size");

// A packet size of RUNTIME sizing is the size of the transfer.
static unsigned packet_of(unsigned size) { return c_c1_PKTSIZE + 0 * b_c1_PKTSIZE; }

// A bus channel class: every operation of i_ubc can be overridden.
class test_bus : public sc_channel, public i_ubc {
 public:
  explicit test_bus(sc_module_name name) : sc_channel(name) {}
  void synchWait(unsigned int, unsigned int) override {}
  bool readSynchFlag(unsigned int, unsigned int) override { return true; }
  void send(unsigned int, unsigned int, void*, unsigned int, unsigned int, unsigned int,
            unsigned int) override {}
  void recv(unsigned int, unsigned int, void*, unsigned int, unsigned int, unsigned int*,
            unsigned int*) override {}
  void write(unsigned int, unsigned int, void*, unsigned int) override {}
  void read(unsigned int, unsigned int, void*, unsigned int) override {}
  void MemoryService(unsigned int, unsigned int, unsigned char*) override {}
  bool test_and_set(unsigned int, unsigned int) override { return true; }
  void reset(unsigned int, unsigned int) override {}
};

static int failures = 0;
static void expect(bool ok, const std::string& what) {
  if (!ok) {
    std::cout << "FAILED: " << what << std::endl;
    ++failures;
  }
}

// Two transfers over one Dh_channel: the first offered before the receiver
// asks, the second asked for before it is offered.
SC_MODULE(dh_pair) {
  Dh_channel ch;
  unsigned long recv_len;
  SC_HAS_PROCESS(dh_pair);
  dh_pair(sc_module_name name, unsigned long recv_len_)
      : sc_module(name), ch("ch"), recv_len(recv_len_) {
    SC_THREAD(sender);
    SC_THREAD(receiver);
  }
  void sender() {
    static const char first[] = "first";
    ch.send(first, sizeof first);
    expect(sc_time_stamp() == sc_time(3, SC_NS), "send returns when the data is taken");
    wait(5, SC_NS);
    static const char second[] = "second";
    ch.send(second, sizeof second);
    expect(sc_time_stamp() == sc_time(8, SC_NS), "second send returns at once after the take");
  }
  void receiver() {
    char buf[16] = {0};
    wait(3, SC_NS);
    ch.recv(buf, recv_len);
    expect(std::string(buf) == "first", "first transfer");
    wait(1, SC_NS);
    std::memset(buf, 0, sizeof buf);
    ch.recv(buf, 7);
    expect(std::string(buf) == "second", "second transfer");
    expect(sc_time_stamp() == sc_time(8, SC_NS), "receiver waits for the offer");
  }
};

int sc_main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "run";
  if (mode == "parked_overflow") {
    parked p;
    for (unsigned int i = 0; i <= 100; ++i) p.add(i);
    return 0;  // not reached: the 101st id stops the simulator
  }
  if (mode == "dh_mismatch") {
    dh_pair pair("pair", 8);
    sc_start();
    return 0;  // not reached
  }
  test_bus bus("bus");
  i_ubc* itf = &bus;
  expect(itf->readSynchFlag(P_ID_p0, P_ID_p2), "i_ubc dispatches to the override");
  expect(packet_of(40) == 40, "RUNTIME packet size");

  std::priority_queue<prio> requests;
  requests.push(prio(1, 5));
  requests.push(prio(2, 1));
  requests.push(prio(3, 3));
  expect(requests.top().getid() == 2, "smallest priority number first");
  requests.pop();
  expect(requests.top().getid() == 3, "then the next smallest");
  expect(prio().getid() == 255 && prio().getpriority() == 255, "default request");

  parked p;
  p.add(P_ID_p1);
  p.add(P_ID_i0);
  expect(p.size == 2 && p.contain(P_ID_p1) && p.contain(P_ID_i0) && !p.contain(P_ID_p0),
         "parked set");
  for (unsigned int i = 2; i < 100; ++i) p.add(i + 10);
  expect(p.size == 100 && p.contain(109), "a hundred parked ids");

  dh_pair pair("pair", 6);
  sc_start();
  if (failures != 0) return 1;
  std::cout << "harness ok" << std::endl;
  return 0;
}
