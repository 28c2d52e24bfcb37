/*
 * Produces the C++ text of one processor's header by passing fixed templates to a Printer, each
 * $name$ in them paired with a value from the settings. The order of the sections is the order the
 * generated code needs: global pointers and task entries come first, then the wrappers and the
 * start-up constructor that use them. Whether the PE has an RTOS element decides both the channel
 * sections and the configuration.
 */
#include "rtos_header.h"

#include <string>

namespace dorvik {

namespace {

// Opens the include guard that write_init closes, so it must come first and write_init last. The
// PE name becomes part of identifiers here and below.
void write_heading(Printer& p, const RtosSettings& s) {
  p.emit(R"(#ifndef rtos_$pe$_H
#define rtos_$pe$_H
#include <iostream>
#include <string>

#include "rtos.h"
#include "ipc.h"
using namespace sc_core;
using namespace std;
using namespace kiv_rtos;
/** Global pointer to RTOS model */
KIV_RTOS * KIV_ptr_$pe$;
)",
         {{"pe", s.pe}});
}

void write_thread_definitions(Printer& p, const RtosSettings& s) {
  for (const RtosTask& task : s.tasks) {
    p.emit(R"(/** RTOS Thread Definition */
extern "C" int $proc$(void);
/** Global pointer to thread */
KIV_Thread * KIV_ptr_$pe$_$proc$;
)",
           {{"pe", s.pe}, {"proc", task.name}});
  }
}

// The function names are taken by position and without a size check: a FIFO channel needs four, a
// DH channel two. FIFO channel q on PE cpu with functions a, b, c, d gives
// DEFINE_RTOS_IPC_FIFO(cpu, q, a, b, c, d).
void write_ipc_definitions(Printer& p, const RtosSettings& s) {
  for (const LocalChannel& ch : s.channels) {
    const std::vector<std::string>& f = ch.functions;
    if (ch.fifo)
      p.emit(R"(/** RTOS IPC Definition for FIFO channel */
DEFINE_RTOS_IPC_FIFO($pe$, $ch$, $bw$, $nbw$, $br$, $nbr$);
)",
             {{"pe", s.pe}, {"ch", ch.name}, {"bw", f[0]}, {"nbw", f[1]}, {"br", f[2]},
              {"nbr", f[3]}});
    else
      p.emit(R"(/** RTOS IPC Definition for DH channel */
DEFINE_RTOS_IPC_DH($pe$, $ch$, $send$, $recv$);
)",
             {{"pe", s.pe}, {"ch", ch.name}, {"send", f[0]}, {"recv", f[1]}});
  }
}

// The statistics count the task's computation, then its time passes in its
// RTOS: a round-robin task can be switched out inside time_wait and never
// return before the run ends, and the end still counts what it computed.
void write_waitfor_definitions(Printer& p, const RtosSettings& s) {
  p.emit(R"(/** RTOS call, timewait, exposed to application program */
extern "C" void waitfor(int pid, int fid, int delay);
)");
  for (const RtosTask& task : s.tasks) {
    // The wrapper goes through the task's global pointer, which is set only once the start-up
    // constructor has created the task.
    p.emit(R"(extern "C" void waitfor_$pe$_$proc$(int pid, int fid, int delay){
	waitfor(pid, fid, delay);
	KIV_ptr_$pe$_$proc$->rtos_call->time_wait(delay);
}
)",
           {{"pe", s.pe}, {"proc", task.name}});
  }
}

// Each pid_ variable is a local of the generated constructor, which write_ipc_creation refers to
// by name. Task dec with priority 3 on PE cpu gives pid_dec = KIV_ptr_cpu->task_create("dec", 3,
// ::dec, NULL); the leading :: selects the global process function.
void write_thread_creation(Printer& p, const RtosSettings& s) {
  for (const RtosTask& task : s.tasks) {
    p.emit(R"(		unsigned int pid_$proc$ = KIV_ptr_$pe$->task_create("$proc$", $prio$, ::$proc$, NULL);
		KIV_ptr_$pe$_$proc$ = KIV_ptr_$pe$->get_tcb(pid_$proc$);
)",
           {{"pe", s.pe}, {"proc", task.name}, {"prio", task.priority}});
  }
}

// Both ends of a channel must be tasks of this PE, or the generated code names a pid_ variable
// that was never declared.
void write_ipc_creation(Printer& p, const RtosSettings& s) {
  for (const LocalChannel& ch : s.channels) {
    if (ch.fifo)
      p.emit(R"(		$pe$_$ch$ = KIV_CH_FIFO::create(KIV_ptr_$pe$, "$ch$", pid_$from$, pid_$to$, $size$);

)",
             {{"pe", s.pe}, {"ch", ch.name}, {"from", ch.from}, {"to", ch.to},
              {"size", ch.size}});
    else
      p.emit(R"(		$pe$_$ch$ = KIV_CH_DH::create(KIV_ptr_$pe$, "$ch$", pid_$from$, pid_$to$);

)",
             {{"pe", s.pe}, {"ch", ch.name}, {"from", ch.from}, {"to", ch.to}});
  }
}

// The start-up module: its constructor configures the RTOS model and creates
// the tasks and the local channels.
void write_init(Printer& p, const RtosSettings& s) {
  p.emit(R"(/** KIV_RTOS initialization */
class KIV_RTOS_TOP_$pe$ : public sc_module{
public:
	KIV_RTOS_TOP_$pe$(sc_module_name name):sc_module(name){
		KIV_ptr_$pe$ = NULL;
)",
         {{"pe", s.pe}});
  for (const RtosTask& task : s.tasks)
    p.emit("\t\tKIV_ptr_$pe$_$proc$ = NULL;\n", {{"pe", s.pe}, {"proc", task.name}});
  if (s.has_rtos) {
    p.emit(R"(		/** Configuring KIV RTOS */
		RTOS_Conf conf = {"$type$", "$policy$", $slice$ };
		KIV_ptr_$pe$ = new KIV_RTOS("$pe$", conf);
		/** Create all the threads */
)",
           {{"pe", s.pe}, {"type", s.type}, {"policy", s.policy},
            {"slice", std::to_string(s.slice)}});
    // Tasks go before channels because creating a channel takes the pids of its two ends.
    write_thread_creation(p, s);
    p.emit("\t\t/** Create all IPCs */\n");
    write_ipc_creation(p, s);
  } else {
    // Type, policy and slice from the settings are not used here. Channels are skipped too,
    // matching write_rtos_header, which leaves out their definitions under the same condition.
    p.emit(R"(		/** Configure empty KIV RTOS */
		RTOS_Conf conf = {"EMPTY_RTOS", "PRIORITY", 1000};
		KIV_ptr_$pe$ = new KIV_RTOS("$pe$", conf);
)",
           {{"pe", s.pe}});
    write_thread_creation(p, s);
  }
  p.emit(R"(	}
};
#endif
)");
}

}  // namespace

void write_rtos_header(const RtosSettings& settings, TextSink& sink) {
  Printer p(sink);
  write_heading(p, settings);
  write_thread_definitions(p, settings);
  if (settings.has_rtos) write_ipc_definitions(p, settings);
  write_waitfor_definitions(p, settings);
  write_init(p, settings);
}

}  // namespace dorvik
