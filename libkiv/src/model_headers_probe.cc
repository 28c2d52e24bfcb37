// What a generated model sees before its first own declaration: the headers
// its tlm.cc includes and, in a timed model with an RTOS, the RTOS headers
// and the using-directives of its rtos_<PE>.h. model_header_names.py asks
// the compiler which names these already take.
#include <systemc.h>
#include <queue>
#include <list>
#include <csignal>
#include <cstdlib>
#include "rtos.h"
#include "ipc.h"
using namespace sc_core;
using namespace std;
using namespace kiv_rtos;
