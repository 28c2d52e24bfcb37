// A processor PE written the way generated timed models use the library:
// using-directives, an RTOS_Conf initialised with braces, the kernel and its
// task created by a start-up module that is a local object of the PE
// module's constructor, and start called from the PE module's own thread.
#include <iostream>
#include <string>

#include "rtos.h"
#include "ipc.h"
using namespace sc_core;
using namespace std;
using namespace kiv_rtos;

KIV_RTOS* KIV_ptr_PE0;

extern "C" int proc0(void);
KIV_Thread* KIV_ptr_PE0_proc0;

class KIV_RTOS_TOP_PE0 : public sc_module {
 public:
  KIV_RTOS_TOP_PE0(sc_module_name name) : sc_module(name) {
    KIV_ptr_PE0 = NULL;
    KIV_ptr_PE0_proc0 = NULL;
    RTOS_Conf conf = {"TINYKERNEL", "PRIORITY", 10000};
    KIV_ptr_PE0 = new KIV_RTOS("PE0", conf);
    unsigned int pid_proc0 = KIV_ptr_PE0->task_create("proc0", 0, ::proc0, NULL);
    KIV_ptr_PE0_proc0 = KIV_ptr_PE0->get_tcb(pid_proc0);
  }
};

class P_PE0 : public sc_module {
 public:
  SC_HAS_PROCESS(P_PE0);
  P_PE0(sc_module_name name) : sc_module(name) {
    KIV_RTOS_TOP_PE0 rtos("PE0_OS");
    SC_THREAD(main);
  }
  void main() { KIV_ptr_PE0->start(); }
};

extern "C" int proc0(void) {
  cout << "proc0 runs as task " << KIV_ptr_PE0_proc0->task_name << endl;
  return 0;
}

void build_generated_model() { new P_PE0("PE0"); }
