// The route id map: neighbours of every node of a routed channel, the bus of
// every transducer interface with requests, and which entry wins.
#include <gtest/gtest.h>

#include <string>

#include "design_text.h"
#include "generator.h"

namespace {

using dorvik::RouteIdMap;
using kiv_test::design_of;

// p1 -> b1 -> t -> b2 -> p2 on route r; t also has an interface without
// requests on b1, which is no node.
const char* kTransducer = R"(
<TX name = "t">
	<TXIF name = "t_idle" bus = "b1">
	</TXIF>
	<TXIF name = "t_b1" bus = "b1">
		<TXREQ name = "q1">
		</TXREQ>
	</TXIF>
	<TXIF name = "t_b2" bus = "b2">
		<TXREQ name = "q2">
		</TXREQ>
	</TXIF>
</TX>
<ROUTE name = "r" busses = "b1 b2" txs = "t"/>
)";

// Runs init_routes on the design parsed from body and hands back the map it filled. The capture of
// standard output is ended and read even when printed is null, since gtest allows one such capture
// at a time and the next test's would abort.
RouteIdMap routes_of(const std::string& body, std::string* printed = nullptr) {
  auto design = design_of(body);
  generator gen;
  RouteIdMap ids;
  testing::internal::CaptureStdout();
  gen.init_routes(design.get(), ids);
  const std::string out = testing::internal::GetCapturedStdout();
  if (printed != nullptr) *printed = out;
  return ids;
}

TEST(RouteMap, ChannelOverATransducerGivesExactlyItsTenEntries) {
  const RouteIdMap ids = routes_of(std::string(kTransducer) +
                                   R"(<CHP2P name = "c" proc1 = "p1" proc2 = "p2" routes = "r"/>)");
  // Nodes in route order are p1, t_b1, t_b2, p2: a PREV and a NEXT for each make 8 entries. The
  // last 2 are keyed by interface alone and give its bus. t_idle has no TXREQ, so it adds neither
  // kind.
  const RouteIdMap expected = {
      {"r=p1_PREV", "none"}, {"r=t_b1_PREV", "p1"}, {"r=t_b2_PREV", "t_b1"}, {"r=p2_PREV", "t_b2"},
      {"r=p2_NEXT", "none"}, {"r=t_b2_NEXT", "p2"}, {"r=t_b1_NEXT", "t_b2"}, {"r=p1_NEXT", "t_b1"},
      {"t_b1", "b1"},        {"t_b2", "b2"}};
  EXPECT_EQ(ids, expected);
  // The third argument picks NEXT when true and PREV when false; with the last one true the bus is
  // looked up and the route may be null.
  EXPECT_STREQ(generator::get_ids("r", "t_b1", true, ids, false), "t_b2");
  EXPECT_STREQ(generator::get_ids("r", "t_b1", false, ids, false), "p1");
  EXPECT_STREQ(generator::get_ids(nullptr, "t_b2", false, ids, true), "b2");
  // A key absent from the map gives a null pointer, not the text none that marks an end of the
  // route.
  EXPECT_EQ(generator::get_ids("r", "elsewhere", true, ids, false), nullptr);
  EXPECT_EQ(generator::get_ids(nullptr, "t_idle", false, ids, true), nullptr);
}

TEST(RouteMap, FirstChannelOnARouteWins) {
  const RouteIdMap ids = routes_of(R"(
<CHP2P name = "c1" proc1 = "a" proc2 = "b" routes = "r"/>
<CHP2P name = "c2" proc1 = "b" proc2 = "a" routes = "r"/>
<ROUTE name = "r" busses = "x" txs = "none_such"/>
)");
  // c2 runs the same route backwards, onto the same 4 keys; had it overwritten them, r=a_PREV
  // would be b.
  EXPECT_EQ(ids.at("r=a_PREV"), "none");
  EXPECT_EQ(ids.at("r=a_NEXT"), "b");
  EXPECT_EQ(ids.at("r=b_PREV"), "a");
  EXPECT_EQ(ids.at("r=b_NEXT"), "none");
  EXPECT_EQ(ids.size(), 4u);
}

TEST(RouteMap, FifoEndsFollowTheImplementation) {
  const RouteIdMap ids = routes_of(std::string(kTransducer) + R"(
<CHFIFO name = "fw" writer_proc = "w" reader_proc = "rd" fifo_manager = "fm" route = "r" implementation = "WRITER_PE"/>
<CHFIFO name = "fl" writer_proc = "lw" reader_proc = "lr" route = "r" implementation = "LOCAL"/>
<CHFIFO name = "fn" writer_proc = "nw" reader_proc = "nr" implementation = "SM"/>
<ROUTE name = "r2" busses = "b1" txs = "t"/>
<CHFIFO name = "fr" writer_proc = "w2" reader_proc = "rd2" fifo_manager = "fm2" route = "r2" implementation = "READER_PE"/>
)");
  // WRITER_PE: manager first, reader last; READER_PE: writer first, manager
  // last; LOCAL and routeless FIFOs add nothing.
  EXPECT_EQ(ids.at("r=fm_PREV"), "none");
  EXPECT_EQ(ids.at("r=fm_NEXT"), "t_b1");
  EXPECT_EQ(ids.at("r=rd_PREV"), "t_b2");
  EXPECT_EQ(ids.at("r2=w2_NEXT"), "t_b1");
  EXPECT_EQ(ids.at("r2=fm2_PREV"), "t_b1");
  EXPECT_EQ(ids.count("r=w_PREV"), 0u);
  EXPECT_EQ(ids.count("r=lw_PREV"), 0u);
  EXPECT_EQ(ids.count("r=nw_NEXT"), 0u);
  // r gives 8 (fm, t_b1, t_b2, rd), r2 gives 6 (w2, t_b1, fm2, as b2 is not on it) and the buses
  // of t_b1 and t_b2 give 2, however many routes cross them.
  EXPECT_EQ(ids.size(), 8u + 6u + 2u);
}

TEST(RouteMap, RouteWithoutTransducersIsReportedPerChannel) {
  std::string printed;
  const RouteIdMap ids = routes_of(R"(
<CHP2P name = "c1" proc1 = "a" proc2 = "b" routes = "r"/>
<CHP2P name = "c2" proc1 = "x" proc2 = "y" routes = "r"/>
<ROUTE name = "r" busses = "b1 b2"/>
<ROUTE name = "nobus" txs = "t"/>
<CHP2P name = "c3" proc1 = "u" proc2 = "v" routes = "nobus"/>
<CHP2P name = "c4" proc1 = "u" proc2 = "v" routes = "missing"/>
<CHP2P name = "c5" proc1 = "u" proc2 = "v"/>
)",
                                   &printed);
  // One line each for c1 and c2. The route of c3 does list a transducer, though no bus, and c4 and
  // c5 have no route to look at.
  EXPECT_EQ(printed, "no transducers in route:r\nno transducers in route:r\n");
  EXPECT_EQ(ids.at("r=a_NEXT"), "b");
  EXPECT_EQ(ids.at("r=x_NEXT"), "y");
  EXPECT_EQ(ids.at("nobus=u_NEXT"), "v");
  // c1, c2 and c3 give 4 entries each, their ends linked directly; c4 and c5 add none.
  EXPECT_EQ(ids.size(), 12u);
}

}  // namespace
