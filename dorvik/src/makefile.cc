// The model's "Makefile": compiles every process's C files, each process
// against its own header directory first, and "srcs/tlm.cc", and links the
// simulator "tlm" with every process's link options; "make install" moves
// it into "bin". The RTOS variant (a timed model with a processor PE)
// links the RTOS model library, the plain variant SystemC alone. Design
// texts reach it only as names and options validation has checked; paths
// from the environment are written so that make and the shell take them
// literally.
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "diagnostics.h"
#include "generator.h"
#include "model_layout.h"
#include "option_lists.h"
#include "utils.h"
#include "validate/validate.h"

using dorvik::Printer;

namespace {

// `path` as one word make and the shell take as it is: unchanged when it
// holds nothing either reads, else in single quotes, with make's "$" and
// "#" escaped (a "#" after n backslashes needs n + 1 more).
std::string literal_path(const std::string& path) {
  const bool plain = !path.empty() && path.find_first_not_of(
                                          "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                          "0123456789/._+-,:=@%") == std::string::npos;
  if (plain) return path;
  std::string word = "'";
  std::size_t backslashes = 0;
  for (char c : path) {
    if (c == '\'') word += "'\\''";
    else if (c == '$') word += "$$";
    else if (c == '#') word += std::string(backslashes + 1, '\\') + "#";
    else word += c;
    backslashes = c == '\\' ? backslashes + 1 : 0;
  }
  return word + "'";
}

// An option list (validation has read it) as words make and the shell
// take as the list's words: each as it is, or quoted.
std::string literal_options(const char* value) {
  std::vector<std::string> words;
  option_words(value, words);
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : " ") + literal_path(word);
  return text;
}

// A compile option list (validation has read it) as literal_options
// gives it, but with every relative path of an include option starting
// from the folder dorvik runs in, as velmar's compiler takes it: make runs
// in the model directory.
std::string literal_compile_options(const char* value) {
  std::vector<std::string> words;
  option_words(value, words);
  std::string text;
  for (const std::string& word : paths_from(words, std::filesystem::current_path().string()))
    text += (text.empty() ? "" : " ") + literal_path(word);
  return text;
}

// The design's own options for the Makefile, empty when absent or "NONE".
std::string design_option(const char* value, bool compile) {
  if (value == nullptr || std::strcmp(value, "NONE") == 0) return "";
  return compile ? literal_compile_options(value) : literal_options(value);
}

// The environment variable's path for the Makefile, or `fallback` (make
// text) when it is unset or empty.
std::string env_path_or(const char* name, const std::string& fallback) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] != '\0' ? literal_path(value) : fallback;
}

}  // namespace

namespace dorvik {

void check_makefile(vyt::design* des, std::vector<std::string>& lines) {
  const std::string design = element_label("DESIGN", des->get_name(), 1);
  auto one_line = [&](const char* value, const std::string& label, const char* attribute) {
    if (value != nullptr && std::strpbrk(value, "\r\n") != nullptr)
      lines.push_back(problem_line(label, attribute, "holds a line break"));
  };
  // The paths the Makefile takes from the environment; all but the
  // include directory also go into the linker's -rpath option.
  for (const char* name : {"KIV_SYSTEMC", "KIV_PROJECT_ROOT", "KIV_SYSTEMC_INCS", "KIV_SYSTEMC_LIBS"}) {
    const char* value = std::getenv(name);
    if (value == nullptr) continue;
    const bool rpath = std::strcmp(name, "KIV_SYSTEMC_INCS") != 0;
    if (std::strpbrk(value, "\r\n") != nullptr)
      lines.push_back(std::string("Environment variable ") + name +
                      " holds a line break, which would end its line in the model's Makefile.");
    else if (rpath && std::strchr(value, ',') != nullptr)
      lines.push_back(std::string("Environment variable ") + name +
                      " holds a comma, which would split the linker's -rpath option in the "
                      "model's Makefile.");
  }
  one_line(des->get_tlm_compile_options(), design, "tlm_compile_options");
  one_line(des->get_tlm_link_options(), design, "tlm_link_options");
  // Every C file becomes <process>.<base name>.o in the model directory:
  // two files of one process must not share a base name.
  for (int p = 0; vyt::pe* pe = des->get_pe_idx(p); ++p) {
    for (int l = 0; vyt::leaf* leaf = pe->get_leaf_idx(l); ++l) {
      const std::string label = element_label("LEAF", leaf->get_name());
      one_line(leaf->get_copts(), label, "copts");
      one_line(leaf->get_lopts(), label, "lopts");
      if (generator::equal(leaf->get_category(), "FM")) continue;
      std::map<std::string, std::string> file_of;  // base name -> the file giving it
      for (const std::string& file : names_of(leaf->get_cfiles())) {
        const std::size_t object = kiv::object_name(leaf->get_name(), file).size();
        if (object > NAME_MAX)
          lines.push_back(problem_line(
              label, "cfiles",
              "the file " + file + " compiles to an object named <process>.<base name>.o of " +
                  std::to_string(object) + " bytes, past the file system's limit of 255"));
        auto [first, fresh] = file_of.emplace(kiv::base_name(file), file);
        if (!fresh)
          lines.push_back(problem_line(label, "cfiles",
                                       "the files " + first->second + " and " + file +
                                           " have the same base name " + kiv::base_name(file) +
                                           ", so they would compile to one object"));
      }
    }
  }
}

}  // namespace dorvik

void generator::managefiles(vyt::design* des, dorvik::NameList& cfiles,
                            const char* /*systemc_path*/, bool annotate) {
  // The rules below name each process's files from the design itself.
  cfiles.clear();
  const std::string name = des->get_name();
  bool rtos = false;
  for (int i = 0; vyt::pe* pe = des->get_pe_idx(i); ++i)
    rtos = rtos || (annotate && is_processor(pe));
  // The validation pass has made sure both are set.
  const char* systemc = std::getenv("KIV_SYSTEMC");
  const char* project_root = std::getenv("KIV_PROJECT_ROOT");
  DORVIK_CHECK(systemc != nullptr && (!rtos || project_root != nullptr), "makefile",
               "environment checked by validation");
  dorvik::OutputFile makefile(ddir + "/" + kiv::kModelMakefile);
  Printer p(makefile);
  p.emit(R"(KIV_PROJECT_NAME = $name$
KIV_SRCS_PATH = ../$name$$srcs$
CXX     = g++
CC      = gcc

)",
         {{"name", name}, {"srcs", annotate ? "_timed_TLM" : "_srcs"}});
  const std::string user_flags = design_option(des->get_tlm_compile_options(), true);
  if (rtos) {
    p.emit(R"(SYSTEMC = $systemc$

SYSTEMC_INCLS = -I$$(SYSTEMC)/include
SYSTEMC_LIBS = -lsystemc -lm -lpthread
SYSTEMC_LIBDIR = -L$$(SYSTEMC)/lib-linux -L$$(SYSTEMC)/lib-linux64 -L$$(SYSTEMC)/lib

KIV_ROOT = $root$
KIV_RTOS_INCLS = -I$$(KIV_ROOT)/inc -I$$(KIV_ROOT)/db/inc
KIV_RTOS_LIBS = -lkiv_rtos -lpthread
KIV_RTOS_LIBDIR = -L$$(KIV_ROOT)/lib -L$$(KIV_ROOT)/db/lib

USERFLAGS  = $flags$
INCS = $$(SYSTEMC_INCLS) $$(KIV_RTOS_INCLS)
LIBS = $$(KIV_RTOS_LIBS) $$(SYSTEMC_LIBS)
LIBINC = $$(SYSTEMC_LIBDIR) $$(KIV_RTOS_LIBDIR) -Wl,-rpath,$$(KIV_ROOT)/lib -Wl,-rpath,$$(SYSTEMC)/lib

)",
           {{"systemc", literal_path(systemc)},
            {"root", literal_path(project_root)},
            {"flags", user_flags}});
  } else {
    const std::string libs = env_path_or("KIV_SYSTEMC_LIBS", "$(SYSTEMC)/lib");
    p.emit(R"(TARGET  = linux
SYSTEMC = $systemc$

SINCLS  = -I$incs$
SLIBS   = -lsystemc -lm -lpthread
SLIBDIR = -L$libs$ -Wl,-rpath,$libs$

)",
           {{"systemc", literal_path(systemc)},
            {"incs", env_path_or("KIV_SYSTEMC_INCS", "$(SYSTEMC)/include")},
            {"libs", libs}});
  }
  p.emit("SRCS = srcs/tlm.cc\n");
  const std::string link_flags = design_option(des->get_tlm_link_options(), false);
  for (int i = 0; vyt::pe* pe = des->get_pe_idx(i); ++i)
    for (int l = 0; vyt::leaf* leaf = pe->get_leaf_idx(l); ++l)
      p.emit("COPTS_$leaf$ = -DSC $design$$own$\n",
             {{"leaf", leaf->get_name()},
              {"design", user_flags.empty() ? "" : user_flags + " "},
              {"own", literal_compile_options(leaf->get_copts())}});
  // The link takes the design's options once and every process's own.
  std::string all_link_flags = link_flags;
  for (int i = 0; vyt::pe* pe = des->get_pe_idx(i); ++i)
    for (int l = 0; vyt::leaf* leaf = pe->get_leaf_idx(l); ++l) {
      const std::string own = literal_options(leaf->get_lopts());
      p.emit("LOPTS_$leaf$ = $design$$own$\n",
             {{"leaf", leaf->get_name()},
              {"design", link_flags.empty() ? "" : link_flags + " "},
              {"own", own}});
      if (!own.empty()) all_link_flags += (all_link_flags.empty() ? "" : " ") + own;
    }
  p.emit("LOPTS = $flags$\n", {{"flags", all_link_flags}});
  for (int i = 0; vyt::pe* pe = des->get_pe_idx(i); ++i) {
    for (int l = 0; vyt::leaf* leaf = pe->get_leaf_idx(l); ++l) {
      // The first name goes on a line of its own: a tab-indented line
      // right after the variable's name would start a recipe.
      p.emit("CFILES_$leaf$ = \\\n", {{"leaf", leaf->get_name()}});
      for (const std::string& file : dorvik::names_of(leaf->get_cfiles()))
        p.emit("\t$$(KIV_SRCS_PATH)/$pe$/$leaf$/c_files/$file$ \\\n",
               {{"pe", pe->get_name()}, {"leaf", leaf->get_name()}, {"file", file}});
      p.emit("\n");
    }
  }
  // Each process's objects are its own: <process>.<base name>.o (a
  // process name holds no ".", so no two processes' objects meet, nor
  // the model's tlm.o).
  p.emit("\nOBJS = $main$ \\\n", {{"main", kiv::main_object_name()}});
  for (int i = 0; vyt::pe* pe = des->get_pe_idx(i); ++i)
    for (int l = 0; vyt::leaf* leaf = pe->get_leaf_idx(l); ++l)
      if (!equal(leaf->get_category(), "FM"))
        for (const std::string& file : dorvik::names_of(leaf->get_cfiles()))
          p.emit("\t$object$ \\\n", {{"object", kiv::object_name(leaf->get_name(), file)}});
  p.emit("\n");
  // Each leaf's own header folder, which its C files take first (the whole
  // folder, as the estimator compiles them), and in HEADERS the folder of
  // every leaf with header files, later leaves first.
  std::vector<std::string> headers;
  for (int i = 0; vyt::pe* pe = des->get_pe_idx(i); ++i)
    for (int l = 0; vyt::leaf* leaf = pe->get_leaf_idx(l); ++l) {
      const std::string dir =
          std::string("$(KIV_SRCS_PATH)/") + pe->get_name() + "/" + leaf->get_name() + "/h_files";
      p.emit("HEADERS_$leaf$ = -I$dir$\n", {{"leaf", leaf->get_name()}, {"dir", dir}});
      if (!dorvik::names_of(leaf->get_hfiles()).empty()) headers.insert(headers.begin(), dir);
    }
  std::string header_flags;
  for (const std::string& dir : headers) header_flags += "-I" + dir + " ";
  p.emit("HEADERS = $h$\nINCLUDES = -iquote incs\n", {{"h", header_flags}});
  p.emit("$simulator$: $$(SRCS) $makefile$ srcs/tx.cc srcs/ubc.cc\n",
         {{"simulator", kiv::kModelSimulator}, {"makefile", kiv::kModelMakefile}});
  for (int i = 0; vyt::pe* pe = des->get_pe_idx(i); ++i)
    for (int l = 0; vyt::leaf* leaf = pe->get_leaf_idx(l); ++l)
      if (!equal(leaf->get_category(), "FM"))
        for (const std::string& file : dorvik::names_of(leaf->get_cfiles()))
          p.emit("\t$$(CC) -g $$(COPTS_$leaf$) -c $$(KIV_SRCS_PATH)/$pe$/$leaf$/c_files/$file$ "
                 "-o $object$ $$(HEADERS_$leaf$) $$(HEADERS)\n",
                 {{"leaf", leaf->get_name()},
                  {"pe", pe->get_name()},
                  {"file", file},
                  {"object", kiv::object_name(leaf->get_name(), file)}});
  if (rtos)
    p.emit(R"(	$$(CXX) -g -std=gnu++17 $$(USERFLAGS) $$(INCS) -c $$(SRCS) $$(INCLUDES)
	$$(CXX) $$(LIBINC) -o $$@ $$(OBJS) $$(LOPTS) $$(LIBS) 
)");
  else
    p.emit(R"(	$$(CXX) -g -std=gnu++17 $$(SINCLS) -c $$(SRCS) $$(INCLUDES)
	$$(CXX) $$(SLIBDIR) -o $$@ $$(OBJS) $$(LOPTS) $$(SLIBS)
)");
  p.emit(R"(clean:
	rm -f $$(OBJS) *~ core $simulator$

install:
	mv $simulator$ bin
)",
         {{"simulator", kiv::kModelSimulator}});
  makefile.commit();
}
