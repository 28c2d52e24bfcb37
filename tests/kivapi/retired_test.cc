// Deleted element objects stay allocated and detached until their design is
// destroyed; under the sanitizer build the destruction must free each one
// exactly once.
#include <gtest/gtest.h>

#include "bus.h"
#include "chp2p.h"
#include "interface.h"
#include "kiv_ds_api.h"
#include "pe.h"
#include "port.h"
#include "proc.h"
#include "retired.h"
#include "route.h"
#include "scratch_dir.h"
#include "tx.h"

namespace {

class Retired : public kiv_test::ScratchHome {
 protected:
  // The design API takes char*, while the tests pass literals; the callee may only read them.
  static char* s(const char* text) { return const_cast<char*>(text); }
};

TEST_F(Retired, DeletedElementsStayDetachedUntilTheDesignGoes) {
  // Declared outside the block so that the addresses outlive the design. After the block they
  // point to freed objects and may only be passed to is_detached, which takes the bare address,
  // never dereferenced.
  pe* cpu = nullptr;
  proc* worker = nullptr;
  interface* face = nullptr;
  port* cpu_port = nullptr;
  bus* b1 = nullptr;
  tx* bridge = nullptr;
  chp2p* channel = nullptr;
  {
    // Destroyed at the end of the inner block, which is when the deleted elements are freed.
    design d;
    ASSERT_EQ(d.addPE(s("cpu"), s("PROCESSOR"), s("SOFTCPU"), false), 0);
    ASSERT_EQ(d.addPE(s("dsp"), s("PROCESSOR"), s("SOFTCPU"), false), 0);
    cpu = d.getPE(s("cpu"));
    ASSERT_EQ(cpu->addProc(s("w")), 0);
    ASSERT_EQ(d.getPE(s("dsp"))->addProc(s("r")), 0);
    worker = cpu->getProc(s("w"));
    ASSERT_EQ(worker->addInterface(s("out_if"), s("Send")), 0);
    face = worker->getInterface(s("out_if"));
    ASSERT_EQ(cpu->addPort(s("cpu_m")), 0);
    cpu_port = cpu->getPort(s("cpu_m"));
    ASSERT_EQ(d.addBus(s("b1"), s("AMBA"), s("AHB")), 0);
    b1 = d.getBus(s("b1"));
    ASSERT_EQ(d.addTX(s("T"), 2), 0);
    bridge = d.getTX(s("T"));
    ASSERT_EQ(d.addChp2p(s("c"), s("cpu"), s("w"), s("dsp"), s("r"), s(KIV_UNIDIRECTIONAL)), 0);
    channel = d.getChp2p(s("c"));

    // Deleted before its sending PE, so that the channel's own deletion is what detaches it.
    ASSERT_EQ(d.delCh(s("c")), 0);
    EXPECT_TRUE(retired::is_detached(channel));
    // The process, its interface and the port get no delete call of their own: deleting the PE has
    // to detach them with it, as the loop below checks.
    ASSERT_EQ(d.delPE(s("cpu")), 0);
    ASSERT_EQ(d.delBus(s("b1")), 0);
    ASSERT_EQ(d.delTX(s("T")), 0);
    for (const void* gone : {static_cast<const void*>(cpu), static_cast<const void*>(worker),
                             static_cast<const void*>(face), static_cast<const void*>(cpu_port),
                             static_cast<const void*>(b1), static_cast<const void*>(bridge)}) {
      EXPECT_TRUE(retired::is_detached(gone));
    }
    // The counterpart: an element still in the design is not detached.
    EXPECT_FALSE(retired::is_detached(d.getPE(s("dsp"))));
    // The object is still there to be read, though no longer the design's.
    EXPECT_EQ(d.getPE(s("cpu")), nullptr);
    EXPECT_EQ(cpu->getProcList()->kivListSize(), 0);
  }
  // The design freed them and forgot them.
  EXPECT_FALSE(retired::is_detached(cpu));
  EXPECT_FALSE(retired::is_detached(channel));
}

TEST_F(Retired, RetiredDesignKeepsItsObjectsDetached) {
  // Made with new and never deleted here: retire() detaches the design but keeps it in memory, so
  // d can still be called afterwards.
  design* d = new design;
  ASSERT_EQ(d->addPE(s("cpu"), s("PROCESSOR"), s("SOFTCPU"), false), 0);
  pe* cpu = d->getPE(s("cpu"));
  // The list is fetched before retire() because it must be detached as an object of its own,
  // besides the PE in it.
  kivList<pe>* pes = d->getPEList();
  d->retire();
  EXPECT_TRUE(retired::is_detached(d));
  EXPECT_TRUE(retired::is_detached(cpu));
  EXPECT_TRUE(retired::is_detached(pes));
  EXPECT_EQ(d_ptr, nullptr);
  d->retire();  // a second time changes nothing
  EXPECT_TRUE(retired::is_detached(cpu));
}

TEST_F(Retired, RouteDeletedByNameIsBuriedOnce) {
  route* deleted = nullptr;
  route* unset = nullptr;
  {
    // Each call names elements made by the calls before it: processes need their PE, connections a
    // port and the bus, and the routes both PEs and b1.
    design d;
    ASSERT_EQ(d.addPE(s("cpu"), s("PROCESSOR"), s("SOFTCPU"), false), 0);
    ASSERT_EQ(d.addPE(s("dsp"), s("PROCESSOR"), s("SOFTCPU"), false), 0);
    ASSERT_EQ(d.getPE(s("cpu"))->addProc(s("w")), 0);
    ASSERT_EQ(d.getPE(s("dsp"))->addProc(s("r")), 0);
    ASSERT_EQ(d.addBus(s("b1"), s("AMBA"), s("AHB")), 0);
    ASSERT_EQ(d.getPE(s("cpu"))->addPort(s("cpu_m")), 0);
    ASSERT_EQ(d.addConn(s("cpu"), s("cpu_m"), s("M"), s("b1")), 0);
    ASSERT_EQ(d.getPE(s("dsp"))->addPort(s("dsp_s")), 0);
    ASSERT_EQ(d.addConn(s("dsp"), s("dsp_s"), s("S"), s("b1")), 0);
    ASSERT_EQ(d.addChp2p(s("c"), s("cpu"), s("w"), s("dsp"), s("r"), s(KIV_UNIDIRECTIONAL)), 0);
    for (const char* name : {"r1", "r2"}) {
      kivList<char> buses;
      buses.append(s("b1"));
      ASSERT_EQ(d.addRoute(s(name), s("cpu"), s("dsp"), &buses, nullptr), 0);
    }
    kivList<char> both;
    both.append(s("r1"));
    both.append(s("r2"));
    // Both routes hang on the channel, so r1 is in use when delRoute is called on it below.
    ASSERT_EQ(d.setChp2pRoute(s("c"), &both), 0);
    deleted = d.getRoute(s("r1"));
    unset = d.getRoute(s("r2"));

    // Deleted by name (off its channel first): detached like any deleted
    // element. Taken off its channel: kept, still usable.
    ASSERT_EQ(d.delRoute(s("r1")), 0);
    EXPECT_TRUE(retired::is_detached(deleted));
    // Only r2 is left on the channel. It leaves the design's routes, so getRoute no longer finds
    // it, but it is not detached like a deleted one.
    ASSERT_EQ(d.unset_chp2p_route(s("c")), 0);
    EXPECT_EQ(d.getRoute(s("r2")), nullptr);
    EXPECT_FALSE(retired::is_detached(unset));
    // Read inside the block, while the design still exists.
    EXPECT_STREQ(unset->get_route_name(), "r2");
  }
  // The design freed the deleted route once and forgot it.
  EXPECT_FALSE(retired::is_detached(deleted));
}

}  // namespace
