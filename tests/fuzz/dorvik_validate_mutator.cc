// The custom mutator of the validation-pass target: mostly structural
// mutations of the design text (elements and attributes), sometimes
// libFuzzer's byte-level ones so the reader's edges are reached too.
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include "design_mutator.h"

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t max_size);

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t max_size,
                                          unsigned int seed) {
  std::mt19937 rng(seed);
  if (rng() % 8 != 0) {
    std::string text(reinterpret_cast<const char*>(data), size);
    // A few mutations at once now and then: faults that need two changes.
    const unsigned rounds = 1 + (rng() % 4 == 0 ? rng() % 3 : 0);
    for (unsigned i = 0; i < rounds; ++i) text = kiv_fuzz::mutate_design(text, rng);
    if (text.size() <= max_size && text != std::string(reinterpret_cast<const char*>(data), size)) {
      std::memcpy(data, text.data(), text.size());
      return text.size();
    }
  }
  return LLVMFuzzerMutate(data, size, max_size);
}
