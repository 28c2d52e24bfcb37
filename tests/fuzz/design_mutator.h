// Structure-aware mutations of design text: the text is read as elements
// (start and end tags, self-closing tags) and attributes (name = "value"),
// and one mutation deletes, duplicates or swaps elements, or deletes,
// duplicates, empties, swaps or replaces attribute values with huge or
// hostile ones (quotes, C keywords, reserved names, odd numbers, names taken
// from elsewhere in the design). Text that does not read as elements is
// returned unchanged; the caller falls back to byte-level mutation.
#ifndef KIV_TESTS_FUZZ_DESIGN_MUTATOR_H
#define KIV_TESTS_FUZZ_DESIGN_MUTATOR_H

#include <random>
#include <string>

namespace kiv_fuzz {

// `text` with one structural mutation chosen by `rng`; `text` itself when it
// holds no element or attribute to mutate.
std::string mutate_design(const std::string& text, std::mt19937& rng);

}  // namespace kiv_fuzz

#endif
