// What a model directory holds, by the names the generator and the
// estimator give its entries, and the rules the design's names must keep so
// that the files the timed road makes from them can be made: a PE's folder
// of annotated C must be none of the directory's own entries, and no file
// name may pass the file system's limit.
#ifndef KIV_MODEL_LAYOUT_H
#define KIV_MODEL_LAYOUT_H

#include <string>
#include <vector>

#include "design_elements.h"

namespace kiv {

// The folders every model directory holds.
const std::vector<std::string>& model_folders();

// The model's Makefile and the simulator it links (its first target).
extern const char* const kModelMakefile;
extern const char* const kModelSimulator;

// The object the Makefile compiles the model's main source to.
std::string main_object_name();

// The file name `file` without its folders and its last extension (a name
// starting with its only dot keeps it).
std::string base_name(const std::string& file);

// The object the Makefile compiles the C file `file` of process `process`
// to: <process>.<base name>.o.
std::string object_name(const std::string& process, const std::string& file);

// The RTOS header of the processor PE `pe`: rtos_<pe>.h.
std::string rtos_header_name(const std::string& pe);

// The name a generated file is written under until it is whole, beside its
// own name: .<file>.XXXXXX.
std::string working_name(const std::string& file);

// Every entry the generator and the model's Makefile put into the model
// directory of `design`, but for the PEs' folders of annotated C.
std::vector<std::string> model_entries(vyt::design* design);

// Why the name of PE `pe` cannot be used in a timed model, or "": the
// timed road puts a folder of that name (holding the annotated C of
// the PE's processes) into the model directory, and writes a processor's
// RTOS header; the folder must not meet one of `entries` (model_entries),
// and neither name may pass the file system's limit.
std::string timed_pe_name_problem(vyt::pe* pe, const std::vector<std::string>& entries);

}  // namespace kiv

#endif  // KIV_MODEL_LAYOUT_H
