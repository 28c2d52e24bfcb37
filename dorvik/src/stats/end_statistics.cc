// The timed body of exit_simulation in "srcs/tlm.cc": it lets the pending
// computation of the processes pass, prints the time of every PE, bus and
// transducer, writes them as rows to the statistics files "<stem>pe",
// "<stem>bus" and "<stem>transducer", writes "<design name>.cyc" and the
// computation rows of every process and function.
//
// The statistics are written once: a later call returns at once. A
// statistics file that cannot be opened is reported on stderr, everything
// else is still written, and sc_main then returns 1.
#include <string>
#include <vector>

#include "generator.h"
#include "perf_stats.h"

using dorvik::Printer;

namespace {

// The design path up to and including the last "." of its file name; a
// file name without "." gets one appended.
std::string statistics_stem(const std::string& path) {
  // A dot counts only behind the last slash: "out/a.sce" gives "out/a.", while "v1.2/a" has its
  // dot in the directory name and gives "v1.2/a.".
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + ".";
  return path.substr(0, dot + 1);
}

// Writes C++ text through the printer: the loops over the design run while the model is generated,
// the emitted statements when it is simulated. Names between dollar signs are filled in from the
// list beside the text. Each helper has to be emitted before the function that calls it, which
// fixes the order of the steps in emit.
class EndStatistics {
 public:
  EndStatistics(generator& gen, Printer& p, vyt::design* des, const std::string& stem)
      : gen_(gen), p_(p), des_(des), stem_(stem) {}

  void emit() {
    // Comes first because the functions below call hardware_busy_beyond_now and write_statistics
    // and set run_ending, all of which are defined there.
    emit_helpers();
    // The result is the largest of the amounts, not their sum, since the PEs compute side by side:
    // 30 ns of hardware and 50 ns owed by a processor leave 50 to wait.
    p_.emit(R"(
// The computation still to pass: of a hardware process that waits its
// computation lazily its own, of one that waits at once the rest of it, on
// a processor what its RTOS owes its tasks (the rest of a computation in
// progress, and what round robin owes short of a time slice).
static unsigned long long int pending_delay(void)
{
	unsigned long long int pending = hardware_busy_beyond_now();
)");
    for (int i = 0; vyt::pe* pe = des_->get_pe_idx(i); ++i) {
      if (generator::is_processor(pe)) {
        latest("pending", "KIV_ptr_" + std::string(pe->get_name()) + "->get_owed_time()");
        continue;
      }
      for (int l = 0; vyt::leaf* leaf = pe->get_leaf_idx(l); ++l)
        if (gen_.connectedProc(leaf->get_name()))
          latest("pending", std::string("delay_") + leaf->get_name());
    }
    p_.emit(R"(	return pending;
}

// How far the computation taken on reaches beyond now, once the end has
// waited for the pending computation.
static unsigned long long int busy_beyond_now(void)
{
	unsigned long long int beyond = hardware_busy_beyond_now();
)");
    for (int i = 0; vyt::pe* pe = des_->get_pe_idx(i); ++i)
      if (generator::is_processor(pe))
        latest("beyond", "KIV_ptr_" + std::string(pe->get_name()) + "->get_busy_beyond_now()");
    p_.emit(R"(	return beyond;
}
)");
    emit_caller_computation();
    // The flag is set before the first wait, so a second process that calls exit_simulation
    // meanwhile returns at once. The caller's own time passes first, then the instant is
    // completed, and run_ending is set before the pending time is taken. With 40 ns pending at
    // 1000 and nothing busy beyond that, the normal end waits and reports 1040; the interrupt
    // cannot wait, adds 40 to 1000 and reports the same.
    p_.emit(R"(
// Every process that goes on at the end instant does so before the run
// ends: which of them SystemC runs first at that instant must not matter.
static void end_instant_completes(void)
{
	while (sc_pending_activity_at_current_time())
		wait(SC_ZERO_TIME);
}

//************EXIT FUNCTION**************//
extern "C" void exit_simulation(void)
{
	if (statistics_written)
		return;
	statistics_written = true;
	caller_computation_passes();
	end_instant_completes();
	run_ending = true;
	unsigned long long int pending = pending_delay();
	if (pending != 0)
		wait(pending, SC_NS);
	write_statistics(busy_beyond_now());
	stop_simulation();
}

// Outside any simulation thread nothing can wait: the pending computation
// is added to the time instead.
static void end_on_interrupt(void)
{
	if (statistics_written)
		return;
	statistics_written = true;
	write_statistics(pending_delay());
}
)");
  }

 private:
  // What the caller of exit_simulation still owes of its own computation:
  // on a processor what round robin accounted it short of a slice passes
  // first, as its termination would let it pass, every other process going
  // on meanwhile; on hardware what it accumulated for its next channel call
  // begins at the end instant, beside what the other PEs still compute.
  void emit_caller_computation() {
    p_.emit(R"(
// What the caller of exit_simulation still owes of its own computation: a
// round-robin task's time short of a slice passes first, every other
// process going on meanwhile; a hardware process's computation kept for its
// next channel call begins now, side by side with the rest of the others'.
static void caller_computation_passes(void)
{
)");
    // Gathered first, because the lookup of the calling process is emitted once, and only when
    // there is a hardware process to compare it with.
    std::vector<std::string> lazy;  // hardware processes that wait lazily
    for (int i = 0; vyt::pe* pe = des_->get_pe_idx(i); ++i) {
      if (generator::is_processor(pe)) {
        p_.emit("\tKIV_ptr_$pe$->pass_caller_unwaited();\n", {{"pe", pe->get_name()}});
        continue;
      }
      for (int l = 0; vyt::leaf* leaf = pe->get_leaf_idx(l); ++l)
        if (gen_.connectedProc(leaf->get_name())) lazy.push_back(leaf->get_name());
    }
    if (!lazy.empty())
      p_.emit(R"(	sc_process_handle process = sc_get_current_process_handle();
	sc_object* caller = process.valid() ? process.get_parent_object() : NULL;
)");
    // The amount moves from the delay variable into the computation and into hardware_busy_until.
    // Zeroing the delay keeps it from being counted twice, as emit_pe adds what is left in the
    // delays to the computation. With 30 owed at 1000, the computation grows by 30 and the
    // hardware is busy until at least 1030, which pending_delay then sees.
    for (const std::string& proc : lazy)
      p_.emit(R"(	if (caller == (sc_object*) (P_proc_$proc$*) ptr_$proc$ && delay_$proc$ != 0) {
		unsigned long long int owed = delay_$proc$;
		computation_$proc$ += owed;
		delay_$proc$ = 0;
		hardware_computes(owed);
	}
)",
              {{"proc", proc}});
    p_.emit("}\n");
  }

  // The flag and status that sc_main reads, and write_statistics, which
  // adds `unwaited` ns not yet passed to the current time.
  void emit_helpers() {
    // hardware_computes keeps a maximum: 50 ns begun at 100 set the end to 150, and 10 ns begun at
    // 120 leave it there, with 30 still beyond now. hardware_computation_passes clears the delay
    // before it waits; otherwise an end during the wait would see the same time both as delay and
    // as busy. The text stops inside write_statistics, whose body the following statements fill
    // until its closing brace.
    p_.emit(R"(
//************END STATISTICS**************//
#include <cerrno>
#include <cstring>
#include <fstream>

// Set at the instant the run ends; never notified: from then on a process
// that would take on more computation waits on it until the run stops, so
// that the end counts what every PE owed at that instant.
static bool run_ending = false;
static sc_event run_has_ended;

// The end of the latest computation a hardware process waits for at once,
// ns.
static unsigned long long int hardware_busy_until = 0;

static void hardware_computes(unsigned long long int delay)
{
	unsigned long long int end = (unsigned long long int) sc_time_stamp().to_default_time_units() + delay;
	if (end > hardware_busy_until)
		hardware_busy_until = end;
}

static unsigned long long int hardware_busy_beyond_now(void)
{
	unsigned long long int now = (unsigned long long int) sc_time_stamp().to_default_time_units();
	return hardware_busy_until > now ? hardware_busy_until - now : 0;
}

// A hardware process's computation kept for its channel call passes: from
// its start the end of the run sees only the rest of it.
static void hardware_computation_passes(unsigned long long int& delay)
{
	unsigned long long int computing = delay;
	delay = 0;
	hardware_computes(computing);
	wait(computing, SC_NS);
}

// The communication and arbitration intervals open now, by process id: the
// end of the run closes them.
static bool communication_open[MAX_PROCESSES];
static bool arbitration_open[MAX_PROCESSES];

static void open_statistics_file(std::ofstream& file, const char* path)
{
	file.open(path);
	if (!file.is_open()) {
		std::cerr << "ERROR: cannot write statistics file " << path << ": "
		          << std::strerror(errno) << std::endl;
		statistics_failed = true;
	}
}

static void write_statistics(unsigned long long int unwaited)
{
	unsigned long long int time = (unsigned long long int) sc_time_stamp().to_default_time_units() + unwaited;
	std::cout << "\n***Simulation ended***" << std::endl;
	std::cout << "Producing timing statistics" << std::endl;
	std::cout << std::endl;
)");
    // A transfer or arbitration still open ends now, as an idle interval
    // does.
    for (int i = 0; vyt::pe* pe = des_->get_pe_idx(i); ++i)
      for (int l = 0; vyt::leaf* leaf = pe->get_leaf_idx(l); ++l)
        p_.emit(R"(	if (communication_open[P_ID_$proc$])
		communication_$proc$ += time;
	if (arbitration_open[P_ID_$proc$])
		$proc$_arbitration += time;
)",
                {{"proc", leaf->get_name()}});
    // The totals of a PE are copies taken at this point, so they must follow the closing of the
    // open intervals above. Each sum starts from 0, which keeps the declaration valid for a PE
    // without processes; with a and b it reads 0+delay_a+delay_b.
    for (int i = 0; vyt::pe* pe = des_->get_pe_idx(i); ++i) {
      std::string sums[4];
      const char* kinds[4] = {"computation", "communication", "idle", "delay"};
      for (int k = 0; k < 4; ++k) {
        sums[k] = "0";
        for (int l = 0; vyt::leaf* leaf = pe->get_leaf_idx(l); ++l)
          sums[k] += std::string("+") + kinds[k] + "_" + leaf->get_name();
        p_.emit("\tunsigned long long int $kind$_$pe$ = $sum$;\n",
                {{"kind", kinds[k]}, {"pe", pe->get_name()}, {"sum", sums[k]}});
      }
    }
    // A file that fails to open does not end the function: writes to a stream that is not open
    // have no effect, and the others are still filled. The stem ends in a dot, so "a." gives
    // "a.pe", "a.bus" and "a.transducer".
    p_.emit(R"(	std::ofstream pie, bus, transducer;
	open_statistics_file(pie, "$stem$pe");
	open_statistics_file(bus, "$stem$bus");
	open_statistics_file(transducer, "$stem$transducer");
)",
            {{"stem", stem_}});
    for (int i = 0; vyt::pe* pe = des_->get_pe_idx(i); ++i) emit_pe(pe);
    for (int i = 0; vyt::pe* pe = des_->get_pe_idx(i); ++i) {
      p_.emit("\tpie << \"$pe$.communication\" << endl;\n", {{"pe", pe->get_name()}});
      for (int l = 0; vyt::leaf* leaf = pe->get_leaf_idx(l); ++l)
        row("pie", leaf->get_name(), std::string("communication_") + leaf->get_name());
    }
    for (int i = 0; vyt::pe* pe = des_->get_pe_idx(i); ++i)
      for (int l = 0; vyt::leaf* leaf = pe->get_leaf_idx(l); ++l) {
        const std::string proc = leaf->get_name();
        p_.emit("\tpie << \"$pe$.communication.$proc$\" << endl;\n",
                {{"pe", pe->get_name()}, {"proc", proc}});
        row("pie", "data_transfer", proc + "_datatransfer");
        row("pie", "arbitration", proc + "_arbitration");
        row("pie", "synchronization", proc + "_synchronization");
      }
    for (int b = 0; vyt::bus* bus = des_->get_bus_idx(b); ++b) emit_bus(bus);
    for (int t = 0; vyt::tx* tx = des_->get_tx_idx(t); ++t) {
      const std::string name = tx->get_name();
      p_.emit("\tstd::cout << \"**Transducer: $tx$**\" << std::endl;\n"
              "\ttransducer << \"$tx$\" << endl;\n",
              {{"tx", name}});
      print_row("transducer", "Fifo check time:", "fifo_check", "fifo_check_" + name);
      print_row("transducer", "Fifo read write time:", "fifo_read_write", "fifo_rw_" + name);
      p_.emit("\tstd::cout << std::endl;\n");
    }
    // Repeats the sum held in time, so the END TIME line and the .cyc file agree with the rows
    // above. The .cyc file is named after the design, not after the stem, and so need not lie
    // beside the other three.
    p_.emit(R"(	std::cout << std::endl;
	unsigned long long int total = (unsigned long long int) sc_time_stamp().to_default_time_units() + unwaited;
	std::cout << "****END TIME:" << total << " cycles" << std::endl;
	std::ofstream cycles;
	open_statistics_file(cycles, "$cyc$");
	cycles << "Total Cycles = " << total << "\n";
	cycles.close();
)",
            {{"cyc", dorvik::literal_body(std::string(des_->get_name()) + ".cyc")}});
    // The computation rows have to be emitted while pie is still open, so the closing calls come
    // after them.
    dorvik::PerfStats stats(p_);
    stats.prt_pe_pie();
    stats.prt_calculator();
    stats.prt_func_pie();
    p_.emit("\tpie.close();\n\tbus.close();\n\ttransducer.close();\n}\n");
  }

  // The delay still kept for a next channel call belongs to the computation, so it is added before
  // the first row: 500 computed and 30 kept print 530.
  void emit_pe(vyt::pe* pe) {
    const std::string name = pe->get_name();
    p_.emit("\tstd::cout << \"**Processing Element: $pe$**\" << std::endl;\n"
            "\tpie << \"$pe$\" << endl;\n\tcomputation_$pe$ += delay_$pe$;\n",
            {{"pe", name}});
    print_row("pie", "Computation time:", "computation", "computation_" + name);
    print_row("pie", "Communication time:", "communication", "communication_" + name);
    // A process still idle has its interval closed by adding the end time. This yields a duration
    // only if the start was taken off when the idling began: 300 off and 1000 on make 700.
    for (int l = 0; vyt::leaf* leaf = pe->get_leaf_idx(l); ++l)
      p_.emit("\tif (start_idle_$proc$)\n\t\tidle_$pe$ += time;\n",
              {{"proc", leaf->get_name()}, {"pe", name}});
    if (generator::is_processor(pe)) {
      print_row("pie", "Idle time:", "idle", "KIV_ptr_" + name + "->get_rtos_idle_time()");
      print_row("pie", "RTOS overhead time:", "RTOS", "KIV_ptr_" + name + "->get_rtos_overhead()");
      p_.emit("\tKIV_ptr_$pe$->dump_rtos_statistics();\n", {{"pe", name}});
    } else {
      print_row("pie", "Idle time:", "idle", "idle_" + name);
    }
    p_.emit("\tstd::cout << std::endl;\n");
  }

  // The idle row compares before it subtracts because time is unsigned: with 100 ns in all and 60
  // and 50 used, a plain difference would wrap to a huge number instead of giving 0.
  void emit_bus(vyt::bus* bus) {
    const std::string name = bus->get_name();
    p_.emit("\tstd::cout << \"**Universal Bus Channel: $bus$**\" << std::endl;\n"
            "\tbus << \"$bus$\" << endl;\n",
            {{"bus", name}});
    print_row("bus", "Program/Data:", "Program/Data", "pd_access_" + name);
    print_row("bus", "Data transfer time:", "data_transfer", "data_transfer_" + name);
    // Idle is what the transfers leave of the time, never below 0.
    print_row("bus", "Idle time:", "idle",
              "(time > pd_access_" + name + "+data_transfer_" + name + " ? time-pd_access_" +
                  name + "-data_transfer_" + name + " : 0ULL)");
    p_.emit("\tbus << \"$bus$.data_transfer\" << endl;\n", {{"bus", name}});
    // Gives a channel a row under this bus when its route runs over it. A channel without a route
    // name, or whose route is not found, gets none; a bus listed twice in a route gives two rows.
    auto rows = [&](const char* channel, const char* route_name) {
      vyt::route* route = route_name != nullptr ? gen_.getRoute(route_name) : nullptr;
      if (route == nullptr) return;
      for (const std::string& used : dorvik::names_of(route->get_busses()))
        if (used == name) row("bus", channel, std::string(channel) + "_dt_" + name);
    };
    for (int i = 0; vyt::chp2p* ch = des_->get_chp2p_idx(i); ++i)
      rows(ch->get_name(), ch->get_routes());
    for (int i = 0; vyt::chfifo* ch = des_->get_chfifo_idx(i); ++i)
      rows(ch->get_name(), ch->get_route());
    for (int i = 0; vyt::chmem* ch = des_->get_chmem_idx(i); ++i)
      rows(ch->get_name(), ch->get_routes());
    p_.emit("\tstd::cout << std::endl;\n");
  }

  // `variable` becomes `value` where that is larger.
  void latest(const char* variable, const std::string& value) {
    // The value is pasted in twice, so the expression is evaluated again when it is the larger; it
    // has to give the same result both times.
    p_.emit("\tif ($value$ > $var$)\n\t\t$var$ = $value$;\n", {{"var", variable}, {"value", value}});
  }

  // A row of a statistics file: tab, name, tab, value, newline.
  void row(const char* file, const std::string& name, const std::string& value) {
    p_.emit("\t$file$ << \"\\t$name$\\t\" << $value$ << endl;\n",
            {{"file", file}, {"name", name}, {"value", value}});
  }

  // A printed line and the row of the same value.
  void print_row(const char* file, const char* text, const char* name, const std::string& value) {
    // The value stands between two << operators, so an expression with an operator that binds less
    // tightly needs its own parentheses, as the bus idle time has. It is also evaluated twice,
    // once for the printed line and once for the file.
    p_.emit("\tstd::cout << \"$text$\" << $value$ << std::endl;\n",
            {{"text", text}, {"value", value}});
    row(file, name, value);
  }

  generator& gen_;
  Printer& p_;
  vyt::design* des_;
  std::string stem_;
};

}  // namespace

// The stem is cut from the plain path and escaped afterwards, so the search for slash and dot
// works on the path itself. The path must not be null, as a std::string is made from it.
void generator::emit_end_statistics(Printer& p, vyt::design* des, const char* stat) {
  EndStatistics(*this, p, des, dorvik::literal_body(statistics_stem(stat))).emit();
}
