// The end of "srcs/tlm.cc": the bus objects, the module Top that creates
// every PE, bus and transducer and binds the PEs' bus ports, the count of
// running processes that ends the run when the last returns, the simulation
// entry sc_main, the bus and transducer counters, and the small C-linkage
// functions process code calls (exit_simulation, get_sc_time, go_wait).
#include "generator.h"

using dorvik::Printer;

namespace {

// The simulated time in ns as an int: times beyond its range give its
// largest value instead of an undefined cast.
constexpr const char* kTimedNow =
    "\tunsigned long long now = (unsigned long long) "
    "sc_time_stamp().to_default_time_units();\n"
    "\treturn now > 2147483647ULL ? 2147483647 : (int) now;\n";

// What the model counts as running processes: one per process of a
// hardware PE (a FIFO manager's loop never returns), one per processor whose
// RTOS model runs its tasks (timed models only).
int running_processes(vyt::design* des, bool timed) {
  int count = 0;
  for (int i = 0; vyt::pe* pe = des->get_pe_idx(i); ++i) {
    if (timed && generator::is_processor(pe)) {
      ++count;
      continue;
    }
    for (int l = 0; vyt::leaf* leaf = pe->get_leaf_idx(l); ++l)
      if (!generator::equal(leaf->get_category(), "FM")) ++count;
  }
  return count;
}

// The end of a run that stopped with nothing left to do, neither ended by
// exit_simulation nor interrupted, while processes of the design have not
// returned: none of them can go on. One line on stderr names them, from
// what the model holds: a hardware process (any process of a functional
// model) while the thread that runs its entry lives, a task of a
// processor's RTOS while the RTOS has not terminated it.
void emit_deadlock_report(Printer& p, vyt::design* des, bool timed) {
  p.emit(R"(static void report_deadlock(void)
{
	std::string waiting;
	auto still_waiting = [&waiting](const std::string& name) {
		waiting += (waiting.empty() ? "" : ", ") + name;
	};
	auto entry_running = [](void* module) {
		for (sc_object* child : ((sc_module*) module)->get_child_objects()) {
			sc_process_handle thread(child);
			if (thread.valid() && !thread.terminated())
				return true;
		}
		return false;
	};
)");
  for (int i = 0; vyt::pe* pe = des->get_pe_idx(i); ++i) {
    if (timed && generator::is_processor(pe)) {
      p.emit(R"(	for (unsigned int pid = 0; kiv_rtos::KIV_Thread* task = KIV_ptr_$pe$->get_tcb(pid); ++pid)
		if (task->state != kiv_rtos::STATE_TERMINATED)
			still_waiting(task->task_name);
)",
             {{"pe", pe->get_name()}});
      continue;
    }
    for (int l = 0; vyt::leaf* leaf = pe->get_leaf_idx(l); ++l)
      if (!generator::equal(leaf->get_category(), "FM"))
        p.emit("\tif (entry_running(ptr_$proc$))\n\t\tstill_waiting(\"$proc$\");\n",
               {{"proc", leaf->get_name()}});
  }
  p.emit(R"(	std::cerr << "ERROR: deadlock at "
	          << (unsigned long long) sc_time_stamp().to_default_time_units()
	          << " ns: no process can go on; still waiting: " << waiting << std::endl;
}

)");
}

}  // namespace

void generator::set_main(vyt::design* des, dorvik::NameList& proc_names, bool timed,
                         const char* stat, dorvik::NameList& mem_list) {
  Printer p(*out);
  for (int b = 0; vyt::bus* bus = des->get_bus_idx(b); ++b)
    p.emit("$bus$ *$bus$_instance;\n", {{"bus", bus->get_name()}});
  p.emit("int argc;\nchar **argv;\n\nclass Top : public sc_module\n{\n\tpublic:\n\t//all PEs\n");
  for (int i = 0; vyt::pe* pe = des->get_pe_idx(i); ++i)
    p.emit("\tP_$pe$ *$pe$_instance;\n", {{"pe", pe->get_name()}});
  p.emit("\t//busses\n\t//transducers\n");
  for (int t = 0; vyt::tx* tx = des->get_tx_idx(t); ++t)
    p.emit("\t::$tx$ *$tx$_instance;\n", {{"tx", tx->get_name()}});
  p.emit(R"(
	Top(sc_module_name name, int _argc, char **_argv) : sc_module(name)
	{
		argc = _argc;
		argv = _argv;
)");
  for (int i = 0; vyt::pe* pe = des->get_pe_idx(i); ++i)
    p.emit("\t\t$x$_instance = new P_$x$(\"$x$\");\n", {{"x", pe->get_name()}});
  for (int b = 0; vyt::bus* bus = des->get_bus_idx(b); ++b)
    p.emit("\t\t$x$_instance = new ::$x$(\"$x$\");\n", {{"x", bus->get_name()}});
  for (int t = 0; vyt::tx* tx = des->get_tx_idx(t); ++t)
    p.emit("\t\t$x$_instance = new ::$x$(\"$x$\");\n", {{"x", tx->get_name()}});
  p.emit("\t\t//bus connections\n");
  for (int t = 0; vyt::tx* tx = des->get_tx_idx(t); ++t)
    for (int i = 0; vyt::txif* txif = tx->get_txif_idx(i); ++i)
      if (txif->get_txreq_idx(0) != nullptr)
        p.emit("\t\t$tx$_instance->$txif$_port(*$bus$_instance);\n",
               {{"tx", tx->get_name()}, {"txif", txif->get_name()}, {"bus", txif->get_bus()}});
  p.emit("\t\t//PE connections to the buses\n");
  for (int i = 0; vyt::pe* pe = des->get_pe_idx(i); ++i)
    for (int c = 0; vyt::conn* conn = des->get_conn_idx(c); ++c)
      if (equal(conn->get_pe(), pe->get_name()))
        p.emit("\t\t$pe$_instance->$bus$busport(*$bus$_instance);\n",
               {{"pe", pe->get_name()}, {"bus", conn->get_bus()}});
  p.emit("\t}\n\n\t~Top()\n\t{\n");
  for (int i = 0; vyt::pe* pe = des->get_pe_idx(i); ++i)
    p.emit("\t\tdelete $x$_instance;\n", {{"x", pe->get_name()}});
  for (int b = 0; vyt::bus* bus = des->get_bus_idx(b); ++b)
    p.emit("\t\tdelete $x$_instance;\n", {{"x", bus->get_name()}});
  for (int t = 0; vyt::tx* tx = des->get_tx_idx(t); ++t)
    p.emit("\t\tdelete $x$_instance;\n", {{"x", tx->get_name()}});
  p.emit("\t}\n};\n\n");
  // Set by the end of simulation; sc_main reads the status.
  if (timed) p.emit("static bool statistics_written = false;\nstatic bool statistics_failed = false;\n");
  p.emit(R"(// The design's processes still running: each hardware process, and each
// processor whose RTOS runs its tasks.
static int processes_running = $processes$;
static bool simulation_stopped = false;

// exit_simulation, the return of the last process and an interrupt may each
// end the run: sc_stop() only once.
static void stop_simulation(void)
{
	if (simulation_stopped)
		return;
	simulation_stopped = true;
	sc_stop();
}

// Once the last process has returned nothing of the design runs any more:
// the run ends as one without events left, also where a transducer or a
// FIFO manager would wait for requests for ever.
static void process_returned(void)
{
	if (--processes_running == 0)
		stop_simulation();
}

static void end_on_interrupt(void);

)",
         {{"processes", std::to_string(running_processes(des, timed))}});
  emit_deadlock_report(p, des, timed);
  p.emit(R"(int sc_main(int argc, char** argv)
{
	std::signal(SIGINT,terminate);
	Top top1("top",argc,argv);
)");
  if (timed)
    p.emit(R"(	for (int i = 0; i < MAX_PROCESSES; i++) {
		pid_timing_delay[i] = 0;
		for (int j = 0; j < MAX_FUNCTIONS; j++)
			loc_pid_fid_timing_delay[i][j] = 0;
	}
)");
  // Runs in slices of 1 ms so that an interrupt ends the simulation outside
  // the signal handler; a simulation without events left ends at once, one
  // that only transducers' polls keep going after the slice.
  // A slice with no event in it does not move SystemC's time, so a slice
  // that starts before a longer quiet gap reaches the next event: the run
  // passes the same events and ends at the same time as one sc_start().
  p.emit(R"(	const sc_time slice(1, SC_MS);
	sc_time step = processes_running > 0 ? slice : SC_ZERO_TIME;
	do {
		sc_start(step, SC_EXIT_ON_STARVATION);
		step = sc_time_to_pending_activity() > slice ? sc_time_to_pending_activity() : slice;
	} while (!interrupted && processes_running > 0 && sc_get_status() != SC_STOPPED && sc_pending_activity() &&
	         !TxPolls::only_they_are_left());
	if (interrupted) {
		std::cout << "Terminating simulation." << std::endl;
		end_on_interrupt();
		stop_simulation();
	} else if (!simulation_stopped && processes_running > 0) {
		report_deadlock();
		return 1;
	}
	return $status$;
}

//bus time counter
)",
         {{"status", timed ? "statistics_failed ? 1 : 0" : "0"}});
  for (int b = 0; vyt::bus* bus = des->get_bus_idx(b); ++b)
    p.emit("// $bus$\nunsigned long long data_transfer_$bus$=0;\n", {{"bus", bus->get_name()}});
  p.emit("//transducers counter\n");
  for (int t = 0; vyt::tx* tx = des->get_tx_idx(t); ++t)
    p.emit("// $tx$\nunsigned long long fifo_check_$tx$=0;\nunsigned long long fifo_rw_$tx$=0;\n", {{"tx", tx->get_name()}});
  if (timed)
    emit_end_statistics(p, des, stat);
  else
    p.emit(R"(
//************EXIT FUNCTION**************//
extern "C" void exit_simulation(void)
{
	stop_simulation();
}

static void end_on_interrupt(void)
{
}
)");
  p.emit(R"(
extern "C" int get_sc_time(void)
{
$time$}

//debug function
extern "C" void go_wait(void)
{
	wait(1,SC_NS);
}
)",
         {{"time", timed ? kTimedNow : "\treturn -1;\n"}});
  if (timed) emit_timing_callbacks(p, des, proc_names, mem_list);
}
