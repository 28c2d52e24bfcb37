/*
 * Turns the cache, memory and branch settings of a processing-unit model into numbers and computes
 * a segment's memory delay from them. setup_mem_model reads the first cache and memory entries and
 * picks the hit ratios by the PE's cache sizes. mem_delay stores the segment's counts as it
 * computes, and the get_num_of_ methods scale those counts by the miss ratio, so they answer for
 * the latest mem_delay call. BranchModel takes its values from the first pipeline.
 */
#include <cmath>
#include <cstring>
#include <iostream>

#include "EstModel.h"
#include "LlvmLayer.h"
#include "design_elements.h"
#include "pum_elements.h"
#include "utils.h"

namespace {

unsigned to_unsigned(int value) { return static_cast<unsigned>(value); }

// Products of the hit ratios are formed in double precision and rounded to
// the nearest integer, halves away from zero.
unsigned rounded(double value) { return static_cast<unsigned>(std::lround(value)); }

// The hit ratio of the first entry of the cache (INSTCACHE or DATACACHE)
// whose size text is the PE's; 0 when none is.
template <class Entry>
float hit_ratio(kiv_pum::cache* cache, const char* peSize, Entry* (kiv_pum::cache::*entryAt)(int),
                char* (Entry::*sizeOf)(), char* (Entry::*ratioOf)()) {
  // Sizes are compared as text, so "8k" and "8192" do not match. Without a match the ratio is 0,
  // which the delay formulas take as every access missing.
  for (int i = 0; Entry* entry = (cache->*entryAt)(i); ++i) {
    const char* size = (entry->*sizeOf)();
    if (size != nullptr && std::strcmp(size, peSize) == 0) return cvt_str_float((entry->*ratioOf)());
  }
  return 0;
}

}  // namespace

MemoryModel::MemoryModel(vyt::pe* procConf, kiv_pum::memmodel* memModel) {
  if (procConf != nullptr && memModel != nullptr) setup_mem_model(procConf, memModel);
}

// Everything is reset first, so a second setup keeps nothing of the previous one. The temporary is
// built from null pointers, which keeps its constructor from calling back into this method.
void MemoryModel::setup_mem_model(vyt::pe* procConf, kiv_pum::memmodel* memModel) {
  *this = MemoryModel(nullptr, nullptr);
  const char* iCacheSize = procConf->get_icachesize();
  const char* dCacheSize = procConf->get_dcachesize();
  if (kiv_pum::cache* cache = memModel->get_cache_idx(0)) {
    hasCache = true;
    cachePolicy = cache->get_policy() != nullptr ? cache->get_policy() : "";
    // A delay of 0 is how mem_delay recognises that there is no such cache, so a model that gives
    // 0 is treated like a PE without a cache size.
    iCacheDelay = to_unsigned(cvt_str_int(cache->get_i_cache_delay()));
    dCacheDelay = to_unsigned(cvt_str_int(cache->get_d_cache_delay()));
    // A PE without a cache size has no such cache, whatever the model says.
    if (iCacheSize == nullptr)
      iCacheDelay = 0;
    else
      iCacheHitRatio = hit_ratio(cache, iCacheSize, &kiv_pum::cache::get_instcache_idx,
                                 &kiv_pum::instcache::get_i_cache_size,
                                 &kiv_pum::instcache::get_i_cache_ratio);
    if (dCacheSize == nullptr)
      dCacheDelay = 0;
    else
      dCacheHitRatio = hit_ratio(cache, dCacheSize, &kiv_pum::cache::get_datacache_idx,
                                 &kiv_pum::datacache::get_d_cache_size,
                                 &kiv_pum::datacache::get_d_cache_ratio);
  }
  if (kiv_pum::memory* memory = memModel->get_memory_idx(0)) {
    hasMemory = true;
    memRDelay = to_unsigned(cvt_str_int(memory->get_r_delay()));
    memWDelay = to_unsigned(cvt_str_int(memory->get_w_delay()));
  }
  do_check();
}

void MemoryModel::do_check() const {
  if (hasCache) {
    std::cout << "Cache Policy :: " << cachePolicy << '\n';
    if (iCacheDelay != 0) std::cout << "Instruction Cache Delay :: " << iCacheDelay << "  ";
    if (dCacheDelay != 0) std::cout << "Data Cache Delay :: " << dCacheDelay << '\n';
  }
  if (hasMemory)
    std::cout << "Memory Read Delay :: " << memRDelay << ", "
              << "Memory Write Delay :: " << memWDelay << '\n';
}

unsigned MemoryModel::mem_delay(unsigned n, unsigned loads, unsigned stores) {
  // Kept for the get_num_of_ methods, which must be called before the next segment overwrites
  // them.
  numOfInst = n;
  numOfMemRead = loads;
  numOfMemWrite = stores;
  const double iMiss = 1.0 - static_cast<double>(iCacheHitRatio);
  const double dMiss = 1.0 - static_cast<double>(dCacheHitRatio);
  unsigned fetchPart;
  // With 4 instructions, a read delay of 8 and a hit ratio of 0.5, the fetches cost 4 * 0.5 * 10 =
  // 20; without an instruction cache they cost 4 * 7 = 28.
  if (iCacheDelay != 0)
    fetchPart = rounded(n * iMiss * (static_cast<double>(memRDelay) + 2));
  else  // each fetch costs memRDelay - 1 beyond the pipeline, never less than 0
    fetchPart = memRDelay >= 1 ? n * (memRDelay - 1) : 0;
  unsigned dataPart;
  // Loads and stores are rounded once as a sum: parts of 2.5 and 2.5 give 5, where rounding them
  // apart would give 6. With a hit ratio of 0.5, a cache delay of 2, a read delay of 8 and a write
  // delay of 6, three loads and one store cost 15 + 4 = 19.
  if (dCacheDelay != 0)
    dataPart = rounded(dMiss * (static_cast<double>(dCacheDelay) + memRDelay) * loads +
                       dMiss * (static_cast<double>(dCacheDelay) + memWDelay) * stores);
  else
    dataPart = memRDelay * loads + memWDelay * stores;
  return fetchPart + dataPart;
}

unsigned MemoryModel::mem_delay(Graph<llvm::Instruction>& segment, const ProcUnitModel& model) {
  unsigned loads = 0;
  unsigned stores = 0;
  // Every node counts as one fetch, loads and stores included; those two add their data delay on
  // top.
  for (auto* i = segment.get_nodes().first_item(); i != nullptr; i = i->next) {
    const int opcode = opc19(*i->elem->get_item(), model);
    loads += opcode == 28;
    stores += opcode == 29;
  }
  return mem_delay(static_cast<unsigned>(segment.get_nodes().size()), loads, stores);
}

unsigned MemoryModel::get_num_of_inst_fetch() const {
  // Ten instructions at a hit ratio of 0.75 make 2.5 expected misses, reported as 3.
  return rounded((1.0 - static_cast<double>(iCacheHitRatio)) * numOfInst);
}

unsigned MemoryModel::get_num_of_mem_read() const {
  return rounded((1.0 - static_cast<double>(dCacheHitRatio)) * numOfMemRead);
}

unsigned MemoryModel::get_num_of_mem_write() const {
  return rounded((1.0 - static_cast<double>(dCacheHitRatio)) * numOfMemWrite);
}

BranchModel::BranchModel(kiv_pum::dpmodel* dpModel) {
  if (dpModel != nullptr) setup_br_model(dpModel);
}

void BranchModel::setup_br_model(kiv_pum::dpmodel* dpModel) {
  kiv_pum::pipeline* pipeline = dpModel->get_pipeline_idx(0);
  // A model without a pipeline leaves the members at their initial values.
  if (pipeline == nullptr) return;
  brPredPolicy = pipeline->get_br_pred_policy() != nullptr ? pipeline->get_br_pred_policy() : "";
  brPredHitRatio = cvt_str_float(pipeline->get_br_pred_hit_ratio());
  brPenalty = to_unsigned(cvt_str_int(pipeline->get_br_penalty()));
}
