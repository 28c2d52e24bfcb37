// Helpers shared by the parameter-file tests.
#ifndef KIV_TESTS_PP_TEST_UTIL_H
#define KIV_TESTS_PP_TEST_UTIL_H

#include <gtest/gtest.h>

#include "reader_test_support.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

namespace pp_test {

using kiv_test::read_file;

inline void write_file(const std::string& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << text;
}

inline std::string data(const std::string& name) {
  return std::string(KIV_TEST_DATA) + "/pp/" + name;
}

// A path in the test's temporary directory, unique per name.
// Named after the process too: test runs of other build trees may share the
// temporary directory at the same time.
inline std::string temp_path(const std::string& name) {
  return testing::TempDir() + "pp_test_" + std::to_string(getpid()) + "_" + name;
}

using kiv_test::written;

// `text` as a POSIX extended regular expression that matches it literally.
inline std::string literally(const std::string& text) {
  std::string re;
  for (char c : text) {
    if (std::string(".[]{}()*+?^$|\\").find(c) != std::string::npos) re += '\\';
    re += c;
  }
  return re;
}

}  // namespace pp_test

#endif
