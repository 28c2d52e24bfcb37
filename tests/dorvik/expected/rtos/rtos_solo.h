#ifndef rtos_solo_H
#define rtos_solo_H
#include <iostream>
#include <string>

#include "rtos.h"
#include "ipc.h"
using namespace sc_core;
using namespace std;
using namespace kiv_rtos;
/** Global pointer to RTOS model */
KIV_RTOS * KIV_ptr_solo;
/** RTOS Thread Definition */
extern "C" int s1(void);
/** Global pointer to thread */
KIV_Thread * KIV_ptr_solo_s1;
/** RTOS Thread Definition */
extern "C" int s2(void);
/** Global pointer to thread */
KIV_Thread * KIV_ptr_solo_s2;
/** RTOS call, timewait, exposed to application program */
extern "C" void waitfor(int pid, int fid, int delay);
extern "C" void waitfor_solo_s1(int pid, int fid, int delay){
	waitfor(pid, fid, delay);
	KIV_ptr_solo_s1->rtos_call->time_wait(delay);
}
extern "C" void waitfor_solo_s2(int pid, int fid, int delay){
	waitfor(pid, fid, delay);
	KIV_ptr_solo_s2->rtos_call->time_wait(delay);
}
/** KIV_RTOS initialization */
class KIV_RTOS_TOP_solo : public sc_module{
public:
	KIV_RTOS_TOP_solo(sc_module_name name):sc_module(name){
		KIV_ptr_solo = NULL;
		KIV_ptr_solo_s1 = NULL;
		KIV_ptr_solo_s2 = NULL;
		/** Configuring KIV RTOS */
		RTOS_Conf conf = {"TINYKERNEL", "RR", 10000 };
		KIV_ptr_solo = new KIV_RTOS("solo", conf);
		/** Create all the threads */
		unsigned int pid_s1 = KIV_ptr_solo->task_create("s1", 0, ::s1, NULL);
		KIV_ptr_solo_s1 = KIV_ptr_solo->get_tcb(pid_s1);
		unsigned int pid_s2 = KIV_ptr_solo->task_create("s2", 0, ::s2, NULL);
		KIV_ptr_solo_s2 = KIV_ptr_solo->get_tcb(pid_s2);
		/** Create all IPCs */
	}
};
#endif
