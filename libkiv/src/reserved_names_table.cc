/*
 * Tells whether a name is already taken in a generated model and answers with a phrase giving the
 * reason, or an empty string when no rule or table claims it. The tables are constant, partly
 * written out here and partly pulled in from .inc lists, so lookups share no changing state.
 * Checks run from the language's rules through the model's own names to library symbols and header
 * names, and the first match supplies the reason. Joined names meet only the language rules, while
 * C function names meet one table more. The identifier syntax test stands apart: no lookup calls
 * it.
 */
#include "reserved_names_table.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iterator>

namespace kiv {

namespace {

// C11 and C++20 keywords and the alternative tokens.
constexpr const char* kKeywords[] = {"_Alignas",
                                     "_Alignof",
                                     "_Atomic",
                                     "_Bool",
                                     "_Complex",
                                     "_Generic",
                                     "_Imaginary",
                                     "_Noreturn",
                                     "_Static_assert",
                                     "_Thread_local",
                                     "alignas",
                                     "alignof",
                                     "and",
                                     "and_eq",
                                     "asm",
                                     "auto",
                                     "bitand",
                                     "bitor",
                                     "bool",
                                     "break",
                                     "case",
                                     "catch",
                                     "char",
                                     "char8_t",
                                     "char16_t",
                                     "char32_t",
                                     "class",
                                     "co_await",
                                     "co_return",
                                     "co_yield",
                                     "compl",
                                     "concept",
                                     "const",
                                     "consteval",
                                     "constexpr",
                                     "constinit",
                                     "const_cast",
                                     "continue",
                                     "decltype",
                                     "default",
                                     "delete",
                                     "do",
                                     "double",
                                     "dynamic_cast",
                                     "else",
                                     "enum",
                                     "explicit",
                                     "export",
                                     "extern",
                                     "false",
                                     "float",
                                     "for",
                                     "friend",
                                     "goto",
                                     "if",
                                     "inline",
                                     "int",
                                     "long",
                                     "mutable",
                                     "namespace",
                                     "new",
                                     "noexcept",
                                     "not",
                                     "not_eq",
                                     "nullptr",
                                     "operator",
                                     "or",
                                     "or_eq",
                                     "private",
                                     "protected",
                                     "public",
                                     "register",
                                     "reinterpret_cast",
                                     "requires",
                                     "restrict",
                                     "return",
                                     "short",
                                     "signed",
                                     "sizeof",
                                     "static",
                                     "static_assert",
                                     "static_cast",
                                     "struct",
                                     "switch",
                                     "template",
                                     "this",
                                     "thread_local",
                                     "throw",
                                     "true",
                                     "try",
                                     "typedef",
                                     "typeid",
                                     "typename",
                                     "union",
                                     "unsigned",
                                     "using",
                                     "virtual",
                                     "void",
                                     "volatile",
                                     "wchar_t",
                                     "while",
                                     "xor",
                                     "xor_eq",
                                     // GNU C and C++, the model's and the
                                     // processes' modes (gnu17, gnu++17)
                                     "typeof"};

// Identifiers the generated model defines itself or relies on.
constexpr const char* kModelNames[] = {
    // entry points, globals and classes of the model
    "main", "sc_main", "Top", "top1", "argc", "argv", "prio", "parked", "i_ubc", "i_rw",
    "i_channel", "Dh_channel", "terminate", "exit_simulation", "get_sc_time", "go_wait",
    "pid_timing_delay", "loc_pid_fid_timing_delay", "MAX_PROCESSES", "MAX_FUNCTIONS", "PerfStats",
    "pie", "bus", "transducer", "std", "kiv_rtos", "KIV_RTOS", "UBC", "pid_fid_timing_delay",
    // the end of the run
    "stop_simulation", "simulation_stopped", "processes_running", "process_returned",
    "interrupted", "end_on_interrupt", "busy_beyond_now", "open_statistics_file",
    "write_statistics", "statistics_failed", "report_deadlock", "TxPolls",
    // end-of-run state of the timed model
    "pending_delay", "statistics_written", "run_ending", "run_has_ended", "hardware_busy_until",
    "hardware_computes", "hardware_busy_beyond_now", "caller_computation_passes",
    "hardware_computation_passes", "end_instant_completes", "communication_open",
    "arbitration_open",
    // timing callbacks
    "waitfor", "startidle", "endidle", "startcomm", "endcomm", "countsync", "startarb", "endarb",
    "wait_ubc_data_transfer", "wait_arb", "wait_fifo_check", "wait_fifo_rw", "update_bus_access",
    // macros of ubc.h
    "MAX_P", "ADDR_NONE", "TS_DELAY", "UBC_ERROR", "UBC_SEND", "UBC_RECV", "UBC_INITIATOR",
    "UBC_RESETTER", "UBC_EITHER", "UBC_READ", "UBC_WRITE", "UBC_REMOTE_SEND", "UBC_REMOTE_RECV",
    "UBC_REMOTE_WRITE", "UBC_REMOTE_READ", "UBC_BURST_SEND", "UBC_BURST_RECV", "UBC_BURST_READ",
    "UBC_BURST_WRITE", "TEST_AND_SET", "RESET",
    // the C preprocessor's own, and the macro every process is compiled with
    "defined", "SC"};

// Searched from front to back, so this list may come in any order, unlike the header tables below.
constexpr const char* kLibrarySymbols[] = {
#include "libc_symbols.inc"
};

// Asked of the compiler at build time (model_header_names.py), both sorted:
// the macros of the headers a generated model includes, and the other names
// those headers make visible at the model's file scope.
constexpr const char* kHeaderMacros[] = {
#include "model_header_macros.inc"
};
// Both lookups in the header tables are binary searches, so the included list must keep the byte
// order of strcmp; an entry out of place could be missed without any error.
constexpr const char* kHeaderNames[] = {
#include "model_header_names.inc"
};
// The same for the RTOS headers and using-directives a timed model with a
// processor adds, less the names above.
constexpr const char* kRtosHeaderMacros[] = {
#include "rtos_header_macros.inc"
};
// Consulted only when the caller passes rtos_headers as true. A name left out of this list because
// the plain header tables hold it is still caught, since those are searched first.
constexpr const char* kRtosHeaderNames[] = {
#include "rtos_header_names.inc"
};
// The macros of the C library's headers as the C compiler sees them in the
// processes' mode (c_library_macros.py).
constexpr const char* kCLibraryMacros[] = {
#include "c_library_macros.inc"
};

// Linear search for the tables kept in reading order, such as the keywords, where "char8_t" stands
// before "char16_t". Comparing with a std::string compares contents, not pointers.
bool in(const char* const* begin, const char* const* end, const std::string& name) {
  return std::any_of(begin, end, [&](const char* entry) { return name == entry; });
}

// Needs a table sorted by byte value, where capitals come before the underscore and the underscore
// before small letters: "ABC", "_abc", "abc". A list sorted by a locale's rules would break the
// search.
bool in_sorted(const char* const* begin, const char* const* end, const std::string& name) {
  // The comparison has to be given, as the default one would order the pointers and not the text
  // they point to.
  return std::binary_search(begin, end, name.c_str(), [](const char* a, const char* b) {
    return std::strcmp(a, b) < 0;
  });
}

// The words of the language and the names reserved by their form.
std::string language_reason(const std::string& name) {
  // Keywords are tested before the underscore rules, so "_Bool" is reported as a keyword and not
  // as reserved for the compiler.
  if (in(std::begin(kKeywords), std::end(kKeywords), name)) return "a C or C++ keyword";
  // With a start position of 0, rfind can match only at the beginning, which makes it a prefix
  // test: "sc_main" is caught here, before the model's own names are looked at, while "disc_1" is
  // not. Mixed case such as "Sc_x" does not match either.
  if (name.rfind("sc_", 0) == 0 || name.rfind("SC_", 0) == 0) return "SystemC's prefix";
  // Catches "__x" and "_X". The size test keeps a lone "_" out of this case, and the cast is
  // needed because isupper is undefined for negative char values.
  if (name.rfind("__", 0) == 0 ||
      (name.size() > 1 && name[0] == '_' && std::isupper(static_cast<unsigned char>(name[1]))))
    return "reserved for the compiler";
  // What remains after the case above: "_x", "_1" and "_" alone.
  if (!name.empty() && name[0] == '_') return "a leading underscore, which C reserves at file scope";
  return "";
}

}  // namespace

// Tests the form only: "pe_1" passes, while NULL, "", "1pe" and "a-b" do not. A keyword such as
// "int" passes too, so a true result does not mean that the name is free.
bool is_c_identifier(const char* text) {
  if (text == nullptr || text[0] == '\0') return false;
  if (std::isdigit(static_cast<unsigned char>(text[0]))) return false;
  for (const char* c = text; *c != '\0'; ++c) {
    // A plain char may be negative for bytes above 127, and isalnum must not be given such a
    // value.
    const unsigned char u = static_cast<unsigned char>(*c);
    // Bytes above 127 are refused before isalnum is asked, since some locales count them as
    // letters. Thus no UTF-8 letter outside ASCII gets through.
    if (u > 127 || !(std::isalnum(u) || u == '_')) return false;
  }
  return true;
}

// The order of the tests decides which reason is reported when several apply, not whether the name
// is refused. A new table can therefore go anywhere in the chain, as long as its lookup suits its
// sorting.
std::string reserved_reason(const std::string& name, bool rtos_headers) {
  const std::string language = language_reason(name);
  if (!language.empty()) return language;
  if (in(std::begin(kModelNames), std::end(kModelNames), name))
    return "a name of the generated model";
  if (in(std::begin(kLibrarySymbols), std::end(kLibrarySymbols), name))
    return "a symbol of the C or math library";
  if (in_sorted(std::begin(kHeaderMacros), std::end(kHeaderMacros), name))
    return "a macro of the headers the model includes";
  if (in_sorted(std::begin(kHeaderNames), std::end(kHeaderNames), name))
    return "declared by the headers the model includes";
  // The flag is tested first, so without the RTOS headers a name found only in the RTOS tables
  // stays usable.
  if (rtos_headers && in_sorted(std::begin(kRtosHeaderMacros), std::end(kRtosHeaderMacros), name))
    return "a macro of the RTOS headers a timed model with a processor includes";
  if (rtos_headers && in_sorted(std::begin(kRtosHeaderNames), std::end(kRtosHeaderNames), name))
    return "declared by the RTOS headers a timed model with a processor includes";
  return "";
}

// The use decides how much is checked. "bus" gives an empty string as a joined name but "a name of
// the generated model" otherwise, while "int" is refused for every use.
std::string reserved_reason_for(const std::string& name, NameUse use, bool rtos_headers) {
  // The flag has no effect on this path, as no header table is searched.
  if (use == NameUse::joined) return language_reason(name);
  if (use == NameUse::c_function) return c_function_reserved_reason(name, rtos_headers);
  return reserved_reason(name, rtos_headers);
}

// Refuses whatever reserved_reason refuses, with the same wording, and then the C library macros
// as well. A name can thus be free for other uses and still be taken for a C function.
std::string c_function_reserved_reason(const std::string& name, bool rtos_headers) {
  const std::string reason = reserved_reason(name, rtos_headers);
  if (!reason.empty()) return reason;
  // Asked last, so a macro that an earlier table also holds is reported with that table's reason.
  if (in_sorted(std::begin(kCLibraryMacros), std::end(kCLibraryMacros), name))
    return "a macro of the C library's headers, which the process's C may include";
  return "";
}

}  // namespace kiv
