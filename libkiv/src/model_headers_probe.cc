// What a generated model includes from outside itself: the headers of its
// tlm.cc, tlm.h, ubc.h, tx.h and statistics code and, in a timed model with
// an RTOS, the RTOS headers and the using-directives of its rtos_<PE>.h.
// model_header_names.py asks the compiler which names these already take;
// the name table test checks that no generated model includes more.
#include <systemc.h>
#include <queue>
#include <list>
#include <csignal>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
using namespace sc_core;
// What only a timed model with a processor adds (its rtos_<PE>.h): asked
// apart, as those names matter only where the RTOS header is included.
#ifdef KIV_PROBE_RTOS
#include "rtos.h"
#include "ipc.h"
using namespace std;
using namespace kiv_rtos;
#endif
