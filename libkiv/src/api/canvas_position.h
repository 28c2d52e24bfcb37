// The position of a PE, bus or transducer on the editor's canvas: the
// element's `xpos` and `ypos` as decimal text. Element is the element class
// of the design tree; a null element gives KIV_ERROR_INVALID_ARG.
#ifndef KIV_API_CANVAS_POSITION_H
#define KIV_API_CANVAS_POSITION_H

#include <cstdlib>
#include <string>

#include "errorHandler.h"
#include "kiv_errors.h"

namespace canvas_position {

template <class Element>
int set_x(Element* element, int x) {
  if (element == nullptr) return KIV_ERROR_INVALID_ARG;
  element->set_xpos(std::to_string(x).c_str());
  return KIV_ERROR_NO_ERROR;
}

template <class Element>
int set_y(Element* element, int y) {
  if (element == nullptr) return KIV_ERROR_INVALID_ARG;
  element->set_ypos(std::to_string(y).c_str());
  return KIV_ERROR_NO_ERROR;
}

template <class Element>
int set_xy(Element* element, int x, int y) {
  if (element == nullptr) return KIV_ERROR_INVALID_ARG;
  set_x(element, x);
  return set_y(element, y);
}

// 12 (reported when there is a handler; x and y unchanged) unless both
// coordinates are set.
template <class Element>
int get_xy(Element* element, errorHandler* handler, int* x, int* y) {
  if (element == nullptr || x == nullptr || y == nullptr) return KIV_ERROR_INVALID_ARG;
  if (element->get_xpos() == nullptr || element->get_ypos() == nullptr) {
    return handler != nullptr ? handler->singleError(KIV_ERROR_NOEXIST_XYPOS) : KIV_ERROR_NOEXIST_XYPOS;
  }
  *x = std::atoi(element->get_xpos());
  *y = std::atoi(element->get_ypos());
  return KIV_ERROR_NO_ERROR;
}

// 0 for no element or no coordinate.
template <class Element>
int get_x(Element* element) {
  return element != nullptr && element->get_xpos() != nullptr ? std::atoi(element->get_xpos()) : 0;
}

template <class Element>
int get_y(Element* element) {
  return element != nullptr && element->get_ypos() != nullptr ? std::atoi(element->get_ypos()) : 0;
}

}  // namespace canvas_position

#endif  // KIV_API_CANVAS_POSITION_H
