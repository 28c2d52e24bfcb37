// The interface through which task threads (and channels) call their RTOS
// kernel; each task's port `rtos_call` is bound to it.
#ifndef KIV_RTOS_IF_H
#define KIV_RTOS_IF_H

#include <systemc>

#include "rtos_types.h"

namespace kiv_rtos {

class KIV_Thread;
class RT_Event;

// The operations are declared in their fixed slot order.
class i_KIV_RTOS : virtual public sc_core::sc_interface {
 public:
  virtual ~i_KIV_RTOS() {}

  virtual void start() = 0;
  virtual void task_init(unsigned int pid) = 0;
  virtual unsigned int task_create(sc_core::sc_module_name name,
                                   unsigned int priority, int (*body)(void),
                                   void* arg) = 0;
  virtual void task_wait() = 0;
  virtual void task_activate(unsigned int pid) = 0;
  virtual void task_terminate() = 0;
  virtual void time_wait(unsigned int ns) = 0;
  virtual void task_sleep(unsigned int ns) = 0;
  virtual void event_wait(RT_Event& evt) = 0;
  virtual void event_notify(RT_Event& evt) = 0;
  virtual unsigned int pre_int_wait() = 0;
  virtual void post_int_wait(unsigned int pid) = 0;
  virtual void isr_enter() = 0;
  virtual void isr_delay() = 0;
  virtual void isr_return() = 0;
  virtual void run_sched() = 0;
  virtual void acquire() = 0;
  virtual void release() = 0;
  virtual KIV_Thread* get_tcb(unsigned int pid) = 0;
  virtual void prt_sc_time() = 0;
  virtual unsigned int get_sys_time() = 0;
};

}  // namespace kiv_rtos

#endif
