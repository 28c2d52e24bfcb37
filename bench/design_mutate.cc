// Writes a mutant of a design on standard output: the fuzz target's
// structural mutations, `rounds` of them, drawn from `seed`.
//   design_mutate SEED ROUNDS DESIGN
// Exit status 0 with the mutant, 1 when the design cannot be read or holds
// nothing to mutate.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <string>

#include "design_mutator.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: design_mutate SEED ROUNDS DESIGN\n";
    return 1;
  }
  char* end = nullptr;
  const unsigned long seed = std::strtoul(argv[1], &end, 10);
  const int rounds = std::atoi(argv[2]);
  std::ifstream in(argv[3], std::ios::binary);
  if (*end != '\0' || rounds < 1 || !in) {
    std::cerr << "design_mutate: bad seed, round count or design " << argv[3] << "\n";
    return 1;
  }
  const std::string design((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::mt19937 rng(static_cast<std::mt19937::result_type>(seed));
  std::string mutant = design;
  for (int i = 0; i < rounds; ++i) mutant = kiv_fuzz::mutate_design(mutant, rng);
  if (mutant == design) {
    std::cerr << "design_mutate: nothing to mutate in " << argv[3] << "\n";
    return 1;
  }
  std::cout << mutant;
  return std::cout.good() ? 0 : 1;
}
