// Measures the host time of one task hand-over in the RTOS model (two tasks
// of one processor ping-ponging through a double-handshake channel, and
// through event_wait/event_notify) against one hand-over between two bare
// SystemC threads ping-ponging on sc_events, and prints the figures and
// their ratios.
//
// usage: rtos_handover_bench [ROUND_TRIPS [POLICY [BLOCKED_TASKS]]]
//   ROUND_TRIPS default 100000; POLICY PRIORITY (default) or ROUND_ROBIN, the
//   scheduling policy of both RTOS ping-pongs; BLOCKED_TASKS (default 0)
//   further tasks on each of the two processors, blocked in task_wait
//   while the ping-pong runs, so that the cost of a hand-over can be seen
//   against the number of tasks a processor holds.
#include <time.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "ipc.h"
#include "rtos.h"

using kiv_rtos::KIV_CH_DH;
using kiv_rtos::KIV_RTOS;
using kiv_rtos::MAX_NUM_OF_THREAD;
using kiv_rtos::RT_Event;
using kiv_rtos::RTOS_Conf;

namespace {

// Host time is the CPU time of this process, so that other load on the
// machine does not count.
double cpu_ns() {
  timespec now;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
}

unsigned long round_trips = 100000;
std::string policy = "PRIORITY";
unsigned long blocked_tasks = 0;

// Channels and events of the two RTOS ping-pongs.
KIV_RTOS* dh_rtos;
KIV_CH_DH* ping_channel;
KIV_CH_DH* pong_channel;
KIV_RTOS* event_rtos;
RT_Event ping_event;
RT_Event pong_event;

// The blocked tasks of both processors, created ahead of the ping-pong
// tasks so that they block before it starts; the ping task of each
// processor wakes them once it is done, and they return.
std::vector<unsigned int> dh_blocked;
std::vector<unsigned int> event_blocked;

extern "C" int blocked_on_dh(void) {
  dh_rtos->task_wait();
  return 0;
}

extern "C" int blocked_on_event(void) {
  event_rtos->task_wait();
  return 0;
}

void wake_all(KIV_RTOS* rtos, const std::vector<unsigned int>& pids) {
  for (unsigned int pid : pids) rtos->task_activate(pid);
}

std::vector<unsigned int> create_blocked(KIV_RTOS* rtos, int (*body)(void)) {
  std::vector<unsigned int> pids;
  for (unsigned long i = 0; i < blocked_tasks; ++i)
    pids.push_back(rtos->task_create(("blocked" + std::to_string(i)).c_str(), 1, body, nullptr));
  return pids;
}

extern "C" int dh_ping(void) {
  int token = 0;
  for (unsigned long i = 0; i < round_trips; ++i) {
    ping_channel->send(&token, sizeof token);
    pong_channel->recv(&token, sizeof token);
  }
  wake_all(dh_rtos, dh_blocked);
  return 0;
}

extern "C" int dh_pong(void) {
  int token = 0;
  for (unsigned long i = 0; i < round_trips; ++i) {
    ping_channel->recv(&token, sizeof token);
    ++token;
    pong_channel->send(&token, sizeof token);
  }
  return 0;
}

// The waiter is created first so that it waits before the first
// notification.
extern "C" int event_pong(void) {
  for (unsigned long i = 0; i < round_trips; ++i) {
    event_rtos->event_wait(ping_event);
    event_rtos->event_notify(pong_event);
  }
  return 0;
}

extern "C" int event_ping(void) {
  for (unsigned long i = 0; i < round_trips; ++i) {
    event_rtos->event_notify(ping_event);
    event_rtos->event_wait(pong_event);
  }
  wake_all(event_rtos, event_blocked);
  return 0;
}

// Two bare SystemC threads handing control to each other with immediate
// notifications: `rounds` round trips each time `go` is notified.
class BarePingPong : public sc_core::sc_module {
 public:
  sc_core::sc_event go;
  sc_core::sc_event done;
  unsigned long rounds = 0;
  unsigned long handOvers = 0;

  SC_HAS_PROCESS(BarePingPong);
  explicit BarePingPong(sc_core::sc_module_name name) : sc_module(name) {
    SC_THREAD(ping);
    SC_THREAD(pong);
  }

 private:
  sc_core::sc_event pingEvt;
  sc_core::sc_event pongEvt;

  void ping() {
    for (;;) {
      sc_core::wait(go);
      for (unsigned long i = 0; i < rounds; ++i) {
        pingEvt.notify();
        sc_core::wait(pongEvt);
      }
      done.notify(sc_core::SC_ZERO_TIME);
    }
  }

  void pong() {
    for (;;) {
      sc_core::wait(pingEvt);
      handOvers += 2;
      pongEvt.notify();
    }
  }
};

double ns_per(double elapsed_ns, unsigned long count) {
  return count == 0 ? 0.0 : elapsed_ns / static_cast<double>(count);
}

// Runs the three ping-pongs one after the other and prints the figures.
class Driver : public sc_core::sc_module {
 public:
  SC_HAS_PROCESS(Driver);
  Driver(sc_core::sc_module_name name, BarePingPong* bare)
      : sc_module(name), bare_(bare) {
    SC_THREAD(run);
  }

 private:
  BarePingPong* bare_;

  // ns per hand-over of a bare run of the given round trips.
  double run_bare(unsigned long rounds) {
    bare_->rounds = rounds;
    bare_->handOvers = 0;
    const double start = cpu_ns();
    bare_->go.notify();
    sc_core::wait(bare_->done);
    return ns_per(cpu_ns() - start, bare_->handOvers);
  }

  void run() {
    // Let both bare threads reach their first wait, then warm up.
    sc_core::wait(sc_core::SC_ZERO_TIME);
    run_bare(round_trips / 10 + 1);
    const double bare_ns = run_bare(round_trips);

    double start = cpu_ns();
    dh_rtos->start();
    const unsigned long dh_hand_overs = dh_rtos->rtosStats.numSched;
    const double dh_ns = ns_per(cpu_ns() - start, dh_hand_overs);

    start = cpu_ns();
    event_rtos->start();
    const unsigned long event_hand_overs = event_rtos->rtosStats.numSched;
    const double event_ns = ns_per(cpu_ns() - start, event_hand_overs);

    std::cout << "\nround trips: " << round_trips << ", policy " << policy
              << ", blocked tasks per processor: " << blocked_tasks
              << ", host CPU time per hand-over\n"
              << "bare SystemC threads: " << bare_->handOvers
              << " hand-overs, " << bare_ns << " ns each\n"
              << "RTOS, double-handshake channel: " << dh_hand_overs
              << " hand-overs, " << dh_ns << " ns each, ratio "
              << dh_ns / bare_ns << "\n"
              << "RTOS, event_wait/event_notify: " << event_hand_overs
              << " hand-overs, " << event_ns << " ns each, ratio "
              << event_ns / bare_ns << std::endl;
    sc_core::sc_stop();
  }
};

}  // namespace

int sc_main(int argc, char* argv[]) {
  if (argc > 4) {
    std::cerr << "usage: rtos_handover_bench [ROUND_TRIPS [POLICY [BLOCKED_TASKS]]]"
              << std::endl;
    return 2;
  }
  if (argc == 4) {
    char* end = nullptr;
    blocked_tasks = std::strtoul(argv[3], &end, 10);
    // The two ping-pong tasks come on top of the blocked ones.
    if (*argv[3] == '\0' || *argv[3] == '-' || *end != '\0' ||
        blocked_tasks > MAX_NUM_OF_THREAD - 2) {
      std::cerr << "rtos_handover_bench: BLOCKED_TASKS must be a number from 0 to "
                << MAX_NUM_OF_THREAD - 2 << ", not " << argv[3] << std::endl;
      return 2;
    }
  }
  if (argc >= 3) {
    policy = argv[2];
    if (policy != "PRIORITY" && policy != "ROUND_ROBIN") {
      std::cerr << "rtos_handover_bench: POLICY must be PRIORITY or ROUND_ROBIN, not "
                << policy << std::endl;
      return 2;
    }
  }
  if (argc >= 2) {
    char* end = nullptr;
    round_trips = std::strtoul(argv[1], &end, 10);
    if (*argv[1] == '\0' || *end != '\0' || round_trips == 0) {
      std::cerr << "rtos_handover_bench: ROUND_TRIPS must be a positive "
                   "number, not "
                << argv[1] << std::endl;
      return 2;
    }
  }
  dh_rtos = new KIV_RTOS("DH_PE", RTOS_Conf{"TINYKERNEL", policy, 10000});
  dh_blocked = create_blocked(dh_rtos, blocked_on_dh);
  const unsigned int ping = dh_rtos->task_create("ping", 1, dh_ping, nullptr);
  const unsigned int pong = dh_rtos->task_create("pong", 1, dh_pong, nullptr);
  ping_channel = KIV_CH_DH::create(dh_rtos, "ping", ping, pong);
  pong_channel = KIV_CH_DH::create(dh_rtos, "pong", pong, ping);

  event_rtos =
      new KIV_RTOS("EVENT_PE", RTOS_Conf{"TINYKERNEL", policy, 10000});
  event_blocked = create_blocked(event_rtos, blocked_on_event);
  event_rtos->task_create("pong", 1, event_pong, nullptr);
  event_rtos->task_create("ping", 1, event_ping, nullptr);

  BarePingPong* bare = new BarePingPong("bare");
  new Driver("driver", bare);
  sc_core::sc_start();
  return 0;
}
