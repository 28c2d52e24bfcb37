// The channels between two tasks of one RTOS: the FIFO ring with its
// blocking and non-blocking transfers, and the double handshake.
#include "ipc.h"

#include <cstdlib>
#include <cstring>
#include <iostream>

#include "rtos_diag.h"

namespace kiv_rtos {

namespace {

// Capacity of a FIFO created with size 0.
constexpr unsigned int DEFAULT_FIFO_CAPACITY = 1024;

// The leaf of a module's hierarchical name: the name given at creation.
std::string leaf_name(const sc_core::sc_module& module) {
  return module.basename();
}

}  // namespace

// ---- FIFO ------------------------------------------------------------------

KIV_CH_FIFO::KIV_CH_FIFO(sc_core::sc_module_name name, unsigned int writer,
                         unsigned int reader, unsigned int size)
    : sc_module(name),
      rtos(nullptr),
      writerPid(writer),
      readerPid(reader),
      buffer(nullptr),
      bufSize(0),
      front(0),
      rear(0),
      rtos_port(),
      writerBlocked(false),
      writerWants(0),
      readerBlocked(false),
      readerWants(0),
      inBlockingWrite(false),
      inBlockingRead(false) {
  // The ring is one byte longer than the capacity; a size that does not
  // leave room for that byte would wrap the ring to nothing.
  if (size > MAX_SIZE) {
    std::cout << "FIFO channel " << leaf_name(*this) << ": size " << size
              << " is not supported: at most " << MAX_SIZE << " bytes"
              << std::endl;
    std::exit(1);
  }
  bufSize = (size == 0 ? DEFAULT_FIFO_CAPACITY : size) + 1;
  buffer = new unsigned char[bufSize];
}

KIV_CH_FIFO::~KIV_CH_FIFO() {
  delete[] buffer;
  buffer = nullptr;
  front = 0;
  rear = 0;
}

KIV_CH_FIFO* KIV_CH_FIFO::create(KIV_RTOS* rtos, std::string name,
                                 unsigned int writer, unsigned int reader,
                                 unsigned int size) {
  std::cout << "FIFO Channel from (" << writer << ") to (" << reader
            << ") is created" << std::endl;
  KIV_CH_FIFO* channel =
      new KIV_CH_FIFO(("FIFO_CH_" + name).c_str(), writer, reader, size);
  channel->rtos_port(*rtos);
  channel->rtos = rtos;
  return channel;
}

unsigned int KIV_CH_FIFO::size_of_free_space() {
  if (front == rear) return bufSize - 1;
  if (front < rear) return rear - front - 1;
  return rear - front + bufSize - 1;
}

unsigned int KIV_CH_FIFO::size_of_used_space() {
  if (front == rear) return 0;
  if (front > rear) return front - rear;
  return bufSize - (rear - front);
}

void KIV_CH_FIFO::clear() {
  front = 0;
  rear = 0;
}

bool KIV_CH_FIFO::nb_write(const void* data, unsigned int size) {
  if (size == 0) return true;
  if (size_of_free_space() < size) return false;
  const unsigned char* bytes = static_cast<const unsigned char*>(data);
  if (front < rear) {
    std::memcpy(buffer + front, bytes, size);
    front += size;
  } else {
    const unsigned int tail = bufSize - front;
    if (size > tail) {
      std::memcpy(buffer + front, bytes, tail);
      std::memcpy(buffer, bytes + tail, size - tail);
      front = size - tail;
    } else {
      std::memcpy(buffer + front, bytes, size);
      front = (front + size) % bufSize;
    }
  }
  // The modelled RTOS charges a write its receive latency.
  rtos->rtosStats.wait_ipc_recv_lat(size);
  // A reader blocked in b_read whose request now fits goes on (b_write
  // wakes it itself).
  if (!inBlockingWrite && readerBlocked && size_of_used_space() >= readerWants)
    rtos_port->task_activate(readerPid);
  return true;
}

bool KIV_CH_FIFO::nb_read(void* data, unsigned int size) {
  if (size == 0) return true;
  if (size_of_used_space() < size) return false;
  unsigned char* bytes = static_cast<unsigned char*>(data);
  if (rear < front) {
    std::memcpy(bytes, buffer + rear, size);
    rear += size;
  } else {
    const unsigned int tail = bufSize - rear;
    if (size > tail) {
      std::memcpy(bytes, buffer + rear, tail);
      std::memcpy(bytes + tail, buffer, size - tail);
      rear = size - tail;
    } else {
      std::memcpy(bytes, buffer + rear, size);
      rear = (rear + size) % bufSize;
    }
  }
  rtos->rtosStats.wait_ipc_recv_lat(size);
  // A writer blocked in b_write whose request now fits goes on (b_read
  // wakes it itself).
  if (!inBlockingRead && writerBlocked && size_of_free_space() >= writerWants)
    rtos_port->task_activate(writerPid);
  return true;
}

bool KIV_CH_FIFO::b_write(const void* data, unsigned int size) {
  if (size == 0) return true;
  if (size >= bufSize) return false;  // would never fit
  // Waking the reader inside nb_write as well would wake it twice: once
  // before it can take the data, once more after it may have blocked
  // again in a later b_read, for nothing.
  inBlockingWrite = true;
  while (!nb_write(data, size)) {
    writerBlocked = true;
    writerWants = size;
    rtos_port->task_wait();
    writerBlocked = false;
  }
  inBlockingWrite = false;
  rtos_port->task_activate(readerPid);
  rtos->rtosStats.wait_ipc_send_lat(size);
  return true;
}

bool KIV_CH_FIFO::b_read(void* data, unsigned int size) {
  if (size == 0) return true;
  if (size >= bufSize) return false;  // would never fit
  inBlockingRead = true;  // the peer is woken once, below
  while (!nb_read(data, size)) {
    if (rtos->curTask == nullptr)
      stop_with_diagnostic("FIFO channel " + leaf_name(*this) +
                           ": b_read waits without a current task");
    readerBlocked = true;
    readerWants = size;
    rtos_port->task_wait();
    readerBlocked = false;
    if (rtos->curTask == nullptr)
      stop_with_diagnostic("FIFO channel " + leaf_name(*this) +
                           ": b_read woke without a current task");
  }
  inBlockingRead = false;
  rtos_port->task_activate(writerPid);
  // The modelled RTOS charges a blocking read its receive latency twice.
  rtos->rtosStats.wait_ipc_recv_lat(size);
  return true;
}

void KIV_CH_FIFO::do_check() {
  if (front == rear) {
    std::cout << "FIFO is empty. front::" << front << ", rear::" << rear
              << std::endl;
    return;
  }
  std::cout << "FIFO:";
  for (unsigned int i = rear; i != front; i = (i + 1) % bufSize)
    std::cout << static_cast<char>(buffer[i]) << "|";
  std::cout << std::endl;
}

// ---- double handshake ------------------------------------------------------

KIV_CH_DH::KIV_CH_DH(sc_core::sc_module_name name, unsigned int sender,
                     unsigned int receiver)
    : sc_module(name),
      rtos_port(),
      rtos(nullptr),
      senderPid(sender),
      receiverPid(receiver),
      msgData(nullptr),
      msgSize(0) {}

KIV_CH_DH* KIV_CH_DH::create(KIV_RTOS* rtos, std::string name,
                             unsigned int sender, unsigned int receiver) {
  std::cout << "DH Channel from (" << sender << ") to (" << receiver
            << ") is created" << std::endl;
  KIV_CH_DH* channel =
      new KIV_CH_DH(("DH_CH_" + name).c_str(), sender, receiver);
  channel->rtos_port(*rtos);
  channel->rtos = rtos;
  return channel;
}

unsigned int KIV_CH_DH::send(void* data, unsigned int size) {
  if (size == 0) return 0;
  msgData = data;
  msgSize = size;
  rtos_port->task_activate(receiverPid);
  while (msgData != nullptr) rtos_port->task_wait();
  rtos->rtosStats.wait_ipc_send_lat(size);
  return size;
}

unsigned int KIV_CH_DH::recv(void* data, unsigned int size) {
  if (size == 0) return 0;
  while (msgData == nullptr) rtos_port->task_wait();
  const unsigned int received = msgSize;
  // Copying the whole message would overrun the receiver's buffer, and
  // dropping its tail would lose data silently.
  if (received > size) {
    std::cout << "DH channel " << leaf_name(*this) << ": message of "
              << received << " bytes does not fit the receive buffer of "
              << size << " bytes" << std::endl;
    std::exit(1);
  }
  std::memcpy(data, msgData, received);
  msgData = nullptr;
  msgSize = 0;
  rtos_port->task_activate(senderPid);
  rtos->rtosStats.wait_ipc_recv_lat(received);
  return received;
}

}  // namespace kiv_rtos
