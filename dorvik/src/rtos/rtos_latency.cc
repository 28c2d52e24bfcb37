/*
 * Checks that the component database covers a PE's RTOS settings by narrowing down step by step:
 * RTOS and PE type give a model file, the file gives an entry for the PE type, the entry a cache
 * configuration, and that a scheduler for the policy. Each step relies on the one before, so the
 * first failure adds its problems and returns. Only an unmatched cache configuration is tolerated,
 * with a fallback and notices.
 */
#include "rtos_latency.h"

#include <sys/stat.h>

#include <cstdio>
#include <memory>

#include "diagnostics.h"
#include "read_rtos_model.h"

namespace dorvik {

namespace {

// The latency file can be opened for reading as a regular file.
bool can_open(const std::string& file) {
  // The type is tested before fopen because opening a named pipe for reading would wait for a
  // writer, and a directory may open without an error. stat follows links, so a link to a regular
  // file passes.
  struct stat info;
  if (stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  FILE* in = std::fopen(file.c_str(), "r");
  if (in == nullptr) return false;
  std::fclose(in);
  return true;
}

// Prints nothing for the operations the RTOS model knows, "<type>::<latency>"
// for any other.
template <class Holder>
void note_unknown_latencies(Holder* holder, std::initializer_list<const char*> known,
                            std::vector<std::string>& notices) {
  // An unknown operation is only noted, never refused: type FOO with latency 12 adds "FOO::12".
  for (unsigned i = 0; qob_rtos::op_latency* op = holder->get_op_latency_idx(i); ++i) {
    bool is_known = false;
    for (const char* name : known) is_known = is_known || op->get_type() == name;
    if (!is_known) notices.push_back(op->get_type() + "::" + op->get_latency());
  }
}

// The PE's RTOS element, for the lines that name what the database lacks.
std::string rtos_label(vyt::pe* pe, const std::string& pe_label) {
  vyt::rtos* rtos = pe->get_rtos_idx(0);
  return element_label("RTOS", rtos != nullptr ? rtos->get_name() : nullptr, 1, pe_label);
}

}  // namespace

// Returns false exactly when it has added to `problems`; notices alone leave the result true.
bool check_rtos_latency(DBTop& db, vyt::pe* pe, const RtosSettings& settings,
                        const std::string& pe_label, std::vector<std::string>& problems,
                        std::vector<std::string>& notices) {
  // A missing type is treated as an empty string, since a std::string cannot be built from a null
  // pointer.
  const std::string pe_type = pe->get_type() != nullptr ? pe->get_type() : "";
  const std::string type_line = "rtos typs is " + settings.type + " pe type is " + pe_type;
  const std::string file = db.get_rtos_delay_model(settings.type, pe_type);
  const std::string model_of = "the RTOS latency model of type \"" + settings.type + "\"";
  if (file.empty()) {
    problems.push_back("Cannot open DB path for RTOS model\n" + type_line);
    problems.push_back(problem_line(rtos_label(pe, pe_label), "type",
                                    "the component database has no latency model of this RTOS "
                                    "type on PE type \"" + pe_type + "\""));
    return false;
  }
  const std::string file_line = "DB filename is " + file;
  if (!can_open(file)) {
    problems.push_back("Cannot open DB for RTOS model\n" + type_line + "\n" + file_line);
    problems.push_back(problem_line(rtos_label(pe, pe_label), "type",
                                    model_of + " cannot be opened: " + file));
    return false;
  }
  // The reader writes its own diagnostic on standard error first.
  std::unique_ptr<qob_rtos::rtos_model> model(qob_rtos::read_rtos_model(file.c_str()));
  if (model == nullptr) {
    problems.push_back("Cannot parse DB for RTOS model\n" + type_line + "\n" + file_line);
    problems.push_back(problem_line(rtos_label(pe, pe_label), "type",
                                    model_of + " cannot be read: " + file));
    return false;
  }

  qob_rtos::pe* entry = nullptr;
  // The first entry with exactly this type wins; later duplicates are not looked at.
  for (unsigned i = 0; qob_rtos::pe* candidate = model->get_pe_idx(i); ++i) {
    if (candidate->get_type() == pe_type) {
      entry = candidate;
      break;
    }
  }
  if (entry == nullptr) {
    problems.push_back("No matching PE type supported by Tinykernel\nPE type is " + pe_type);
    problems.push_back(problem_line(pe_label, "type",
                                    model_of + " has no entry for this PE type: " + file));
    return false;
  }
  // Guarantees that the fallback to configuration 0 further down has something to point at.
  if (entry->get_pe_conf_idx(0) == nullptr) {
    problems.push_back(problem_line("RTOS latency file \"" + file + "\" of " + pe_label, "type",
                                    "its PE \"" + pe_type + "\" has no PE_CONF"));
    return false;
  }

  // Sizes are compared as text and both must match. A PE with instruction cache "8K" and no data
  // cache size looks for "8K" and "0K"; a configuration written "8192" would not match.
  const std::string icache = pe->get_icachesize() != nullptr ? pe->get_icachesize() : "0K";
  const std::string dcache = pe->get_dcachesize() != nullptr ? pe->get_dcachesize() : "0K";
  qob_rtos::pe_conf* conf = nullptr;
  for (unsigned i = 0; qob_rtos::pe_conf* candidate = entry->get_pe_conf_idx(i); ++i) {
    if (candidate->get_icache_size() == icache && candidate->get_dcache_size() == dcache) {
      conf = candidate;
      break;
    }
  }
  // The policy is then looked up in the first configuration, so a PE with unlisted cache sizes can
  // still fail on its scheduler.
  if (conf == nullptr) {
    notices.push_back("PE configuration is not supported by Tinykernel");
    notices.push_back("Instruction cache size is " + icache);
    notices.push_back("Data cache size is " + dcache);
    notices.push_back("Continue w/ default value");
    conf = entry->get_pe_conf_idx(0);
  }

  // Only the chosen configuration is searched; a policy offered solely by another one counts as
  // missing.
  qob_rtos::sched* sched = nullptr;
  for (unsigned i = 0; qob_rtos::sched* candidate = conf->get_sched_idx(i); ++i) {
    if (candidate->get_type() == settings.policy) {
      sched = candidate;
      break;
    }
  }
  if (sched == nullptr) {
    problems.push_back("Scheduler type is not supported by Tinykernel\nGiven type is " +
                       settings.policy);
    problems.push_back(problem_line(rtos_label(pe, pe_label), "schedpolicy",
                                    model_of + " has no such policy for PE type \"" + pe_type +
                                        "\": " + file));
    return false;
  }
  // Nothing from here on can fail. Scheduler latencies belong to the chosen configuration, while
  // memory latencies hang on the PE entry itself and so do not depend on the cache sizes.
  note_unknown_latencies(sched, {"CONT_SWITCH", "SEMA_P", "SEMA_V"}, notices);
  // A PE entry without MEM_ACCESS has no shared-memory latencies to look at.
  if (qob_rtos::mem_access* mem = entry->get_mem_access_idx(0))
    note_unknown_latencies(mem, {"SHARED_MEM_READ", "SHARED_MEM_WRITE"}, notices);
  return true;
}

}  // namespace dorvik
