// The validation pass: one small design per rule with the exact lines it
// gives, valid designs that pass silently, and the checks of the bus models
// against a small component database.
#include "validate/validate.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "design_text.h"

namespace {

using kiv_test::read_design;
using Lines = std::vector<std::string>;

// One row of the rule table: a complete design text and the whole output the pass gives for it. A
// row with no lines is a design that must pass silently.
struct Case {
  // Printed when the row fails, as the table has no other names for its rows.
  const char* what;
  // The complete text, not an edit of a common file. Rows are kept small so that few rules apply,
  // but a rule that does apply besides the one meant still adds its line to the list.
  const char* design;
  // Compared with the output in content, number and order. A message that takes several lines,
  // such as the one framed by two rows of 41 asterisks for a bus without category, needs one
  // string for each line.
  Lines lines;
  // Chooses the rules of a timed model. Left out, it is false. The last two rows use one design
  // text for both settings: the process inside a HIER is refused in the timed model and accepted
  // in the functional one.
  bool timed = false;
};

// A bus with what the rules need; cases add to or change the rest.
#define BUS_B "<BUS name = \"b\" category = \"BUS\" type = \"W32\">\n</BUS>\n"
// The argument is joined to the neighbouring string literals by the compiler, so it must be a
// literal itself. The PE is named p, which the row with two kinds of one name uses: PE_P("p")
// gives a LEAF and a PE the same name. The cfiles attribute is there because a LEAF without it
// gets a line of its own, which would add to the line a name rule is tested for.
#define PE_P(leaf) \
  "<PE name = \"p\">\n<LEAF name = \"" leaf "\" cfiles = \"x.c\">\n</LEAF>\n</PE>\n"

// Elements without a usable name are reported by their position in the parent, counted from 1, as
// in "PKTENTRY 1 in PKTTABLE 1". Some rows test both sides of a limit. A FIFO address of
// 0xfffffff6 passes and 0xfffffff7 is refused, so the data starts 9 bytes above it: 0xfffffff6 + 9
// is 0xffffffff. An SM FIFO of 10 bytes passes and one of 9 does not. A flag is named by channel,
// initiator and resettor: the entries "c0 c2" and "c2" from a to z both give c2_a_z, and the later
// one is reported.
const Case kCases[] = {
    {"a design without a name",
     "<DESIGN>\n</DESIGN>\n",
     {"ERROR: DESIGN 1, attribute name: missing"}},
    {"a design name that is no identifier",
     "<DESIGN name = \"my-soc\">\n</DESIGN>\n",
     {"ERROR: DESIGN \"my-soc\", attribute name: not a C identifier"}},
    {"a PE without a name",
     "<DESIGN name = \"d\">\n<PE name = \"a\">\n</PE>\n<PE>\n</PE>\n</DESIGN>\n",
     {"ERROR: PE 2 in DESIGN \"d\", attribute name: missing"}},
    {"a name starting with a digit",
     "<DESIGN name = \"d\">\n<PE name = \"1pe\">\n</PE>\n</DESIGN>\n",
     {"ERROR: PE \"1pe\", attribute name: not a C identifier"}},
    {"a keyword",
     "<DESIGN name = \"d\">\n" PE_P("class") "</DESIGN>\n",
     {"ERROR: LEAF \"class\", attribute name: reserved (a C or C++ keyword)"}},
    {"an alternative token",
     "<DESIGN name = \"d\">\n" PE_P("bitand") "</DESIGN>\n",
     {"ERROR: LEAF \"bitand\", attribute name: reserved (a C or C++ keyword)"}},
    {"a C library function",
     "<DESIGN name = \"d\">\n" PE_P("write") "</DESIGN>\n",
     {"ERROR: LEAF \"write\", attribute name: reserved (a symbol of the C or math library)"}},
    {"a math library function",
     "<DESIGN name = \"d\">\n" PE_P("sqrt") "</DESIGN>\n",
     {"ERROR: LEAF \"sqrt\", attribute name: reserved (a symbol of the C or math library)"}},
    {"SystemC's prefix",
     "<DESIGN name = \"d\">\n<PE name = \"p\">\n<MEMORY name = "
     "\"sc_mem\" size = \"16\">\n</MEMORY>\n</PE>\n</DESIGN>\n",
     {"ERROR: MEMORY \"sc_mem\", attribute name: reserved (SystemC's prefix)"}},
    {"underscore and capital",
     "<DESIGN name = \"d\">\n<BUS name = \"_Bus\" category = \"BUS\" type = "
     "\"W32\">\n</BUS>\n</DESIGN>\n",
     {"ERROR: BUS \"_Bus\", attribute name: reserved (reserved for the compiler)"}},
    {"a global of the model",
     "<DESIGN name = \"d\">\n<TX name = \"Top\">\n</TX>\n</DESIGN>\n",
     {"ERROR: TX \"Top\", attribute name: reserved (a name of the generated model)"}},
    {"a leaf inside a HIER",
     "<DESIGN name = \"d\">\n<PE name = \"p\">\n<HIER name = \"h\">\n<LEAF name = \"x "
     "y\">\n</LEAF>\n</HIER>\n</PE>\n</DESIGN>\n",
     {"ERROR: LEAF \"x y\", attribute name: not a C identifier"}},
    {"two kinds with one name",
     "<DESIGN name = \"d\">\n" PE_P("p") "</DESIGN>\n",
     {"ERROR: LEAF \"p\", attribute name: also the name of PE \"p\""}},
    {"two channel functions with one name",
     "<DESIGN name = \"d\">\n<PE name = \"p\">\n<LEAF name = \"a\" cfiles = \"a.c\">\n"
     "<INTERFACE name = \"out\" send = \"xfer\"/>\n<INTERFACE name = \"in\" receive = \"xfer\"/>\n"
     "</LEAF>\n</PE>\n</DESIGN>\n",
     {"ERROR: INTERFACE \"in\", attribute receive: also the name of INTERFACE \"out\""}},
    {"a channel function named like an element",
     "<DESIGN name = \"d\">\n<PE name = \"p\">\n<LEAF name = \"a\" cfiles = \"a.c\">\n"
     "<INTERFACE blocking_read = \"p\"/>\n</LEAF>\n</PE>\n</DESIGN>\n",
     {"ERROR: INTERFACE 1 in LEAF \"a\", attribute blocking_read: also the name of PE \"p\""}},
    {"a channel function of the C library",
     "<DESIGN name = \"d\">\n<PE name = \"p\">\n<LEAF name = \"a\" cfiles = \"a.c\">\n"
     "<INTERFACE name = \"i\" send = \"send\"/>\n</LEAF>\n</PE>\n</DESIGN>\n",
     {"ERROR: INTERFACE \"i\", attribute send: reserved (a symbol of the C or math library)"}},
    {"a bus type that is no identifier",
     "<DESIGN name = \"d\">\n<BUS name = \"b\" category = \"BUS\" type = "
     "\"W-32\">\n</BUS>\n</DESIGN>\n",
     {"ERROR: BUS \"b\", attribute type: not a C identifier"}},
    {"a bus without category",
     "<DESIGN name = \"d\">\n<BUS name = \"b\" type = \"W32\">\n</BUS>\n</DESIGN>\n",
     {std::string(41, '*'), "DB Error: Bus category attribute missing.", std::string(41, '*'),
      "ERROR: BUS \"b\", attribute category: missing"}},
    {"a bus without type",
     "<DESIGN name = \"d\">\n<BUS name = \"b\" category = \"BUS\">\n</BUS>\n</DESIGN>\n",
     {"ERROR: BUS \"b\", attribute type: missing"}},
    {"address pairs that are not two names",
     "<DESIGN name = \"d\">\n<BUS name = \"b\" category = \"BUS\" type = \"W32\">\n<ADDRTABLE>\n"
     "<CHP2PENTRY name = \"c\" pair = \"a  b\"/>\n<CHP2PENTRY pair = \"a\"/>\n"
     "<CHFIFOENTRY name = \"f\"/>\n</ADDRTABLE>\n</BUS>\n</DESIGN>\n",
     {"ERROR: CHP2PENTRY \"c\", attribute pair: not two C identifiers with one blank between",
      "ERROR: CHP2PENTRY 2 in ADDRTABLE 1 in BUS \"b\", attribute pair: not two C identifiers with "
      "one blank between",
      "ERROR: CHFIFOENTRY \"f\", attribute pair: missing"}},
    {"memory entries and packet entries of the first tables",
     "<DESIGN name = \"d\">\n<BUS name = \"b\" category = \"BUS\" type = \"W32\">\n<ADDRTABLE>\n"
     "<MEMENTRY name = \"m-1\" lowaddr = \"010\" highaddr = \"0xffffffff\"/>\n"
     "<MEMENTRY name = \"m2\" lowaddr = \"4294967296\" highaddr = \"0xffffffff\"/>\n"
     "<MEMENTRY name = \"m3\" lowaddr = \"0x1FFFF\" highaddr = \"0xffffffff\"/>\n"
     "<MEMENTRY name = \"m4\" lowaddr = \"4294967295\" highaddr = \"0xffffffff\"/>\n"
     "<MEMENTRY name = \"m5\" highaddr = \"0xffffffff\"/>\n</ADDRTABLE>\n<PKTTABLE>\n"
     "<PKTENTRY chname = \"c.1\"/>\n<PKTENTRY chname = \"c2\" pktsizing = \"FIXED\" pktsize = "
     "\"64\"/>\n"
     "<PKTENTRY chname = \"c3\" pktsizing = \"COMPILE_TIME\"/>\n"
     "<PKTENTRY chname = \"c4\" pktsizing = \"COMPILE_TIME\" pktsize = \"-4\"/>\n"
     "<PKTENTRY chname = \"c5\" pktsizing = \"RUNTIME\"/>\n</PKTTABLE>\n</BUS>\n</DESIGN>\n",
     {"ERROR: MEMENTRY \"m-1\", attribute name: not a C identifier",
      "ERROR: MEMENTRY \"m-1\", attribute lowaddr: not a decimal or 0x constant below 2^32",
      "ERROR: MEMENTRY \"m2\", attribute lowaddr: not a decimal or 0x constant below 2^32",
      "ERROR: MEMENTRY \"m5\", attribute lowaddr: missing",
      "ERROR: PKTENTRY 1 in PKTTABLE 1 in BUS \"b\", attribute chname: not a C identifier",
      "ERROR: PKTENTRY 2 in PKTTABLE 1 in BUS \"b\", attribute pktsizing: not RUNTIME or "
      "COMPILE_TIME",
      "ERROR: PKTENTRY 3 in PKTTABLE 1 in BUS \"b\", attribute pktsize: missing (needed by "
      "COMPILE_TIME)",
      "ERROR: PKTENTRY 4 in PKTTABLE 1 in BUS \"b\", attribute pktsize: not a positive decimal "
      "number"}},
    {"FIFO addresses",
     "<DESIGN name = \"d\">\n<BUS name = \"b\" category = \"BUS\" type = \"W32\">\n<ADDRTABLE>\n"
     "<CHFIFOENTRY name = \"f\" pair = \"a b\" lowaddr = \"0x123456789\"/>\n"
     "<CHFIFOENTRY name = \"f\" pair = \"a b\" lowaddr = \"0xfffffff7\"/>\n"
     "<CHFIFOENTRY name = \"f\" pair = \"a b\" lowaddr = \"0xfffffff6\"/>\n"
     "<CHFIFOENTRY name = \"f\" pair = \"a b\" lowaddr = \"xyz\"/>\n"
     "<CHFIFOENTRY name = \"notafifo\" pair = \"a b\" lowaddr = \"xyz\"/>\n"
     "</ADDRTABLE>\n</BUS>\n"
     "<CHFIFO name = \"f\" fifo_size = \"16\" implementation = \"LOCAL\"/>\n</DESIGN>\n",
     {"ERROR: CHFIFOENTRY \"f\", attribute lowaddr: not a hexadecimal address of at most 8 digits",
      "ERROR: CHFIFOENTRY \"f\", attribute lowaddr: the FIFO's data would start past 0xffffffff",
      "ERROR: CHFIFOENTRY \"f\", attribute lowaddr: not a hexadecimal address of at most 8 "
      "digits"}},
    {"connections",
     "<DESIGN name = \"d\">\n<PE name = \"p\">\n</PE>\n<TX name = \"t\">\n</TX>\n" BUS_B
     "<CONN pe = \"p\" bus = \"b\"/>\n<CONN pe = \"t\" bus = \"b\"/>\n"
     "<CONN pe = \"q\" bus = \"c\"/>\n<CONN/>\n</DESIGN>\n",
     {"ERROR: CONN 3 in DESIGN \"d\", attribute pe: names no PE or transducer",
      "ERROR: CONN 3 in DESIGN \"d\", attribute bus: names no bus",
      "ERROR: CONN 4 in DESIGN \"d\", attribute pe: missing",
      "ERROR: CONN 4 in DESIGN \"d\", attribute bus: missing"}},
    {"routed point-to-point channels",
     "<DESIGN name = \"d\">\n<CHP2P name = \"c1\" proc1 = \"a\" routes = \"r\"/>\n"
     "<CHP2P name = \"c2\" proc1 = \"a\" proc2 = \"b\" routes = \"nowhere\"/>\n"
     "<CHP2P name = \"c3\"/>\n<ROUTE name = \"r\"/>\n</DESIGN>\n",
     {"ERROR: CHP2P \"c1\", attribute proc2: missing (needed on a route)",
      "ERROR: CHP2P \"c2\", attribute routes: names no route",
      "ERROR: CHP2P \"c1\", attribute proc1: names no process directly under a PE: a",
      // A route without buses stays inside one PE, which it names.
      "ERROR: ROUTE \"r\", attribute srcpe: missing (the route carries CHP2P \"c1\" and names no "
      "bus)",
      "ERROR: ROUTE \"r\", attribute destpe: missing (the route carries CHP2P \"c1\" and names no "
      "bus)"}},
    {"FIFO implementations and sizes",
     "<DESIGN name = \"d\">\n"
     "<CHFIFO name = \"f1\" fifo_size = \"16\" implementation = \"SHARED\"/>\n"
     "<CHFIFO name = \"f2\"/>\n"
     "<CHFIFO name = \"f3\" fifo_size = \"012\" implementation = \"TX\"/>\n"
     "<CHFIFO name = \"f4\" fifo_size = \"0\" implementation = \"TX\"/>\n"
     "<CHFIFO name = \"f5\" fifo_size = \"2147483648\" implementation = \"TX\"/>\n"
     "<CHFIFO name = \"f6\" fifo_size = \"9\" implementation = \"SM\"/>\n"
     "<CHFIFO name = \"f7\" fifo_size = \"10\" implementation = \"SM\"/>\n"
     "<CHFIFO name = \"f8\" fifo_size = \"2147483647\" implementation = \"LOCAL\"/>\n"
     "<CHFIFO name = \"f9\" fifo_size = \"9\" implementation = \"LOCAL\" route = \"nowhere\"/>\n"
     "</DESIGN>\n",
     {"ERROR: CHFIFO \"f1\", attribute implementation: not LOCAL, WRITER_PE, READER_PE, SM or TX",
      "ERROR: CHFIFO \"f2\", attribute implementation: missing",
      "ERROR: CHFIFO \"f2\", attribute fifo_size: missing",
      "ERROR: CHFIFO \"f3\", attribute fifo_size: not a decimal number from 1 to 2147483647",
      "ERROR: CHFIFO \"f4\", attribute fifo_size: not a decimal number from 1 to 2147483647",
      "ERROR: CHFIFO \"f5\", attribute fifo_size: not a decimal number from 1 to 2147483647",
      "ERROR: CHFIFO \"f6\", attribute fifo_size: below 10, the least an SM FIFO needs",
      "ERROR: CHFIFO \"f9\", attribute route: names no route",
      // A transducer FIFO reads its levels from the transducer of its route.
      "No tx on route. CHFIFO \"f3\"",
      "ERROR: CHFIFO \"f3\", attribute route: missing (a TX FIFO lies in the transducer of its "
      "route)",
      "No tx on route. CHFIFO \"f4\"",
      "ERROR: CHFIFO \"f4\", attribute route: missing (a TX FIFO lies in the transducer of its "
      "route)",
      "No tx on route. CHFIFO \"f5\"",
      "ERROR: CHFIFO \"f5\", attribute route: missing (a TX FIFO lies in the transducer of its "
      "route)"}},
    {"ends a routed FIFO needs",
     "<DESIGN name = \"d\">\n<ROUTE name = \"r\" busses = \"b\"/>\n"
     "<CHFIFO name = \"f1\" fifo_size = \"16\" implementation = \"WRITER_PE\" route = \"r\"/>\n"
     "<CHFIFO name = \"f2\" fifo_size = \"16\" implementation = \"READER_PE\" route = \"r\" "
     "writer_proc = \"w\" reader_proc = \"x\"/>\n"
     "<CHFIFO name = \"f3\" fifo_size = \"16\" implementation = \"TX\" route = \"r\" reader_proc = "
     "\"x\"/>\n"
     "<CHFIFO name = \"f4\" fifo_size = \"16\" implementation = \"TX\"/>\n"
     "<CHFIFO name = \"f5\" fifo_size = \"16\" implementation = \"LOCAL\" route = \"r\"/>\n"
     "</DESIGN>\n",
     {"ERROR: CHFIFO \"f1\", attribute writer_proc: missing (needed by a WRITER_PE FIFO on a "
      "route)",
      "ERROR: CHFIFO \"f1\", attribute reader_proc: missing (needed by a WRITER_PE FIFO on a "
      "route)",
      "ERROR: CHFIFO \"f1\", attribute fifo_manager: missing (needed by a WRITER_PE FIFO on a "
      "route)",
      "ERROR: CHFIFO \"f2\", attribute fifo_manager: missing (needed by a READER_PE FIFO on a "
      "route)",
      "ERROR: CHFIFO \"f3\", attribute writer_proc: missing (needed by a TX FIFO on a route)",
      "ERROR: ROUTE \"r\", attribute busses: names no bus b",
      "ERROR: CHFIFO \"f2\", attribute writer_proc: names no process directly under a PE: w",
      "ERROR: CHFIFO \"f2\", attribute reader_proc: names no process directly under a PE: x",
      "No tx on route. CHFIFO \"f3\"",
      "ERROR: CHFIFO \"f3\", attribute route: its route r names no transducer (a TX FIFO lies in "
      "one)",
      "ERROR: CHFIFO \"f3\", attribute reader_proc: names no process directly under a PE: x",
      "No tx on route. CHFIFO \"f4\"",
      "ERROR: CHFIFO \"f4\", attribute route: missing (a TX FIFO lies in the transducer of its "
      "route)",
      "ERROR: CHFIFO \"f5\", attribute route: a LOCAL FIFO's route names no bus, r names b"}},
    {"bus tables the bus class cannot use",
     "<DESIGN name = \"d\">\n<BUS name = \"b\" category = \"BUS\" type = \"W32\" parked_pe = "
     "\"nope\">\n"
     "<SYNCTABLE>\n</SYNCTABLE>\n<SYNCTABLE>\n</SYNCTABLE>\n<ARBITABLE policy = "
     "\"rr\">\n</ARBITABLE>\n"
     "</BUS>\n</DESIGN>\n",
     {"ERROR: BUS \"b\", attribute SYNCTABLE: more than one synchronisation table",
      "ERROR: ARBITABLE 1 in BUS \"b\", attribute policy: not FCFS, PRIO, PRIORITY, RR or ROUND ROBIN",
      "ERROR: BUS \"b\", attribute parked_pe: names no PE"}},
    {"synchronisation entries",
     "<DESIGN name = \"d\">\n<PE name = \"p\">\n<LEAF name = \"a\" cfiles = \"a.c\">\n</LEAF>\n"
     "<LEAF name = \"z\" cfiles = \"z.c\">\n</LEAF>\n</PE>\n"
     "<BUS name = \"b\" category = \"BUS\" type = \"W32\">\n<SYNCTABLE>\n"
     "<SYNCENTRY chname = \"c1\" resettor = \"nobody\"/>\n"
     "<SYNCENTRY initiator = \"a\" resettor = \"z\"/>\n"
     "<SYNCENTRY chname = \"c1 c-2\" initiator = \"a\" resettor = \"z\"/>\n"
     "<SYNCENTRY chname = \"c0 c2\" initiator = \"a\" resettor = \"z\"/>\n"
     "<SYNCENTRY chname = \"c2\" initiator = \"a\" resettor = \"z\"/>\n"
     "<SYNCENTRY chname = \"c3\" initiator = \"z\" resettor = \"a\"/>\n"
     "</SYNCTABLE>\n<ADDRTABLE>\n<CHP2PENTRY pair = \"z a\"/>\n</ADDRTABLE>\n</BUS>\n"
     "<BUS name = \"c\" category = \"BUS\" type = \"W32\">\n<SYNCTABLE>\n"
     "<SYNCENTRY chname = \"c4\" initiator = \"z\" resettor = \"a\"/>\n"
     "</SYNCTABLE>\n</BUS>\n</DESIGN>\n",
     {"ERROR: SYNCENTRY 1 in SYNCTABLE 1 in BUS \"b\", attribute initiator: missing",
      "ERROR: SYNCENTRY 1 in SYNCTABLE 1 in BUS \"b\", attribute resettor: names no process or "
      "transducer interface",
      "ERROR: SYNCENTRY 2 in SYNCTABLE 1 in BUS \"b\", attribute chname: missing",
      "ERROR: SYNCENTRY 3 in SYNCTABLE 1 in BUS \"b\", attribute chname: not C identifiers",
      "ERROR: SYNCENTRY 5 in SYNCTABLE 1 in BUS \"b\", attribute chname: gives the flag c2_a_z a "
      "second time",
      "ERROR: SYNCENTRY 1 in SYNCTABLE 1 in BUS \"c\", attribute initiator: the pair z a has no "
      "address on bus c"}},
    {"processes without C files, a PE on one bus twice",
     "<DESIGN name = \"d\">\n<PE name = \"p\">\n<LEAF name = \"a\">\n</LEAF>\n"
     "<LEAF name = \"fm\" category = \"FM\">\n</LEAF>\n</PE>\n" BUS_B
     "<CONN pe = \"p\" bus = \"b\"/>\n<CONN pe = \"p\" bus = \"b\"/>\n</DESIGN>\n",
     {"ERROR: CONN 2 in DESIGN \"d\", attribute bus: connects PE p to bus b a second time",
      "ERROR: LEAF \"a\", attribute cfiles: missing (a process needs its C files)",
      "ERROR: LEAF \"fm\", attribute category: a FIFO manager that manages no WRITER_PE or "
      "READER_PE FIFO"}},
    {"point-to-point ends across a bus",
     "<DESIGN name = \"d\">\n<PE name = \"p\">\n<LEAF name = \"a\" cfiles = \"a.c\">\n"
     "<INTERFACE name = \"out\" receive = \"wrong_kind\"/>\n</LEAF>\n"
     "<LEAF name = \"z\" cfiles = \"z.c\">\n</LEAF>\n<LEAF name = \"y\" cfiles = \"y.c\">\n"
     "</LEAF>\n</PE>\n<BUS name = \"b\" category = \"BUS\" type = \"W32\">\n<SYNCTABLE>\n"
     "<SYNCENTRY chname = \"c2\" initiator = \"a\" resettor = \"z\" type = \"BUSY\"/>\n"
     "</SYNCTABLE>\n<ADDRTABLE>\n<CHP2PENTRY pair = \"a z\"/>\n</ADDRTABLE>\n</BUS>\n"
     "<ROUTE name = \"r1\" busses = \"b\"/>\n<ROUTE name = \"r2\" busses = \"b\"/>\n"
     "<CHP2P name = \"c1\" proc1 = \"a\" proc2 = \"z\" interface1 = \"out\" routes = \"r1\"/>\n"
     "<CHP2P name = \"c2\" proc1 = \"y\" proc2 = \"a\" interface1 = \"yo\" routes = \"r2\"/>\n"
     "</DESIGN>\n",
     // c1: a has an interface "out" without send; its pair has an entry
     // but no way to synchronise. c2: y's interface is not declared, y and
     // a have no entry. The receiving ends name no interface, so their
     // functions could not be made. p connects to no bus.
     {"ERROR: CHP2P \"c1\", attribute routes: its route r1 uses bus b, to which PE p of a has no "
      "connection",
      "ERROR: CHP2P \"c1\", attribute routes: its route r1 uses bus b, to which PE p of z has no "
      "connection",
      "ERROR: CHP2P \"c2\", attribute interface1: names no INTERFACE of process y: yo",
      "ERROR: CHP2P \"c2\", attribute routes: its route r2 uses bus b, to which PE p of y has no "
      "connection",
      "ERROR: CHP2P \"c2\", attribute routes: its route r2 uses bus b, to which PE p of a has no "
      "connection",
      "ERROR: INTERFACE \"out\", attribute send: missing (needed by CHP2P \"c1\")",
      "ERROR: CHP2P \"c1\", attribute name: no packet size entry on bus b",
      "ERROR: CHP2P \"c1\", attribute routes: no synchronisation entry of type INTERRUPT or "
      "POLLING names it on bus b",
      "ERROR: CHP2P \"c2\", attribute name: no packet size entry on bus b",
      "ERROR: CHP2P \"c2\", attribute routes: no synchronisation entry of y and a on bus b",
      "ERROR: CHP2P \"c2\", attribute routes: its synchronisation entry on bus b has type BUSY, "
      "not INTERRUPT or POLLING",
      "ERROR: CHP2P \"c1\", attribute interface2: missing (it names the interface of the receive "
      "function)",
      "ERROR: CHP2P \"c2\", attribute interface2: missing (it names the interface of the receive "
      "function)"}},
    {"memory channels",
     "<DESIGN name = \"d\">\n<PE name = \"p\">\n<LEAF name = \"a\" cfiles = \"a.c\">\n"
     "<INTERFACE name = \"mem\" read = \"get\"/>\n</LEAF>\n</PE>\n"
     "<PE name = \"m\">\n<MEMORY name = \"store\" size = \"0x100\">\n</MEMORY>\n</PE>\n" BUS_B
     "<CONN pe = \"m\" bus = \"b\"/>\n<ROUTE name = \"r\" srcpe = \"p\" destpe = \"m\" busses = "
     "\"b\"/>\n"
     "<CHMEM name = \"m1\" proc1 = \"a\" interface1 = \"mem\" memory = \"store\" type = \"RW\" "
     "routes = \"r\"/>\n"
     "<CHMEM name = \"m2\" proc1 = \"a\" interface1 = \"mem\" memory = \"none\" type = \"RX\" "
     "routes = \"r\"/>\n"
     "<CHMEM name = \"m3\" proc1 = \"nobody\" routes = \"r\"/>\n</DESIGN>\n",
     // The size 0x100 is taken as 256.
     {"ERROR: CHMEM \"m1\", attribute routes: its route r uses bus b, to which PE p of a has no "
      "connection",
      "ERROR: CHMEM \"m2\", attribute routes: its route r uses bus b, to which PE p of a has no "
      "connection",
      "ERROR: INTERFACE \"mem\", attribute write: missing (needed by CHMEM \"m1\")",
      "ERROR: CHMEM \"m1\", attribute memory: no memory entry on bus b",
      "ERROR: CHMEM \"m1\", attribute name: no packet size entry on bus b",
      "ERROR: CHMEM \"m2\", attribute type: not RW, RD or WR",
      "ERROR: CHMEM \"m2\", attribute memory: names no memory",
      "ERROR: CHMEM \"m3\", attribute proc1: names no process directly under a PE"}},
    {"a memory window holding a pair's address, two C files of one process with one base name",
     "<DESIGN name = \"d\">\n<PE name = \"p\">\n<LEAF name = \"a\" cfiles = \"src/main.c\">\n"
     "</LEAF>\n<LEAF name = \"z\" cfiles = \"z.c src/z.c\">\n</LEAF>\n</PE>\n"
     "<BUS name = \"b\" category = \"BUS\" type = \"W32\">\n<ADDRTABLE>\n"
     "<CHP2PENTRY pair = \"a z\"/>\n<MEMENTRY name = \"m\" lowaddr = \"0x0\" highaddr = "
     "\"0xffff\"/>\n"
     "<MEMENTRY name = \"n\" lowaddr = \"0x10000\" highaddr = \"0x1ffff\"/>\n"
     "</ADDRTABLE>\n</BUS>\n</DESIGN>\n",
     {"ERROR: MEMENTRY \"m\", attribute lowaddr: the window 0x0..0xffff on bus b holds the address "
      "10 of the pair a z",
      "ERROR: LEAF \"z\", attribute cfiles: the files z.c and src/z.c have the same base name z, "
      "so they would compile to one object"}},
    {"a timed model with a process inside a HIER",
     "<DESIGN name = \"d\">\n<PE name = \"p\">\n<HIER name = \"h\">\n<LEAF name = "
     "\"deep\">\n</LEAF>\n"
     "</HIER>\n</PE>\n</DESIGN>\n",
     {"ERROR: LEAF \"deep\", attribute name: a process inside a HIER cannot be in a timed model"},
     true},
    {"the same design, functional",
     "<DESIGN name = \"d\">\n<PE name = \"p\">\n<HIER name = \"h\">\n<LEAF name = "
     "\"deep\">\n</LEAF>\n"
     "</HIER>\n</PE>\n</DESIGN>\n",
     {}},
};

// Runs the whole table. Each row goes through parsing and check_design alone, with no component
// database, so the rules about bus model files have a test of their own further down.
TEST(Validation, EachRuleGivesItsLine) {
  for (const Case& c : kCases) {
    // A new design for each row. The pass may rewrite attributes, as it does with memory sizes, so
    // a design shared between rows would carry changes from one to the next.
    auto design = read_design(c.design);
    // A copy that may be changed: lines starting with " on line " get a fixed text in place of the
    // number before the comparison. The number is a source line of the program and moves with
    // edits that have nothing to do with the rules.
    Lines lines = dorvik::check_design(design.get(), c.timed);
    // The number of an assertion's line is the generator's own.
    for (std::string& line : lines)
      if (line.rfind(" on line ", 0) == 0) line = " on line @LINE@";
    // Compares the lists as a whole, so an extra line, a missing one or a changed order fails the
    // row. The loop goes on after a failure, and c.what names the row.
    EXPECT_EQ(lines, c.lines) << c.what;
  }
}

// Guards against rules that are too strict: a full design has to pass without a single line, both
// as a functional and as a timed model. Another file is added by its name in the list.
TEST(Validation, TheTestDesignsPass) {
  for (const char* file : {"soc.vyt"}) {
    std::ifstream in(std::string(DORVIK_TEST_DATA) + "/" + file);
    std::stringstream text;
    // Copies the file in one step with its line breaks and blanks unchanged, so the parser gets
    // the text as it is stored.
    text << in.rdbuf();
    auto design = read_design(text.str());
    EXPECT_EQ(dorvik::check_design(design.get(), false), Lines{}) << file;
    // Checks the same object again. The first pass may have replaced memory sizes by decimal text,
    // and that text has to be valid input for the second.
    EXPECT_EQ(dorvik::check_design(design.get(), true), Lines{}) << file;
  }
}

// Memory sizes as the design API writes them: decimal (leading zeros read
// as decimal, as the API reads them) or "0x" hexadecimal, below 2^32. The
// pass leaves each valid size as plain decimal text for the emitters.
TEST(Validation, MemorySizesAreTakenAsTheDesignApiWritesThem) {
  // The rows hold the limits and the forms a lenient number reader would let through. 0xffffffff
  // is 4294967295, the largest size taken; 4294967296 is 2^32 and refused in both notations. "010"
  // gives 10 and not 8, so a leading zero does not mean octal. " 1", "-1" and "0x-1" are refused,
  // although strtoul accepts leading blanks and a sign. "0x" has no digits, and "64K" and "1.5"
  // have characters after the number.
  const struct {
    // The attribute text as it stands in the design, inserted between the quotes without any
    // change.
    const char* size;
    // For a valid size, the text the design holds after the pass, not the number: "0X1f" must
    // become "31".
    const char* taken;  // NULL: refused
  } kSizes[] = {{"1024", "1024"},   {"0x400", "1024"},     {"0X1f", "31"},
                {"010", "10"},      {"0", "0"},            {"0xffffffff", "4294967295"},
                {"4294967295", "4294967295"}, {"4294967296", nullptr}, {"0x100000000", nullptr},
                {"1.5", nullptr},   {"0x", nullptr},       {" 1", nullptr},
                {"-1", nullptr},    {"0x-1", nullptr},     {"64K", nullptr}};
  for (const auto& c : kSizes) {
    // The smallest design with a memory: one PE with that memory and nothing else, so no other
    // rule can add a line.
    auto design = read_design(std::string("<DESIGN name = \"d\">\n<PE name = \"p\">\n"
                                          "<MEMORY name = \"m\" size = \"") +
                              c.size + "\">\n</MEMORY>\n</PE>\n</DESIGN>\n");
    // The call has two results used below: the returned lines, and the size it rewrites inside the
    // design. It therefore has to come before get_size is read.
    const Lines lines = dorvik::check_design(design.get(), false);
    // Separates the two kinds of row. For a refused size just the line is checked, and nothing is
    // said about the text the design keeps.
    if (c.taken != nullptr) {
      EXPECT_EQ(lines, Lines{}) << c.size;
      // Reads the attribute back through the design, at index 0 for the one PE and its one memory.
      // For "0x400" the text is now "1024", which shows that the pass stored the converted value
      // and did not merely accept the input. EXPECT_STREQ compares characters; EXPECT_EQ on two
      // char pointers would compare addresses.
      EXPECT_STREQ(design->get_pe_idx(0)->get_memory_idx(0)->get_size(), c.taken) << c.size;
    } else {
      // The list has exactly one element, so a refused size is reported once and leads to no
      // further lines. The message is the same for a wrong form and for a value that is too large.
      EXPECT_EQ(lines, Lines{"ERROR: MEMORY \"m\", attribute size: not a decimal or 0x number of "
                             "bytes below 2^32"})
          << c.size;
    }
  }
}

// Five buses of one category that differ in type, each for one outcome. b1 and b5 share W32, whose
// model is complete. The model of b2 lacks data_bus_width, which each model needs, that of b3
// lacks default_master, which a timed model needs, and the type of b4 is not in the database at
// all.
const char* kBusModels =
    "<DESIGN name = \"d\">\n"
    "<BUS name = \"b1\" category = \"BUS\" type = \"W32\">\n</BUS>\n"
    "<BUS name = \"b2\" category = \"BUS\" type = \"NOWIDTH\">\n</BUS>\n"
    "<BUS name = \"b3\" category = \"BUS\" type = \"NODEFAULT\">\n</BUS>\n"
    "<BUS name = \"b4\" category = \"BUS\" type = \"ABSENT\">\n</BUS>\n"
    "<BUS name = \"b5\" category = \"BUS\" type = \"W32\">\n</BUS>\n"
    "</DESIGN>\n";

// Follows the bus models from the database to their buses, once for each kind of model: load reads
// the database, read_all finds and checks the model of each bus, and model_of then gives the
// result for one bus. The order of the three calls is needed, since each works on what the one
// before it stored in `models`.
TEST(Validation, BusModelsAreFoundReadOnceAndChecked) {
  // The same path is used to load the database and to build the expected messages, because the
  // lines name the model file with its full path.
  const std::string db = std::string(DORVIK_TEST_DATA) + "/db";
  // Parsed once and used for both rounds. The bus pointers are taken again in each round, together
  // with the models that belong to it.
  auto design = read_design(kBusModels);
  for (bool timed : {false, true}) {
    // New in each round, so the timed round reads the files again and does not start from models
    // found under the rules of the functional one.
    dorvik::BusModels models;
    // Fatal, since without a loaded database the lines below would all differ for one and the same
    // reason. It ends the test, including the round that has not run yet.
    ASSERT_TRUE(models.load(db + "/kiv.qob"));
    // Empty at the start of each round and filled by read_all, which takes it by reference and
    // returns the number of problems separately.
    Lines lines;
    // The lines of the functional model: b2 and b4. b3 is left out here because its missing
    // default_master does no harm without timing.
    Lines expected = {"ERROR: bus model file \"" + db +
                          "/comm/bus/nowidth/estimation.qob\" of BUS \"b2\", attribute "
                          "data_bus_width: missing",
                      "ERROR: BUS \"b4\", attribute type: the component database has no bus "
                      "model of category BUS and type ABSENT"};
    // The line of b3 goes between those of b2 and b4, at position 1, because problems are reported
    // in the order of the buses in the design. The timed list therefore has three entries, and the
    // functional one has two.
    if (timed)
      expected.insert(expected.begin() + 1,
                      "ERROR: bus model file \"" + db +
                          "/comm/bus/nodefault/estimation.qob\" of BUS \"b3\", attribute "
                          "default_master: missing");
    // One problem per bus, one line each.
    EXPECT_EQ(models.read_all(design.get(), timed, lines), static_cast<int>(expected.size()));
    // Checked in addition to the count, which could be right while a line names the wrong bus or
    // attribute.
    EXPECT_EQ(lines, expected);
    // Indexes start at 0, so 0 is b1 and 4 is b5, the two buses of type W32. They stand at both
    // ends of the design, with the faulty ones between them.
    vyt::bus* b1 = design->get_bus_idx(0);
    vyt::bus* b5 = design->get_bus_idx(4);
    // The width comes from the model file, as the design text gives none. It also shows that
    // problems with other buses do not keep the model of a good bus from being used.
    EXPECT_STREQ(models.model_of(b1)->get_data_bus_width(), "32");
    // Compares pointers, not contents: two buses of the same category and type share one model
    // object. Two equal copies would fail here, as they would mean that the file was read for each
    // bus.
    EXPECT_EQ(models.model_of(b1), models.model_of(b5));
  }
}

// Covers the case in which validation cannot go on. The design is valid on its own, so the path
// that leads to no database is the sole reason for the program to end.
TEST(Validation, DatabaseThatDoesNotLoadEndsTheRun) {
  auto design = read_design("<DESIGN name = \"d\">\n</DESIGN>\n");
  // Left empty and handed to validate, which does the loading itself. The test above calls load
  // directly instead and gets the failure as a return value.
  dorvik::BusModels models;
  // Set before EXPECT_EXIT, so the child process in which the statement runs inherits it. The last
  // argument replaces a value that is already there. The variable stays set for later tests in the
  // same process.
  setenv("KIV_SYSTEMC", "/usr", 1);
  // EXPECT_EXIT runs the statement in a child process and matches the pattern against its stderr
  // alone, so stdout is redirected there first. The inner parentheses make the two calls one macro
  // argument. The anchors ^ and $ hold the output to this one line, and the exit status has to be
  // 1. If validate returned, the test would fail because the child did not exit.
  EXPECT_EXIT((kiv_test::stdout_to_stderr(),
               dorvik::validate(design.get(), false, "/nonexistent/kiv.qob", models)),
              testing::ExitedWithCode(1), "^Fail to load KIV DB :: /nonexistent/kiv.qob\n$");
}

}  // namespace
