#ifndef rtos_cpu_H
#define rtos_cpu_H
#include <iostream>
#include <string>

#include "rtos.h"
#include "ipc.h"
using namespace sc_core;
using namespace std;
using namespace kiv_rtos;
/** Global pointer to RTOS model */
KIV_RTOS * KIV_ptr_cpu;
/** RTOS Thread Definition */
extern "C" int a(void);
/** Global pointer to thread */
KIV_Thread * KIV_ptr_cpu_a;
/** RTOS Thread Definition */
extern "C" int b(void);
/** Global pointer to thread */
KIV_Thread * KIV_ptr_cpu_b;
/** RTOS IPC Definition for DH channel */
DEFINE_RTOS_IPC_DH(cpu, dh, a_send, b_recv);
/** RTOS IPC Definition for FIFO channel */
DEFINE_RTOS_IPC_FIFO(cpu, fl, a_put, nb_a_put, b_b_get, b_get);
/** RTOS call, timewait, exposed to application program */
extern "C" void waitfor(int pid, int fid, int delay);
extern "C" void waitfor_cpu_a(int pid, int fid, int delay){
	waitfor(pid, fid, delay);
	KIV_ptr_cpu_a->rtos_call->time_wait(delay);
}
extern "C" void waitfor_cpu_b(int pid, int fid, int delay){
	waitfor(pid, fid, delay);
	KIV_ptr_cpu_b->rtos_call->time_wait(delay);
}
/** KIV_RTOS initialization */
class KIV_RTOS_TOP_cpu : public sc_module{
public:
	KIV_RTOS_TOP_cpu(sc_module_name name):sc_module(name){
		KIV_ptr_cpu = NULL;
		KIV_ptr_cpu_a = NULL;
		KIV_ptr_cpu_b = NULL;
		/** Configuring KIV RTOS */
		RTOS_Conf conf = {"TINYKERNEL", "PRIORITY", 10000 };
		KIV_ptr_cpu = new KIV_RTOS("cpu", conf);
		/** Create all the threads */
		unsigned int pid_a = KIV_ptr_cpu->task_create("a", 7, ::a, NULL);
		KIV_ptr_cpu_a = KIV_ptr_cpu->get_tcb(pid_a);
		unsigned int pid_b = KIV_ptr_cpu->task_create("b", 3, ::b, NULL);
		KIV_ptr_cpu_b = KIV_ptr_cpu->get_tcb(pid_b);
		/** Create all IPCs */
		cpu_dh = KIV_CH_DH::create(KIV_ptr_cpu, "dh", pid_a, pid_b);

		cpu_fl = KIV_CH_FIFO::create(KIV_ptr_cpu, "fl", pid_a, pid_b, 64);

	}
};
#endif
