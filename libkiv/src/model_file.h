// Reading one model file with a reader that starts a fresh scan on every
// parse: open, parse, check the result and the close, and hand the tree to
// the caller, so that a half-read or earlier model is never used.
#ifndef KIV_MODEL_FILE_H
#define KIV_MODEL_FILE_H

#include <cstdio>

namespace kiv {

// Opens `path` for reading; NULL after a line on standard error naming the
// kind of file (`what`, e.g. "bus model file") and the reason. A directory
// is refused too: a scanner reading one would end the program.
FILE* open_model_file(const char* path, const char* what);

// Closes `in`; reports the parse result, then a failed close, each as one
// line on standard error. True when the parse was accepted and the file
// closed cleanly.
bool finish_model_file(FILE* in, int parse_result, const char* path, const char* what);

// Reads the model file `path` with `parse`, whose input global is `input`
// and whose result global is `result`. Returns the tree, which then belongs
// to the caller, or NULL after a message; `result` is left NULL and `input`
// is reset so that no later parse reads the closed stream.
template <class Root>
Root* read_model_file(const char* path, const char* what, FILE*& input, int (*parse)(),
                      Root*& result) {
  FILE* in = open_model_file(path, what);
  if (in == nullptr) return nullptr;
  input = in;
  const int parse_result = parse();
  Root* model = result;
  result = nullptr;
  input = nullptr;
  if (!finish_model_file(in, parse_result, path, what)) {
    delete model;  // NULL when the parse failed
    return nullptr;
  }
  return model;
}

}  // namespace kiv

#endif
