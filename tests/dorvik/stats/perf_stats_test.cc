// The computation statistics code of timed models: the statements written
// into exit_simulation for small id tables, the checks of the id table, and
// the statements compiled and run against the timing arrays.
#include "stats/perf_stats.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "design_text.h"
#include "perf_param.h"
#include "run_support.h"

namespace {

namespace fs = std::filesystem;

// An id table as lists: PEs in order (PE id = position), each with its
// processes, each with its function list in list order.
struct Fn {
  std::string name;
  // Unique within its process only: ids start again at 0 in the next process, and a function is
  // found by process id and function id together. It is the second index of the generated timing
  // arrays.
  unsigned id;
  // Ids of functions in the same process, possibly the function itself. The order matters to the
  // expected text, since the sums and rows follow it.
  std::vector<unsigned> calls;
};
struct Proc {
  std::string name;
  // Unique over the whole table rather than per PE. It is the first index of the generated arrays
  // and need not match the position in the list.
  unsigned pid;
  // The function that bears the process's own name is its entry. A process without such a
  // function, or with an empty list, gets no sums and no blocks of its own.
  std::vector<Fn> functions;
};
struct Pe {
  std::string name;
  std::vector<Proc> procs;
};

// Enters the lists into tab without checking them, so a test can build faulty tables: the ids go
// in as given, and a PE name that occurs twice becomes two entries with different ids.
void fill(IDTab& tab, const std::vector<Pe>& pes) {
  for (unsigned pe = 0; pe < pes.size(); ++pe) {
    tab.set_pe_id(pe, pes[pe].name);
    for (const Proc& proc : pes[pe].procs) {
      tab.set_proc_id(proc.pid, proc.name);
      tab.set_pe_proc(pe, proc.pid);
      for (const Fn& fn : proc.functions) tab.set_func_id(proc.pid, fn.id, fn.name, fn.name);
      // The call lists go in after the last function of the process has been entered, because a
      // list may name a function further down: in kSharedCallee, m (id 0) calls 1 and 2.
      for (const Fn& fn : proc.functions) tab.set_func_children(proc.pid, fn.id, fn.calls);
    }
  }
}

// What the three calls write, in their order.
std::string statistics_code(IDTab& tab) {
  dorvik::StringSink sink;
  dorvik::Printer printer(sink);
  dorvik::PerfStats stats(printer, tab);
  stats.prt_pe_pie();
  // The sums have to stand between the PE rows and the function blocks. The rows written by
  // prt_func_pie read pid_fid_timing_delay, which the statements of prt_calculator assign when the
  // model runs.
  stats.prt_calculator();
  stats.prt_func_pie();
  return sink.text();
}

// Builds a new IDTab for each call, so that no ids of an earlier table can show up in the text of
// the next one.
std::string statistics_code(const std::vector<Pe>& pes) {
  IDTab tab(nullptr);
  fill(tab, pes);
  return statistics_code(tab);
}

// Generated statements, each on a line of its own behind a tab.
std::string statements(const std::vector<std::string>& lines) {
  std::string text;
  // The semicolon is added here, so the expected lines are given without one. An empty list yields
  // an empty string.
  for (const std::string& line : lines) text += "\t" + line + ";\n";
  return text;
}

struct Case {
  const char* what;
  std::vector<Pe> table;
  std::string expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case.
// Without it a failing parameter would be printed as raw bytes instead of its description.
void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

class PerfStatsCase : public ::testing::TestWithParam<Case> {};

TEST_P(PerfStatsCase, WritesTheStatementsOfTheTable) {
  // Compares the complete text, so an extra statement, another order or a changed space fails the
  // case too.
  EXPECT_EQ(statistics_code(GetParam().table), GetParam().expected) << GetParam().what;
}

// m calls a and b, both call c: c is summed and expanded under a only; b
// still lists it as a row.
const std::vector<Pe> kSharedCallee = {
    {"pe0", {{"m", 0, {{"m", 0, {1, 2}}, {"a", 1, {3}}, {"b", 2, {3}}, {"c", 3, {}}}}}}};
// The sum of a callee is written before that of its caller, here in the order 3, 1, 2, 0. Each
// local time enters m's sum once: with 1, 10, 100 and 1000 for ids 0 to 3, m gets 1111 and a gets
// 1010, but b gets only 100 because c has already been taken under a. The first callee in a list
// is joined by " + " and a later one by "+" without spaces.
const std::string kSharedCalleeCode = statements({
    R"(pie << "pe0.computation" << endl)",
    R"(pie << "\t" << "m" << "\t" << pid_timing_delay[0] << endl)",
    R"(pid_fid_timing_delay[0][3] = loc_pid_fid_timing_delay[0][3])",
    R"(pid_fid_timing_delay[0][1] = loc_pid_fid_timing_delay[0][1] + loc_pid_fid_timing_delay[0][3])",
    R"(pid_fid_timing_delay[0][2] = loc_pid_fid_timing_delay[0][2])",
    R"(pid_fid_timing_delay[0][0] = loc_pid_fid_timing_delay[0][0] + loc_pid_fid_timing_delay[0][1] + loc_pid_fid_timing_delay[0][3]+loc_pid_fid_timing_delay[0][2])",
    R"(pie << "pe0.computation.m" << endl)",
    R"(pie << "\t" << "local_code" << "\t" << loc_pid_fid_timing_delay[0][0] << endl)",
    R"(pie << "\t" << "a" << "\t" << pid_fid_timing_delay[0][1] << endl)",
    R"(pie << "\t" << "b" << "\t" << pid_fid_timing_delay[0][2] << endl)",
    R"(pie << "pe0.computation.m.a" << endl)",
    R"(pie << "\t" << "local_code" << "\t" << loc_pid_fid_timing_delay[0][1] << endl)",
    R"(pie << "\t" << "c" << "\t" << pid_fid_timing_delay[0][3] << endl)",
    R"(pie << "pe0.computation.m.a.c" << endl)",
    R"(pie << "\t" << "local_code" << "\t" << loc_pid_fid_timing_delay[0][3] << endl)",
    R"(pie << "pe0.computation.m.b" << endl)",
    R"(pie << "\t" << "local_code" << "\t" << loc_pid_fid_timing_delay[0][2] << endl)",
    R"(pie << "\t" << "c" << "\t" << pid_fid_timing_delay[0][3] << endl)",
});

// 60 processes on three PEs: process i ("p<i>", id i) has its entry p<i>
// (function 0) calling f (function 1). Ids above the old limit of 50 marks.
std::vector<Pe> sixty_processes() {
  std::vector<Pe> pes;
  for (unsigned pe = 0; pe < 3; ++pe) {
    pes.push_back({"cpu" + std::to_string(pe), {}});
    // Process ids run on across the PEs: cpu0 has 0 to 19, cpu1 has 20 to 39 and cpu2 has 40 to
    // 59. The expected text derives the PE from the id in the same way.
    for (unsigned i = 20 * pe; i < 20 * pe + 20; ++i) {
      const std::string name = "p" + std::to_string(i);
      // Function 0 takes the process's name, which makes it the entry. Under any other name the
      // process would keep only its PE row.
      pes.back().procs.push_back({name, i, {{name, 0, {1}}, {"f", 1, {}}}});
    }
  }
  return pes;
}

// Builds the expected text in three passes, matching the three calls of statistics_code: the rows
// of the PEs, then the sums of the 60 processes, then their blocks. Merging the passes into one
// loop would change the order of the statements and fail the comparison.
std::string sixty_processes_code() {
  std::vector<std::string> lines;
  for (unsigned pe = 0; pe < 3; ++pe) {
    lines.push_back("pie << \"cpu" + std::to_string(pe) + ".computation\" << endl");
    for (unsigned i = 20 * pe; i < 20 * pe + 20; ++i)
      lines.push_back("pie << \"\\t\" << \"p" + std::to_string(i) + "\" << \"\\t\" << pid_timing_delay[" +
                      std::to_string(i) + "] << endl");
  }
  for (unsigned i = 0; i < 60; ++i) {
    const std::string p = std::to_string(i);
    // f comes before the entry function because a callee's sum is written first. Process 7, for
    // example, gives the statement for [7][1] and then the one for [7][0], which adds [7][0] and
    // [7][1].
    lines.push_back("pid_fid_timing_delay[" + p + "][1] = loc_pid_fid_timing_delay[" + p + "][1]");
    lines.push_back("pid_fid_timing_delay[" + p + "][0] = loc_pid_fid_timing_delay[" + p +
                    "][0] + loc_pid_fid_timing_delay[" + p + "][1]");
  }
  for (unsigned i = 0; i < 60; ++i) {
    const std::string p = std::to_string(i);
    // Integer division finds the PE from the id: process 41 gives 41 / 20 = 2 and so the title
    // "cpu2.computation.p41". The 20 has to match the number of processes per PE in
    // sixty_processes.
    const std::string title = "cpu" + std::to_string(i / 20) + ".computation.p" + p;
    lines.push_back("pie << \"" + title + "\" << endl");
    lines.push_back("pie << \"\\t\" << \"local_code\" << \"\\t\" << loc_pid_fid_timing_delay[" + p +
                    "][0] << endl");
    lines.push_back("pie << \"\\t\" << \"f\" << \"\\t\" << pid_fid_timing_delay[" + p + "][1] << endl");
    lines.push_back("pie << \"" + title + ".f\" << endl");
    lines.push_back("pie << \"\\t\" << \"local_code\" << \"\\t\" << loc_pid_fid_timing_delay[" + p +
                    "][1] << endl");
  }
  return statements(lines);
}

// In the cycle case c calls a, a calls b and b calls a again. That last call is cut: b's sum is
// its own time alone, a's is a + b and c's is c + a + b, yet b still lists a as a row. No block is
// titled "c.a.b.a", so the output stays finite. The commas inside the braces do not split the
// macro's arguments only because they stand within the parentheses of Values.
INSTANTIATE_TEST_SUITE_P(
    Tables, PerfStatsCase,
    ::testing::Values(
        Case{"an entry function that calls nothing: its own time alone, local_code only",
             {{"pe0", {{"p", 0, {{"p", 0, {}}}}}}},
             statements({
                 R"(pie << "pe0.computation" << endl)",
                 R"(pie << "\t" << "p" << "\t" << pid_timing_delay[0] << endl)",
                 R"(pid_fid_timing_delay[0][0] = loc_pid_fid_timing_delay[0][0])",
                 R"(pie << "pe0.computation.p" << endl)",
                 R"(pie << "\t" << "local_code" << "\t" << loc_pid_fid_timing_delay[0][0] << endl)",
             })},
        Case{"a callee shared by two callers", kSharedCallee, kSharedCalleeCode},
        // r calls itself (first in its list, so the second callee is joined
        // by "+") and g; c's functions a and b call each other.
        Case{"self-recursion and a call cycle are cut at the repeated function",
             {{"pe0",
               {{"r", 0, {{"r", 0, {0, 1}}, {"g", 1, {}}}},
                {"c", 1, {{"c", 0, {1}}, {"a", 1, {2}}, {"b", 2, {1}}}}}}},
             statements({
                 R"(pie << "pe0.computation" << endl)",
                 R"(pie << "\t" << "r" << "\t" << pid_timing_delay[0] << endl)",
                 R"(pie << "\t" << "c" << "\t" << pid_timing_delay[1] << endl)",
                 R"(pid_fid_timing_delay[0][1] = loc_pid_fid_timing_delay[0][1])",
                 R"(pid_fid_timing_delay[0][0] = loc_pid_fid_timing_delay[0][0]+loc_pid_fid_timing_delay[0][1])",
                 R"(pid_fid_timing_delay[1][2] = loc_pid_fid_timing_delay[1][2])",
                 R"(pid_fid_timing_delay[1][1] = loc_pid_fid_timing_delay[1][1] + loc_pid_fid_timing_delay[1][2])",
                 R"(pid_fid_timing_delay[1][0] = loc_pid_fid_timing_delay[1][0] + loc_pid_fid_timing_delay[1][1] + loc_pid_fid_timing_delay[1][2])",
                 R"(pie << "pe0.computation.r" << endl)",
                 R"(pie << "\t" << "local_code" << "\t" << loc_pid_fid_timing_delay[0][0] << endl)",
                 R"(pie << "\t" << "r" << "\t" << pid_fid_timing_delay[0][0] << endl)",
                 R"(pie << "\t" << "g" << "\t" << pid_fid_timing_delay[0][1] << endl)",
                 R"(pie << "pe0.computation.r.g" << endl)",
                 R"(pie << "\t" << "local_code" << "\t" << loc_pid_fid_timing_delay[0][1] << endl)",
                 R"(pie << "pe0.computation.c" << endl)",
                 R"(pie << "\t" << "local_code" << "\t" << loc_pid_fid_timing_delay[1][0] << endl)",
                 R"(pie << "\t" << "a" << "\t" << pid_fid_timing_delay[1][1] << endl)",
                 R"(pie << "pe0.computation.c.a" << endl)",
                 R"(pie << "\t" << "local_code" << "\t" << loc_pid_fid_timing_delay[1][1] << endl)",
                 R"(pie << "\t" << "b" << "\t" << pid_fid_timing_delay[1][2] << endl)",
                 R"(pie << "pe0.computation.c.a.b" << endl)",
                 R"(pie << "\t" << "local_code" << "\t" << loc_pid_fid_timing_delay[1][2] << endl)",
                 R"(pie << "\t" << "a" << "\t" << pid_fid_timing_delay[1][1] << endl)",
             })},
        // The list holds h (id 1), e (id 2), k (id 0): functions are found
        // by id, never by position.
        Case{"an entry function not at position 0, ids not in list order",
             {{"pe0", {{"e", 0, {{"h", 1, {0}}, {"e", 2, {1, 0}}, {"k", 0, {}}}}}}},
             statements({
                 R"(pie << "pe0.computation" << endl)",
                 R"(pie << "\t" << "e" << "\t" << pid_timing_delay[0] << endl)",
                 R"(pid_fid_timing_delay[0][0] = loc_pid_fid_timing_delay[0][0])",
                 R"(pid_fid_timing_delay[0][1] = loc_pid_fid_timing_delay[0][1] + loc_pid_fid_timing_delay[0][0])",
                 R"(pid_fid_timing_delay[0][2] = loc_pid_fid_timing_delay[0][2] + loc_pid_fid_timing_delay[0][1] + loc_pid_fid_timing_delay[0][0])",
                 R"(pie << "pe0.computation.e" << endl)",
                 R"(pie << "\t" << "local_code" << "\t" << loc_pid_fid_timing_delay[0][2] << endl)",
                 R"(pie << "\t" << "h" << "\t" << pid_fid_timing_delay[0][1] << endl)",
                 R"(pie << "\t" << "k" << "\t" << pid_fid_timing_delay[0][0] << endl)",
                 R"(pie << "pe0.computation.e.h" << endl)",
                 R"(pie << "\t" << "local_code" << "\t" << loc_pid_fid_timing_delay[0][1] << endl)",
                 R"(pie << "\t" << "k" << "\t" << pid_fid_timing_delay[0][0] << endl)",
                 R"(pie << "pe0.computation.e.h.k" << endl)",
                 R"(pie << "\t" << "local_code" << "\t" << loc_pid_fid_timing_delay[0][0] << endl)",
             })},
        // x has no function named x: its PE row only. y is on a second PE.
        Case{"a process without entry function keeps its PE row only",
             {{"hw", {{"x", 0, {{"helper", 0, {}}}}}}, {"sw", {{"y", 1, {{"y", 0, {}}}}}}},
             statements({
                 R"(pie << "hw.computation" << endl)",
                 R"(pie << "\t" << "x" << "\t" << pid_timing_delay[0] << endl)",
                 R"(pie << "sw.computation" << endl)",
                 R"(pie << "\t" << "y" << "\t" << pid_timing_delay[1] << endl)",
                 R"(pid_fid_timing_delay[1][0] = loc_pid_fid_timing_delay[1][0])",
                 R"(pie << "sw.computation.y" << endl)",
                 R"(pie << "\t" << "local_code" << "\t" << loc_pid_fid_timing_delay[1][0] << endl)",
             })},
        Case{"sixty processes", sixty_processes(), sixty_processes_code()}));

// The same table read from a hand-written parameter file.
TEST(PerfStats, TableOfAParameterFile) {
  // The file has to describe the same names, ids and call order as kSharedCallee, because the
  // result is compared with the same text. A change to one needs the same change in the other.
  PerfParam param(DORVIK_TEST_DATA "/perf_calls_param.xml");
  EXPECT_EQ(statistics_code(*param.get_id_tab()), kSharedCalleeCode);
}

// A name of the parameter file can neither end its literal nor add code.
TEST(PerfStats, NamesAreEscapedInTheirLiterals) {
  // The PE name holds a double quote and the process name a backslash, the two characters that
  // would break a C++ string literal if copied as they are. The function repeats the process name
  // so that it counts as the entry and its block is written too.
  const std::string code =
      statistics_code({{"pe\"0", {{"p\\q", 0, {{"p\\q", 0, {}}}}}}});
  EXPECT_NE(code.find(R"(pie << "pe\"0.computation" << endl;)"), std::string::npos) << code;
  EXPECT_NE(code.find(R"(pie << "\t" << "p\\q" << "\t" << pid_timing_delay[0] << endl;)"),
            std::string::npos)
      << code;
  // The title joins both names with dots into one literal, so each part has to be escaped here as
  // well, while the dots stay as they are.
  EXPECT_NE(code.find(R"(pie << "pe\"0.computation.p\\q" << endl;)"), std::string::npos) << code;
}

TEST(PerfStats, ChecksTheIdsItIndexesWith) {
  IDTab tab(nullptr);
  // The limits passed below are 10 processes and 400 functions, so 9 and 399 are the last valid
  // ids. "ok" uses both and must raise no message, while "big" (10) and "far" (400) are the first
  // ids outside. Function 0 of "big" also calls id 7, which that process lacks.
  fill(tab, {{"pe0",
              {{"ok", 9, {{"ok", 0, {399}}, {"top", 399, {}}}},
               {"big", 10, {{"big", 0, {7}}, {"far", 400, {0}}}}}}});
  // Gives the PE a process id that no process has. fill cannot produce this, since it enters the
  // process itself along with its place in the PE.
  tab.set_pe_proc(0, 5);
  // The line already present shows that the check appends to the list and does not clear it, and
  // that the result counts only the new messages: 4, although the list then holds 5.
  std::vector<std::string> lines{"earlier"};
  EXPECT_EQ(dorvik::check_perf_stats(tab, 10, 400, lines), 4);
  // The order is part of the expectation: first the PE's message, then those of process "big",
  // with its own id before its functions.
  const std::vector<std::string> expected{
      "earlier",
      R"(ERROR: PE_ID "pe0", attribute hasprocs: process id 5, which no PROC_ID has)",
      R"(ERROR: PROC_ID "big", attribute id: 10 outside the timing tables (10 processes))",
      R"(ERROR: FUNC_ID "big" in PROC_ID "big", attribute subfuncs: calls function id 7, which the process does not have)",
      R"(ERROR: FUNC_ID "far" in PROC_ID "big", attribute id: 400 outside the timing tables (400 functions))",
  };
  EXPECT_EQ(lines, expected);

  std::vector<std::string> none;
  IDTab good(nullptr);
  fill(good, kSharedCallee);
  EXPECT_EQ(dorvik::check_perf_stats(good, 10, 400, none), 0);
  EXPECT_TRUE(none.empty());
}

TEST(PerfStats, UncheckedMissingCalleeStopsTheGenerator) {
  IDTab tab(nullptr);
  fill(tab, {{"pe0", {{"m", 0, {{"m", 0, {4}}}}}}});
  // EXPECT_EXIT runs the statement in a child process and matches the pattern against stderr only,
  // so stdout is redirected first; the comma operator guarantees that order. Function 4 is called
  // but never entered, and without a prior check_perf_stats the generator has to end with status 1
  // instead of writing a sum.
  EXPECT_EXIT((kiv_test::stdout_to_stderr(), statistics_code(tab)),
              testing::ExitedWithCode(1), "in file perf_stats\n MSG: \"a called function id");
}

// The statements of the shared-callee table inside a function over the
// timing arrays, compiled and run: the PE file holds the sums. The model's
// main source has endl from systemc.h, as here.
TEST(PerfStats, StatementsCompileAndComputeTheTotals) {
  // The process id in the name keeps test runs at the same time apart. A directory left by an
  // earlier process with the same id is removed before use, so an old stats.pe cannot be taken for
  // a new result.
  const fs::path dir = fs::temp_directory_path() / ("dorvik_perf_stats_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the compiler reads it. The local times are powers of ten, so each decimal digit of a
  // total tells how often one function was counted: 1111 means once each, while counting c twice
  // would give 2111. The program returns 3 on a wrong total, which shows up in the status checked
  // below.
  std::ofstream(dir / "stats.cc") << R"(#include <fstream>
using std::endl;
#define MAX_PROCESSES 10
#define MAX_FUNCTIONS 400
unsigned long long int  pid_timing_delay[MAX_PROCESSES];
unsigned long long int  pid_fid_timing_delay[MAX_PROCESSES][MAX_FUNCTIONS] ;
unsigned long long int  loc_pid_fid_timing_delay[MAX_PROCESSES][MAX_FUNCTIONS];
int main() {
  pid_timing_delay[0] = 1111;
  loc_pid_fid_timing_delay[0][0] = 1;
  loc_pid_fid_timing_delay[0][1] = 10;
  loc_pid_fid_timing_delay[0][2] = 100;
  loc_pid_fid_timing_delay[0][3] = 1000;
  std::ofstream pie("stats.pe");
)" + kSharedCalleeCode + R"(  pie.close();
  return pid_fid_timing_delay[0][0] == 1111 ? 0 : 3;
}
)";
  const kiv_test::Outcome built = kiv_test::run_program(
      CXX_COMPILER, {"-std=c++17", "-o", "stats", "stats.cc"}, dir, {});
  // ASSERT leaves the test here if the build failed, as there would be no program to run. The
  // directory then stays behind with the source and the compiler's messages.
  ASSERT_EQ(built.status, 0) << kiv_test::read_file(dir / "stderr.txt");
  const kiv_test::Outcome ran = kiv_test::run_program((dir / "stats").string(), {}, dir, {});
  EXPECT_EQ(ran.status, 0);
  // The rows under m add up to its total: 1 + 1010 + 100 = 1111. Under b they do not add up to b's
  // 100, because c's 1000 is listed there but was summed under a.
  EXPECT_EQ(kiv_test::read_file(dir / "stats.pe"),
            "pe0.computation\n"
            "\tm\t1111\n"
            "pe0.computation.m\n"
            "\tlocal_code\t1\n"
            "\ta\t1010\n"
            "\tb\t100\n"
            "pe0.computation.m.a\n"
            "\tlocal_code\t10\n"
            "\tc\t1000\n"
            "pe0.computation.m.a.c\n"
            "\tlocal_code\t1000\n"
            "pe0.computation.m.b\n"
            "\tlocal_code\t100\n"
            "\tc\t1000\n");
  fs::remove_all(dir);
}

}  // namespace

// The timing arrays fit the design's processes and the id table's processes
// and function lists, never below 10 and 400.
TEST(PerfStats, TimingArraysFitTheDesignAndTheTable) {
  std::string leaves;
  // Twelve processes are enough to pass the minimum of 10, so the result shows the design's count
  // and not the lower limit.
  for (int i = 0; i < 12; ++i) leaves += "<LEAF name = \"p" + std::to_string(i) + "\"></LEAF>\n";
  const auto twelve = kiv_test::read_design("<DESIGN name = \"d\">\n<PE name = \"a\">\n" +
                                               leaves + "</PE>\n</DESIGN>\n");
  const auto one = kiv_test::read_design(
      "<DESIGN name = \"d\">\n<PE name = \"a\">\n<LEAF name = \"k\"></LEAF>\n</PE>\n</DESIGN>\n");
  // Without an id table only the design counts. One process stays below the minimum, which gives
  // 10, and with no function lists the other bound is 400.
  dorvik::TimingBounds bounds = dorvik::timing_bounds(one.get(), nullptr);
  EXPECT_EQ(bounds.processes, 10u);
  EXPECT_EQ(bounds.functions, 400u);
  bounds = dorvik::timing_bounds(twelve.get(), nullptr);
  EXPECT_EQ(bounds.processes, 12u);

  IDTab tab(nullptr);
  std::vector<Proc> procs;
  // Ids 0 to 14 make 15 processes in the table against one in the design, so the larger count, 15,
  // has to win.
  for (unsigned pid = 0; pid < 15; ++pid) procs.push_back({"q" + std::to_string(pid), pid, {}});
  std::vector<Fn> functions;
  for (unsigned fid = 0; fid < 450; ++fid) functions.push_back({"f" + std::to_string(fid), fid, {}});
  // One process gets 450 functions and the others none. A single long list is enough to raise the
  // function bound above 400, since the second dimension is shared by the processes.
  procs[3].functions = functions;
  fill(tab, {{"pe0", procs}});
  bounds = dorvik::timing_bounds(one.get(), &tab);
  EXPECT_EQ(bounds.processes, 15u);
  EXPECT_EQ(bounds.functions, 450u);
}

// The id table must number the processes as the model does (P_ID_, design
// order of the processes directly under the PEs) and give each PE exactly
// its processes; otherwise time goes to the wrong process.
namespace {

struct IdTableCase {
  const char* what;
  std::vector<Pe> table;
  // The expected messages in order. Their number is also the expected return value, so an empty
  // list stands for an accepted table.
  std::vector<std::string> lines;
};

// The model numbers a, b and h as 0, 1 and 2, counting on from one PE to the next. The PE "mem"
// has no process and takes no number, so a table may list it with no processes or leave it out.
const char kIdTableDesign[] =
    "<PE name = \"cpu\">\n<LEAF name = \"a\"></LEAF>\n<LEAF name = \"b\"></LEAF>\n</PE>\n"
    "<PE name = \"hw\">\n<LEAF name = \"h\"></LEAF>\n</PE>\n"
    "<PE name = \"mem\" category = \"MEMORY\">\n<MEMORY name = \"m\" size = \"4\"></MEMORY>\n</PE>\n";

}  // namespace

TEST(PerfStats, IdTableAgreesWithTheDesign) {
  const auto design = kiv_test::design_of(kIdTableDesign);
  const Proc a{"a", 0, {}}, b{"b", 1, {}}, h{"h", 2, {}};
  // Swapping the ids of a and b is reported at both processes and again at the PE, whose list
  // reads "1 0" instead of "0 1". When z replaces h it keeps id 2, so the list of "hw" still
  // matches and only the names are reported. Moving b to "hw" leaves the ids right, so only the
  // two PE lists are reported. The second "cpu" entry has no processes, but is reported just as a
  // duplicate and not for its empty list as well.
  const IdTableCase cases[] = {
      {"the estimator's table", {{"cpu", {a, b}}, {"hw", {h}}, {"mem", {}}}, {}},
      {"a PE without processes left out", {{"cpu", {a, b}}, {"hw", {h}}}, {}},
      {"two processes swapped",
       {{"cpu", {{"a", 1, {}}, {"b", 0, {}}}}, {"hw", {h}}},
       {R"(ERROR: PROC_ID "a", attribute id: 1, but the model numbers this process 0)",
        R"(ERROR: PROC_ID "b", attribute id: 0, but the model numbers this process 1)",
        R"(ERROR: PE_ID "cpu", attribute hasprocs: "1 0", but the PE's processes are "0 1")"}},
      {"a process the design lacks in place of one it has",
       {{"cpu", {a, b}}, {"hw", {{"z", 2, {}}}}},
       {R"(ERROR: PROC_ID "z", attribute name: no process directly under a PE of the design)",
        R"(ERROR: LEAF "h", attribute name: no PROC_ID of the id table)"}},
      {"a process twice", {{"cpu", {a, b, {"a", 0, {}}}}, {"hw", {h}}},
       {R"(ERROR: PROC_ID "a", attribute name: a second entry of this process)"}},
      {"a process under another PE",
       {{"cpu", {a}}, {"hw", {b, h}}},
       {R"(ERROR: PE_ID "cpu", attribute hasprocs: "0", but the PE's processes are "0 1")",
        R"(ERROR: PE_ID "hw", attribute hasprocs: "1 2", but the PE's processes are "2")"}},
      {"a PE the design lacks in place of one it has", {{"cpu", {a, b}}, {"gpu", {h}}},
       {R"(ERROR: PE_ID "gpu", attribute name: no PE of the design)",
        R"(ERROR: PE "hw", attribute name: no PE_ID of the id table)"}},
      {"a PE twice", {{"cpu", {a, b}}, {"hw", {h}}, {"cpu", {}}},
       {R"(ERROR: PE_ID "cpu", attribute name: a second entry of this PE)"}},
  };
  for (const IdTableCase& c : cases) {
    // The table and the message list are new for each case, since the check appends and leftovers
    // would carry over into the next comparison.
    IDTab tab(nullptr);
    fill(tab, c.table);
    std::vector<std::string> lines;
    EXPECT_EQ(dorvik::check_id_table(design.get(), tab, lines), static_cast<int>(c.lines.size()))
        << c.what;
    EXPECT_EQ(lines, c.lines) << c.what;
  }
}
