// Running a program of the tool chain in a test: its standard output, its
// exit status and the files it leaves.
#ifndef KIV_TESTS_RUN_SUPPORT_H
#define KIV_TESTS_RUN_SUPPORT_H

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace kiv_test {

namespace fs = std::filesystem;

inline std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void replace_all(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

struct Outcome {
  std::string out;
  int status = -1;  // the exit status, or 128 + the signal that ended the run
};

// Environment changes of a run: a value to set, or nullopt to unset.
using Env = std::map<std::string, std::optional<std::string>>;

// Runs `program` (a path, or a name looked up on PATH) with `args` in `dir`,
// standard output captured, standard error into `err_file` (default
// dir/stderr.txt).
inline Outcome run_program(const std::string& program, const std::vector<std::string>& args,
                           const fs::path& dir, const Env& env, fs::path err_file = {}) {
  if (err_file.empty()) err_file = dir / "stderr.txt";
  int pipefd[2];
  EXPECT_EQ(pipe(pipefd), 0);
  std::fflush(stdout);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(pipefd[1], STDOUT_FILENO);
    close(pipefd[0]);
    close(pipefd[1]);
    const int err = open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (err >= 0) dup2(err, STDERR_FILENO);
    if (chdir(dir.c_str()) != 0) _exit(99);
    // The program starts as from a terminal, whatever the test runner
    // ignores (a background job ignores SIGINT).
    for (int stop : {SIGINT, SIGTERM, SIGHUP}) signal(stop, SIG_DFL);
    for (const auto& [name, value] : env) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execvp(program.c_str(), argv.data());
    _exit(98);
  }
  close(pipefd[1]);
  Outcome outcome;
  char buf[4096];
  ssize_t n;
  while ((n = read(pipefd[0], buf, sizeof buf)) > 0) outcome.out.append(buf, n);
  close(pipefd[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return outcome;
}

// Empty C files where a run of the design file `vyt` in `dir` looks for its
// process sources: <name><suffix>/<PE>/<leaf>/c_files/<file> for every file
// of a leaf's cfiles, <name> being the design's name and `suffix` "_srcs"
// (functional) or "_timed_TLM" (timed).
inline void make_empty_sources(const fs::path& dir, const std::string& vyt,
                               const std::string& suffix) {
  auto tag = [](const char* kind, const char* attribute) {
    return std::regex(std::string("<") + kind + "\\b[^>]*\\b" + attribute +
                          "\\s*=\\s*\"([^\"]*)\"",
                      std::regex::icase);
  };
  const std::regex design_name = tag("DESIGN", "name"), pe_name = tag("PE", "name"),
                   leaf_name = tag("LEAF", "name"), leaf_cfiles = tag("LEAF", "cfiles");
  std::istringstream lines(read_file(dir / vyt));
  std::string line, tree, pe;
  std::smatch m;
  while (std::getline(lines, line)) {
    if (std::regex_search(line, m, design_name)) tree = m[1].str() + suffix;
    if (std::regex_search(line, m, pe_name)) pe = m[1];
    if (!std::regex_search(line, m, leaf_name)) continue;
    const fs::path c_files = dir / tree / pe / m[1].str() / "c_files";
    if (!std::regex_search(line, m, leaf_cfiles)) continue;
    fs::create_directories(c_files);
    std::istringstream files(m[1].str());
    for (std::string file; files >> file;) std::ofstream(c_files / file);
  }
}

// Writes to dir/`param` a parameter file whose id table fits the design file
// `vyt` in `dir`, as the estimator numbers it: the processes directly under
// the PEs 0, 1, 2, ... in design order, each PE listing its own, each
// process with one function named like it.
inline void write_matching_param_file(const fs::path& dir, const std::string& vyt,
                                      const std::string& param) {
  auto tag = [](const char* kind) {
    return std::regex(std::string("<") + kind + "\\b[^>]*\\bname\\s*=\\s*\"([^\"]*)\"",
                      std::regex::icase);
  };
  const std::regex pe_name = tag("PE"), leaf_name = tag("LEAF");
  const std::regex hier_open("<HIER\\b", std::regex::icase), hier_close("</HIER\\b", std::regex::icase);
  std::vector<std::pair<std::string, std::vector<std::string>>> pes;
  std::istringstream lines(read_file(dir / vyt));
  std::string line;
  std::smatch m;
  int hier_depth = 0;
  while (std::getline(lines, line)) {
    if (std::regex_search(line, m, pe_name)) pes.push_back({m[1], {}});
    if (std::regex_search(line, hier_open)) ++hier_depth;
    if (hier_depth == 0 && !pes.empty() && std::regex_search(line, m, leaf_name))
      pes.back().second.push_back(m[1]);
    if (std::regex_search(line, hier_close)) --hier_depth;
  }
  std::string table, procs;
  unsigned pid = 0;
  for (std::size_t pe = 0; pe < pes.size(); ++pe) {
    std::string ids;
    for (const std::string& leaf : pes[pe].second) {
      ids += std::to_string(pid) + " ";
      procs += "<PROC_ID name = \"" + leaf + "\" id = \"" + std::to_string(pid++) +
               "\">\n<FUNC_ID name = \"" + leaf + "\" refname = \"" + leaf +
               "\" id = \"0\"/>\n</PROC_ID>\n";
    }
    table += "<PE_ID name = \"" + pes[pe].first + "\" id = \"" + std::to_string(pe) + "\"" +
             (ids.empty() ? "" : " hasprocs = \"" + ids + "\"") + "/>\n";
  }
  std::ofstream(dir / param) << "<PERF_EST_PARAM>\n<ID_TAB>\n" << table << procs
                             << "</ID_TAB>\n</PERF_EST_PARAM>\n";
}

}  // namespace kiv_test

#endif
