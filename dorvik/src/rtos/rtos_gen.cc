/*
 * Turns processor PEs into RTOS headers in two passes. The first gathers settings and notices for
 * each PE in a PendingHeader, while problems from them share one list; the second prints and
 * writes from those records alone, without going back to the design or the database. Any problem
 * ends the run between the passes.
 */
#include "rtos_gen.h"

#include <cstdlib>
#include <iostream>
#include <utility>
#include <vector>

#include "diagnostics.h"
#include "emit.h"
#include "model_layout.h"
#include "rtos_header.h"
#include "rtos_latency.h"
#include "rtos_settings.h"

namespace {

// What one header is written from.
struct PendingHeader {
  dorvik::RtosSettings settings;
  std::vector<std::string> notices;
};

}  // namespace

kivRTOS::kivRTOS(vyt::design* design, DBTop& db, std::string incs_dir)
    : _design(std::make_unique<vyt::design>(design)), outputPath(std::move(incs_dir)), dbTop(db) {}

void kivRTOS::generate_rtos() {
  std::vector<PendingHeader> headers;
  std::vector<std::string> problems;
  for (int p = 0; vyt::pe* pe = _design->get_pe_idx(p); ++p) {
    if (!dorvik::runs_rtos(pe)) continue;
    const std::string label = dorvik::element_label("PE", pe->get_name(), p + 1, "DESIGN");
    // The list may already hold problems of earlier PEs, so only growth counts: with 2 before this
    // PE, its latency check runs if reading its settings leaves 2.
    const std::size_t before = problems.size();
    PendingHeader header{dorvik::read_rtos_settings(_design.get(), pe, label, problems), {}};
    if (problems.size() == before && header.settings.has_rtos)
      dorvik::check_rtos_latency(dbTop, pe, header.settings, label, problems, header.notices);
    headers.push_back(std::move(header));
  }
  if (!problems.empty()) {
    for (const std::string& line : problems) std::cout << line << "\n";
    std::cout.flush();
    std::exit(1);
  }

  // Notices wait until here so that they follow their own PE's "Generating" line; a run stopped by
  // problems prints none.
  for (const PendingHeader& header : headers) {
    const dorvik::RtosSettings& s = header.settings;
    if (s.has_rtos) std::cout << "Generating RTOS in " << s.pe << "\n";
    for (const std::string& line : header.notices) std::cout << line << "\n";
    std::cout.flush();
    const std::string file_name = kiv::rtos_header_name(s.pe);
    // The message names the header as it lies in the model directory.
    dorvik::OutputFile file(outputPath + "/" + file_name,
                            "Error in creating header file for RTOS\nFilename for RTOS is ./incs/" +
                                file_name);
    dorvik::write_rtos_header(s, file);
    file.commit();
  }
}
