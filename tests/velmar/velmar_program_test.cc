// Runs of the velmar program: its command line, the stand-alone annotation
// and the design run up to the generator, with stand-in dorvik and make
// programs on PATH that log their arguments and working directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "run_support.h"

namespace {

namespace fs = std::filesystem;
using kiv_test::Outcome;
using kiv_test::read_file;

// Holds the sample design sys.vyt with its sys_srcs tree, the expected parameter file, and the two
// C sources that DesignRunUpToTheGenerator links with the annotated code. The design is copied
// into the work directory before a run, so the test data itself stays unchanged.
const std::string kDesignData = std::string(KIV_TEST_DATA) + "/velmar/design";

// Parent directories come first because an ofstream creates none. An existing file is replaced,
// and the unnamed stream closes at the end of its statement, so the text is on disk when a program
// is started next.
void write_file(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// Runs argv in `dir` with `env` added; standard output captured, standard
// error into `errFile`.
Outcome run(const std::vector<std::string>& argv, const fs::path& dir,
            const std::map<std::string, std::string>& env, const fs::path& errFile) {
  // The map's pairs are copied into the type that run_program takes; an empty map, as the gcc runs
  // pass, adds nothing.
  const kiv_test::Env changes(env.begin(), env.end());
  // The first element of argv is the program and the rest are its arguments, so argv must not be
  // empty: begin() + 1 would then lie past the end.
  return kiv_test::run_program(argv[0], {argv.begin() + 1, argv.end()}, dir, changes, errFile);
}

// The entries of a directory, recursively, as relative paths.
std::set<std::string> tree_of(const fs::path& dir) {
  // A set puts the paths in sorted order, so comparisons do not depend on the order in which the
  // file system lists them. Directories are entries too, which is why the expected sets name "out"
  // as well as "out/__a.b.c".
  std::set<std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(dir))
    entries.insert(fs::relative(entry.path(), dir).string());
  return entries;
}

// Expected outputs are put together from this line of asterisks, so its length must match what
// velmar prints, byte for byte.
const char* const kRule = "**************************************";

const std::string kUsage =
    "Usage: velmar [FILE] [OPTIONS]...\nOPTIONS;\n\t-o: Output Directory\n"
    "\t-pum: Name for DB with Processor Model\n";

// The text printed before the options are judged and the input is parsed; a failure's own line
// follows directly. The argument is the base name even when the command line gives a path:
// src/a.b.c is announced as a.b.c.
std::string opening(const std::string& fileName) {
  return std::string("Welcome to TLM Estimation!!\n") + kRule +
         "\nPhase 1: Reading and Parsing the Input\nInput File: " + fileName + "\n";
}

// A work directory whose name holds a blank and a shell substitution, a
// log directory, and stand-in dorvik and make programs that log their
// arguments (one a line) and working directory, and end with the status in
// <log>/<program>.status when that file exists. Ending with 0, the dorvik
// stand-in takes the annotated C of "-ac DIR" into the timed model
// directory named after the design file, as dorvik puts it into the model,
// and the make stand-in writes the simulator "tlm" anew.
class VelmarRun : public ::testing::Test {
 protected:
  // Builds the whole private world of one test: nothing is shared between tests, so a status file
  // or fake tool set up by one cannot change another.
  void SetUp() override {
    // The test's name and the process id together make the directory's name, so tests running side
    // by side in separate processes do not meet.
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    root_ = fs::temp_directory_path() /
            ("velmar_" + std::string(test->name()) + "_" + std::to_string(getpid()));
    // A failed test keeps its directory, and process ids come round again, so an old directory of
    // the same name is cleared first.
    fs::remove_all(root_);
    // If a shell ever expanded this path unquoted or in double quotes, the substitution would run
    // and create a file INJECTED; DesignRunUpToTheGenerator checks that none appears in the work
    // directory.
    work_ = root_ / "work dir $(touch INJECTED)";
    logs_ = root_ / "logs";
    tmp_ = root_ / "tmp";
    for (const fs::path& dir : {work_, logs_, tmp_, root_ / "bin"}) fs::create_directories(dir);
    for (const char* program : {"dorvik", "make"}) {
      const fs::path script = root_ / "bin" / program;
      // The order in the script matters: arguments and directory are logged first, so they can be
      // read even when the status file makes the script end early. For dorvik, $5 and $6 are "-ac"
      // and its directory in "sys.vyt ta -pp sys_param.xml -ac DIR". Cutting the design's base
      // name at its first dot turns sys.rev.vyt into sys_timed_TLM, made in the current directory.
      write_file(script, std::string("#!/bin/sh\nlog='") + logs_.string() + "'\n" +
                             "printf '%s\\n' \"$@\" > \"$log/" + program + ".args\"\n" +
                             "pwd > \"$log/" + program + ".cwd\"\n" +
                             "[ -f \"$log/" + program + ".status\" ] && exit \"$(cat \"$log/" +
                             program + ".status\")\"\n" +
                             (std::string(program) == "dorvik"
                                  ? "model=$(basename \"$1\"); model=${model%%.*}_timed_TLM\n"
                                    "[ \"$5\" = -ac ] && mkdir -p \"$model\" && "
                                    "cp -R \"$6\"/. \"$model\"/\n"
                                  : "rm -f tlm && echo simulator > tlm\n") +
                             "exit 0\n");
      // write_file leaves a plain file; without the execute bit the lookup on PATH would pass over
      // the script.
      fs::permissions(script, fs::perms::owner_all);
    }
  }
  void TearDown() override {
    // After a failure the logs, stderr.txt and generated files are kept for inspection.
    if (!HasFailure()) fs::remove_all(root_);
  }

  // Runs velmar in work_ and returns its standard output and status; its standard error goes to
  // stderr.txt and so never mixes into the exact output comparisons.
  Outcome velmar(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {VELMAR};
    argv.insert(argv.end(), args.begin(), args.end());
    const std::string path = (root_ / "fakes").string() + ":" + VELMAR_STANDIN_DIR + ":" +
                             (root_ / "bin").string() + ":" + getenv("PATH");
    return run(argv, work_,
               {{"PATH", path}, {"KIV_DB_ROOT", KIV_DB_DIR}, {"TMPDIR", tmp_.string()}},
               root_ / "stderr.txt");
  }

  // Call this once per test, on a fresh work_: without an overwrite option fs::copy throws when
  // sys.vyt is already there.
  void copy_design() {
    fs::copy(kDesignData + "/sys.vyt", work_ / "sys.vyt");
    fs::copy(kDesignData + "/sys_srcs", work_ / "sys_srcs", fs::copy_options::recursive);
  }

  std::string log(const std::string& name) { return read_file(logs_ / name); }

  // Where the last run put the annotated C for dorvik (its "-ac"
  // operand): "annotated" in the run's private directory under TMPDIR.
  std::string annotated_dir() {
    // The private directory has a random name, so it is taken from the arguments that dorvik
    // logged. The result describes the latest run in which dorvik was started.
    const std::string args = log("dorvik.args");
    const std::string prefix = tmp_.string() + "/velmar.";
    const std::size_t at = args.find(prefix);
    if (at == std::string::npos) return "(none)";
    // Six characters follow the prefix, the length mkdtemp fills in for XXXXXX. "/annotated" is
    // added here instead of being read from the log, so comparing the result with the log also
    // checks that directory's name.
    return args.substr(at, prefix.size() + 6) + "/annotated";
  }

  // A program found before the stand-ins, made of the shell text `body`.
  void fake_tool(const std::string& name, const std::string& body) {
    // The interpreter is bash, not sh, because one body uses the bash expansion ${@: -1}. A second
    // call with the same name replaces the body, and a fake stays in force for later runs of the
    // test until its file is removed.
    write_file(root_ / "fakes" / name, "#!/bin/bash\n" + body);
    fs::permissions(root_ / "fakes" / name, fs::perms::owner_all);
  }

  fs::path root_, work_, logs_, tmp_;
};

// ---- command line ----------------------------------------------------------

struct CommandCase {
  // The words after the program name; an empty list runs velmar with no arguments.
  std::vector<std::string> args;
  // Compared with the whole standard output, not searched for in it.
  std::string out;
  int status;
};

TEST_F(VelmarRun, CommandLineErrors) {
  // A design that parses, so the failures of the d.vyt cases come from the options alone.
  write_file(work_ / "d.vyt", "<DESIGN name = \"d\">\n</DESIGN>\n");
  // This file exists, so the case "..." is refused for its name and not because the file is
  // missing.
  write_file(work_ / "...", "");
  // Cases that begin with opening() got past the file name and failed on an option. In the last
  // one -st takes the next word, "-o", as its C flags, which leaves "dir" to be reported as the
  // unknown option.
  const std::vector<CommandCase> cases = {
      {{}, kUsage, 1},
      {{"missing.vyt"}, "Wrong input file name\n" + kUsage, 1},
      {{"."}, "Wrong input file name\n" + kUsage, 1},
      {{"..."}, "Wrong input file name\n" + kUsage, 1},
      {{"d.vyt", "-pum", "x"}, opening("d.vyt") + "error in your option. your option is -pum\n", 1},
      {{"d.vyt", "-o", "out-dir"}, opening("d.vyt") + "error in option\n", 1},
      {{"d.vyt", "-o"}, opening("d.vyt") + "error in option\n", 1},
      {{"d.vyt", "-st", "-o", "dir"}, opening("d.vyt") + "error in your option. your option is dir\n", 1},
  };
  for (const CommandCase& c : cases) {
    const Outcome outcome = velmar(c.args);
    std::string shown;
    for (const std::string& arg : c.args) shown += arg + " ";
    EXPECT_EQ(outcome.out, c.out) << shown;
    EXPECT_EQ(outcome.status, c.status) << shown;
  }
  // None of the refused command lines may leave a file or an output directory behind.
  EXPECT_EQ(tree_of(work_), (std::set<std::string>{"d.vyt", "..."}));
}

// The PE element is never closed. The options are valid here, so the run gets as far as the parser
// and the syntax message follows the opening directly.
TEST_F(VelmarRun, SyntaxErrorInDesign) {
  write_file(work_ / "bad.vyt", "<DESIGN name = \"bad\">\n<PE>\n");
  const Outcome outcome = velmar({"bad.vyt", "-o", "dir"});
  EXPECT_EQ(outcome.out, opening("bad.vyt") + "Error in .vyt file\nPlease check your .vyt file\n");
  EXPECT_EQ(outcome.status, 1);
}

// ---- stand-alone annotation ------------------------------------------------

const char* const kSmallC =
    "int sq(int x) { return x * x * K; }\n"
    "int sum(void) { int s = 0; for (int i = 0; i < 4; i++) s += sq(i); return s; }\n";

// The source has two dots in its name and lies in a subdirectory, to show that just the last
// extension is replaced (a.b.c gives a.b.s) and that the intermediate files go to the working
// directory, not beside the source.
TEST_F(VelmarRun, StandAloneWritesAnnotatedC) {
  write_file(work_ / "src" / "a.b.c", kSmallC);
  fs::create_directories(work_ / "out");
  // The flags are one argument with two blanks inside. It has to be split into separate compiler
  // words, since kSmallC does not compile without K.
  const Outcome outcome = velmar({"src/a.b.c", "-st", "-O0  -DK=2", "-o", "out"});
  EXPECT_EQ(outcome.status, 0) << outcome.out;
  EXPECT_EQ(outcome.out.rfind(opening("a.b.c") + "Do standalone annotation\nFilename is a.b.c\n", 0),
            0u)
      << outcome.out;
  EXPECT_NE(outcome.out.find(std::string("Phase 1 is complete\n") + kRule + "\n\n"),
            std::string::npos);
  // The complete list: the assembly before and after annotation stays in the working directory,
  // the annotated C goes to the -o directory, and no object file is left over.
  EXPECT_EQ(tree_of(work_),
            (std::set<std::string>{"src", "src/a.b.c", "a.b.s", "__a.b.s", "out", "out/__a.b.c"}));
  // Every timing call carries process id 0 and function id 0.
  const std::string annotated = read_file(work_ / "__a.b.s");
  // The compared text "call void @waitfor(i32 0, i32 0, " is 33 characters long. It stops before
  // the third argument, the cycle count, which differs from call to call.
  size_t calls = 0;
  for (size_t at = annotated.find("call void @waitfor("); at != std::string::npos;
       at = annotated.find("call void @waitfor(", at + 1), ++calls)
    EXPECT_EQ(annotated.compare(at, 33, "call void @waitfor(i32 0, i32 0, "), 0)
        << annotated.substr(at, 60);
  // Guards the loop above, which would pass without checking anything if the annotation had
  // inserted no calls.
  EXPECT_GT(calls, 3u);
  // Stand-alone mode gives -1 as the first argument, whereas the design run records a bus id of 0.
  EXPECT_NE(annotated.find("call void @update_bus_access(i32 -1,"), std::string::npos);
  // The annotated C builds with a plain C compiler.
  EXPECT_EQ(run({"gcc", "-c", "out/__a.b.c", "-o", root_ / "a.o"}, work_, {}, root_ / "gcc.txt")
                .status,
            0)
      << read_file(root_ / "gcc.txt");
}

// The steps share one work directory and build on each other, so their order counts: __f.s and
// compEstOuts are put in place between runs to bring about one particular failure at a time.
TEST_F(VelmarRun, StandAloneFailures) {
  write_file(work_ / "f.c", kSmallC);
  write_file(work_ / "bad.c", "int f( {\n");
  // Without -o the output directory ./compEstOuts must exist.
  Outcome outcome = velmar({"f.c", "-st", "-DK=1"});
  // The status is 1 even though compiling and annotating had already succeeded; the missing output
  // directory shows up when llvm-as is run.
  EXPECT_EQ(outcome.status, 1);
  EXPECT_NE(outcome.out.find("cannot invoke llvm-as properly\n"), std::string::npos) << outcome.out;
  // No flags word: a note, and K undefined makes the compile fail.
  outcome = velmar({"f.c", "-st"});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_NE(outcome.out.find(opening("f.c") + "No C Flags for standalone mode\n"),
            std::string::npos);
  EXPECT_NE(outcome.out.find("cannot invoke llvm-gcc properly\n"), std::string::npos);
  outcome = velmar({"bad.c", "-st", "-O0"});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_NE(outcome.out.find("cannot invoke llvm-gcc properly\n"), std::string::npos);
  // The annotated assembly cannot be written.
  fs::remove(work_ / "__f.s");
  // A directory under the output file's name makes the write fail whatever the user's permissions
  // are. The expected message also shows that this comes before the "out" directory is needed,
  // which does not exist here.
  fs::create_directories(work_ / "__f.s");
  outcome = velmar({"f.c", "-st", "-DK=1", "-o", "out"});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_NE(outcome.out.find("cannot write __f.s\n"), std::string::npos) << outcome.out;
  // A definition of the timing function's name would be renamed by LLVM.
  write_file(work_ / "clash.c", "void waitfor(int a, int b, int c) {}\n");
  // The default output directory now exists, so its absence cannot be what ends the next run.
  fs::create_directories(work_ / "compEstOuts");
  outcome = velmar({"clash.c", "-st", "-O0"});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_NE(outcome.out.find("file clash.c: function waitfor is defined or declared by the code"),
            std::string::npos)
      << outcome.out;
}

// ---- the design run --------------------------------------------------------

TEST_F(VelmarRun, DesignRunUpToTheGenerator) {
  copy_design();
  // main.s is the name that main.c's assembly would get in the working directory. The file must
  // survive, which shows that a design run keeps its intermediate files elsewhere.
  write_file(work_ / "main.s", "a user's file\n");
  const Outcome outcome = velmar({"sys.vyt"});
  // An assertion, not an expectation, because everything below reads what a successful run has
  // written.
  ASSERT_EQ(outcome.status, 0) << outcome.out << read_file(root_ / "stderr.txt");

  // Phase lines and the annotation lines, in order.
  const std::vector<std::string> lines = {
      opening("sys.vyt"),
      std::string("Phase 1 is complete\n") + kRule + "\n\n" + kRule +
          "\nPhase 2: Generating Annotated C/C++ code to Estimate Computation Time\n",
      "In Processing Element :: cpu0\n",
      "\tAnnotating Processes :: p1\n\t\t\"main\" is being estimated\n\t\t\"util\" is being "
      "estimated\n\tAnnotating Processes :: p2\n\t\t\"other\" is being estimated\n",
      "In Processing Element :: hw0\n",
      "\tAnnotating Processes :: h1\n\t\t\"h1\" is being estimated\n\tAnnotating Processes :: "
      "h2\n\t\t\"h2\" is being estimated\n\tAnnotating Processes :: h3\n",
      "In Processing Element :: mem0\n",
      std::string("Phase 2 is complete\n") + kRule + "\n\n" + kRule +
          "\nPhase 3: Generating SystemC code to Estimate Communication Time\n",
      std::string("Phase 3 is complete\n") + kRule + "\n\nAll Tasks are successful\n"};
  // Each search starts where the previous match ended, so the lines must come in this order, while
  // other output may stand between them.
  size_t at = 0;
  for (const std::string& line : lines) {
    const size_t found = outcome.out.find(line, at);
    ASSERT_NE(found, std::string::npos) << line << "\nin\n" << outcome.out;
    at = found + line.size();
  }
  // Nothing may follow the final success message.
  EXPECT_EQ(outcome.out.substr(at), "");

  // The parameter file, dorvik's arguments and directory, make's directory.
  EXPECT_EQ(read_file(work_ / "sys_param.xml"), read_file(kDesignData + "/sys_param.expected"));
  // The comparison covers the entire log, so an extra, missing or reordered argument fails. The
  // design is passed as given on the command line, relative to the work directory.
  EXPECT_EQ(log("dorvik.args"), "sys.vyt\nta\n-pp\nsys_param.xml\n-ac\n" + annotated_dir() + "\n");
  EXPECT_EQ(log("dorvik.cwd"), work_.string() + "\n");
  EXPECT_EQ(log("make.args"), "\n");
  EXPECT_EQ(log("make.cwd"), (work_ / "sys_timed_TLM").string() + "\n");
  // The work directory's name holds $(touch INJECTED); this file would appear if a shell had
  // expanded the name while running there.
  EXPECT_FALSE(fs::exists(work_ / "INJECTED"));

  // Annotated files where the Makefile compiles them; nothing else written,
  // the user's main.s untouched, no temporary directory left.
  std::set<std::string> written;
  // Entries below sys_srcs are the copied input and are left out; what remains is the user's two
  // files and whatever the run made.
  for (const std::string& entry : tree_of(work_))
    if (entry.rfind("sys_srcs", 0) != 0) written.insert(entry);
  // h3 has a c_files directory without a file in it: a process with no C code to annotate still
  // gets its folder.
  EXPECT_EQ(written, (std::set<std::string>{
                         "sys.vyt", "main.s", "sys_param.xml", "sys_timed_TLM",
                         "sys_timed_TLM/cpu0", "sys_timed_TLM/cpu0/p1",
                         "sys_timed_TLM/cpu0/p1/c_files", "sys_timed_TLM/cpu0/p1/c_files/main.c",
                         "sys_timed_TLM/cpu0/p1/c_files/lib",
                         "sys_timed_TLM/cpu0/p1/c_files/lib/util.c", "sys_timed_TLM/cpu0/p2",
                         "sys_timed_TLM/cpu0/p2/c_files", "sys_timed_TLM/cpu0/p2/c_files/other.c",
                         "sys_timed_TLM/hw0", "sys_timed_TLM/hw0/h1", "sys_timed_TLM/hw0/h1/c_files",
                         "sys_timed_TLM/hw0/h1/c_files/h1.c", "sys_timed_TLM/hw0/h2",
                         "sys_timed_TLM/hw0/h2/c_files", "sys_timed_TLM/hw0/h2/c_files/h2.c",
                         "sys_timed_TLM/hw0/h3", "sys_timed_TLM/hw0/h3/c_files",
                         "sys_timed_TLM/tlm"}));
  EXPECT_EQ(read_file(work_ / "main.s"), "a user's file\n");
  // The run's private directory under TMPDIR is gone once the program ends, though dorvik read
  // from it during the run.
  EXPECT_TRUE(fs::is_empty(tmp_));

  // The annotated C, linked with recording stubs and a driver, prints what
  // a native build prints, and every call carries the ids of the parameter
  // file and the PE's bus id.
  const fs::path tlm = work_ / "sys_timed_TLM";
  const fs::path srcs = work_ / "sys_srcs";
  const std::vector<std::string> annotated = {
      tlm / "cpu0/p1/c_files/main.c", tlm / "cpu0/p1/c_files/lib/util.c",
      tlm / "cpu0/p2/c_files/other.c", tlm / "hw0/h1/c_files/h1.c", tlm / "hw0/h2/c_files/h2.c"};
  // The timed build takes neither -DSCALE nor -I, because the annotated C comes from compiled code
  // in which macros and headers are already resolved. The native build below compiles the original
  // sources and needs both.
  std::vector<std::string> link = {"gcc", "-o", root_ / "timed"};
  link.insert(link.end(), annotated.begin(), annotated.end());
  // These stubs stand in for the timing functions and write one line per call to standard error,
  // which keeps the driver's results on standard output comparable with the native build.
  link.push_back(kDesignData + "/recording_stubs.c");
  link.push_back(kDesignData + "/driver.c");
  ASSERT_EQ(run(link, root_, {}, root_ / "gcc.txt").status, 0) << read_file(root_ / "gcc.txt");
  const std::vector<std::string> native = {
      "gcc", "-DSCALE=3", "-I", srcs / "cpu0/p1/h_files", "-o", root_ / "native",
      srcs / "cpu0/p1/c_files/main.c", srcs / "cpu0/p1/c_files/lib/util.c",
      srcs / "cpu0/p2/c_files/other.c", srcs / "hw0/h1/c_files/h1.c", srcs / "hw0/h2/c_files/h2.c",
      kDesignData + "/driver.c"};
  ASSERT_EQ(run(native, root_, {}, root_ / "gcc.txt").status, 0) << read_file(root_ / "gcc.txt");
  // The last argument of run() receives standard error, so the recorded timing calls end up in
  // calls.txt and timed.out holds the driver's results alone.
  const Outcome timed = run({(root_ / "timed").string()}, root_, {}, root_ / "calls.txt");
  const Outcome plain = run({(root_ / "native").string()}, root_, {}, root_ / "native.txt");
  EXPECT_EQ(timed.status, 0);
  EXPECT_EQ(timed.out, plain.out);
  // Pins p1's result to 40 as a fixed value, so two builds that are wrong in the same way do not
  // pass. The p2 part is copied from the native output, so it adds a check of the layout but no
  // fixed number.
  EXPECT_EQ(timed.out, "p1 40\np2 " + plain.out.substr(plain.out.find("p2 ") + 3));

  // A set, because code in a loop reports the same call many times: the test is about which ids
  // occur, not how often.
  std::set<std::string> calls;
  std::istringstream recorded(read_file(root_ / "calls.txt"));
  for (std::string line; std::getline(recorded, line);) calls.insert(line);
  // Process ids run through the whole design: p1 is 0, p2 is 1, h1 is 2 and h2 is 3. Function ids
  // start at 0 in each process and go on across its files, so p1 reaches 3 over main.c and
  // lib/util.c. Processes on cpu0 call a function named after PE and process; those on hw0 call
  // plain waitfor with the process id.
  EXPECT_EQ(calls, (std::set<std::string>{
                       "waitfor_cpu0_p1 0 0", "waitfor_cpu0_p1 0 1", "waitfor_cpu0_p1 0 2",
                       "waitfor_cpu0_p1 0 3", "waitfor_cpu0_p2 1 0", "waitfor_cpu0_p2 1 1", "waitfor_cpu0_p2 1 2",
                       "update_bus_access 0", "waitfor 2 0", "waitfor 3 0", "waitfor 3 1"}));
}

// Every phase line of a design run and of a stand-alone run, in order.
TEST_F(VelmarRun, PhaseLines) {
  copy_design();
  write_file(work_ / "f.c", kSmallC);
  fs::create_directories(work_ / "out");
  const struct {
    std::vector<std::string> args;
    std::vector<std::string> lines;
  } cases[] = {
      {{"sys.vyt"},
       {"Phase 1: Reading and Parsing the Input", "Phase 1 is complete",
        "Phase 2: Generating Annotated C/C++ code to Estimate Computation Time",
        "Phase 2 is complete", "Phase 3: Generating SystemC code to Estimate Communication Time",
        "Phase 3 is complete", "All Tasks are successful"}},
      {{"f.c", "-st", "-DK=2", "-o", "out"},
       {"Phase 1: Reading and Parsing the Input", "Phase 1 is complete"}},
  };
  for (const auto& c : cases) {
    const Outcome outcome = velmar(c.args);
    EXPECT_EQ(outcome.status, 0) << outcome.out;
    // Keeps the lines that begin with "Phase" or "All Tasks" and compares the full list, so a
    // repeated, missing or additional phase line fails. A stand-alone run ends after phase 1 and
    // prints no closing success line.
    std::vector<std::string> phases;
    std::istringstream out(outcome.out);
    for (std::string line; std::getline(out, line);)
      if (line.rfind("Phase", 0) == 0 || line.rfind("All Tasks", 0) == 0) phases.push_back(line);
    EXPECT_EQ(phases, c.lines) << c.args[0];
  }
}

TEST_F(VelmarRun, TwoRunsGiveIdenticalFiles) {
  copy_design();
  ASSERT_EQ(velmar({"sys.vyt"}).status, 0);
  // A snapshot of every regular file, inputs included, so the comparison also shows that the
  // second run leaves the sources as they were.
  std::map<std::string, std::string> first;
  for (const std::string& entry : tree_of(work_))
    if (fs::is_regular_file(work_ / entry)) first[entry] = read_file(work_ / entry);
  // This run works on top of the first one's output, so it also covers replacing files that
  // already exist.
  ASSERT_EQ(velmar({"sys.vyt"}).status, 0);
  for (const auto& [entry, text] : first) EXPECT_EQ(read_file(work_ / entry), text) << entry;
}

TEST_F(VelmarRun, FailingGeneratorOrMakeEndsWithStatusOne) {
  copy_design();
  write_file(logs_ / "dorvik.status", "3\n");
  Outcome outcome = velmar({"sys.vyt"});
  EXPECT_EQ(outcome.status, 1);
  // The command shown is a fixed wording: it has `pwd` in front of the design and no -ac, unlike
  // the arguments that dorvik logs.
  EXPECT_NE(outcome.out.find("cmd is ::dorvik `pwd`/sys.vyt ta -pp sys_param.xml.\n"
                             "Generating SystemC Code for Communication has Failed\n"),
            std::string::npos)
      << outcome.out;
  EXPECT_FALSE(fs::exists(logs_ / "make.cwd"));

  // With the status file gone dorvik succeeds again, which lets the next run get as far as make.
  fs::remove(logs_ / "dorvik.status");
  write_file(logs_ / "make.status", "2\n");
  outcome = velmar({"sys.vyt"});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_NE(outcome.out.find("Compiling SystemC Code for Communiction is Failed\n"),
            std::string::npos);
  EXPECT_EQ(outcome.out.find("All Tasks are successful"), std::string::npos);

  // A make that ends well but builds no simulator (its target found up to
  // date, or no file) has failed too.
  fs::remove(logs_ / "make.status");
  // A good run first, so that a tlm is already there when the next make builds nothing. The old
  // simulator must not be taken for a new one.
  ASSERT_EQ(velmar({"sys.vyt"}).status, 0);
  fake_tool("make", "exit 0\n");
  outcome = velmar({"sys.vyt"});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_NE(outcome.out.find("Compiling SystemC Code for Communiction is Failed: make built no "
                             "simulator sys_timed_TLM/tlm\n"),
            std::string::npos)
      << outcome.out;
  EXPECT_EQ(outcome.out.find("All Tasks are successful"), std::string::npos);
  // Here make creates something called tlm and ends with 0, but it is a directory; the simulator
  // has to be a file.
  fake_tool("make", "rm -f tlm && mkdir tlm\n");
  outcome = velmar({"sys.vyt"});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_NE(outcome.out.find("make built no simulator sys_timed_TLM/tlm\n"), std::string::npos)
      << outcome.out;
}

// A program that velmar starts and that a signal ends has failed, whatever
// it printed: each of them, killing itself with SIGSEGV, ends the run with
// status 1 and velmar's line for that program, which names the signal.
TEST_F(VelmarRun, AProgramKilledByASignalFails) {
  copy_design();
  // Listed in the order in which a design run reaches them; each line is velmar's usual failure
  // text with the signal added.
  const struct {
    const char* program;
    const char* line;
  } cases[] = {
      {"llvm-gcc", "cannot invoke llvm-gcc properly: llvm-gcc ended by signal 11 (SIGSEGV)\n"},
      {"llvm-as", "cannot invoke llvm-as properly: llvm-as ended by signal 11 (SIGSEGV)\n"},
      {"llc", "cannot invoke llc properly: llc ended by signal 11 (SIGSEGV)\n"},
      {"dorvik",
       "Generating SystemC Code for Communication has Failed: dorvik ended by signal 11 "
       "(SIGSEGV)\n"},
      {"make",
       "Compiling SystemC Code for Communiction is Failed: make ended by signal 11 (SIGSEGV)\n"},
  };
  for (const auto& c : cases) {
    // The shell sends the signal to itself ($$), so the started program itself dies by it instead
    // of returning a status. The core size limit of 0 avoids a core file in the work directory.
    fake_tool(c.program, "ulimit -c 0\nkill -SEGV $$\n");
    const Outcome outcome = velmar({"sys.vyt"});
    EXPECT_EQ(outcome.status, 1) << c.program << ":\n" << outcome.out;
    EXPECT_NE(outcome.out.find(c.line), std::string::npos) << c.program << ":\n" << outcome.out;
    EXPECT_EQ(outcome.out.find("All Tasks are successful"), std::string::npos) << c.program;
    EXPECT_TRUE(fs::is_empty(tmp_)) << c.program;
    // Without this the fake would stay in force: llvm-gcc comes first in the run and would end
    // every later case before its own program was reached.
    fs::remove(root_ / "fakes" / c.program);
  }
}

// The project name comes from the file name up to its first dot (sys.rev.vyt gives sys), not from
// the design's name attribute. It selects sys_srcs and names sys_param.xml.
TEST_F(VelmarRun, DesignNameDifferentFromProjectName) {
  copy_design();
  fs::rename(work_ / "sys.vyt", work_ / "sys.rev.vyt");
  fs::create_directories(root_ / "elsewhere");
  // The design moves out of the work directory while sys_srcs stays, so a successful run shows
  // that sources are looked up in the working directory and not beside the design file.
  fs::rename(work_ / "sys.rev.vyt", root_ / "elsewhere" / "sys.rev.vyt");
  std::string text = read_file(root_ / "elsewhere" / "sys.rev.vyt");
  // The five characters replaced are sys with its two quotes, and the first match must be the
  // design's name, as the expected warning confirms. If the text were not found, replace would
  // throw.
  text.replace(text.find("\"sys\""), 5, "\"other\"");
  write_file(root_ / "elsewhere" / "sys.rev.vyt", text);
  const Outcome outcome = velmar({"../elsewhere/sys.rev.vyt"});
  EXPECT_EQ(outcome.status, 0) << outcome.out;
  EXPECT_NE(outcome.out.find("Input File: sys.rev.vyt\n"), std::string::npos);
  EXPECT_NE(outcome.out.find("Warning: the design's name other differs from the project name sys"),
            std::string::npos);
  EXPECT_EQ(log("dorvik.args"),
            "../elsewhere/sys.rev.vyt\nta\n-pp\nsys_param.xml\n-ac\n" + annotated_dir() + "\n");
  // Written in the working directory under the project name, although the design is called other
  // and lies elsewhere.
  EXPECT_TRUE(fs::exists(work_ / "sys_param.xml"));
}

// Designs that are refused before anything is compiled or written.
struct RefusedCase {
  // Shown in failure messages to tell the cases apart.
  const char* name;
  // The complete text of the design file, wrapped by design_of.
  std::string design;
  // What the output must end with after the phase 2 heading; it may span several lines, as in the
  // case of the missing model.
  std::string line;
};

std::string design_of(const std::string& body) {
  return "<DESIGN name = \"d\">\n" + body + "</DESIGN>\n";
}

// Just the opening tag: the text that follows has to supply the processes and the closing </PE>.
const std::string kPe = "<PE name = \"cpu0\" category = \"PROCESSOR\" type = \"SOFTCPU\">";

// The leaves p<from> to p<to - 1>, each with the C file p.c.
std::string leaves(int from, int to) {
  // The end is not included: leaves(0, 129) makes p0 to p128, which is 129 processes, one more
  // than a processor's RTOS model takes.
  std::string text;
  for (int i = from; i < to; ++i)
    text += "<LEAF name = \"p" + std::to_string(i) + "\" cfiles = \"p.c\"></LEAF>\n";
  return text;
}

TEST_F(VelmarRun, RefusedDesigns) {
  // The RTOS header case sits one byte past its limit: ".rtos_" is 6 bytes, the name 241, ".h." 3
  // and the six X another 6, together 256. In the base name case a.c and lib/a.c both reduce to a,
  // though their directories differ.
  const std::vector<RefusedCase> cases = {
      {"process in a HIER element",
       design_of(kPe + "<HIER name = \"X\"><HIER name = \"Y\"><LEAF name = \"b\"></LEAF></HIER>"
                       "</HIER><LEAF name = \"c\"></LEAF></PE>\n"),
       "process b inside HIER element Y of PE cpu0 cannot be estimated: the timed model gives it "
       "no module\n"},
      {"two files with one base name",
       design_of(kPe + "<LEAF name = \"p\" cfiles = \"a.c  lib/a.c\"></LEAF></PE>\n"),
       "process p of PE cpu0: files a.c and lib/a.c have the same base name a\n"},
      {"file outside the tree",
       design_of(kPe + "<LEAF name = \"p\" cfiles = \"../../x.c\"></LEAF></PE>\n"),
       "process p of PE cpu0: file ../../x.c lies outside the process's c_files directory\n"},
      {"PE named ..",
       design_of("<PE name = \"..\" category = \"PROCESSOR\" type = \"SOFTCPU\"></PE>\n"),
       "PE name \"..\" is not a directory name\n"},
      {"process name with a slash", design_of(kPe + "<LEAF name = \"a/b\"></LEAF></PE>\n"),
       "process name \"a/b\" of PE cpu0 is not a directory name\n"},
      {"process without name", design_of(kPe + "<LEAF category = \"SW\"></LEAF></PE>\n"),
       "a process of PE cpu0 has no name\n"},
      {"bus without name", design_of("<BUS category = \"BUS\" type = \"SHARED32\"></BUS>\n"),
       "bus 0 has no name\n"},
      {"PE without category",
       design_of("<PE name = \"cpu0\" type = \"SOFTCPU\"></PE>\n"),
       "processing element's category cannot be null\n"},
      {"PE without type and category", design_of("<PE name = \"cpu0\"></PE>\n"),
       "processing element's type cannot be null\n"},
      // The timed model directory holds the folder of each PE's annotated
      // C beside its own entries; a processor's RTOS header is written
      // under the working name .rtos_<PE>.h.XXXXXX.
      {"PE named as the simulator",
       design_of("<PE name = \"tlm\" category = \"CUSTOMHW\" type = \"HWACC\"><LEAF name = "
                 "\"p\"></LEAF></PE>\n"),
       "ERROR: PE \"tlm\", attribute name: the timed model directory holds tlm of its own, where "
       "the folder of the PE's annotated C would go\n"},
      {"PE named as the Makefile",
       design_of("<PE name = \"Makefile\" category = \"CUSTOMHW\" type = \"HWACC\"><LEAF "
                 "name = \"p\"></LEAF></PE>\n"),
       "ERROR: PE \"Makefile\", attribute name: the timed model directory holds Makefile of its "
       "own, where the folder of the PE's annotated C would go\n"},
      {"processor whose RTOS header's working name passes 255 bytes",
       design_of("<PE name = \"" + std::string(241, 'c') +
                 "\" category = \"PROCESSOR\" type = \"SOFTCPU\"><LEAF name = \"p\"></LEAF>"
                 "</PE>\n"),
       "ERROR: PE \"" + std::string(241, 'c') +
           "\", attribute name: the working name of its RTOS header, .rtos_<PE>.h.XXXXXX, has "
           "256 bytes, past the file system's limit of 255\n"},
      {"process compiled as C++",
       design_of(kPe + "<LEAF name = \"p\" cfiles = \"p.c\" copts = \"-O2 -x c++\"></LEAF>"
                       "</PE>\n"),
       "ERROR: LEAF \"p\", attribute copts: compiles the process as c++; the estimator takes C "
       "only (no -x other than c)\n"},
      {"process options holding --",
       design_of(kPe + "<LEAF name = \"p\" cfiles = \"p.c\" copts = \"-O2 --\"></LEAF></PE>\n"),
       "ERROR: LEAF \"p\", attribute copts: the word -- is no option; gcc would refuse it\n"},
      {"more tasks on one processor than its RTOS model holds",
       design_of(kPe + leaves(0, 129) + "</PE>\n"),
       "ERROR: PE \"cpu0\", attribute name: runs 129 processes, more than the 128 tasks its "
       "RTOS model holds\n"},
      {"PE type without a model",
       design_of("<PE name = \"hw\" category = \"PROCESSOR\" type = \"HWACC\"><LEAF name = \"p\">"
                 "</LEAF></PE>\n"),
       "Invalid DB filename for pum\nPUM is not available\nCategory is PROCESSOR\nType is "
       "HWACC\nDB for pum is \nERROR: PE \"hw\", attribute type: no processing-unit model of "
       "category PROCESSOR and type \"HWACC\" in the component database\n"},
  };
  for (const RefusedCase& c : cases) {
    write_file(work_ / "d.vyt", c.design);
    const Outcome outcome = velmar({"d.vyt"});
    EXPECT_EQ(outcome.status, 1) << c.name;
    // The phase 2 heading is part of the compared ending, so nothing may be printed between it and
    // the refusal, not even the line announcing a processing element.
    const std::string tail = "Estimate Computation Time\n" + c.line;
    // The size is tested first because the subtraction is unsigned: for an output shorter than the
    // tail it would wrap round and compare would throw.
    EXPECT_TRUE(outcome.out.size() >= tail.size() &&
                outcome.out.compare(outcome.out.size() - tail.size(), tail.size(), tail) == 0)
        << c.name << ":\n" << outcome.out;
    // The sources that the designs name do not exist either, so each refusal has to come from the
    // design and the database alone.
    EXPECT_EQ(tree_of(work_), std::set<std::string>{"d.vyt"}) << c.name;
  }
}

TEST_F(VelmarRun, CodeFailuresInTheDesignRun) {
  const std::string design =
      design_of(kPe + "<LEAF name = \"p\" cfiles = \"p.c\" copts = \"-DX=1\"></LEAF></PE>\n");
  // For d.vyt the sources are looked up under d_srcs/<PE>/<process>/c_files, which is where the
  // next line puts p.c.
  write_file(work_ / "d.vyt", design);
  write_file(work_ / "d_srcs/cpu0/p/c_files/p.c", "int f( {\n");
  Outcome outcome = velmar({"d.vyt"});
  EXPECT_EQ(outcome.status, 1);
  // The expected command shows the process's copts placed after the fixed flags and before the
  // include directory. The text stops at "velmar." because a random name follows.
  EXPECT_NE(outcome.out.find("cannot invoke llvm-gcc properly\ncmd is llvm-gcc -S -w -DSC -DX=1 "
                             "-Id_srcs/cpu0/p/h_files/ d_srcs/cpu0/p/c_files/p.c -o " +
                             tmp_.string() + "/velmar."),
            std::string::npos)
      << outcome.out;
  EXPECT_TRUE(fs::is_empty(tmp_));

  // The timing function for process p on cpu0 is called waitfor_cpu0_p, so this definition clashes
  // even though its two parameters differ from the three of plain waitfor.
  write_file(work_ / "d_srcs/cpu0/p/c_files/p.c",
             "void waitfor_cpu0_p(int a, int b) {}\nint g(void) { return 1; }\n");
  outcome = velmar({"d.vyt"});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_NE(outcome.out.find("process p, file p.c: function waitfor_cpu0_p is defined or declared "
                             "by the code; it is the name of a timing function\n"),
            std::string::npos)
      << outcome.out;
  // An identical declaration is reused.
  write_file(work_ / "d_srcs/cpu0/p/c_files/p.c",
             "void update_bus_access(int, int, int, int);\n"
             "int g(void) { update_bus_access(1, 2, 3, 4); return 1; }\n");
  // This run must succeed, and it leaves a valid p.c in place, so the failures below come from the
  // faked tools and not from the source.
  outcome = velmar({"d.vyt"});
  EXPECT_EQ(outcome.status, 0) << outcome.out;

  // Failing tools and unreadable assembly, with the temporary directory gone.
  fake_tool("llc", "exit 1\n");
  outcome = velmar({"d.vyt"});
  EXPECT_EQ(outcome.status, 1);
  // The command is checked in three pieces because the random directory name appears in it more
  // than once.
  EXPECT_NE(outcome.out.find("cannot invoke llc properly\ncmd is llc -f -march=c " +
                             tmp_.string() + "/velmar."),
            std::string::npos)
      << outcome.out;
  EXPECT_NE(outcome.out.find("/___p.o -o " + tmp_.string() + "/velmar."), std::string::npos);
  EXPECT_NE(outcome.out.find("/annotated/cpu0/p/c_files/p.c\n"), std::string::npos);
  EXPECT_TRUE(fs::is_empty(tmp_));
  // The llc fake goes before llvm-gcc is faked, so one tool at a time is out of order.
  fs::remove(root_ / "fakes" / "llc");
  // The fake writes to its last argument, which is the operand of -o, and ends with 0. velmar
  // therefore takes the compile as successful and fails on reading the file, with the parser's
  // position 1:1 in the message.
  fake_tool("llvm-gcc", "echo 'this is no assembly' > \"${@: -1}\"\n");
  outcome = velmar({"d.vyt"});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_NE(outcome.out.find("cannot read LLVM assembly " + tmp_.string() + "/velmar."),
            std::string::npos)
      << outcome.out;
  EXPECT_NE(outcome.out.find("/p.s:1:1: expected top-level entity\n"), std::string::npos);
  EXPECT_TRUE(fs::is_empty(tmp_));
}

// The limits of what velmar estimates are checked before the work they would
// waste: a refused design ends with one line naming the process, file and
// function (or header), status 1, before any file is estimated (a small
// process comes first in every design) and with nothing left in TMPDIR. A
// design at a limit (no line given) is estimated.
TEST_F(VelmarRun, LimitsBeforeTheEstimate) {
  // Makes functions f<from> up to f<to - 1>. Numbering them across files keeps the names distinct
  // within a process.
  auto functions = [](int from, int to) {
    std::string text;
    for (int i = from; i < to; ++i)
      text += "int f" + std::to_string(i) + "(int x) { return x + " + std::to_string(i) + "; }\n";
    return text;
  };
  // About four instructions a statement: one segment of over 100,000.
  std::string block = "int block(int x, int y) {\n";
  // Each statement loads x and y, adds and stores: 25001 times 4 gives 100004 instructions with no
  // call to cut the segment, just above the limit of 100000.
  for (int i = 0; i < 25001; ++i) block += "  x += y;\n";
  block += "  return x;\n}\n";
  // Functions are counted over all files of a process. In the first case 150 and 50 make exactly
  // 200, which is accepted. In the second, b.c starts with f150 as number 151, so f200 is number
  // 201 and is the one named.
  const struct {
    const char* name;
    std::string leaf;
    std::map<std::string, std::string> files;  // below d_srcs/cpu0/q
    std::string line;
  } cases[] = {
      {"200 functions in one process",
       "<LEAF name = \"q\" cfiles = \"a.c b.c\"></LEAF>",
       {{"c_files/a.c", functions(0, 150)}, {"c_files/b.c", functions(150, 200)}},
       ""},
      {"201 functions in one process",
       "<LEAF name = \"q\" cfiles = \"a.c b.c\"></LEAF>",
       {{"c_files/a.c", functions(0, 150)}, {"c_files/b.c", functions(150, 210)}},
       "process q, file b.c: function f200 is function 201 of the process; a process holds at "
       "most 200 functions\n"},
      {"a segment of more than 100,000 instructions", "<LEAF name = \"q\" cfiles = \"big.c\"></LEAF>",
       {{"c_files/big.c", block}},
       "process q, file big.c: segment of more than 100000 instructions in function block, block "
       "entry: not supported\n"},
      {"a header in hfiles that is missing",
       "<LEAF name = \"q\" cfiles = \"a.c\" hfiles = \"a.h c.h\"></LEAF>",
       {{"c_files/a.c", functions(0, 1)}, {"h_files/a.h", ""}},
       "process q of PE cpu0: hfiles names c.h, which is no file in d_srcs/cpu0/q/h_files\n"},
  };
  for (const auto& c : cases) {
    // Each case starts from an empty tree, so no source of an earlier case can stand in for a
    // missing one; write_file makes the directory again.
    fs::remove_all(work_);
    write_file(work_ / "d.vyt",
               design_of(kPe + "<LEAF name = \"p\" cfiles = \"p.c\"></LEAF>" + c.leaf + "</PE>\n"));
    // Process p is valid and comes before q. If the limits were checked one process at a time, p
    // would already have been reported as estimated when q is refused.
    write_file(work_ / "d_srcs/cpu0/p/c_files/p.c", "int g(void) { return 1; }\n");
    for (const auto& [file, text] : c.files) write_file(work_ / "d_srcs/cpu0/q" / file, text);
    const Outcome outcome = velmar({"d.vyt"});
    EXPECT_TRUE(fs::is_empty(tmp_)) << c.name;
    // An empty line marks a design that must be accepted, so the checks for a refusal are skipped.
    if (c.line.empty()) {
      EXPECT_EQ(outcome.status, 0) << c.name << ":\n" << outcome.out;
      continue;
    }
    EXPECT_EQ(outcome.status, 1) << c.name;
    EXPECT_TRUE(outcome.out.size() >= c.line.size() &&
                outcome.out.compare(outcome.out.size() - c.line.size(), c.line.size(), c.line) == 0)
        << c.name << ":\n" << outcome.out;
    // The refusal has to come before the first estimate, that of the small process p included.
    EXPECT_EQ(outcome.out.find("is being estimated"), std::string::npos) << c.name;
  }
}

// The number of processes is known from the design: more than the
// parameter file holds is refused before any process is compiled, so the
// processes need no sources at all.
TEST_F(VelmarRun, ProcessCountBeforeCompiling) {
  // Two PEs of 101 processes each (a PE holds at most 200).
  write_file(work_ / "d.vyt",
             design_of(kPe + leaves(0, 101) + "</PE>\n<PE name = \"cpu1\" category = "
                       "\"PROCESSOR\" type = \"SOFTCPU\">" + leaves(101, 202) + "</PE>\n"));
  // Each PE has 101 processes, below the 128 tasks of a processor's RTOS model, so neither PE is
  // refused on its own and the total of 202 is what counts.
  const Outcome outcome = velmar({"d.vyt"});
  EXPECT_EQ(outcome.status, 1);
  const std::string line = "the design has 202 processes; the parameter file holds at most 200\n";
  EXPECT_TRUE(outcome.out.size() >= line.size() &&
              outcome.out.compare(outcome.out.size() - line.size(), line.size(), line) == 0)
      << outcome.out;
  // Had velmar tried to compile, the missing p.c would have produced a message naming llvm-gcc.
  EXPECT_EQ(outcome.out.find("llvm-gcc"), std::string::npos) << outcome.out;
  EXPECT_TRUE(fs::is_empty(tmp_));
}

}  // namespace
