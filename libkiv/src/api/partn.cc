#include "partn.h"

#include <cstdlib>
#include <string>

#include "design_elements.h"

namespace {

long long leading_number(const char* text) { return text != nullptr ? std::atoll(text) : 0; }

}  // namespace

partn::partn() : mytxfifo(nullptr), _route(nullptr), par(nullptr) {}

partn::partn(vyt::txfifo* atxfifo) : mytxfifo(atxfifo), _route(nullptr), par(nullptr) {}

char* partn::get_name() { return par != nullptr ? par->get_channels() : nullptr; }
char* partn::get_size() { return par != nullptr ? par->get_size() : nullptr; }

void partn::set_size(char* size) {
  if (par == nullptr || par->get_size() == nullptr) return;
  if (mytxfifo != nullptr) {
    const long long fifo_size =
        leading_number(mytxfifo->get_size()) - leading_number(par->get_size()) + leading_number(size);
    mytxfifo->set_size(std::to_string(fifo_size).c_str());
  }
  par->set_size(size);
}

void partn::set_route(route* served) { _route = served; }
void partn::set_part(vyt::partition* element) { par = element; }
