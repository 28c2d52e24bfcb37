#ifndef rtos_PE1_H
#define rtos_PE1_H
#include <iostream>
#include <string>

#include "rtos.h"
#include "ipc.h"
using namespace sc_core;
using namespace std;
using namespace kiv_rtos;
/** Global pointer to RTOS model */
KIV_RTOS * KIV_ptr_PE1;
/** RTOS Thread Definition */
extern "C" int worker(void);
/** Global pointer to thread */
KIV_Thread * KIV_ptr_PE1_worker;
/** RTOS call, timewait, exposed to application program */
extern "C" void waitfor(int pid, int fid, int delay);
extern "C" void waitfor_PE1_worker(int pid, int fid, int delay){
	waitfor(pid, fid, delay);
	KIV_ptr_PE1_worker->rtos_call->time_wait(delay);
}
/** KIV_RTOS initialization */
class KIV_RTOS_TOP_PE1 : public sc_module{
public:
	KIV_RTOS_TOP_PE1(sc_module_name name):sc_module(name){
		KIV_ptr_PE1 = NULL;
		KIV_ptr_PE1_worker = NULL;
		/** Configure empty KIV RTOS */
		RTOS_Conf conf = {"EMPTY_RTOS", "PRIORITY", 1000};
		KIV_ptr_PE1 = new KIV_RTOS("PE1", conf);
		unsigned int pid_worker = KIV_ptr_PE1->task_create("worker", 0, ::worker, NULL);
		KIV_ptr_PE1_worker = KIV_ptr_PE1->get_tcb(pid_worker);
	}
};
#endif
