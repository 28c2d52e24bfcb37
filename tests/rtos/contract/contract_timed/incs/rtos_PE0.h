#ifndef rtos_PE0_H
#define rtos_PE0_H
#include <iostream>
#include <string>

#include "rtos.h"
#include "ipc.h"
using namespace sc_core;
using namespace std;
using namespace kiv_rtos;
/** Global pointer to RTOS model */
KIV_RTOS * KIV_ptr_PE0;
/** RTOS Thread Definition */
extern "C" int sender(void);
/** Global pointer to thread */
KIV_Thread * KIV_ptr_PE0_sender;
/** RTOS Thread Definition */
extern "C" int receiver(void);
/** Global pointer to thread */
KIV_Thread * KIV_ptr_PE0_receiver;
/** RTOS IPC Definition for DH channel */
DEFINE_RTOS_IPC_DH(PE0, c1, send_c1, recv_c1);
/** RTOS IPC Definition for FIFO channel */
DEFINE_RTOS_IPC_FIFO(PE0, f1, b_put_f1, put_f1, get_f1, nb_get_f1);
/** RTOS call, timewait, exposed to application program */
extern "C" void waitfor(int pid, int fid, int delay);
extern "C" void waitfor_PE0_sender(int pid, int fid, int delay){
	waitfor(pid, fid, delay);
	KIV_ptr_PE0_sender->rtos_call->time_wait(delay);
}
extern "C" void waitfor_PE0_receiver(int pid, int fid, int delay){
	waitfor(pid, fid, delay);
	KIV_ptr_PE0_receiver->rtos_call->time_wait(delay);
}
/** KIV_RTOS initialization */
class KIV_RTOS_TOP_PE0 : public sc_module{
public:
	KIV_RTOS_TOP_PE0(sc_module_name name):sc_module(name){
		KIV_ptr_PE0 = NULL;
		KIV_ptr_PE0_sender = NULL;
		KIV_ptr_PE0_receiver = NULL;
		/** Configuring KIV RTOS */
		RTOS_Conf conf = {"TINYKERNEL", "PRIORITY", 10000 };
		KIV_ptr_PE0 = new KIV_RTOS("PE0", conf);
		/** Create all the threads */
		unsigned int pid_sender = KIV_ptr_PE0->task_create("sender", 2, ::sender, NULL);
		KIV_ptr_PE0_sender = KIV_ptr_PE0->get_tcb(pid_sender);
		unsigned int pid_receiver = KIV_ptr_PE0->task_create("receiver", 1, ::receiver, NULL);
		KIV_ptr_PE0_receiver = KIV_ptr_PE0->get_tcb(pid_receiver);
		/** Create all IPCs */
		PE0_c1 = KIV_CH_DH::create(KIV_ptr_PE0, "c1", pid_sender, pid_receiver);

		PE0_f1 = KIV_CH_FIFO::create(KIV_ptr_PE0, "f1", pid_sender, pid_receiver, 8);

	}
};
#endif
