// Benchmark of the generator: writes a design of 200 PEs with two processes
// each, 200 point-to-point and 200 FIFO channels over one bus (a route per
// point-to-point channel, shared by a FIFO channel: the reader keeps 200
// routes), runs dorvik on it for a functional model and prints the
// wall-clock seconds. Then the same for a timed model of a design of 200 PEs,
// half of them processors with an RTOS and local channels.
//   bench/dorvik_bench [DORVIK [DB_ROOT]]
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr int kPes = 200;

// With `processors`, only the odd PEs hold processes: they are processors
// with an RTOS under "PRIORITY" whose process a sends to its process b over
// the local double-handshake channel d<i> and writes to it through the local
// FIFO l<i>; the even PEs are empty hardware. (That keeps every kind of
// element at 200, the readers' limit per container.)
struct Layout {
  bool processors;
  int first() const { return processors ? 1 : 0; }
  int step() const { return processors ? 2 : 1; }
  bool holds_processes(int pe) const { return !processors || pe % 2 == 1; }
};

void write_leaf(std::ostream& out, int pe, const char* leaf, bool processor) {
  const std::string name = "pe" + std::to_string(pe) + "_" + leaf;
  out << "\t\t<LEAF name = \"" << name << "\" cfiles = \"" << name
      << ".c\">\n\t\t\t<INTERFACE name = \"out\" send = \"send_" << name
      << "\"/>\n\t\t\t<INTERFACE name = \"in\" receive = \"recv_" << name << "\"/>\n";
  if (processor && leaf[0] == 'a')
    out << "\t\t\t<INTERFACE name = \"loc\" send = \"lsend_" << name
        << "\" blocking_write = \"lput_" << name << "\"/>\n\t\t\t<PORT type = \"S\" anchor = \"d"
        << pe << "\"/>\n\t\t\t<PORT type = \"WR\" anchor = \"l" << pe << "\"/>\n";
  if (processor && leaf[0] == 'b')
    out << "\t\t\t<INTERFACE name = \"loc\" receive = \"lrecv_" << name
        << "\" blocking_read = \"lget_" << name << "\"/>\n";
  out << "\t\t</LEAF>\n";
}

void write_design(const fs::path& file, const Layout& layout) {
  std::ofstream out(file);
  out << "<DESIGN name = \"bench\">\n";
  for (int i = 0; i < kPes; ++i) {
    const bool processor = layout.processors && layout.holds_processes(i);
    out << "\t<PE name = \"pe" << i << "\" category = \""
        << (processor ? "PROCESSOR\" type = \"SOFTCPU" : "CUSTOMHW\" type = \"HWACC") << "\">\n";
    if (processor) out << "\t\t<RTOS name = \"os" << i << "\" schedpolicy = \"PRIORITY\"/>\n";
    if (layout.holds_processes(i))
      for (const char* leaf : {"a", "b"}) write_leaf(out, i, leaf, processor);
    if (processor)
      for (const char* leaf : {"a", "b"})
        out << "\t\t<PRIOENTRY procname = \"pe" << i << "_" << leaf << "\" prionumber = \""
            << (leaf[0] == 'a' ? 2 : 1) << "\"/>\n";
    out << "\t</PE>\n";
  }
  out << "\t<BUS name = \"bus0\" category = \"BUS\" type = \"SHARED32\">\n\t\t<SYNCTABLE>\n";
  for (int i = layout.first(); i < kPes; i += layout.step())
    out << "\t\t\t<SYNCENTRY chname = \"c" << i << "\" initiator = \"pe" << (i + layout.step()) % kPes
        << "_b\" resettor = \"pe" << i << "_a\" type = \"INTERRUPT\"/>\n";
  out << "\t\t</SYNCTABLE>\n\t\t<PKTTABLE>\n";
  for (int i = layout.first(); i < kPes; i += layout.step()) out << "\t\t\t<PKTENTRY chname = \"c" << i << "\"/>\n";
  out << "\t\t</PKTTABLE>\n\t\t<ADDRTABLE>\n";
  for (int i = layout.first(); i < kPes; i += layout.step()) {
    const int next = (i + layout.step()) % kPes;
    out << "\t\t\t<CHP2PENTRY name = \"c" << i << "\" pair = \"pe" << i << "_a pe" << next
        << "_b\"/>\n";
  }
  for (int i = layout.first(); i < kPes; i += layout.step()) {
    const int next = (i + layout.step()) % kPes;
    out << "\t\t\t<CHFIFOENTRY name = \"f" << i << "\" pair = \"pe" << i << "_b pe" << next
        << "_a\" lowaddr = \"0x" << std::hex << 0x10000 + 0x100 * i << std::dec << "\"/>\n";
  }
  out << "\t\t</ADDRTABLE>\n\t</BUS>\n";
  for (int i = 0; i < kPes; ++i) out << "\t<CONN pe = \"pe" << i << "\" bus = \"bus0\"/>\n";
  for (int i = layout.first(); i < kPes; i += layout.step()) {
    out << "\t<ROUTE name = \"rc" << i << "\" busses = \"bus0\" txs = \"none\"/>\n";
  }
  for (int i = layout.first(); i < kPes; i += layout.step()) {
    const int next = (i + layout.step()) % kPes;
    out << "\t<CHP2P name = \"c" << i << "\" proc1 = \"pe" << i << "_a\" proc2 = \"pe" << next
        << "_b\" interface1 = \"out\" interface2 = \"in\" routes = \"rc" << i << "\"/>\n";
    out << "\t<CHFIFO name = \"f" << i << "\" writer_proc = \"pe" << i << "_b\" reader_proc = \"pe"
        << next << "_a\" route = \"rc" << i << "\" fifo_size = \"256\" implementation = \"SM\"/>\n";
  }
  for (int i = layout.first(); i < kPes && layout.processors; i += layout.step()) {
    const std::string pe = "pe" + std::to_string(i);
    out << "\t<ROUTE name = \"lr" << i << "\" srcpe = \"" << pe << "\" destpe = \"" << pe
        << "\"/>\n\t<CHP2P name = \"d" << i << "\" proc1 = \"" << pe << "_a\" proc2 = \"" << pe
        << "_b\" interface1 = \"loc\" interface2 = \"loc\" routes = \"lr" << i
        << "\"/>\n\t<CHFIFO name = \"l" << i << "\" writer_proc = \"" << pe << "_a\" reader_proc = \""
        << pe << "_b\" interface1 = \"loc\" interface2 = \"loc\" route = \"lr" << i
        << "\" fifo_size = \"64\" implementation = \"LOCAL\"/>\n";
  }
  out << "</DESIGN>\n";
}

// The id table of a timed run: one function per process.
void write_parameters(const fs::path& file, const Layout& layout) {
  std::ofstream out(file);
  out << "<PERF_EST_PARAM>\n\t<ID_TAB>\n";
  // Process ids count the processes in design order.
  for (int i = 0; i < kPes; ++i) {
    out << "\t\t<PE_ID name = \"pe" << i << "\" id = \"" << i << "\"";
    const int id = 2 * (i / layout.step());
    if (layout.holds_processes(i)) out << " hasprocs = \"" << id << " " << id + 1 << " \"";
    out << "/>\n";
  }
  for (int i = layout.first(); i < kPes; i += layout.step())
    for (const char* leaf : {"a", "b"}) {
      const std::string name = "pe" + std::to_string(i) + "_" + leaf;
      const int id = 2 * (i / layout.step()) + (leaf[0] == 'b');
      out << "\t\t<PROC_ID name = \"" << name << "\" id = \"" << id
          << "\">\n\t\t\t<FUNC_ID name = \"" << name << "\" refname = \"" << name
          << "\" id = \"0\"/>\n\t\t</PROC_ID>\n";
    }
  out << "\t</ID_TAB>\n</PERF_EST_PARAM>\n";
}

// Empty process sources below `tree`, where the generator checks for them.
void write_sources(const fs::path& tree, const Layout& layout) {
  for (int i = layout.first(); i < kPes; i += layout.step()) {
    for (const char* leaf : {"a", "b"}) {
      const std::string name = "pe" + std::to_string(i) + "_" + leaf;
      const fs::path c_files = tree / ("pe" + std::to_string(i)) / name / "c_files";
      fs::create_directories(c_files);
      std::ofstream(c_files / (name + ".c"));
    }
  }
}

// Runs the generator with `args` in `dir`, its output dropped; returns the
// wall-clock seconds, or a negative number when it fails.
double time_generator(const std::string& dorvik, std::vector<std::string> args,
                      const fs::path& dir) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  args.insert(args.begin(), dorvik);
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const fs::path start = fs::current_path();
  fs::current_path(dir);
  const auto begin = std::chrono::steady_clock::now();
  pid_t pid;
  int status = -1;
  if (posix_spawn(&pid, dorvik.c_str(), &actions, nullptr, argv.data(), environ) == 0)
    waitpid(pid, &status, 0);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - begin;
  fs::current_path(start);
  posix_spawn_file_actions_destroy(&actions);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return took.count();
}

}  // namespace

int main(int argc, char** argv) {
  const std::string dorvik = argc > 1 ? argv[1] : DORVIK;
  const std::string db = argc > 2 ? argv[2] : KIV_BUNDLED_DB;
  const fs::path dir = fs::temp_directory_path() / ("dorvik_bench_" + std::to_string(getpid()));
  fs::create_directories(dir / "functional");
  fs::create_directories(dir / "timed");
  setenv("KIV_DB_ROOT", db.c_str(), 1);
  setenv("KIV_SYSTEMC", "/usr", 1);
  // The timed Makefile names the root of the RTOS library; nothing is built.
  setenv("KIV_PROJECT_ROOT", dir.c_str(), 1);

  const Layout functional_layout{false};
  write_design(dir / "functional" / "bench.vyt", functional_layout);
  write_sources(dir / "functional" / "bench_srcs", functional_layout);
  const double functional = time_generator(dorvik, {"bench.vyt"}, dir / "functional");

  const Layout timed_layout{true};
  write_design(dir / "timed" / "bench.vyt", timed_layout);
  write_parameters(dir / "timed" / "bench_param.xml", timed_layout);
  write_sources(dir / "timed" / "bench_timed_TLM", timed_layout);
  const double timed =
      time_generator(dorvik, {"bench.vyt", "ta", "-pp", "bench_param.xml"}, dir / "timed");
  fs::remove_all(dir);
  if (functional < 0 || timed < 0) {
    std::cerr << "dorvik_bench: dorvik failed on the " << (functional < 0 ? "functional" : "timed")
              << " benchmark design" << std::endl;
    return 1;
  }
  std::printf("dorvik: %d PEs, %d processes, %d point-to-point and %d FIFO channels: %.3f s\n",
              kPes, 2 * kPes, kPes, kPes, functional);
  std::printf("dorvik: timed, %d PEs, %d of them processors with an RTOS, each with two "
              "processes, a local double-handshake and a local FIFO channel: %.3f s\n",
              kPes, kPes / 2, timed);
  return 0;
}
