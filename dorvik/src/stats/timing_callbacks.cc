// The timing callbacks at the end of "srcs/tlm.cc" of a timed model: the
// computation callback waitfor and the bus-access counter update_bus_access,
// which annotated process code calls, and the callbacks through which the
// bus channels, channel functions and transducers let time pass and count it
// per process, per bus and per transducer.
//
// Per-process work is one separate `if(pid==P_ID_<proc>)` test per process
// (never a chain), so an unknown pid changes no counter. Processes named
// like a memory get a branch only in waitfor.
#include <string>

#include "generator.h"

using dorvik::Printer;

namespace {

constexpr const char* kNow = "(unsigned long long int) sc_time_stamp().to_default_time_units()";

class TimingCallbacks {
 public:
  TimingCallbacks(generator& gen, Printer& p, vyt::design* des, const dorvik::NameList& procs,
                  const dorvik::NameList& mems)
      : gen_(gen), p_(p), des_(des), procs_(procs), mems_(mems) {}

  void emit() {
    p_.emit("//********TIMING INFORMATION FUNCTIONS*************//\n");
    emit_waitfor();
    emit_interval("startidle", "\t\tidle_$proc$-=time;\n\t\tstart_idle_$proc$=true;\n");
    emit_interval("endidle", "\t\tidle_$proc$+=time;\n\t\tstart_idle_$proc$=false;\n");
    emit_interval("startcomm", "\t\tcommunication_$proc$-=time;\n\t\tcommunication_open[pid]=true;\n",
                  true);
    emit_interval_end("endcomm", "communication_$proc$", "communication_open");
    emit_countsync();
    emit_interval("startarb", "\t\t$proc$_arbitration-=time;\n\t\tarbitration_open[pid]=true;\n",
                  true);
    emit_interval_end("endarb", "$proc$_arbitration", "arbitration_open");
    emit_bus_wait("void wait_ubc_data_transfer(int delay, const char *busid, bool count, int pid)",
                  "\t\tif (count)\n\t\t\tdata_transfer_$bus$+=delay;\n");
    emit_bus_wait("void wait_arb(int delay, const char *busid, int pid)",
                  "\t\tdata_transfer_$bus$+=delay;\n");
    emit_fifo_wait("wait_fifo_check", "fifo_check_");
    emit_fifo_wait("wait_fifo_rw", "fifo_rw_");
    emit_update_bus_access();
  }

 private:
  // One test per process of the model, memories left out unless asked.
  void per_process(const std::string& body, bool with_memories) {
    for (const std::string& proc : procs_) {
      if (!with_memories && generator::ismem(proc.c_str(), mems_)) continue;
      p_.emit("\tif(pid==P_ID_$proc$){\n", {{"proc", proc}});
      p_.emit(body, {{"proc", proc}});
      p_.emit("\t}\n");
    }
  }

  // Computation: the timing arrays, the process's pending delay, and the
  // wait of a process that no channel function will make wait later (whose
  // end the end of the run looks at). Ids outside the arrays mean the
  // estimator and the model disagree; once the run is ending the caller
  // stays in waitfor until it stops.
  void emit_waitfor() {
    p_.emit(R"cc(extern "C" void waitfor(int pid, int fid, int delay)
{
	if (pid < 0 || pid >= MAX_PROCESSES || fid < 0 || fid >= MAX_FUNCTIONS) {
		std::cerr << "ERROR: waitfor: process id " << pid << ", function id " << fid
		          << " outside the timing tables (" << MAX_PROCESSES << " processes, "
		          << MAX_FUNCTIONS << " functions)" << std::endl;
		std::exit(1);
	}
	// Once the run is ending nothing takes on computation.
	if (run_ending)
		wait(run_has_ended);
	pid_timing_delay[pid]+=delay;
	loc_pid_fid_timing_delay[pid][fid]+=delay;
)cc");
    for (const std::string& proc : procs_) {
      vyt::pe* pe = gen_.getPE(proc.c_str());
      const bool waits_now =
          !(pe != nullptr && generator::is_processor(pe)) && !gen_.connectedProc(proc.c_str());
      p_.emit("\tif(pid==P_ID_$proc$){\n\t\tdelay_$proc$+=delay;\n$wait$\t}\n",
              {{"proc", proc},
               {"wait", waits_now ? "\t\thardware_computes(delay);\n\t\twait(delay,SC_NS);\n" : ""}});
    }
    p_.emit("}\n\n");
  }

  // A start or end call that takes the time first. Once the run is ending
  // no transfer or arbitration begins: its caller waits until the run stops.
  void emit_interval(const char* name, const char* body, bool begins_on_bus = false) {
    p_.emit("extern \"C\" void $name$(int pid)\n{\n", {{"name", name}});
    if (begins_on_bus) p_.emit("\tif (run_ending)\n\t\twait(run_has_ended);\n");
    p_.emit("\tunsigned long long int time = $now$;\n", {{"now", kNow}});
    per_process(body, false);
    p_.emit("}\n\n");
  }

  // An end call that takes the time inside the process's test and marks
  // the interval closed in `open`.
  void emit_interval_end(const char* name, const char* counter, const char* open) {
    p_.emit("extern \"C\" void $name$(int pid)\n{\n", {{"name", name}});
    per_process(std::string("\t\t") + counter + "+=" + kNow + ";\n\t\t" + open +
                    "[pid]=false;\n",
                false);
    p_.emit("}\n\n");
  }

  void emit_countsync() {
    p_.emit("void countsync(const char *busid, int pid)\n{\n");
    for (int b = 0; vyt::bus* bus = des_->get_bus_idx(b); ++b) {
      p_.emit("\tif (strcmp(busid,\"$bus$\")==0) {\n", {{"bus", bus->get_name()}});
      for (const std::string& proc : procs_) {
        if (generator::ismem(proc.c_str(), mems_)) continue;
        p_.emit(
            "\t\tif(pid==P_ID_$proc$)\n"
            "\t\t\t$proc$_synchronization+=SET_FLAG_DELAY_$type$+RESET_FLAG_DELAY_$type$;\n",
            {{"proc", proc}, {"type", bus->get_type()}});
      }
      p_.emit("\t}\n");
    }
    p_.emit("}\n\n");
  }

  // The delay of a bus transfer or arbitration passes: on a processor with
  // an RTOS model its clock advances, any other caller waits.
  void emit_bus_wait(const char* head, const char* count) {
    std::string chain;
    for (int i = 0; vyt::pe* pe = des_->get_pe_idx(i); ++i) {
      if (!generator::is_processor(pe) || pe->get_rtos_idx(0) == nullptr) continue;
      for (int l = 0; vyt::leaf* leaf = pe->get_leaf_idx(l); ++l)
        chain += std::string("\t\t\t") + (chain.empty() ? "" : "else ") + "if (pid==P_ID_" +
                 leaf->get_name() + ") KIV_ptr_" + pe->get_name() + "->adv_sys_clock(delay);\n";
    }
    chain += chain.empty() ? "\t\t\twait(delay,SC_NS);\n" : "\t\t\telse wait(delay,SC_NS);\n";
    p_.emit("$head$\n{\n", {{"head", head}});
    for (int b = 0; vyt::bus* bus = des_->get_bus_idx(b); ++b)
      p_.emit("\tif (strcmp(busid,\"$bus$\")==0) {\n\t\tif (delay!=0) {\n$chain$\t\t}\n" +
                  std::string(count) + "\t}\n",
              {{"bus", bus->get_name()}, {"chain", chain}});
    p_.emit("}\n\n");
  }

  void emit_fifo_wait(const char* name, const char* counter) {
    p_.emit("void $name$(int delay, const char *txname)\n{\n", {{"name", name}});
    for (int t = 0; vyt::tx* tx = des_->get_tx_idx(t); ++t)
      p_.emit(R"(	if (strcmp(txname,"$tx$")==0) {
		if (delay!=0)
			wait(delay,SC_NS);
		$counter$$tx$+=delay;
	}
)",
              {{"tx", tx->get_name()}, {"counter", counter}});
    p_.emit("}\n\n");
  }

  void emit_update_bus_access() {
    p_.emit(R"(extern "C" void update_bus_access(int busid, int inst, int lds, int sts)
{
	if (inst+lds+sts==0)
		return;
)");
    for (int b = 0; vyt::bus* bus = des_->get_bus_idx(b); ++b)
      p_.emit(R"(	if (busid==$n$) {
		instructions_$bus$+=inst;
		loads_$bus$+=lds;
		stores_$bus$+=sts;
	}
)",
              {{"n", std::to_string(b)}, {"bus", bus->get_name()}});
    p_.emit("}\n");
  }

  generator& gen_;
  Printer& p_;
  vyt::design* des_;
  const dorvik::NameList& procs_;
  const dorvik::NameList& mems_;
};

}  // namespace

void generator::emit_timing_callbacks(Printer& p, vyt::design* des,
                                      const dorvik::NameList& proc_names,
                                      const dorvik::NameList& mem_list) {
  TimingCallbacks(*this, p, des, proc_names, mem_list).emit();
}
