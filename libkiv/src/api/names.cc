/*
 * Decides whether a name or value may be stored and words the refusal when it may not. The report
 * functions build a sentence and pass it through report to report_coded, which returns the code it
 * was given, so a caller can refuse and return in one statement. Without a handler the code is
 * still returned.
 */
#include "names.h"

#include <cstring>

#include "errorHandler.h"
#include "kiv_errors.h"

namespace kiv_names {
namespace {

// ASCII only, whatever the locale of the host program.
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

int report(errorHandler* handler, const std::string& reason) {
  return report_coded(handler, KIV_ERROR_INVALID_ARG, reason);
}

}  // namespace

int report_coded(errorHandler* handler, int code, const std::string& reason) {
  if (handler != nullptr) {
    // The code goes first because recording it starts the handler's record afresh; the reason has
    // to follow to be kept.
    handler->singleError(code);
    handler->writeMsg(reason.c_str());
  }
  return code;
}

bool is_c_identifier(const char* name) {
  // An empty name fails here too, since its first character is the terminator.
  if (name == nullptr || !is_letter(name[0])) return false;
  size_t length = 0;
  for (const char* c = name; *c != '\0'; ++c, ++length) {
    if (!is_letter(*c) && !is_digit(*c)) return false;
  }
  return length <= 255;
}

bool has_double_quote(const char* text) {
  return text != nullptr && std::strchr(text, '"') != nullptr;
}

int report_invalid_name(errorHandler* handler, const char* kind, const char* name) {
  // A null name is shown as empty quotes, because a std::string cannot be built from null.
  return report(handler, std::string("Invalid ") + kind + " name \"" + (name ? name : "") +
                             "\": not a C identifier");
}

int report_quoted_value(errorHandler* handler, const char* attribute) {
  return report(handler,
                std::string("Invalid value for ") + attribute + ": contains a double quote");
}

int report_refusal(errorHandler* handler, const std::string& reason) {
  return report(handler, reason);
}

int report_full(errorHandler* handler, const char* kind, const char* name,
                const std::string& owner, const char* kinds) {
  return report(handler, std::string("Cannot add ") + kind + " \"" + (name ? name : "") +
                             "\": " + owner + " already holds " + std::to_string(kMaxPerOwner) +
                             " " + kinds);
}

}  // namespace kiv_names
