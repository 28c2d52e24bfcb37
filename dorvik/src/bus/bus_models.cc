/*
 * Looks up a model file for each bus by category and type, parses each file at most once and
 * checks the attributes that code generation depends on. Two maps hold the state: one owns the
 * parsed models by file name, the other leads from a bus to its file name. The calls must run in
 * the order load, read_all, model_of, and DORVIK_CHECK guards the last two.
 */
#include "bus_models.h"

#include <cctype>
#include <cstring>

#include "diagnostics.h"
#include "read_bus_model.h"

namespace dorvik {

bool is_plain_decimal(const char* text, unsigned long long min, unsigned long long max) {
  if (text == nullptr || text[0] == '\0') return false;
  if (text[0] == '0' && text[1] != '\0') return false;
  unsigned long long value = 0;
  for (const char* c = text; *c != '\0'; ++c) {
    if (!std::isdigit(static_cast<unsigned char>(*c))) return false;
    value = value * 10 + static_cast<unsigned>(*c - '0');
    // Testing after each digit keeps `value` within `max` before the next multiplication, so a
    // long digit string is rejected rather than wrapping round, provided max * 10 + 9 fits the
    // type. With max 0x7fffffff, "2147483648" fails on its last digit.
    if (value > max) return false;
  }
  return value >= min;
}

bool BusModels::load(const std::string& db_file) {
  db_file_ = db_file;
  loaded_ = db_.load_from_disk(db_file.c_str()) == 0;
  return loaded_;
}

int BusModels::read_all(vyt::design* des, bool timed, std::vector<std::string>& lines) {
  DORVIK_CHECK(loaded_, "bus_models", "bus models read before the database was loaded");
  int problems = 0;
  for (int i = 0; vyt::bus* bus = des->get_bus_idx(i); ++i) {
    if (bus->get_category() == nullptr || bus->get_type() == nullptr) continue;
    const std::string file = db_.get_bus_model(bus->get_category(), bus->get_type());
    if (file.empty()) {
      lines.push_back(problem_line(element_label("BUS", bus->get_name(), i + 1, "DESIGN"), "type",
                                   std::string("the component database has no bus model of "
                                               "category ") +
                                       bus->get_category() + " and type " + bus->get_type()));
      ++problems;
      continue;
    }
    // A rejected file is cached as a null pointer, so it is not parsed again, but each bus that
    // needs it still adds a problem.
    auto found = by_file_.find(file);
    if (found == by_file_.end())
      found = by_file_.emplace(file, qob_bus::read_bus_model(file.c_str())).first;
    qob_bus::bus* model = found->second.get();
    if (model == nullptr) {  // the reader has said why
      ++problems;
      continue;
    }
    const std::string label = "bus model file \"" + file + "\" of " +
                              element_label("BUS", bus->get_name(), i + 1, "DESIGN");
    auto problem = [&](const char* attribute, const char* reason) {
      lines.push_back(problem_line(label, attribute, reason));
      ++problems;
    };
    if (!is_plain_decimal(model->get_data_bus_width(), 1, 0x7fffffff))
      problem("data_bus_width",
              model->get_data_bus_width() == nullptr ? "missing" : "not a positive decimal number");
    if (model->get_burst_mode() == nullptr) problem("burst_mode", "missing");
    if (timed && model->get_default_master() == nullptr) problem("default_master", "missing");
    // Reached only with a parsed model, so no bus recorded here leads to a null one.
    file_of_bus_[bus] = file;
  }
  return problems;
}

qob_bus::bus* BusModels::model_of(vyt::bus* bus) {
  auto file = file_of_bus_.find(bus);
  DORVIK_CHECK(file != file_of_bus_.end(), "bus_models", "bus model used before it was read");
  qob_bus::bus* model = by_file_[file->second].get();
  DORVIK_CHECK(model != nullptr, "bus_models", "bus model used after it was rejected");
  return model;
}

}  // namespace dorvik
