// The validation rules of channels through transducers: the transducer
// designs of the model runs pass, each broken variant gives its lines, and
// the program refuses a broken design without writing anything.
#include "validate/validate_tx.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "run_support.h"
#include "design_text.h"
#include "validate/validate.h"

namespace {

namespace fs = std::filesystem;
using kiv_test::read_file;
using Lines = std::vector<std::string>;

// Reads a file of the test data directory into a string. The tests edit that string, so the stored
// designs stay untouched.
std::string data(const char* name) { return read_file(std::string(DORVIK_TEST_DATA) + "/" + name); }

// `text` with `from` replaced by `to`; fails the test when `from` is absent.
std::string changed(std::string text, const std::string& from, const std::string& to) {
  // A missing `from` is reported but does not stop the test, so the unedited text is still
  // checked. Without this expectation, a case that expects no lines could pass on a design it
  // never changed.
  EXPECT_NE(text.find(from), std::string::npos) << from;
  kiv_test::replace_all(text, from, to);
  return text;
}

// Runs check_transducers alone rather than check_design, so the expected lists hold just what that
// function adds to `lines`. The local `design` has to stay alive during the call, as the check is
// handed only the pointer.
Lines transducer_lines(const std::string& text) {
  auto design = kiv_test::read_design(text);
  Lines lines;
  dorvik::check_transducers(design.get(), lines);
  return lines;
}

// Goes through check_design, where the table below calls check_transducers directly. txp2p.vyt and
// txshared.vyt are also the bases of the broken variants, so they must give no line here before a
// line there can be put down to the edit.
TEST(TransducerValidation, TheTransducerDesignsPass) {
  for (const char* file : {"txp2p.vyt", "txshared.vyt", "txnever.vyt", "soc.vyt"}) {
    auto design = kiv_test::read_design(data(file));
    EXPECT_EQ(dorvik::check_design(design.get(), false), Lines{}) << file;
  }
}

// One edit of a base design and the lines it must give. `what` is only printed when the comparison
// fails.
struct Case {
  const char* what;
  const char* base;
  // `from` must match the file byte for byte, including the line breaks and tabs of edits that
  // span several tags, so reindenting a data file makes such cases fail. An empty `to` removes the
  // text.
  std::string from, to;
  // The complete output in order: an additional, missing or swapped line fails the case. Empty
  // means that the edited design is still allowed, as when the process initiates and the interface
  // resets.
  Lines lines;
};

// One edit can break several rules: a second channel from pa to pb clashes with c_ab and also
// lacks a partition. The check therefore has to go on after its first error.
TEST(TransducerValidation, EachRuleGivesItsLines) {
  // Some limits the rows pin down: c_ab has a partition of 24 bytes, so packets of 30 are refused,
  // while a SHARED FIFO holds one byte less than its size, so size 30 leaves 29 and refuses
  // packets of 30. A TXENTRY at 0x8 gives the request buffer 0x8..0xf, which meets a memory ending
  // at 0x9 and contains the pair address 10 (0xa). The address 0x10g0 must be refused whole, not
  // read as 0x10 up to the bad digit.
  const Case cases[] = {
      {"a channel without a partition",
       "txp2p.vyt",
       "channels = \"c_ba\"",
       "channels = \"c_xx\"",
       {"ERROR: TXFIFO \"tf\", attribute partstyle: not SHARED and no PARTITION for the channel "
        "c_ba"}},
      {"packets above the partition",
       "txp2p.vyt",
       "pktsize = \"8\"",
       "pktsize = \"30\"",
       {"ERROR: TXFIFO \"tf\", attribute partstyle: the packets of 30 bytes of the channel c_ab "
        "on bus a exceed the 24 bytes the FIFO can hold for it"}},
      {"SHARED packets that differ between the buses",
       "txshared.vyt",
       "lowaddr = \"0x2000\"/>\n\t\t</ADDRTABLE>\n\t\t<PKTTABLE>\n\t\t\t<PKTENTRY chname = \"c_ab\" "
       "pktsizing = \"COMPILE_TIME\" pktsize = \"30\"/>",
       "lowaddr = \"0x2000\"/>\n\t\t</ADDRTABLE>\n\t\t<PKTTABLE>\n\t\t\t<PKTENTRY chname = \"c_ab\" "
       "pktsizing = \"RUNTIME\"/>",
       {"ERROR: TXFIFO \"tf\", attribute partstyle: SHARED hands out whole messages, but the "
        "channel c_ab has packets of 30 on bus a and of size on bus b"}},
      {"SHARED packets as large as the FIFO",
       "txshared.vyt",
       "size = \"100\"",
       "size = \"30\"",
       {"ERROR: TXFIFO \"tf\", attribute size: the packets of 30 bytes of the channel c_ab on "
        "bus a exceed the 29 bytes the FIFO can hold for it",
        "ERROR: TXFIFO \"tf\", attribute size: the packets of 30 bytes of the channel c_ab on "
        "bus b exceed the 29 bytes the FIFO can hold for it",
        "ERROR: TXFIFO \"tf\", attribute size: the packets of 30 bytes of the channel c_ba on "
        "bus b exceed the 29 bytes the FIFO can hold for it",
        "ERROR: TXFIFO \"tf\", attribute size: the packets of 30 bytes of the channel c_ba on "
        "bus a exceed the 29 bytes the FIFO can hold for it"}},
      {"a SHARED FIFO without a size",
       "txshared.vyt",
       "size = \"100\" ",
       "",
       {"ERROR: TXFIFO \"tf\", attribute size: not a decimal number from 2 to 2147483647 (needed "
        "by SHARED)"}},
      {"two channels of one pair through one transducer",
       "txp2p.vyt",
       "</DESIGN>",
       "<CHP2P name = \"c_two\" proc1 = \"pa\" proc2 = \"pb\" routes = \"r_ab\"/>\n</DESIGN>",
       {"ERROR: TX \"t\", attribute name: the channels c_ab and c_two both join pa to pb through "
        "it (its requests are kept per pair)",
        "ERROR: TXFIFO \"tf\", attribute partstyle: not SHARED and no PARTITION for the channel "
        "c_two"}},
      {"a process that initiates towards the interface (the interface resets)",
       "txp2p.vyt",
       "chname = \"c_ab\" initiator = \"ia\" resettor = \"pa\"",
       "chname = \"c_ab\" initiator = \"pa\" resettor = \"ia\"",
       {}},
      {"no synchronisation entry for a request",
       "txp2p.vyt",
       "<SYNCENTRY chname = \"c_ab\" initiator = \"ib\" resettor = \"pb\" type = \"INTERRUPT\"/>"
       "\n\t\t\t<SYNCENTRY chname = \"c_ba\" initiator = \"ib\" resettor = \"pb\" type = "
       "\"INTERRUPT\"/>",
       "",
       {"ERROR: TXREQ \"qb_out\", attribute name: no synchronisation entry joins pb and ib on "
        "bus b",
        "ERROR: TXREQ \"qb_in\", attribute name: no synchronisation entry joins pb and ib on bus "
        "b"}},
      {"an interface without a TXENTRY",
       "txp2p.vyt",
       "<TXENTRY name = \"t ia\" lowaddr = \"0x1000\"/>",
       "<TXENTRY name = \"t ia\" lowaddr = \"0x10g0\"/>",
       {"ERROR: TXIF \"ia\", attribute name: needs a TXENTRY \"t ia\" with a hexadecimal lowaddr "
        "in the first ADDRTABLE of bus a"}},
      {"a window over a memory and a bus pair",
       "txp2p.vyt",
       "<TXENTRY name = \"t ia\" lowaddr = \"0x1000\"/>",
       "<TXENTRY name = \"t ia\" lowaddr = \"0x8\"/>\n<MEMENTRY name = \"m\" lowaddr = \"0x0\" "
       "highaddr = \"0x9\"/>",
       {"ERROR: TXIF \"ia\", attribute name: its request buffer 0x8..0xf overlaps the memory m on "
        "bus a",
        "ERROR: TXIF \"ia\", attribute name: its request buffer 0x8..0xf holds the address 10 of "
        "the pair pa ia"}},
      {"a request no rule serves",
       "txp2p.vyt",
       "type = \"RECV\" srcprocs = \"pb\" destprocs = \"pa\" routes = \"r_ba\"",
       "type = \"RECV\" srcprocs = \"pa\" destprocs = \"pb\" routes = \"r_ab\"",
       {"ERROR: TXREQ \"qa_out\", attribute type: no way to serve this RECV request on bus a "
        "towards bus b"}},
      {"a request of an unknown process and route",
       "txp2p.vyt",
       "type = \"RECV\" srcprocs = \"pb\" destprocs = \"pa\" routes = \"r_ba\"",
       "type = \"RECV\" srcprocs = \"ghost\" destprocs = \"pa\" routes = \"r_none\"",
       {"ERROR: TXREQ \"qa_out\", attribute srcprocs: names no process",
        "ERROR: TXREQ \"qa_out\", attribute routes: names no route"}},
      {"a transducer without a FIFO",
       "txp2p.vyt",
       "<PARTITION channels = \"c_ab\" size = \"24\"/>\n\t\t\t<PARTITION channels = \"c_ba\" "
       "size = \"40\"/>",
       "",
       {"ERROR: TXFIFO \"tf\", attribute partstyle: not SHARED and no PARTITION for the channel "
        "c_ab",
        "ERROR: TXFIFO \"tf\", attribute partstyle: not SHARED and no PARTITION for the channel "
        "c_ba"}},
      {"a route that names no transducer",
       "txp2p.vyt",
       "busses = \"a b\" txs = \"t\"",
       "busses = \"a b\" txs = \"u\"",
       {"ERROR: TXREQ \"qa_in\", attribute routes: its route r_ab does not cross the "
        "transducer t",
        "ERROR: TXREQ \"qb_out\", attribute routes: its route r_ab does not cross the "
        "transducer t"}},
      {"FIFO channels through transducers on routes without them or with unknown ones",
       "txp2p.vyt",
       "</DESIGN>",
       "<ROUTE name = \"plain\" busses = \"a\"/>\n<CHFIFO name = \"fx\" writer_proc = \"pa\" "
       "reader_proc = \"pb\" route = \"plain\" fifo_size = \"8\" implementation = \"TX\"/>\n"
       "<ROUTE name = \"odd\" busses = \"a b\" txs = \"u\"/>\n<CHFIFO name = \"fy\" "
       "writer_proc = \"pa\" reader_proc = \"pb\" route = \"odd\" fifo_size = \"8\" "
       "implementation = \"TX\"/>\n</DESIGN>",
       {"No tx on route. CHFIFO \"fx\", route \"plain\"",
        "ERROR: CHFIFO \"fx\", attribute route: its route plain names no transducer (a TX FIFO "
        "lies in one)",
        "ERROR: ROUTE \"odd\", attribute txs: names no transducer u, needed by CHFIFO \"fy\""}},
  };
  // Each row reads its base file afresh, so no edit carries over to the next, and a failed row
  // does not keep later ones from running.
  for (const Case& c : cases)
    EXPECT_EQ(transducer_lines(changed(data(c.base), c.from, c.to)), c.lines) << c.what;
}

// Runs the program itself on the first broken variant of the table, to see that the error reaches
// its exit status and its output.
TEST(TransducerValidation, RefusedDesignWritesNothing) {
  // The process id keeps test processes that run at the same time apart. Clearing the directory
  // first matters because an id can be reused, and a leftover output directory would fail the last
  // expectation.
  const fs::path dir = fs::temp_directory_path() / ("validate_tx_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the program opens the file.
  std::ofstream(dir / "txp2p.vyt") << changed(data("txp2p.vyt"),
                                              "channels = \"c_ba\"", "channels = \"c_xx\"");
  // Without the recursive option, subdirectories of the sources would not be copied.
  fs::copy(std::string(DORVIK_TEST_DATA) + "/txp2p_srcs", dir / "txp2p_srcs",
           fs::copy_options::recursive);
  const kiv_test::Outcome outcome = kiv_test::run_program(
      DORVIK, {"txp2p.vyt"}, dir, {{"KIV_DB_ROOT", KIV_BUNDLED_DB}, {"KIV_SYSTEMC", "/usr"}});
  // Exactly 1 is expected, so another failing status does not count as a refusal.
  EXPECT_EQ(outcome.status, 1);
  // The closing newline in the searched text makes sure the message ends after the channel name;
  // other output may surround it.
  EXPECT_NE(outcome.out.find("ERROR: TXFIFO \"tf\", attribute partstyle: not SHARED and no "
                             "PARTITION for the channel c_ba\n"),
            std::string::npos)
      << outcome.out;
  // Has to come before the cleanup, after which it would hold whatever the program did.
  EXPECT_FALSE(fs::exists(dir / "txp2p_functional_TLM"));
  // Reached even when an expectation above failed, since EXPECT macros do not leave the test.
  fs::remove_all(dir);
}

}  // namespace
