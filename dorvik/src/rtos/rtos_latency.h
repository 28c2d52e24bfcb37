// The RTOS latency file of a processor with an RTOS element: found in the
// component database by RTOS type and PE type, read, and searched for the
// PE's cache configuration and scheduling policy. No latency enters the
// model; the file only has to serve the PE.
#ifndef DORVIK_RTOS_LATENCY_H
#define DORVIK_RTOS_LATENCY_H

#include <string>
#include <vector>

#include "design_elements.h"
#include "dblib.h"
#include "rtos_settings.h"

namespace dorvik {

// Checks the latency file of `pe` (which has an RTOS element) for its
// `settings`. A file that cannot serve the PE appends its message, one or
// more lines joined by newlines, to `problems` and gives false. Warnings
// that let the run go on (a cache configuration the file lacks, latencies
// of unknown operations) are appended to `notices`, one line each.
bool check_rtos_latency(DBTop& db, vyt::pe* pe, const RtosSettings& settings,
                        const std::string& pe_label, std::vector<std::string>& problems,
                        std::vector<std::string>& notices);

}  // namespace dorvik

#endif
