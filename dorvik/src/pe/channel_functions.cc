/*
 * Prints the C functions through which a process sends, receives, reads and writes over its
 * channels, and checks beforehand that a design holds what those functions need. For one leaf,
 * emit_for_leaf collects the facts of each channel end in an End, lets fill_route derive bus, peer
 * and type, and hands it to the emitters, which print the packet loop with synchronisation, bus
 * call and timing. Memory channels follow in one separate pass. check_channel_functions repeats
 * the same lookups and adds a line for what is missing; it belongs before the emitters, which take
 * a function name and a usable synchronisation entry for granted.
 */
#include "channel_functions.h"

#include <cstdlib>
#include <iostream>
#include <set>

#include "diagnostics.h"
#include "rtos/rtos_settings.h"
#include "utils.h"

namespace dorvik {

namespace {

// The first bus of that name, or null. role_of and has_packet_size accept the null, so a lookup
// that found nothing can be passed straight on to them.
vyt::bus* bus_named(vyt::design* des, const std::string& name) {
  for (int b = 0; vyt::bus* bus = des->get_bus_idx(b); ++b)
    if (generator::equal(bus->get_name(), name.c_str())) return bus;
  return nullptr;
}

// The first route of that name wins; null means that no route has it. emit_for_leaf then skips the
// channel, while the memory channel code treats it as a route that leaves its PE.
vyt::route* route_named(vyt::design* des, const char* name) {
  for (int r = 0; vyt::route* route = des->get_route_idx(r); ++r)
    if (generator::equal(route->get_name(), name)) return route;
  return nullptr;
}

// Looks through the memories of every PE in order, so a name used in two PEs stands for the memory
// of the earlier one.
vyt::memory* memory_named(vyt::design* des, const char* name) {
  for (int p = 0; vyt::pe* pe = des->get_pe_idx(p); ++p)
    for (int m = 0; vyt::memory* mem = pe->get_memory_idx(m); ++m)
      if (generator::equal(mem->get_name(), name)) return mem;
  return nullptr;
}

}  // namespace

// The role of `self` towards `peer` in the synchronisation entries of the
// bus: " UBC_INITIATOR", " UBC_RESETTER", or "0" without an entry.
std::string role_of(vyt::bus* bus, const std::string& self, const std::string& peer) {
  // Goes through all synchronisation tables of the bus, unlike the channel name lookups below,
  // which read only the first one. A null bus ends the loop at once and gives "0".
  for (int t = 0; bus != nullptr && bus->get_synctable_idx(t) != nullptr; ++t) {
    vyt::synctable* table = bus->get_synctable_idx(t);
    for (int e = 0; vyt::syncentry* entry = table->get_syncentry_idx(e); ++e) {
      // The first entry that joins the two names, in either direction, decides. The leading space
      // belongs to the returned value: callers compare against " UBC_INITIATOR" with it, so it
      // must be changed in all places or in none.
      if (generator::equal(entry->get_initiator(), self.c_str()) &&
          generator::equal(entry->get_resettor(), peer.c_str()))
        return " UBC_INITIATOR";
      if (generator::equal(entry->get_resettor(), self.c_str()) &&
          generator::equal(entry->get_initiator(), peer.c_str()))
        return " UBC_RESETTER";
    }
  }
  // "0" is also printed as it stands as the role argument of the generated bus call, so it has to
  // remain a valid C++ expression.
  return "0";
}

// Only the first packet table of the bus is read. The generated loop names a constant made of bus
// and channel (BUS_CHANNEL_PKTSIZE), and this is how the check finds out whether the channel has
// an entry for it.
bool has_packet_size(vyt::bus* bus, const char* channel) {
  vyt::pkttable* table = bus == nullptr ? nullptr : bus->get_pkttable_idx(0);
  for (int e = 0; table != nullptr && table->get_pktentry_idx(e) != nullptr; ++e)
    if (generator::equal(table->get_pktentry_idx(e)->get_chname(), channel)) return true;
  return false;
}

// Empty when the channel can be synchronised, else the reason why not. It asks the same two
// questions as emit_synchronisation, so an empty answer here means that the emitter finds a branch
// to print. The bus must not be null.
std::string sync_type_problem(generator& gen, vyt::bus* bus, const char* channel) {
  if (gen.interrupt_channel(bus->get_name(), channel) || gen.polling_channel(bus->get_name(), channel))
    return "";
  vyt::synctable* table = bus->get_synctable_idx(0);
  // Reached only when neither kind was accepted; the loop merely chooses between two wordings, one
  // for an entry of another type and one for no entry at all.
  for (int e = 0; table != nullptr && table->get_syncentry_idx(e) != nullptr; ++e) {
    vyt::syncentry* entry = table->get_syncentry_idx(e);
    if (generator::equal(entry->get_chname(), channel))
      return std::string("its synchronisation entry on bus ") + bus->get_name() + " has type " +
             (entry->get_type() != nullptr ? entry->get_type() : "(none)") +
             ", not INTERRUPT or POLLING";
  }
  return std::string("no synchronisation entry of type INTERRUPT or POLLING names it on bus ") +
         bus->get_name();
}

namespace {

// The function name an end gets: the attribute of the leaf's interface
// named `interface_name`; the interface name itself when the leaf has no
// such interface; NULL when the interface lacks the attribute.
const char* function_name(vyt::leaf* leaf, const char* interface_name,
                          char* (vyt::interface::*attribute)()) {
  // The attribute comes as a pointer to a member function, so one search serves send, receive,
  // read and write. Because a leaf without the interface falls back to the interface's name, null
  // has the single meaning "interface present, attribute missing", which is what the check
  // reports.
  for (int i = 0; vyt::interface* itf = leaf->get_interface_idx(i); ++i)
    if (generator::equal(itf->get_name(), interface_name)) return (itf->*attribute)();
  return interface_name;
}

// The line of a missing function name: the interface, its attribute and
// the channel that needs it.
void missing_function(std::vector<std::string>& lines, const char* interface_name,
                      const char* attribute, const std::string& channel) {
  lines.push_back(problem_line(element_label("INTERFACE", interface_name), attribute,
                               "missing (needed by " + channel + ")"));
}

}  // namespace

// The processor PE with an RTOS that holds the process directly, or null. An untimed model gets
// null because the loop condition fails at once. The search goes on after a match, so the last
// matching PE is returned.
vyt::pe* rtos_pe_of(generator& gen, const char* proc, bool timed) {
  vyt::pe* found = nullptr;
  for (int i = 0; timed && gen.mydesign->get_pe_idx(i) != nullptr; ++i) {
    vyt::pe* pe = gen.mydesign->get_pe_idx(i);
    if (!generator::is_processor(pe) || pe->get_rtos_idx(0) == nullptr) continue;
    for (int l = 0; vyt::leaf* leaf = pe->get_leaf_idx(l); ++l)
      if (generator::equal(leaf->get_name(), proc)) found = pe;
  }
  return found;
}


ChannelFunctions::ChannelFunctions(generator& gen, vyt::design* des, const NameList& mem_names,
                                   const RouteIdMap& ids, bool timed)
    : gen_(gen), des_(des), mem_names_(mem_names), ids_(ids), timed_(timed) {
  // Gathers the routes named by the requests of the transducers. fill_route only asks whether a
  // route is among them, so order and duplicates do not matter.
  for (int t = 0; vyt::tx* tx = des->get_tx_idx(t); ++t)
    for (int i = 0; vyt::txif* txif = tx->get_txif_idx(i); ++i)
      for (int q = 0; vyt::txreq* req = txif->get_txreq_idx(q); ++q)
        if (req->get_routes() != nullptr) valid_routes_.push_back(req->get_routes());
}

// Prints the functions of one leaf. A channel is visited once for each leaf that is an end of it,
// and the leaf's side decides whether a send or a receive function comes out.
void ChannelFunctions::emit_for_leaf(Printer& p, vyt::pe* pe, vyt::leaf* leaf,
                                     bool processor_module) {
  const char* self = leaf->get_name();
  // Each channel over its own route, whatever else the route carries.
  for (int i = 0; vyt::chp2p* channel = des_->get_chp2p_idx(i); ++i) {
    // A channel without a known route or without both processes is passed over silently;
    // check_channel_functions skips the same ones, so nothing is reported for them either.
    vyt::route* route = route_named(des_, channel->get_routes());
    if (route == nullptr || route->get_name() == nullptr) continue;
    if (channel->get_proc1() == nullptr || channel->get_proc2() == nullptr) continue;
    // An end that is a memory has no process to meet; memory traffic is printed by
    // emit_memory_channels from the chmem elements instead.
    if (generator::ismem(channel->get_proc1(), mem_names_) ||
        generator::ismem(channel->get_proc2(), mem_names_))
      continue;
    End end;
    end.pe = pe;
    end.leaf = leaf;
    end.processor_module = processor_module;
    end.channel = channel->get_name();
    end.route = route;
    end.self = self;
    end.rsrc = channel->get_proc1();
    end.rdest = channel->get_proc2();
    // The first process of a channel is its sender and the second its receiver; a leaf that is
    // neither has no function for this channel.
    if (end.rsrc == self) {
      end.sending = true;
    } else if (end.rdest != self) {
      continue;
    }
    // Between two tasks of one RTOS the channel is the RTOS's own, whatever
    // its route: the PE's RTOS header defines its functions.
    if (processor_module && joins_two_tasks(pe, channel->get_proc1(), channel->get_proc2()))
      continue;
    const char* interface_name =
        end.sending ? channel->get_interface1() : channel->get_interface2();
    if (interface_name == nullptr) continue;
    const char* name =
        function_name(leaf, interface_name,
                      end.sending ? &vyt::interface::get_send : &vyt::interface::get_receive);
    // Null is possible only when the leaf has the interface without its send or receive attribute,
    // which check_channel_functions reports by the same lookup.
    DORVIK_CHECK(name != nullptr, "channel_functions", "function name checked by validation");
    end.name = name;
    // fill_route reads self, sending, route, rsrc and rdest, so it can run only once these are
    // set.
    fill_route(end);
    std::cout << "  writing " << (end.sending ? "SEND" : "RECV") << " function:" << end.rsrc
              << " to " << end.rdest << " through "
              << (route->get_txs() != nullptr ? route->get_txs() : "") << std::endl;
    emit_point_to_point(p, end);
  }
  emit_memory_channels(p, pe, leaf);
}

// Derives what depends on the route: the bus this end sits on, the bus's type and the partner it
// meets there. self, sending, route, rsrc and rdest must be filled in before.
void ChannelFunctions::fill_route(End& end) const {
  vyt::route* route = end.route;
  end.with_txs = route->get_txs() != nullptr;
  end.valid = false;
  for (const std::string& valid : valid_routes_)
    end.valid = end.valid || valid == route->get_name();
  // A route without buses leaves end.bus empty, and emit_point_to_point takes the empty bus as the
  // sign that both ends are in one PE.
  const std::vector<std::string> buses = dorvik::names_of(route->get_busses());
  if (buses.empty()) return;
  // The buses are listed from sender to receiver: on a route over A, then B, the sender works on A
  // and the receiver on B. With a single bus both get the same one.
  end.bus = end.sending ? buses.front() : buses.back();
  vyt::bus* bus = bus_named(des_, end.bus);
  end.type = bus != nullptr && bus->get_type() != nullptr ? bus->get_type() : "";
  const char* txid =
      generator::get_ids(route->get_name(), end.self.c_str(), end.sending, ids_, false);
  end.txid = txid != nullptr ? txid : "";
  // On a route through a transducer an end meets the transducer's id for it, not the far process;
  // otherwise it meets the other process directly. Synchronisation and role lookups use this peer,
  // while rsrc and rdest go on naming the true ends.
  end.peer = end.with_txs ? end.txid : (end.sending ? end.rdest : end.rsrc);
}

// True only for a timed model and a process on a processor that has an RTOS. In other cases the
// generated code waits without any call to the RTOS.
bool ChannelFunctions::waits_in_rtos(const End& end) const {
  return timed_ && generator::is_processor(end.pe) && end.pe->get_rtos_idx(0) != nullptr;
}

// Must agree with the case "rtos && initiator" in emit_synchronisation: that case leaves the
// task's wait open, and emit_transfer_end closes it when this returns true.
bool ChannelFunctions::rtos_initiator(const End& end) const {
  return waits_in_rtos(end) &&
         role_of(bus_named(des_, end.bus), end.self, end.peer) == " UBC_INITIATOR";
}

// Prints the meeting with the peer before one transfer: the RTOS is told that the task waits, the
// flag is awaited or polled, then the interrupt service is accounted for. Pass declare_id as false
// where the enclosing generated scope already declares id, since a second declaration would not
// compile.
void ChannelFunctions::emit_synchronisation(Printer& p, const End& end, bool declare_id) {
  const Vars vars = {
      {"self", end.self}, {"peer", end.peer}, {"bus", end.bus}, {"pe", end.pe->get_name()}};
  const bool rtos = waits_in_rtos(end);
  // The initiator only raises the flag here; its peer then masters the
  // transfer, which the initiator waits for in the bus call.
  const bool initiator = role_of(bus_named(des_, end.bus), end.self, end.peer) == " UBC_INITIATOR";
  if (timed_) p.emit("\t\tstartidle(P_ID_$self$);\n", vars);
  // The initiator drops the returned id because emit_transfer_end later names the task by its pid.
  // The other end keeps the id for the post_int_wait printed below.
  if (rtos && initiator)
    p.emit("\t\tKIV_ptr_$pe$->pre_int_wait();\n", vars);
  else if (rtos) {
    if (declare_id) p.emit("\t\tunsigned int id;\n", vars);
    p.emit("\t\tid = KIV_ptr_$pe$->pre_int_wait();\n", vars);
  }
  const char* channel = end.channel.c_str();
  // The initiator of a polling pair sets the flag the resettor polls for.
  if (gen_.interrupt_channel(end.bus.c_str(), channel) ||
      (initiator && gen_.polling_channel(end.bus.c_str(), channel))) {
    p.emit("\t\tp->$bus$busport->synchWait(P_ID_$self$,P_ID_$peer$);\n", vars);
  } else if (gen_.polling_channel(end.bus.c_str(), channel)) {
    // The generated loop leaves as soon as readSynchFlag reports the flag; the pause printed after
    // this test keeps a missed poll from spinning without simulated time passing.
    p.emit(R"(		while(1){
			if (p->$bus$busport->readSynchFlag(P_ID_$self$,P_ID_$peer$)){
				break;
			}
)",
           vars);
    // Under an RTOS the task sleeps for the polling interval configured for this bus and channel;
    // without one the process waits a fixed 10 ns between polls.
    if (rtos)
      p.emit(
          "\t\t\tKIV_ptr_$pe$->task_sleep($freq$);\n",
          {{"pe", end.pe->get_name()}, {"freq", gen_.get_polling_freq(end.bus.c_str(), channel)}});
    else
      p.emit("\t\t\twait(10,SC_NS);\n");
    p.emit("\t\t}\n");
  } else {
    // Without a mode there is no code that could make the two ends meet. sync_type_problem reports
    // this case in advance.
    fail(std::string("Error:no synchronization options for channel ") + channel + " on bus " +
         end.bus);
  }
  if (rtos && initiator) {
    // A task that initiates stays pending, its processor free for the other
    // tasks, until its peer has moved the packet (emit_transfer_end): it
    // needs no processor to meet its peer, and a peer that first waits for
    // another task of the processor finds it running. Its interrupt service
    // time passes before the bus call, where it passed when the task kept
    // its processor, so a processor nobody else wants keeps its timeline.
    p.emit("\t\tKIV_ptr_$pe$->isr_enter();\n\t\tKIV_ptr_$pe$->isr_delay();\n", vars);
  } else if (rtos) {
    p.emit(R"(		KIV_ptr_$pe$->post_int_wait(id);
		KIV_ptr_$pe$->isr_enter();
		KIV_ptr_$pe$->isr_delay();
		KIV_ptr_$pe$->isr_return();
)",
           vars);
  }
}

// Closes the wait that emit_synchronisation left open for an initiating task, so it has to come
// after the bus call. It prints nothing for a resettor, whose post_int_wait and isr_return are
// already out before the transfer.
void ChannelFunctions::emit_transfer_end(Printer& p, const End& end) {
  if (!rtos_initiator(end)) return;
  p.emit(R"(		KIV_ptr_$pe$->post_int_wait(KIV_ptr_$pe$_$self$->pid);
		KIV_ptr_$pe$->isr_return();
)",
         {{"pe", end.pe->get_name()}, {"self", end.self}});
}

// Prints one complete send or receive function. Ends within one PE hand the whole block to a port
// in a single call; ends on a bus go through the packet loop.
void ChannelFunctions::emit_point_to_point(Printer& p, const End& end) {
  const std::string& ch = end.channel;
  const Vars vars = {{"name", end.name},         {"self", end.self}, {"ch", ch},
                     {"pe", end.pe->get_name()}, {"bus", end.bus},   {"type", end.type},
                     {"peer", end.peer},         {"rsrc", end.rsrc}, {"rdest", end.rdest},
                     {"txid", end.txid}};
  // The generated loop counts size down to exactly zero and holds packet lengths unsigned, so a
  // negative size is refused first. A size of 0 passes, and on a bus it transfers nothing because
  // the loop is not entered.
  const char* size_check = R"(	if (size < 0) {
		std::cout << "$name$: negative size " << size << std::endl;
		exit(1);
	}
)";
  // No packets, synchronisation or timing are printed here. A processor module gets no function at
  // all from this branch.
  if (end.bus.empty()) {  // both ends in one PE
    if (end.processor_module) return;
    p.emit("extern \"C\" void $name$(void *ptr, int size){\n", vars);
    p.emit(size_check, vars);
    p.emit("\tP_proc_$self$ *p = (P_proc_$self$ *) ptr_$self$;\n", vars);
    p.emit(end.sending ? "\tp->$ch$_port->send(ptr,size);\n}\n"
                       : "\tp->$ch$_port->recv(ptr,size);\n}\n",
           vars);
    return;
  }
  std::cout << "    bus needed:" << end.bus << std::endl;
  const std::string role = role_of(bus_named(des_, end.bus), end.self, end.peer);
  // A message only: everything that is not the initiator is shown as resetter, including an end
  // whose role is "0".
  std::cout << (role == " UBC_INITIATOR" ? "    PE is INITIATOR" : "    PE is RESETTER")
            << std::endl;
  p.emit("extern \"C\" void $name$(void *ptr, int size){\n", vars);
  p.emit(size_check, vars);
  // Both directions settle the process's computation before the first packet, so that its time
  // lies ahead of the transfer.
  if (end.sending && timed_) emit_timing_prologue(p, end.pe, end.self);
  emit_module_pointer(p, end);
  p.emit("\tunsigned char *pPos = (unsigned char*) ptr;\n");
  if (!end.sending) {
    // The generated recv call is given the addresses of src and dest, so they need to be
    // variables, declared outside the packet loop.
    p.emit("\tunsigned int src= P_ID_$rsrc$;\n\tunsigned int dest= P_ID_$self$;\n", vars);
    if (timed_) emit_timing_prologue(p, end.pe, end.self);
  }
  emit_packet_loop(p, end);
  p.emit("}\n\n");
}

// Gives other code the same role lookup by bus name. An unknown name yields "0", like a missing
// entry.
std::string ChannelFunctions::role(const std::string& bus, const std::string& self,
                                   const std::string& peer) const {
  return role_of(bus_named(des_, bus), self, peer);
}

// A hardware process's computation kept for this call passes now (the end
// of the run sees from its start only the rest of it); a task's has passed
// in its RTOS.
void ChannelFunctions::emit_timing_prologue(Printer& p, vyt::pe* pe, const std::string& self) {
  // With a computation of 200 and a delay of 50, the total becomes 250 in both variants. A
  // processor then clears the delay, whereas a hardware process passes the 50 to
  // hardware_computation_passes and makes no call when the delay is 0.
  p.emit(generator::is_processor(pe) ? R"(	//******Timing information*******//
	computation_$self$+=delay_$self$;
	delay_$self$=0;

)"
                                     : R"(	//******Timing information*******//
	computation_$self$+=delay_$self$;
	if (delay_$self$!=0) hardware_computation_passes(delay_$self$);

)",
         {{"self", self}});
}

// A processor's functions reach the ports through the module of the PE, a hardware process through
// its own module. Both variants name the pointer p, so the code printed after it need not tell
// them apart.
void ChannelFunctions::emit_module_pointer(Printer& p, const End& end) {
  p.emit(end.processor_module ? "\tP_$pe$ *p = (P_$pe$ *) ptr_$pe$;\n"
                              : "\tP_proc_$self$ *p = (P_proc_$self$ *) ptr_$self$;\n",
         {{"pe", end.pe->get_name()}, {"self", end.self}});
}

// Prints the length of the next packet, the smaller of what is left and the packet size. With a
// packet size of 64, 100 bytes go as 64 and 36, and 128 bytes as 64 and 64. It is printed inside
// the loop, since the length must be worked out again for each packet.
void ChannelFunctions::emit_packet_size(Printer& p, const std::string& bus, const std::string& ch) {
  p.emit(R"(		unsigned long pktLen;
		if(size< $bus$_$ch$_PKTSIZE){
			pktLen = size;
		} else {
			pktLen = $bus$_$ch$_PKTSIZE;
		}
)",
         {{"bus", bus}, {"ch", ch}});
}

// The steps for each packet are printed in a fixed order: request to the transducer where one is
// needed, synchronisation, bus call, end of the RTOS wait, timing, and the step to the next
// packet.
void ChannelFunctions::emit_packet_loop(Printer& p, const End& end) {
  const std::string& ch = end.channel;
  const Vars vars = {{"self", end.self}, {"bus", end.bus},     {"type", end.type},
                     {"rsrc", end.rsrc}, {"rdest", end.rdest}, {"txid", end.txid}};
  const std::string role = role_of(bus_named(des_, end.bus), end.self, end.peer);
  p.emit("\twhile(size){\n");
  emit_packet_size(p, end.bus, ch);
  // A request is printed only when the route passes a transducer and one of the transducer
  // requests names the route.
  if (end.with_txs && end.valid) {
    // An interface master on its bus ("M" or "MS") gets each request
    // passed on by its transducer: the receiver posts none.
    bool slave = false;
    // Looks for a connection in a master role whose port is the transducer id this end talks to;
    // one such connection is enough. The result matters only for a receiver, as a sender posts its
    // request in either case.
    for (int c = 0; vyt::conn* conn = des_->get_conn_idx(c); ++c)
      slave = slave || ((generator::equal(conn->get_perole(), "M") ||
                         generator::equal(conn->get_perole(), "MS")) &&
                        generator::equal(conn->get_port(), end.txid.c_str()));
    if (!end.sending && slave) {
      p.emit("\t\t//This is a slave PE, the Transducer is the master.\n");
      std::cout << "    -->This is a slave PE" << std::endl;
    } else {
      // The request tells the transducer the packet's length. In both address names the posting
      // process comes before the verb: a transfer from a to b uses a_SEND_b at the sender and
      // b_RECV_a at the receiver. r narrows the length to an unsigned int to match the number of
      // bytes written.
      p.emit(end.sending ? R"(		//Send request to transducer
		unsigned int r=pktLen;
		p->$bus$busport->write(P_ID_$self$,ADDR_$txid$_$rsrc$_SEND_$rdest$,(unsigned char*)&r,sizeof(unsigned int));
)"
                         : R"(		//Send request to transducer
		unsigned int r=pktLen;
		p->$bus$busport->write(P_ID_$self$,ADDR_$txid$_$rdest$_RECV_$rsrc$,(unsigned char*)&r,sizeof(unsigned int));
)",
             vars);
      // The 4 stands for the bytes of the request word, which cost bus time on top of the packet
      // itself.
      if (timed_) p.emit("\t\t$self$_datatransfer+=TRANSACTION2_DELAY_$type$*4;\n", vars);
    }
  }
  p.emit("\t\t/* perform synchronization */\n");
  // The request has to be out before this wait, because on such a route the peer waited for is the
  // transducer to which the request was addressed.
  emit_synchronisation(p, end);
  // The peer is the partner on this bus, while the last two arguments name the original sender and
  // the final receiver, so the true ends stay known when a transducer lies between them.
  if (end.sending)
    p.emit(
        "\t\tp->$bus$busport->send(P_ID_$self$,P_ID_$peer$,pPos,pktLen,$role$, P_ID_$rsrc$, "
        "P_ID_$rdest$);\n",
        {{"bus", end.bus},
         {"self", end.self},
         {"peer", end.peer},
         {"role", role},
         {"rsrc", end.rsrc},
         {"rdest", end.rdest}});
  else
    p.emit("\t\tp->$bus$busport->recv(P_ID_$self$,P_ID_$peer$,pPos,pktLen,$role$,&src,&dest);\n",
           {{"bus", end.bus}, {"self", end.self}, {"peer", end.peer}, {"role", role}});
  emit_transfer_end(p, end);
  std::cout << "    channel used=" << end.bus << "busport" << std::endl;
  if (timed_) emit_transfer_timing(p, end);
  // Takes the finished packet off: with packets of 64, a size of 100 becomes 36 and then 0, which
  // ends the loop. A packet is never longer than what is left, so size cannot step past zero.
  p.emit("\t\tsize -= pktLen;\n\t\tpPos += pktLen;\n\t}\n");
}

// Adds the cost of one packet to the process's transfer time: for 64 bytes, one TRANSACTION1 delay
// and 64 times the TRANSACTION2 delay of the bus type.
void ChannelFunctions::emit_transfer_timing(Printer& p, const End& end) {
  const std::string& ch = end.channel;
  const Vars vars = {{"self", end.self}, {"type", end.type}};
  p.emit(R"(		//******Timing information*******//
		$self$_datatransfer+=TRANSACTION1_DELAY_$type$+TRANSACTION2_DELAY_$type$*pktLen;
)",
         vars);
  // Only the receiver adds to the channel's own counters; if the sender did so too, every packet
  // would be counted twice.
  if (!end.sending) {
    p.emit("\t\t//data transfer delay for each bus added\n");
    // Covers every bus of the route, not just the receiver's own, as the packet has crossed them
    // all by the time it arrives. Each bus is charged by its own type, with request and release of
    // the arbiter added.
    for (const std::string& bus : dorvik::names_of(end.route->get_busses())) {
      vyt::bus* element = bus_named(des_, bus);
      const std::string t = element != nullptr && element->get_type() ? element->get_type() : "";
      p.emit(
          "\t$ch$_dt_$bus$ += TRANSACTION1_DELAY_$t$ + "
          "TRANSACTION2_DELAY_$t$*pktLen+ARB_REQ_DELAY_$t$+ARB_RELS_DELAY_$t$$rb$;//4 is the size "
          "of the data written to the RB\n",
          {{"ch", ch},
           {"bus", bus},
           {"t", t},
           {"rb", end.with_txs ? "+TRANSACTION2_DELAY_" + t + "*4" : std::string()}});
    }
  }
}

// Prints the read and write functions of the channels whose first process is this leaf. A memory
// has no process to meet, so there is no synchronisation here, only a range check and the copying.
void ChannelFunctions::emit_memory_channels(Printer& p, vyt::pe* pe, vyt::leaf* leaf) {
  const char* self = leaf->get_name();
  for (int i = 0; vyt::chmem* ch = des_->get_chmem_idx(i); ++i) {
    if (!generator::equal(ch->get_proc1(), self) || ch->get_routes() == nullptr) continue;
    vyt::route* route = route_named(des_, ch->get_routes());
    // When the route starts and ends in the same PE, the memory is an array of that PE's module
    // and is copied directly; otherwise the access goes over the memory's bus.
    const bool intra = route != nullptr && route->get_srcpe() != nullptr &&
                       generator::equal(route->get_srcpe(), route->get_destpe());
    const char* mem = ch->get_memory();
    const char* membus_name = gen_.get_bus(des_, mem);
    const std::string membus = membus_name != nullptr ? membus_name : "";
    vyt::bus* bus = bus_named(des_, membus);
    const std::string t = bus != nullptr && bus->get_type() ? bus->get_type() : "";
    vyt::memory* memory = memory_named(des_, mem);
    // An unknown size becomes "0", with which the generated range check refuses every access of at
    // least one byte.
    const std::string mem_size = memory != nullptr && memory->get_size() ? memory->get_size() : "0";
    const bool local = gen_.localRoute(ch->get_routes());
    // One pass for the write function and one for the read function; a channel of type RW gets
    // both.
    for (bool writing : {true, false}) {
      const bool wanted =
          writing
              ? (generator::equal(ch->get_type(), "RW") || generator::equal(ch->get_type(), "WR"))
              : (generator::equal(ch->get_type(), "RW") || generator::equal(ch->get_type(), "RD"));
      if (!wanted) continue;
      const char* name =
          function_name(leaf, ch->get_interface1(),
                        writing ? &vyt::interface::get_write : &vyt::interface::get_read);
      DORVIK_CHECK(name != nullptr, "channel_functions", "function name checked by validation");
      const Vars vars = {{"name", name},
                         {"chm", ch->get_name()},
                         {"mem", mem},
                         {"size", mem_size},
                         {"self", self},
                         {"pe", pe->get_name()},
                         {"membus", membus},
                         {"t", t},
                         {"dir", writing ? "writes" : "reads"},
                         {"to", writing ? "to" : "from"}};
      p.emit(writing ? "extern \"C\" void $name$(void *ptr,int offset, unsigned int size){\n"
                     : "extern \"C\" void $name$(void *ptr,int offset,unsigned int size){\n",
             vars);
      // The sign of the offset is tested first, because the cast would turn a negative one into a
      // huge number. The sum is formed as unsigned long. For a memory of 1024 bytes, offset 1000
      // with size 24 gives 1024 and passes, while size 25 is refused.
      p.emit(R"(	unsigned char *pPos = (unsigned char*) ptr;
	if (offset < 0 || (unsigned long) offset + size > $size$UL) {
		std::cout << "$name$: channel $chm$ $dir$ " << size << " bytes at offset " << offset
		          << " of memory $mem$, which has $size$" << std::endl;
		exit(1);
	}
)",
             vars);
      // The same settling of computation time as in emit_timing_prologue, done once before the
      // first packet.
      if (timed_) {
        p.emit("\tcomputation_$self$+=delay_$self$;\n", vars);
        p.emit(generator::is_processor(pe)
                   ? "\tdelay_$self$=0;\n"
                   : "\tif (delay_$self$!=0) hardware_computation_passes(delay_$self$);\n",
               vars);
      }
      p.emit("\twhile(size){\n\t\tunsigned long pktLen;\n");
      // A local route moves everything in one round and names no packet size constant, which is
      // why the check asks for a packet size entry only on other routes.
      if (local)
        p.emit("\t\tpktLen = size;\n");
      else
        p.emit(R"(		if(size< $membus$_$chm$_PKTSIZE){
			pktLen = size;
		} else {
			pktLen = $membus$_$chm$_PKTSIZE;
		}
)",
               vars);
      // The pointer is that of the PE's module even for a hardware process, because the memory
      // array and the bus port used below are reached through the PE here.
      p.emit("\t\t//this channel $dir$ $to$ memory:$mem$\n\t\tP_$pe$ *p = (P_$pe$*) ptr_$pe$;\n",
             vars);
      if (intra)
        p.emit(writing ? "\t\tmemcpy(p->mem_$mem$+offset,pPos,pktLen);\n"
                       : "\t\tmemcpy(pPos,p->mem_$mem$+offset,pktLen);\n",
               vars);
      else
        p.emit(writing
                   ? "\t\tp->$membus$busport->write(P_ID_$self$,$mem$_LOW+offset,pPos,pktLen);\n"
                   : "\t\tp->$membus$busport->read(P_ID_$self$,$mem$_LOW+offset,pPos,pktLen);\n",
               vars);
      if (!intra && timed_)
        p.emit(
            "\t\t$chm$_dt_$membus$ += TRANSACTION1_DELAY_$t$ + "
            "TRANSACTION2_DELAY_$t$+ARB_REQ_DELAY_$t$+ARB_RELS_DELAY_$t$;\n",
            vars);
      // After each packet written, all channels that can read this memory are notified, not only
      // after the last one. A channel of type RW counts as a reader too, so the writing channel
      // may notify its own event.
      if (writing) {
        for (int j = 0; vyt::chmem* reader = des_->get_chmem_idx(j); ++j) {
          if (!generator::equal(reader->get_memory(), mem)) continue;
          if (!generator::equal(reader->get_type(), "RW") &&
              !generator::equal(reader->get_type(), "RD"))
            continue;
          // A reader that is a task is notified through the RTOS of its own PE, which may differ
          // from the writer's; any other reader has its event notified directly.
          vyt::pe* rtos_pe = rtos_pe_of(gen_, reader->get_proc1(), timed_);
          if (rtos_pe != nullptr)
            p.emit("\t\tKIV_ptr_$pe$->event_notify($ch$_event);\n",
                   {{"pe", rtos_pe->get_name()}, {"ch", reader->get_name()}});
          else
            p.emit("\t\t$ch$_event.notify();\n", {{"ch", reader->get_name()}});
        }
      }
      // Each packet goes to the next place in the memory.
      p.emit("\t\tsize -= pktLen;\n\t\tpPos += pktLen;\n\t\toffset += pktLen;\n\t}\n}\n\n");
    }
  }
  p.emit("\n");
}

// Appends a line for each problem and goes on, so a single run shows them together. It uses a
// generator of its own and prints nothing to the console while building the route map.
void check_channel_functions(vyt::design* des, bool timed, std::vector<std::string>& lines) {
  generator gen;
  gen.mydesign = des;
  RouteIdMap ids;
  {
    // The route map as the run builds it, without its messages.
    std::streambuf* saved = std::cout.rdbuf(nullptr);
    gen.init_routes(des, ids);
    // Output to a stream without a buffer is discarded and leaves the stream in an error state;
    // putting the buffer back also clears that state, so later messages appear again.
    std::cout.rdbuf(saved);
  }
  const std::string design = element_label("DESIGN", des->get_name(), 1);
  for (int p = 0; vyt::pe* pe = des->get_pe_idx(p); ++p) {
    std::set<std::string> buses;
    for (int c = 0; vyt::conn* conn = des->get_conn_idx(c); ++c) {
      if (!generator::equal(conn->get_pe(), pe->get_name()) || conn->get_bus() == nullptr) continue;
      // The insertion fails when this PE already has a connection to the bus. The first connection
      // is accepted, and each further one is reported under its own number.
      if (!buses.insert(conn->get_bus()).second)
        lines.push_back(problem_line(element_label("CONN", nullptr, c + 1, design), "bus",
                                     std::string("connects PE ") + pe->get_name() + " to bus " +
                                         conn->get_bus() + " a second time"));
    }
    for (int l = 0; vyt::leaf* leaf = pe->get_leaf_idx(l); ++l) {
      // A leaf of category FM is the one kind that may lack C files.
      if (leaf->get_cfiles() == nullptr && !generator::equal(leaf->get_category(), "FM")) {
        lines.push_back(problem_line(element_label("LEAF", leaf->get_name(), l + 1,
                                                   element_label("PE", pe->get_name())),
                                     "cfiles", "missing (a process needs its C files)"));
      }
    }
  }
  // Point-to-point ends: a function name, and across buses a packet size,
  // a synchronisation entry and a way to synchronise.
  for (int i = 0; vyt::chp2p* ch = des->get_chp2p_idx(i); ++i) {
    vyt::route* route = ch->get_routes() != nullptr ? route_named(des, ch->get_routes()) : nullptr;
    if (route == nullptr || ch->get_proc1() == nullptr || ch->get_proc2() == nullptr) continue;
    const std::vector<std::string> buses = dorvik::names_of(route->get_busses());
    // Collects the buses whose synchronisation problem has been reported for this channel, shared
    // by the passes for its two ends.
    std::set<std::string> sync_reported;
    for (bool sending : {true, false}) {
      const char* self = sending ? ch->get_proc1() : ch->get_proc2();
      // An end that no PE holds or that names no interface is skipped, since no function is
      // generated for it.
      vyt::pe* pe = gen.getPE(self);
      const char* interface_name = sending ? ch->get_interface1() : ch->get_interface2();
      if (pe == nullptr || interface_name == nullptr) continue;
      vyt::leaf* leaf = nullptr;
      for (int l = 0; pe->get_leaf_idx(l) != nullptr; ++l)
        if (generator::equal(pe->get_leaf_idx(l)->get_name(), self)) leaf = pe->get_leaf_idx(l);
      if (function_name(leaf, interface_name,
                        sending ? &vyt::interface::get_send : &vyt::interface::get_receive) ==
          nullptr)
        missing_function(lines, interface_name, sending ? "send" : "receive",
                         element_label("CHP2P", ch->get_name(), i + 1, design));
      // Ends within one PE need only a function name; everything below concerns a bus.
      if (buses.empty()) continue;
      // Bus and peer are chosen here by the same rules as in fill_route. The two places must
      // change together, or the check would approve an entry other than the one the generated code
      // uses.
      const std::string bus_name = sending ? buses.front() : buses.back();
      vyt::bus* bus = bus_named(des, bus_name);
      const char* txid = generator::get_ids(route->get_name(), self, sending, ids, false);
      const std::string peer = route->get_txs() != nullptr
                                   ? (txid ? txid : "")
                                   : (sending ? ch->get_proc2() : ch->get_proc1());
      const std::string label = element_label("CHP2P", ch->get_name(), i + 1, design);
      // The remaining checks need the bus itself, so this end stops here; the other end is still
      // examined.
      if (bus == nullptr) {
        lines.push_back(problem_line(label, "routes", "its route names no bus " + bus_name));
        continue;
      }
      if (!has_packet_size(bus, ch->get_name()))
        lines.push_back(problem_line(label, "name", "no packet size entry on bus " + bus_name));
      if (role_of(bus, self, peer) == "0")
        lines.push_back(problem_line(label, "routes",
                                     "no synchronisation entry of " + std::string(self) + " and " +
                                         peer + " on bus " + bus_name));
      // Both ends of a bus synchronise through the same entry: one line.
      const std::string sync = sync_type_problem(gen, bus, ch->get_name());
      // The name is inserted only when there is a problem. With one bus for both ends the second
      // pass finds it and stays silent; with two buses each can give its own line.
      if (!sync.empty() && sync_reported.insert(bus_name).second)
        lines.push_back(problem_line(label, "routes", sync));
    }
  }
  // Memory channels: function names, the memory, its window and packets.
  for (int i = 0; vyt::chmem* ch = des->get_chmem_idx(i); ++i) {
    if (ch->get_routes() == nullptr || ch->get_proc1() == nullptr) continue;
    const std::string label = element_label("CHMEM", ch->get_name(), i + 1, design);
    vyt::pe* pe = gen.getPE(ch->get_proc1());
    vyt::leaf* leaf = nullptr;
    for (int l = 0; pe != nullptr && pe->get_leaf_idx(l) != nullptr; ++l)
      if (generator::equal(pe->get_leaf_idx(l)->get_name(), ch->get_proc1()))
        leaf = pe->get_leaf_idx(l);
    // Without the leaf its interfaces cannot be looked up, so nothing more is checked for this
    // channel.
    if (leaf == nullptr) {
      lines.push_back(problem_line(label, "proc1", "names no process directly under a PE"));
      continue;
    }
    const bool writes =
        generator::equal(ch->get_type(), "RW") || generator::equal(ch->get_type(), "WR");
    const bool reads =
        generator::equal(ch->get_type(), "RW") || generator::equal(ch->get_type(), "RD");
    // With any other type, emit_memory_channels would print neither function, and the process
    // would have nothing to call.
    if (!writes && !reads) lines.push_back(problem_line(label, "type", "not RW, RD or WR"));
    if (ch->get_interface1() == nullptr) {
      lines.push_back(problem_line(label, "interface1", "missing"));
      continue;
    }
    if (writes && function_name(leaf, ch->get_interface1(), &vyt::interface::get_write) == nullptr)
      missing_function(lines, ch->get_interface1(), "write", label);
    if (reads && function_name(leaf, ch->get_interface1(), &vyt::interface::get_read) == nullptr)
      missing_function(lines, ch->get_interface1(), "read", label);
    vyt::memory* memory = memory_named(des, ch->get_memory());
    if (memory == nullptr) {
      lines.push_back(problem_line(label, "memory", "names no memory"));
      continue;
    }
    // The size is pasted into the generated range check with UL behind it, so it has to be plain
    // digits. The upper limit of 4294967295 fits an unsigned long even where that has 32 bits. The
    // checks go on after this line.
    if (!is_plain_decimal(memory->get_size(), 0, 0xffffffffULL))
      lines.push_back(problem_line(element_label("MEMORY", memory->get_name()), "size",
                                   "not a decimal number"));
    vyt::route* route = route_named(des, ch->get_routes());
    const bool intra = route != nullptr && route->get_srcpe() != nullptr &&
                       generator::equal(route->get_srcpe(), route->get_destpe());
    // Within one PE the memory is copied directly, so neither bus, address entry nor packet size
    // is needed.
    if (intra) continue;
    const char* membus = gen.get_bus(des, ch->get_memory());
    vyt::bus* bus = membus != nullptr ? bus_named(des, membus) : nullptr;
    if (bus == nullptr) {
      lines.push_back(problem_line(label, "memory", "its memory is on no bus"));
      continue;
    }
    bool placed = false;
    vyt::addrtable* table = bus->get_addrtable_idx(0);
    // The generated bus call addresses the memory as its LOW constant plus the offset, so the
    // memory needs a place on the bus. Only the first address table is searched.
    for (int e = 0; table != nullptr && table->get_mementry_idx(e) != nullptr; ++e)
      placed = placed || generator::equal(table->get_mementry_idx(e)->get_name(), ch->get_memory());
    if (!placed)
      lines.push_back(
          problem_line(label, "memory", std::string("no memory entry on bus ") + membus));
    if (!gen.localRoute(ch->get_routes()) && !has_packet_size(bus, ch->get_name()))
      lines.push_back(
          problem_line(label, "name", std::string("no packet size entry on bus ") + membus));
  }
  (void)timed;
}

}  // namespace dorvik
