// Latency models: how many nanoseconds the modelled RTOS spends on its own
// work (sending and receiving messages, scheduling, semaphores, context
// switches).
#ifndef KIV_RTOS_LAT_H
#define KIV_RTOS_LAT_H

#include "rtos_types.h"

namespace kiv_rtos {

// Copy overhead in ns of a message of i + 1 bytes, for 1 to 1024 bytes.
extern const unsigned int memcpy_overhead[1024];

class RTOS_Lat {
 public:
  unsigned int semPLat;           // semaphore P
  unsigned int semVLat;           // semaphore V
  unsigned int contextSwitchLat;  // context switch
  unsigned int sendLat;           // fixed part of an IPC send
  unsigned int recvLat;           // fixed part of an IPC receive
  unsigned int schedLat;          // one scheduling

  // The latencies are the same for every RTOS type; conf is not read.
  explicit RTOS_Lat(const RTOS_Conf& conf);
  virtual ~RTOS_Lat();
  virtual unsigned int get_send_lat(const unsigned int& size) = 0;
  virtual unsigned int get_recv_lat(const unsigned int& size) = 0;
};

// The tinykernel RTOS: a fixed send latency, and a receive latency that
// grows with the message size.
class TinykernelLat : public RTOS_Lat {
 public:
  explicit TinykernelLat(const RTOS_Conf& conf);
  void init(const RTOS_Conf& conf);
  unsigned int get_send_lat(const unsigned int& size) override;
  unsigned int get_recv_lat(const unsigned int& size) override;
};

// An RTOS without IPC cost.
class EmptyRTOS : public RTOS_Lat {
 public:
  explicit EmptyRTOS(const RTOS_Conf& conf);
  unsigned int get_send_lat(const unsigned int& size) override;
  unsigned int get_recv_lat(const unsigned int& size) override;
};

}  // namespace kiv_rtos

#endif
