// The transducers' part of "incs/tx.h": the address window of every
// interface that serves requests (its request words, then the status words
// of the FIFO channels on their routes) and the size and partition macros
// of every transducer FIFO.
#include <cstdlib>
#include <iostream>

#include "diagnostics.h"
#include "tx_parts.h"

namespace dorvik {

namespace {

// Numbers the words of each served interface's window four bytes apart from the start address the
// design gives, requests first and FIFO status words after them. The generated request module
// indexes its buffer by (address - low) / 4, so this order has to match the order in which
// tx_request.cc walks the same requests and channels. emit_tx_windows applies this per transducer
// and interface, while emit_tx_fifo_macros separately lays the partitions of a FIFO end to end.
void emit_word(Printer& p, const std::string& name, unsigned long address) {
  p.emit("#define $name$\t(unsigned int) $addr$\n", {{"name", name}, {"addr", hex32(address)}});
}

void emit_window(Printer& p, vyt::design* des, vyt::txif* txif) {
  const std::string itf = txif->get_name();
  const char* low = interface_lowaddr(des, txif);
  DORVIK_CHECK(low != nullptr, "tx_header", "the interface's TXENTRY is checked by validation");
  // Base 16 accepts the digits with or without a 0x prefix.
  unsigned long address = std::strtoul(low, nullptr, 16);
  // The window's start as the number it is, whatever the design's spelling.
  p.emit("#define $itf$_MEM_LOW\t(unsigned int) $low$\n", {{"itf", itf}, {"low", hex32(address)}});
  int index = 0;
  for (vyt::txreq* req : requests_of(txif)) {
    const std::string src = req->get_srcprocs(), dst = req->get_destprocs();
    const std::string send = "ADDR_" + itf + "_" + src + "_SEND_" + dst;
    const std::string recv = "ADDR_" + itf + "_" + dst + "_RECV_" + src;
    // A request of a type other than RECV takes the SEND form of the name as its own.
    const bool is_recv = generator::equal(req->get_type(), "RECV");
    emit_word(p, is_recv ? recv : send, address);
    // The second name is an alias for the same word, so either end of the transfer can use its own
    // view. On a route that starts with the same bus twice it is left out: an opposite request for
    // the same pair in this window would define that name again with another address.
    if (!single_bus_route(des, req->get_routes())) emit_word(p, is_recv ? send : recv, address);
    address += 4;
    ++index;
  }
  // Each status word exists once per request and channel, so two requests on one channel's route
  // give two words. The index macros are gathered here and printed after the window's end.
  std::string indexes;
  for (vyt::txreq* req : requests_of(txif)) {
    const char* side = generator::equal(req->get_type(), "SEND") ? "_free" : "_used";
    for (vyt::chfifo* ch : fifo_channels_on(des, req->get_routes())) {
      const std::string word = itf + "_" + ch->get_name() + side;
      emit_word(p, "ADDR_" + word, address);
      // The index counts words from the window's start. With a start of 0x1000, two requests and
      // one channel on the first one's route, the status word is at 0x1008 with index 2.
      indexes += "#define INDEX_" + word + "\t" + std::to_string(index) + "\n";
      address += 4;
      ++index;
    }
  }
  // The address now lies one past the last word, so the end is exclusive; in the example above it
  // is 0x100C. The request module subtracts 1 when it registers the range.
  p.emit("\n#define $itf$_MEM_HIGH\t(unsigned int) $high$\n\n$indexes$",
         {{"itf", itf}, {"high", hex32(address)}, {"indexes", indexes}});
}

}  // namespace

void emit_tx_windows(Printer& p, vyt::design* des) {
  for (int t = 0; vyt::tx* tx = des->get_tx_idx(t); ++t) {
    vyt::txif* second = tx->get_txif_idx(1);
    if (second == nullptr || second->get_txreq_idx(0) == nullptr)
      std::cout << "This is a one-port transducer" << std::endl;
    std::cout << "  Address table for:" << tx->get_name() << std::endl;
    for (vyt::txif* txif : interfaces_with_requests(tx)) {
      const char* first = txif->get_txreq_idx(0)->get_name();
      std::cout << "    Request Buffer:" << (first != nullptr ? first : "") << std::endl;
      emit_window(p, des, txif);
    }
  }
}

void emit_tx_fifo_macros(Printer& p, vyt::design* des) {
  for (int t = 0; vyt::tx* tx = des->get_tx_idx(t); ++t) {
    for (int f = 0; vyt::txfifo* fifo = tx->get_txfifo_idx(f); ++f) {
      p.emit(R"(
// Fifo $fifo$
#define $fifo$_SIZE	$size$
#define $fifo$_LOW	((int) 0)
#define $fifo$_HIGH	((int) $fifo$_SIZE -1)
)",
             {{"fifo", fifo->get_name()}, {"size", fifo_size_text(fifo)}});
      // Partitions follow one another without gaps. Sizes 100 and 50 give the ranges 0 to 99 and
      // 100 to 149; both bounds are inclusive, which is why transfer_capacity adds 1 to their
      // difference.
      long long base = 0;
      for (int k = 0; vyt::partition* part = fifo->get_partition_idx(k); ++k) {
        const long long size = std::strtoll(part->get_size(), nullptr, 10);
        p.emit("#define $fifo$_$ch$_LOW\t$low$\n#define $fifo$_$ch$_HIGH\t$high$\n",
               {{"fifo", fifo->get_name()},
                {"ch", part->get_channels()},
                {"low", std::to_string(base)},
                {"high", std::to_string(base + size - 1)}});
        base += size;
      }
    }
  }
}

}  // namespace dorvik
