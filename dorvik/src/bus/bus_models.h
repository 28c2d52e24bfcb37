// The component database of a run and the bus models read from it.
//
// The validation pass loads the database and reads the model of every bus
// once, before anything is written; the bus-channel steps then take the
// models from here without reading again.
#ifndef DORVIK_BUS_MODELS_H
#define DORVIK_BUS_MODELS_H

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "busdb_elements.h"
#include "dblib.h"
#include "design_elements.h"

namespace dorvik {

class BusModels {
 public:
  BusModels() = default;
  BusModels(const BusModels&) = delete;
  BusModels& operator=(const BusModels&) = delete;

  // Loads the database from its root file; false when it cannot be loaded.
  bool load(const std::string& db_file);
  const std::string& db_file() const { return db_file_; }
  // The loaded database, also for the RTOS headers' latency files.
  DBTop& database() { return db_; }

  // Finds and reads the model of every bus of `des` that has a category and
  // a type, each model file once, and checks what the generator reads of
  // it: a positive decimal data_bus_width, a burst_mode and, for a timed
  // model, a default_master. Appends one line per problem to `lines` (a
  // file the reader rejects gets the reader's own line on standard error)
  // and returns the number of problems.
  int read_all(vyt::design* des, bool timed, std::vector<std::string>& lines);

  // The model of a bus that read_all accepted.
  qob_bus::bus* model_of(vyt::bus* bus);

 private:
  DBTop db_;
  std::string db_file_;
  bool loaded_ = false;
  // Model files read so far (NULL for one the reader rejected).
  std::map<std::string, std::unique_ptr<qob_bus::bus>> by_file_;
  // The model file of each bus.
  std::map<vyt::bus*, std::string> file_of_bus_;
};

// True for a decimal number without sign or leading zero that is at least
// `min` and at most `max`.
bool is_plain_decimal(const char* text, unsigned long long min, unsigned long long max);

}  // namespace dorvik

#endif
