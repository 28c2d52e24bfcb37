// The RTOS headers of timed models, by running dorvik: the contract model's
// headers equal the RTOS library's fixture byte for byte, a design of the
// header's cases gives headers written by hand, and every refusal ends the
// run with status 1, its message and no file written.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "run_support.h"

namespace {

namespace fs = std::filesystem;
using kiv_test::Env;
using kiv_test::Outcome;
using kiv_test::read_file;

// The constants of this file are built in order of definition, so each has to stand below the ones
// it is made from, as kDb does below kData.
const std::string kData = DORVIK_TEST_DATA;
const std::string kDb = kData + "/db";
const std::string kExpected = std::string(DORVIK_TEST_EXPECTED) + "/rtos";
const std::string kContract = RTOS_CONTRACT_DIR;
// What a timed run prints before its first check can fail; every refusal is compared with this
// text plus its own message. The path in the last line is the KIV_SYSTEMC value that run_timed
// sets, so the two change together.
const std::string kHead =
    "Initializing\nestimation ON\nGenerating Timed TLM\nPath to SystemC libraries = /usr\n";

// Gives each test a directory of its own in which dorvik runs. A test first fills it, with
// copy_data for a stored design or write_design for one made from text, then calls run_timed and
// looks at the outcome and the files left there.
class DorvikRtos : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep tests that run at the same time out of each other's
    // files.
    dir_ = fs::temp_directory_path() /
           ("dorvik_rtos_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A failed test leaves its directory behind, and a later process may get the same id, so old
    // contents are cleared first.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // After a failure the directory stays, so that the generated headers and the output of the
    // tools can be looked at.
    if (!HasFailure()) fs::remove_all(dir_);
  }

  // dorvik's timed run of `design` with its parameter file.
  Outcome run_timed(const std::string& design, const std::string& db, Env env = {}) {
    // env is this function's own copy, so the additions do not reach the caller. KIV_PROJECT_ROOT
    // points into the test's directory.
    env.emplace("KIV_DB_ROOT", db);
    env.emplace("KIV_SYSTEMC", "/usr");
    env.emplace("KIV_PROJECT_ROOT", dir_.string());
    // Made before dorvik starts. The suffix goes with the kind of run: _timed_TLM here, _srcs in
    // the functional test.
    kiv_test::make_empty_sources(dir_, design + ".vyt", "_timed_TLM");
    Outcome outcome = kiv_test::run_program(
        DORVIK, {design + ".vyt", "ta", "-pp", design + "_param.xml"}, dir_, env);
    // The place of the test database differs between machines, so its path is replaced by @DB@,
    // which the expected messages hold. This concerns kDb only; the path of another database stays
    // as printed.
    kiv_test::replace_all(outcome.out, kDb, "@DB@");
    return outcome;
  }

  // For a design x this brings x.vyt and x_param.xml, the two names run_timed passes on. copy_file
  // throws when the source is missing or the target exists, so a design can be copied only once
  // into the same directory.
  void copy_data(const std::string& design) {
    for (const std::string& file : {design + ".vyt", design + "_param.xml"})
      fs::copy_file(kData + "/" + file, dir_ / file);
  }

  // A fresh directory with the design "t" of `text` and a parameter file
  // whose id table fits it.
  void write_design(const std::string& text) {
    // One test writes many designs in turn, all named t. Without clearing, the t_timed_TLM tree of
    // one case would still be there for the file checks of the next.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // The stream is a temporary and closes at the end of this statement, so the design is complete
    // on disk before the parameter file is made to match it.
    std::ofstream(dir_ / "t.vyt") << text;
    kiv_test::write_matching_param_file(dir_, "t.vyt", "t_param.xml");
  }

  fs::path dir_;
};

// What a run prints after the closing banner.
std::string tail_after_banner(const std::string& out) {
  // The banner is matched with its closing line of 36 stars, so the tail starts at the first line
  // after it. Without a banner the whole output comes back, and a failed comparison then shows how
  // far the run got.
  const std::string banner = "Annotated for timing estimation\n" + std::string(36, '*') + "\n";
  const std::size_t at = out.find(banner);
  return at == std::string::npos ? out : out.substr(at + banner.size());
}

// The fixture belongs to the RTOS library, so a change to the generated text has to be made there
// as well. The output names PE0 alone, yet the headers of both PE0 and PE1 are compared.
TEST_F(DorvikRtos, ContractModelEqualsTheLibraryFixture) {
  copy_data("contract");
  // The bundled database: its TINYKERNEL serves the SOFTCPU silently.
  const Outcome outcome = run_timed("contract", KIV_BUNDLED_DB);
  EXPECT_EQ(outcome.status, 0) << outcome.out;
  EXPECT_EQ(tail_after_banner(outcome.out), "estimation ON\nGenerating RTOS in PE0\n");
  for (const char* header : {"rtos_PE0.h", "rtos_PE1.h"}) {
    EXPECT_EQ(read_file(dir_ / "contract_timed_TLM/incs" / header),
              read_file(kContract + "/contract_timed/incs/" + header))
        << header;
  }
}

// Covers two processors with different output: cpu has operations the generator does not know,
// solo has a cache size the latency file lacks. Neither ends the run, so the status stays 0.
TEST_F(DorvikRtos, HeaderCases) {
  copy_data("rtos_cases");
  const Outcome outcome = run_timed("rtos_cases", kDb);
  EXPECT_EQ(outcome.status, 0) << outcome.out;
  // Unknown operations of the latency file are named; a cache size the file
  // lacks is warned about and the first configuration used.
  EXPECT_EQ(tail_after_banner(outcome.out),
            "estimation ON\n"
            "Generating RTOS in cpu\nTASK_CREATE::700\nDMA_READ::90\n"
            "Generating RTOS in solo\nPE configuration is not supported by Tinykernel\n"
            "Instruction cache size is 0K\nData cache size is 4K\nContinue w/ default value\n"
            "DMA_READ::90\n");
  // The tree is called cases_timed_TLM although the design file is rtos_cases.vyt: its name does
  // not come from the file name.
  const fs::path incs = dir_ / "cases_timed_TLM/incs";
  EXPECT_EQ(read_file(incs / "rtos_cpu.h"), read_file(kExpected + "/rtos_cpu.h"));
  EXPECT_EQ(read_file(incs / "rtos_solo.h"), read_file(kExpected + "/rtos_solo.h"));
  // A hardware PE gets no header, even with an RTOS element; no temporaries.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(incs)) names.push_back(entry.path().filename());
  // directory_iterator gives entries in no fixed order, so they are sorted before the comparison
  // with the full list.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"rtos_cpu.h", "rtos_solo.h", "tlm.h", "tx.h", "ubc.h"}));

  // Both headers compile together against the RTOS library's headers, as
  // the model's one translation unit includes them.
  std::ofstream(dir_ / "both.cc") << "#include \"rtos_cpu.h\"\n#include \"rtos_solo.h\"\n";
  // Checking syntax alone needs no library to link. both.cc lies outside incs, so its quoted
  // includes are found through the last -I. With both headers in one translation unit, a name that
  // each of them defines shows up as an error.
  const Outcome compiled = kiv_test::run_program(
      CXX_COMPILER,
      {"-std=gnu++17", "-fsyntax-only", "-I", RTOS_INCLUDE_DIR, "-I", SYSTEMC_INCLUDE_DIR, "-I",
       incs.string(), "both.cc"},
      dir_, {});
  // The compiler's messages are read from stderr.txt in the test's directory, not from the
  // captured output.
  EXPECT_EQ(compiled.status, 0) << read_file(dir_ / "stderr.txt");
}

// Uses the same design that gives two headers in the timed run, so their absence here is due to
// the kind of run and not to the design.
TEST_F(DorvikRtos, FunctionalRunWritesNoHeader) {
  copy_data("contract");
  kiv_test::make_empty_sources(dir_, "contract.vyt", "_srcs");
  // run_timed cannot serve here, as it passes ta and the parameter file on every call.
  Outcome outcome = kiv_test::run_program(
      DORVIK, {"contract.vyt"}, dir_, {{"KIV_DB_ROOT", KIV_BUNDLED_DB}, {"KIV_SYSTEMC", "/usr"}});
  EXPECT_EQ(outcome.status, 0) << outcome.out;
  EXPECT_FALSE(fs::exists(dir_ / "contract_functional_TLM/incs/rtos_PE0.h"));
  // The file check looks at PE0 only; this one would notice a header announced for any PE.
  EXPECT_EQ(outcome.out.find("Generating RTOS"), std::string::npos) << outcome.out;
}

// ---- refusals ---------------------------------------------------------------

// A valid design "t" in blocks: processor "cpu" with tasks a and b under
// PRIORITY, a local double handshake dh and a local FIFO f.
const std::string kRtos = "<RTOS name = \"os\" schedpolicy = \"PRIORITY\"/>\n";
// Process a is the sending side of both channels through its one interface o. The refusal cases
// cut or replace pieces of this text, such as the send attribute together with its trailing blank,
// so a change in spelling or spacing here has to be followed there.
const std::string kLeafA =
    "<LEAF name = \"a\" category = \"SW\" cfiles = \"a.c\">\n"
    "<INTERFACE name = \"o\" send = \"a_send\" nonblocking_write = \"a_put\"/>\n"
    "<PORT type = \"S\" anchor = \"dh\"/>\n<PORT type = \"WR\" anchor = \"f\"/>\n</LEAF>\n";
// Process b is the receiving side and has no PORT elements, which a valid design may leave out.
// One case inserts a PORT right after the interface line and relies on how that line ends.
const std::string kLeafB =
    "<LEAF name = \"b\" category = \"SW\" cfiles = \"b.c\">\n"
    "<INTERFACE name = \"i\" receive = \"b_recv\" blocking_read = \"b_get\"/>\n</LEAF>\n";
// PRIORITY needs an entry for every process. The cases try the edges of the number: -1 is below
// the range, 4294967296 is one above the largest value 4294967295, and 010 is refused for its
// leading zero although its value would fit.
const std::string kPrio =
    "<PRIOENTRY procname = \"a\" prionumber = \"1\"/>\n"
    "<PRIOENTRY procname = \"b\" prionumber = \"2\"/>\n";
// Neither channel has a route, which dh may lack only because a and b are tasks of one RTOS. Both
// hold interface2 = "i", and a replacement of that text alone hits dh, the first. To reach the
// FIFO the cases add the start of the next attribute, as in interface2 = "i" fifo.
const std::string kChannels =
    "<CHP2P name = \"dh\" proc1 = \"a\" interface1 = \"o\" proc2 = \"b\" interface2 = \"i\"/>\n"
    "<CHFIFO name = \"f\" writer_proc = \"a\" reader_proc = \"b\" interface1 = \"o\" "
    "interface2 = \"i\" fifo_size = \"8\" implementation = \"LOCAL\"/>\n";
// The type also picks the latency file: SOFTCPU becomes the directory softcpu in the database
// path. In the same way the RTOS type nofile is printed as NOFILE and looked up under
// sw/os/nofile.
const std::string kProcessor = "<PE name = \"cpu\" category = \"PROCESSOR\" type = \"SOFTCPU\">\n";

// `text` with its first `from` replaced by `to`.
std::string with(std::string text, const std::string& from, const std::string& to) {
  // Only the first match is replaced, so from has to be long enough to single out its place. A
  // text that is not found fails the test; otherwise a case with a misspelt pattern would quietly
  // run the unchanged design.
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// pe_body goes inside the processor and rest behind its closing tag, so a case adds further PEs
// through rest. Either can be replaced alone, while the defaults keep the other parts valid.
std::string design(const std::string& pe_body, const std::string& rest = kChannels,
                   const std::string& pe_head = kProcessor) {
  return "<DESIGN name = \"t\">\n" + pe_head + pe_body + "</PE>\n" + rest + "</DESIGN>\n";
}

// The starting point of most cases: each changes one thing in it, so that the message expected can
// come from that change alone.
const std::string kValid = kRtos + kLeafA + kLeafB + kPrio;

// `count` more processes t0, t1, ... with their priorities.
std::string many_tasks(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    // Names t0, t1 and so on cannot meet a and b of kValid. With 127 of them the processor runs
    // 129 processes, one more than the 128 allowed. All have priority 3, and the case expects no
    // message about equal priorities.
    const std::string name = "t" + std::to_string(i);
    text += "<LEAF name = \"" + name + "\" category = \"SW\" cfiles = \"" + name +
            ".c\">\n</LEAF>\n<PRIOENTRY procname = \"" + name + "\" prionumber = \"3\"/>\n";
  }
  return text;
}

// One design that has to be refused. what only labels a failure, and out is compared in full, so a
// second, unexpected message fails the case too.
struct Refusal {
  const char* what;
  std::string design;
  std::string out;  // printed after the run's first lines
};

// Runs dorvik once per design and checks three things each time: the exact output, the exit
// status, and that neither incs nor srcs was made. The checks are EXPECTs, so one failing case
// does not hide the ones after it.
TEST_F(DorvikRtos, RefusalsEndTheRunBeforeAnythingIsWritten) {
  // Puts other attributes in place of the policy of the valid design. A case that is not about the
  // policy therefore has to repeat schedpolicy in its argument; an empty argument removes it.
  auto rtos = [](const std::string& attributes) {
    return with(kValid, "schedpolicy = \"PRIORITY\"", attributes);
  };
  // Where a design breaks several rules, the lines stand in the order dorvik prints them, which
  // the comparison fixes as well. The last cases concern names the headers declare: a task pointer
  // is made of PE and process, so process a on PE cpu gives KIV_ptr_cpu_a, and a PE named cpu_a
  // needs that same name for its RTOS pointer.
  const std::vector<Refusal> cases = {
      // The latency file, with the messages of the RTOS latency checks.
      {"no latency file for the type", design(rtos("type = \"UNKNOWN\" schedpolicy = \"PRIORITY\"")),
       "Cannot open DB path for RTOS model\nrtos typs is UNKNOWN pe type is SOFTCPU\n"
       "ERROR: RTOS \"os\", attribute type: the component database has no latency model of this "
       "RTOS type on PE type \"SOFTCPU\"\n"},
      {"latency file missing", design(rtos("type = \"nofile\" schedpolicy = \"PRIORITY\"")),
       "Cannot open DB for RTOS model\nrtos typs is NOFILE pe type is SOFTCPU\n"
       "DB filename is @DB@/sw/os/nofile/softcpu/estimation.qob\n"
       "ERROR: RTOS \"os\", attribute type: the RTOS latency model of type \"NOFILE\" cannot be "
       "opened: @DB@/sw/os/nofile/softcpu/estimation.qob\n"},
      {"latency file unparsable", design(rtos("type = \"BROKEN\" schedpolicy = \"PRIORITY\"")),
       "Cannot parse DB for RTOS model\nrtos typs is BROKEN pe type is SOFTCPU\n"
       "DB filename is @DB@/sw/os/broken/softcpu/estimation.qob\n"
       "ERROR: RTOS \"os\", attribute type: the RTOS latency model of type \"BROKEN\" cannot be "
       "read: @DB@/sw/os/broken/softcpu/estimation.qob\n"},
      {"PE type not in the latency file", design(rtos("type = \"NOPE\" schedpolicy = \"PRIORITY\"")),
       "No matching PE type supported by Tinykernel\nPE type is SOFTCPU\n"
       "ERROR: PE \"cpu\", attribute type: the RTOS latency model of type \"NOPE\" has no entry "
       "for this PE type: @DB@/sw/os/nope/softcpu/estimation.qob\n"},
      {"matched PE without PE_CONF", design(rtos("type = \"NOCONF\" schedpolicy = \"PRIORITY\"")),
       "ERROR: RTOS latency file \"@DB@/sw/os/noconf/softcpu/estimation.qob\" of PE \"cpu\", "
       "attribute type: its PE \"SOFTCPU\" has no PE_CONF\n"},
      {"policy not in the latency file", design(rtos("schedpolicy = \"fifo\"")),
       "Scheduler type is not supported by Tinykernel\nGiven type is FIFO\n"
       "ERROR: RTOS \"os\", attribute schedpolicy: the RTOS latency model of type \"TINYKERNEL\" "
       "has no such policy for PE type \"SOFTCPU\": "
       "@DB@/sw/os/tinykernel/softcpu/estimation.qob\n"},
      // The design's requirements.
      {"processor without process", design(kRtos),
       "ERROR: CHFIFO \"f\", attribute writer_proc: names no process directly under a PE: a\n"
       "ERROR: CHFIFO \"f\", attribute reader_proc: names no process directly under a PE: b\n"},
      {"two processes without RTOS element", design(kLeafA + kLeafB),
       "ERROR: CHP2P \"dh\", attribute routes: missing (only two tasks of one RTOS in a timed "
       "model need none)\n"
       "ERROR: PE \"cpu\", attribute category: a PROCESSOR without RTOS element must hold exactly "
       "one process, it holds 2\n"},
      {"RTOS without name", design(with(kValid, "name = \"os\" ", "")),
       "ERROR: RTOS 1 in PE \"cpu\", attribute name: missing\n"},
      {"RTOS without policy", design(rtos("")),
       "ERROR: RTOS \"os\", attribute schedpolicy: missing\n"},
      {"processor with RTOS but no type", design(kValid, kChannels,
                                                 "<PE name = \"cpu\" category = \"PROCESSOR\">\n"),
       "ERROR: PE \"cpu\", attribute type: missing (needed by its RTOS)\n"},
      {"PE without category",
       design(kValid, kChannels + "<PE name = \"x\" type = \"HWACC\">\n</PE>\n"),
       "ERROR: PE \"x\", attribute category: missing\n"},
      {"negative time slice", design(rtos("schedpolicy = \"PRIORITY\" timeslice = \"-5\"")),
       "ERROR: RTOS \"os\", attribute timeslice: negative\n"},
      {"backslash in the type", design(rtos("type = \"TINY\\KERNEL\" schedpolicy = \"PRIORITY\"")),
       "ERROR: RTOS \"os\", attribute type: holds a backslash or control character\n"},
      {"process without priority entry", design(kRtos + kLeafA + kLeafB +
                                                "<PRIOENTRY procname = \"a\" prionumber = \"1\"/>\n"),
       "ERROR: LEAF \"b\", attribute name: has no PRIOENTRY, which the PRIORITY policy needs\n"},
      {"priority entry without procname",
       design(kRtos + kLeafA + kLeafB + "<PRIOENTRY prionumber = \"4\"/>\n" + kPrio),
       "ERROR: PRIOENTRY 1 in PE \"cpu\", attribute procname: missing\n"},
      {"priority without number", design(with(kValid, " prionumber = \"1\"", "")),
       "ERROR: PRIOENTRY 1 in PE \"cpu\", attribute prionumber: missing\n"},
      {"negative priority", design(with(kValid, "prionumber = \"1\"", "prionumber = \"-1\"")),
       "ERROR: PRIOENTRY 1 in PE \"cpu\", attribute prionumber: not a decimal number from 0 to "
       "4294967295\n"},
      {"priority above 32 bits",
       design(with(kValid, "prionumber = \"2\"", "prionumber = \"4294967296\"")),
       "ERROR: PRIOENTRY 2 in PE \"cpu\", attribute prionumber: not a decimal number from 0 to "
       "4294967295\n"},
      {"octal-looking priority", design(with(kValid, "prionumber = \"1\"", "prionumber = \"010\"")),
       "ERROR: PRIOENTRY 1 in PE \"cpu\", attribute prionumber: not a decimal number from 0 to "
       "4294967295\n"},
      {"port without type", design(with(kValid, "<PORT type = \"S\"", "<PORT")),
       "ERROR: PORT 1 in LEAF \"a\", attribute type: missing\n"},
      {"sending port of a channel another process sends on",
       design(with(kValid, "blocking_read = \"b_get\"/>\n",
                       "blocking_read = \"b_get\"/>\n<PORT type = \"S\" anchor = \"dh\"/>\n")),
       "ERROR: PORT 1 in LEAF \"b\", attribute anchor: names no point-to-point channel whose "
       "proc1 is this process\n"},
      {"local channel's interface absent",
       design(kValid, with(kChannels, "interface2 = \"i\"", "interface2 = \"zz\"")),
       "ERROR: CHP2P \"dh\", attribute interface2: names no interface of process \"b\"\n"},
      {"local channel's sender names no send function",
       design(with(kValid, "send = \"a_send\" ", "")),
       "ERROR: INTERFACE \"o\", attribute send: missing (needed by the local channel CHP2P "
       "\"dh\")\n"},
      {"local FIFO's writer names no write function",
       design(with(kValid, " nonblocking_write = \"a_put\"", "")),
       "ERROR: INTERFACE \"o\", attribute blocking_write: missing, and its non-blocking form too "
       "(the local FIFO CHFIFO \"f\" needs one)\n"},
      // Channels between the tasks without PORT elements: the same rules.
      {"local channel without PORT whose sender names no send function",
       design(with(with(kValid, "send = \"a_send\" ", ""), "<PORT type = \"S\" anchor = \"dh\"/>\n",
                   "")),
       "ERROR: INTERFACE \"o\", attribute send: missing (needed by the local channel CHP2P "
       "\"dh\")\n"},
      {"local FIFO without PORT whose reader's interface is absent",
       design(with(kValid, "<PORT type = \"WR\" anchor = \"f\"/>\n", ""),
              with(kChannels, "interface2 = \"i\" fifo", "interface2 = \"zz\" fifo")),
       "ERROR: CHFIFO \"f\", attribute interface2: names no interface of process \"b\"\n"},
      {"local FIFO without PORT whose reader names no interface",
       design(with(kValid, "<PORT type = \"WR\" anchor = \"f\"/>\n", ""),
              with(kChannels, "interface2 = \"i\" fifo", "fifo")),
       "ERROR: CHFIFO \"f\", attribute interface2: missing\n"},
      {"local FIFO's reader on another PE",
       design(kRtos + kLeafA + "<PRIOENTRY procname = \"a\" prionumber = \"1\"/>\n",
              kChannels + "<PE name = \"h\" category = \"CUSTOMHW\" type = \"HWACC\">\n" + kLeafB +
                  "</PE>\n"),
       "ERROR: CHFIFO \"f\", attribute reader_proc: a LOCAL FIFO joins two processes of one PE, "
       "not cpu and h\n"
       "ERROR: CHP2P \"dh\", attribute routes: missing (the channel joins PE cpu to PE h)\n"
       "ERROR: CHFIFO \"f\", attribute reader_proc: names no process directly under PE \"cpu\"\n"},
      {"more processes than the RTOS model holds tasks", design(kValid + many_tasks(127)),
       "ERROR: PE \"cpu\", attribute name: runs 129 processes, more than the 128 tasks its RTOS "
       "model holds\n"},
      // Names the header declares.
      {"channel pointer named like a channel function",
       design(with(kValid, "send = \"a_send\"", "send = \"cpu_dh\"")),
       "ERROR: CHP2P \"dh\", attribute name: declares cpu_dh in its RTOS header, the name of "
       "channel function \"cpu_dh\"\n"},
      {"made-up FIFO function named like a channel function",
       design(with(kValid, "receive = \"b_recv\"", "receive = \"b_recv\" send = \"b_a_put\"")),
       "ERROR: CHFIFO \"f\", attribute name: declares b_a_put in its RTOS header, the name of "
       "channel function \"b_a_put\"\n"},
      {"task pointer of one PE is another PE's RTOS pointer",
       design(kValid, kChannels +
                          "<PE name = \"cpu_a\" category = \"PROCESSOR\" type = \"SOFTCPU\">\n"
                          "<LEAF name = \"c\" category = \"SW\" cfiles = \"c.c\">\n</LEAF>\n"
                          "</PE>\n"),
       "ERROR: PE \"cpu_a\", attribute name: declares KIV_ptr_cpu_a in its RTOS header, as "
       "LEAF \"a\" does\n"},
  };
  for (const Refusal& c : cases) {
    // Has to come before each run, as it also removes what the case before left behind.
    write_design(c.design);
    const Outcome outcome = run_timed("t", kDb);
    EXPECT_EQ(outcome.out, kHead + c.out) << c.what;
    // The message alone would not show that the run ended there; the status does.
    EXPECT_EQ(outcome.status, 1) << c.what;
    // The timed tree holds only the process sources the estimator put there.
    EXPECT_FALSE(fs::exists(dir_ / "t_timed_TLM/incs")) << c.what;
    EXPECT_FALSE(fs::exists(dir_ / "t_timed_TLM/srcs")) << c.what;
  }
}

// The counterpart of the refusals: designs that come close to a rule without breaking it have to
// give a header and status 0, so that a check made too strict is noticed.
TEST_F(DorvikRtos, ValidVariantsPass) {
  struct Variant {
    const char* what;
    std::string design;
    std::string tail;
  };
  // Renaming process b takes four replacements: its LEAF, its PRIOENTRY, proc2 of dh and
  // reader_proc of f. One left out would leave a reference to a process that no longer exists. Its
  // source b.c and its functions keep their names. The slice 99999999999 is above 2147483647, the
  // value looked for after the loop.
  const std::vector<Variant> cases = {
      // The header calls each task's entry by its global name: a process
      // named like a local of its start-up module's constructor is sound.
      {"process named conf",
       design(with(with(kValid, "\"b\" category", "\"conf\" category"), "procname = \"b\"",
                   "procname = \"conf\""),
              with(with(kChannels, "proc2 = \"b\"", "proc2 = \"conf\""), "reader_proc = \"b\"",
                   "reader_proc = \"conf\"")),
       "estimation ON\nGenerating RTOS in cpu\nDMA_READ::90\n"},
      {"process named like another's task id",
       design(with(with(kValid, "\"b\" category", "\"pid_a\" category"), "procname = \"b\"",
                   "procname = \"pid_a\""),
              with(with(kChannels, "proc2 = \"b\"", "proc2 = \"pid_a\""), "reader_proc = \"b\"",
                   "reader_proc = \"pid_a\"")),
       "estimation ON\nGenerating RTOS in cpu\nDMA_READ::90\n"},
      // A matched PE without shared-memory latencies is accepted.
      {"no MEM_ACCESS",
       design(with(kValid, "schedpolicy = \"PRIORITY\"", "type = \"NOMEM\" schedpolicy = \"RR\"")),
       "estimation ON\nGenerating RTOS in cpu\n"},
      {"slice above the int range is read as its largest value",
       design(with(kValid, "schedpolicy = \"PRIORITY\"",
                   "schedpolicy = \"RR\" timeslice = \"99999999999\"")),
       "estimation ON\nGenerating RTOS in cpu\nDMA_READ::90\n"},
  };
  for (const auto& [what, text, tail] : cases) {
    write_design(text);
    const Outcome outcome = run_timed("t", kDb);
    EXPECT_EQ(outcome.status, 0) << what << "\n" << outcome.out;
    // The tail is compared too, since it shows which latency lines were reported: the NOMEM
    // variant prints no DMA_READ line, the others do.
    EXPECT_EQ(tail_after_banner(outcome.out), tail) << what;
    EXPECT_TRUE(fs::exists(dir_ / "t_timed_TLM/incs/rtos_cpu.h")) << what;
  }
  // Reads the header of the last variant, which is still there because only the next write_design
  // would clear it. The time slice variant therefore has to stay last in the table. The design
  // names no RTOS type, so TINYKERNEL here is the default.
  EXPECT_NE(read_file(dir_ / "t_timed_TLM/incs/rtos_cpu.h")
                .find("RTOS_Conf conf = {\"TINYKERNEL\", \"RR\", 2147483647 };"),
            std::string::npos);
}

// Makes the first header fail by preloading a mkstemp that refuses names holding /.rtos_ with
// EACCES. This works whatever rights the user running the tests has.
TEST_F(DorvikRtos, HeaderThatCannotBeCreatedEndsTheRun) {
  copy_data("contract");
  const Outcome outcome =
      run_timed("contract", KIV_BUNDLED_DB,
                {{"LD_PRELOAD", MKSTEMP_REFUSE}, {"ASAN_OPTIONS", "verify_asan_link_order=0"}});
  EXPECT_EQ(outcome.status, 1);
  // The line for PE0 comes before the attempt to create the file, so it is expected although no
  // header follows. The message gives the path relative to the model's tree.
  EXPECT_EQ(tail_after_banner(outcome.out),
            "estimation ON\nGenerating RTOS in PE0\nError in creating header file for RTOS\n"
            "Filename for RTOS is ./incs/rtos_PE0.h\n");
  EXPECT_FALSE(fs::exists(dir_ / "contract_timed_TLM/incs/rtos_PE0.h"));
}

}  // namespace
