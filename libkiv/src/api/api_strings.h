// Strings of the design API handed to callers or kept by its objects.
#ifndef KIV_API_API_STRINGS_H
#define KIV_API_API_STRINGS_H

// A new copy of text (release with delete[]); null for null.
char* copy_string(const char* text);

#endif  // KIV_API_API_STRINGS_H
