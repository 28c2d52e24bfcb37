// The generator: one object per run that writes the SystemC model of one
// design (sources, headers and Makefile) into the model directory.
//
// generate() runs the steps in order; each step lives in the unit of its
// area (model_dir, fifo_header, ubc_header, ubc_shared, ...), the design
// lookups that every step asks in lookups and route_map.
#ifndef DORVIK_GENERATOR_H
#define DORVIK_GENERATOR_H

#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bus/bus_models.h"
#include "design_elements.h"
#include "emit.h"

namespace dorvik {

// Names collected during a run, in the order the steps need them.
using NameList = std::list<std::string>;

// The route id map: "<route>=<node>_PREV" / "_NEXT" to the neighbouring node
// ("none" at an end), and each transducer interface with requests to its
// bus. Keys compare byte-wise, as strcmp does; the first insertion of a key
// wins.
using RouteIdMap = std::map<std::string, std::string>;

// The names of a blank-separated attribute, in order (none for NULL).
std::vector<std::string> names_of(const char* list);

}  // namespace dorvik

class generator {
 public:
  generator();
  ~generator();
  generator(const generator&) = delete;
  generator& operator=(const generator&) = delete;

  // Runs every generation step for `design` (timed or functional as the
  // command line says) and prints the closing banner.
  void generate(vyt::design* design);

  // --- Model directory, head of tlm.cc, tlm.h (model_dir, fifo_header) ---
  // Makes the model tree in a fresh directory beside the model directory
  // (model_swap) and opens "srcs/tlm.cc" with its head. 0. The current
  // directory stays where the run started.
  int openfile(vyt::design* des, bool timed);
  // The model directory's name for the design named `design`:
  // <design>_timed_TLM or <design>_functional_TLM.
  static std::string model_dir_name(const std::string& design, bool timed);
  // Commits "srcs/tlm.cc".
  void closefile();
  // Puts the written model in the place of the old one (a timed model keeps
  // the old directory's other files, the estimator's annotated C); `ddir`
  // then names the model directory.
  void commit_model(bool timed);
  // Writes "incs/tlm.h": sizes, bounds, events and addresses of the FIFOs.
  void createHeader();

  // --- Later steps ---
  // PE pass: fills the lists of C files, process names and header files
  // (process names: the direct leaves of every PE, PE by PE).
  void processPE(vyt::design* des, dorvik::NameList& cfiles, dorvik::NameList& proc_names,
                 dorvik::NameList& hfiles, dorvik::NameList& mem_names, dorvik::RouteIdMap& ids,
                 bool timed);
  // "incs/ubc.h" and "srcs/ubc.cc".
  void produceUBC(vyt::design* des, dorvik::NameList& proc_names, dorvik::NameList& mem_names,
                  bool annotate);
  // The channel class of every bus, into "srcs/ubc.cc".
  void emit_bus_channels(dorvik::Printer& p, vyt::design* des, const dorvik::NameList& proc_names,
                         bool annotate);
  void produceTX(vyt::design* des, dorvik::NameList& proc_names, dorvik::NameList& mem_names,
                 dorvik::RouteIdMap& ids, bool timed);
  void set_main(vyt::design* des, dorvik::NameList& proc_names, bool timed, const char* stat,
                dorvik::NameList& mem_list);
  // The end of simulation of a timed model: exit_simulation and the
  // statistics it writes (`stat`: the design path of the command line).
  void emit_end_statistics(dorvik::Printer& p, vyt::design* des, const char* stat);
  // The timing callbacks of a timed model, at the end of "srcs/tlm.cc".
  void emit_timing_callbacks(dorvik::Printer& p, vyt::design* des,
                             const dorvik::NameList& proc_names,
                             const dorvik::NameList& mem_list);
  // Writes the "Makefile".
  void managefiles(vyt::design* des, dorvik::NameList& cfiles, const char* systemc_path,
                   bool annotate);

  // --- Design lookups (lookups) ---
  void init_mem(vyt::design* des, dorvik::NameList& mem_names);
  static bool ismem(const char* name, const dorvik::NameList& memlist);
  static bool equal(const char* a, const char* b);
  static bool is_processor(vyt::pe* pe);
  vyt::pe* getPE(const char* leafname);
  vyt::route* getRoute(const char* routename);
  const char* get_bus(vyt::design* des, const char* proc_mem);
  const char* getbusname(const char* procname);
  const char* getPolicy(vyt::bus* bus);
  vyt::chfifo* get_ch_fifo(const char* routename);
  bool oneBusConn(const char* routename);
  bool localRoute(const char* routename);
  bool connectedProc(const char* procname);
  bool interrupt_channel(const char* busname, const char* chname);
  bool polling_channel(const char* busname, const char* chname);
  const char* get_polling_freq(const char* busname, const char* chname);

  // --- Route id map (route_map) ---
  void init_routes(vyt::design* des, dorvik::RouteIdMap& ids);
  // getbus: the bus stored under `myid`; otherwise the node after (direction
  // true) or before `myid` on route `routename`. NULL when absent.
  static const char* get_ids(const char* routename, const char* myid, bool direction,
                             const dorvik::RouteIdMap& ids, bool getbus);

  // The design being generated (not owned).
  vyt::design* mydesign = nullptr;
  // Absolute path of the directory the model is written into: the fresh
  // directory until commit_model, the model directory afterwards.
  std::string ddir;
  // The model directory's name: <design>_timed_TLM or _functional_TLM.
  std::string model_name;
  // "srcs/tlm.cc", open from openfile to closefile.
  std::unique_ptr<dorvik::OutputFile> out;
  // The component database and the bus models read from it.
  dorvik::BusModels bus_models;

 private:
  // The synchronisation entry of `chname` on bus `busname` of that type.
  vyt::syncentry* find_sync_entry(const char* busname, const char* chname, const char* type);
  // Appends the transducer interfaces that route `r` crosses (route_map).
  void append_route_interfaces(vyt::route* r, std::vector<const char*>& nodes);
};

#endif
