// The rules of FIFO channels: the FIFO test designs pass; each change of
// fifos.vyt that breaks a rule gives exactly its lines; a run of dorvik on
// such a design ends with status 1 and writes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "run_support.h"
#include "design_text.h"
#include "validate/validate.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;
using Edits = std::vector<std::pair<std::string, std::string>>;

// Returns the text of a test design, so that a case can edit it before it is parsed.
std::string fixture(const char* name) {
  return kiv_test::read_file(fs::path(DORVIK_TEST_DATA) / name);
}

// Applies the edits one after the other to the text of fifos.vyt, so a later edit sees the result
// of the earlier ones. The file itself stays as it is, and each call starts from its full text.
std::string edited(const Edits& edits) {
  std::string text = fixture("fifos.vyt");
  for (const auto& [from, to] : edits) {
    // Without this check, an edit whose text no longer occurs in fifos.vyt would leave the design
    // valid, and the case would fail with a puzzling empty result. The message shows the text that
    // was not found.
    EXPECT_NE(text.find(from), std::string::npos) << from;
    // Replaces each occurrence, so `from` must be long enough to pick out the one place meant.
    // Where it occurs more than once, all of them change.
    kiv_test::replace_all(text, from, to);
  }
  return text;
}

// One row of the table: a change of the valid design and the complete output expected for it.
struct Case {
  const char* what;
  // Pairs of old and new text. Some rules need several edits to be broken alone: giving fm1 a
  // second FIFO also moves the initiator and the address pair from fm2 to fm1, since otherwise the
  // line about a missing initiator would appear as well.
  Edits edits;
  // The full list in order, including the lines that follow from the same change. Putting lw in
  // the place of fm1 gives three: lw is no FM process, lw is not the initiator of dst, and fm1 is
  // left without a FIFO.
  Lines lines;
  // Passed to check_design. The default lets a row leave it out; the two rows that set it cover a
  // manager on a PROCESSOR and a synchronisation entry of type NONE.
  bool timed = false;
};

// The position of a row matters: the test that runs the program takes row 10, counted from 0, so a
// row inserted above it changes what that test runs. The row about the memory window shows an
// exact limit. The FIFO's last address is lowaddr + 0x20, so 0x20df ends at 0x20ff, the last byte
// of shm, and passes, while 0x20e0 ends at 0x2100 and is refused. Some rows expect a plain message
// before the ERROR line, and both belong to the output.
const Case kCases[] = {
    {"an interface the writer lacks",
     {{"interface1 = \"to_dst\"", "interface1 = \"to_x\""}},
     {"Interface :to_x not found. mid for CHFIFO \"f_wpe\"",
      "ERROR: CHFIFO \"f_wpe\", attribute interface1: names no INTERFACE of process mid: to_x"}},
    {"an interface the shared-memory reader lacks",
     {{"interface2 = \"from_sw\"", "interface2 = \"from_x\""}},
     {"No interface from_x of sr for CHFIFO \"f_sm\"",
      "ERROR: CHFIFO \"f_sm\", attribute interface2: names no INTERFACE of process sr: from_x"}},
    {"an interface without a function of its side",
     {{"\"to_dst\" blocking_write = \"put_wpe\" nonblocking_write = \"tryput_wpe\"",
       "\"to_dst\" send = \"put_wpe\""}},
     {"ERROR: INTERFACE \"to_dst\", attribute blocking_write: names no write function for "
      "CHFIFO \"f_wpe\""}},
    {"a writer that is no process",
     {{"writer_proc = \"lw\"", "writer_proc = \"ghost\""}},
     {"ERROR: CHFIFO \"f_loc\", attribute writer_proc: names no process directly under a PE: "
      "ghost"}},
    {"a LOCAL FIFO between two PEs",
     {{"writer_proc = \"lw\" interface1 = \"to_lr\"", "writer_proc = \"src\" interface1 = \"to_mid\""}},
     {"ERROR: CHFIFO \"f_loc\", attribute reader_proc: a LOCAL FIFO joins two processes of one "
      "PE, not HW2 and HW1",
      // src's interface to_mid writes f_rpe already.
      "ERROR: CHFIFO \"f_loc\", attribute interface1: the interface to_mid of src would get the "
      "function put_rpe a second time, as CHFIFO \"f_rpe\" gives it",
      "ERROR: CHFIFO \"f_loc\", attribute interface1: the interface to_mid of src would get the "
      "function tryput_rpe a second time, as CHFIFO \"f_rpe\" gives it"}},
    {"a LOCAL FIFO over a bus",
     {{"ROUTE name = \"r_loc\" srcpe = \"HW1\" destpe = \"HW1\"",
       "ROUTE name = \"r_loc\" srcpe = \"HW1\" destpe = \"HW1\" busses = \"sys\""}},
     {"ERROR: CHFIFO \"f_loc\", attribute route: a LOCAL FIFO's route names no bus, r_loc names "
      "sys"}},
    {"a manager that is no FM process",
     {{"fifo_manager = \"fm1\"", "fifo_manager = \"lw\""}},
     {"ERROR: CHFIFO \"f_wpe\", attribute fifo_manager: names no process of category FM of PE "
      "HW1: lw",
      "ERROR: CHFIFO \"f_wpe\", attribute fifo_manager: the FIFO manager lw is not the initiator "
      "of dst in a synchronisation entry of bus sys",
      "ERROR: LEAF \"fm1\", attribute category: a FIFO manager that manages no WRITER_PE or "
      "READER_PE FIFO"}},
    {"a manager of two FIFOs",
     {{"fifo_manager = \"fm2\"", "fifo_manager = \"fm1\""},
      {"initiator = \"fm2\"", "initiator = \"fm1\""},
      {"pair = \"fm2 src\"", "pair = \"fm1 src\""}},
     {"ERROR: CHFIFO \"f_wpe\", attribute fifo_manager: fm1 also manages CHFIFO \"f_rpe\"",
      "ERROR: CHFIFO \"f_rpe\", attribute fifo_manager: fm1 also manages CHFIFO \"f_wpe\"",
      "ERROR: LEAF \"fm2\", attribute category: a FIFO manager that manages no WRITER_PE or "
      "READER_PE FIFO"}},
    {"a manager's route through a transducer",
     {{"name = \"r_wpe\" srcpe = \"HW1\" destpe = \"HW2\" busses = \"sys\"",
       "name = \"r_wpe\" srcpe = \"HW1\" destpe = \"HW2\" busses = \"sys\" txs = \"t\""}},
     {"ERROR: CHFIFO \"f_wpe\", attribute route: a FIFO manager's route names one bus and no "
      "transducer: r_wpe"}},
    {"request words split into packets",
     {{"chname = \"f_rpe\" pktsizing = \"COMPILE_TIME\" pktsize = \"4\"",
       "chname = \"f_rpe\" pktsizing = \"COMPILE_TIME\" pktsize = \"2\""}},
     {"ERROR: CHFIFO \"f_rpe\", attribute name: the packet size 2 on bus sys is below 4, the size "
      "of a request word"}},
    {"a manager as resettor",
     {{"initiator = \"fm1\" resettor = \"dst\"", "initiator = \"dst\" resettor = \"fm1\""}},
     {"ERROR: CHFIFO \"f_wpe\", attribute fifo_manager: the FIFO manager fm1 is not the initiator "
      "of dst in a synchronisation entry of bus sys"}},
    {"a manager on a processor of a timed model",
     {{"name = \"HW1\" category = \"CUSTOMHW\"", "name = \"HW1\" category = \"PROCESSOR\""}},
     {"ERROR: CHFIFO \"f_wpe\", attribute fifo_manager: a FIFO manager on the processor HW1 of a "
      "timed model has no process module",
      "ERROR: CHFIFO \"f_rpe\", attribute fifo_manager: a FIFO manager on the processor HW1 of a "
      "timed model has no process module"},
     true},
    {"a timed manager exchange without a way to synchronise",
     {{"chname = \"f_wpe\" initiator = \"fm1\" resettor = \"dst\" type = \"INTERRUPT\"",
       "chname = \"f_wpe\" initiator = \"fm1\" resettor = \"dst\" type = \"NONE\""}},
     {"ERROR: CHFIFO \"f_wpe\", attribute route: its synchronisation entry on bus sys has type "
      "NONE, not INTERRUPT or POLLING"},
     true},
    {"a memory for a LOCAL FIFO",
     {{"implementation = \"LOCAL\"", "implementation = \"LOCAL\" memory_id = \"shm\""}},
     {"ERROR: CHFIFO \"f_loc\", attribute memory_id: only an SM FIFO lies in a memory, this one "
      "is LOCAL"}},
    {"a shared-memory FIFO in no memory",
     {{"memory_id = \"shm\"", "memory_id = \"nomem\""}},
     {"ERROR: CHFIFO \"f_sm\", attribute memory_id: names no memory: nomem"}},
    {"a shared-memory FIFO one byte past its memory",
     {{"lowaddr = \"0x20df\"", "lowaddr = \"0x20e0\""}},
     {"ERROR: CHFIFO \"f_sm\", attribute name: the FIFO's window 0x000020e0..0x00002100 lies "
      "outside the window 0x00002000..0x000020ff of memory shm"}},
    {"ends that do not reach the bus",
     {{"<CONN pe = \"HW2\" bus = \"sys\" peRole = \"MS\"/>", ""}},
     {"ERROR: CHFIFO \"f_wpe\", attribute route: PE HW2 does not connect to bus sys",
      "ERROR: CHFIFO \"f_rpe\", attribute route: PE HW2 does not connect to bus sys",
      "ERROR: CHFIFO \"f_sm\", attribute route: PE HW2 does not connect to bus sys"}},
    {"a transducer FIFO whose route names no transducer",
     {{"implementation = \"LOCAL\"", "implementation = \"TX\""}},
     {"No tx on route. CHFIFO \"f_loc\", route \"r_loc\"",
      "ERROR: CHFIFO \"f_loc\", attribute route: its route r_loc names no transducer (a TX FIFO "
      "lies in one)"}},
    {"a FIFO manager without a FIFO",
     {{"<LEAF name = \"fm2\" category = \"FM\">",
       "<LEAF name = \"fm3\" category = \"FM\">\n</LEAF>\n<LEAF name = \"fm2\" category = \"FM\">"}},
     {"ERROR: LEAF \"fm3\", attribute category: a FIFO manager that manages no WRITER_PE or "
      "READER_PE FIFO"}},
    {"a FIFO held in a PE without a route",
     {{"route = \"r_wpe\" ", ""}},
     {"ERROR: CHFIFO \"f_wpe\", attribute route: missing (needed by a WRITER_PE FIFO)"}},
    {"a LOCAL FIFO between two PEs without a route",
     {{"reader_proc = \"lr\" interface2 = \"from_lw\" route = \"r_loc\" ",
       "reader_proc = \"src\" interface2 = \"from_lw\" "},
      {"<INTERFACE name = \"to_mid\"",
       "<INTERFACE name = \"from_lw\" blocking_read = \"get_loc2\"/>\n<INTERFACE name = \"to_mid\""}},
     {"ERROR: CHFIFO \"f_loc\", attribute reader_proc: a LOCAL FIFO joins two processes of one "
      "PE, not HW1 and HW2"}},
};

// The counterpart of the table: if an unedited design gave a line of its own, the cases built on
// it could not tell which line came from their edit.
TEST(FifoValidation, TheFifoDesignsPass) {
  for (const char* file : {"fifos.vyt", "fifotime.vyt", "fifotx.vyt"}) {
    auto design = kiv_test::read_design(fixture(file));
    EXPECT_EQ(dorvik::check_design(design.get(), false), Lines{}) << file;
    // The same design object is checked a second time as a timed model, so the first pass must
    // leave it in a state that still passes.
    EXPECT_EQ(dorvik::check_design(design.get(), true), Lines{}) << file;
  }
}

TEST(FifoValidation, EachRuleGivesItsLines) {
  for (const Case& c : kCases) {
    // Parses a new design for each row, so nothing a former check changed in its design carries
    // over.
    auto design = kiv_test::read_design(edited(c.edits));
    // Not fatal, so one failing row does not hide the others. c.what tells which row it was.
    EXPECT_EQ(dorvik::check_design(design.get(), c.timed), c.lines) << c.what;
  }
}

// A design that breaks a rule: the lines, status 1, no model directory.
TEST(FifoValidation, ABrokenRuleEndsTheRunAndWritesNothing) {
  // The process id keeps runs at the same time apart. This test has no fixture, so it makes and
  // removes the directory itself.
  const fs::path dir = fs::temp_directory_path() / ("fifo_rules_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  // Row 10 makes fm1 the resettor instead of the initiator. It is not a timed row, which fits the
  // functional run below. The file keeps the name fifos.vyt, from which the name of the model
  // directory checked further down comes.
  std::ofstream(dir / "fifos.vyt") << edited(kCases[10].edits);
  kiv_test::make_empty_sources(dir, "fifos.vyt", "_srcs");
  // Runs the real program in that directory, with the component database and the SystemC path
  // given through its environment, so the result does not depend on the settings of the caller.
  const kiv_test::Outcome run = kiv_test::run_program(
      DORVIK, {"fifos.vyt"}, dir, {{"KIV_DB_ROOT", KIV_BUNDLED_DB}, {"KIV_SYSTEMC", "/usr"}});
  EXPECT_EQ(run.status, 1) << run.out;
  // Searches for the first expected line instead of comparing the whole output, so the program may
  // print other text around it.
  EXPECT_NE(run.out.find(kCases[10].lines.front()), std::string::npos) << run.out;
  // The directory would hold the written model. Its absence shows that the run ended before the
  // output was started, not after part of it was written.
  EXPECT_FALSE(fs::exists(dir / "fifos_functional_TLM"));
  // Reached after failed checks too, since the EXPECT macros do not return from the test.
  fs::remove_all(dir);
}

}  // namespace
