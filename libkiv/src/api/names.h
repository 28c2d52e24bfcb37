// The rules every name and value of a design obeys before the design API
// stores it, and the reports of a refusal. Names of PEs, processes, ports,
// memories and interfaces become directory names on disk and identifiers in
// the generated model; attribute values are written between double quotes
// by the design-file writer, which does not escape them.
#ifndef KIV_API_NAMES_H
#define KIV_API_NAMES_H

#include <string>

class errorHandler;

namespace kiv_names {

// Most elements of one kind a design, PE or process holds.
const int kMaxPerOwner = 200;

// A C identifier ([A-Za-z_][A-Za-z0-9_]*) of at most 255 characters.
bool is_c_identifier(const char* name);

// True when text holds a double quote.
bool has_double_quote(const char* text);

// Each report clears handler (when there is one), records "Error: 14" and
// the reason, and returns KIV_ERROR_INVALID_ARG:
//   Invalid <kind> name "<name>": not a C identifier
int report_invalid_name(errorHandler* handler, const char* kind, const char* name);
//   Invalid value for <attribute>: contains a double quote
int report_quoted_value(errorHandler* handler, const char* attribute);
//   <reason> as given
int report_refusal(errorHandler* handler, const std::string& reason);
// Like report_refusal with another code than 14.
int report_coded(errorHandler* handler, int code, const std::string& reason);
//   Cannot add <kind> "<name>": <owner> already holds 200 <kinds>
int report_full(errorHandler* handler, const char* kind, const char* name,
                const std::string& owner, const char* kinds);

}  // namespace kiv_names

#endif  // KIV_API_NAMES_H
