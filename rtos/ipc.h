// Channels between tasks of one RTOS model. Generated timed models include
// this header after "rtos.h".
#ifndef KIV_RTOS_IPC_H
#define KIV_RTOS_IPC_H

#include "rtos.h"

#endif
