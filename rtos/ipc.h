// Channels between two tasks of one RTOS model: a bounded byte FIFO with
// blocking and non-blocking transfers, and a double handshake whose send
// returns only after the receiver has taken the data. Generated timed models
// include this header after "rtos.h" and define their local channels with
// the two macros at the end.
#ifndef KIV_RTOS_IPC_H
#define KIV_RTOS_IPC_H

#include <string>
#include <systemc>

#include "rtos.h"

namespace kiv_rtos {

// Writer side of a FIFO.
class i_KIV_CH_FIFO_IN : virtual public sc_core::sc_interface {
 public:
  virtual ~i_KIV_CH_FIFO_IN() {}
  virtual bool nb_write(const void* data, unsigned int size) = 0;
  virtual bool b_write(const void* data, unsigned int size) = 0;
};

// Reader side of a FIFO.
class i_KIV_CH_FIFO_OUT : virtual public sc_core::sc_interface {
 public:
  virtual ~i_KIV_CH_FIFO_OUT() {}
  virtual bool nb_read(void* data, unsigned int size) = 0;
  virtual bool b_read(void* data, unsigned int size) = 0;
};

// Sender side of a double handshake.
class i_KIV_CH_DH_IN : virtual public sc_core::sc_interface {
 public:
  virtual ~i_KIV_CH_DH_IN() {}
  virtual unsigned int send(void* data, unsigned int size) = 0;
};

// Receiver side of a double handshake.
class i_KIV_CH_DH_OUT : virtual public sc_core::sc_interface {
 public:
  virtual ~i_KIV_CH_DH_OUT() {}
  virtual unsigned int recv(void* data, unsigned int size) = 0;
};

// Bounded byte FIFO between a writing and a reading task of one RTOS, kept
// in a ring that always leaves one byte empty. Blocked transfers wait in the
// RTOS's task_wait and are woken with task_activate; every transfer charges
// the RTOS's IPC latencies.
class KIV_CH_FIFO : public sc_core::sc_module,
                    public i_KIV_CH_FIFO_IN,
                    public i_KIV_CH_FIFO_OUT {
 public:
  KIV_RTOS* rtos;          // owns both tasks; not owned
  unsigned int writerPid;  // woken by b_read
  unsigned int readerPid;  // woken by b_write
  unsigned char* buffer;   // the ring, bufSize bytes, owned
  unsigned int bufSize;    // capacity + 1
  unsigned int front;      // where the next byte is written
  unsigned int rear;       // where the next byte is read
  sc_core::sc_port<i_KIV_RTOS> rtos_port;  // bound to rtos by create

  // Largest capacity accepted: a negative size of the design arrives as a
  // number above it.
  static constexpr unsigned int MAX_SIZE = 0x7fffffffu;

  // A size of 0 gives a capacity of 1024 bytes; a size above MAX_SIZE ends
  // the program with exit status 1.
  KIV_CH_FIFO(sc_core::sc_module_name name, unsigned int writer,
              unsigned int reader, unsigned int size);
  virtual ~KIV_CH_FIFO();

  // Builds the channel "FIFO_CH_<name>" and binds it to rtos; must run
  // during elaboration.
  static KIV_CH_FIFO* create(KIV_RTOS* rtos, std::string name,
                             unsigned int writer, unsigned int reader,
                             unsigned int size);

  virtual bool nb_write(const void* data, unsigned int size) override;
  virtual bool nb_read(void* data, unsigned int size) override;
  virtual bool b_write(const void* data, unsigned int size) override;
  virtual bool b_read(void* data, unsigned int size) override;

  unsigned int size_of_free_space();
  unsigned int size_of_used_space();
  // Drops the contents; wakes nobody, charges nothing.
  void clear();
  // Prints the stored bytes, oldest first.
  void do_check();

 private:
  // A peer blocked in b_write or b_read and the byte count it waits for, so
  // that a non-blocking transfer on the other side can wake it.
  bool writerBlocked;
  unsigned int writerWants;
  bool readerBlocked;
  unsigned int readerWants;
  // True while b_write (b_read) runs its own nb_write (nb_read): that
  // transfer leaves the wake-up of the peer to the blocking call, which
  // wakes it once, after the transfer.
  bool inBlockingWrite;
  bool inBlockingRead;
};

// Double-handshake (rendezvous) channel between a sending and a receiving
// task of one RTOS. The receiver copies straight from the sender's memory,
// which stays valid because send returns only after the copy.
class KIV_CH_DH : public sc_core::sc_module,
                  public i_KIV_CH_DH_IN,
                  public i_KIV_CH_DH_OUT {
 public:
  sc_core::sc_port<i_KIV_RTOS> rtos_port;  // bound to rtos by create
  KIV_RTOS* rtos;            // owns both tasks; not owned
  unsigned int senderPid;    // woken by recv
  unsigned int receiverPid;  // woken by send
  void* msgData;             // the sender's pending data; null when none
  unsigned int msgSize;      // its byte count; 0 when none

  KIV_CH_DH(sc_core::sc_module_name name, unsigned int sender,
            unsigned int receiver);

  // Builds the channel "DH_CH_<name>" and binds it to rtos; must run during
  // elaboration.
  static KIV_CH_DH* create(KIV_RTOS* rtos, std::string name,
                           unsigned int sender, unsigned int receiver);

  virtual unsigned int send(void* data, unsigned int size) override;
  // A pending message longer than size ends the program with exit status 1.
  virtual unsigned int recv(void* data, unsigned int size) override;
};

}  // namespace kiv_rtos

// Defines the global channel pointer PE_CH (assigned by the PE's start-up
// module) and the C-linkage send and receive functions of a double-handshake
// channel between two tasks of PE. The trailing redeclaration takes the
// semicolon that follows the macro call.
#define DEFINE_RTOS_IPC_DH(PE, CH, SEND, RECV)                        \
  kiv_rtos::KIV_CH_DH* PE##_##CH = nullptr;                           \
  extern "C" void SEND(void* ptr, int size) {                         \
    PE##_##CH->send(ptr, static_cast<unsigned int>(size));            \
  }                                                                   \
  extern "C" void RECV(void* ptr, int size) {                         \
    PE##_##CH->recv(ptr, static_cast<unsigned int>(size));            \
  }                                                                   \
  extern "C" void RECV(void* ptr, int size)

// The same for a FIFO channel: the pointer PE_CH and the blocking and
// non-blocking write and read functions.
#define DEFINE_RTOS_IPC_FIFO(PE, CH, BW, NBW, BR, NBR)                \
  kiv_rtos::KIV_CH_FIFO* PE##_##CH = nullptr;                         \
  extern "C" bool BW(void* ptr, int size) {                           \
    return PE##_##CH->b_write(ptr, static_cast<unsigned int>(size));  \
  }                                                                   \
  extern "C" bool NBW(void* ptr, int size) {                          \
    return PE##_##CH->nb_write(ptr, static_cast<unsigned int>(size)); \
  }                                                                   \
  extern "C" bool BR(void* ptr, int size) {                           \
    return PE##_##CH->b_read(ptr, static_cast<unsigned int>(size));   \
  }                                                                   \
  extern "C" bool NBR(void* ptr, int size) {                          \
    return PE##_##CH->nb_read(ptr, static_cast<unsigned int>(size));  \
  }                                                                   \
  extern "C" bool NBR(void* ptr, int size)

#endif
