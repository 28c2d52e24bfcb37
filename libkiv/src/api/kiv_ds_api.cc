/*
 * Builds, ends and configures a design: the tree, the lists of API objects around it and the
 * working directory in which the process runs. Construction allocates the tree and lists, records
 * the object in d_ptr for the crash handler, and then changes into a newly made directory. Design
 * options go straight to the tree, while the SystemC paths live in the process environment, which
 * every design shares. closeDesign removes the directory and the destructor frees the memory;
 * neither does the other's work, so a caller wanting both closes first and then deletes.
 */
#include "kiv_ds_api.h"

#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "api_strings.h"
#include "crash_trace.h"
#include "design_elements.h"
#include "design_files.h"
#include "kivfs.h"
#include "names.h"
#include "option_lists.h"

design* d_ptr = nullptr;

namespace {

const char kCrashBanner[] =
    "Segmentation fault detected.\nSaving 'dump.vyt' and dump.log\nStack trace:\n";

// Last words of the crash handler: the open design as dump.vyt in the
// current directory, beside dump.log.
void save_open_design() {
  // d_ptr is null once the recorded design is destroyed; a crash after that writes no dump.vyt
  // here.
  if (d_ptr != nullptr) write_design_file(d_ptr->getTreeDS(), "dump.vyt");
}

void install_crash_handler() {
  // The count 2 passed below has to match this array: a signal added here without raising it would
  // stay unhandled.
  static const int signals[] = {SIGSEGV, SIGBUS};
  kiv::install_crash_trace(signals, 2, kCrashBanner, save_open_design);
}

// HOME, or the password database's home directory when HOME is unset or
// empty; trailing slashes removed.
std::string home_directory() {
  const char* home = getenv("HOME");
  if (home == nullptr || home[0] == '\0') {
    // getpwuid returns storage that a later call may overwrite, so the text is copied into dir
    // before anything else runs.
    struct passwd* entry = getpwuid(getuid());
    home = entry != nullptr && entry->pw_dir != nullptr ? entry->pw_dir : "";
  }
  std::string dir = home;
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  // The loop keeps the last remaining character, so a HOME of "///" arrives here as "/" and
  // becomes the empty string.
  if (dir == "/") dir.clear();
  return kivfs::abs_path(dir);
}

// An empty string is a value and sets the variable to empty; a null pointer removes it. An earlier
// value is overwritten.
void set_or_unset(const char* variable, const char* value) {
  if (value != nullptr) setenv(variable, value, 1); else unsetenv(variable);
}

}  // namespace

design::design()
    : errhandler(new errorHandler),
      _kiv_design(new vyt::design),
      pe_list(new kivList<pe>(kiv_names::kMaxPerOwner)),
      bus_list(new kivList<bus>(kiv_names::kMaxPerOwner)),
      conn_list(new kivList<conn>(kiv_names::kMaxPerOwner)),
      tx_list(new kivList<tx>(kiv_names::kMaxPerOwner)),
      chp2p_list(new kivList<chp2p>(kiv_names::kMaxPerOwner)),
      chmem_list(new kivList<chmem>(kiv_names::kMaxPerOwner)),
      chfifo_list(new kivList<chfifo>(kiv_names::kMaxPerOwner)),
      route_list(new kivList<route>(kiv_names::kMaxPerOwner)) {
  // Set before the handler is installed. With several designs alive the newest one holds this
  // pointer, so a crash saves that one.
  d_ptr = this;
  install_crash_handler();
  _kiv_design->set_board("DEVBOARD");

  const std::string temp_dir = home_directory() + "/.kiv_temp";
  // A home that does not give an absolute path is rejected, so no directory is made relative to
  // wherever the process happens to be.
  bool made = temp_dir[0] == '/' && kivfs::mkdir_p(temp_dir);
  int n = 0;
  // mkdir is both the test and the claim, so two processes starting together cannot get the same
  // directory. With 0 and 1 on disk, both attempts fail with EEXIST and n = 2 is made. Any other
  // error ends the loop, since a higher number would not help; currentPath then still holds the
  // name tried last, though no such directory was made.
  for (;;) {
    currentPath = temp_dir + "/.tmp_untitled_" + std::to_string(n) + "_srcs";
    if (!made) break;
    if (mkdir(currentPath.c_str(), 0755) == 0) break;
    if (errno != EEXIST) {
      made = false;
      break;
    }
    ++n;
  }
  // Only a fully made working directory becomes the current one.
  if (made && chdir(currentPath.c_str()) != 0) made = false;
}

// The element objects are deleted while the lists that hold them still exist, then the lists, and
// the tree and error handler last.
design::~design() {
  delete_pe_objects();
  delete_link_objects();
  delete_channel_objects();
  delete pe_list;
  delete bus_list;
  delete conn_list;
  delete tx_list;
  delete chp2p_list;
  delete chmem_list;
  delete chfifo_list;
  delete route_list;
  delete _kiv_design;
  delete errhandler;
  // A design constructed later may have taken d_ptr over; it must stay recorded when this older
  // one goes.
  if (d_ptr == this) d_ptr = nullptr;
}

// For "/home/u/.kiv_temp/.tmp_untitled_0_srcs" the process moves to "/home/u/.kiv_temp" and the
// last component is checked before removal. The move comes first so that the process is not left
// in a deleted directory; if it fails, nothing is removed and the claim is kept. currentPath keeps
// its old text afterwards.
void design::closeDesign() {
  const size_t slash = currentPath.rfind('/');
  if (slash == std::string::npos) return;
  const std::string parent = slash == 0 ? "/" : currentPath.substr(0, slash);
  if (chdir(parent.c_str()) != 0) return;
  // Removed while still claimed: no other design takes it meanwhile.
  if (is_working_dir_name(currentPath.substr(slash + 1))) kivfs::remove_tree(currentPath);
  work_claim.release();
}

// The two names differ where the API and the tree do: (board_type, board) makes get_board_type,
// which calls the tree's get_board.
#define KIV_DESIGN_OPTION_GETTER(api_name, attribute) \
  char* design::get_##api_name() { return _kiv_design->get_##attribute(); }
// The option setters ignore a null value (the tree's setters would unset).
// The design file holds a value between double quotes without escaping:
// a value with a double quote is refused and the option stays as it was.
#define KIV_DESIGN_OPTION(api_name, attribute)                                  \
  int design::set_##api_name(char* value) {                                     \
    if (kiv_names::has_double_quote(value)) {                                   \
      return kiv_names::report_quoted_value(errhandler, #attribute);            \
    }                                                                           \
    if (value != nullptr) _kiv_design->set_##attribute(value);                  \
    return KIV_ERROR_NO_ERROR;                                                  \
  }                                                                             \
  KIV_DESIGN_OPTION_GETTER(api_name, attribute)

// A saved design takes the file's base name, so any name can be set.
void design::set_design_name(char* value) {
  if (value != nullptr) _kiv_design->set_name(value);
}
// Just the getter is generated, because the setter above returns nothing and does not refuse
// quotes.
KIV_DESIGN_OPTION_GETTER(design_name, name)
KIV_DESIGN_OPTION(global_file, file)
KIV_DESIGN_OPTION(board_type, board)
// The model's compile and link options ("NONE" for none) reach its
// Makefile: a value the generator would refuse is refused here too.
#define KIV_DESIGN_OPTION_LIST(api_name, link)                                         \
  int design::set_##api_name(char* value) {                                           \
    const std::string problem =                                                       \
        value != nullptr && std::strcmp(value, "NONE") == 0 ? std::string()           \
                                                            : option_list_problem(value, link); \
    if (kiv_names::has_double_quote(value)) {                                         \
      return kiv_names::report_quoted_value(errhandler, #api_name);                   \
    }                                                                                 \
    if (!problem.empty())                                                             \
      return kiv_names::report_refusal(errhandler,                                    \
                                       std::string("Invalid value for " #api_name ": ") + problem); \
    if (value != nullptr) _kiv_design->set_##api_name(value);                         \
    return KIV_ERROR_NO_ERROR;                                                        \
  }                                                                                   \
  KIV_DESIGN_OPTION_GETTER(api_name, api_name)
KIV_DESIGN_OPTION_LIST(tlm_compile_options, false)
KIV_DESIGN_OPTION_LIST(tlm_link_options, true)
#undef KIV_DESIGN_OPTION_LIST
KIV_DESIGN_OPTION(tlm_sim_options, tlm_sim_options)
KIV_DESIGN_OPTION(tlm_postsim_cmd, tlm_postsim_cmd)
#undef KIV_DESIGN_OPTION
#undef KIV_DESIGN_OPTION_GETTER

int design::set_systemC_include_path(char* path) {
  // The value is not stored in the tree, so it outlives this design and is not written with it.
  set_or_unset("KIV_SYSTEMC_INCS", path);
  return KIV_ERROR_NO_ERROR;
}
// The pointer leads into the environment itself, so a later set or unset of the variable can
// invalidate it.
char* design::get_systemC_include_path() { return getenv("KIV_SYSTEMC_INCS"); }
int design::set_systemC_libraries_path(char* path) {
  set_or_unset("KIV_SYSTEMC_LIBS", path);
  return KIV_ERROR_NO_ERROR;
}
char* design::get_systemC_libraries_path() { return getenv("KIV_SYSTEMC_LIBS"); }

kivList<char>* design::getInterfaceTypeList() {
  static const char* const kinds[] = {KIV_SEND_STR, KIV_RECEIVE_STR, KIV_S_R_STR,
                                      KIV_R_STR,    KIV_W_STR,       KIV_R_W_STR,
                                      KIV_FIFO_CH_NBR, KIV_FIFO_CH_NBW, KIV_FIFO_CH_BR,
                                      KIV_FIFO_CH_BW};
  kivList<char>* list = new kivList<char>;
  // The cast merely satisfies append's parameter type; the texts are constants and must not be
  // written to.
  for (const char* kind : kinds) list->append(const_cast<char*>(kind));
  return list;
}

kivList<char>* design::getErrorMsg() { return errhandler->getMsg(); }

vyt::design* design::getTreeDS() { return _kiv_design; }

char* design::getAPIVersion() { return const_cast<char*>(KIV_API_VERSION); }

char* design::getFileVersion(char* filename) {
  // The version string is a temporary that dies with this statement, hence the separate copy for
  // the caller.
  return copy_string(read_file_version(filename).c_str());
}

int design::checkFileVersion(char* filename) {
  const std::string version = read_file_version(filename);
  // The comparison is exact, without ordering: an older and a newer version are both refused with
  // the same code.
  if (version == KIV_API_VERSION) return KIV_ERROR_NO_ERROR;
  if (version != "NONE") return errhandler->singleError(KIV_ERROR_WRONG_VERSION_NUMBER);
  errhandler->singleError(KIV_ERROR_INVALID_XML);
  // The null test comes first because building a std::string from null is undefined. The extra
  // message tells a directory or device apart from a file that merely lacks a version line.
  if (filename != nullptr && is_special_file(filename)) {
    errhandler->writeMsg((std::string(filename) + ": not a regular file").c_str());
  }
  return KIV_ERROR_INVALID_XML;
}
