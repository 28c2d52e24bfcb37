// Annotation of one C file without a design ("velmar f.c -st FLAGS -o DIR").
#ifndef VELMAR_STAND_ALONE_H
#define VELMAR_STAND_ALONE_H

#include <string>

// Compiles the C file at `path` with the flags of argList, annotates it on
// the SOFTCPU processor model and writes DIR/__<stem>.c (DIR from "-o").
// <stem>.s and __<stem>.s stay in the current directory; a tool failure ends
// the run with status 1.
void do_stand_alone(const std::string& path);

#endif
