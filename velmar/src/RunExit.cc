/*
 * Flushes cout and stdio, then std::exit runs the atexit handlers.
 */
#include "RunExit.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

void end_run(const std::string& message) {
  std::cout << message << '\n';
  std::cout.flush();
  std::fflush(stdout);
  std::exit(1);
}
