#include "rtos_gen.h"

// The headers themselves are not written yet.
void kivRTOS::generate_rtos() { (void)des_; }
