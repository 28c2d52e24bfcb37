/*
 * Builds a simulation of two processors and prints each kernel's idle time, overhead and
 * statistics once sc_start returns. Constructing the top module creates both processor modules,
 * whose threads clear the delay counters and start the kernels when simulation begins. Delays
 * reported through waitfor are added up per task by pid.
 */
#include "systemc.h"
#include <iostream>
#include <string>

using namespace std;

#include "rtos_PE0.h"
#include "rtos_PE1.h"

/* timing globals of the processes */
unsigned long long delay_sender, computation_sender, communication_sender, idle_sender;
unsigned long long delay_receiver, computation_receiver, communication_receiver, idle_receiver;
unsigned long long delay_worker, computation_worker, communication_worker, idle_worker;

// Only counts: waitfor_PE1_worker calls this first and then lets the simulated time pass through
// time_wait. Any pid other than 0 and 1 is charged to the worker.
extern "C" void waitfor(int pid, int fid, int delay){
	if (pid == 0) delay_sender += delay;
	else if (pid == 1) delay_receiver += delay;
	else delay_worker += delay;
}

#include "ubc.cc"
#include "tx.cc"

void * ptr_PE0;

class P_PE0: public sc_module{
   public:
	SC_HAS_PROCESS(P_PE0);
	P_PE0(sc_module_name name):sc_module(name){
		ptr_PE0=(void*)this;
		KIV_RTOS_TOP_PE0 rtos("PE0_OS");
		SC_THREAD(main);
	}
	void main(){
		delay_sender=0;
		computation_sender=0;
		communication_sender=0;
		idle_sender=0;
		delay_receiver=0;
		computation_receiver=0;
		communication_receiver=0;
		idle_receiver=0;
		KIV_ptr_PE0->start();
	}
};

void * ptr_PE1;

class P_PE1: public sc_module{
   public:
	SC_HAS_PROCESS(P_PE1);
	P_PE1(sc_module_name name):sc_module(name){
		ptr_PE1=(void*)this;
		// The local module is destroyed when this constructor returns, but the kernel it allocated
		// stays reachable through KIV_ptr_PE1.
		KIV_RTOS_TOP_PE1 rtos("PE1_OS");
		SC_THREAD(main);
	}
	void main(){
		delay_worker=0;
		computation_worker=0;
		communication_worker=0;
		idle_worker=0;
		KIV_ptr_PE1->start();
	}
};

class top: public sc_module{
   public:
	P_PE0 *PE0;
	P_PE1 *PE1;
	top(sc_module_name name):sc_module(name){
		PE0 = new P_PE0("PE0");
		PE1 = new P_PE1("PE1");
	}
};

int sc_main(int argc, char *argv[]){
	top tlm("tlm");
	sc_start();
	cout << "PE0" << endl;
	cout << "Idle time:" << KIV_ptr_PE0->get_rtos_idle_time() << endl;
	cout << "RTOS overhead time:" << KIV_ptr_PE0->get_rtos_overhead() << endl;
	KIV_ptr_PE0->dump_rtos_statistics();
	cout << "PE1" << endl;
	cout << "Idle time:" << KIV_ptr_PE1->get_rtos_idle_time() << endl;
	cout << "RTOS overhead time:" << KIV_ptr_PE1->get_rtos_overhead() << endl;
	KIV_ptr_PE1->dump_rtos_statistics();
	return 0;
}
