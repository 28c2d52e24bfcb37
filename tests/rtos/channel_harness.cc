// Scenarios of the channels between tasks of one RTOS.
#include <cstring>
#include <iostream>
#include <string>

#include "harness_support.h"
#include "ipc.h"

namespace harness {

namespace {

using kiv_rtos::KIV_CH_DH;
using kiv_rtos::KIV_CH_FIFO;

void show_fifo(KIV_CH_FIFO* fifo) {
  std::cout << "front " << fifo->front << ", rear " << fifo->rear << ", free "
            << fifo->size_of_free_space() << ", used "
            << fifo->size_of_used_space() << std::endl;
}

void show_ipc(KIV_RTOS* os) {
  const kiv_rtos::RTOS_Stats& s = os->rtosStats;
  std::cout << os->peName << ": sends " << s.numIpcSend << "/"
            << s.ipcSendOverhead << " ns, receives " << s.numIpcRecv << "/"
            << s.ipcRecvOverhead << " ns, schedulings " << s.numSched << "/"
            << s.schedOverhead << " ns, idle " << os->get_rtos_idle_time()
            << " ns" << std::endl;
}

std::string result(bool ok) { return ok ? "true" : "false"; }

// One task works a FIFO of size 8 alone with non-blocking transfers: the
// ring wraps, every transfer charges the receive latency of its size.
void fifo_ring(const Args&) {
  KIV_RTOS* os = make_kernel("P", "PRIORITY");
  add_task(os, "T", 1, {});
  KIV_CH_FIFO* fifo = KIV_CH_FIFO::create(os, "f", 0, 0, 8);
  task_scripts()["T"] = [os, fifo] {
    char out[16] = {0};
    fifo->do_check();
    show_fifo(fifo);
    say("nb_write of 6: " + result(fifo->nb_write("abcdef", 6)));
    say("nb_read of 6: " + result(fifo->nb_read(out, 6)) + " " + out);
    show_fifo(fifo);
    say("nb_write of 5: " + result(fifo->nb_write("ghijk", 5)));
    show_fifo(fifo);
    fifo->do_check();
    std::memset(out, 0, sizeof out);
    say("nb_read of 5: " + result(fifo->nb_read(out, 5)) + " " + out);
    show_fifo(fifo);
    say("nb_write of 7 up to the end: " + result(fifo->nb_write("lmnopqr", 7)));
    show_fifo(fifo);
    say("nb_write of 2 into 1 free byte: " + result(fifo->nb_write("st", 2)));
    say("nb_write of 1: " + result(fifo->nb_write("s", 1)));
    show_fifo(fifo);
    std::memset(out, 0, sizeof out);
    say("nb_read of 9 from 8 bytes: " + result(fifo->nb_read(out, 9)));
    say("nb_read of 0: " + result(fifo->nb_read(out, 0)));
    say("nb_write of 0: " + result(fifo->nb_write("", 0)));
    fifo->clear();
    show_fifo(fifo);
    fifo->nb_write("ab", 2);
    fifo->do_check();
    show_ipc(os);
  };
  start_kernel(os);
}

// A FIFO of size 0 holds 1024 bytes; a blocking transfer above the capacity
// fails at once.
void fifo_default_size(const Args&) {
  KIV_RTOS* os = make_kernel("P", "PRIORITY");
  add_task(os, "T", 1, {});
  KIV_CH_FIFO* fifo = KIV_CH_FIFO::create(os, "f", 0, 0, 0);
  task_scripts()["T"] = [os, fifo] {
    static char data[1025];
    say("nb_write of 1024: " + result(fifo->nb_write(data, 1024)));
    say("nb_write of 1: " + result(fifo->nb_write(data, 1)));
    show_fifo(fifo);
    fifo->clear();
    say("b_write of 1025: " + result(fifo->b_write(data, 1025)));
    say("b_read of 1025: " + result(fifo->b_read(data, 1025)));
    say("b_write of 0: " + result(fifo->b_write(data, 0)));
    say("b_read of 0: " + result(fifo->b_read(data, 0)));
    show_ipc(os);
  };
  start_kernel(os);
}

// args: size of the FIFO as the design gives it.
void fifo_size(const Args& args) {
  KIV_RTOS* os = make_kernel("P", "PRIORITY");
  add_task(os, "T", 1, {});
  KIV_CH_FIFO* fifo = KIV_CH_FIFO::create(
      os, "f", 0, 0, static_cast<unsigned int>(std::stoll(arg(args, 0))));
  std::cout << "capacity " << fifo->size_of_free_space() << std::endl;
  // Gone before the end, the ring of the largest FIFO (2 GiB) is not scanned
  // by the leak check of the sanitizer build.
  delete fifo;
}

// The reader R (more urgent) blocks on the empty FIFO; the writer's b_write
// wakes it. args: "blocking" or "non-blocking" transfers of the writer.
void fifo_reader_blocks(const Args& args) {
  KIV_RTOS* os = make_kernel("P", "PRIORITY");
  const bool blocking = arg(args, 0) == "blocking";
  add_task(os, "R", 1, {});
  add_task(os, "W", 2, {});
  KIV_CH_FIFO* fifo = KIV_CH_FIFO::create(os, "f", 1, 0, 8);
  task_scripts()["R"] = [fifo] {
    char in[5] = {0};
    say("R reads 4 bytes");
    fifo->b_read(in, 4);
    say(std::string("R got ") + in);
  };
  task_scripts()["W"] = [os, fifo, blocking] {
    say("W writes 2 bytes");
    if (blocking) fifo->b_write("ab", 2); else fifo->nb_write("ab", 2);
    say("W writes 2 more bytes");
    if (blocking) fifo->b_write("cd", 2); else fifo->nb_write("cd", 2);
    say("W done");
    show_ipc(os);
  };
  start_kernel(os);
}

// The writer W (more urgent) blocks on a full FIFO of 4 bytes until the
// reader has made room. args: "blocking" or "non-blocking" reads.
void fifo_writer_blocks(const Args& args) {
  KIV_RTOS* os = make_kernel("P", "PRIORITY");
  const bool blocking = arg(args, 0) == "blocking";
  add_task(os, "W", 1, {});
  add_task(os, "R", 2, {});
  KIV_CH_FIFO* fifo = KIV_CH_FIFO::create(os, "f", 0, 1, 4);
  task_scripts()["W"] = [fifo] {
    fifo->b_write("abcd", 4);
    say("W wrote 4 bytes, writes 3 more");
    fifo->b_write("efg", 3);
    say("W done");
  };
  task_scripts()["R"] = [os, fifo, blocking] {
    char in[4] = {0};
    say("R reads 3 bytes");
    if (blocking) fifo->b_read(in, 3); else fifo->nb_read(in, 3);
    say(std::string("R got ") + in);
    show_ipc(os);
  };
  start_kernel(os);
}

// A blocking transfer wakes its blocked peer once. The more urgent task M
// blocks in its first blocking call of 6 bytes on a FIFO of 10; the other
// task's blocking call of 8 bytes lets it go on; M then blocks again in a
// call of 5 bytes that the ring cannot serve yet, and the other task's call
// returns after one switch back and its latency, without waking M for
// nothing. args: "write" (M reads, the writer's b_write wakes it) or "read"
// (M writes into a full ring, the reader's b_read wakes it).
void fifo_blocking_wakes_once(const Args& args) {
  KIV_RTOS* os = make_kernel("P", "PRIORITY");
  const bool m_reads = arg(args, 0) == "write";
  add_task(os, "M", 1, {});
  add_task(os, "L", 2, {});
  KIV_CH_FIFO* fifo = m_reads ? KIV_CH_FIFO::create(os, "f", 1, 0, 10)
                              : KIV_CH_FIFO::create(os, "f", 0, 1, 10);
  task_scripts()["M"] = [fifo, m_reads] {
    char data[8] = "abcdefg";
    if (!m_reads) say("M fills the ring: " + result(fifo->nb_write("0123456789", 10)));
    say(m_reads ? "M reads 6 bytes" : "M writes 6 bytes");
    if (m_reads) fifo->b_read(data, 6); else fifo->b_write(data, 6);
    say(m_reads ? "M got 6 bytes, reads 5" : "M wrote 6 bytes, writes 5");
    if (m_reads) fifo->b_read(data, 5); else fifo->b_write(data, 5);
    say("M done");
  };
  task_scripts()["L"] = [os, fifo, m_reads] {
    char data[9] = "ABCDEFGH";
    say(m_reads ? "L writes 8 bytes" : "L reads 8 bytes");
    if (m_reads) fifo->b_write(data, 8); else fifo->b_read(data, 8);
    say(m_reads ? "L: b_write returned" : "L: b_read returned");
    show_ipc(os);
    if (m_reads) fifo->b_write(data, 3); else fifo->b_read(data, 3);
    say("L done");
  };
  start_kernel(os);
}

// The double handshake: the receiver waits first, the sender's send returns
// only after the receiver took the data. args: priority of the sender.
void dh(const Args& args) {
  KIV_RTOS* os = make_kernel("P", "PRIORITY");
  add_task(os, "R", 1, {});
  add_task(os, "S", std::stoul(arg(args, 0)), {});
  KIV_CH_DH* ch = KIV_CH_DH::create(os, "c", 1, 0);
  task_scripts()["R"] = [ch] {
    char in[16] = {0};
    say("R receives");
    const unsigned int n = ch->recv(in, sizeof in);
    say("R got " + std::to_string(n) + " bytes: " + in);
  };
  task_scripts()["S"] = [os, ch] {
    char out[] = "ping";
    say("S sends with size 0: " + std::to_string(ch->send(out, 0)));
    say("S sends");
    const unsigned int n = ch->send(out, 4);
    say("S: send returned " + std::to_string(n));
    show_ipc(os);
  };
  start_kernel(os);
}

// The sender comes first and waits until the receiver has copied.
void dh_sender_first(const Args&) {
  KIV_RTOS* os = make_kernel("P", "PRIORITY");
  add_task(os, "S", 1, {});
  add_task(os, "R", 2, {});
  KIV_CH_DH* ch = KIV_CH_DH::create(os, "c", 0, 1);
  task_scripts()["S"] = [ch] {
    char out[] = "pong";
    say("S sends");
    say("S: send returned " + std::to_string(ch->send(out, 4)));
  };
  task_scripts()["R"] = [os, ch] {
    char in[8] = {0};
    say("R receives with size 0: " + std::to_string(ch->recv(in, 0)));
    say("R receives");
    const unsigned int n = ch->recv(in, sizeof in);
    say("R got " + std::to_string(n) + " bytes: " + in);
    show_ipc(os);
  };
  start_kernel(os);
}

// args: message size and receive buffer size (at most 16). A message longer
// than the buffer stops the program; one that fills it is delivered whole.
void dh_buffer(const Args& args) {
  KIV_RTOS* os = make_kernel("P", "PRIORITY");
  add_task(os, "S", 1, {});
  add_task(os, "R", 2, {});
  KIV_CH_DH* ch = KIV_CH_DH::create(os, "c", 0, 1);
  const unsigned int sent = std::stoul(arg(args, 0));
  const unsigned int room = std::stoul(arg(args, 1));
  task_scripts()["S"] = [ch, sent] {
    char out[] = "0123456789abcdef";
    ch->send(out, sent);
  };
  task_scripts()["R"] = [ch, room] {
    char in[17] = {0};
    const unsigned int n = ch->recv(in, room);
    say("R got " + std::to_string(n) + " bytes: " + in);
  };
  start_kernel(os);
}

}  // namespace

const std::vector<Scenario>& channel_scenarios() {
  static const std::vector<Scenario> scenarios = {
      {"fifo_ring", fifo_ring},
      {"fifo_default_size", fifo_default_size},
      {"fifo_size", fifo_size},
      {"fifo_reader_blocks", fifo_reader_blocks},
      {"fifo_writer_blocks", fifo_writer_blocks},
      {"fifo_blocking_wakes_once", fifo_blocking_wakes_once},
      {"dh", dh},
      {"dh_sender_first", dh_sender_first},
      {"dh_buffer", dh_buffer},
  };
  return scenarios;
}

}  // namespace harness
