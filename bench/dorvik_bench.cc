// Benchmark of the generator: writes a design of 200 PEs with two processes
// each, 200 point-to-point and 200 FIFO channels over one bus (a route per
// point-to-point channel, shared by a FIFO channel: the reader keeps 200
// routes), runs dorvik
// on it for a functional model and prints the wall-clock seconds.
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

void write_design(const fs::path& file) {
  std::ofstream out(file);
  out << "<DESIGN name = \"bench\">\n";
  for (int i = 0; i < kPes; ++i) {
    out << "\t<PE name = \"pe" << i << "\" category = \"CUSTOMHW\" type = \"HWACC\">\n";
    for (const char* leaf : {"a", "b"})
      out << "\t\t<LEAF name = \"pe" << i << "_" << leaf << "\" cfiles = \"pe" << i << "_" << leaf
          << ".c\">\n\t\t\t<INTERFACE name = \"out\" send = \"send_pe" << i << "_" << leaf
          << "\"/>\n\t\t\t<INTERFACE name = \"in\" receive = \"recv_pe" << i << "_" << leaf
          << "\"/>\n\t\t</LEAF>\n";
    out << "\t</PE>\n";
  }
  out << "\t<BUS name = \"bus0\" category = \"BUS\" type = \"SHARED32\">\n\t\t<SYNCTABLE>\n";
  for (int i = 0; i < kPes; ++i)
    out << "\t\t\t<SYNCENTRY chname = \"c" << i << "\" initiator = \"pe" << (i + 1) % kPes
        << "_b\" resettor = \"pe" << i << "_a\" type = \"INTERRUPT\"/>\n";
  out << "\t\t</SYNCTABLE>\n\t\t<PKTTABLE>\n";
  for (int i = 0; i < kPes; ++i) out << "\t\t\t<PKTENTRY chname = \"c" << i << "\"/>\n";
  out << "\t\t</PKTTABLE>\n\t\t<ADDRTABLE>\n";
  for (int i = 0; i < kPes; ++i) {
    const int next = (i + 1) % kPes;
    out << "\t\t\t<CHP2PENTRY name = \"c" << i << "\" pair = \"pe" << i << "_a pe" << next
        << "_b\"/>\n";
  }
  for (int i = 0; i < kPes; ++i) {
    const int next = (i + 1) % kPes;
    out << "\t\t\t<CHFIFOENTRY name = \"f" << i << "\" pair = \"pe" << i << "_b pe" << next
        << "_a\" lowaddr = \"0x" << std::hex << 0x10000 + 0x100 * i << std::dec << "\"/>\n";
  }
  out << "\t\t</ADDRTABLE>\n\t</BUS>\n";
  for (int i = 0; i < kPes; ++i) out << "\t<CONN pe = \"pe" << i << "\" bus = \"bus0\"/>\n";
  for (int i = 0; i < kPes; ++i) {
    out << "\t<ROUTE name = \"rc" << i << "\" busses = \"bus0\" txs = \"none\"/>\n";
  }
  for (int i = 0; i < kPes; ++i) {
    const int next = (i + 1) % kPes;
    out << "\t<CHP2P name = \"c" << i << "\" proc1 = \"pe" << i << "_a\" proc2 = \"pe" << next
        << "_b\" interface1 = \"out\" interface2 = \"in\" routes = \"rc" << i << "\"/>\n";
    out << "\t<CHFIFO name = \"f" << i << "\" writer_proc = \"pe" << i << "_b\" reader_proc = \"pe"
        << next << "_a\" route = \"rc" << i << "\" fifo_size = \"256\" implementation = \"SM\"/>\n";
  }
  out << "</DESIGN>\n";
}

}  // namespace

int main(int argc, char** argv) {
  const std::string dorvik = argc > 1 ? argv[1] : DORVIK;
  const std::string db = argc > 2 ? argv[2] : KIV_BUNDLED_DB;
  const fs::path dir = fs::temp_directory_path() / ("dorvik_bench_" + std::to_string(getpid()));
  fs::create_directories(dir);
  write_design(dir / "bench.vyt");
  // The process sources the generator checks for.
  for (int i = 0; i < kPes; ++i) {
    for (const char* leaf : {"a", "b"}) {
      const std::string name = "pe" + std::to_string(i) + "_" + leaf;
      const fs::path c_files = dir / "bench_srcs" / ("pe" + std::to_string(i)) / name / "c_files";
      fs::create_directories(c_files);
      std::ofstream(c_files / (name + ".c"));
    }
  }
  setenv("KIV_DB_ROOT", db.c_str(), 1);
  setenv("KIV_SYSTEMC", "/usr", 1);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  const std::string design = (dir / "bench.vyt").string();
  char* args[] = {const_cast<char*>(dorvik.c_str()), const_cast<char*>(design.c_str()), nullptr};
  const fs::path start = fs::current_path();
  fs::current_path(dir);
  const auto begin = std::chrono::steady_clock::now();
  pid_t pid;
  int status = -1;
  if (posix_spawn(&pid, dorvik.c_str(), &actions, nullptr, args, environ) == 0)
    waitpid(pid, &status, 0);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - begin;
  fs::current_path(start);
  posix_spawn_file_actions_destroy(&actions);
  fs::remove_all(dir);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::cerr << "dorvik_bench: dorvik failed on the benchmark design" << std::endl;
    return 1;
  }
  std::printf("dorvik: %d PEs, %d processes, %d point-to-point and %d FIFO channels: %.3f s\n",
              kPes, 2 * kPes, kPes, kPes, took.count());
  return 0;
}
